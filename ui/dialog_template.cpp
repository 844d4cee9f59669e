#include "zdm/ui/dialog_template.h"

#include "zdm/ui/fonts.h"
#include "zdm/ui/model_text.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace zdm {

namespace {

// Adding half the divisor first makes the integer division round to nearest, halves upwards, for
// values from zero up: 42 by 4 gives (42 + 2) / 4 = 11.
int divideRounded(int value, int by) {
    return (value + by / 2) / by;
}

// Enter on a push button that has the keyboard presses it, as Space does; Enter anywhere else
// goes on to the dialog (its default button).
class DialogPushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
    // The button that has the keyboard focus, the one Return presses, carries a black frame
    // inside its edge: the style's own mark is faint on the dialog colours.
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (!hasFocus()) return;
        QPainter painter(this);
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
};

// The width a title bar needs to show the whole caption beside the window's icon and its
// buttons: a dialog narrower than that is widened, its controls staying where they are.
int captionRoom(const QDialog& dialog) {
    QFont title = QApplication::font();
    title.setBold(true); // window managers often draw captions in bold
    const int buttons = 4 * dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return QFontMetrics(title).horizontalAdvance(dialog.windowTitle()) + buttons + 16;
}

// The parent owns the new widget. Id, position, greying and tab behaviour are left to buildDialog,
// which uses the result unchecked, so every path must return a widget.
QWidget* makeControl(const ControlTemplate& c, QWidget* parent,
                     const CustomControlFactory& custom) {
    const QString text = fromModelText(c.text);
    switch (c.kind) {
    case ControlKind::Static: {
        auto* label = new QLabel(text, parent);
        // With both alignment bits set, centring wins.
        label->setAlignment(((c.style & STYLE_CENTRE)  ? Qt::AlignHCenter
                             : (c.style & STYLE_RIGHT) ? Qt::AlignRight
                                                       : Qt::AlignLeft) |
                            Qt::AlignTop);
        label->setWordWrap(true);
        return label;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(text, parent);
        edit->setReadOnly(c.style & STYLE_READ_ONLY);
        if (c.style & STYLE_PASSWORD) edit->setEchoMode(QLineEdit::Password);
        return edit;
    }
    case ControlKind::MultiLineEdit: {
        auto* edit = new QPlainTextEdit(text, parent);
        edit->setReadOnly(c.style & STYLE_READ_ONLY);
        edit->setTabChangesFocus(true); // Tab goes on to the next control, as in a line edit
        return edit;
    }
    case ControlKind::PushButton: {
        auto* button = new DialogPushButton(text, parent);
        // In a dialog Qt makes push buttons auto-default, and the focused one would take over the
        // default role; switched off, that role stays with the STYLE_DEFAULT_BUTTON entry.
        button->setAutoDefault(false);
        button->setDefault(c.style & STYLE_DEFAULT_BUTTON);
        return button;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(text, parent);
    case ControlKind::RadioButton:
        return new QRadioButton(text, parent);
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(false);
        if (c.style & STYLE_SORT) combo->setInsertPolicy(QComboBox::InsertAlphabetically);
        return combo;
    }
    case ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        // A sorted list also places items added later, so a row number need not match the order of
        // insertion.
        list->setSortingEnabled(c.style & STYLE_SORT);
        return list;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(text, parent);
    case ControlKind::Custom:
        // An empty factory and one that answers null both end at the plain widget below.
        if (custom)
            if (QWidget* widget = custom(c, parent)) return widget;
        return new QWidget(parent);
    }
    return new QWidget(parent);
}

// Background, static texts and buttons: black on the dialog colour. Edits and lists keep
// their own white ground.
void colourDialog(QDialog& dialog, const colours::ColourScheme& scheme) {
    const QColor background = colours::toQColor(scheme.dialog_background);
    const QColor text = colours::toQColor(colours::kText);
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Button, background);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    // Greyed controls keep showing that they are greyed.
    const QColor greyed = colours::toQColor(colours::kFrameShadow);
    // setColor without a group writes all colour groups, so the disabled colours must come after
    // the general ones or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, greyed);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, greyed);
    palette.setColor(QPalette::Disabled, QPalette::Text, greyed);
    dialog.setPalette(palette);
    dialog.setAutoFillBackground(true);
}

} // namespace

// With base_x 6, 50 units give (300 + 2) / 4 = 75 pixels.
int DialogUnits::toPixelsX(int units) const {
    return divideRounded(units * base_x, 4);
}

// With base_y 13, 14 units give (182 + 4) / 8 = 23 pixels.
int DialogUnits::toPixelsY(int units) const {
    return divideRounded(units * base_y, 8);
}

// Each value is rounded by itself, so a right edge may differ by a pixel from the converted sum:
// at base_x 6, x 1 and width 1 give 2 + 2 = 4, while 2 units give 3.
QRect DialogUnits::toPixels(int x, int y, int width, int height) const {
    return QRect(toPixelsX(x), toPixelsY(y), toPixelsX(width), toPixelsY(height));
}

DialogUnits dialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // A total advance of 337 pixels gives a base of 6, 338 gives 7.
    return {divideRounded(letters, 52), metrics.height()};
}

void placeDialog(QDialog& dialog, const QWidget* owner, int x, int y) {
    const DialogUnits units = dialogUnits(dialog.font());
    const QPoint offset(units.toPixelsX(x), units.toPixelsY(y));
    // mapToGlobal counts from the owner's client area, inside its window frame.
    dialog.move(owner ? owner->mapToGlobal(offset) : offset);
}

void onButton(QDialog& dialog, int id, std::function<void()> action) {
    // An id that is missing or belongs to another widget class is passed over silently. The dialog
    // is the context object, so the connection ends with it; a second call for the same button
    // adds an action and does not replace the first.
    if (auto* button = dialogControl<QPushButton>(&dialog, id))
        QObject::connect(button, &QPushButton::clicked, &dialog, std::move(action));
}

void endOnButton(QDialog& dialog, int id, int result) {
    // The captured reference cannot outlive its dialog, because onButton ties the connection to
    // that same dialog.
    onButton(dialog, id, [&dialog, result] { dialog.done(result); });
}

int numberIn(const QLineEdit* edit) {
    bool ok = false;
    // Blanks around the number are dropped; "12a", an empty text and a value beyond int all fail
    // the conversion and read as 0, just like a typed 0.
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? value : 0;
}

QString controlName(int id) {
    return QStringLiteral("id%1").arg(id);
}

void buildDialog(QDialog& dialog, const DialogTemplate& form, const colours::ColourScheme& scheme,
                 const CustomControlFactory& custom) {
    dialog.setObjectName(QString::fromLatin1(form.name));
    dialog.setWindowTitle(fromModelText(form.caption));
    dialog.setFont(dialogFont());
    const DialogUnits units = dialogUnits(dialog.font());
    dialog.setFixedSize(std::max(units.toPixelsX(form.width), captionRoom(dialog)),
                        units.toPixelsY(form.height));
    colourDialog(dialog, scheme);
    QLabel* waiting_label = nullptr; // a label with a "&" key waits for its control
    for (const ControlTemplate& c : form.controls) {
        QWidget* control = makeControl(c, &dialog, custom);
        // The key of a label ("&Logical name") leads to the control after it.
        if (waiting_label) waiting_label->setBuddy(control);
        waiting_label = nullptr;
        if (c.kind == ControlKind::Static && QString::fromLatin1(c.text).contains(QLatin1Char('&')))
            waiting_label = static_cast<QLabel*>(control);
        control->setObjectName(controlName(c.id));
        QRect place = units.toPixels(c.x, c.y, c.width, c.height);
        // A drop-down list's height in the table includes its open list; the closed box is
        // one line high.
        if (c.kind == ControlKind::ComboBox)
            place.setHeight(std::min(place.height(), control->sizeHint().height()));
        control->setGeometry(place);
        if (c.style & STYLE_DISABLED) control->setEnabled(false);
        if (c.style & STYLE_NO_TAB_STOP) control->setFocusPolicy(Qt::ClickFocus);
        // A frame lies behind the controls it surrounds.
        if (c.kind == ControlKind::GroupBox) control->lower();
    }
}

} // namespace zdm
