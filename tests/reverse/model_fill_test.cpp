// Scripts with more than the model holds: the model keeps whole tables, each exactly as the
// script declares it, up to the first table that does not fit, and the log says what was
// left out.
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

struct ColumnPlan {
    std::string name, type, type_text; // type in the script, data type text in the model
    bool not_null = false;
};
// The list of columns must not be empty, since scriptOf takes columns[0] as the key.
struct TablePlan {
    std::string name;
    std::vector<ColumnPlan> columns; // the first is the primary key
    std::vector<std::vector<std::string>> indexes;
    std::vector<std::pair<std::string, std::string>> foreign_keys; // column, parent table
};

// Foreign keys are written as ALTER TABLE right after their own table. A child may therefore name
// a parent that is created further down, which the case with table Z needs.
std::string scriptOf(const std::vector<TablePlan>& tables) {
    std::string sql;
    for (const TablePlan& t : tables) {
        sql += "CREATE TABLE " + t.name + " (";
        for (const ColumnPlan& c : t.columns)
            sql += c.name + " " + c.type + (c.not_null ? " NOT NULL" : "") + ", ";
        // Each column leaves a trailing ", " behind, so the key clause can follow without a
        // special case for the last column.
        sql += "PRIMARY KEY (" + t.columns[0].name + "));\n";
        for (std::size_t i = 0; i < t.indexes.size(); ++i) {
            sql += "CREATE INDEX IX_" + t.name + "_" + std::to_string(i) + " ON " + t.name + " (";
            for (std::size_t c = 0; c < t.indexes[i].size(); ++c)
                sql += (c ? ", " : "") + t.indexes[i][c];
            sql += ");\n";
        }
        for (const auto& [column, parent] : t.foreign_keys)
            sql += "ALTER TABLE " + t.name + " ADD CONSTRAINT FK_" + t.name + "_" + column +
                   " FOREIGN KEY (" + column + ") REFERENCES " + parent + ";\n";
    }
    return sql;
}

// Pads to four digits, 7 with prefix T giving T0007, so names sort in the order of their numbers.
// The min keeps the unsigned subtraction from wrapping when a number has more than four digits;
// such a number is left unpadded.
std::string numbered(const std::string& prefix, int i) {
    std::string digits = std::to_string(i);
    return prefix + std::string(4 - std::min<std::size_t>(4, digits.size()), '0') + digits;
}

// Columns with an even number are NOT NULL and the others nullable, so the comparison with the
// model sees both. The model writes the type with a blank before the parenthesis, hence the two
// spellings.
TablePlan table(const std::string& name, int plain_columns) {
    TablePlan t{name, {{"ID", "INTEGER", "INTEGER", true}}, {}, {}};
    for (int c = 0; c < plain_columns; ++c)
        t.columns.push_back({numbered("C", c), "VARCHAR(20)", "VARCHAR (20)", c % 2 == 0});
    return t;
}

// The new column has the type of the parent's ID but a different name, which makes it an attribute
// derived from the key.
void addForeignKey(TablePlan& child, const std::string& column, const std::string& parent) {
    child.columns.push_back({column, "INTEGER", "INTEGER", false});
    child.foreign_keys.push_back({column, parent});
}

struct FillCase {
    const char* name;
    std::function<std::vector<TablePlan>()> script;
    int kept;
    const char* limit;
    const char* first_left_out;
    int tables, columns, indexes, relationships; // left out; indexes count primary keys too
    int relationships_kept;
};

// Found by GoogleTest through argument-dependent lookup, so it has to stay in the namespace of
// FillCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FillCase& c, std::ostream* out) {
    *out << c.name;
}

const FillCase kCases[] = {
    {"Tables",
     [] {
         // Two columns and one key index per table: the 500 tables past the limit take 1000
         // columns and 500 indexes with them.
         std::vector<TablePlan> s;
         for (int t = 0; t < 1500; ++t)
             s.push_back(table(numbered("T", t), 1));
         return s;
     },
     1000, "1000 tables", "T1000", 500, 1000, 500, 0, 0},
    // Every child's foreign key column has a name of its own: a derived attribute of the
    // parent's key, which must not take the room of the kept tables' columns.
    {"AttributesWithFamilies",
     [] {
         // P has 1 column and each child 21: the ID, 19 plain ones and the foreign key. 476
         // children bring the total to 1 + 476 * 21 = 9997, and another would reach 10018, above
         // 10000. That leaves out 999 - 476 = 523 children, each with one relationship.
         std::vector<TablePlan> s{table("P", 0)};
         for (int t = 0; t < 999; ++t) {
             TablePlan c = table(numbered("CH", t), 19);
             addForeignKey(c, numbered("REF", t), "P");
             s.push_back(c);
         }
         return s;
     },
     1 + 476, "10000 attributes", "CH0476", 523, 523 * 21, 523, 523, 476},
    {"Indexes",
     [] {
         // Four indexes per table, three declared and one for the key, so 750 tables fill the 3000
         // exactly. The other 150 take 4 columns and 4 indexes each with them.
         std::vector<TablePlan> s;
         for (int t = 0; t < 900; ++t) {
             TablePlan x = table(numbered("T", t), 3);
             x.indexes = {{"C0000"}, {"C0001", "C0002"}, {"C0002"}};
             s.push_back(x);
         }
         return s;
     },
     750, "3000 indexes", "T0750", 150, 600, 150 * 4, 0, 0},
    // Foreign keys to a table declared after its children: when it is left out, so are they.
    {"RelationshipsToALaterTable",
     [] {
         // With Z the 996 children would have 2988 relationships, above 2000. Z is the table left
         // out, although it is the 999th and within the table limit, and the 996 foreign keys to
         // it go too. The two keys per child to P0 and P1 remain, 1992 in all.
         std::vector<TablePlan> s{table("P0", 0), table("P1", 0)};
         for (int t = 0; t < 996; ++t) {
             TablePlan c = table(numbered("CH", t), 0);
             addForeignKey(c, "P0_ID", "P0");
             addForeignKey(c, "P1_ID", "P1");
             addForeignKey(c, "Z_ID", "Z");
             s.push_back(c);
         }
         s.push_back(table("Z", 1));
         return s;
     },
     998, "2000 relationships", "Z", 1, 2, 1, 996, 1992},
};

class ModelFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(ModelFillTest, KeepsWholeTablesAndNamesWhatWasLeftOut) {
    const FillCase& c = GetParam();
    const std::vector<TablePlan> tables = c.script();
    const fs::path dir = test::testTempDir(std::string("fill_") + c.name);
    const fs::path script = dir / "full.sql";
    std::ofstream(script, std::ios::binary) << scriptOf(tables);

    Model model;
    model.clearModel();
    model.stamp.db_server = DB_SPECIAL;
    const ScriptRunSummary s = reverseEngineerScript(model, script.string(), DB_SPECIAL);
    // Has to be fatal, because the loop below reads entities up to c.kept.
    ASSERT_EQ(model.entityCount(), c.kept);
    EXPECT_EQ(s.fill.kept_tables, c.kept);
    EXPECT_EQ(s.fill.limit, c.limit);
    EXPECT_EQ(s.fill.first_left_out, c.first_left_out);
    EXPECT_EQ(s.fill.tables, c.tables);
    EXPECT_EQ(s.fill.columns, c.columns);
    EXPECT_EQ(s.fill.indexes, c.indexes);
    EXPECT_EQ(s.fill.relationships, c.relationships);
    EXPECT_EQ(model.relationshipCount(), c.relationships_kept);

    // Each kept table exactly as the script declares it.
    for (int e = 0; e < c.kept; ++e) {
        // Entities and planned tables are compared by the same index, which also proves that the
        // kept tables are the first ones of the script, in script order.
        const TablePlan& t = tables[e];
        const Entity* entity = model.entityAt(e);
        ASSERT_EQ(entity->physical_name, t.name);
        ASSERT_EQ(entity->attribute_count(), static_cast<int>(t.columns.size())) << t.name;
        EXPECT_EQ(entity->key_count, 1);
        for (std::size_t i = 0; i < t.columns.size(); ++i) {
            const EntityAttribute* column = entity->attributeAt(static_cast<int>(i));
            ASSERT_NE(column->attribute, nullptr) << t.name;
            EXPECT_EQ(column->physicalName(), t.columns[i].name) << t.name;
            // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
            EXPECT_STREQ(column->dataTypeText(), t.columns[i].type_text.c_str()) << t.name;
            // Looks at the NN bit alone, since key and foreign key columns carry further flags.
            EXPECT_EQ((column->flags & NN) != 0, t.columns[i].not_null) << t.name;
        }
        ASSERT_NE(entity->primary_key, nullptr);
        EXPECT_EQ(model.indexColumnList(entity->primary_key), "ID ASC");
        const std::vector<Index*> indexes = model.indexesOf(entity);
        // The extra one is the index of the primary key, which the plan does not list.
        ASSERT_EQ(indexes.size(), t.indexes.size() + 1) << t.name;
    }

    // The log names the first table left out and what went with it.
    const std::string log = test::readWholeFile(s.log_path);
    // The log file has \r\n line ends, while fillUpLogEntry produces plain \n.
    EXPECT_NE(log.find("\r\n\r\nMODEL FULL !!\r\n" + fillUpSummary(s.fill) + "\r\n"),
              std::string::npos)
        << log.substr(0, 400);
    EXPECT_NE(fillUpSummary(s.fill).find(std::string("from ") + c.first_left_out + " on"),
              std::string::npos);
}

// The case name becomes part of the test name, so it must be unique and consist of letters, digits
// and underscores. The test also uses it for its folder.
INSTANTIATE_TEST_SUITE_P(Scripts, ModelFillTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModelFill, SummaryTextNamesTheLimitTheTableAndTheCounts) {
    ModelFill fill;
    // An untouched ModelFill stands for a script that fitted, and both texts are then empty, so
    // nothing needs to be shown or logged.
    EXPECT_EQ(fillUpSummary(fill), "");
    EXPECT_EQ(fillUpLogEntry(fill), "");
    fill.limit = "1000 tables";
    fill.first_left_out = "T1000";
    fill.tables = 4000;
    fill.columns = 20000;
    fill.indexes = 4000;
    fill.relationships = 3000;
    EXPECT_EQ(fillUpSummary(fill),
              "The model is full (it holds at most 1000 tables): 4000 tables were left out, from "
              "T1000 on, with 20000 columns, 4000 indexes and 3000 relationships.");
    EXPECT_EQ(fillUpLogEntry(fill), "\n\nMODEL FULL !!\n" + fillUpSummary(fill) + "\n");
}

TEST(ModelFill, AScriptThatFitsIsCompleteAndLogsNothingMore) {
    const fs::path script = test::testTempDir("fill_fits") / "small.sql";
    std::ofstream(script, std::ios::binary) << scriptOf({table("A", 2), table("B", 3)});
    Model model;
    const ScriptRunSummary s = reverseEngineerScript(model, script.string(), DB_SPECIAL);
    EXPECT_TRUE(s.fill.complete());
    EXPECT_EQ(s.fill.kept_tables, 2);
    EXPECT_EQ(s.log_entries, 0);
    // The room check must not renumber anything: the first attribute still has the number 1.
    EXPECT_EQ(model.attributeAt(0)->id, 1) << "the resolver's numbers";
}

} // namespace
} // namespace zdm::test
