// The dialog template builder: dialog units to pixels with the dialog font's base units,
// control ids as object names, the kinds of controls, the default button, the dialog
// colouring, and the code page 1250 texts of the controls.
#include "qt_test_app.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/ui/fonts.h"
#include "zdm/ui/model_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace zdm::test {
namespace {

// Both conversions round to the nearest pixel in whole numbers: toPixelsX gives (units * base_x +
// 2) / 4 and toPixelsY gives (units * base_y + 4) / 8. With base units 6 and 13, 3 units across
// are (18 + 2) / 4 = 5, and 9 units down are (117 + 4) / 8 = 15. The rectangle converts its place
// and its size separately, so 7, 9, 40, 8 becomes 11, 15, 60, 13.
TEST(DialogUnits, ConvertWithTheBaseUnitsOfTheFont) {
    const DialogUnits units{6, 13};
    EXPECT_EQ(units.toPixelsX(4), 6);
    EXPECT_EQ(units.toPixelsX(400), 600);
    EXPECT_EQ(units.toPixelsX(3), 5) << "4.5 rounds up";
    EXPECT_EQ(units.toPixelsY(8), 13);
    EXPECT_EQ(units.toPixelsY(250), 406); // 406.25
    EXPECT_EQ(units.toPixels(7, 9, 40, 8), QRect(11, 15, 60, 13));
}

TEST(DialogUnits, BaseUnitsAreTheAverageLetterWidthAndTheLineHeight) {
    const QFont font = dialogFont();
    // QFont::family() gives the family that was asked for, even when the system draws with a
    // substitute. The expected base units are therefore worked out from the metrics below instead
    // of being fixed numbers.
    EXPECT_EQ(font.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(font.pointSize(), 8);
    const DialogUnits units = dialogUnits(font);
    const QFontMetrics metrics(font);
    EXPECT_EQ(units.base_y, metrics.height());
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Adding half of 52 rounds the average to the nearest pixel: a total of 300 gives 326 / 52 =
    // 6, where plain division would give 5.
    EXPECT_EQ(units.base_x, (letters + 26) / 52);
    EXPECT_GT(units.base_x, 2);
    EXPECT_LT(units.base_x, units.base_y);
}

// Places and sizes are in dialog units, and several tests lean on details of this table. Controls
// are created in this order, which is also the Tab order, so 104 must stay right after 103. The
// bottom left corner must stay free of controls, because a background pixel is read there. OK must
// be the default button and Cancel must start disabled.
const DialogTemplate kForm{
    "DLG_TEST",
    "Test dialog",
    200,
    120,
    {
        {101, ControlKind::Static, "Name:", 7, 9, 40, 8},
        {102, ControlKind::Edit, "first", 50, 7, 140, 12},
        {103, ControlKind::MultiLineEdit, "", 50, 22, 140, 30},
        {104, ControlKind::CheckBox, "Unique", 7, 56, 60, 10},
        {105, ControlKind::RadioButton, "Cascade", 70, 56, 60, 10},
        {106, ControlKind::ComboBox, "", 7, 70, 80, 60, STYLE_SORT},
        {107, ControlKind::ListBox, "", 100, 70, 90, 24},
        {108, ControlKind::GroupBox, "Rule", 5, 52, 190, 16},
        {109, ControlKind::Custom, "", 7, 84, 80, 10},
        {1, ControlKind::PushButton, "OK", 90, 100, 50, 14, STYLE_DEFAULT_BUTTON},
        {2, ControlKind::PushButton, "Cancel", 145, 100, 50, 14, STYLE_DISABLED},
    }};

TEST(DialogTemplate, BuildsEveryControlByIdAtItsPlace) {
    QDialog dialog;
    QWidget* custom_made = nullptr;
    // The factory is called for the Custom entry alone, so its check of the id also shows that no
    // other kind of control reaches it.
    buildDialog(dialog, kForm, colours::kTrueColours,
                [&custom_made](const ControlTemplate& c, QWidget* parent) {
                    EXPECT_EQ(c.id, 109);
                    custom_made = new QWidget(parent);
                    return custom_made;
                });
    // Taken only after buildDialog, which sets the dialog's font; units measured from the earlier
    // font could differ from those the controls were placed with.
    const DialogUnits units = dialogUnits(dialog.font());
    EXPECT_EQ(dialog.objectName(), QStringLiteral("DLG_TEST"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Test dialog"));
    // The width is the template's own only because the short caption needs less room than 200
    // units; buildDialog takes the larger of the two.
    EXPECT_EQ(dialog.size(), QSize(units.toPixelsX(200), units.toPixelsY(120)));

    EXPECT_NE(dialogControl<QLabel>(&dialog, 101), nullptr);
    ASSERT_NE(dialogControl<QLineEdit>(&dialog, 102), nullptr);
    EXPECT_EQ(dialogControl<QLineEdit>(&dialog, 102)->text(), QStringLiteral("first"));
    EXPECT_NE(dialogControl<QPlainTextEdit>(&dialog, 103), nullptr);
    EXPECT_NE(dialogControl<QCheckBox>(&dialog, 104), nullptr);
    EXPECT_NE(dialogControl<QRadioButton>(&dialog, 105), nullptr);
    ASSERT_NE(dialogControl<QComboBox>(&dialog, 106), nullptr);
    EXPECT_FALSE(dialogControl<QComboBox>(&dialog, 106)->isEditable()) << "a drop-down list";
    EXPECT_NE(dialogControl<QListWidget>(&dialog, 107), nullptr);
    EXPECT_NE(dialogControl<QGroupBox>(&dialog, 108), nullptr);
    // The widget the factory returned is itself the control: the builder names it after the id and
    // places it, with no wrapper around it.
    EXPECT_EQ(dialogControl(&dialog, 109), custom_made);
    EXPECT_EQ(dialogControl(&dialog, 999), nullptr);

    for (const ControlTemplate& c : kForm.controls) {
        SCOPED_TRACE(c.id);
        QWidget* control = dialogControl(&dialog, c.id);
        ASSERT_NE(control, nullptr);
        const QRect place = units.toPixels(c.x, c.y, c.width, c.height);
        EXPECT_EQ(control->pos(), place.topLeft());
        EXPECT_EQ(control->width(), place.width());
        // A drop-down list gets the smaller of its template height and its size hint, since the 60
        // units in the table count the opened list too. Its height is checked separately after the
        // loop.
        if (c.kind != ControlKind::ComboBox) {
            EXPECT_EQ(control->height(), place.height());
        }
    }
    EXPECT_LE(dialogControl(&dialog, 106)->height(), units.toPixelsY(60))
        << "a drop-down list is one line high when closed";
    test::grabToFile(dialog, "dialog_template");
}

// The builder remembers a label whose text has a "&" and makes the very next control in the table
// its buddy. "&Name" is followed by 101 and gets it; "Plain" has no key, so 102 is nobody's buddy.
TEST(DialogTemplate, LabelKeyLeadsToTheNextControl) {
    const DialogTemplate form{"DLG_KEYS",
                              "Keys",
                              100,
                              60,
                              {
                                  {-1, ControlKind::Static, "&Name", 5, 5, 40, 8},
                                  {101, ControlKind::Edit, "", 5, 15, 40, 12},
                                  {-1, ControlKind::Static, "Plain", 50, 5, 40, 8},
                                  {102, ControlKind::Edit, "", 50, 15, 40, 12},
                              }};
    QDialog dialog;
    buildDialog(dialog, form, colours::kTrueColours);
    // Both labels have the id -1 and so the same object name, so they are told apart by their
    // order among the children, which is the order of creation here.
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->buddy(), dialogControl(&dialog, 101));
    EXPECT_EQ(labels[1]->buddy(), nullptr);
}

TEST(DialogTemplate, DefaultButtonAndStyles) {
    QDialog dialog;
    buildDialog(dialog, kForm, colours::kTrueColours);
    auto* ok = dialogControl<QPushButton>(&dialog, 1);
    auto* cancel = dialogControl<QPushButton>(&dialog, 2);
    ASSERT_TRUE(ok && cancel);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_TRUE(ok->isEnabled());
    // With no factory given, the builder puts a plain QWidget in the slot, so the id can still be
    // looked up.
    EXPECT_NE(dialogControl(&dialog, 109), nullptr) << "a custom slot without a factory";
}

TEST(DialogTemplate, TabLeavesAMultiLineEdit) {
    QDialog dialog;
    buildDialog(dialog, kForm, colours::kTrueColours);
    dialog.show();
    auto* text = dialogControl<QPlainTextEdit>(&dialog, 103);
    text->setFocus();
    // A QPlainTextEdit would by default insert a tab character. The builder sets
    // setTabChangesFocus(true), so the text stays empty and the focus goes to the check box
    // created next.
    QTest::keyClick(text, Qt::Key_Tab);
    EXPECT_EQ(text->toPlainText(), QString());
    EXPECT_EQ(dialog.focusWidget(), dialogControl(&dialog, 104));
}

TEST(DialogTemplate, ColoursFollowTheSchemeItIsGiven) {
    struct Case {
        const char* name;
        const colours::ColourScheme& scheme;
        QColor background;
    };
    const Case cases[] = {{"true colours", colours::kTrueColours, QColor(96, 208, 176)},
                          {"basic colours", colours::kBasicColours, QColor(192, 192, 192)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog;
        buildDialog(dialog, kForm, c.scheme);
        EXPECT_EQ(dialog.palette().color(QPalette::Window), c.background);
        auto* label = dialogControl<QLabel>(&dialog, 101);
        // Only the dialog's palette is set by the builder; the label and the button take these
        // colours by inheriting from it.
        EXPECT_EQ(label->palette().color(QPalette::Window), c.background);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        EXPECT_EQ(dialogControl(&dialog, 1)->palette().color(QPalette::Button), c.background);
        EXPECT_EQ(dialogControl(&dialog, 1)->palette().color(QPalette::ButtonText),
                  QColor(0, 0, 0));
        EXPECT_EQ(
            dialogControl(&dialog, 1)->palette().color(QPalette::Disabled, QPalette::ButtonText),
            QColor(128, 128, 128));
        // One pixel in from the left and bottom edges no control of kForm is in the way: the
        // leftmost starts at 5 units and the lowest ends at 114 of 120. The pixel shows that the
        // background is really painted, not just set in the palette.
        const QImage picture = dialog.grab().toImage();
        EXPECT_EQ(picture.pixelColor(1, picture.height() - 2), c.background);
    }
}

// The button with the keyboard focus, the one Return presses, stands out on the dialog's
// colour: its picture differs from the same button without the focus by a clear frame.
TEST(DialogTemplate, TheFocusedButtonIsPlainToSee) {
    for (const colours::ColourScheme* scheme : {&colours::kTrueColours, &colours::kBasicColours}) {
        QDialog dialog;
        buildDialog(dialog, kForm, *scheme);
        // The template disables Cancel, and a disabled widget cannot take the focus; without this
        // line the focus could not be moved off OK for the second picture.
        dialogControl(&dialog, 2)->setEnabled(true);
        dialog.show();
        // hasFocus() is true only in the active window, and the button's paintEvent draws its
        // frame only when hasFocus() is true.
        QApplication::setActiveWindow(&dialog);
        auto* ok = dialogControl<QPushButton>(&dialog, 1);
        auto* cancel = dialogControl<QPushButton>(&dialog, 2);
        // Moves the focus to one button and takes a picture of another, letting pending events run
        // in between. Both calls below show OK, so the pictures differ only by the focus.
        const auto pictureOf = [](QPushButton* focused, QPushButton* shown) {
            focused->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            return shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage with = pictureOf(ok, ok);
        const QImage without = pictureOf(cancel, ok);
        ASSERT_EQ(with.size(), without.size());
        // Counts pixels whose grey value changes by 96 or more of 255. The two nested black frames
        // of paintEvent cover 2 * (w + h) - 20 and 2 * (w + h) - 28 pixels. For a button of 75 by
        // 23 that is 176 + 168 = 344, against the 188 asked for below; a single one of these
        // frames would not reach it.
        int strong = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (std::abs(qGray(with.pixel(x, y)) - qGray(without.pixel(x, y))) >= 96) ++strong;
        // At least a frame of one pixel around the button.
        EXPECT_GE(strong, 2 * (with.width() + with.height()) - 8) << scheme->dialog_background.r;
    }
}

// A caption wider than its dialog would be cut in the title bar: the dialog is widened to
// show it beside the window's buttons, and a dialog wide enough keeps its template's width.
TEST(DialogTemplate, TheWholeCaptionFitsTheTitleBar) {
    const DialogTemplate narrow{"DLG_NARROW", "Change database server", 60, 40, {}};
    QDialog dialog;
    buildDialog(dialog, narrow, colours::kTrueColours);
    QFont title = QApplication::font();
    title.setBold(true);
    // The builder reserves four title bar heights and 16 pixels beside the bold caption. Asking
    // for more than three leaves some slack, so the test does not repeat the exact formula.
    EXPECT_GT(dialog.width(), QFontMetrics(title).horizontalAdvance("Change database server") +
                                  3 * dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight));
    QDialog wide;
    buildDialog(wide, kForm, colours::kTrueColours);
    EXPECT_EQ(wide.width(), dialogUnits(wide.font()).toPixelsX(kForm.width));
}

TEST(DialogTemplate, PlacedFromItsOwnersCorner) {
    QWidget owner;
    // The owner stands away from the screen's origin so that a position relative to the owner and
    // one relative to the screen differ, which the check against the bare offset relies on.
    owner.setGeometry(120, 90, 400, 300);
    owner.show();
    QDialog dialog(&owner);
    buildDialog(dialog, kForm, colours::kTrueColours);
    const DialogUnits units = dialogUnits(dialog.font());
    const QPoint offset(units.toPixelsX(20), units.toPixelsY(50));
    // placeDialog measures its units from the dialog's font, so it has to come after buildDialog.
    // Without an owner, as for the second dialog, the offset is used as the screen position
    // itself.
    placeDialog(dialog, &owner, 20, 50);
    EXPECT_EQ(dialog.pos(), owner.mapToGlobal(offset));
    EXPECT_NE(dialog.pos(), offset);
    QDialog alone;
    buildDialog(alone, kForm, colours::kTrueColours);
    placeDialog(alone, nullptr, 20, 50);
    EXPECT_EQ(alone.pos(), offset);
}

TEST(DialogTemplate, NumberInALineEditIsZeroWhenItIsNoNumber) {
    // Blanks around the number are trimmed, but the rest must be a whole number from end to end:
    // "12a" gives 0, not 12. A result of 0 therefore does not tell a typed zero from an empty or
    // unreadable text.
    const struct {
        const char* text;
        int number;
    } cases[] = {{"12", 12}, {" 7 ", 7}, {"-3", -3}, {"", 0}, {"abc", 0}, {"12a", 0}, {"1.5", 0}};
    QLineEdit edit;
    for (const auto& c : cases) {
        edit.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(numberIn(&edit), c.number) << '"' << c.text << '"';
    }
}

TEST(ModelText, Cp1250AtTheWidgetBoundary) {
    const std::string cp1250 = "\x8A\x9A \xE8\xC8 \x9E"; // Šš čČ ž
    const QString shown = fromModelText(cp1250);
    EXPECT_EQ(shown, QString::fromUtf8("Šš čČ ž"));
    EXPECT_EQ(toModelText(shown), cp1250);
    EXPECT_EQ(fromModelText(static_cast<const char*>(nullptr)), QString());
    // The euro sign has the code 0x80 in code page 1250; the check mark has none and becomes a
    // question mark, so such a text does not survive the round trip.
    EXPECT_EQ(toModelText(QString::fromUtf8("€ ✓")), "\x80 ?");
}

} // namespace
} // namespace zdm::test

namespace zdm::test {
namespace {

TEST(DialogButtons, RunTheirActionOrEndTheDialog) {
    QDialog dialog;
    buildDialog(dialog,
                DialogTemplate{"DLG_Buttons",
                               "Buttons",
                               100,
                               40,
                               {{1, ControlKind::PushButton, "Ok", 5, 5, 40, 14},
                                {2, ControlKind::PushButton, "Cancel", 50, 5, 40, 14}}},
                colours::kTrueColours);
    int pressed = 0;
    onButton(dialog, 1, [&pressed] { ++pressed; });
    endOnButton(dialog, 2, 7);
    onButton(dialog, 99, [&pressed] { ++pressed; }); // no such button: nothing happens
    // exec() blocks until the dialog ends, so the clicks are queued beforehand and run once its
    // event loop has started. Cancel comes last because its click ends the dialog with 7, which
    // exec() returns.
    QTimer::singleShot(0, [&dialog] {
        dialogControl<QPushButton>(&dialog, 1)->click();
        dialogControl<QPushButton>(&dialog, 1)->click();
        dialogControl<QPushButton>(&dialog, 2)->click();
    });
    EXPECT_EQ(dialog.exec(), 7);
    EXPECT_EQ(pressed, 2);
}

TEST(DialogButtons, EnterPressesTheButtonThatHasTheKeyboard) {
    QDialog dialog;
    buildDialog(dialog,
                DialogTemplate{"DLG_Enter",
                               "Enter",
                               100,
                               40,
                               {{-1, ControlKind::Edit, "", 5, 5, 40, 12},
                                {1, ControlKind::PushButton, "Ok", 5, 20, 40, 14},
                                {2, ControlKind::PushButton, "Cancel", 50, 20, 40, 14}}},
                colours::kTrueColours);
    // Different results for the two buttons let the value from exec() tell which of them ended the
    // dialog.
    endOnButton(dialog, 1, 5);
    endOnButton(dialog, 2, 7);
    QTimer::singleShot(0, [&dialog] {
        QWidget* edit = dialogControl(&dialog, -1);
        edit->setFocus();
        // The line edit passes Return on to the dialog, which would click a default button.
        // Neither button has STYLE_DEFAULT_BUTTON, and the builder turns autoDefault off, so Qt
        // does not choose one itself.
        QTest::keyClick(edit, Qt::Key_Return); // no default button: nothing happens
        QWidget* cancel = dialogControl(&dialog, 2);
        cancel->setFocus();
        // With the focus on Cancel the button's own keyPressEvent turns Return into a click,
        // though it is not the default button.
        QTest::keyClick(cancel, Qt::Key_Return);
        // If Return did not end the dialog, this does so with 0, so the test fails on the result
        // instead of hanging in exec().
        if (dialog.isVisible()) dialog.done(0);
    });
    EXPECT_EQ(dialog.exec(), 7);
}

} // namespace
} // namespace zdm::test
