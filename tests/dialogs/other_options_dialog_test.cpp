// The viewer settings: shown, chosen with Browse..., saved and in use at once on Ok; Cancel
// changes nothing.
#include "small_dialog_support.h"

#include "qt_test_app.h"
#include "zdm/dialogs/other_options_dialog.h"
#include "zdm/ui/dialog_template.h"

#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

using test::click;
using test::runDriven;

QLineEdit* edit(QDialog& dialog, int id) {
    return dialogControl<QLineEdit>(&dialog, id);
}

// The callbacks capture this, so the fixture has to stay where it was built for as long as env is
// in use.
struct OptionsFixture : test::SmallDialogFixture {
    OptionsFixture() {
        env.window.viewers = [this] { return ViewerCommands{viewer_sql, viewer_htm}; };
        env.window.use_viewers = [this](const ViewerCommands& commands) {
            viewer_sql = commands.sql;
            viewer_htm = commands.htm;
        };
        env.choose_file = [this](QWidget*, FileDialogKind kind, std::string& buffer) {
            kinds.push_back(kind);
            // An empty chosen plays the user cancelling: false comes back and buffer is left as it
            // was. The kind is recorded before this, so a cancelled call is counted too.
            if (chosen.empty()) return false;
            buffer = chosen;
            return true;
        };
    }
    std::string viewer_sql = "xdg-open", viewer_htm = "firefox";
    std::string chosen;
    std::vector<FileDialogKind> kinds;
};

TEST(OtherOptionsDialog, ShowsTheViewersAndOkSavesThemTrimmed) {
    OptionsFixture f;
    const int result = runDriven(
        "DLG_OTHEROPTIONS", [&] { return runOtherOptionsDialog(f.env); },
        [&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Other options");
            EXPECT_EQ(edit(dialog, 300)->text(), "xdg-open");
            EXPECT_EQ(edit(dialog, 301)->text(), "firefox");
            EXPECT_EQ(edit(dialog, 300)->maxLength(), 299);
            EXPECT_EQ(edit(dialog, 301)->maxLength(), 299);
            test::grabToFile(dialog, "DLG_OTHEROPTIONS");
            // Only the blanks and the tab at the end go; the blank before -R belongs to the
            // command and has to survive.
            edit(dialog, 300)->setText(QStringLiteral("less -R \t "));
            edit(dialog, 301)->setText(QString());
            click(dialog, 1);
        });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(f.viewer_sql, "less -R");
    EXPECT_EQ(f.viewer_htm, "");
    EXPECT_EQ(f.setting("ViewerSQL"), "less -R");
    EXPECT_EQ(f.setting("ViewerHTM"), "");
    EXPECT_TRUE(f.requests.empty());
}

TEST(OtherOptionsDialog, BrowseFillsTheEditBesideTheButton) {
    OptionsFixture f;
    runDriven(
        "DLG_OTHEROPTIONS", [&] { return runOtherOptionsDialog(f.env); },
        [&](QDialog& dialog) {
            click(dialog, 302); // the user cancels the file dialog
            EXPECT_EQ(edit(dialog, 300)->text(), "xdg-open");
            f.chosen = "/opt/My Viewer/view";
            click(dialog, 303);
            EXPECT_EQ(edit(dialog, 300)->text(), "xdg-open");
            // The edit holds a command line, not a bare path, so a path with a blank needs quotes
            // or it would split into two arguments.
            EXPECT_EQ(edit(dialog, 301)->text(), "\"/opt/My Viewer/view\"");
            click(dialog, 2);
        });
    EXPECT_EQ(f.kinds, (std::vector<FileDialogKind>{FileDialogKind::FindProgram,
                                                    FileDialogKind::FindProgram}));
    // Cancel: nothing changed, nothing saved.
    EXPECT_EQ(f.viewer_htm, "firefox");
    // The viewer in use is firefox, so an empty setting shows that nothing was written.
    EXPECT_EQ(f.setting("ViewerHTM"), "");
}

TEST(OtherOptionsDialog, ACommandOverSeveralLinesIsRefusedAndNothingChanges) {
    OptionsFixture f;
    const int result = runDriven(
        "DLG_OTHEROPTIONS", [&] { return runOtherOptionsDialog(f.env); },
        [&](QDialog& dialog) {
            // This edit is valid on its own; the checks below show that one bad command holds back
            // both.
            edit(dialog, 300)->setText(QStringLiteral("less"));
            edit(dialog, 301)->setText(QStringLiteral("firefox\nrm -rf x"));
            click(dialog, 1);
        });
    EXPECT_EQ(result, test::kLeftOpen);
    ASSERT_EQ(f.requests.size(), 1u);
    EXPECT_EQ(f.requests[0].text, "A viewer command must be written on one line.");
    EXPECT_EQ(f.requests[0].icon, MessageIcon::Error);
    EXPECT_EQ(f.viewer_sql, "xdg-open");
    EXPECT_EQ(f.viewer_htm, "firefox");
    EXPECT_EQ(f.setting("ViewerSQL"), "");
}

// Splitting the command must give a list of exactly one entry, the path itself, even with blanks,
// quotes or a backslash in it.
TEST(ViewerCommandFor, AChosenProgramSplitsBackIntoItself) {
    for (const char* path :
         {"/usr/bin/less", "/opt/My Viewer/view", "/tmp/a\"b c", "/x/it's", "/x/back\\slash"}) {
        SCOPED_TRACE(path);
        const QString command = viewerCommandFor(QString::fromUtf8(path));
        EXPECT_EQ(QProcess::splitCommand(command), QStringList{QString::fromUtf8(path)})
            << command.toStdString();
    }
    // The round trip would also pass with needless quotes, so the plain form is checked apart.
    EXPECT_EQ(viewerCommandFor(QStringLiteral("/usr/bin/less")), "/usr/bin/less");
}

} // namespace
} // namespace zdm::test
