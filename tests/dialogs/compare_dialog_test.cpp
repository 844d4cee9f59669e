// The comparison dialog: a model file compared with the window's model gives the changes by
// table and the script the library writes, which it saves; the window's model stays as it
// was; models of another server are refused; a data source is compared by names.
#include "small_dialog_support.h"

#include "qt_test_app.h"
#include "zdm/alter_script.h"
#include "zdm/dialogs/compare_dialog.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/zer_file.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zdm::test {
namespace {

using test::click;
using test::runDriven;

// Follows a comparison from a saved model file to the change tree, the script and the file it is
// saved in, and also checks a refusal and the switching of options. CompareFixture saves the old
// model and then edits the live one, so the two differ in known ways. The tests enter that path,
// press Run and read the tree through treeLines. The saved script is read back here in binary, so
// line ends are not translated and it can be compared byte for byte with the library's output; a
// file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A model of two tables saved as the old file; then the window's model renames one, adds a
// column to the other and drops a NOT NULL.
struct CompareFixture : test::SmallDialogFixture {
    // The base class is built before this member, so folder already exists when the path is
    // formed.
    std::string old_path = (folder.path() + "/old.zer").toStdString();
    CompareFixture() {
        editor.setDbServer(DB_ORACLE);
        const std::int16_t id = addAttribute("ID");
        const std::int16_t name = addAttribute("NAME");
        client = addEntity("Client", "CLIENT");
        orders = addEntity("Order", "ORDERS");
        editor.addColumn(client, id, PK | NN);
        editor.addColumn(client, name, NN);
        editor.addColumn(orders, name, PK | NN);
        std::string reason;
        // This save is the dividing line: what comes before is in both models, what follows only
        // in the window's. It uses EXPECT because a fatal ASSERT cannot be used in a constructor.
        EXPECT_TRUE(saveModel(model, old_path, &reason)) << reason;
        editor.changeEntity(orders, "Order", "PURCHASE", "");
        // Position 1 is NAME, as ID was added first at 0. Flags of 0 take away its NOT NULL.
        editor.setColumnFlags(client, 1, 0);
        editor.addColumn(client, addAttribute("PHONE"), 0);
    }
    std::int16_t client = 0, orders = 0;
};

// Flattens the tree into one list, with tables flush left and their changes indented by two
// blanks, so that a single comparison covers texts, nesting and order.
QStringList treeLines(const QDialog& dialog) {
    QStringList lines;
    auto* tree = dialogControl<QTreeWidget>(&dialog, COMPARE_CHANGES);
    for (int t = 0; t < tree->topLevelItemCount(); ++t) {
        lines << tree->topLevelItem(t)->text(0);
        for (int c = 0; c < tree->topLevelItem(t)->childCount(); ++c)
            lines << "  " + tree->topLevelItem(t)->child(c)->text(0);
    }
    return lines;
}

TEST(CompareDialog, ModelFileGivesTheChangesByTableAndSavesTheScript) {
    CompareFixture f;
    const std::string before = modelFileBytes(f.model);
    const std::string saved = (f.folder.path() + "/changes.sql").toStdString();
    // Takes the place of the file dialog: it hands back the path through the reference and returns
    // true, as if the user had chosen a file.
    f.env.choose_file = [&](QWidget*, FileDialogKind kind, std::string& path) {
        EXPECT_EQ(kind, FileDialogKind::SaveSql);
        path = saved;
        return true;
    };
    const int result = runDriven(
        "DLG_COMPARE", [&] { return runCompareDialog(f.env); },
        [&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Compare with");
            // Before the first comparison there is no script to save.
            EXPECT_FALSE(test::enabled(dialog, COMPARE_SAVE));
            dialogControl<QLineEdit>(&dialog, COMPARE_FILENAME)
                ->setText(QString::fromStdString(f.old_path));
            click(dialog, COMPARE_RUN);
            // The renamed table is recognised as the same one, so it gives a rename and not a drop
            // and an add, and its index is renamed along with it. Tables are headed by their new
            // names, hence PURCHASE and not ORDERS.
            EXPECT_EQ(treeLines(dialog),
                      (QStringList{"CLIENT", "  Column CLIENT.NAME: NOT NULL changed to NULL",
                                   "  Column CLIENT.PHONE added", "PURCHASE",
                                   "  Table ORDERS renamed to PURCHASE",
                                   "  Index IPK_ORDERS of PURCHASE renamed to IPK_PURCHASE"}));
            const QString script =
                dialogControl<QPlainTextEdit>(&dialog, COMPARE_SCRIPT)->toPlainText();
            EXPECT_TRUE(script.contains("ALTER TABLE ORDERS RENAME TO PURCHASE;\n"))
                << script.toStdString();
            EXPECT_TRUE(test::enabled(dialog, COMPARE_SAVE));
            click(dialog, COMPARE_SAVE);
            test::grabToFile(dialog, "DLG_COMPARE");
            click(dialog, COMPARE_CLOSE);
        });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(f.requests.empty());
    EXPECT_EQ(modelFileBytes(f.model), before) << "the dialog changed the model";
    // Repeats the comparison without the dialog, from the same old file. The labels must be those
    // the dialog uses, the path as entered and "the model", for the two texts to be equal.
    Model old_model;
    ASSERT_TRUE(loadModel(old_model, f.old_path, LoadMode::Full, nullptr));
    diff::AlterOptions options;
    options.old_label = f.old_path;
    options.new_label = "the model";
    EXPECT_EQ(readFile(saved), diff::alterScript(diff::compareModels(old_model, f.model), options));
}

TEST(CompareDialog, ModelOfAnotherServerIsRefused) {
    CompareFixture f;
    // Only the window's model changes server; the old file was already saved for Oracle, so the
    // two now disagree.
    f.editor.setDbServer(DB_SPECIAL);
    runDriven(
        "DLG_COMPARE", [&] { return runCompareDialog(f.env); },
        [&](QDialog& dialog) {
            dialogControl<QLineEdit>(&dialog, COMPARE_FILENAME)
                ->setText(QString::fromStdString(f.old_path));
            click(dialog, COMPARE_RUN);
            // The refusal leaves the tree empty and Save greyed, and the reason arrives as a
            // single message.
            EXPECT_TRUE(treeLines(dialog).isEmpty());
            EXPECT_FALSE(test::enabled(dialog, COMPARE_SAVE));
            click(dialog, COMPARE_CLOSE);
        });
    ASSERT_EQ(f.requests.size(), 1u);
    EXPECT_EQ(f.requests[0].text,
              "The model file is designed for Oracle and this model for SPECIAL - all data "
              "types: models of different database servers cannot be compared.");
}

TEST(CompareDialog, DataSourceIsComparedByNames) {
    CompareFixture f;
    runDriven(
        "DLG_COMPARE", [&] { return runCompareDialog(f.env); },
        [&](QDialog& dialog) {
            auto* names = dialogControl<QCheckBox>(&dialog, COMPARE_NAMES);
            EXPECT_FALSE(names->isChecked());
            // Choosing a data source ticks the names box and locks it, and swaps the file name
            // field for the source list. Nothing is run here; only the state of the controls is
            // checked.
            click(dialog, COMPARE_ODBC);
            EXPECT_TRUE(names->isChecked());
            EXPECT_FALSE(names->isEnabled());
            EXPECT_FALSE(test::enabled(dialog, COMPARE_FILENAME));
            EXPECT_TRUE(test::enabled(dialog, COMPARE_SOURCE));
            // Going back to a file unlocks the names box, so the choice belongs to the user again.
            click(dialog, COMPARE_FILE);
            EXPECT_TRUE(names->isEnabled());
            click(dialog, COMPARE_CLOSE);
        });
}

} // namespace
} // namespace zdm::test
