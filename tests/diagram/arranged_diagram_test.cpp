// The arrangement of a reverse-engineered model as the diagram draws it: the boxes measured
// by the diagram itself are placed apart, and every junction stands half way along the line
// the diagram draws between its two boxes.
#include "qt_app_support.h"
#include "zdm/diagram/app_state.h"
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/diagram_object.h"
#include "zdm/diagram/render.h"
#include "zdm/diagram/views.h"
#include "zdm/ui/fonts.h"

#include "zdm/edit/auto_layout.h"
#include "zdm/edit/geometry.h"
#include "zdm/edit/model_editor.h"
#include "zdm/model.h"
#include "zdm/reverse_script.h"

#include <gtest/gtest.h>

#include <iostream>

#include <QDir>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

namespace zdm::test {
namespace {

namespace fs = std::filesystem;

// The model on a canvas of its own, as the main window shows it at attribute level.
struct Drawn {
    explicit Drawn(Model& model) : editor(model) {
        initFonts(fonts);
        canvas = std::make_unique<Canvas>(nullptr, &recorder, 0, 0, 800, 600, 4000, 4000,
                                          QColor(200, 224, 240));
        view = std::make_unique<DiagramView>(editor, *canvas, settings, fonts);
        view->refreshDiagram(false, DetailLevel::Attribute);
        view->fitArea(); // the area as large as the objects need, as the window takes it
    }
    ~Drawn() {
        view.reset();
        canvas.reset();
    }
    ModelEditor editor;
    ViewSettings settings;
    DiagramFonts fonts;
    test::Recorder recorder;
    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<DiagramView> view;
};

// Where the line from a junction to one of its boxes leaves the box, 10 pixels out, as the
// diagram draws it; `second` picks a self-join's second connection.
geometry::Point lineEnd(const DiagramObject* junction, const DiagramObject* box, bool second) {
    int seen = 0;
    for (const Connection& c : box->connections()) {
        if (c.other != junction) continue;
        if (second && seen++ == 0) continue;
        return geometry::extendToward({box->canvasX() + c.x, box->canvasY() + c.y}, c.side, 10);
    }
    ADD_FAILURE() << "box " << box->identifier() << " holds no connection to its junction";
    return {};
}

// The boxes the straight line from a to b passes over, sampled pixel by pixel.
int boxesUnder(geometry::Point a, geometry::Point b, const std::vector<QRect>& boxes) {
    const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) + 1;
    int under = 0;
    for (const QRect& box : boxes) {
        for (int i = 0; i <= steps; ++i) {
            const QPoint p(a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps);
            if (box.contains(p)) {
                ++under;
                break;
            }
        }
    }
    return under;
}

void reverse(Model& model, const char* script) {
    const fs::path dir =
        fs::temp_directory_path() / ("zdm_layout_diagram_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path copy = dir / "script.sql";
    fs::copy_file(fs::path(ZDM_TEST_DATA) / script, copy, fs::copy_options::overwrite_existing);
    model.clearModel();
    model.stamp.db_server = 2;
    reverseEngineerScript(model, copy.string(), 2);
    fs::remove_all(dir);
}

void savePicture(Model& model, const std::string& name) {
    const QString dir = QStringLiteral(ZDM_BINARY_DIR "/tests/diagram/pictures");
    QDir().mkpath(dir);
    std::string error;
    EXPECT_TRUE(renderDiagram(model, dir.toStdString() + "/" + name, {}, &error)) << error;
}

// What the drawn lines run under: boxes (and the stamp) that a line from a junction's centre
// to the end of its stub at a box passes over, and junctions that stand on a box.
struct Obstructed {
    int lines = 0, junctions = 0;
};

Obstructed obstructed(const Drawn& drawn) {
    std::vector<QRect> boxes;
    for (const DiagramObject* o : drawn.canvas->objects())
        if (o->kind() != ObjectKind::Line) boxes.push_back(o->canvasRect());
    Obstructed found;
    for (const DiagramObject* o : drawn.canvas->objects()) {
        if (o->kind() != ObjectKind::Line || o->connections().size() != 2) continue;
        const DiagramObject* parent = o->connections()[0].other;
        const DiagramObject* child = o->connections()[1].other;
        const geometry::Point centre{o->centreX(), o->centreY()};
        found.lines += boxesUnder(centre, lineEnd(o, parent, false), boxes) +
                       boxesUnder(centre, lineEnd(o, child, parent == child), boxes);
        for (const QRect& box : boxes)
            found.junctions += box.intersects(o->canvasRect());
    }
    return found;
}

// The boxes apart inside the canvas; the junctions where their lines run under fewer boxes
// than half way along every line would leave them, and on no box.
TEST(AutoLayoutOnTheDiagram, RealModelDrawnApartWithItsLinesClearOfTheBoxes) {
    struct Case {
        const char* script;
        const char* picture;
    };
    for (const Case& c : {Case{"realworld/adventureworks/sqlserver.sql", "adventureworks"},
                          Case{"realworld/sakila/sqlserver.sql", "sakila"}}) {
        SCOPED_TRACE(c.script);
        Model model;
        reverse(model, c.script);
        ASSERT_GT(model.relationshipCount(), 0);
        savePicture(model, std::string("layout-") + c.picture + "-before.png");

        std::map<int, layout::Size> sizes;
        layout::Size stamp;
        {
            const Drawn before(model);
            for (const DiagramObject* o : before.canvas->objects()) {
                const layout::Size size{o->objectWidth(), o->objectHeight()};
                if (o->kind() == ObjectKind::Entity) sizes[o->identifier()] = size;
                if (o->kind() == ObjectKind::Stamp) stamp = size;
            }
        }
        layout::ModelRequest request;
        request.entity_size = [&](const Entity& e) { return sizes.at(e.id); };
        request.stamp_size = stamp;
        ASSERT_TRUE(layout::arrangeModel(model, request));
        savePicture(model, std::string("layout-") + c.picture + "-after.png");

        Obstructed arranged;
        {
            const Drawn after(model);
            std::vector<QRect> boxes;
            for (const DiagramObject* o : after.canvas->objects()) {
                if (o->kind() == ObjectKind::Line) continue;
                for (const QRect& other : boxes)
                    EXPECT_FALSE(o->canvasRect().intersects(other)) << "object " << o->identifier();
                boxes.push_back(o->canvasRect());
                EXPECT_TRUE(QRect(0, 0, after.canvas->areaWidth(), after.canvas->areaHeight())
                                .contains(o->canvasRect()));
            }
            arranged = obstructed(after);
        }
        // The same boxes with every junction half way along its line.
        for (int i = 0; i < model.relationshipCount(); ++i)
            model.setRelationshipPosition(model.relationshipAt(i), -1, -1);
        const Obstructed half_way = obstructed(Drawn(model));
        EXPECT_LT(arranged.lines, half_way.lines);
        EXPECT_LT(arranged.junctions, half_way.junctions);
        EXPECT_EQ(arranged.junctions, 0) << "a junction never covers a box";
        std::cout << c.picture << ": lines under boxes " << arranged.lines << " (half way "
                  << half_way.lines << "), junctions on boxes " << arranged.junctions
                  << " (half way " << half_way.junctions << ")\n";
    }
}

} // namespace
} // namespace zdm::test
