/*
 * Measures a font's average letter width and its height, then scales dialog-unit rectangles to
 * pixels from those two numbers.
 */
#include "dialog_units.h"

#include <QFontMetrics>
#include <QString>

namespace zdm::setup {

namespace {

// a * b / c rounded half away from zero.
int scaled(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    return static_cast<int>((product >= 0 ? product + c / 2 : product - c / 2) / c);
}

} // namespace

BaseUnits baseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const int width = metrics.horizontalAdvance(letters);
    // Averages the 52 letters with halves rounded up: a width of 390 gives 15, then 16 / 2 = 8 for
    // 7.5.
    return {(width / 26 + 1) / 2, metrics.height()};
}

QRect fromDialogUnits(const BaseUnits& units, int x, int y, int width, int height) {
    return {scaled(x, units.x, 4), scaled(y, units.y, 8), scaled(width, units.x, 4),
            scaled(height, units.y, 8)};
}

} // namespace zdm::setup
