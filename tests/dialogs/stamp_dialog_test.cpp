// The stamp dialog: what it shows, the 30-character texts stored on Ok, Cancel changing
// nothing.
#include "small_dialog_support.h"

#include "qt_test_app.h"
#include "zdm/dialogs/stamp_dialog.h"
#include "zdm/ui/dialog_template.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

using test::click;
using test::runDriven;

QString text(QDialog& dialog, int id) {
    return dialogControl<QLineEdit>(&dialog, id)->text();
}

TEST(StampDialog, ShowsTheStampWithDatesAndServerReadOnly) {
    test::SmallDialogFixture f;
    // The model keeps text in Windows-1250, where 8A is Š and E1 is á. The dialog must show it
    // converted to Unicode.
    f.editor.changeStamp("Shop", "1.0", "\x8A\xE1rka", "Zorvu");
    f.editor.setDbServer(DB_ORACLE);
    const Stamp& stamp = f.model.stamp;
    const int result = runDriven(
        "DLG_RAZITKO", [&] { return runStampDialog(f.env); },
        [&](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), "DLG_RAZITKO");
            EXPECT_EQ(dialog.windowTitle(), "Edit stamp");
            EXPECT_EQ(text(dialog, 180), "Shop");
            EXPECT_EQ(text(dialog, 181), "1.0");
            EXPECT_EQ(text(dialog, 182), QString::fromUtf8("Šárka"));
            EXPECT_EQ(text(dialog, 183), "Zorvu");
            // Dates are compared with the model's own values, since they depend on when the test
            // runs.
            EXPECT_EQ(text(dialog, 184), QString::fromStdString(stamp.created));
            EXPECT_EQ(text(dialog, 185), QString::fromStdString(stamp.modified));
            EXPECT_EQ(text(dialog, 186), "Oracle");
            // The four editable fields take at most 30 characters; the dates and the server are
            // shown disabled, so they cannot be typed into.
            for (int id : {180, 181, 182, 183}) {
                EXPECT_TRUE(dialogControl<QLineEdit>(&dialog, id)->isEnabled()) << id;
                EXPECT_EQ(dialogControl<QLineEdit>(&dialog, id)->maxLength(), 30) << id;
            }
            for (int id : {184, 185, 186})
                EXPECT_FALSE(dialogControl<QLineEdit>(&dialog, id)->isEnabled()) << id;
            test::grabToFile(dialog, "DLG_RAZITKO");
            click(dialog, 2);
        });
    EXPECT_EQ(result, 0);
}

TEST(StampDialog, AServerCodeNotInTheTableShowsTheFirstServer) {
    test::SmallDialogFixture f;
    // 12345 is no server code. The stamp dialog then names the first server, as the server dialog
    // selects its first entry.
    f.editor.setDbServer(12345);
    runDriven(
        "DLG_RAZITKO", [&] { return runStampDialog(f.env); },
        [&](QDialog& dialog) {
            EXPECT_EQ(text(dialog, 186), "Centura SQLBase");
            click(dialog, 2);
        });
}

TEST(StampDialog, OkStoresTheTextsCutTo30WithoutTrailingBlanks) {
    test::SmallDialogFixture f;
    // Empties the record of changes, so the flag checked at the end can come from Ok alone.
    f.editor.takeChanges();
    const int result = runDriven(
        "DLG_RAZITKO", [&] { return runStampDialog(f.env); },
        [&](QDialog& dialog) {
            auto* project = dialogControl<QLineEdit>(&dialog, 180);
            // Typed key by key, as a user would: the field accepts 30 of the 40 letters and
            // ignores the rest.
            QTest::keyClicks(project, QString(40, QLatin1Char('p')));
            // Blanks inside the limit are cut at the end of the text, the tab included, so "2.0"
            // is stored.
            dialogControl<QLineEdit>(&dialog, 181)->setText(QStringLiteral("2.0  \t"));
            dialogControl<QLineEdit>(&dialog, 182)->setText(QString::fromUtf8("Jiří"));
            dialogControl<QLineEdit>(&dialog, 183)->setText(QString());
            click(dialog, 1);
        });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(f.model.stamp.project, std::string(30, 'p'));
    EXPECT_EQ(f.model.stamp.version, "2.0");
    // The way back from Unicode to Windows-1250: ř is F8 and í is ED.
    EXPECT_EQ(f.model.stamp.author, "Ji\xF8\xED");
    EXPECT_EQ(f.model.stamp.company, "");
    EXPECT_TRUE(f.editor.takeChanges().afterwards.has(AFTER_STAMP));
}

TEST(StampDialog, CancelAndEscapeChangeNothing) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        // A new fixture for each pass, so the Escape pass starts from an untouched model.
        test::SmallDialogFixture f;
        f.editor.changeStamp("Shop", "1.0", "Ann", "Zorvu");
        // changeStamp above is itself a recorded change; it has to be taken before the dialog
        // runs, or none() below would fail.
        f.editor.takeChanges();
        const int result = runDriven(
            "DLG_RAZITKO", [&] { return runStampDialog(f.env); },
            [&](QDialog& dialog) {
                dialogControl<QLineEdit>(&dialog, 180)->setText(QStringLiteral("Other"));
                // Both ways out must give result 0 and drop the edited project name.
                if (escape)
                    QTest::keyClick(&dialog, Qt::Key_Escape);
                else
                    click(dialog, 2);
            });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(f.model.stamp.project, "Shop");
        EXPECT_TRUE(f.editor.takeChanges().afterwards.none());
    }
}

} // namespace
} // namespace zdm::test
