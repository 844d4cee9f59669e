// The About box: the name and version beside the program's icon.
#include "small_dialog_support.h"

#include "qt_test_app.h"
#include "zdm/dialogs/about_dialog.h"
#include "zdm/ui/dialog_template.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

using test::click;
using test::runDriven;

// Expected positions are worked out from the dialog's font, because dialog units turn into a
// different number of pixels with each font. Only the icon's 32 x 32 is in fixed pixels.
TEST(AboutDialog, TheIconStandsAtTheTextColumnAndTheLinesBesideIt) {
    test::SmallDialogFixture f;
    const int result = runDriven(
        "DLG_ABOUT", [&] { return runAboutDialog(f.env); },
        [&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Zorvu Data Modeller");
            const DialogUnits units = dialogUnits(dialog.font());
            const int m = units.toPixelsX(15);
            auto* icon = dialog.findChild<QLabel*>("ICO_APP");
            ASSERT_NE(icon, nullptr);
            auto* title = dialogControl<QLabel>(&dialog, 12);
            auto* version = dialogControl<QLabel>(&dialog, 13);
            EXPECT_EQ(title->text(), "Zorvu Data Modeller");
            EXPECT_EQ(version->text(), "Version 2.21");
            EXPECT_EQ(icon->geometry(), QRect(m, units.toPixelsY(10), 32, 32));
            // The text column starts after a margin, the icon and a second margin of the same
            // width, hence 2 * m + 32.
            EXPECT_EQ(title->geometry(), QRect(2 * m + 32, units.toPixelsY(10),
                                               units.toPixelsX(110), units.toPixelsY(8)));
            EXPECT_EQ(version->geometry(), QRect(2 * m + 32, units.toPixelsY(20),
                                                 units.toPixelsX(110), units.toPixelsY(8)));
            // The icon is drawn: not every pixel of it is transparent.
            const QImage picture = icon->pixmap().toImage();
            // The flag is part of both loop conditions, so the search ends at the first pixel that
            // is not fully transparent.
            bool drawn = false;
            for (int y = 0; y < picture.height() && !drawn; ++y)
                for (int x = 0; x < picture.width() && !drawn; ++x)
                    drawn = qAlpha(picture.pixel(x, y)) > 0;
            EXPECT_TRUE(drawn);
            test::grabToFile(dialog, "DLG_ABOUT");
            // Button 1 ends the dialog, and its number comes back as the result checked below.
            click(dialog, 1);
        });
    EXPECT_EQ(result, 1);
}

// Leaving by the keyboard gives 0, which tells it apart from the button's 1.
TEST(AboutDialog, EscapeEndsWithZero) {
    test::SmallDialogFixture f;
    const int result = runDriven(
        "DLG_ABOUT", [&] { return runAboutDialog(f.env); },
        [&](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(result, 0);
}

} // namespace
} // namespace zdm::test
