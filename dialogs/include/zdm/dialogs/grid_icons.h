// The four check box pictures of a grid, rendered when the grid is made. Each is a 32 x 32
// picture whose visible part is a 13 x 13 sunken check box in its top-left corner.
#pragma once

#include <QImage>

#include <array>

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

class GridIcons {
public:
    GridIcons();
    const QImage& operator[](GridIcon icon) const { return images_[icon]; }

private:
    std::array<QImage, 4> images_;
};

} // namespace zdm
