// The real dialogs of the main window, answered from a timer as a user would: the file
// dialogs with their titles, filters and default extensions, and the font dialog.
#include "qt_app_support.h"
#include "zdm/ui/file_dialogs.h"
#include "zdm/ui/fonts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace zdm::test {
namespace {

// Runs `act` on the first modal dialog once it is open.
void whenModalOpens(std::function<void(QWidget*)> act) {
    // Must be called before the dialog is opened, since the opening call blocks until the dialog
    // is answered. The timer fires once the dialog's own event loop runs. The action is copied
    // into the timer because this function has returned by then.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

struct FileCase {
    const char* name;
    FileDialogKind kind;
    const char* title;
    const char* filter;
    // A name without an extension gets the default one of its kind, so "model" becomes
    // "model.zer", while "repo.txt" is kept as typed.
    const char* typed;    // the file name typed into the dialog
    const char* expected; // the path the dialog answers (relative to the folder)
};

TEST(FileDialog, TitlesFiltersAndDefaultExtensions) {
    QTemporaryDir dir;
    // A dialog for opening accepts only a file that exists. The temporary stream closes at the end
    // of this statement, so the file is there before the dialog opens.
    std::ofstream((dir.path() + "/existing.zer").toStdString()) << "x";
    const FileCase cases[] = {
        {"save model", FileDialogKind::SaveModel, "Save model as:", "ZER files (*.zer)", "model",
         "model.zer"},
        {"save script", FileDialogKind::SaveSql, "Save script as:", "SQL files (*.sql)", "out",
         "out.sql"},
        {"save report", FileDialogKind::SaveHtml, "Save HTML report as:", "HTM files (*.htm)",
         "report", "report.htm"},
        {"export text", FileDialogKind::ExportTxt,
         "Export attribute repository into:", "TXT files (*.txt)", "repo.txt", "repo.txt"},
        {"open model", FileDialogKind::OpenModel, "Open model:", "ZER files (*.zer)",
         "existing.zer", "existing.zer"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled while the dialog is open and compared afterwards, when the dialog has already
        // been answered.
        QString title;
        QStringList filters;
        whenModalOpens([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            // The folder is set first, because the typed name is relative to it.
            dialog->setDirectory(dir.path());
            dialog->selectFile(c.typed);
            // QFileDialog declares accept as protected, so it is called by name through the
            // meta-object system.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        // Starts with other text to show that the chosen path replaces the content and is not
        // appended to it.
        std::string buffer = "before";
        ASSERT_TRUE(chooseFile(nullptr, c.kind, buffer));
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(filters, QStringList{c.filter});
        EXPECT_EQ(buffer, (dir.path() + "/" + c.expected).toStdString());
    }
}

TEST(FileDialog, CancelLeavesTheBufferAlone) {
    whenModalOpens([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    std::string buffer = "/tmp/previous.zer";
    EXPECT_FALSE(chooseFile(nullptr, FileDialogKind::OpenModel, buffer));
    EXPECT_EQ(buffer, "/tmp/previous.zer");
}

TEST(FontDialog, OkWritesTheChoiceCancelChangesNothing) {
    DiagramFonts fonts;
    initFonts(fonts);
    // Works on a copy, so the font in the settings stays as the reference for the check after
    // cancelling.
    QFont font = fonts.attribute_font;
    QColor colour(0, 0, 0);

    whenModalOpens([](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), "fontDialog");
        // The font chooser is a child of the dialog, so the changes go to the chooser while
        // accepting or rejecting goes to the dialog around it.
        auto* chooser = modal->findChild<QFontDialog*>();
        ASSERT_NE(chooser, nullptr);
        QFont bigger = chooser->currentFont();
        bigger.setPointSize(20);
        chooser->setCurrentFont(bigger);
        // The size was changed before this, so the checks after the call prove that a cancelled
        // choice is thrown away.
        qobject_cast<QDialog*>(modal)->reject();
    });
    EXPECT_FALSE(chooseFont(nullptr, font, &colour));
    EXPECT_EQ(font, fonts.attribute_font);
    EXPECT_EQ(colour, QColor(0, 0, 0));

    whenModalOpens([](QWidget* modal) {
        auto* chooser = modal->findChild<QFontDialog*>();
        QFont underlined = chooser->currentFont();
        underlined.setUnderline(true);
        chooser->setCurrentFont(underlined);
        auto* colours = modal->findChild<QComboBox*>("fontColour");
        ASSERT_NE(colours, nullptr);
        // The colour is found by its name in the list, and Maroon must come back as 128, 0, 0.
        colours->setCurrentIndex(colours->findText("Maroon"));
        qobject_cast<QDialog*>(modal)->accept();
    });
    EXPECT_TRUE(chooseFont(nullptr, font, &colour));
    EXPECT_TRUE(font.underline());
    EXPECT_EQ(colour, QColor(128, 0, 0));

    // Without a colour the dialog offers none.
    bool offered = true;
    // The flag starts as true, so the test also fails if this action never runs.
    whenModalOpens([&](QWidget* modal) {
        offered = modal->findChild<QComboBox*>("fontColour") != nullptr;
        qobject_cast<QDialog*>(modal)->accept();
    });
    EXPECT_TRUE(chooseFont(nullptr, font, nullptr));
    EXPECT_FALSE(offered);
}

TEST(FontDialog, StartsFromTheFontInUseAndOkWithoutAChangeKeepsIt) {
    DiagramFonts fonts;
    initFonts(fonts);
    // Covers a bold and a plain face, so a dialog that lost the weight would be noticed.
    for (QFont* font : {&fonts.title_font, &fonts.attribute_font}) {
        const QFont before = *font;
        QFont shown;
        whenModalOpens([&](QWidget* modal) {
            shown = modal->findChild<QFontDialog*>()->currentFont();
            qobject_cast<QDialog*>(modal)->accept();
        });
        QColor colour(0, 0, 0);
        EXPECT_TRUE(chooseFont(nullptr, *font, &colour));
        // The dialog shows the face the diagram is drawn in, bold for the titles.
        EXPECT_EQ(shown.family(), QFontInfo(before).family());
        EXPECT_EQ(shown.bold(), before.bold());
        EXPECT_EQ(*font, before);
    }
    EXPECT_TRUE(fonts.title_font.bold());
}

TEST(FontDialog, ReturnInAFieldAnswersTheWholeDialog) {
    DiagramFonts fonts;
    initFonts(fonts);
    bool chooser_visible_after = false;
    whenModalOpens([&](QWidget* modal) {
        auto* chooser = modal->findChild<QFontDialog*>();
        // The chooser's fields are reached by position. For a list with fewer than three fields,
        // value(2) gives a null pointer, which the assertion catches.
        auto* size = chooser->findChildren<QLineEdit*>().value(2); // family, style, size
        ASSERT_NE(size, nullptr);
        size->setFocus();
        size->setText("14");
        // The key press is handled before this call returns, so the next line already sees whether
        // the dialog has closed. Return must close the outer dialog, not just hide the chooser
        // inside it.
        QTest::keyClick(size, Qt::Key_Return);
        chooser_visible_after = modal->isVisible() && chooser->isVisible();
        // Should the dialog still be open, end it so that the test goes on.
        if (modal->isVisible()) qobject_cast<QDialog*>(modal)->reject();
    });
    EXPECT_TRUE(chooseFont(nullptr, fonts.attribute_font, nullptr));
    EXPECT_FALSE(chooser_visible_after);
    // The size may be stored as a fraction, so it is rounded before the comparison.
    EXPECT_EQ(qRound(fonts.attribute_font.pointSizeF()), 14);

    // Escape in a field cancels the whole dialog.
    const QFont before = fonts.attribute_font;
    // Starts as true so that an action that never ran would fail the check below.
    bool open_after = true;
    whenModalOpens([&](QWidget* modal) {
        auto* size = modal->findChild<QFontDialog*>()->findChildren<QLineEdit*>().value(2);
        // The size at this point is 14 from the first half of the test. The 20 typed here must be
        // lost when Escape cancels.
        size->setText("20");
        QTest::keyClick(size, Qt::Key_Escape);
        open_after = modal->isVisible();
        if (open_after) qobject_cast<QDialog*>(modal)->reject();
    });
    EXPECT_FALSE(chooseFont(nullptr, fonts.attribute_font, nullptr));
    EXPECT_FALSE(open_after);
    EXPECT_EQ(fonts.attribute_font, before);
}

} // namespace
} // namespace zdm::test
