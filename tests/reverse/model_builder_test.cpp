/*
 * Checks how SQL text becomes a Model: tables turn into entities, columns into attributes that
 * related tables may share, foreign keys into relationships, and indexes, comments and grid
 * positions follow. Most tests go through one helper that parses the statements into a schema
 * tree, sorts it, resolves it and builds the model, in that order. A few build the tree by hand to
 * reach a single function with chosen values. The last two start from a script file on disk, and
 * one of them splits the work between two threads, with the tree as the thing handed over.
 */
#include "tree_dump.h"
#include "zdm/model_builder.h"
#include "zdm/reverse_log.h"
#include "zdm/reverse_script.h"
#include "zdm/schema_resolver.h"
#include "zdm/script_parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace zdm;
namespace fs = std::filesystem;

namespace {

// Parses the statements, sorts, resolves and builds into a cleared model.
void build(Model& model, const std::vector<std::string>& statements,
           std::int32_t server = DB_SPECIAL) {
    // The server is stamped after the clearing, so the value given by the test is the one in place
    // when the builder runs.
    model.clearModel();
    model.stamp.db_server = server;
    // This log is not opened here and the result of parseStatement is not looked at, so a rejected
    // statement shows up just as something lacking in the model.
    ReverseLog closed;
    auto root = newSchemaRoot();
    for (const std::string& s : statements)
        parseStatement(root.get(), s, closed);
    // The steps depend on each other: the resolver works on the sorted tree, and the builder takes
    // over the numbers and links that the resolver left in it.
    sortSchemaTree(root.get());
    resolveSchema(root.get(), closed);
    // A failed ASSERT leaves this helper but not the test that called it, so the test's own checks
    // still run on whatever was built.
    ASSERT_TRUE(buildModelFromSchema(model, root.get()));
}

// Linear search with an exact, case-sensitive comparison. The first match wins and an unknown name
// gives null.
const Entity* entityNamed(const Model& model, const std::string& name) {
    for (int i = 0; i < model.entityCount(); ++i)
        if (model.entityAt(i)->physical_name == name) return model.entityAt(i);
    return nullptr;
}

// Finds a column by the name of its attribute, passing over entries without one. An unknown table
// skips the loop through the test on e, so a missing table and a missing column both give null.
// Tests that dereference the result at once rely on the column being there.
const EntityAttribute* columnNamed(const Model& model, const std::string& table,
                                   const std::string& column) {
    const Entity* e = entityNamed(model, table);
    for (int p = 0; e && p < e->attribute_count(); ++p)
        if (e->attributeAt(p)->attribute && e->attributeAt(p)->attribute->physical_name == column)
            return e->attributeAt(p);
    return nullptr;
}

} // namespace

// B's foreign key column has the same name as A's key, so both tables point to one attribute. What
// differs per table, such as flags and references, is kept in the EntityAttribute.
TEST(ModelBuilder, IdentifyingKeySharesTheAttribute) {
    Model model;
    build(model, {"create table A (a_id int not null, primary key (a_id));",
                  "create table B (a_id int not null, b_id int not null, primary key (a_id, b_id), "
                  "foreign key fk_b (a_id) references A);"});
    ASSERT_EQ(model.entityCount(), 2);
    // Three columns but two attributes: a_id serves A and B, and b_id belongs to B.
    EXPECT_EQ(model.attributeCount(), 2);
    Attribute* a_id = model.findAttribute(1);
    ASSERT_NE(a_id, nullptr);
    EXPECT_EQ(a_id->logical_name, "A.a_id");
    EXPECT_EQ(a_id->physical_name, "a_id");
    const EntityAttribute* b_a = columnNamed(model, "B", "a_id");
    ASSERT_NE(b_a, nullptr);
    EXPECT_EQ(b_a->attribute_id, 1);
    // Compared as a whole, so an extra flag fails the test just as a missing one does.
    EXPECT_EQ(b_a->flags, PK | FK | NN);
    EXPECT_EQ(b_a->reference_count, 1);
    // Slot 0 here and slot 0 of reference_relationship, checked below, describe the same
    // reference: the parent attribute and the relationship it came through.
    EXPECT_EQ(b_a->reference_parent_attribute[0], 1);
    ASSERT_EQ(model.relationshipCount(), 1);
    Relationship* r = model.relationshipAt(0);
    // Identifying because the foreign key column is part of B's own primary key.
    EXPECT_EQ(r->identifying, 1);
    EXPECT_EQ(r->parent_id, entityNamed(model, "A")->id);
    EXPECT_EQ(r->child_id, entityNamed(model, "B")->id);
    EXPECT_EQ(r->name, "fk_b");
    // The foreign key has no "on delete" clause, which gives Restrict.
    EXPECT_EQ(r->on_delete, Restrict);
    EXPECT_EQ(b_a->reference_relationship[0], r->id);
    EXPECT_EQ(entityNamed(model, "B")->key_count, 2);
}

// A chain EMP, MGR, TEAM. MGR renames the key it takes from EMP, so boss_id becomes a new
// attribute whose parent is emp_id. TEAM uses MGR's name unchanged and therefore shares MGR's
// attribute instead of getting a third one.
TEST(ModelBuilder, DerivedAttributeSharedByTwoTables) {
    Model model;
    build(model, {"create table EMP (emp_id int, primary key (emp_id));",
                  "create table MGR (boss_id int, primary key (boss_id), foreign key f1 (boss_id) "
                  "references EMP);",
                  "create table TEAM (boss_id int, foreign key f2 (boss_id) references MGR);"});
    const Attribute* boss = columnNamed(model, "MGR", "boss_id")->attribute;
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->parent_id, columnNamed(model, "EMP", "emp_id")->attribute_id);
    // The logical name carries EMP, where the key comes from, and not MGR, where the column is
    // declared.
    EXPECT_EQ(boss->logical_name, "EMP.boss_id");
    EXPECT_EQ(columnNamed(model, "TEAM", "boss_id")->attribute_id, boss->id);
    ASSERT_EQ(model.relationshipCount(), 2);
    EXPECT_EQ(model.relationshipAt(0)->identifying, 1); // MGR's key is fed by EMP
    EXPECT_EQ(model.relationshipAt(1)->identifying, 0); // TEAM has no key
    // Stays 0 although TEAM.boss_id is declared without "not null". In DeleteRules the value is 1
    // for a key with "on delete no action".
    EXPECT_EQ(model.relationshipAt(1)->nulls_allowed, 0);
}

// WD appears just together with NN: "not null default 5" gives both flags, while "default 0" on a
// nullable column gives none.
TEST(ModelBuilder, ColumnFlagsFromTheConstraintText) {
    struct Case {
        const char* column;
        std::uint16_t flags;
    } cases[] = {
        {"a int not null with default", NN | WD},
        {"a int default 0", 0},
        {"a int identity(1,1)", 0},
        {"a int not null", NN},
        {"a int not null default 5", NN | WD},
        {"a int", 0},
    };
    // A fresh model with a single one-column table per case, so entity 0 and attribute 0 are the
    // column under test.
    for (const Case& c : cases) {
        Model model;
        build(model, {std::string("create table t (") + c.column + ");"});
        ASSERT_EQ(model.entityCount(), 1) << c.column;
        EXPECT_EQ(model.entityAt(0)->attributeAt(0)->flags, c.flags) << c.column;
    }
}

TEST(ModelBuilder, DataTypesFromTheTypeText) {
    Model model;
    build(model, {"create table t (a varchar(20), b number(10,2), c whatever, d date, "
                  "e long varchar, f char);"});
    // Dereferences the lookup without a check, so the names passed in must be columns of t.
    auto type = [&](const char* column) { return columnNamed(model, "t", column)->attribute; };
    // The second argument matches the number of parameters in the type text: 1 for varchar(20), 2
    // for number(10,2), 0 for a type without parentheses.
    EXPECT_EQ(type("a")->data_type_id, model.catalogue.findDataTypeId("VARCHAR", 1));
    EXPECT_EQ(type("a")->length, 20);
    EXPECT_EQ(type("b")->data_type_id, model.catalogue.findDataTypeId("NUMBER", 2));
    EXPECT_EQ(type("b")->length, 10);
    EXPECT_EQ(type("b")->decimals, 2);
    EXPECT_EQ(type("c")->data_type_id, model.catalogue.findDataTypeId("UNKNOWN", 0));
    // Without this the line above would also pass if the lookup and the column both gave 0.
    EXPECT_NE(type("c")->data_type_id, 0);
    EXPECT_EQ(type("d")->data_type_id, model.catalogue.findDataTypeId("DATE", 0));
    // The type name may consist of two words; "long" must not be taken as the type with the rest
    // as constraint text.
    EXPECT_EQ(type("e")->data_type_id, model.catalogue.findDataTypeId("LONG VARCHAR", 0));
}

// Builds the column node by hand, without parser or resolver, so that the attribute number can be
// chosen freely: 0 and 40000 are refused, 7 is taken.
TEST(ModelBuilder, CreateColumnAttributeEdges) {
    Model model;
    auto root = newSchemaRoot();
    SchemaNode* t = appendChild(root.get(), TABLE, "t");
    SchemaNode* c = appendChild(t, COLUMN, "c");
    appendChild(c, DATA_TYPE, "decimal(99999999,3)");
    EXPECT_FALSE(createColumnAttribute(model, c, 0, 0, "c", "t"));
    EXPECT_FALSE(createColumnAttribute(model, c, 40000, 0, "c", "t")); // beyond 16 bits
    EXPECT_TRUE(createColumnAttribute(model, c, 7, 0, "c", "t"));
    Attribute* a = model.findAttribute(7);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->length, 32767); // an absurd length is held at the 16-bit limit
    EXPECT_EQ(a->decimals, 3);
    // An existing attribute is left as it is.
    EXPECT_TRUE(createColumnAttribute(model, c, 7, 0, "other", "x"));
    // The second call reported success but changed nothing: the name is still "c" and not "other".
    EXPECT_EQ(model.findAttribute(7)->physical_name, "c");
}

// Five indexes compete for four places: the automatic one for the primary key and the four created
// here. pk_idx lists the same columns in the same order as the key (a, b), so it takes over that
// role. "other" has the same columns in reverse order and stays an ordinary index.
TEST(ModelBuilder, IndexesAndThePrimaryKeyIndex) {
    Model model;
    build(model, {"create table t (a int, b int, primary key (a, b));",
                  "create unique clustered index pk_idx on t (a, b);",
                  "create unique index u on t (b desc);", "create index other on t (b, a);",
                  "create unique index XXXX_skip on t (a);"});
    const Entity* t = entityNamed(model, "t");
    ASSERT_NE(t, nullptr);
    auto indexes = model.indexesOf(t);
    ASSERT_EQ(indexes.size(), 4u); // the repeating index replaced the automatic key index
    ASSERT_NE(t->primary_key, nullptr);
    EXPECT_EQ(t->primary_key->name, "pk_idx");
    // The primary flag comes from matching the key; unique and clustered come from the statement.
    EXPECT_EQ(t->primary_key->flags, INDEX_PRIMARY | INDEX_UNIQUE | INDEX_CLUSTERED);
    EXPECT_EQ(t->primary_key->column_count, 2);
    for (Index* i : indexes) {
        if (i->name == "u") {
            EXPECT_EQ(i->flags, INDEX_UNIQUE);
            // The entry for column 0 of the index, b, which the statement marks "desc".
            EXPECT_EQ(i->column_descending[0], 1);
        }
        // XXXX_skip is declared unique, yet its index is expected without flags, like the plain
        // index "other".
        if (i->name == "other" || i->name == "XXXX_skip") {
            EXPECT_EQ(i->flags, 0);
        }
    }
}

// The model has its own reading of the clauses: cascade stays Cascade, no clause means Restrict,
// and both "no action" and "set null" become SetNull. Relationships are expected in the order of
// the alter statements, so index 0 is f1 and index 3 is the unnamed key.
TEST(ModelBuilder, DeleteRules) {
    Model model;
    build(model,
          {"create table p (id int, primary key (id));",
           "create table c (a int, b int, d int, e int);",
           "alter table c add constraint f1 foreign key (a) references p on delete cascade;",
           "alter table c add constraint f2 foreign key (b) references p on delete no action;",
           "alter table c add constraint f3 foreign key (d) references p;",
           "alter table c add foreign key (e) references p on delete set null;"});
    ASSERT_EQ(model.relationshipCount(), 4);
    EXPECT_EQ(model.relationshipAt(0)->on_delete, Cascade);
    EXPECT_EQ(model.relationshipAt(1)->on_delete, SetNull);
    EXPECT_EQ(model.relationshipAt(1)->nulls_allowed, 1);
    EXPECT_EQ(model.relationshipAt(2)->on_delete, Restrict);
    EXPECT_EQ(model.relationshipAt(3)->on_delete, SetNull);
    // A foreign key without a constraint name is named after its relationship id.
    EXPECT_EQ(model.relationshipAt(3)->name, "REL_" + std::to_string(model.relationshipAt(3)->id));
    // The relationships of one child stand 30 units apart, left of its box.
    const Entity* c = entityNamed(model, "c");
    // With c at (x, y) the four relationships lie at x - 10 and at y, y + 30, y + 60 and y + 90.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(model.relationshipAt(i)->x, c->x - 10);
        EXPECT_EQ(model.relationshipAt(i)->y, c->y + 30 * i);
    }
}

// The foreign key lists two columns against a parent key of one, and the index names a column that
// c does not have. Both are dropped whole, while the table around them is kept.
TEST(ModelBuilder, RejectedKeysLeaveNoTrace) {
    Model model;
    build(model, {"create table p (id int, primary key (id));",
                  "create table c (a int, b int, foreign key f (a, b) references p);",
                  "create index ix on c (nope);"});
    EXPECT_EQ(model.relationshipCount(), 0);
    EXPECT_EQ(model.indexesOf(entityNamed(model, "c")).size(), 1u); // only the key index
    // Losing the foreign key does not cost the table the columns that were in it.
    EXPECT_EQ(entityNamed(model, "c")->attribute_count(), 2);
}

// A relationship always refers to the parent's primary key in these cases. A reference to a unique
// column works if that column can become the key, which requires that the parent has no key of its
// own.
TEST(ModelBuilder, ForeignKeysTakeTheParentColumnsTheyName) {
    struct Case {
        const char* what;
        std::vector<std::string> statements;
        int relationships;
        const char* parent_column; // the parent column k.y refers to ("" for none)
    } cases[] = {
        {"a unique key beside the primary key: no relationship on the key",
         {"create table p (a int not null, b int not null, primary key (a), unique (b));",
          "create table k (x int not null primary key, y int, foreign key (y) references p (b));"},
         0,
         ""},
        {"a unique key of a parent without a key: it becomes the key",
         {"create table p (a int not null, b int not null, unique (b));",
          "create table k (x int not null primary key, y int, foreign key (y) references p (b));"},
         1,
         "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model model;
        build(model, c.statements);
        EXPECT_EQ(model.relationshipCount(), c.relationships);
        const EntityAttribute* y = columnNamed(model, "k", "y");
        ASSERT_NE(y, nullptr);
        // Without a relationship there is no parent column to look up, so the remaining checks do
        // not apply.
        if (c.relationships == 0) {
            EXPECT_EQ(y->reference_count, 0);
            continue;
        }
        ASSERT_EQ(y->reference_count, 1);
        // References are stored as attribute numbers, so the parent has to be looked up in the
        // model before its name can be compared.
        const Attribute* parent = model.findAttribute(y->reference_parent_attribute[0]);
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->physical_name, c.parent_column);
        // The script declares b merely as unique; the PK flag shows that it was promoted.
        EXPECT_TRUE(columnNamed(model, "p", c.parent_column)->flags & PK);
    }
}

// The statements vary in letter case, schema prefix, quoting and the E'' string form, and still
// have to find p and its columns. A doubled quote stands for one quote, a second comment on the
// same table replaces the first, and a comment on an unknown table or column is dropped without
// stopping the build.
TEST(ModelBuilder, CommentsBecomeDescriptions) {
    Model model;
    const std::string long_text(300, 'x');
    build(model, {"create table p (id int not null, name varchar(20), primary key (id));",
                  "create table c (id int, p_id int, foreign key (p_id) references p);",
                  "COMMENT ON TABLE public.p IS 'People we know';",
                  "comment on column p.id is 'The person''s number   ';",
                  "comment on column \"P\".\"NAME\" is E'" + long_text + "';",
                  "comment on table c is 'first';", "comment on table c is 'second';",
                  "comment on table nowhere is 'lost';", "comment on column p.nothing is 'lost';"});
    EXPECT_EQ(entityNamed(model, "p")->description, "People we know");
    EXPECT_EQ(entityNamed(model, "c")->description, "second");
    // Trailing blanks go and a long text is cut, as the dialogs keep texts.
    EXPECT_EQ(std::string(columnNamed(model, "p", "id")->description()), "The person's number");
    EXPECT_EQ(std::string(columnNamed(model, "p", "name")->description()),
              long_text.substr(0, MAX_DESCRIPTION_LENGTH));
    // The foreign key column is an attribute of its own family member: not the key's text.
    EXPECT_EQ(std::string(columnNamed(model, "c", "p_id")->description()), "");
}

// Follows from the grid that LayoutGrid expects for 10 tables, a step of 150 and a row width of
// 750. Placement starts one step in, at 160, so the first row holds four tables. The next x would
// be 760, past the width, so the fifth table goes to x 10 and y 160, and later rows hold five.
TEST(ModelBuilder, GridPlacement) {
    std::vector<std::string> tables;
    for (int i = 0; i < 10; ++i)
        tables.push_back("create table t" + std::to_string(i) + " (a" + std::to_string(i) +
                         " int);");
    Model model;
    build(model, tables);
    std::vector<std::pair<int, int>> at;
    for (int i = 0; i < model.entityCount(); ++i)
        at.emplace_back(model.entityAt(i)->x, model.entityAt(i)->y);
    EXPECT_EQ(at, (std::vector<std::pair<int, int>>{{160, 10},
                                                    {310, 10},
                                                    {460, 10},
                                                    {610, 10},
                                                    {10, 160},
                                                    {160, 160},
                                                    {310, 160},
                                                    {460, 160},
                                                    {610, 160},
                                                    {10, 310}}));
}

// Row width divided by step gives the columns per row: at least 5, then 900 / 150 = 6 for 125
// tables and 3750 / 150 = 25 for 624. From 625 tables on the step shrinks to 100, with 16 columns
// for 625 and 25 for 1000. The pair 624 and 625 pins the switch.
TEST(ModelBuilder, LayoutGrid) {
    struct Case {
        int tables, step, row_width;
    } cases[] = {{0, 150, 750},    {10, 150, 750},   {125, 150, 900},
                 {624, 150, 3750}, {625, 100, 1600}, {1000, 100, 2500}};
    for (const Case& c : cases) {
        // Bare table nodes are enough, even with equal names. An empty tree still yields a usable
        // grid and not a zero step.
        auto root = newSchemaRoot();
        for (int i = 0; i < c.tables; ++i)
            appendChild(root.get(), TABLE, "t");
        GridLayout g = layoutGrid(root.get());
        EXPECT_EQ(g.step, c.step) << c.tables;
        EXPECT_EQ(g.row_width, c.row_width) << c.tables;
    }
}

// The type is declared in lower case and found in upper case. It is entered for the server the
// model is stamped with, which is why this test passes DB_MSSQL to build.
TEST(ModelBuilder, UserTypesJoinTheCatalogue) {
    Model model;
    build(model,
          {"exec sp_addtype 'money2', 'decimal (10,2)', 'null'", "create table t (a money2);"},
          DB_MSSQL);
    std::int16_t id = model.catalogue.findDataTypeId("MONEY2", 0);
    // Makes the last check meaningful, since a type that was not registered would otherwise
    // compare 0 with 0.
    ASSERT_NE(id, 0);
    EXPECT_EQ(model.catalogue.findDataType(id)->server_mask, DB_MSSQL);
    EXPECT_EQ(columnNamed(model, "t", "a")->attribute->data_type_id, id);
}

TEST(ModelBuilder, StoreLimitsAreRespected) {
    // More tables than the entity store holds and more columns than 16-bit numbers reach.
    std::string big = "create table wide (";
    // The comma comes before every column but the first, which gives c0 to c249 without a trailing
    // comma.
    for (int c = 0; c < 250; ++c)
        big += (c ? ", c" : "c") + std::to_string(c) + " int";
    big += ");";
    std::vector<std::string> statements{big};
    // Together with the wide table this makes 1101 tables. The wide one stands first, so it is
    // inside the limit and its own column limit can be checked.
    for (int i = 0; i < 1100; ++i)
        statements.push_back("create table t" + std::to_string(i) + " (a int, b int);");
    Model model;
    build(model, statements);
    EXPECT_EQ(model.entityCount(), MAX_ENTITIES);
    EXPECT_EQ(entityNamed(model, "wide")->attribute_count(), MAX_ENTITY_ATTRIBUTES);
    EXPECT_LE(model.attributeCount(), MAX_ATTRIBUTES);
    // The numbers have to stay positive even in an overfull script; 0 is a number that
    // createColumnAttribute refuses.
    for (int i = 0; i < model.attributeCount(); ++i)
        EXPECT_GT(model.attributeAt(i)->id, 0);
}

// A tree without tables makes the builder return false, so this test cannot use build, which
// asserts success.
TEST(ModelBuilder, EmptyTreeBuildsNothing) {
    Model model;
    auto root = newSchemaRoot();
    EXPECT_FALSE(buildModelFromSchema(model, root.get()));
    EXPECT_EQ(model.entityCount(), 0);
}

TEST(ReverseScript, WholeRunFromAScript) {
    fs::path dir = zdm::test::testTempDir("run");
    fs::create_directories(dir);
    fs::path script = dir / "s.sql";
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // the script is read.
    std::ofstream(script, std::ios::binary)
        << "create table p (id int not null, primary key (id))\ngo\n"
           "create table c (id int not null, p_id int, primary key (id))\ngo\n"
           "alter table c add constraint fk foreign key (p_id) references p\ngo\n"
           "create index ix on c (p_id)\ngo\nselect 1\ngo\n";
    Model model;
    model.clearModel();
    model.stamp.db_server = DB_MSSQL;
    ScriptRunSummary s = reverseEngineerScript(model, script.string(), DB_MSSQL);
    EXPECT_EQ(s.tables, 2);
    // p.id, c.id and c.p_id: the foreign key column has a name of its own, and the two id columns
    // are not related, so nothing is shared.
    EXPECT_EQ(s.attributes, 3);
    EXPECT_EQ(s.relationships, 1);
    EXPECT_EQ(s.indexes, 3); // two key indexes and ix
    // The one entry is for "select 1", which declares nothing for the model.
    EXPECT_EQ(s.log_entries, 1);
    // The log is written beside the script, in the script's own folder.
    EXPECT_EQ(s.log_path, (dir / "zdmreeng.err").string());
    EXPECT_FALSE(fs::is_empty(s.log_path)) << "the run closed its log";

    Model other;
    // A script that cannot be read gives an empty summary: no tables, and no log path because
    // there is no log to point to.
    ScriptRunSummary none = reverseEngineerScript(other, (dir / "missing.sql").string(), 2);
    EXPECT_EQ(none.tables, 0);
    EXPECT_EQ(none.log_path, "");
}

// Reading and resolving need no Model, so they can run on a worker. The tree and the summary are
// the whole handover, and the model is touched by the calling thread alone.
TEST(ReverseScript, TreeReadOnAWorkerIsBuiltOnTheCallingThread) {
    fs::path dir = zdm::test::testTempDir("worker");
    fs::path script = dir / "w.sql";
    std::ofstream(script, std::ios::binary)
        << "create table p (id int, primary key (id));\n"
           "create table c (id int, p_id int, primary key (id), foreign key f (p_id) "
           "references p);\nbad statement;\n";
    ScriptRunSummary summary;
    std::unique_ptr<SchemaNode> tree;
    std::thread worker([&] { tree = readAndResolveScript(script.string(), DB_MSSQL, summary); });
    // The lambda writes tree and summary by reference, so neither may be read before the join. The
    // join also makes the worker's writes visible here.
    worker.join();
    ASSERT_NE(tree, nullptr);
    // "bad statement" is logged without stopping the statements around it.
    EXPECT_EQ(summary.log_entries, 1);
    EXPECT_EQ(summary.log_path, (dir / "zdmreeng.err").string()) << "closed by the worker's part";
    Model model;
    model.clearModel();
    ASSERT_TRUE(buildModelFromSchema(model, tree.get()));
    // The tree is freed before the last checks, which shows that the finished model does not
    // depend on it.
    freeSchemaTree(tree);
    EXPECT_EQ(model.entityCount(), 2);
    EXPECT_EQ(model.relationshipCount(), 1);
}
