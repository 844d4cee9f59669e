/*
 * Renders the check box pictures from SVG resources into images shared through a use count: the
 * first acquireGridIcons draws them and the last releaseGridIcons empties them. gridIcon gives an
 * empty image outside that span.
 */
#include "zdm/dialogs/grid_icons.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <array>

// The pictures are compiled into the static library; the resource is registered before the
// first use, since nothing else refers to it.
static void registerGridResources() {
    Q_INIT_RESOURCE(grid);
}

namespace zdm {

namespace {

int g_users = 0;
std::array<QImage, 4> g_icons;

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

void acquireGridIcons() {
    if (g_users++ > 0) return;
    // A static initialiser runs once, so icons acquired again after a full release do not register
    // anew.
    static const bool registered = (registerGridResources(), true);
    (void)registered;
    for (int i = 0; i < int(g_icons.size()); ++i)
        g_icons[i] = renderIcon(kIconPaths[i]);
}

void releaseGridIcons() {
    // A release too many leaves the count at 0.
    if (g_users == 0 || --g_users > 0) return;
    for (QImage& image : g_icons)
        image = QImage();
}

int gridIconUsers() {
    return g_users;
}

const QImage& gridIcon(GridIcon icon) {
    return g_icons[icon];
}

} // namespace zdm
