// "Select pages for print" on the offscreen platform: the page map's cells, marks and
// miniature of the diagram, the dialog sized to the map, clicks choosing pages, and OK
// collecting them in print order (never with none).
#include "page_dialogs_support.h"

#include "qt_test_app.h"

#include "zdm/dialogs/page_panel.h"
#include "zdm/ui/dialog_template.h"

#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <vector>

namespace zdm::test {
namespace {

const QColor kMarked(96, 208, 176);

PageSelector* panelOf(QDialog& d) {
    return d.findChild<PageSelector*>(QStringLiteral("cPanylek"));
}

void clickPanel(QDialog& d, QPoint at) {
    QTest::mouseClick(panelOf(d), Qt::LeftButton, {}, at);
}

std::vector<std::pair<int, int>> chosen(const PageSetup& setup) {
    std::vector<std::pair<int, int>> pages;
    for (int i = 0; i < setup.selected_count; ++i)
        pages.emplace_back(setup.selected_pages[i].column, setup.selected_pages[i].row);
    return pages;
}

using PrintDialogTest = PageDialogTest;

TEST_F(PrintDialogTest, ThePageMapAndTheDialogAroundIt) {
    openPrint([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "DLG_PRINT");
        EXPECT_EQ(d.windowTitle(), "Select pages for print");
        PageSelector* panel = panelOf(d);
        ASSERT_NE(panel, nullptr);
        // 760 x 1100: 6 columns of 63 pixels and 4 rows of 91.
        EXPECT_EQ(panel->cellWidth(), 63);
        EXPECT_EQ(panel->cellHeight(), 91);
        EXPECT_EQ(panel->geometry(), QRect(5, 5, 379, 365));
        auto* ok = dialogControl<QPushButton>(&d, 1);
        auto* cancel = dialogControl<QPushButton>(&d, 2);
        EXPECT_EQ(ok->text(), "Ok");
        EXPECT_EQ(cancel->text(), "Cancel");
        const QSize button = ok->size();
        EXPECT_EQ(cancel->size(), button);
        EXPECT_EQ(ok->pos(), QPoint(379 / 2 - button.width() - 10, 365 + 15));
        EXPECT_EQ(cancel->pos(), QPoint(379 / 2 + 10, 365 + 15));
        EXPECT_EQ(d.size(), QSize(379 + 10, 365 + button.height() + 25));
        EXPECT_EQ(d.palette().color(QPalette::Window), kMarked);
        // Only the first page is chosen when the dialog opens.
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 4; ++row)
                EXPECT_EQ(panel->marked(column, row), column == 0 && row == 0)
                    << column << "," << row;
    });
}

TEST_F(PrintDialogTest, CellsMarksAndTheMiniatureOfTheDiagram) {
    // A box at (120, 240) of 240 x 120 canvas pixels, and one on page (2, 1).
    env.diagram_boxes = {QRect(120, 240, 240, 120), QRect(1600, 1200, 120, 60)};
    openPrint([&](QDialog& d) {
        clickPanel(d, QPoint(63 * 2 + 5, 91 + 5)); // chooses (2, 1)
        const QImage picture = panelOf(d)->grab().toImage();
        grabToFile(d, "print_dialog");
        auto at = [&](int x, int y) { return QColor(picture.pixel(x, y)); };
        // The chosen cells filled, the others white, black lines between them.
        EXPECT_EQ(at(40, 60), kMarked);
        EXPECT_EQ(at(63 * 2 + 30, 91 + 60), kMarked);
        EXPECT_EQ(at(63 + 30, 60), QColor(Qt::white));
        EXPECT_EQ(at(63, 40), QColor(Qt::black));
        EXPECT_EQ(at(40, 91), QColor(Qt::black));
        EXPECT_EQ(at(0, 0), QColor(Qt::black));
        EXPECT_EQ(at(378, 364), QColor(Qt::black));
        // The boxes hollow at one twelfth: (10, 20) to (29, 29), and (133, 100) to (142, 104).
        EXPECT_EQ(at(10, 25), QColor(Qt::black));
        EXPECT_EQ(at(29, 25), QColor(Qt::black));
        EXPECT_EQ(at(20, 20), QColor(Qt::black));
        EXPECT_EQ(at(20, 29), QColor(Qt::black));
        EXPECT_EQ(at(20, 25), kMarked);
        EXPECT_EQ(at(9, 25), kMarked);
        EXPECT_EQ(at(133, 102), QColor(Qt::black));
        EXPECT_EQ(at(137, 102), kMarked);
        EXPECT_EQ(at(137, 100), QColor(Qt::black));
    });
}

TEST_F(PrintDialogTest, OkCollectsTheChosenPagesRowByRow) {
    const int result = openPrint([](QDialog& d) {
        clickPanel(d, QPoint(63 + 10, 10));            // (1, 0)
        clickPanel(d, QPoint(10, 91 + 10));            // (0, 1)
        clickPanel(d, QPoint(10, 10));                 // drops (0, 0)
        clickPanel(d, QPoint(63 * 5 + 2, 91 * 3 + 2)); // (5, 3)
        clickPanel(d, QPoint(63 * 3 + 2, 91 + 2));     // (3, 1)
        click(d, 1);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(chosen(setup), (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {3, 1}, {5, 3}}));
}

TEST_F(PrintDialogTest, OkWithNoPageChosenKeepsTheDialogOpen) {
    bool open_after_ok = false;
    const int result = openPrint([&](QDialog& d) {
        clickPanel(d, QPoint(10, 10)); // the only mark goes
        click(d, 1);
        open_after_ok = d.isVisible();
        // Clicking the same cell twice leaves it as it was.
        clickPanel(d, QPoint(63 + 10, 10));
        clickPanel(d, QPoint(63 + 10, 10));
        click(d, 1);
        open_after_ok = open_after_ok && d.isVisible();
    });
    EXPECT_TRUE(open_after_ok);
    EXPECT_EQ(result, kLeftOpen);
}

TEST_F(PrintDialogTest, CancelAnswersZero) {
    const int result = openPrint([](QDialog& d) {
        clickPanel(d, QPoint(63 + 10, 10));
        click(d, 2);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(setup.selected_count, 0);
}

TEST_F(PrintDialogTest, PagesBeyondTheSixteenthRowCannotBeChosen) {
    // A landscape page of a very wide printer: 2000 x 200 gives 20 rows of 16 pixels.
    setup.page_width = 2000;
    setup.page_height = 200;
    PageSelector panel(setup, {}, QSize(4000, 4000), nullptr);
    EXPECT_EQ(panel.panelWidth(), 166 * 2 + 1);
    EXPECT_EQ(panel.panelHeight(), 16 * 20 + 1);
    EXPECT_TRUE(panel.toggleAt(170, 16 * 15 + 3));  // (1, 15)
    EXPECT_FALSE(panel.toggleAt(170, 16 * 16 + 3)); // row 16 has no mark
    EXPECT_FALSE(panel.toggleAt(2 * 166, 3));       // the panel's last line is no page
    ASSERT_TRUE(panel.collectSelectedPages(setup));
    EXPECT_EQ(chosen(setup), (std::vector<std::pair<int, int>>{{0, 0}, {1, 15}}));
}

TEST_F(PrintDialogTest, ADiagramBeyond4000ScrollsItsMapAndEveryPageCanBeChosen) {
    // A diagram arranged far beyond 4000 x 4000: 19000 x 12000, a box near its far corner.
    env.diagram_area = QSize(19000, 12000);
    env.diagram_boxes = {QRect(120, 240, 240, 120), QRect(18000, 11000, 600, 400)};
    const int result = openPrint([&](QDialog& d) {
        PageSelector* panel = panelOf(d);
        ASSERT_NE(panel, nullptr);
        // 25 columns of 63 pixels and 11 rows of 91: larger than the dialog shows at once.
        EXPECT_EQ(panel->panelWidth(), 63 * 25 + 1);
        EXPECT_EQ(panel->panelHeight(), 91 * 11 + 1);
        auto* frame = d.findChild<QScrollArea*>(QStringLiteral("page_map_frame"));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->geometry(), QRect(5, 5, 720, 540));
        EXPECT_LE(d.width(), 720 + 10);
        auto* ok = dialogControl<QPushButton>(&d, 1);
        EXPECT_GT(ok->y(), frame->geometry().bottom());
        EXPECT_LT(ok->geometry().bottom(), d.height());
        // The page of the far box, column 23 and row 10: beyond the sixteen of today's area.
        frame->ensureVisible(63 * 23 + 30, 91 * 10 + 40);
        clickPanel(d, QPoint(63 * 23 + 30, 91 * 10 + 40));
        EXPECT_TRUE(panel->marked(23, 10));
        grabToFile(d, "print_dialog_grown_area");
        const QImage picture = panel->grab().toImage();
        EXPECT_EQ(QColor(picture.pixel(63 * 23 + 30, 91 * 10 + 40)), kMarked);
        // The far box drawn at one twelfth: its left edge at 1500.
        EXPECT_EQ(QColor(picture.pixel(1500, 11000 / 12 + 10)), QColor(Qt::black));
        click(d, 1);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(chosen(setup), (std::vector<std::pair<int, int>>{{0, 0}, {23, 10}}));
}

TEST_F(PrintDialogTest, TodaysAreaKeepsTheMapWithoutAFrame) {
    openPrint([&](QDialog& d) {
        EXPECT_EQ(d.findChild<QScrollArea*>(), nullptr);
        EXPECT_EQ(panelOf(d)->parentWidget(), &d);
    });
}

TEST_F(PrintDialogTest, NoMoreThanOneRunsPagesCanBeChosen) {
    // 500 x 500 pages of a 32000 x 32000 area: 64 x 64 pages, more than a run prints.
    setup.page_width = 500;
    setup.page_height = 500;
    PageSelector panel(setup, {}, QSize(32000, 32000), nullptr);
    const int cell = panel.cellWidth();
    ASSERT_EQ(cell, 41);
    for (int i = 1; i < kMaxPrintedPages; ++i) // the first page is chosen already
        ASSERT_TRUE(panel.toggleAt((i % 64) * cell + 2, (i / 64) * cell + 2)) << i;
    EXPECT_EQ(panel.markedCount(), kMaxPrintedPages);
    EXPECT_FALSE(panel.toggleAt(10 * cell + 2, 60 * cell + 2)); // one more is refused
    EXPECT_FALSE(panel.marked(10, 60));
    // Dropping one makes room again.
    EXPECT_TRUE(panel.toggleAt(2, 2));
    EXPECT_TRUE(panel.toggleAt(10 * cell + 2, 60 * cell + 2));
    ASSERT_TRUE(panel.collectSelectedPages(setup));
    EXPECT_EQ(setup.selected_count, kMaxPrintedPages);
    EXPECT_EQ(setup.selected_pages[0].column, 1);
    EXPECT_EQ(setup.selected_pages[kMaxPrintedPages - 1].column, 10);
    EXPECT_EQ(setup.selected_pages[kMaxPrintedPages - 1].row, 60);
}

TEST_F(PrintDialogTest, WithoutAPageRecordNothingOpens) {
    env.page_setup = nullptr;
    EXPECT_EQ(runPrintDialog(env), 0);
}

} // namespace
} // namespace zdm::test
