// The four check box pictures of the grid, shared by every grid of the process: loaded when
// the first grid is created and freed when the last one goes. Each is a 32 x 32 picture whose
// visible part is a 13 x 13 sunken check box in its top-left corner.
#pragma once

class QImage;

namespace zdm {

enum GridIcon {
    ICO_CBON,    // white, ticked
    ICO_CBOFF,   // white, empty
    ICO_CBONRO,  // light grey, ticked (read-only)
    ICO_CBOFFRO, // light grey, empty (read-only)
};

inline constexpr int kGridIconSize = 32;
inline constexpr int kGridCheckBoxSize = 13;

GridIcon gridCheckBoxIcon(bool on, bool read_only);

// Counted: the first acquire loads the pictures, the last release frees them.
void acquireGridIcons();
void releaseGridIcons();
// How many grids hold the pictures.
int gridIconUsers();
// The picture; valid while at least one grid holds the pictures.
const QImage& gridIcon(GridIcon icon);

} // namespace zdm
