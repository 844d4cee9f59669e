// The colours of the program: the two colour schemes ("True colors" and "Basic colors") and
// the fixed colours. The main window owns the scheme in use; the diagram and every dialog are
// handed it.
#pragma once

#include <QColor>

namespace zdm::colours {

struct Rgb {
    int r, g, b;
};

inline QColor toQColor(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

struct ColourScheme {
    Rgb canvas_background; // canvas background and the colour lines are erased in
    Rgb box_fill;          // entity boxes
    Rgb stamp_fill;        // the stamp box
    Rgb dialog_background; // every dialog
};

inline constexpr ColourScheme kTrueColours{
    {200, 224, 240}, {255, 228, 224}, {176, 196, 222}, {96, 208, 176}};
inline constexpr ColourScheme kBasicColours{
    {255, 255, 255}, {192, 192, 192}, {192, 192, 192}, {192, 192, 192}};

inline constexpr const ColourScheme& colourScheme(bool true_colour) {
    return true_colour ? kTrueColours : kBasicColours;
}

// Fixed colours, the same in both schemes.
inline constexpr Rgb kGrid{128, 128, 192};
inline constexpr Rgb kLineObjectFill{192, 192, 192};
inline constexpr Rgb kFrameShadow{128, 128, 128};
inline constexpr Rgb kFrameLight{255, 255, 255};
inline constexpr Rgb kLines{0, 0, 0};
inline constexpr Rgb kText{0, 0, 0};
inline constexpr Rgb kForeignKeyRow{0, 0, 255};
inline constexpr Rgb kMarkedPage{96, 208, 176};

} // namespace zdm::colours
