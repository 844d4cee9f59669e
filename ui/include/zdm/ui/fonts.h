// The two fonts in which boxes are written (attribute rows, definitions and the stamp in the
// attribute font; entity titles in the bold title font with its colour) and the dialog that
// changes them. They live for the process and are not saved. Dialogs write in the dialog
// font.
#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace zdm {

struct DiagramFonts {
    QFont attribute_font;
    QFont title_font;
    QColor title_colour{0, 0, 0};
};

// Both fonts: "MS Sans Serif" (the system's sans serif stands in), 11 pixels, normal and
// bold. The title colour is not touched.
void initFonts(DiagramFonts& fonts);

// The font of every dialog: "MS Sans Serif" at 8 points (the system's sans serif stands in).
// Dialog units are measured in it.
QFont dialogFont();

// The font dialog on `font`; with `colour`, the dialog offers a text colour too. On OK the
// choice is written back (the colour only when one was passed) and the answer is true; on
// Cancel nothing changes.
bool chooseFont(QWidget* owner, QFont& font, QColor* colour);

} // namespace zdm
