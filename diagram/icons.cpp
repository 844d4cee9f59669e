/*
 * Draws the diagram's small icons from SVG resources, rendering each one on first use and keeping
 * the image for later calls.
 */
#include "zdm/diagram/icons.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// The pictures are compiled into the static library; the resource must be registered before
// the first use, since nothing else refers to it.
static void registerDiagramResources() {
    // The macro cannot be used inside a namespace, so this function stays at global scope.
    Q_INIT_RESOURCE(diagram);
}

namespace zdm {

namespace {

const char* iconPath(DiagramIcon icon) {
    switch (icon) {
    case DiagramIcon::Key:
        return ":/zdm/icons/key.svg";
    case DiagramIcon::NotNull:
        return ":/zdm/icons/nn.svg";
    case DiagramIcon::Corner:
        return ":/zdm/icons/corner.svg";
    }
    return "";
}

void ensureResources() {
    // A static local is initialised once, so repeated calls register nothing further.
    static const bool done = (registerDiagramResources(), true);
    (void)done;
}

} // namespace

const QImage& DiagramIcons::image(DiagramIcon icon) {
    QImage& image = images_[int(icon)];
    if (image.isNull()) {
        ensureResources();
        // Twice the size keeps the icon sharp on dense screens and under zoom: 18 by 10 becomes 36
        // by 20.
        const QSize size = iconSize(icon) * 2;
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QSvgRenderer renderer(QString::fromLatin1(iconPath(icon)));
        QPainter p(&image);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
        p.end();
        // Set after rendering; set earlier, the painter would count in units of two pixels and the
        // picture would overrun the image.
        image.setDevicePixelRatio(2.0);
    }
    return image;
}

// EntityBox places its row text and sets its least row height by these sizes.
QSize iconSize(DiagramIcon icon) {
    return icon == DiagramIcon::Corner ? QSize(10, 10) : QSize(18, 10);
}

void DiagramIcons::draw(QPainter& painter, DiagramIcon icon, QPoint topLeft) {
    painter.drawImage(QRect(topLeft, iconSize(icon)), image(icon));
}

QIcon applicationIcon() {
    ensureResources();
    return QIcon(QStringLiteral(":/zdm/icons/app.svg"));
}

} // namespace zdm
