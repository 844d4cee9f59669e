// The page of the printed diagram: how many canvas pixels one printed sheet covers, and the
// pages chosen for the next print run. One record for the whole program; it lives for the
// process and is not saved. The arithmetic here is shared by the page size dialog and by
// fitting the page to the printer.
#pragma once

#include "zdm/edit/geometry.h"

#include <array>
#include <cstdint>

namespace zdm {

// A page of the grid the diagram area is cut into.
struct PageRef {
    std::int32_t column = 0;
    std::int32_t row = 0;
};

// 16 page columns and 16 page rows can be chosen on a diagram area of 4000 x 4000 (the area of
// every diagram that stays inside it); a larger area offers as many more in proportion
// (pageMarks).
inline constexpr int kPageMarks = 16;
inline constexpr int kMaxPrintedPages = 256; // pages printed in one run at most
inline constexpr int kPanelScale = 12;       // the page map shows the diagram at 1:12

struct PageSetup {
    // Sizes are kept in int: a page fitted to a very tall printer, or a printer of a very
    // high resolution, would not fit into 16 bits.
    int page_width = 760;   // canvas pixels
    int page_height = 1100; // canvas pixels
    int printer_width = 0;  // printable width of the printer in device pixels
    int printer_height = 0; // printable height of the printer in device pixels
    std::array<PageRef, kMaxPrintedPages> selected_pages{}; // in print order
    std::int16_t selected_count = 0;
};

// Width over height, in single precision (all page arithmetic works on this value; the
// products and quotients with it are exact to double precision before they are truncated).
float pageRatio(int width, int height);
// The height of a page of `width` with the ratio: width / ratio, truncated toward zero.
int pageHeightFor(int width, float ratio);
// The width of a page of `height` with the ratio: height x ratio, truncated toward zero.
int pageWidthFor(int height, float ratio);
// The page width within the range of the orientation: 700 ... 2000 for a landscape ratio
// (1.0 or more), 500 ... 1500 for a portrait one.
int limitPageWidth(int width, float ratio);

// The page fitted to a printer of printer_width x printer_height printable pixels: both are
// recorded, the width is limited to the printer's orientation and the height follows the
// printer's ratio. A printer without a printable area leaves the page as it is (false).
bool fitPageToPrinter(PageSetup& setup, int printer_width, int printer_height);

// The page grid over the diagram area (geometry::areaExtent: 4000 x 4000 unless the diagram
// reaches further): columns = area width / page width, plus one for a remainder; rows
// likewise.
int pageColumns(const PageSetup& setup, int area_width);
int pageRows(const PageSetup& setup, int area_height);
// How many page columns (or rows) of an area that wide (or high) can be chosen: 16 for an area
// of up to 4000 pixels, 16 for each 4000 of a larger one (128 at geometry::kMaxAreaSize),
// so that every page of a diagram that reaches beyond 4000 can be printed.
int pageMarks(int area_extent);

} // namespace zdm
