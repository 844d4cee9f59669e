// Dialogs are declared as templates: a caption, a size and a table of controls, every
// position and size in dialog units. The builder makes the widgets, converts dialog units
// to pixels with the base units of the dialog font, names every control "id<N>" after its
// control id (so tests find it by id) and colours the dialog with the window's scheme:
// background, static texts and buttons in the dialog background colour with black text.
//
//     const DialogTemplate kTemplate{"DLG_Example", "Example", 200, 100, {
//         {101, ControlKind::Static, "Name:", 7, 9, 40, 8},
//         {102, ControlKind::Edit, "", 50, 7, 140, 12},
//         {1, ControlKind::PushButton, "OK", 90, 80, 50, 14, STYLE_DEFAULT_BUTTON},
//     }};
//     buildDialog(dialog, kTemplate, env.scheme);
//     auto* name = dialogControl<QLineEdit>(&dialog, 102);
#pragma once

#include "zdm/ui/colours.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QDialog;
class QLineEdit;

namespace zdm {

enum class ControlKind {
    Static,        // QLabel
    Edit,          // QLineEdit
    MultiLineEdit, // QPlainTextEdit
    PushButton,    // QPushButton
    CheckBox,      // QCheckBox
    RadioButton,   // QRadioButton
    ComboBox,      // QComboBox, a drop-down list (not editable)
    ListBox,       // QListWidget
    GroupBox,      // QGroupBox (a frame with a title; it holds no controls)
    Custom,        // a widget of the dialog's own, made by its factory (the grid)
};

enum ControlStyle : unsigned {
    STYLE_NONE = 0,
    STYLE_DEFAULT_BUTTON = 1, // the push button Enter presses
    STYLE_READ_ONLY = 2,      // edits
    STYLE_DISABLED = 4,       // the control starts greyed
    STYLE_PASSWORD = 8,       // edits show bullets
    STYLE_CENTRE = 16,        // static texts centred
    STYLE_RIGHT = 32,         // static texts right-aligned
    STYLE_SORT = 64,          // list and combo boxes keep their items sorted
    STYLE_NO_TAB_STOP = 128,
};

struct ControlTemplate {
    int id; // object name "id<N>"; several static texts may share -1
    ControlKind kind;
    const char* text;
    int x, y, width, height; // dialog units
    unsigned style = STYLE_NONE;
};

struct DialogTemplate {
    const char* name;    // the resource name, also the dialog's object name: "DLG_ENTITA"
    const char* caption; // window title
    int width, height;   // dialog units
    std::vector<ControlTemplate> controls;
};

// Base units of a font: the average width of its letters (the advance of "A".."Z" and
// "a".."z" divided by 52, rounded) and its line height, in pixels. One horizontal dialog
// unit is a quarter of the first, one vertical unit an eighth of the second.
struct DialogUnits {
    int base_x;
    int base_y;
    int toPixelsX(int units) const;
    int toPixelsY(int units) const;
    QRect toPixels(int x, int y, int width, int height) const;
};
DialogUnits dialogUnits(const QFont& font);

// Makes the control of a Custom entry; the builder places and names it.
using CustomControlFactory = std::function<QWidget*(const ControlTemplate&, QWidget* parent)>;

// Fills `dialog` (caption, fixed size, dialog font, colours, controls in table order, which
// is also the tab order). A Custom entry without a factory gets a plain, empty widget.
void buildDialog(QDialog& dialog, const DialogTemplate& form, const colours::ColourScheme& scheme,
                 const CustomControlFactory& custom = {});

// Places a dialog at (x, y) dialog units from the top left corner of its owner (of the
// screen without one), where the dialog's template puts it.
void placeDialog(QDialog& dialog, const QWidget* owner, int x, int y);

// The object name of a control: "id101".
QString controlName(int id);

// Runs `action` whenever the push button with the id is pressed.
void onButton(QDialog& dialog, int id, std::function<void()> action);
// The push button with the id ends the dialog with `result`.
void endOnButton(QDialog& dialog, int id, int result);

// The whole number in a line edit; text that is no number reads as 0.
int numberIn(const QLineEdit* edit);

// The control with the id, or null.
template <class W = QWidget> W* dialogControl(const QWidget* dialog, int id) {
    return dialog->findChild<W*>(controlName(id));
}

} // namespace zdm
