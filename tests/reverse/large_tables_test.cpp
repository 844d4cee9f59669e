// Tables larger than an entity holds: more than 200 columns, an index of more than 10
// columns, a column that more than 5 foreign keys use. The model keeps the rest of the table;
// each part it cannot hold is left out whole, named in the log with the limit, and counted in
// the run's summary.
#include "tree_dump.h"
#include "zdm/model_fill.h"
#include "zdm/reverse_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace zdm::test {
namespace {

namespace fs = std::filesystem;

// Reverse engineers generated SQL scripts that go past the limits of an entity and compares the
// model, the counts and the log with what each case expects. The helpers at the top build the
// column lists and look up results by name; kCases holds script, expected log and a model check
// side by side, and one parameterized test runs them. Two further tests cover the summary text on
// its own and a model that is full while one of its tables is also too large.
std::string numbered(const std::string& prefix, int i) {
    std::string digits = std::to_string(i);
    // Pads to four digits: 7 gives C0007 and 199 gives C0199. The min keeps the unsigned
    // subtraction from wrapping when a number has more than four digits.
    return prefix + std::string(4 - std::min<std::size_t>(4, digits.size()), '0') + digits;
}

// "C0000 INTEGER, C0001 INTEGER, ..." and "C0000, C0001, ..."
std::string columns(int count, const char* type = " INTEGER") {
    std::string text;
    for (int c = 0; c < count; ++c)
        text += (c ? ", " : "") + numbered("C", c) + type;
    return text;
}
std::string names(int count) {
    return columns(count, "");
}

// Returns the first match in store order, or null, which the cases use to show that something was
// left out.
const Entity* entityNamed(const Model& model, const std::string& name) {
    for (int e = 0; e < model.entityCount(); ++e)
        if (model.entityAt(e)->physical_name == name) return model.entityAt(e);
    return nullptr;
}

const Index* indexNamed(const Model& model, const std::string& name) {
    for (int i = 0; i < model.indexCount(); ++i)
        if (model.indexAt(i)->name == name) return model.indexAt(i);
    return nullptr;
}

std::vector<std::string> relationshipNames(const Model& model) {
    std::vector<std::string> out;
    for (int r = 0; r < model.relationshipCount(); ++r)
        out.push_back(model.relationshipAt(r)->name);
    return out;
}

// The script is what goes in; the other fields are what must come out. The four counts are those
// of ModelFill::parts: tables that lost something, then the columns, indexes and relationships
// they lost, not the totals in the script.
struct LargeCase {
    const char* name;
    std::string script;
    std::vector<std::string> entries; // the log's entries, "\n" line ends, in order
    int tables, columns, indexes, relationships;
    std::function<void(const Model&)> check;
};

// GoogleTest finds this by its name and prints the case name in failures instead of the bytes of
// the struct.
void PrintTo(const LargeCase& c, std::ostream* out) {
    *out << c.name;
}

const LargeCase kCases[] = {
    // The key column comes last: it is kept, the last other column goes, and with it the
    // index and the foreign key that name it.
    {"TableOfTwoHundredAndOneColumns",
     "CREATE TABLE P (ID INTEGER NOT NULL, PRIMARY KEY (ID));\n"
     "CREATE TABLE WIDE (" +
         columns(200) +
         ", ID INTEGER NOT NULL, PRIMARY KEY (ID));\n"
         "CREATE INDEX IX_LAST ON WIDE (C0199);\nCREATE INDEX IX_FIRST ON WIDE (C0000);\n"
         "ALTER TABLE WIDE ADD CONSTRAINT FK_LAST FOREIGN KEY (C0199) REFERENCES P;\n"
         "ALTER TABLE WIDE ADD CONSTRAINT FK_FIRST FOREIGN KEY (C0000) REFERENCES P;\n",
     {"\n\nLEFT OUT !!\nTABLE: WIDE has 201 columns, a table can hold at most 200; these "
      "columns are left out: C0199\n",
      "\n\nLEFT OUT !!\nINDEX: IX_LAST on table WIDE names column C0199, which is left out; "
      "the index is left out\n",
      "\n\nLEFT OUT !!\nFK: FK_LAST on table WIDE names column C0199, which is left out; the "
      "foreign key is left out\n"},
     1,
     1,
     1,
     1,
     [](const Model& model) {
         const Entity* wide = entityNamed(model, "WIDE");
         // A failed ASSERT in a check returns from the lambda only; the test goes on to compare
         // the log and the summary.
         ASSERT_NE(wide, nullptr);
         // The script gives WIDE 200 C columns and ID, 201 in all. ID and C0000 to C0198 stay,
         // which makes 200.
         ASSERT_EQ(wide->attribute_count(), 200);
         EXPECT_EQ(wide->key_count, 1);
         EXPECT_STREQ(wide->attributeAt(0)->physicalName(), "ID");
         // The key column moves to position 0 although the script names it last, so column C at
         // number c is found at position c + 1.
         for (int c = 0; c < 199; ++c)
             EXPECT_EQ(wide->attributeAt(c + 1)->physicalName(), numbered("C", c));
         EXPECT_EQ(indexNamed(model, "IX_LAST"), nullptr);
         ASSERT_NE(indexNamed(model, "IX_FIRST"), nullptr);
         EXPECT_EQ(relationshipNames(model), std::vector<std::string>{"FK_FIRST"});
         // Position 1 is C0000, which FK_FIRST uses. Its single reference shows that the dropped
         // FK_LAST left nothing behind on the kept columns.
         EXPECT_EQ(wide->attributeAt(1)->reference_count, 1);
         // No repository attribute stands for the column left out.
         for (int a = 0; a < model.attributeCount(); ++a)
             EXPECT_NE(model.attributeAt(a)->physical_name, "C0199");
     }},
    // Twelve columns do not fit an index; ten do. An index that repeats a twelve-column key
    // goes too: the entity keeps its whole key, whose key index holds the first ten columns
    // as every entity's does.
    {"IndexOfTwelveColumns",
     "CREATE TABLE T (ID INTEGER NOT NULL, " + columns(12) +
         ", PRIMARY KEY (ID));\n"
         "CREATE INDEX IX_TWELVE ON T (" +
         names(12) + ");\nCREATE UNIQUE INDEX IX_TEN ON T (" + names(10) +
         ");\n"
         "CREATE TABLE K (" +
         columns(12, " INTEGER NOT NULL") + ", PRIMARY KEY (" + names(12) +
         "));\n"
         "CREATE UNIQUE INDEX IX_KEY ON K (" +
         names(12) + ");\n",
     {"\n\nLEFT OUT !!\nINDEX: IX_TWELVE on table T has 12 columns, an index can hold at most "
      "10; the index is left out\n",
      "\n\nLEFT OUT !!\nINDEX: IX_KEY on table K has 12 columns, an index can hold at most 10; "
      "the index is left out\n"},
     2,
     0,
     2,
     0,
     [](const Model& model) {
         const Entity* t = entityNamed(model, "T");
         ASSERT_NE(t, nullptr);
         // ID and the twelve C columns: losing an index costs the table none of its columns.
         EXPECT_EQ(t->attribute_count(), 13);
         EXPECT_EQ(indexNamed(model, "IX_TWELVE"), nullptr);
         const Index* ten = indexNamed(model, "IX_TEN");
         ASSERT_NE(ten, nullptr);
         EXPECT_EQ(ten->column_count, 10);
         // Compares the whole flag value, so the index must be unique and carry no other flag.
         EXPECT_EQ(ten->flags, INDEX_UNIQUE);
         const Entity* k = entityNamed(model, "K");
         ASSERT_NE(k, nullptr);
         EXPECT_EQ(k->key_count, 12);
         EXPECT_EQ(indexNamed(model, "IX_KEY"), nullptr);
         ASSERT_NE(k->primary_key, nullptr);
         EXPECT_EQ(k->primary_key->name, "IPK_K");
         // The key itself keeps its twelve columns in key_count; only the index made for it stops
         // at ten. The case counts two indexes left out, IX_TWELVE and IX_KEY, so this shortened
         // one is not counted.
         EXPECT_EQ(k->primary_key->column_count, 10);
     }},
    // Six foreign keys through one column: the sixth would give it a sixth reference.
    {"ColumnWithSixReferences",
     [] {
         // The lambda is called on the spot while kCases is being initialized, because the script
         // needs loops. It makes parents P1 to P6 and one child whose P_ID column carries FK_1 to
         // FK_6.
         std::string sql;
         for (int p = 1; p <= 6; ++p)
             sql += "CREATE TABLE P" + std::to_string(p) +
                    " (P_ID INTEGER NOT NULL, PRIMARY KEY (P_ID));\n";
         sql += "CREATE TABLE CH (CH_ID INTEGER NOT NULL, P_ID INTEGER, PRIMARY KEY (CH_ID));\n";
         for (int p = 1; p <= 6; ++p)
             sql += "ALTER TABLE CH ADD CONSTRAINT FK_" + std::to_string(p) +
                    " FOREIGN KEY (P_ID) REFERENCES P" + std::to_string(p) + ";\n";
         return sql;
     }(),
     {"\n\nLEFT OUT !!\nFK: FK_6 on table CH would give column P_ID 6 references, a column can "
      "hold at most 5; the foreign key is left out\n"},
     1,
     0,
     0,
     1,
     [](const Model& model) {
         EXPECT_EQ(relationshipNames(model),
                   (std::vector<std::string>{"FK_1", "FK_2", "FK_3", "FK_4", "FK_5"}));
         const Entity* ch = entityNamed(model, "CH");
         ASSERT_NE(ch, nullptr);
         // The foreign keys share the P_ID column that the script declares; none of them adds a
         // column of its own.
         ASSERT_EQ(ch->attribute_count(), 2);
         const EntityAttribute* column = ch->attributeAt(1);
         EXPECT_STREQ(column->physicalName(), "P_ID");
         EXPECT_EQ(column->reference_count, 5);
         // The reference slots fill in the order of the foreign keys, so slot r belongs to
         // relationship r, and FK_6 has displaced none of the first five.
         for (int r = 0; r < 5; ++r)
             EXPECT_EQ(column->reference_relationship[r], model.relationshipAt(r)->id);
         EXPECT_TRUE(column->flags & FK);
     }},
};

// The cases write "\n" for readability while the log file has "\r\n": "\n\nA\n" becomes
// "\r\n\r\nA\r\n" before the comparison.
std::string withLogLineEnds(const std::string& entry) {
    std::string out;
    for (char c : entry)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

class LargeTablesTest : public ::testing::TestWithParam<LargeCase> {};

TEST_P(LargeTablesTest, WhatAnEntityCannotHoldIsLeftOutAndNamed) {
    const LargeCase& c = GetParam();
    const fs::path script = test::testTempDir(std::string("large_") + c.name) / "large.sql";
    // The temporary stream is closed at the end of this statement, so the script is complete
    // before the run opens it.
    std::ofstream(script, std::ios::binary) << c.script;

    Model model;
    model.clearModel();
    model.stamp.db_server = DB_SPECIAL;
    const ScriptRunSummary s = reverseEngineerScript(model, script.string(), DB_SPECIAL);
    // The two checks tell the kinds of loss apart: the fill is incomplete because parts are
    // missing, yet no whole table was left out.
    EXPECT_FALSE(s.fill.complete());
    EXPECT_FALSE(s.fill.tablesLeftOut());
    EXPECT_EQ(s.fill.parts.tables, c.tables);
    EXPECT_EQ(s.fill.parts.columns, c.columns);
    EXPECT_EQ(s.fill.parts.indexes, c.indexes);
    EXPECT_EQ(s.fill.parts.relationships, c.relationships);
    c.check(model);

    std::string expected;
    for (const std::string& entry : c.entries)
        expected += withLogLineEnds(entry);
    // Compares the whole log, so an entry too many, one missing or one out of order fails the
    // test.
    EXPECT_EQ(test::readWholeFile(s.log_path), expected);
    const std::string summary = fillUpSummary(s.fill);
    // rfind from position 0 can only match at the start, so this tests how the summary begins. The
    // text has no singular form: one table gives "1 tables are larger".
    EXPECT_EQ(
        summary.rfind(std::to_string(c.tables) + " tables are larger than the model holds", 0), 0u)
        << summary;
}

INSTANTIATE_TEST_SUITE_P(Scripts, LargeTablesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LargeTables, SummaryCountsThePartsAfterTheTablesOfAFullModel) {
    ModelFill fill;
    // The order is tables, columns, indexes, relationships and then the log entries. Four
    // different counts make a mix-up between them visible in the text.
    fill.parts = {2, 1, 3, 4, {"\n\nLEFT OUT !!\nA\n", "\n\nLEFT OUT !!\nB\n"}};
    const std::string parts =
        "2 tables are larger than the model holds (at most 200 columns in a table, 10 columns "
        "in an index, 5 references on a column): 1 columns, 3 indexes and 4 relationships of "
        "theirs were left out.";
    EXPECT_EQ(fillUpSummary(fill), parts);
    EXPECT_EQ(fillUpLogEntry(fill), "\n\nLEFT OUT !!\nA\n\n\nLEFT OUT !!\nB\n");
    // From here on the fill reports both kinds of loss. The summary puts the full-model sentence
    // first and the parts after it, whereas the log entry keeps the parts first and ends with
    // MODEL FULL.
    fill.limit = "1000 tables";
    fill.first_left_out = "T1000";
    fill.tables = 5;
    const std::string full = "The model is full (it holds at most 1000 tables): 5 tables were "
                             "left out, from T1000 on, with 0 columns, 0 indexes and 0 "
                             "relationships.";
    EXPECT_EQ(fillUpSummary(fill), full + " " + parts);
    EXPECT_EQ(fillUpLogEntry(fill),
              "\n\nLEFT OUT !!\nA\n\n\nLEFT OUT !!\nB\n\n\nMODEL FULL !!\n" + full + "\n");
}

// A full model and a large table at once: the parts are those of the kept tables only.
TEST(LargeTables, PartsOfTablesLeftOutAreCountedWithThoseTables) {
    // The script has 1002 tables: WIDE, T0000 to T0999 and LAST. With room for 1000, WIDE and
    // T0000 to T0998 are kept, and T0999 and LAST are left out.
    std::string sql =
        "CREATE TABLE WIDE (ID INTEGER NOT NULL, " + columns(200) + ", PRIMARY KEY (ID));\n";
    for (int t = 0; t < 1000; ++t)
        sql += "CREATE TABLE " + numbered("T", t) + " (ID INTEGER NOT NULL, PRIMARY KEY (ID));\n";
    sql += "CREATE TABLE LAST (ID INTEGER NOT NULL, " + columns(205) + ", PRIMARY KEY (ID));\n";
    const fs::path script = test::testTempDir("large_and_full") / "large.sql";
    std::ofstream(script, std::ios::binary) << sql;
    Model model;
    model.clearModel();
    const ScriptRunSummary s = reverseEngineerScript(model, script.string(), DB_SPECIAL);
    EXPECT_EQ(model.entityCount(), 1000);
    EXPECT_EQ(s.fill.first_left_out, "T0999");
    EXPECT_EQ(s.fill.tables, 2);
    // One column of T0999 and the 206 of LAST, its ID and 205 others.
    EXPECT_EQ(s.fill.columns, 1 + 206);
    // LAST is too wide as well, but it is left out whole, so WIDE is the only table counted for
    // its parts.
    EXPECT_EQ(s.fill.parts.tables, 1);
    EXPECT_EQ(s.fill.parts.columns, 1);
    EXPECT_EQ(model.entityAt(0)->attribute_count(), 200);
    // Attribute identifiers are renumbered when tables are left out: none stands for C0199.
    EXPECT_EQ(model.attributeCount(), 200 + 999);
    const std::string log = test::readWholeFile(s.log_path);
    EXPECT_EQ(log.rfind("\r\n\r\nLEFT OUT !!\r\nTABLE: WIDE has 201 columns", 0), 0u) << log;
    EXPECT_NE(log.find("\r\n\r\nMODEL FULL !!\r\n"), std::string::npos);
}

} // namespace
} // namespace zdm::test
