// The pictures of the diagram: the key and not-null marks of attribute rows, the corner mark
// of entity boxes, and the application icon. All are drawn for this project (resources/icons).
#pragma once

#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QSize>

#include <array>

class QPainter;

namespace zdm {

enum class DiagramIcon { Key, NotNull, Corner };

// Size of a picture as the diagram lays it out (key 18 x 10, NN 18 x 10, corner 10 x 10).
QSize iconSize(DiagramIcon icon);

// The pictures a canvas draws, each rendered for it once, at twice its size, so that they
// stay crisp on printed pages and on screens with a higher pixel ratio.
class DiagramIcons {
public:
    // Draws the picture with its top-left corner at the given point.
    void draw(QPainter& painter, DiagramIcon icon, QPoint topLeft);

private:
    const QImage& image(DiagramIcon icon);
    std::array<QImage, 3> images_;
};

// The program's window icon.
QIcon applicationIcon();

} // namespace zdm
