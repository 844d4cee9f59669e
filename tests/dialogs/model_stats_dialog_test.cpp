// The model statistics dialog: the five figures of the model, black on white, right-aligned.
#include "small_dialog_support.h"

#include "qt_test_app.h"
#include "zdm/dialogs/model_stats_dialog.h"
#include "zdm/ui/dialog_template.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

using test::click;
using test::runDriven;

TEST(ModelStatsDialog, ShowsTheFiguresOfTheModel) {
    test::SmallDialogFixture f;
    const std::int16_t id = f.addAttribute("ID");
    const std::int16_t name = f.addAttribute("NAME");
    f.addAttribute("UNUSED");
    const std::int16_t parent = f.addEntity("Client", "CLIENT");
    const std::int16_t child = f.addEntity("Order", "ORDERS");
    f.editor.addColumn(parent, id, PK | NN);
    f.editor.addColumn(parent, name, 0);
    f.editor.createRelationship(parent, child, true, false);
    // An index without columns makes the count of stored indexes differ from the count the dialog
    // should show; the check below makes sure they do differ before the dialog opens.
    const std::int16_t empty_index = f.editor.createIndex(child, "I_EMPTY", 0).id;
    ASSERT_NE(empty_index, 0);
    // Taken from the model rather than written as a number, because the tables and their
    // relationship can bring indexes of their own.
    const int indexes = f.model.countIndexesWithColumns();
    ASSERT_LT(indexes, f.model.indexCount()); // the empty index is not counted

    const int result = runDriven(
        "DLG_MODELSTAT", [&] { return runModelStatsDialog(f.env); },
        [&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Model statistics");
            const QString expected[] = {"3", "2", "2", "1", QString::number(indexes)};
            // The figures stand in edits 230 to 234, in the order of expected, so the index count
            // is read from 234.
            for (int i = 0; i < 5; ++i) {
                auto* figure = dialogControl<QLineEdit>(&dialog, 230 + i);
                EXPECT_EQ(figure->text(), expected[i]) << 230 + i;
                EXPECT_FALSE(figure->isEnabled());
                EXPECT_TRUE(figure->alignment() & Qt::AlignRight);
                // The edits are disabled, so it is the Disabled colour group that decides how they
                // look; without its own colours there the text would be greyed by the style.
                EXPECT_EQ(figure->palette().color(QPalette::Disabled, QPalette::Base),
                          QColor(Qt::white));
                EXPECT_EQ(figure->palette().color(QPalette::Disabled, QPalette::Text),
                          QColor(Qt::black));
            }
            test::grabToFile(dialog, "DLG_MODELSTAT");
            // Button 3 ends the dialog with 1, while Escape in the next test gives 0.
            click(dialog, 3);
        });
    EXPECT_EQ(result, 1);
}

TEST(ModelStatsDialog, EscapeEndsWithZero) {
    test::SmallDialogFixture f;
    const int result = runDriven(
        "DLG_MODELSTAT", [&] { return runModelStatsDialog(f.env); },
        [&](QDialog& dialog) {
            // For an empty model a figure reads "0" and is not left blank.
            EXPECT_EQ(dialogControl<QLineEdit>(&dialog, 232)->text(), "0");
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
    EXPECT_EQ(result, 0);
}

} // namespace
} // namespace zdm::test
