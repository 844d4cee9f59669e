#include "zdm/dialogs/grid_icons.h"

#include <QPainter>
#include <QSvgRenderer>

// The pictures are compiled into the static library; the resource is registered before they
// are rendered, since nothing else refers to it (registering it again changes nothing).
static void registerGridResources() {
    Q_INIT_RESOURCE(grid);
}

namespace zdm {

namespace {

// The order must match the values of GridIcon, which gridIcon uses as indexes.
const char* const kIconPaths[] = {":/zdm/grid/cb_on.svg", ":/zdm/grid/cb_off.svg",
                                  ":/zdm/grid/cb_on_ro.svg", ":/zdm/grid/cb_off_ro.svg"};

QImage renderIcon(const char* path) {
    QImage image(kGridIconSize, kGridIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QString::fromLatin1(path));
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, kGridIconSize, kGridIconSize));
    return image;
}

} // namespace

GridIcon gridCheckBoxIcon(bool on, bool read_only) {
    if (read_only) return on ? ICO_CBONRO : ICO_CBOFFRO;
    return on ? ICO_CBON : ICO_CBOFF;
}

GridIcons::GridIcons() {
    registerGridResources();
    for (std::size_t i = 0; i < images_.size(); ++i)
        images_[i] = renderIcon(kIconPaths[i]);
}

} // namespace zdm
