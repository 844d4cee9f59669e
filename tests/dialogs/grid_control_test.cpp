// The grid widget on the offscreen platform: creation and measuring, scroll bar ranges, mouse
// clicks, keys, header sorting, check box toggling, double clicks, focus colours and what
// the window paints.
#include "zdm/dialogs/grid_control.h"
#include "zdm/dialogs/grid_icons.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace zdm;

namespace {

// Ids begin at 1, so the column 0 that comes with selection and double-click notifications names
// no column.
enum Column : int { kKey = 1, kName = 2, kLength = 3, kNotNull = 4, kMigrated = 5, kNote = 6 };

// Colours are written as 0xRRGGBB, the order in which rgb() below takes them apart.
constexpr std::uint32_t kKeyBackground = 0xFFF0C0;
// Rows take the stripes in turn by row number: even rows the first entry, odd rows the second. A
// column with a colour of its own, such as the key, is not striped.
constexpr std::uint32_t kStripeBackgrounds[] = {0xFFFFFF, 0xE0F0FF};
constexpr std::uint32_t kStripeTexts[] = {0x000000, 0x000080};

// A dialog-like parent holding one grid, the way the entity dialog uses it: a key check box
// column in its own colour, the name, a numeric length, a not-null check box, a read-only
// "migrated" check box, and a note; two stripes.
struct GridWindow {
    // Owns the whole window. The button and the grid are Qt children of this widget and are
    // destroyed with it, which is why they are held as plain pointers.
    std::unique_ptr<QWidget> dialog = std::make_unique<QWidget>();
    QPushButton* button; // holds the focus until the grid takes it
    GridControl* grid;

    // Builds the columns and the row data; with show it also activates the window and puts the
    // focus on the button, so a test starts with an unfocused grid. Tests that need neither focus
    // nor mouse pass false.
    explicit GridWindow(int rows, bool show = true) {
        dialog->resize(420, 260);
        button = new QPushButton(QStringLiteral("OK"), dialog.get());
        button->setGeometry(10, 220, 80, 24);
        grid = GridControl::create(dialog.get(), 101, 10, 10, 400, 200);
        // The columns stand in the order added here, and the x constants below depend on that
        // order and on these widths. Together they are 460 wide in a grid of 400, so the last one
        // is cut off at the right.
        grid->addColumn(-1, kKey, 30, "PK", GRID_CHECKBOX | GRID_SORTABLE, kKeyBackground,
                        0x000000);
        grid->addColumn(-1, kName, 120, "Name", GRID_SORTABLE);
        grid->addColumn(-1, kLength, 50, "Length", GRID_NUMERIC | GRID_RIGHT | GRID_SORTABLE);
        grid->addColumn(-1, kNotNull, 30, "NN", GRID_CHECKBOX);
        grid->addColumn(-1, kMigrated, 30, "FK", GRID_CHECKBOX | GRID_READONLY);
        grid->addColumn(-1, kNote, 200, "Note", 0);
        grid->setStripeColours(kStripeBackgrounds, kStripeTexts);
        // The data are chosen to be out of order. Names count down from the number of rows, and
        // lengths run 0, 37, 24, 11, 48. PK is set in rows 0 and 1, NN in rows 0, 3, 6 and so on,
        // and FK in the odd rows.
        for (int r = 0; r < rows; ++r) {
            GridRow* row = grid->addRow();
            row->setInt(kKey, r < 2);
            row->setText(kName, "attribute_" + std::to_string(rows - r));
            row->setInt(kLength, (r * 37) % 50);
            row->setInt(kNotNull, r % 3 == 0);
            row->setInt(kMigrated, r % 2);
            // Gives one read-only cell inside an editable column. Its NN value is 1, as 3 % 3 is
            // 0, so the cell is a ticked locked box; grids of fewer than four rows have none.
            if (r == 3) row->setReadOnly(kNotNull, 1);
        }
        if (show) {
            dialog->show();
            dialog->activateWindow();
            // Qt gives keyboard focus only within an active window, so the focus checks would fail
            // if the test did not wait for this.
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            button->setFocus();
        }
    }

    // Mouse events and the coordinates below belong to the viewport, not to the grid's outer
    // frame.
    QWidget* area() const { return grid->viewport(); }
    int rowHeight() const { return grid->core().rowHeight(); }
    // A point halfway down the row, with x used as given. The row may lie past the last one; tests
    // use that to click in the empty space below the rows.
    QPoint cell(int x, int row) const {
        return QPoint(x, grid->core().rowY(row) + rowHeight() / 2);
    }
    void click(QPoint p) const { QTest::mouseClick(area(), Qt::LeftButton, {}, p); }
    QImage picture() const { return area()->grab().toImage(); }
};

// One gridNotify signal with its arguments in the signal's order, so that a whole sequence can be
// compared at once. The column is 0 for a selection change or a double click.
struct Note {
    int code, control, column;
    friend bool operator==(const Note&, const Note&) = default;
};

std::vector<Note> notes(const QSignalSpy& spy) {
    std::vector<Note> result;
    for (const QList<QVariant>& args : spy)
        result.push_back({args[0].toInt(), args[1].toInt(), args[2].toInt()});
    return result;
}

// Splits the bytes from the top down: 0xE0F0FF becomes 224, 240, 255.
QColor rgb(std::uint32_t c) {
    return QColor(int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF));
}

// x of a point inside the column that carries no text.
constexpr int kNoteX = 30 + 120 + 50 + 30 + 30 + 60;
// Points inside the columns of an unscrolled grid. Name covers 30 to 149, Length starts at 150
// with its middle at 175, NN at 200 with its middle at 215, and FK at 230 with its middle at 245.
// They must change with the widths in GridWindow.
constexpr int kNameX = 60, kLengthX = 175, kNotNullX = 215, kMigratedX = 245;

} // namespace

TEST(GridControl, CreationMeasuresTheFont) {
    GridWindow w(0);
    GridControl* grid = w.grid;
    EXPECT_EQ(grid->objectName(), "id101");
    EXPECT_EQ(grid->property("windowClass").toString(), "cTaxulka");
    EXPECT_EQ(grid->geometry(), QRect(10, 10, 400, 200));
    EXPECT_EQ(grid->parentWidget(), w.dialog.get());
    EXPECT_EQ(grid->controlId(), 101);
    const QFontMetrics metrics(grid->gridFont());
    EXPECT_EQ(grid->gridFont().pixelSize(), 11);
    EXPECT_EQ(grid->textHeight(), metrics.height());
    EXPECT_EQ(grid->sampleWidth(), metrics.horizontalAdvance("ABCDEabcde"));
    EXPECT_GT(grid->sampleWidth(), 0);
    // Two pixels more than the text but at least 13: a text height of 10 would give 12 and is
    // raised to 13, while 14 gives 16.
    EXPECT_EQ(w.rowHeight(), std::max(grid->textHeight() + 2, 13));
    // One row's height goes to the header. A viewport 180 high with rows of 15 has twelve strips,
    // so eleven rows to a page.
    EXPECT_EQ(grid->core().rowsPerPage(), w.area()->height() / w.rowHeight() - 1);
    EXPECT_EQ(grid->selectedRow(), -1);
    // Qt itself gives the grid focus only by Tab. On a click the grid decides for itself, so that
    // a click below the rows can leave the focus where it was.
    EXPECT_EQ(grid->focusPolicy(), Qt::TabFocus);
}

TEST(GridControl, EachGridHasItsIcons) {
    GridWindow one(0, false);
    const GridIcons& icons = one.grid->icons();
    for (const GridIcon icon : {ICO_CBON, ICO_CBOFF, ICO_CBONRO, ICO_CBOFFRO}) {
        SCOPED_TRACE(int(icon));
        EXPECT_FALSE(icons[icon].isNull());
        EXPECT_EQ(icons[icon].size(), QSize(kGridIconSize, kGridIconSize));
    }
    EXPECT_NE(icons[ICO_CBON], icons[ICO_CBOFF]) << "ticked and empty differ";
    EXPECT_NE(icons[ICO_CBON], icons[ICO_CBONRO]) << "read-only is grey";
    {
        // The second grid lives only within this block, so the check after it runs once that grid
        // and its icons are gone.
        GridWindow two(0, false);
        EXPECT_EQ(two.grid->icons()[ICO_CBON], icons[ICO_CBON]);
    }
    EXPECT_FALSE(icons[ICO_CBON].isNull()) << "another grid going takes nothing of this one";
}

TEST(GridControl, ScrollBarRanges) {
    GridWindow w(100);
    GridControl* grid = w.grid;
    const int page = grid->core().rowsPerPage();
    QScrollBar* vertical = grid->verticalScrollBar();
    QScrollBar* horizontal = grid->horizontalScrollBar();
    EXPECT_EQ(vertical->minimum(), 0);
    // The vertical range ends where the last page is full: with eleven rows to a page, 100 rows
    // give 89. The horizontal bar counts columns instead, and 5 is the index of the last of the
    // six.
    EXPECT_EQ(vertical->maximum(), 100 - page);
    EXPECT_EQ(horizontal->maximum(), 5);

    grid->select(99);
    EXPECT_EQ(vertical->value(), 100 - page);
    // Removing a row shortens the range by one, and the bar, which stood at its end, is pulled
    // back with it.
    grid->deleteRow(0);
    EXPECT_EQ(vertical->maximum(), 99 - page);
    EXPECT_EQ(vertical->value(), 99 - page);

    vertical->setValue(0);
    vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(grid->core().topRow(), 1);
    vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(grid->core().topRow(), 1 + page);
    vertical->setSliderPosition(7);
    EXPECT_EQ(grid->core().topRow(), 7);
    // A page step moves three columns; the second would reach 6 and is held at 5, the last column.
    horizontal->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(grid->core().firstColumn(), 3);
    horizontal->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(grid->core().firstColumn(), 5);
    EXPECT_EQ(horizontal->value(), 5);
    // Row 99 became 98 when row 0 was deleted. The scrolling in between moved the view and not the
    // selection.
    EXPECT_EQ(grid->selectedRow(), 98);

    grid->clearRows();
    EXPECT_EQ(vertical->maximum(), 0);
    EXPECT_EQ(grid->core().topRow(), 0);
}

TEST(GridControl, ClicksSelectAndNotify) {
    GridWindow w(20);
    QSignalSpy spy(w.grid, &GridControl::gridNotify);
    EXPECT_FALSE(w.grid->hasFocus());
    w.click(w.cell(kNameX, 2));
    EXPECT_EQ(w.grid->selectedRow(), 2);
    EXPECT_TRUE(w.grid->hasFocus());
    EXPECT_TRUE(w.grid->core().hasFocus());
    w.click(w.cell(kNameX, 2)); // the selected row again
    w.click(w.cell(kNameX, 5));
    // Three clicks but two notifications, because clicking the row already selected changes
    // nothing. Deselecting by select(-1) does notify and makes the third.
    EXPECT_EQ(notes(spy), (std::vector<Note>{{GRID_SELCHANGE, 101, 0}, {GRID_SELCHANGE, 101, 0}}));
    w.grid->select(-1);
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(w.grid->selectedRow(), -1);
    // The right button does nothing.
    QTest::mouseClick(w.area(), Qt::RightButton, {}, w.cell(kNameX, 4));
    EXPECT_EQ(w.grid->selectedRow(), -1);
    EXPECT_EQ(spy.count(), 3);
}

TEST(GridControl, ClicksPastTheRowsLeaveTheFocus) {
    GridWindow w(3);
    QSignalSpy spy(w.grid, &GridControl::gridNotify);
    // Row 5 of a grid with three rows is empty space: the click selects nothing, sends nothing and
    // leaves the focus on the button.
    w.click(w.cell(kNameX, 5));
    EXPECT_FALSE(w.grid->hasFocus());
    EXPECT_EQ(w.grid->selectedRow(), -1);
    EXPECT_EQ(spy.count(), 0);
}

TEST(GridControl, HeaderClickSorts) {
    GridWindow w(12);
    QSignalSpy spy(w.grid, &GridControl::gridNotify);
    w.grid->select(7);
    // A y of 4 falls in the header, which is as high as a row. Sorting moves the selection from
    // row 7 to row 0.
    w.click(QPoint(kNameX, 4));
    EXPECT_TRUE(w.grid->hasFocus());
    EXPECT_EQ(w.grid->selectedRow(), 0);
    EXPECT_EQ(w.grid->rowText(0, kName), "attribute_1");
    // Names sort as text, so attribute_10 comes straight after attribute_1 and attribute_9 is last
    // of the twelve. A second click on the same header reverses the order.
    EXPECT_EQ(w.grid->rowText(1, kName), "attribute_10");
    EXPECT_EQ(w.grid->rowText(11, kName), "attribute_9");
    w.click(QPoint(kNameX, 4));
    EXPECT_EQ(w.grid->rowText(0, kName), "attribute_9");
    w.click(QPoint(kLengthX, 4));
    // Length must sort by value: the data hold 7, 9 and 11, and as text 11 would come before 7.
    // Neighbours are compared with LE, so equal values would pass.
    for (int r = 1; r < w.grid->rowCount(); ++r)
        EXPECT_LE(w.grid->rowInt(r - 1, kLength), w.grid->rowInt(r, kLength)) << r;
    // One notification from select(7) and one from each of the three sorting clicks; a sort
    // notifies even when row 0 was selected already.
    EXPECT_EQ(spy.count(), 4);
    // A header that does not sort only takes the focus.
    w.click(QPoint(kNoteX, 4));
    EXPECT_EQ(spy.count(), 4);
}

TEST(GridControl, HeaderClickOnAnEmptyGridOnlyTakesTheFocus) {
    GridWindow w(0);
    QSignalSpy spy(w.grid, &GridControl::gridNotify);
    w.click(QPoint(kNameX, 4));
    EXPECT_TRUE(w.grid->hasFocus());
    // Name is sortable, yet without rows the click must not even mark the column as sorted.
    EXPECT_EQ(w.grid->findColumn(kName)->sort_state, kGridUnsorted);
    w.click(w.cell(kNameX, 1));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(w.grid->selectedRow(), -1);
}

TEST(GridControl, CheckBoxClicksToggle) {
    GridWindow w(6);
    QSignalSpy spy(w.grid, &GridControl::gridNotify);
    ASSERT_EQ(w.grid->rowInt(1, kNotNull), 0);
    w.click(w.cell(kNotNullX, 1));
    EXPECT_EQ(w.grid->selectedRow(), 1);
    EXPECT_EQ(w.grid->rowInt(1, kNotNull), 1);
    EXPECT_EQ(w.grid->selText(kNotNull), "1");
    // The order matters to a listener: the row is selected first, so by the time the toggle
    // arrives the selection already points at the row concerned. The second click on the same box
    // therefore sends the toggle alone.
    EXPECT_EQ(notes(spy),
              (std::vector<Note>{{GRID_SELCHANGE, 101, 0}, {WM_GRID_TOGGLED, 101, kNotNull}}));
    spy.clear();
    w.click(w.cell(kNotNullX, 1));
    EXPECT_EQ(w.grid->rowInt(1, kNotNull), 0);
    EXPECT_EQ(notes(spy), (std::vector<Note>{{WM_GRID_TOGGLED, 101, kNotNull}}));
    spy.clear();
    // Read-only: the column, then a single cell. The row is selected, nothing toggles.
    w.click(w.cell(kMigratedX, 2));
    EXPECT_EQ(w.grid->selectedRow(), 2);
    EXPECT_EQ(w.grid->rowInt(2, kMigrated), 0);
    w.click(w.cell(kNotNullX, 3));
    EXPECT_EQ(w.grid->selectedRow(), 3);
    EXPECT_EQ(w.grid->rowInt(3, kNotNull), 1);
    EXPECT_EQ(notes(spy), (std::vector<Note>{{GRID_SELCHANGE, 101, 0}, {GRID_SELCHANGE, 101, 0}}));
}

// Space toggles the focused check box of the selected row, as a click does: the first check
// box column, or the one last clicked; Ctrl+Right and Ctrl+Left move among the check box
// columns; a read-only box stays.
TEST(GridControl, SpaceTogglesTheFocusedCheckBox) {
    GridWindow w(6);
    GridControl* grid = w.grid;
    grid->setFocus();
    QSignalSpy spy(grid, &GridControl::gridNotify);
    // With nothing selected the first Down goes to row 0 and the second to row 1.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down); // row 1
    ASSERT_EQ(grid->selectedRow(), 1);
    spy.clear();
    // Row 1 starts with PK set, so Space clears it; 1 - key holds for either start value.
    const int key = grid->rowInt(1, kKey);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(grid->rowInt(1, kKey), 1 - key) << "the first check box column";
    EXPECT_EQ(notes(spy), (std::vector<Note>{{WM_GRID_TOGGLED, 101, kKey}}));
    spy.clear();
    // Ctrl+Right goes from PK straight to NN and passes over Name and Length, which have no check
    // boxes.
    QTest::keyClick(grid, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(grid->rowInt(1, kNotNull), 1);
    EXPECT_EQ(grid->rowInt(1, kKey), 1 - key);
    EXPECT_EQ(notes(spy), (std::vector<Note>{{WM_GRID_TOGGLED, 101, kNotNull}}));
    spy.clear();
    QTest::keyClick(grid, Qt::Key_Right, Qt::ControlModifier); // the read-only "FK" column
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(grid->rowInt(1, kMigrated), 1);
    EXPECT_TRUE(spy.isEmpty());
    // A click on a check box focuses its column for the keys.
    w.click(w.cell(kNotNullX, 2));
    spy.clear();
    // The click has already toggled row 2 from 0 to 1, so the value is read after it, and Space is
    // expected to turn it back.
    const int not_null = grid->rowInt(2, kNotNull);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(grid->rowInt(2, kNotNull), not_null == 0 ? 1 : 0);
    EXPECT_EQ(notes(spy), (std::vector<Note>{{WM_GRID_TOGGLED, 101, kNotNull}}));
}

TEST(GridControl, DoubleClickNotifiesOnce) {
    GridWindow w(6);
    QSignalSpy spy(w.grid, &GridControl::gridNotify);
    const QPoint p = w.cell(kNotNullX, 2);
    w.click(p);
    QTest::mouseDClick(w.area(), Qt::LeftButton, {}, p);
    // The box went from 0 to 1 with the first click, and the double click did not toggle it back;
    // it adds only its own notification.
    EXPECT_EQ(w.grid->rowInt(2, kNotNull), 1);
    EXPECT_EQ(notes(spy), (std::vector<Note>{{GRID_SELCHANGE, 101, 0},
                                             {WM_GRID_TOGGLED, 101, kNotNull},
                                             {GRID_DBLCLK, 101, 0}}));
    spy.clear();
    // Neither a double click on the header nor one below the six rows counts as a double click on
    // a row, and the header one does not sort either, as a sort would have notified.
    QTest::mouseDClick(w.area(), Qt::LeftButton, {}, QPoint(kNameX, 4));
    QTest::mouseDClick(w.area(), Qt::LeftButton, {}, w.cell(kNameX, 8));
    EXPECT_EQ(spy.count(), 0);
}

TEST(GridControl, KeysMoveTheSelection) {
    GridWindow w(40);
    GridControl* grid = w.grid;
    grid->setFocus();
    QSignalSpy spy(grid, &GridControl::gridNotify);
    const int page = grid->core().rowsPerPage();
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(spy.count(), 0);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->selectedRow(), 0);
    QTest::keyClick(grid, Qt::Key_End);
    EXPECT_EQ(grid->selectedRow(), 39);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 40 - page);
    QTest::keyClick(grid, Qt::Key_PageUp);
    // PageUp moves by one row less than a page, so the old row stays in view: with eleven rows to
    // a page, 39 goes to 29 and the page shows 29 to 39.
    EXPECT_EQ(grid->selectedRow(), 39 - page + 1);
    EXPECT_EQ(grid->core().topRow(), 39 - page + 1);
    QTest::keyClick(grid, Qt::Key_Home);
    EXPECT_EQ(grid->selectedRow(), 0);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
    QTest::keyClick(grid, Qt::Key_PageDown);
    EXPECT_EQ(grid->selectedRow(), page - 1);
    // Down, End, PageUp, Home and PageDown each changed the selection once; the first Up had
    // nothing to move. Left and Right scroll the columns and send nothing.
    EXPECT_EQ(spy.count(), 5);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 1);
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(spy.count(), 5);
}

TEST(GridControl, OtherKeysGoToTheDialog) {
    GridWindow w(4);
    w.grid->setFocus();
    // Counts the key presses that reach the dialog. Qt passes a key on to the parent when the
    // focused widget ignores it, so Return and Escape arrive and Down, which the grid uses, does
    // not. Returning false lets the event go on as usual.
    struct Catcher : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            keys += e->type() == QEvent::KeyPress;
            return false;
        }
    } catcher;
    w.dialog->installEventFilter(&catcher);
    QTest::keyClick(w.grid, Qt::Key_Return);
    QTest::keyClick(w.grid, Qt::Key_Escape);
    QTest::keyClick(w.grid, Qt::Key_Down);
    EXPECT_EQ(catcher.keys, 2);
}

TEST(GridControl, DeleteRowNotifies) {
    GridWindow w(3);
    QSignalSpy spy(w.grid, &GridControl::gridNotify);
    w.grid->select(2);
    EXPECT_TRUE(w.grid->deleteRow(2));
    // The deleted row was both selected and last, so the selection falls back to the new last row
    // and notifies. The failed delete of row 5 sends nothing, which leaves two with the select
    // above.
    EXPECT_EQ(w.grid->selectedRow(), 1);
    EXPECT_FALSE(w.grid->deleteRow(5));
    EXPECT_EQ(spy.count(), 2);
}

// ---- painting ----

TEST(GridControl, PaintsStripesSelectionAndFocusColours) {
    GridWindow w(5);
    GridControl* grid = w.grid;
    const GridColours& colours = grid->colours();
    grid->select(2);
    grid->setFocus();
    ASSERT_TRUE(grid->core().hasFocus());
    QImage image = w.picture();
    // Holds image by reference, so after the second picture is taken the same lambda reads from
    // that one.
    auto at = [&](QPoint p) { return image.pixelColor(p); };
    EXPECT_EQ(at(QPoint(kNoteX, 3)), rgb(colours.header_background));
    EXPECT_EQ(at(QPoint(kNoteX, w.rowHeight() - 1)), QColor(Qt::black));
    EXPECT_EQ(at(w.cell(kNoteX, 0)), rgb(kStripeBackgrounds[0]));
    EXPECT_EQ(at(w.cell(kNoteX, 1)), rgb(kStripeBackgrounds[1]));
    EXPECT_EQ(at(w.cell(kNoteX, 2)), rgb(colours.selection_background));
    // Close to the lower edge of the selected row, and below it the top pixel of row 3. The two
    // show that the selection fills its row and does not run into the next.
    EXPECT_EQ(at(w.cell(kNoteX, 2) + QPoint(0, w.rowHeight() / 2 - 1)),
              rgb(colours.selection_background));
    EXPECT_EQ(at(w.cell(kNoteX, 3) - QPoint(0, w.rowHeight() / 2)), rgb(kStripeBackgrounds[1]));
    // The key column keeps its own colour; the grid line closes every cell of a row.
    EXPECT_EQ(at(w.cell(2, 0)), rgb(kKeyBackground));
    // The last pixel of the 30 wide key column; 149 is likewise the last pixel of Name, 30 + 120 -
    // 1.
    EXPECT_EQ(at(w.cell(29, 1)), rgb(colours.grid_line));
    EXPECT_EQ(at(w.cell(149, 3)), rgb(colours.grid_line));
    // Under the last row: a grid line across, then stripes without grid lines.
    const int bottom = grid->core().rowY(4) + w.rowHeight() - 1;
    EXPECT_EQ(at(QPoint(kNoteX, bottom)), rgb(colours.grid_line));
    EXPECT_EQ(at(w.cell(29, 5)), rgb(kKeyBackground));
    // The stripes keep counting past the data: row 5 would be odd and takes the second colour, row
    // 6 the first.
    EXPECT_EQ(at(w.cell(149, 5)), rgb(kStripeBackgrounds[1]));
    EXPECT_EQ(at(w.cell(149, 6)), rgb(kStripeBackgrounds[0]));
    // The last column reaches the right edge.
    EXPECT_EQ(at(w.cell(w.area()->width() - 1, 1)), rgb(kStripeBackgrounds[1]));

    w.button->setFocus();
    ASSERT_FALSE(grid->core().hasFocus());
    image = w.picture();
    EXPECT_EQ(at(w.cell(kNoteX, 2)), rgb(colours.selection_background_unfocused));
}

TEST(GridControl, PaintsTheFourCheckBoxes) {
    GridWindow w(6);
    const QImage image = w.picture();
    // The interior of a box lies 4 pixels right and down from its corner; its top-left pixels
    // are the sunken frame.
    auto box = [&](int column_x, int width, int row) {
        // Centres a 13 pixel box in the cell. For NN, starting at 200 and 30 wide, the left edge
        // is 200 + 15 - 6 = 209 and the box ends at 221.
        const int y = w.grid->core().rowY(row);
        return QPoint(column_x + width / 2 - 6, y + w.rowHeight() / 2 - 6);
    };
    // The corner is where the box should start and the face is the colour inside it: white when it
    // can be changed, grey when locked. The rows are picked from the data in GridWindow, such as
    // row 3 for the single locked cell.
    struct Case {
        const char* name;
        QPoint corner;
        QColor face;
    } cases[] = {
        {"on", box(30 + 120 + 50, 30, 0), QColor(255, 255, 255)},
        {"off", box(30 + 120 + 50, 30, 1), QColor(255, 255, 255)},
        {"read-only cell", box(30 + 120 + 50, 30, 3), QColor(192, 192, 192)},
        {"read-only column, off", box(30 + 120 + 50 + 30, 30, 0), QColor(192, 192, 192)},
        {"read-only column, on", box(30 + 120 + 50 + 30, 30, 1), QColor(192, 192, 192)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(image.pixelColor(c.corner), QColor(128, 128, 128));
        EXPECT_EQ(image.pixelColor(c.corner + QPoint(1, 1)), QColor(0, 0, 0));
        EXPECT_EQ(image.pixelColor(c.corner + QPoint(12, 12)), QColor(255, 255, 255));
        // Offset 9, 9 lies inside the box but off the tick, so it shows the face whether the box
        // is ticked or not; offset 5, 8 below lies on the tick.
        EXPECT_EQ(image.pixelColor(c.corner + QPoint(9, 9)), c.face);
    }
    // The tick: present in "on", absent in "off".
    EXPECT_EQ(image.pixelColor(cases[0].corner + QPoint(5, 8)), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(cases[1].corner + QPoint(5, 8)), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(cases[4].corner + QPoint(5, 8)), QColor(128, 128, 128));
}

TEST(GridControl, Screenshot) {
    GridWindow w(14);
    w.grid->select(4);
    w.grid->setFocus();
    const QString dir = QStringLiteral(ZDM_BINARY_DIR "/tests/dialogs/pictures");
    // QImage::save does not create directories and would return false without this. The pictures
    // are only written for viewing and are compared with nothing.
    QDir().mkpath(dir);
    const QImage image = w.dialog->grab().toImage();
    EXPECT_TRUE(image.save(dir + "/grid.png"));
    // The bar holds the value to its range, so with 14 rows and eleven to a page the view stops at
    // row 3 and not 6.
    w.grid->verticalScrollBar()->setValue(6);
    w.grid->horizontalScrollBar()->setValue(1);
    EXPECT_TRUE(w.dialog->grab().toImage().save(dir + "/grid_scrolled.png"));
}
