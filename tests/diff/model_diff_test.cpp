// The change list of two models: one named case per kind of edit, matching by identifiers
// and by names, and the proposal to match by names.
#include "diff_models.h"

#include "zdm/alter_script.h"

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

using diff::MatchBy;
using Texts = std::vector<std::string>;

// An empty edit means the models stay equal. The expected texts are compared whole and in order,
// with the "[may lose data]" suffix where it applies.
struct EditCase {
    const char* name;
    Edit edit;
    Texts changes; // matched by identifiers, Oracle
};
// The case names hold blanks and punctuation and cannot be test names, so a failure shows them
// through this function.
void PrintTo(const EditCase& row, std::ostream* out) {
    *out << row.name;
}

const EditCase EDIT_CASES[] = {
    {"nothing changed", {}, {}},
    {"positions and descriptions are no change",
     [](Model& m) {
         // None of these three values appears in a table's definition, so the change list must
         // stay empty.
         m.setPosition(table(m, "CUSTOMER"), 500, 500);
         m.setDescription(table(m, "CUSTOMER"), "other");
         m.setLogicalName(table(m, "CUSTOMER"), "Client");
     },
     {}},
    {"table renamed, with its key index",
     [](Model& m) { m.setPhysicalName(table(m, "CUSTOMER"), "CLIENT"); },
     {"Table CUSTOMER renamed to CLIENT", "Index IPK_CUSTOMER of CLIENT renamed to IPK_CLIENT"}},
    {"letter case of a plain name is no rename",
     [](Model& m) {
         m.setPhysicalName(table(m, "CUSTOMER"), "Customer");
         // The name of the key index follows the table's, as the case above shows, so it is set to
         // its old spelling and the table's name is left as the one difference. The lookup needs
         // "Customer", because table() compares letter case.
         m.setIndexName(m.findIndex(table(m, "Customer")->primary_key->id), "IPK_CUSTOMER");
     },
     {}},
    {"column renamed in every table that uses its attribute",
     [](Model& m) {
         // Three tables use attribute 4, so one edit of the attribute gives three column changes.
         // The type is passed again because updateAttribute sets it along with the names.
         Attribute* a = m.findAttribute(4);
         m.updateAttribute(a, a->logical_name, "ORDER_NO", {.data_type_id = INTEGER}, "");
     },
     {"Column ORDERS.ORDER_ID renamed to ORDER_NO",
      "Column ORDER_LINE.ORDER_ID renamed to ORDER_NO",
      "Column Order Notes.ORDER_ID renamed to ORDER_NO"}},
    {"column added, not null: may lose data",
     [](Model& m) {
         m.createAttribute({.id = 30,
                            .logical_name = "Phone",
                            .physical_name = "PHONE",
                            .data_type_id = VARCHAR_N,
                            .length = 20});
         // NN makes this a change that may lose data: rows already in the table have no value for
         // the new column. The next case adds the same column without NN and has no such mark.
         m.addEntityAttribute(table(m, "CUSTOMER"), 30, NN, 0, 0);
     },
     {"Column CUSTOMER.PHONE added [may lose data]"}},
    {"column added, nullable",
     [](Model& m) {
         m.createAttribute({.id = 30,
                            .logical_name = "Phone",
                            .physical_name = "PHONE",
                            .data_type_id = VARCHAR_N,
                            .length = 20});
         m.addEntityAttribute(table(m, "CUSTOMER"), 30, 0, 0, 0);
     },
     {"Column CUSTOMER.PHONE added"}},
    {"column dropped",
     [](Model& m) {
         Entity* c = table(m, "CUSTOMER");
         // Attribute 3 is NOTE; its position is looked up because columns are removed by position
         // and not by identifier.
         m.removeEntityAttributeAt(c, columnPosition(c, 3));
     },
     {"Column CUSTOMER.NOTE dropped [may lose data]"}},
    {"longer text is wider",
     [](Model& m) { m.setDataType(m.findAttribute(2), {.data_type_id = VARCHAR_N, .length = 41}); },
     {"Column CUSTOMER.CUST_NAME: type VARCHAR (40) changed to VARCHAR (41)"}},
    {"fewer digits are narrower",
     [](Model& m) {
         // The total stays at 8 digits, but one decimal goes. There is more room before the point,
         // 7 digits instead of 6, yet a value such as 1.25 no longer fits, so the change counts as
         // narrower.
         m.setDataType(m.findAttribute(7),
                       {.data_type_id = DECIMAL_NP, .length = 8, .decimals = 1});
     },
     {"Column ORDER_LINE.QTY: type DECIMAL (8,2) changed to DECIMAL (8,1) [may lose data]"}},
    {"another type is narrower",
     [](Model& m) { m.setDataType(m.findAttribute(2), {.data_type_id = INTEGER}); },
     {"Column CUSTOMER.CUST_NAME: type VARCHAR (40) changed to INTEGER [may lose data]"}},
    {"a larger integer is wider",
     [](Model& m) { m.setDataType(m.findAttribute(6), {.data_type_id = INTEGER}); },
     {"Column ORDER_LINE.LINE_NO: type SMALLINT changed to INTEGER"}},
    {"NOT NULL cleared, and set",
     [](Model& m) {
         // Both directions in one table: clearing NOT NULL accepts every existing row, while
         // setting it fails for rows that hold NULL, so the second change alone is marked.
         Entity* c = table(m, "CUSTOMER");
         m.setEntityAttributeFlagsAt(c, columnPosition(c, 2), 0);
         m.setEntityAttributeFlagsAt(c, columnPosition(c, 3), NN);
     },
     {"Column CUSTOMER.CUST_NAME: NOT NULL changed to NULL",
      "Column CUSTOMER.NOTE: NULL changed to NOT NULL [may lose data]"}},
    {"column joins the key: the key, its index and the keys that refer to it change",
     [](Model& m) {
         // One flag spreads through the model. CUST_NAME joins the key, so the key index changes,
         // the column migrates to ORDERS as part of the foreign key, and that foreign key changes
         // with it. CUST_NAME was NOT NULL before, so no change of NULL is listed.
         Entity* c = table(m, "CUSTOMER");
         m.setEntityAttributeFlagsAt(c, columnPosition(c, 2), PK | NN);
     },
     {"Index IPK_CUSTOMER of CUSTOMER changed",
      "Primary key of CUSTOMER: (CUST_ID) changed to (CUST_ID,CUST_NAME)",
      "Column ORDERS.CUST_NAME added [may lose data]",
      "Foreign key FK_ORDERS_CUSTOMER of ORDERS changed"}},
    {"role name given to a migrated column is a rename",
     [](Model& m) {
         Entity* o = table(m, "ORDERS");
         // The new attribute names attribute 1, CUST_ID, as its parent. Through that link the
         // replaced column is recognized as the same one under another name, and not as a drop and
         // an add.
         m.createAttribute({.id = 30,
                            .parent_id = 1,
                            .logical_name = "Buyer",
                            .physical_name = "BUYER_ID",
                            .data_type_id = INTEGER});
         m.replaceColumnAttribute(o, columnPosition(o, 1), 30);
     },
     {"Column ORDERS.CUST_ID renamed to BUYER_ID"}},
    {"table dropped, with the foreign keys that refer to it",
     [](Model& m) { deleteTable(m, "CUSTOMER"); },
     {"Column ORDERS.CUST_ID dropped [may lose data]",
      "Foreign key FK_ORDERS_CUSTOMER of ORDERS dropped",
      "Table CUSTOMER dropped [may lose data]"}},
    {"table without columns is no table",
     [](Model& m) {
         // The entity stays in the model but has no column left, and a table without columns
         // cannot be created. The comparison therefore treats it as dropped, together with its
         // foreign key.
         Entity* c = table(m, "Order Notes");
         m.detachRelationships(c);
         m.removeEntityAttributeAt(c, 0);
     },
     {"Table Order Notes dropped [may lose data]",
      "Foreign key fk order-notes of Order Notes dropped"}},
    {"index made unique, index dropped, index added",
     [](Model& m) {
         // Position 1 is IX_CUST_NAME here and UX_ORDER_DATE in ORDERS, as the expected texts
         // show; another index placed before them in the shop would make this edit hit the wrong
         // one.
         Entity* c = table(m, "CUSTOMER");
         Model::setIndexFlags(m.indexesOf(c)[1], INDEX_UNIQUE);
         m.destroyIndex(m.indexesOf(table(m, "ORDERS"))[1]);
         Model::addIndexColumn(m.createIndex(50, "IX_NOTE", c->id, 0), 3, 1);
     },
     {"Index IX_CUST_NAME of CUSTOMER changed", "Index IX_NOTE of CUSTOMER added",
      "Index UX_ORDER_DATE of ORDERS dropped"}},
    {"foreign key renamed",
     [](Model& m) {
         // The other options are passed back unchanged because the call sets them all. A foreign
         // key with a new name is listed as changed, under that name, where a table or an index
         // would be listed as renamed.
         Relationship* r = m.findRelationship(1);
         m.setRelationshipOptions(r, r->nulls_allowed, r->on_delete, "FK_BUYER", "");
     },
     {"Foreign key FK_BUYER of ORDERS changed"}},
    {"delete rule is no change where the script writes none",
     [](Model& m) {
         // Oracle's script does not write this rule, so the difference would lead to no statement.
         // The SQLBase test below makes the same edit and expects a change.
         Relationship* r = m.findRelationship(2);
         m.setRelationshipOptions(r, 0, Restrict, r->name, "");
     },
     {}},
};

class ModelDiffEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(ModelDiffEdit, GivesItsChanges) {
    ModelPair models(DB_ORACLE, GetParam().edit);
    // Called without options, which matches by identifiers. That is why the renames in the table
    // above are seen as renames.
    const auto comparison = diff::compareModels(models.old_model, models.new_model);
    EXPECT_EQ(changeTexts(comparison), GetParam().changes);
    // None of these edits, renames included, makes enough identifiers and names disagree to
    // suggest matching by names.
    EXPECT_FALSE(comparison.propose_names);
}

// Copies the rows during static initialization, so EDIT_CASES must be defined above it in the same
// source file.
INSTANTIATE_TEST_SUITE_P(Edits, ModelDiffEdit, ::testing::ValuesIn(EDIT_CASES));

TEST(ModelDiff, SqlBaseComparesTheDeleteRuleItWrites) {
    ModelPair models(DB_SQLBASE, [](Model& m) {
        Relationship* r = m.findRelationship(2);
        m.setRelationshipOptions(r, 0, Restrict, r->name, "");
    });
    EXPECT_EQ(changeTexts(diff::compareModels(models.old_model, models.new_model)),
              (Texts{"Foreign key FK_LINE_ORDERS of ORDER_LINE changed"}));
}

TEST(ModelDiff, MySqlHasNoKeyStatementsToCompareButItsPrimaryKey) {
    // The key edit is the one that gives four changes on Oracle. Here the changes of the key's
    // index and of the foreign key are missing, and so is the dropped index of ORDERS; the primary
    // key and the migrated column remain.
    ModelPair models(DB_MYSQL, [](Model& m) {
        Entity* c = table(m, "CUSTOMER");
        m.setEntityAttributeFlagsAt(c, columnPosition(c, 2), PK | NN);
        m.destroyIndex(m.indexesOf(table(m, "ORDERS"))[1]);
    });
    EXPECT_EQ(changeTexts(diff::compareModels(models.old_model, models.new_model)),
              (Texts{"Primary key of CUSTOMER: (CUST_ID) changed to (CUST_ID,CUST_NAME)",
                     "Column ORDERS.CUST_NAME added [may lose data]"}));
}

TEST(ModelDiff, IdentifiersThatDisagreeWithNamesProposeMatchingByNames) {
    ModelPair models(DB_ORACLE, [](Model& m) {
        // The names are all collected first, because the second loop overwrites them as it goes.
        // Each table then takes the next one's name: of four, table 0 gets the name of table 1,
        // and table 3 gets that of table (3 + 1) % 4 = 0.
        const int n = m.entityCount();
        std::vector<std::string> names;
        for (int e = 0; e < n; ++e)
            names.push_back(m.entityAt(e)->physical_name);
        for (int e = 0; e < n; ++e)
            m.setPhysicalName(m.entityAt(e), names[(e + 1) % n]);
    });
    const auto by_ids = diff::compareModels(models.old_model, models.new_model);
    // All four tables keep their identifiers but carry names that belong to other tables in the
    // old model, so the identifiers no longer look reliable and the comparison proposes names.
    EXPECT_TRUE(by_ids.propose_names);
    EXPECT_EQ(by_ids.disagreeing_tables, 4);
    EXPECT_EQ(by_ids.new_tables, 4);
    const auto by_names =
        diff::compareModels(models.old_model, models.new_model, {MatchBy::Names, 0});
    EXPECT_FALSE(by_names.propose_names);
    // The same four names exist in both models, so matching by names pairs every table and no
    // rename can remain.
    for (const diff::Change& change : by_names.changes)
        EXPECT_NE(change.kind, diff::ChangeKind::TableRenamed) << changeText(by_names, change);
}

TEST(ModelDiff, NamesMatchWithLetterCaseAsideAndRenamesShowAsDropAndAdd) {
    ModelPair models(DB_ORACLE, [](Model& m) {
        // "customer" still matches CUSTOMER, but LINE has no partner in the old model and
        // ORDER_LINE has none in the new one, so they become an add and a drop.
        m.setPhysicalName(table(m, "CUSTOMER"), "customer");
        m.setPhysicalName(table(m, "ORDER_LINE"), "LINE");
    });
    const auto comparison =
        diff::compareModels(models.old_model, models.new_model, {MatchBy::Names, 0});
    const Texts texts = changeTexts(comparison);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Table LINE added"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Table ORDER_LINE dropped [may lose data]"),
              1);
    // Searches for part of the text, so that a rename of CUSTOMER to whatever spelling is caught.
    for (const std::string& text : texts)
        EXPECT_EQ(text.find("CUSTOMER renamed"), std::string::npos) << text;
}

TEST(ModelDiff, ModelsWithoutCommonTablesDropAndAddEverything) {
    Model old_model, new_model;
    buildShop(old_model, generatorShop(DB_ORACLE));
    buildShop(new_model, generatorShop(DB_ORACLE));
    // Counts down, because destroying an entity shortens the list: from four tables it visits 3,
    // 2, 1 and 0, and the positions still to come do not shift.
    for (int e = new_model.entityCount(); e-- > 0;) {
        new_model.detachRelationships(new_model.entityAt(e));
        new_model.destroyEntity(new_model.entityAt(e));
    }
    Entity* other = new_model.createEntity(20001, "Other", "OTHER", 0, 0, "");
    // Attribute 1 outlives the tables that used it, so it can serve again. Sharing an attribute
    // does not make the tables match.
    new_model.addEntityAttribute(other, 1, PK | NN, 0, 0);
    const auto comparison = diff::compareModels(old_model, new_model);
    EXPECT_TRUE(comparison.nothing_in_common);
    // Additions are listed ahead of the drops here, so the new table comes first.
    EXPECT_EQ(changeTexts(comparison).front(), "Table OTHER added");
    EXPECT_NE(diff::alterScript(comparison, {})
                  .find("-- The models have no table in common: every table is dropped and "
                        "added.\r\n"),
              std::string::npos);
}

} // namespace
} // namespace zdm::test

namespace zdm::test {
namespace {

TEST(ModelDiff, SqlServerMakesAgainTheIndexOfARetypedColumn) {
    ModelPair models(DB_MSSQL, [](Model& m) {
        // The edit of the "longer text is wider" case, which on Oracle gives the type change
        // alone. On SQL Server the index on the column is listed too, although it was not edited,
        // because it has to be dropped and made again around the change of type.
        m.setDataType(m.findAttribute(2), {.data_type_id = VARCHAR_N, .length = 41});
    });
    EXPECT_EQ(changeTexts(diff::compareModels(models.old_model, models.new_model)),
              (std::vector<std::string>{
                  "Column CUSTOMER.CUST_NAME: type VARCHAR (40) changed to VARCHAR (41)",
                  "Index IX_CUST_NAME of CUSTOMER changed"}));
}

} // namespace
} // namespace zdm::test
