// The setup window on the offscreen platform: its layout in dialog units, the step list shown
// one entry per tick, and "Close" as the only way out.
#include "zdm/setup/registration.h"
#include "zdm/setup/setup_dialog.h"
#include "zdm/ui/dialog_template.h"

#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

using namespace zdm::setup;

// The lines of a registration in which nothing failed.
QStringList completeEntries() {
    QStringList lines;
    // A default Report yields the success lines, and each std::string is read as UTF-8.
    for (const std::string& entry : progressEntries(Report{}))
        lines << QString::fromStdString(entry);
    return lines;
}
// Filled before main() runs, so progressEntries must not depend on globals that another source
// file initializes at run time, because the order between source files is not fixed.
const QStringList kEntries = completeEntries();

// Both pointers belong to the dialog and are valid only while it lives.
struct Controls {
    QListWidget* list;
    QPushButton* close;
};

// findChild matches type and object name and answers null when nothing fits. Only the layout test
// checks for that; the others use the pointers directly.
Controls controlsOf(SetupDialog& dialog) {
    return {dialog.findChild<QListWidget*>("id4"), dialog.findChild<QPushButton*>("id3")};
}

TEST(SetupWindow, LayoutFromItsTemplate) {
    const DialogTemplate& form = setupTemplate();
    EXPECT_STREQ(form.name, "DLG_SETUP");
    EXPECT_EQ(form.width, 200);
    EXPECT_EQ(form.height, 130);
    ASSERT_EQ(form.controls.size(), 2u);
    SetupDialog dialog(kEntries);
    const Controls c = controlsOf(dialog);
    ASSERT_NE(c.list, nullptr);
    ASSERT_NE(c.close, nullptr);
    // The units come from the font the dialog really has, so the expected pixels below follow the
    // font metrics of the machine.
    const DialogUnits units = dialogUnits(dialog.font());
    EXPECT_EQ(dialog.font().family(), "MS Sans Serif");
    EXPECT_EQ(dialog.font().pointSize(), 8);
    EXPECT_EQ(dialog.windowTitle(), "Zorvu Data Modeller Setup");
    EXPECT_EQ(dialog.size(), units.toPixels(50, 30, 200, 130).size());
    EXPECT_EQ(dialog.pos(), units.toPixels(50, 30, 200, 130).topLeft());
    EXPECT_EQ(c.list->geometry(), units.toPixels(10, 10, 180, 85));
    // In dialog units the button is centred (70 + 60 + 70 = 200) and starts 10 below the list,
    // which ends at 10 + 85 = 95.
    EXPECT_EQ(c.close->geometry(), units.toPixels(70, 105, 60, 14));
    EXPECT_EQ(c.close->text(), "Close");
    EXPECT_TRUE(c.close->isDefault());
    EXPECT_FALSE(c.list->isSortingEnabled());
    EXPECT_EQ(c.list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(96, 208, 176));
    EXPECT_EQ(c.close->palette().color(QPalette::Button), QColor(96, 208, 176));
    // The Active group is named because the button starts disabled, and a plain lookup would give
    // the colour for disabled text.
    EXPECT_EQ(c.close->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::black));
}

TEST(SetupWindow, OneEntryPerTickThenClose) {
    ASSERT_EQ(kEntries.size(), 10);
    EXPECT_EQ(kEntries.back(), "SETUP IS COMPLETE.");
    SetupDialog dialog(kEntries);
    const Controls c = controlsOf(dialog);
    EXPECT_TRUE(dialog.timer().isActive());
    EXPECT_EQ(dialog.timer().interval(), 300);
    EXPECT_FALSE(c.close->isEnabled());
    EXPECT_EQ(c.list->count(), 0);
    for (int tick = 1; tick <= kEntries.size(); ++tick) {
        // No event loop runs in this test, so the timer cannot fire by itself and each call is
        // exactly one tick.
        dialog.advance();
        ASSERT_EQ(c.list->count(), tick);
        EXPECT_EQ(c.list->item(tick - 1)->text(), kEntries[tick - 1]);
        // The last entry that is not empty is the one selected.
        int selected = tick - 1;
        // An empty entry leaves the selection on the line before it: if entry 1 is empty, tick 2
        // starts at row 1 and steps back to 0. The first entry must have text, or the index would
        // fall below zero.
        while (kEntries[selected].isEmpty())
            --selected;
        EXPECT_EQ(c.list->currentRow(), selected) << tick;
        EXPECT_FALSE(c.close->isEnabled()) << tick;
        EXPECT_TRUE(dialog.timer().isActive());
    }
    // The eleventh tick adds no line; it stops the timer and enables the button. Eleven ticks of
    // 300 ms take about 3.3 s, which fits the 10 s wait in the next test.
    dialog.advance();
    EXPECT_EQ(c.list->count(), kEntries.size());
    EXPECT_FALSE(dialog.timer().isActive());
    EXPECT_TRUE(c.close->isEnabled());
}

TEST(SetupWindow, OnlyCloseEndsIt) {
    SetupDialog dialog(kEntries);
    const Controls c = controlsOf(dialog);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The real timer shows every entry and then frees "Close".
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.close->isEnabled(); }, 10000));
    EXPECT_EQ(c.list->count(), kEntries.size());

    // The button is enabled by now, so this shows that Escape and a window close request are
    // refused even after the list is complete.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(finished.count(), 0);

    const QString dir = QStringLiteral(ZDM_BINARY_DIR "/tests/setup/pictures");
    QDir().mkpath(dir);
    EXPECT_TRUE(dialog.grab().save(dir + "/setup_dialog.png"));

    QTest::mouseClick(c.close, Qt::LeftButton);
    ASSERT_EQ(finished.count(), 1);
    // The result 1 equals QDialog::Accepted.
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(SetupWindow, FailuresAreListed) {
    const QStringList entries = {"Initializing setup...",
                                 "",
                                 "Registering zorvudm...",
                                 "  Cannot write /x/app-paths.ini: Permission denied",
                                 "",
                                 "SETUP IS NOT COMPLETE."};
    SetupDialog dialog(entries);
    const Controls c = controlsOf(dialog);
    // The bound is inclusive on purpose: six entries take six ticks, and the seventh enables the
    // button.
    for (int i = 0; i <= entries.size(); ++i)
        dialog.advance();
    ASSERT_EQ(c.list->count(), entries.size());
    EXPECT_EQ(c.list->item(3)->text(), entries[3]);
    // The list text keeps the two leading blanks of a failure line, while the tooltip drops them.
    EXPECT_EQ(c.list->item(3)->toolTip(), entries[3].trimmed());
    EXPECT_TRUE(c.close->isEnabled());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QString dir = QStringLiteral(ZDM_BINARY_DIR "/tests/setup/pictures");
    QDir().mkpath(dir);
    EXPECT_TRUE(dialog.grab().save(dir + "/setup_dialog_failed.png"));
}

} // namespace
} // namespace zdm::test
