// What the dialogs with a grid share: columns declared as a table with their widths in tenths
// of the grid's sample text, and the row stripes of the window's colour scheme.
#pragma once

#include "zdm/dialogs/grid_control.h"
#include "zdm/ui/colours.h"

#include <cstdint>
#include <span>

namespace zdm {

struct GridColumn {
    int id;
    const char* header; // code page 1250
    int tenths;         // the width: the grid's sample width x tenths / 10
    std::uint32_t flags;
};

// Appends the columns in table order; every colour comes from the row stripes.
void addGridColumns(GridControl& grid, std::span<const GridColumn> columns);

// Two stripes, white and (224,248,240) under true colours, both white under basic colours,
// with black text.
void setDialogStripes(GridControl& grid, const colours::ColourScheme& scheme);

} // namespace zdm
