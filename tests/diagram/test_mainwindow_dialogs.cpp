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
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace zdm {
namespace {

// Runs `act` on the first modal dialog once it is open.
void whenModalOpens(std::function<void(QWidget*)> act) {
    // Must be called before the dialog is opened, because opening it blocks: the zero timer fires
    // in the dialog's own event loop. The action is copied into the timer, but variables it
    // captures by reference must live until the dialog returns.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        // A fatal assertion in a lambda leaves only the lambda, so here it keeps `act` from
        // running on a null widget; the test body goes on.
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

// One round through a file dialog: what to open, what it should show, what is typed and which path
// should come back.
struct FileCase {
    const char* name;
    FileDialogKind kind;
    const char* title;
    const char* filter;
    const char* typed;    // the file name typed into the dialog
    const char* expected; // the path the dialog answers (relative to the folder)
};

TEST(FileDialog, TitlesFiltersAndDefaultExtensions) {
    QTemporaryDir dir;
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // open case selects it.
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
        QString title;
        QStringList filters;
        // Runs while chooseFile below is blocked, and copies the title and filters out because
        // they are checked after the dialog has ended.
        whenModalOpens([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            // The folder is set before the name is selected, so the name is taken relative to the
            // temporary directory.
            dialog->setDirectory(dir.path());
            dialog->selectFile(c.typed);
            // QFileDialog::accept is protected, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        // Starts with other text, so the path compared below must have been written by chooseFile.
        std::string buffer = "before";
        ASSERT_TRUE(chooseFile(nullptr, c.kind, buffer));
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(filters, QStringList{c.filter});
        // A name without an extension gains the one of its filter, "model" becoming "model.zer",
        // while "repo.txt" is left as typed.
        EXPECT_EQ(buffer, (dir.path() + "/" + c.expected).toStdString());
    }
}

TEST(FileDialog, CancelLeavesTheBufferAlone) {
    // Rejecting the dialog must make chooseFile answer false and keep the earlier path.
    whenModalOpens([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    std::string buffer = "/tmp/previous.zer";
    EXPECT_FALSE(chooseFile(nullptr, FileDialogKind::OpenModel, buffer));
    EXPECT_EQ(buffer, "/tmp/previous.zer");
}

TEST(FontDialog, OkWritesTheChoiceCancelChangesNothing) {
    DiagramFonts fonts;
    initFonts(fonts);
    QFont font = fonts.attribute_font;
    QColor colour(0, 0, 0);

    whenModalOpens([](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), "fontDialog");
        auto* chooser = modal->findChild<QFontDialog*>();
        ASSERT_NE(chooser, nullptr);
        // The font is really changed before the dialog is rejected, so the comparison below shows
        // that the change was dropped.
        QFont bigger = chooser->currentFont();
        bigger.setPointSize(20);
        chooser->setCurrentFont(bigger);
        qobject_cast<QDialog*>(modal)->reject();
    });
    EXPECT_FALSE(chooseFont(nullptr, font, &colour));
    EXPECT_EQ(font, fonts.attribute_font);
    EXPECT_EQ(colour, QColor(0, 0, 0));

    // Each timer serves one dialog, so a new one is set before every chooseFont call.
    whenModalOpens([](QWidget* modal) {
        auto* chooser = modal->findChild<QFontDialog*>();
        QFont underlined = chooser->currentFont();
        underlined.setUnderline(true);
        chooser->setCurrentFont(underlined);
        auto* colours = modal->findChild<QComboBox*>("fontColour");
        ASSERT_NE(colours, nullptr);
        // The colour is picked by its name in the list and comes back below as QColor(128, 0, 0).
        colours->setCurrentIndex(colours->findText("Maroon"));
        qobject_cast<QDialog*>(modal)->accept();
    });
    EXPECT_TRUE(chooseFont(nullptr, font, &colour));
    EXPECT_TRUE(font.underline());
    EXPECT_EQ(colour, QColor(128, 0, 0));

    // Without a colour the dialog offers none.
    bool offered = true;
    // `offered` starts true, so if the action never ran the final check would fail instead of
    // passing by default.
    whenModalOpens([&](QWidget* modal) {
        offered = modal->findChild<QComboBox*>("fontColour") != nullptr;
        qobject_cast<QDialog*>(modal)->accept();
    });
    EXPECT_TRUE(chooseFont(nullptr, font, nullptr));
    EXPECT_FALSE(offered);
}

} // namespace
} // namespace zdm
