// The add-in texts dialog: both texts shown and replaced whole on Ok, with CR LF line ends
// in the model; Enter in a text is a new line; Cancel changes nothing.
#include "small_dialog_support.h"

#include "qt_test_app.h"
#include "zdm/dialogs/add_in_texts_dialog.h"
#include "zdm/ui/dialog_template.h"

#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

using test::click;
using test::runDriven;

QPlainTextEdit* edit(QDialog& dialog, int id) {
    // Ids 160 and 161 are the begin and the end text: what is typed into 160 ends up in
    // add_in.begin_text, and 161 in add_in.end_text.
    return dialogControl<QPlainTextEdit>(&dialog, id);
}

TEST(AddInTextsDialog, ShowsBothTextsLineByLine) {
    test::SmallDialogFixture f;
    // The model keeps CR LF line ends and single-byte text, so the byte 0x8A has to come out as Š
    // and each CR LF as one line feed in the widget. The blank after \x8A also ends the hex
    // escape.
    f.editor.setAddInTexts("-- begin\r\nSET NAMES cp1250;", "-- \x8A end");
    runDriven(
        "DLG_RUCNIVSUVKY", [&] { return runAddInTextsDialog(f.env); },
        [&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "User add-in text to script");
            EXPECT_EQ(edit(dialog, 160)->toPlainText(), "-- begin\nSET NAMES cp1250;");
            EXPECT_EQ(edit(dialog, 161)->toPlainText(), QString::fromUtf8("-- Š end"));
            EXPECT_EQ(edit(dialog, 160)->lineWrapMode(), QPlainTextEdit::NoWrap);
            test::grabToFile(dialog, "DLG_RUCNIVSUVKY");
            click(dialog, 2);
        });
}

TEST(AddInTextsDialog, EnterMakesANewLineAndOkStoresTheWholeTexts) {
    test::SmallDialogFixture f;
    // 100000 characters show that neither the widget nor the storing cuts a long text.
    const QString long_line(100000, QLatin1Char('x'));
    const int result = runDriven(
        "DLG_RUCNIVSUVKY", [&] { return runAddInTextsDialog(f.env); },
        [&](QDialog& dialog) {
            QPlainTextEdit* begin = edit(dialog, 160);
            begin->setFocus();
            QTest::keyClicks(begin, QStringLiteral("-- one"));
            QTest::keyClick(begin, Qt::Key_Return);
            QTest::keyClicks(begin, QStringLiteral("-- two"));
            EXPECT_TRUE(dialog.isVisible()); // Enter did not end the dialog
            edit(dialog, 161)->setPlainText(long_line);
            click(dialog, 1);
        });
    EXPECT_EQ(result, 1);
    // Return puts a bare line feed in the edit; storing turns it into CR LF, the reverse of what
    // showing does.
    EXPECT_EQ(f.model.add_in.begin_text, "-- one\r\n-- two");
    EXPECT_EQ(f.model.add_in.end_text, long_line.toStdString());
}

TEST(AddInTextsDialog, CancelChangesNothing) {
    test::SmallDialogFixture f;
    f.editor.setAddInTexts("a", "b");
    // Takes away the change that setAddInTexts itself recorded. Without this the last check would
    // find that change and fail even though the dialog did nothing.
    f.editor.takeChanges();
    const int result = runDriven(
        "DLG_RUCNIVSUVKY", [&] { return runAddInTextsDialog(f.env); },
        [&](QDialog& dialog) {
            edit(dialog, 160)->setPlainText(QStringLiteral("changed"));
            click(dialog, 2);
        });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(f.model.add_in.begin_text, "a");
    // The text alone could be equal after a needless store, so the change record has to be empty
    // as well.
    EXPECT_TRUE(f.editor.takeChanges().afterwards.none());
}

} // namespace
} // namespace zdm::test
