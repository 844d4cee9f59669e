/*
 * Sets up a dialog's grid from outside the control: column widths scaled to the grid's font, and
 * row stripes that are tinted only when the scheme's dialog background equals the true-colour one.
 */
#include "zdm/dialogs/dialog_grid.h"

namespace zdm {

namespace {

bool isTrueColourScheme(const colours::ColourScheme& scheme) {
    const colours::Rgb ours = scheme.dialog_background;
    const colours::Rgb truth = colours::kTrueColours.dialog_background;
    return ours.r == truth.r && ours.g == truth.g && ours.b == truth.b;
}

} // namespace

void addGridColumns(GridControl& grid, std::span<const GridColumn> columns) {
    // Multiplying before dividing keeps the fraction: 25 tenths of a 50-pixel sample give 125
    // pixels.
    for (const GridColumn& column : columns)
        grid.addColumn(-1, column.id, grid.sampleWidth() * column.tenths / 10, column.header,
                       column.flags);
}

void setDialogStripes(GridControl& grid, const colours::ColourScheme& scheme) {
    const std::uint32_t stripe = isTrueColourScheme(scheme) ? 0xE0F8F0 : 0xFFFFFF;
    const std::uint32_t backgrounds[] = {0xFFFFFF, stripe};
    const std::uint32_t texts[] = {0x000000, 0x000000};
    grid.setStripeColours(backgrounds, texts);
}

} // namespace zdm
