/*
 * Looks up a font's measures by font and resolution, adding an entry on a miss; growing the deque
 * leaves earlier references valid.
 */
#include "text_measures.h"

#include <QPaintDevice>

namespace zdm {

FontMeasures& TextMeasures::of(const QFont& font, const QPaintDevice* device) {
    const int dpiX = device->logicalDpiX(), dpiY = device->logicalDpiY();
    for (FontMeasures& f : fonts_)
        if (f.matches(font, dpiX, dpiY)) return f;
    return fonts_.emplace_back(font, dpiX, dpiY, device);
}

} // namespace zdm
