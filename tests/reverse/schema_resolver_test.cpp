/*
 * Runs small SQL scripts through parsing, sorting and resolving, and compares the column numbers,
 * families, qualifiers and log text that come out. The shared helper does the three steps in that
 * order and returns the tree with its log; where something has to happen between sorting and
 * resolving, the steps are written out by hand. The rule behind the expected numbers is that a
 * column linked by a foreign key to a parent key column of the same name takes over its number,
 * while a renamed one gets its own number and is listed in the parent's family. Logs are compared
 * as whole texts, so one extra entry fails a case.
 */
#include "tree_dump.h"
#include "zdm/reverse_log.h"
#include "zdm/schema_resolver.h"
#include "zdm/script_parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace zdm;
using zdm::test::dumpTree;
using zdm::test::readWholeFile;

namespace {

// Owns the resolved tree. Pointers taken from root with findTable or childOfKind are valid only
// while this object lives, so a test keeps it in a local for as long as it uses them.
struct Resolved {
    std::unique_ptr<SchemaNode> root;
    std::string log; // "\n" line ends
};

// Parses the statements, sorts and resolves the tree as a run does.
Resolved resolve(const std::vector<std::string>& statements,
                 ScriptGrammar grammar = ScriptGrammar::Extended) {
    // The log goes through a real file, because its text is read back from disk once the run has
    // ended.
    auto dir = zdm::test::testTempDir("resolver");
    std::filesystem::create_directories(dir);
    std::string path = (dir / "resolve.err").string();
    ReverseLog log;
    EXPECT_TRUE(log.open(path));
    Resolved r{newSchemaRoot(), {}};
    // The result of parseStatement is not looked at here: a statement that fails to parse shows up
    // only through the tree or the log that the test compares.
    for (const std::string& s : statements)
        parseStatement(r.root.get(), s, log, grammar);
    // Sorting has to come before resolving, since numbers are handed out in the order the tables
    // and columns then stand in.
    sortSchemaTree(r.root.get());
    resolveSchema(r.root.get(), log);
    // Closed before the file is read, so that everything written is in it.
    log.close();
    // Carriage returns are dropped so that the expected texts can use plain "\n" whatever line
    // ends the log file has.
    for (char c : readWholeFile(path))
        if (c != '\r') r.log.push_back(c);
    return r;
}

// Callers use the result without a null check, so the table and the column must be ones the test's
// statements create.
SchemaNode* column(SchemaNode* root, const char* table, const char* name) {
    return findColumn(findTable(root, table), name);
}

// The frame around one rejected item in the log: two line breaks, the heading, then the entry with
// its own line end. The expected text of a case is the complete log, not a part of it.
std::string semantic(const std::string& line) {
    return "\n\nSEMANTIC ERROR !!\n" + line + "\n";
}

} // namespace

TEST(SchemaResolver, IdentifyingKeySharesTheParentAttribute) {
    auto r = resolve({"create table A (a_id int not null, name varchar(20), primary key (a_id));",
                      "create table B (a_id int not null, b_id int not null, primary key (a_id, "
                      "b_id), foreign key fk_b (a_id) references A);"});
    // The second argument adds the "#n" numbers to the dump.
    EXPECT_EQ(dumpTree(r.root.get(), true),
              "TABLE A\n"
              "  COLUMN a_id #1\n    DATA_TYPE INT\n    QUALIFIER NOT NULL\n"
              "  COLUMN name #2\n    DATA_TYPE VARCHAR(20)\n    QUALIFIER NULL\n"
              "  PRIMARY_KEY\n    COLUMN a_id #1\n"
              "TABLE B\n"
              "  COLUMN a_id #1\n    DATA_TYPE INT\n    QUALIFIER NOT NULL\n"
              "  COLUMN b_id #3\n    DATA_TYPE INT\n    QUALIFIER NOT NULL\n"
              "  PRIMARY_KEY\n    COLUMN a_id #1\n    COLUMN b_id #3\n"
              "  FOREIGN_KEY fk_b\n    COLUMN a_id #1\n    REFERENCED_TABLE A\n"
              "    DELETE_RULE RESTRICT\n    QUALIFIER PK\n"
              "FAMILY a_id #1\n  TABLE A\n  DATA_TYPE INT\n");
    EXPECT_EQ(r.log, "");
}

// A chain of two links: EMP.emp_id feeds MGR.boss_id, which feeds TEAM.boss_id. The first link
// changes the name, so boss_id gets number 2 of its own; the second keeps it, so TEAM.boss_id is 2
// as well. TEAM.t stands first in its table but gets 3, because MGR has been numbered before it.
TEST(SchemaResolver, DerivedAttributeFamily) {
    auto r = resolve({"create table EMP (emp_id int, primary key (emp_id));",
                      "create table MGR (boss_id int, primary key (boss_id), "
                      "foreign key f1 (boss_id) references EMP);",
                      "create table TEAM (t int, boss_id int, foreign key f2 (boss_id) "
                      "references MGR);"});
    SchemaNode* root = r.root.get();
    int emp = column(root, "EMP", "emp_id")->number;
    int boss = column(root, "MGR", "boss_id")->number;
    EXPECT_EQ(emp, 1);
    EXPECT_EQ(boss, 2);
    EXPECT_EQ(column(root, "TEAM", "boss_id")->number, boss);
    EXPECT_EQ(column(root, "TEAM", "t")->number, 3);
    SchemaNode* family = childOfKind(root, FAMILY);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(dumpTree(family, true), "TABLE EMP\nDATA_TYPE INT\nFAMILY_MEMBER boss_id #2\n");
    // dumpTree prints the children of the node it is given, not the node itself, so the family's
    // own number needs a separate check.
    EXPECT_EQ(family->number, 1);
    // Only one family root: boss_id hangs under emp_id.
    int families = 0;
    for (const auto& c : root->children)
        families += c->kind == FAMILY;
    EXPECT_EQ(families, 1);
    // MGR's key is fed by EMP: identifying; TEAM has no primary key: not identifying.
    EXPECT_EQ(*textOfKind(childOfKind(findTable(root, "MGR"), FOREIGN_KEY), QUALIFIER), "PK");
    EXPECT_EQ(*textOfKind(childOfKind(findTable(root, "TEAM"), FOREIGN_KEY), QUALIFIER), "FK");
}

// Two tables rename P.id to pid, and both columns become the one member pid with number 2. C2
// refers to P a second time through other; that name is new in the family, so it becomes a second
// member with number 3.
TEST(SchemaResolver, MembersOfOneNameShareANumber) {
    auto r = resolve({"create table P (id int, primary key (id));",
                      "create table C1 (pid int, foreign key a (pid) references P);",
                      "create table C2 (pid int, other int, foreign key b (pid) references P, "
                      "foreign key c (other) references P);"});
    SchemaNode* root = r.root.get();
    EXPECT_EQ(column(root, "C1", "pid")->number, 2);
    EXPECT_EQ(column(root, "C2", "pid")->number, 2);
    EXPECT_EQ(column(root, "C2", "other")->number, 3);
    EXPECT_EQ(dumpTree(childOfKind(root, FAMILY), true),
              "TABLE P\nDATA_TYPE INT\nFAMILY_MEMBER pid #2\nFAMILY_MEMBER other #3\n");
}

// Each case has one item that cannot be resolved. It must leave exactly one log entry and a
// REJECTED node under the table it was meant for. The column number in an entry counts from 0:
// with key (a) on the parent and (a, b) on the child, b stands at position 1 and is reported as
// number 1. An unnamed foreign key is logged as "(unnamed)", an unnamed primary key with an empty
// name, and a named primary key under the heading INDEX.
TEST(SchemaResolver, RejectedKeysAndTheirLogEntries) {
    struct Case {
        const char* what;
        std::vector<std::string> statements;
        // The table that must carry the REJECTED node.
        const char* table;
        std::string log;
    } cases[] = {
        {"unknown parent table",
         {"create table c (a int, foreign key f (a) references nowhere);"},
         "c",
         semantic("FK: f cannot reference source table nowhere")},
        {"parent without primary key",
         {"create table p (a int);", "create table c (a int, foreign key f (a) references p);"},
         "c",
         semantic("FK: f cannot find primary key on source table p")},
        {"more columns than the parent's key",
         {"create table p (a int, primary key (a));",
          "create table c (a int, b int, foreign key f (a, b) references p);"},
         "c",
         semantic("FK: f cannot find primary key column number 1 on source table p")},
        {"unnamed key without its own column",
         {"create table p (a int, primary key (a));",
          "alter table c2 add foreign key (zz) references p;", "create table c2 (x int);"},
         "c2",
         semantic("FK: (unnamed) cannot find target column zz on target table c2")},
        {"named index on a missing column",
         {"create table t (a int);", "create index ix on t (nope);"},
         "t",
         semantic("INDEX: ix cannot find column nope on table t")},
        {"unnamed primary key on a missing column",
         {"alter table missing add primary key (a);"},
         "missing",
         semantic("PRIMARY KEY:  cannot find column a on table missing")},
        {"named primary key on a missing column",
         {"create table t (a int);", "alter table t add constraint pk primary key (b);"},
         "t",
         semantic("INDEX: pk cannot find column b on table t")},
    };
    for (const Case& c : cases) {
        auto r = resolve(c.statements);
        EXPECT_EQ(r.log, c.log) << c.what;
        SchemaNode* t = findTable(r.root.get(), c.table);
        // This also holds for the table called missing, which no statement creates: the ALTER
        // TABLE alone is enough to make a node for it.
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_NE(childOfKind(t, REJECTED), nullptr) << c.what;
        // Tells something only for the foreign key cases; the index and primary key statements
        // contain no foreign key to begin with.
        EXPECT_EQ(childOfKind(t, FOREIGN_KEY), nullptr) << c.what;
    }
}

// Columns are linked one at a time, and rejecting the key does not undo the links already made.
// Without the link the two columns would have different numbers, because an equal name alone does
// not make two columns share one.
TEST(SchemaResolver, LinksBeforeAFailingColumnStay) {
    auto r = resolve({"create table p (a int, primary key (a));",
                      "create table c (a int, b int, foreign key f (a, b) references p);"});
    // c.a was linked to p.a before b failed, so it still shares p.a's attribute.
    EXPECT_EQ(column(r.root.get(), "c", "a")->number, column(r.root.get(), "p", "a")->number);
}

// An index stands for the primary key only if it has the same columns in the same order, and only
// one index can do so. With key (a, b), the index on (b, a) and the one on (a) do not match;
// "same" is the first that does and becomes PRIMARY, and "again" stays NON UNIQUE although its
// columns are equal.
TEST(SchemaResolver, IndexRepeatingThePrimaryKey) {
    auto r = resolve({"create table t (a int, b int, c int, primary key (a, b));",
                      "create index other_order on t (b, a);", "create index same on t (a, b);",
                      "create index again on t (a, b);", "create index part on t (a);"});
    SchemaNode* t = findTable(r.root.get(), "t");
    std::vector<std::string> qualifiers;
    // The names are collected in tree order, so the comparison also checks that sorting left the
    // indexes in the order of their statements.
    for (const auto& c : t->children)
        if (c->kind == INDEX) qualifiers.push_back(c->name + "=" + *textOfKind(c.get(), QUALIFIER));
    EXPECT_EQ(qualifiers, (std::vector<std::string>{"other_order=NON UNIQUE", "same=PRIMARY",
                                                    "again=NON UNIQUE", "part=NON UNIQUE"}));
}

// A database's catalogue: the key has an index of its own (the import left it out), so the
// indexes on the key's columns, unique or not, stay indexes of their own.
TEST(SchemaResolver, KeyWithItsOwnIndexKeepsEveryIndexThatRepeatsIt) {
    // The steps of resolve() are repeated by hand because the key has to be marked after the tree
    // is built and before it is resolved.
    auto dir = zdm::test::testTempDir("resolver");
    std::filesystem::create_directories(dir);
    ReverseLog log;
    ASSERT_TRUE(log.open((dir / "own.err").string()));
    std::unique_ptr<SchemaNode> root = newSchemaRoot();
    for (const char* statement :
         {"create table t (a int, b int, primary key (a, b));", "create index same on t (a, b);",
          "create unique index again on t (a, b);"})
        parseStatement(root.get(), statement, log, ScriptGrammar::Extended);
    sortSchemaTree(root.get());
    SchemaNode* t = findTable(root.get(), "t");
    markOwnKeyIndex(childOfKind(t, PRIMARY_KEY));
    markOwnKeyIndex(childOfKind(t, PRIMARY_KEY)); // once is enough
    resolveSchema(root.get(), log);
    std::vector<std::string> qualifiers;
    for (const auto& c : t->children)
        if (c->kind == INDEX) qualifiers.push_back(c->name + "=" + *textOfKind(c.get(), QUALIFIER));
    // Without the mark, "same" would become PRIMARY, as it does in the test of an index repeating
    // the key.
    EXPECT_EQ(qualifiers, (std::vector<std::string>{"same=NON UNIQUE", "again=UNIQUE"}));
    int marks = 0;
    // The mark is a QUALIFIER child of the key, and the second call must not have added another.
    for (const auto& c : childOfKind(t, PRIMARY_KEY)->children)
        marks += c->kind == QUALIFIER;
    EXPECT_EQ(marks, 1);
    EXPECT_TRUE(keyHasOwnIndex(childOfKind(t, PRIMARY_KEY)));
}

// The primary key names zz, which t does not have, so it is rejected. The index and the foreign
// key on column a must then be resolved as for a table without a key: the index is NON UNIQUE and
// the foreign key FK.
TEST(SchemaResolver, RejectedPrimaryKeyTakesTheStack) {
    auto r =
        resolve({"create table p (id int, primary key (id));", "create table t (a int, b int);",
                 "alter table t add primary key (zz);", "create index ix on t (a);",
                 "alter table t add foreign key f (a) references p;"});
    SchemaNode* t = findTable(r.root.get(), "t");
    EXPECT_EQ(childOfKind(t, PRIMARY_KEY), nullptr);
    EXPECT_EQ(*textOfKind(childOfKind(t, INDEX), QUALIFIER), "NON UNIQUE");
    EXPECT_EQ(*textOfKind(childOfKind(t, FOREIGN_KEY), QUALIFIER), "FK");
}

TEST(SchemaResolver, CycleOfForeignKeysEnds) {
    // x feeds y and y feeds x: no primary key column outside the cycle gives a number.
    auto r = resolve({"create table X (x int, primary key (x), foreign key fx (x) references Y);",
                      "create table Y (y int, primary key (y), foreign key fy (y) references X);",
                      "create table Z (z int, x int, foreign key fz (x) references X);"});
    SchemaNode* root = r.root.get();
    // Every column still gets a number of its own, in table order.
    EXPECT_EQ(column(root, "X", "x")->number, 1);
    EXPECT_EQ(column(root, "Y", "y")->number, 2);
    EXPECT_EQ(column(root, "Z", "z")->number, 3);
    // Z.x refers to X.x by the same name, yet it does not take number 1: following the links from
    // it only leads round the cycle, so it is numbered like a column without a parent.
    EXPECT_EQ(column(root, "Z", "x")->number, 4);
    // A family starts at a key column that is fed by no other, and a cycle has none.
    EXPECT_EQ(childOfKind(root, FAMILY), nullptr);
    EXPECT_EQ(r.log, "");
    // The keys themselves stay and are classified.
    EXPECT_EQ(*textOfKind(childOfKind(findTable(root, "Y"), FOREIGN_KEY), QUALIFIER), "PK");
}

// Neither a root without tables nor a null root may crash or add nodes, and the log has never been
// opened, so resolving must not depend on an open file. For the null root, returning at all is the
// check.
TEST(SchemaResolver, EmptyRootDoesNothing) {
    auto root = newSchemaRoot();
    ReverseLog closed;
    resolveSchema(root.get(), closed);
    EXPECT_EQ(root->count(), 0);
    resolveSchema(nullptr, closed);
}

// The functions return the complete entry with its frame. The position is printed as it is passed
// in, and the two blanks after "PRIMARY KEY:" are where the empty name stands.
TEST(SchemaResolver, LogEntryFormats) {
    EXPECT_EQ(fkNoPrimaryKeyColumnEntry("f", 3, "P"),
              "\n\nSEMANTIC ERROR !!\nFK: f cannot find primary key column number 3 on source "
              "table P\n");
    EXPECT_EQ(primaryKeyNoColumnEntry("c", "T"),
              "\n\nSEMANTIC ERROR !!\nPRIMARY KEY:  cannot find column c on table T\n");
}

namespace {

// The parent columns a table's foreign keys took, "child column>parent column" each: the
// model pairs a foreign key's columns with the parent's primary key by position.
std::string foreignKeyLinks(SchemaNode* root, const char* child, const char* parent) {
    // The parent's key columns in key order. The list stays empty if the parent has no primary
    // key, and each column of the child then shows "?" as its partner.
    std::vector<std::string> key;
    if (const SchemaNode* k = childOfKind(findTable(root, parent), PRIMARY_KEY))
        for (const auto& c : k->children)
            if (c->kind == COLUMN) key.push_back(c->name);
    std::string out;
    // The parent that a foreign key refers to is not compared with the parent argument, so the
    // result makes sense only for a child whose foreign keys all refer to that one table.
    for (const auto& f : findTable(root, child)->children) {
        if (f->kind != FOREIGN_KEY) continue;
        // Starts again for every foreign key, since pairing by position is per key.
        std::size_t i = 0;
        for (const auto& r : f->children) {
            // A foreign key node also holds its referenced table, delete rule and qualifier;
            // counting those would shift the pairing.
            if (r->kind != COLUMN) continue;
            out += std::string(out.empty() ? "" : " ") + r->name + ">" +
                   (i < key.size() ? key[i] : std::string("?"));
            ++i;
        }
    }
    return out;
}

} // namespace

// A foreign key may name the parent columns it wants. They must be the parent's primary key, in
// any order; if the parent has no primary key, a unique key on exactly those columns is made its
// key. For key (a, b), "foreign key (y, x) references p (b, a)" is put into key order, x before y,
// which gives "x>a y>b".
TEST(SchemaResolver, ForeignKeysLandOnTheColumnsTheyName) {
    // Column b is unique here but is not the key, so a foreign key naming b has to be left out
    // rather than linked to a.
    const std::string p_with_key = "create table p (a int not null, b int not null, primary key "
                                   "(a), unique (b));";
    const std::string p_unique_only =
        "create table p (a int not null, b int not null, unique (b));";
    struct Case {
        const char* what;
        std::vector<std::string> statements;
        ScriptGrammar grammar;
        std::string links; // the foreign key's columns and the parent columns they took
        // Where k and m both refer to the unique key (b), the entry stands here once: the first
        // foreign key makes it the primary key, and the second finds a primary key already there.
        std::string log;
    } cases[] = {
        {"a unique key of a parent with another primary key: left out",
         {p_with_key, "create table k (x int not null primary key, y int, "
                      "foreign key (y) references p (b));"},
         ScriptGrammar::Extended,
         "",
         semantic("FK: (unnamed) references p (b), which is not its primary key (a): the "
                  "foreign key is left out")},
        {"the same in the strict grammar",
         {"create table p (a int not null, b int not null, primary key (a));",
          "create table k (x int not null, y int);",
          "alter table k add constraint fy foreign key (y) references p (b);"},
         ScriptGrammar::Strict,
         "",
         semantic("FK: fy references p (b), which is not its primary key (a): the foreign key "
                  "is left out")},
        {"the primary key named: matched",
         {p_with_key, "create table k (y int, foreign key (y) references p (a));"},
         ScriptGrammar::Extended,
         "y>a",
         ""},
        {"the primary key named in another order: each column takes the one it names",
         {"create table p (a int, b int, primary key (a, b));",
          "create table k (x int, y int, foreign key (y, x) references p (b, a));"},
         ScriptGrammar::Extended,
         "x>a y>b",
         ""},
        {"a unique key of a parent without a primary key becomes its key",
         {p_unique_only, "create table k (y int, foreign key (y) references p (b));",
          "create table m (z int, foreign key (z) references p (b));"},
         ScriptGrammar::Extended,
         "y>b",
         "\n\nUNIQUE KEY BECOMES THE PRIMARY KEY:\nFK: (unnamed) references the unique key (b) "
         "of p, which has no primary key: those columns are its key\n"},
        {"a column without a unique key in a parent without a primary key",
         {"create table p (a int, b int);",
          "create table k (y int, foreign key (y) references p (b));"},
         ScriptGrammar::Extended,
         "",
         semantic("FK: (unnamed) cannot find primary key on source "
                  "table p")},
        {"more columns than it names",
         {p_with_key, "create table k (x int, y int, foreign key (x, y) references p (a));"},
         ScriptGrammar::Extended,
         "",
         semantic("FK: (unnamed) cannot find primary key column number 1 on source table p (it "
                  "names a)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = resolve(c.statements, c.grammar);
        EXPECT_EQ(r.log, c.log);
        // Only k's links are compared; the table m in one of the cases is there for its effect on
        // the log.
        EXPECT_EQ(foreignKeyLinks(r.root.get(), "k", "p"), c.links);
        SchemaNode* k = findTable(r.root.get(), "k");
        // No links and a REJECTED node go together: a foreign key is either linked in full or left
        // out, never kept in part.
        EXPECT_EQ(childOfKind(k, REJECTED) != nullptr, c.links.empty());
    }
}

// The foreign key from k turns p's unique key on b into its primary key. The one from m names no
// parent column, so it can be linked only because that key exists by then.
TEST(SchemaResolver, UniqueKeyMadePrimaryServesEveryForeignKeyAndIsTheKeyIndex) {
    auto r = resolve({"create table p (a int not null, b int not null, unique (b));",
                      "create table k (y int, foreign key (y) references p (b));",
                      "create table m (z int, foreign key (z) references p);"});
    SchemaNode* p = findTable(r.root.get(), "p");
    // The key stands before the index that repeats it, which then stands for it.
    EXPECT_EQ(dumpTree(p),
              "COLUMN a\n  DATA_TYPE INT\n  QUALIFIER NOT NULL\nCOLUMN b\n  DATA_TYPE INT\n"
              "  QUALIFIER NOT NULL\nPRIMARY_KEY b\n  COLUMN b\nINDEX b\n  COLUMN b\n"
              "    QUALIFIER ASC\n  INDEX_STRUCTURE BTREE\n  QUALIFIER PRIMARY\n");
    // A later foreign key without named columns finds the key too.
    EXPECT_EQ(foreignKeyLinks(r.root.get(), "m", "p"), "z>b");
}
