// The comparison dialog over a real data source: the SQLite database of the ODBC sandbox,
// read through its driver, compared by names with the window's model.
#include "odbc_sandbox.h"
#include "small_dialog_support.h"

#include "qt_test_app.h"
#include "zdm/dialogs/compare_dialog.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/zer_file.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

// Runs the comparison against a data source that exists and against one that does not, waiting
// each time for the worker to deliver. The sandbox instance is created before the dialog, whose
// source list must contain SQLITE_DSN. While waiting, the tests turn the event loop by hand, until
// a result or a message in f.requests appears or 20 seconds have passed. The widgets are checked
// while the dialog is open, the messages and the model's bytes after it has closed.
TEST(CompareDialogOdbc, DataSourceTablesTheModelLacksAreDropped) {
    test::OdbcSandbox::instance();
    test::SmallDialogFixture f;
    f.editor.setDbServer(DB_SQLITE);
    // Taken after the server is set, so that this change does not count as a difference in the
    // final comparison.
    const std::string before = modelFileBytes(f.model);
    test::runDriven(
        "DLG_COMPARE", [&] { return runCompareDialog(f.env); },
        [&](QDialog& dialog) {
            dialogControl<QRadioButton>(&dialog, COMPARE_ODBC)->click();
            auto* sources = dialogControl<QComboBox>(&dialog, COMPARE_SOURCE);
            const int index = sources->findText(QString::fromLatin1(test::SQLITE_DSN));
            // findText gives -1 for a name that is not listed, and setCurrentIndex(-1) would leave
            // no source chosen.
            ASSERT_GE(index, 0);
            sources->setCurrentIndex(index);
            test::click(dialog, COMPARE_RUN);
            // The data source is read on the worker; the dialog stays responsive meanwhile.
            EXPECT_FALSE(test::enabled(dialog, COMPARE_RUN));
            auto* tree = dialogControl<QTreeWidget>(&dialog, COMPARE_CHANGES);
            QElapsedTimer waited;
            waited.start();
            // A message ends the wait as well as a filled tree, so a failed read is reported at
            // once and not after the full 20 seconds.
            while (tree->topLevelItemCount() == 0 && f.requests.empty() && waited.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            EXPECT_TRUE(test::enabled(dialog, COMPARE_RUN));
            EXPECT_TRUE(dialogControl<QLabel>(&dialog, COMPARE_NOTES)
                            ->text()
                            .startsWith("Tables and columns matched by names"));
            ASSERT_GT(tree->topLevelItemCount(), 0);
            // The test adds no table to the model, so the tables of the source count as dropped.
            // On failure the line itself is printed.
            EXPECT_TRUE(
                tree->topLevelItem(0)->child(0)->text(0).endsWith("dropped (may lose data)"))
                << tree->topLevelItem(0)->child(0)->text(0).toStdString();
            // The leading dashes make the statement an SQL comment, so running the script as
            // written does not drop the table.
            EXPECT_TRUE(dialogControl<QPlainTextEdit>(&dialog, COMPARE_SCRIPT)
                            ->toPlainText()
                            .contains("-- DROP TABLE "));
            test::click(dialog, COMPARE_CLOSE);
        });
    EXPECT_TRUE(f.requests.empty());
    EXPECT_EQ(modelFileBytes(f.model), before);
}

TEST(CompareDialogOdbc, DataSourceThatFailsComparesNothing) {
    test::OdbcSandbox::instance();
    test::SmallDialogFixture f;
    f.editor.setDbServer(DB_SQLITE);
    test::runDriven(
        "DLG_COMPARE", [&] { return runCompareDialog(f.env); },
        [&](QDialog& dialog) {
            dialogControl<QRadioButton>(&dialog, COMPARE_ODBC)->click();
            auto* sources = dialogControl<QComboBox>(&dialog, COMPARE_SOURCE);
            // The name is added by hand because no such source is listed. addItem appends, so its
            // index is count() - 1.
            sources->addItem(QStringLiteral("zdm_no_such_source"));
            sources->setCurrentIndex(sources->count() - 1);
            test::click(dialog, COMPARE_RUN);
            QElapsedTimer waited;
            waited.start();
            // The tree is expected to stay empty, so only the message ends this wait early.
            while (f.requests.empty() && waited.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            EXPECT_EQ(dialogControl<QTreeWidget>(&dialog, COMPARE_CHANGES)->topLevelItemCount(), 0);
            EXPECT_FALSE(test::enabled(dialog, COMPARE_SAVE));
            // Run must come back after a failure too, so that another source can be tried.
            EXPECT_TRUE(test::enabled(dialog, COMPARE_RUN));
            test::click(dialog, COMPARE_CLOSE);
        });
    // Exactly one message is expected, and the ASSERT also guards the [0] below. Only the start of
    // the text is compared.
    ASSERT_EQ(f.requests.size(), 1u);
    EXPECT_TRUE(f.requests[0].text.startsWith("The database catalogue cannot be read: "))
        << f.requests[0].text.toStdString();
}

} // namespace
} // namespace zdm::test
