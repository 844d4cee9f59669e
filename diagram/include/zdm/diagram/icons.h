// The pictures of the diagram: the key and not-null marks of attribute rows, the corner mark
// of entity boxes, and the application icon. All are drawn for this project (resources/icons).
#pragma once

#include <QIcon>
#include <QPoint>
#include <QSize>

class QPainter;

namespace zdm {

enum class DiagramIcon { Key, NotNull, Corner };

// Size of a picture as the diagram lays it out (key 18 x 10, NN 18 x 10, corner 10 x 10).
QSize iconSize(DiagramIcon icon);
// Draws the picture with its top-left corner at the given point.
void drawIcon(QPainter& painter, DiagramIcon icon, QPoint topLeft);
// The program's window icon.
QIcon applicationIcon();

} // namespace zdm
