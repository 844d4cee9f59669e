// `zdm diff`: the script equals what the library writes, "no changes" with an empty script,
// refusals of models of different servers, damaged files and data sources that fail, and
// wrong usage.
#include "zdm/alter_script.h"
#include "zdm/zer_file.h"

#include "zdm_run.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zdm;
using namespace zdm::test;

namespace {

std::string shop() {
    return std::string(ZDM_SOURCE_DIR) + "/examples/shop.zer";
}

void load(Model& model, const std::string& path) {
    std::string message;
    ASSERT_TRUE(loadModel(model, path, LoadMode::Full, &message)) << message;
}

// As with load, a failed assertion ends this helper and is recorded, while the caller carries on.
void save(Model& model, const std::string& path) {
    std::string message;
    ASSERT_TRUE(saveModel(model, path, &message)) << message;
}

// The shop with a renamed table and a new nullable column, saved in `folder`.
std::string editedShop(const TempFolder& folder, std::int32_t server = 0) {
    // The model is read afresh and saved under another name, so the sample itself is never
    // changed. The identifiers stay those of the sample, which is what lets a comparison see a
    // renamed table instead of a dropped and a new one.
    Model model;
    load(model, shop());
    Entity* customer = model.entityAt(2);
    model.setPhysicalName(customer, "CLIENT");
    // The attribute takes the next free identifier, and creating it moves the counter on. That is
    // why the column below is added with next_attribute_id - 1. Type 49 with length 20 comes out
    // as VARCHAR (20) in the script.
    model.createAttribute({.id = model.next_attribute_id,
                           .logical_name = "Phone",
                           .physical_name = "PHONE",
                           .data_type_id = 49,
                           .length = 20});
    model.addEntityAttribute(customer, static_cast<std::int16_t>(model.next_attribute_id - 1), 0, 0,
                             0);
    // 0 keeps the sample's server. Any other value changes the code in the stamp and nothing else:
    // the types are not converted.
    if (server) model.stamp.db_server = server;
    const std::string path = folder.path("shop-2.zer");
    save(model, path);
    return path;
}

TEST(ZdmDiff, ScriptEqualsTheLibrarysScript) {
    TempFolder folder;
    const std::string edited = editedShop(folder);
    const ZdmRun run = runZdm({"diff", shop(), edited, "-o", folder.path("changes.sql")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "3 changes\n");
    EXPECT_EQ(run.err, "");
    Model old_model, new_model;
    load(old_model, shop());
    load(new_model, edited);
    // The labels are the two paths exactly as the program got them, since the script is compared
    // in full.
    diff::AlterOptions options;
    options.old_label = shop();
    options.new_label = edited;
    const std::string expected =
        diff::alterScript(diff::compareModels(old_model, new_model), options);
    EXPECT_EQ(readFile(folder.path("changes.sql")), expected);
    // Equality alone would also hold if library and program were wrong together, so one statement
    // is spelled out. It uses the new table name, CLIENT, and ends with "go", the batch separator
    // of SQL Server.
    EXPECT_NE(expected.find("ALTER TABLE CLIENT ADD PHONE VARCHAR (20) NULL\r\ngo\r\n"),
              std::string::npos)
        << expected;
}

TEST(ZdmDiff, SameModelsGiveNoChangesAndAnEmptyScript) {
    TempFolder folder;
    const ZdmRun run = runZdm({"diff", shop(), shop(), "-o", folder.path("changes.sql")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "no changes\n");
    // The file must exist even though there is nothing to put in it. This is asserted first
    // because file_size throws when the file is missing.
    ASSERT_TRUE(std::filesystem::exists(folder.path("changes.sql")));
    EXPECT_EQ(std::filesystem::file_size(folder.path("changes.sql")), 0u);
}

TEST(ZdmDiff, ModelsOfDifferentServersAreRefusedUnlessAServerIsChosen) {
    TempFolder folder;
    // Server 4 is Oracle, while the sample is a Microsoft SQL Server model. The edits are the same
    // as in the first test, so the server is what leads to the refusal.
    const std::string oracle = editedShop(folder, 4);
    const std::string out = folder.path("changes.sql");
    const ZdmRun refused = runZdm({"diff", shop(), oracle, "-o", out});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "zdm: " + shop() + " and " + oracle +
                               " are models of different database servers (Microsoft SQL "
                               "Server, Oracle): choose the script's server with --server\n");
    EXPECT_FALSE(std::filesystem::exists(out));
    // The same two models again, now with the server named. The script follows that choice: RENAME
    // TO and a semicolon, where SQL Server's script has "go".
    const ZdmRun chosen = runZdm({"diff", shop(), oracle, "-o", out, "--server", "4"});
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_NE(readFile(out).find("ALTER TABLE CUSTOMER RENAME TO CLIENT;\r\n"), std::string::npos);
}

TEST(ZdmDiff, DamagedModelIsTheReadersMessageAndNothingIsWritten) {
    TempFolder folder;
    const std::string damaged = folder.path("damaged.zer");
    writeFile(damaged, readFile(shop()).substr(0, 1200));
    const ZdmRun run = runZdm({"diff", shop(), damaged, "-o", folder.path("changes.sql")});
    EXPECT_EQ(run.status, 1);
    // The file at fault must be named, here the second of the two. The reader's sentence after it
    // is left open.
    EXPECT_EQ(run.err.rfind("zdm: " + damaged + ": ", 0), 0u) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.path("changes.sql")));
}

TEST(ZdmDiff, DataSourceThatCannotBeReadWritesNothing) {
    TempFolder folder;
    // Both ODBC files are empty, and the variables below point the driver manager to them. The
    // data sources set up on the machine are therefore out of sight, and the name can't be found
    // by chance.
    writeFile(folder.path("odbc.ini"), "");
    writeFile(folder.path("odbcinst.ini"), "");
    const ZdmRun run = runZdm(
        {"diff", "--odbc", "no_such_source", shop(), "-o", folder.path("changes.sql")},
        "/nonexistent/zdm.ini",
        {"ODBCSYSINI=" + folder.root(), "ODBCINI=" + folder.path("odbc.ini"), "ZDM_PASSWORD="});
    EXPECT_EQ(run.status, 1);
    // The text after the colon comes from the ODBC side and can differ between machines, so it is
    // not compared.
    EXPECT_EQ(run.err.rfind("zdm: no_such_source: the database catalogue cannot be read: ", 0), 0u)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.path("changes.sql")));
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};
// GoogleTest finds this function by the type of its argument, so it must stay in the namespace of
// UsageCase. A failing case is then shown by its name and not as raw bytes.
void PrintTo(const UsageCase& row, std::ostream* out) {
    *out << row.name;
}
class ZdmDiffUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ZdmDiffUsage, IsStatusTwoWithOneLine) {
    std::vector<std::string> args = {"diff"};
    // SHOP in a row stands for the sample's path, which is put in here when the test runs. Other
    // arguments pass unchanged.
    for (const std::string& arg : GetParam().args)
        args.push_back(arg == "SHOP" ? shop() : arg);
    const ZdmRun run = runZdm(args);
    EXPECT_EQ(run.status, 2);
    // A row holds just the middle of the message. The command's name before it and the hint after
    // it are the same for each case and are added here.
    EXPECT_EQ(run.err, std::string("zdm diff: ") + GetParam().message + " (see 'zdm help diff')\n");
    EXPECT_EQ(run.out, "");
}

// SHOP is a model that can be read, so a case can't fail over its file: the number of models or
// the combination of options is what must be refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZdmDiffUsage,
    ::testing::Values(UsageCase{"one model",
                                {"SHOP", "-o", "x.sql"},
                                "two model files are needed, the old and the new"},
                      UsageCase{
                          "no output", {"SHOP", "SHOP"}, "the output file is missing (-o FILE)"},
                      UsageCase{"two models with a data source",
                                {"--odbc", "dsn", "SHOP", "SHOP", "-o", "x.sql"},
                                "--odbc goes with one model file, the new one"},
                      UsageCase{"identifiers of a data source",
                                {"--odbc", "dsn", "SHOP", "-o", "x.sql", "--match", "ids"},
                                "a database has no identifiers: --odbc compares by names"},
                      UsageCase{"unknown matching",
                                {"SHOP", "SHOP", "-o", "x.sql", "--match", "guess"},
                                "--match takes 'ids' or 'names', not 'guess'"},
                      UsageCase{"user without data source",
                                {"SHOP", "SHOP", "-o", "x.sql", "--user", "u"},
                                "--user and --owner go with --odbc"}));

TEST(ZdmDiff, HelpDescribesBothForms) {
    const ZdmRun run = runZdm({"help", "diff"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("Usage: zdm diff OLD.zer NEW.zer -o CHANGES.sql", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("zdm diff --odbc DSN"), std::string::npos);
    EXPECT_NE(run.out.find("--allow-drop"), std::string::npos);
}

} // namespace

namespace {

// A model and the model reverse engineered from its own script share names, not identifiers.
TEST(ZdmDiff, ModelsMadeApartProposeMatchingByNames) {
    TempFolder folder;
    const std::string script = folder.path("shop.sql"), reversed = folder.path("reversed.zer");
    ASSERT_EQ(runZdm({"sql", shop(), "-o", script}).status, 0);
    // Server 2 matches the sample's, or the comparison below would be refused for different
    // servers. The grid is kept because positions play no part here.
    ASSERT_EQ(runZdm({"reverse", script, "-o", reversed, "--server", "2", "--keep-grid"}).status,
              0);
    // The default compares by identifiers, and the reversed model has its own. The run still ends
    // with status 0, so the advice on standard error is a hint and not a failure.
    const ZdmRun by_ids = runZdm({"diff", reversed, shop(), "-o", folder.path("ids.sql")});
    EXPECT_EQ(by_ids.status, 0);
    EXPECT_NE(by_ids.err.find("the models may have been made separately; compare them by names "
                              "(--match names)"),
              std::string::npos)
        << by_ids.err;
    const ZdmRun by_names =
        runZdm({"diff", reversed, shop(), "-o", folder.path("names.sql"), "--match", "names"});
    EXPECT_EQ(by_names.status, 0);
    EXPECT_EQ(by_names.err, "");
    const std::string names_script = readFile(folder.path("names.sql"));
    // Matched by names, each table and column finds its partner, so the script must not speak of
    // anything dropped.
    EXPECT_EQ(names_script.find("dropped"), std::string::npos) << names_script;
}

} // namespace
