// The diagram as a picture: the boxes, lines, crow's feet and the stamp exactly as the canvas
// shows them, cropped to the used area, drawn without a window into a PNG, SVG or PDF file.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QRect>

#include "zdm/diagram/notifications.h"
#include "zdm/diagram/view_mode.h"
#include "zdm/edit/geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zdm {

class Model;

struct RenderOptions {
    ViewMode view_mode = ViewMode::Physical;
    DetailLevel detail_level = DetailLevel::Attribute;
    geometry::Notation notation = geometry::Notation::Classic;
    geometry::LineStyle line_style = geometry::LineStyle::Straight;
};

// Where the picture's content lies: the drawn part of the canvas and every object on it, in
// canvas coordinates.
struct RenderLayout {
    QRect area;
    struct Object {
        int id;
        QRect rect;
        ObjectKind kind = ObjectKind::None;
    };
    std::vector<Object> objects;
};

// Draws the diagram of the model into `path`; the format follows the extension (".png",
// ".svg", ".pdf", any letter case). Needs a QApplication (the offscreen platform will do).
// False with the reason in `error` for an unknown extension or a file that cannot be written.
bool renderDiagram(const Model& model, const std::string& path, const RenderOptions& options,
                   std::string* error, RenderLayout* layout = nullptr);

// The SVG text with every font family followed by the generic sans-serif family.
QByteArray withGenericFontFamily(const QByteArray& svg);

// The layout of the picture without drawing it: the size and place of every object as the
// diagram draws the model.
RenderLayout measureDiagram(const Model& model, const RenderOptions& options);

// A Qt application for drawing, with the arguments it keeps references to for its whole life.
struct DrawingApplication {
    int argc = 1;
    char name[4] = "zdm";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
};

// A Qt application for drawing when there is none yet, on the offscreen platform unless the
// environment names another; null when one exists. The caller keeps it while it draws and
// lets it go before the program ends, so that its font database is shut down.
std::unique_ptr<DrawingApplication> drawingApplication();

// The view mode and level named by the words of `zdm render`: "physical", "logical";
// "entity", "attribute", "definition". None for any other word.
std::optional<ViewMode> viewModeNamed(const std::string& word);
std::optional<DetailLevel> detailLevelNamed(const std::string& word);

} // namespace zdm
