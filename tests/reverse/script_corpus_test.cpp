// The kept inputs of the script fuzz target, replayed through the same check, and the faults
// they once showed.
#include "script_reverse_check.h"
#include "tree_dump.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zdm::test {
namespace {

TEST(ScriptCorpus, KeptInputsBehaveOnEveryServer) {
    // ZDM_TEST_DATA has to be defined by the build as the path of the test data folder.
    const std::filesystem::path folder = std::filesystem::path(ZDM_TEST_DATA) / "reverse/corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The check returns an empty text when all is well, so on a failure the text itself says
        // what went wrong.
        EXPECT_EQ(checkScriptInput(test::readWholeFile(entry.path().string())), "") << entry.path();
        ++files;
    }
    // An empty folder would otherwise pass without testing anything.
    EXPECT_GT(files, 0);
}

// The model a SQL Server run builds from the script.
void buildFrom(const std::string& script, Model& model) {
    // Never opened, as these tests look only at the model.
    ReverseLog no_log;
    auto root = readAndResolveBytes(script, 2, ScriptGrammar::Extended, no_log, 1 << 20);
    // The same server number that the reader was given above, set before the model is built.
    model.stamp.db_server = 2;
    // The tree is destroyed when this function returns, while the model lives on in the caller.
    buildModelFromSchema(model, root.get());
}

// The trailing blank is cut from the physical name only; the logical name keeps it.
TEST(ScriptCorpus, QuotedNamesEndingInBlanksLoseThemInThePhysicalName) {
    const std::string script =
        "create table [ORDERS ] ([NO ] int not null, [CUST ] int,"
        " primary key ([NO ]));\n"
        "create table [CUST ] ([CUST ] int not null, primary key ([CUST ]));\n"
        "alter table [ORDERS ] add constraint [FK_C ] foreign key ([CUST ])"
        " references [CUST ];\n"
        "create index [IX_O ] on [ORDERS ] ([CUST ]);\n";
    EXPECT_EQ(checkScriptInput(script), "");
    Model model;
    buildFrom(script, model);
    ASSERT_EQ(model.entityCount(), 2);
    // Finds ORDERS by name, so the test does not depend on the order of the entities.
    const Entity* orders =
        model.entityAt(0)->physical_name == "ORDERS" ? model.entityAt(0) : model.entityAt(1);
    EXPECT_EQ(orders->physical_name, "ORDERS");
    EXPECT_EQ(orders->logical_name, "ORDERS ");
    ASSERT_EQ(model.relationshipCount(), 1); // the parent is still found by its table name
    EXPECT_EQ(model.relationshipAt(0)->name, "FK_C");
    for (int a = 0; a < model.attributeCount(); ++a)
        EXPECT_EQ(model.attributeAt(a)->physical_name.back() == ' ', false)
            << model.attributeAt(a)->physical_name;
}

TEST(ScriptCorpus, ControlCharactersInNamesBecomeQuestionMarks) {
    // A "\x" escape takes in every hex digit after it, so the character that follows one here must
    // not be 0-9 or A-F.
    const std::string script = "create table [T\x01X] ([A\x01\x02] int not null, primary key "
                               "([A\x01\x02]));\n";
    EXPECT_EQ(checkScriptInput(script), "");
    Model model;
    buildFrom(script, model);
    ASSERT_EQ(model.entityCount(), 1);
    EXPECT_EQ(model.entityAt(0)->physical_name, "T?X");
    EXPECT_EQ(model.entityAt(0)->logical_name, "T?X");
    ASSERT_EQ(model.attributeCount(), 1);
    // One question mark for each control character, so the length of the name does not change.
    EXPECT_EQ(model.attributeAt(0)->physical_name, "A??");
    EXPECT_EQ(model.attributeAt(0)->logical_name, "T?X.A??");
}

} // namespace
} // namespace zdm::test
