// Placing controls given in dialog units, as the setup window's layout is written.
//
// A horizontal dialog unit is a quarter of the dialog font's average character width, a
// vertical one an eighth of its height. (A small local conversion: the setup window is the
// only dialog of this program.)
#pragma once

#include <QRect>

class QFont;

namespace zdm::setup {

struct BaseUnits {
    int x; // average width of the letters a-z, A-Z
    int y; // height of the font
};

BaseUnits baseUnits(const QFont& font);
// A rectangle in dialog units converted to pixels, rounded as a window system does.
QRect fromDialogUnits(const BaseUnits& units, int x, int y, int width, int height);

} // namespace zdm::setup
