#include "zdm/ui/page_setup.h"

#include <algorithm>

namespace zdm {

namespace {

int pagesAcross(int area, int page) {
    if (page <= 0) return 0;
    return area / page + (area % page != 0 ? 1 : 0);
}

} // namespace

float pageRatio(int width, int height) {
    return height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
}

// The ratio is a single-precision value; the division and product are carried out in
// double precision before truncating (in single precision 760 / (4800 / 6600) would round
// up to 1045.0 before the truncation).
int pageHeightFor(int width, float ratio) {
    return ratio > 0.0f ? static_cast<int>(static_cast<double>(width) / static_cast<double>(ratio))
                        : width;
}

int pageWidthFor(int height, float ratio) {
    return static_cast<int>(static_cast<double>(height) * static_cast<double>(ratio));
}

int limitPageWidth(int width, float ratio) {
    if (ratio >= 1.0f) return std::clamp(width, 700, 2000);
    return std::clamp(width, 500, 1500);
}

bool fitPageToPrinter(PageSetup& setup, int printer_width, int printer_height) {
    if (printer_width <= 0 || printer_height <= 0) return false;
    setup.printer_width = printer_width;
    setup.printer_height = printer_height;
    const float ratio = pageRatio(printer_width, printer_height);
    setup.page_width = limitPageWidth(setup.page_width, ratio);
    setup.page_height = pageHeightFor(setup.page_width, ratio);
    return true;
}

int pageColumns(const PageSetup& setup, int area_width) {
    return pagesAcross(area_width, setup.page_width);
}

int pageRows(const PageSetup& setup, int area_height) {
    return pagesAcross(area_height, setup.page_height);
}

int pageMarks(int area_extent) {
    return kPageMarks *
           pagesAcross(std::max(area_extent, geometry::kAreaSize), geometry::kAreaSize);
}

} // namespace zdm
