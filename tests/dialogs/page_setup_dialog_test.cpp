// "Page setup" on the offscreen platform, driven by control id: what it shows, the other
// side following the ratio when a field is left, the width kept within the orientation's
// range, OK and Cancel.
#include "page_dialogs_support.h"

#include "qt_test_app.h"

#include "zdm/ui/dialog_template.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace zdm::test {
namespace {

QLineEdit* field(QDialog& d, int id) {
    return dialogControl<QLineEdit>(&d, id);
}

// Types the text into the field and leaves it, as the focus moving elsewhere would.
void typeAndLeave(QDialog& d, int id, const QString& text) {
    QLineEdit* edit = field(d, id);
    edit->setText(text);
    // setText moves no focus, so the event is sent by hand; this works without the field really
    // holding the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}

using PageSetupDialogTest = PageDialogTest;

// The ratio is width over height: 760 / 1100 = 0.690909, shown with six decimals.
TEST_F(PageSetupDialogTest, ShowsThePageSizeAndItsRatio) {
    // Collected while the dialog is open, since its labels can only be read then, and compared
    // after it has closed.
    QStringList statics;
    openPageSetup([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "DLG_PAGESETUP");
        EXPECT_EQ(d.windowTitle(), "Page setup");
        EXPECT_EQ(field(d, IDC_PAGE_WIDTH)->text(), "760");
        EXPECT_EQ(field(d, IDC_PAGE_HEIGHT)->text(), "1100");
        EXPECT_EQ(field(d, IDC_PAGE_WIDTH)->maxLength(), 4);
        EXPECT_EQ(field(d, IDC_PAGE_HEIGHT)->maxLength(), 4);
        EXPECT_EQ(dialogControl<QLabel>(&d, IDC_PAGE_RATIO)->text(), "0.690909");
        for (const QLabel* label : d.findChildren<QLabel*>())
            statics << label->text();
        EXPECT_EQ(dialogControl<QPushButton>(&d, 1)->text(), "OK");
        EXPECT_TRUE(dialogControl<QPushButton>(&d, 1)->isDefault());
        EXPECT_EQ(dialogControl<QPushButton>(&d, 2)->text(), "Cancel");
        const QPalette palette = d.palette();
        EXPECT_EQ(palette.color(QPalette::Window), QColor(96, 208, 176));
        EXPECT_EQ(palette.color(QPalette::WindowText), QColor(0, 0, 0));
        grabToFile(d, "page_setup_dialog");
    });
    for (const char* text : {"Page width:", "Page height:", "pixels", "Ratio x/y:"})
        EXPECT_TRUE(statics.contains(text)) << text;
}

// `width` and `height` are the texts expected in both fields once the typed one has been left.
struct FieldCase {
    const char* name;
    int page_width, page_height; // when the dialog opens
    int field;                   // the field typed into and left
    const char* typed;
    const char* width;
    const char* height;
};

// The width is held to 500..1500 in portrait and 700..2000 in landscape, and the height is width /
// ratio with the fraction dropped: 500 / 0.690909 = 723.7 gives 723. A typed height of 1000 gives
// width 690 and stays 1000, as 690 is in range. A height of 600 would give 414, so the width
// becomes 500 and the height itself is replaced by 723. Text that is no number ends at the lower
// limit.
TEST_F(PageSetupDialogTest, LeavingAFieldGivesTheOtherFromTheRatioWithinTheRange) {
    const FieldCase cases[] = {
        {"portrait width below the range", 760, 1100, IDC_PAGE_WIDTH, "300", "500", "723"},
        {"portrait width in the range", 760, 1100, IDC_PAGE_WIDTH, "1000", "1000", "1447"},
        {"portrait width above the range", 760, 1100, IDC_PAGE_WIDTH, "1600", "1500", "2171"},
        {"height gives the width", 760, 1100, IDC_PAGE_HEIGHT, "1000", "690", "1000"},
        {"height whose width leaves the range", 760, 1100, IDC_PAGE_HEIGHT, "600", "500", "723"},
        {"text that is no number", 760, 1100, IDC_PAGE_WIDTH, "abc", "500", "723"},
        {"landscape width below the range", 1000, 800, IDC_PAGE_WIDTH, "600", "700", "560"},
        {"landscape width above the range", 1000, 800, IDC_PAGE_WIDTH, "2500", "2000", "1600"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, because the size at opening decides both the ratio and the
        // orientation: 1000 x 800 has ratio 1.25, so width 700 gives height 560.
        setup.page_width = c.page_width;
        setup.page_height = c.page_height;
        openPageSetup([&](QDialog& d) {
            typeAndLeave(d, c.field, c.typed);
            EXPECT_EQ(field(d, IDC_PAGE_WIDTH)->text(), c.width);
            EXPECT_EQ(field(d, IDC_PAGE_HEIGHT)->text(), c.height);
        });
        // Closed with Cancel: the page stays.
        EXPECT_EQ(setup.page_width, c.page_width);
        EXPECT_EQ(setup.page_height, c.page_height);
    }
}

// 1200 / 0.690909 = 1736.8, stored as 1736. The second opening starts from that stored page, so
// the cancelled 900 must leave 1200 x 1736 and not the first size.
TEST_F(PageSetupDialogTest, OkStoresTheSizeAndCancelKeepsThePage) {
    int result = openPageSetup([](QDialog& d) {
        typeAndLeave(d, IDC_PAGE_WIDTH, "1200");
        click(d, 1);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(setup.page_width, 1200);
    EXPECT_EQ(setup.page_height, 1736);

    result = openPageSetup([](QDialog& d) {
        typeAndLeave(d, IDC_PAGE_WIDTH, "900");
        click(d, 2);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(setup.page_width, 1200);
    EXPECT_EQ(setup.page_height, 1736);
}

TEST_F(PageSetupDialogTest, EnterInAFieldStoresWhatWasTyped) {
    // Enter presses OK without the field losing the focus first; the typed width counts,
    // fitted as leaving the field would.
    const int result = openPageSetup([](QDialog& d) {
        d.activateWindow();
        QLineEdit* width = field(d, IDC_PAGE_WIDTH);
        width->setFocus();
        // The typed digits must replace the 760 shown; added behind it, they would be cut by the
        // limit of four characters to 7604.
        width->selectAll();
        QTest::keyClicks(width, "400");
        // Return reaches OK because it is the default button. The 400 is below the portrait range,
        // so 500 x 723 is stored.
        QTest::keyClick(width, Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(setup.page_width, 500);
    EXPECT_EQ(setup.page_height, 723);
}

// Called directly and not through openPageSetup, as there is no dialog to drive; the answer is the
// same 0 as for Cancel.
TEST_F(PageSetupDialogTest, WithoutAPageRecordNothingOpens) {
    env.page_setup = nullptr;
    EXPECT_EQ(runPageSetupDialog(env), 0);
}

} // namespace
} // namespace zdm::test
