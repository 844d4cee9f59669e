// The comparison dialog over a real data source: the SQLite database of the ODBC sandbox,
// read through its driver, compared by names with the window's model.
#include "../dbc/odbc_sandbox.h"
#include "small_dialog_support.h"

#include "qt_test_app.h"
#include "zdm/dialogs/compare_dialog.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/zer_file.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace zdm {
namespace {

// Checks that tables found only in the SQLite sandbox show up as drops in the tree and in the
// script, while the window's model keeps its bytes. The source is chosen after switching to ODBC
// and before pressing Run. Notes, tree and script are read straight after that click without
// turning the event loop, so the checks rely on the results being in place when it returns.
TEST(CompareDialogOdbc, DataSourceTablesTheModelLacksAreDropped) {
    test::OdbcSandbox::instance();
    test::SmallDialogFixture f;
    f.editor.setDbServer(DB_SQLITE);
    // The server is set first, so the saved bytes already include it and only changes made by the
    // dialog would show.
    const std::string before = modelFileBytes(f.model);
    test::runDriven(
        "DLG_COMPARE", [&] { return runCompareDialog(f.env); },
        [&](QDialog& dialog) {
            dialogControl<QRadioButton>(&dialog, COMPARE_ODBC)->click();
            auto* sources = dialogControl<QComboBox>(&dialog, COMPARE_SOURCE);
            const int index = sources->findText(QString::fromLatin1(test::SQLITE_DSN));
            ASSERT_GE(index, 0);
            sources->setCurrentIndex(index);
            test::click(dialog, COMPARE_RUN);
            EXPECT_TRUE(dialogControl<QLabel>(&dialog, COMPARE_NOTES)
                            ->text()
                            .startsWith("Tables and columns matched by names"));
            auto* tree = dialogControl<QTreeWidget>(&dialog, COMPARE_CHANGES);
            // topLevelItem(0) gives null on an empty tree, so this must hold before the first line
            // is read.
            ASSERT_GT(tree->topLevelItemCount(), 0);
            EXPECT_TRUE(
                tree->topLevelItem(0)->child(0)->text(0).endsWith("dropped (may lose data)"))
                << tree->topLevelItem(0)->child(0)->text(0).toStdString();
            // The drop is expected behind SQL comment dashes, not as a live statement.
            EXPECT_TRUE(dialogControl<QPlainTextEdit>(&dialog, COMPARE_SCRIPT)
                            ->toPlainText()
                            .contains("-- DROP TABLE "));
            test::click(dialog, COMPARE_CLOSE);
        });
    EXPECT_TRUE(f.requests.empty());
    EXPECT_EQ(modelFileBytes(f.model), before);
}

} // namespace
} // namespace zdm
