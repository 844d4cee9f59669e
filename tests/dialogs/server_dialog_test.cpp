// The database server dialog: the servers, the conversion of data types, and
// "Set as default" writing "DefaultEngine".
#include "small_dialog_support.h"

#include "qt_test_app.h"
#include "zdm/dialogs/server_dialog.h"
#include "zdm/ui/dialog_template.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

using test::click;
using test::runDriven;

// The rows of the list of changes, "FROM|TO|ATTRIBUTES" each, and the title above it.
QStringList changeRows(QDialog& dialog) {
    // A null list skips the loop, so a dialog without control 9 gives no rows, the same result as
    // an empty list.
    QStringList rows;
    auto* list = dialogControl<QTreeWidget>(&dialog, 9);
    for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        rows << row->text(0) + "|" + row->text(1) + "|" + row->text(2);
    }
    return rows;
}
QString changeTitle(QDialog& dialog) {
    return dialogControl<QLabel>(&dialog, 8)->text();
}

// Selects by the server code stored as the entry's data, not by its text or position. The code
// must be one of the entries: findData gives -1 for others, and setCurrentIndex(-1) clears the
// selection instead of choosing a server.
void choose(QDialog& dialog, std::int32_t code) {
    auto* list = dialogControl<QComboBox>(&dialog, 6);
    list->setCurrentIndex(list->findData(code));
}

TEST(ServerDialog, ListsTheServersAndSelectsTheCurrentOne) {
    test::SmallDialogFixture f;
    // The current server has to be set before the dialog opens, because the selection checked
    // below is the one it opens with.
    f.editor.setDbServer(DB_SYBASE);
    runDriven(
        "DLG_VYBERDB", [&] { return runServerDialog(f.env); },
        [&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Change database server");
            auto* list = dialogControl<QComboBox>(&dialog, 6);
            // A wrong count ends this lambda, not the whole test. runDriven then finds the dialog
            // still visible and closes it, so the modal call returns.
            ASSERT_EQ(list->count(), 9);
            const QStringList names = {
                "Centura SQLBase", "Microsoft SQL Server", "Oracle",
                "Sybase",          "MySQL  [beta]",        "PostgreSQL",
                "SQLite",          "MariaDB / MySQL 8",    "SPECIAL - all data types"};
            // Plain numbers instead of the DB_ constants: a constant whose value changed would
            // fail here, and these values are also what "DefaultEngine" stores, such as 256 for
            // MySQL.
            const std::int32_t codes[] = {1, 2, 4, 8, 256, 512, 1024, 2048, 524288};
            for (int i = 0; i < 9; ++i) {
                EXPECT_EQ(list->itemText(i), names[i]);
                EXPECT_EQ(list->itemData(i).toInt(), codes[i]);
            }
            EXPECT_EQ(list->currentText(), "Sybase");
            // The box for the default server is ticked when the dialog opens, so a test that
            // leaves it alone and presses Ok also exercises the write to the settings file.
            EXPECT_TRUE(dialogControl<QCheckBox>(&dialog, 7)->isChecked());
            test::grabToFile(dialog, "DLG_VYBERDB");
            click(dialog, 2);
        });
}

TEST(ServerDialog, AnUnknownServerSelectsTheFirstEntry) {
    test::SmallDialogFixture f;
    // 3 is none of the nine codes, each of which is a single bit. The dialog must then show entry
    // 0, not an empty selection.
    f.editor.setDbServer(3);
    runDriven(
        "DLG_VYBERDB", [&] { return runServerDialog(f.env); },
        [&](QDialog& dialog) {
            EXPECT_EQ(dialogControl<QComboBox>(&dialog, 6)->currentIndex(), 0);
            click(dialog, 2);
        });
}

// One row is one run of the dialog: the state before it, the actions in it and the state expected
// after it. The name becomes part of the test's name, so it must be unique and made of letters and
// digits.
struct ServerCase {
    const char* name;
    bool attributes; // one attribute of type INTEGER
    std::int32_t current, chosen;
    bool set_default;
    bool ok;                    // Ok, or else Cancel, after the choice
    const char* listed;         // the change the dialog lists, "" for none
    const char* default_engine; // "" when not written
    const char* type;           // the attribute's type text afterwards
};

class ServerChoice : public ::testing::TestWithParam<ServerCase> {};

TEST_P(ServerChoice, ListsTheTypesTheServerChangesAndOkConvertsThem) {
    const ServerCase& c = GetParam();
    test::SmallDialogFixture f;
    // 0 stands for "no attribute" in the checks below, which are skipped for an empty repository.
    const std::int16_t attribute = c.attributes ? f.addAttribute("NAME") : 0;
    f.editor.setDbServer(c.current);
    const int result = runDriven(
        "DLG_VYBERDB", [&] { return runServerDialog(f.env); },
        [&](QDialog& dialog) {
            choose(dialog, c.chosen);
            // Tests the first character, so "" gives a list without rows and not a list holding
            // one empty row.
            const QStringList want =
                *c.listed ? QStringList{QString::fromLatin1(c.listed)} : QStringList{};
            EXPECT_EQ(changeRows(dialog), want);
            EXPECT_EQ(changeTitle(dialog),
                      *c.listed ? "Ok changes these data types:" : "No data type changes.");
            // Only Ok changes the model.
            if (attribute) {
                // Checked while the dialog is still open: choosing a server lists INTEGER to INT
                // but must leave the attribute at INTEGER.
                EXPECT_EQ(f.model.findAttribute(attribute)->data_type_text, "INTEGER");
            }
            // Set explicitly in both directions, since the box opens ticked.
            dialogControl<QCheckBox>(&dialog, 7)->setChecked(c.set_default);
            click(dialog, c.ok ? 1 : 2);
        });
    // runDriven passes on the dialog's own result, 1 for Ok and 0 for Cancel. A dialog that
    // ignored the click would give kLeftOpen, -2, and fail here.
    EXPECT_EQ(result, c.ok ? 1 : 0);
    EXPECT_EQ(f.model.stamp.db_server, c.ok ? c.chosen : c.current);
    // Written on Ok with the box ticked. Without the tick, or after Cancel with the tick, the key
    // stays absent and reads as "".
    EXPECT_EQ(f.setting("DefaultEngine"), c.default_engine);
    EXPECT_TRUE(f.requests.empty()); // no question after Ok
    if (attribute) {
        EXPECT_EQ(f.model.findAttribute(attribute)->data_type_text, c.type);
    }
}

// INTEGER is kept by Oracle and SPECIAL but becomes INT on MySQL, so just the last two rows list a
// change. They differ in the button: Ok leaves INT and server MySQL, Cancel leaves INTEGER and
// Oracle.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerChoice,
    ::testing::Values(ServerCase{"EmptyRepositoryAnyServer", false, DB_ORACLE, DB_MYSQL, true, true,
                                 "", "256", ""},
                      ServerCase{"SpecialWrittenInDecimal", false, DB_ORACLE, DB_SPECIAL, true,
                                 true, "", "524288", ""},
                      ServerCase{"DefaultNotTicked", false, DB_ORACLE, DB_MSSQL, false, true, "",
                                 "", ""},
                      ServerCase{"AttributesToSpecial", true, DB_ORACLE, DB_SPECIAL, true, true, "",
                                 "524288", "INTEGER"},
                      ServerCase{"AttributesSameServer", true, DB_ORACLE, DB_ORACLE, true, true, "",
                                 "4", "INTEGER"},
                      ServerCase{"AttributesOfferedByTheNewServer", true, DB_SPECIAL, DB_ORACLE,
                                 true, true, "", "4", "INTEGER"},
                      ServerCase{"AttributesConvertedByOk", true, DB_ORACLE, DB_MYSQL, false, true,
                                 "INTEGER|INT|NAME", "", "INT"},
                      ServerCase{"CancelAfterTheListKeepsEverything", true, DB_ORACLE, DB_MYSQL,
                                 true, false, "INTEGER|INT|NAME", "", "INTEGER"}),
    [](const auto& info) { return std::string(info.param.name); });

// The list follows the choice, before Ok: every attribute of a type the server lacks, one row
// per change of type, the attributes of each in repository order.
TEST(ServerDialog, TheListFollowsTheChosenServer) {
    test::SmallDialogFixture f;
    f.addAttribute("NAME");
    f.addAttribute("CODE");
    f.editor.setDbServer(DB_ORACLE);
    runDriven(
        "DLG_VYBERDB", [&] { return runServerDialog(f.env); },
        [&](QDialog& dialog) {
            EXPECT_EQ(changeRows(dialog), QStringList{});
            EXPECT_EQ(changeTitle(dialog), "No data type changes.");
            // Both attributes change from INTEGER to INT, so they share one row, with the names
            // joined in the order they were added.
            choose(dialog, DB_MARIADB);
            EXPECT_EQ(changeRows(dialog), QStringList{"INTEGER|INT|NAME, CODE"});
            test::grabToFile(dialog, "DLG_VYBERDB_changes");
            // Going back to a server that has INTEGER must empty the list, which shows that rows
            // are replaced and not appended.
            choose(dialog, DB_POSTGRESQL);
            EXPECT_EQ(changeRows(dialog), QStringList{});
            choose(dialog, DB_MYSQL);
            EXPECT_EQ(changeRows(dialog), QStringList{"INTEGER|INT|NAME, CODE"});
            // With no server selected there is nothing to convert to, and the rows of MySQL must
            // not remain.
            dialogControl<QComboBox>(&dialog, 6)->setCurrentIndex(-1);
            EXPECT_EQ(changeRows(dialog), QStringList{});
            click(dialog, 2);
        });
    EXPECT_EQ(f.model.stamp.db_server, DB_ORACLE);
}

TEST(ServerDialog, OkWithoutASelectionAndCancelChangeNothing) {
    test::SmallDialogFixture f;
    f.editor.setDbServer(DB_ORACLE);
    // Takes away the change recorded by setDbServer, so that the last check sees what the dialog
    // itself did.
    f.editor.takeChanges();
    const int result = runDriven(
        "DLG_VYBERDB", [&] { return runServerDialog(f.env); },
        [&](QDialog& dialog) {
            dialogControl<QComboBox>(&dialog, 6)->setCurrentIndex(-1);
            click(dialog, 1);
            // Ok with no selection must not close the dialog. The choice that follows is then
            // cancelled, so neither step may reach the model or the settings.
            EXPECT_TRUE(dialog.isVisible());
            choose(dialog, DB_MYSQL);
            click(dialog, 2);
        });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(f.model.stamp.db_server, DB_ORACLE);
    EXPECT_EQ(f.setting("DefaultEngine"), "");
    EXPECT_TRUE(f.editor.takeChanges().afterwards.none());
}

TEST(ServerDialog, ASettingsFileThatCannotBeWrittenIsReportedAndTheServerStillChanges) {
    test::SmallDialogFixture f;
    // The settings file's place is taken by a folder.
    const QString blocked = f.folder.path() + "/blocked.ini";
    ASSERT_TRUE(QDir().mkpath(blocked));
    // Replaces the path set by the fixture's constructor, so it must come after the fixture is
    // made. The destructor unsets the variable for the next test.
    setenv("ZORVUDM_CONFIG", blocked.toLocal8Bit().constData(), 1);
    const int result = runDriven(
        "DLG_VYBERDB", [&] { return runServerDialog(f.env); },
        [&](QDialog& dialog) {
            choose(dialog, DB_MYSQL);
            click(dialog, 1);
        });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(f.model.stamp.db_server, DB_MYSQL);
    // Stops here when no message came, because the next line reads the first one.
    ASSERT_EQ(f.requests.size(), 1u);
    EXPECT_TRUE(f.requests[0].text.startsWith("The default database server could not be saved:\n"))
        << f.requests[0].text.toStdString();
}

} // namespace
} // namespace zdm::test
