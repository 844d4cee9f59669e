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

#include <QDir>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

namespace zdm {
namespace {

namespace fs = std::filesystem;

// The model on a canvas of its own, as the main window shows it at attribute level.
struct Drawn {
    // The canvas has no parent widget and reports to the recorder. The fonts are filled in before
    // the view that takes them draws anything, and passing false to refreshDiagram builds the
    // objects afresh from the model.
    explicit Drawn(Model& model) : editor(model) {
        initFonts(fonts);
        canvas = std::make_unique<Canvas>(nullptr, &recorder, 0, 0, 800, 600, 4000, 4000,
                                          QColor(200, 224, 240));
        view = std::make_unique<DiagramView>(editor, *canvas, settings, fonts);
        view->refreshDiagram(false, DetailLevel::Attribute);
    }
    // The view was built on the canvas, so it is destroyed first, while the canvas still exists.
    ~Drawn() {
        view.reset();
        canvas.reset();
    }
    // The members are declared in the order they depend on each other: the editor, settings, fonts
    // and recorder exist before the constructor body builds the canvas and the view from them.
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
    // Counts matches to tell a self-join's two connections apart: with `second` true the first
    // match is skipped while seen is 0, and the next one is returned.
    int seen = 0;
    for (const Connection& c : box->connections()) {
        if (c.other != junction) continue;
        if (second && seen++ == 0) continue;
        // The connection point is relative to the box, so the box's canvas position is added
        // before moving 10 pixels out from its side.
        return geometry::extendToward({box->canvasX() + c.x, box->canvasY() + c.y}, c.side, 10);
    }
    // ADD_FAILURE marks the test as failed but does not stop it, so a default point is still
    // returned for the caller to go on with.
    ADD_FAILURE() << "box " << box->identifier() << " holds no connection to its junction";
    return {};
}

// Fills the model from a script under the test data directory, replacing whatever it held. It
// works on a copy in a directory named after the process id, so test processes running side by
// side do not remove each other's file.
void reverse(Model& model, const char* script) {
    const fs::path dir =
        fs::temp_directory_path() / ("zdm_layout_diagram_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path copy = dir / "script.sql";
    // Without overwrite_existing, a copy left by an earlier process with the same id would make
    // copy_file throw.
    fs::copy_file(fs::path(ZDM_TEST_DATA) / script, copy, fs::copy_options::overwrite_existing);
    model.clearModel();
    // Set after clearModel, so that clearing cannot undo it, and equal to the server number passed
    // to reverseEngineerScript.
    model.stamp.db_server = 2;
    reverseEngineerScript(model, copy.string(), 2);
    fs::remove_all(dir);
}

// Draws the model to a PNG under the build directory for a person to look at. A failed write fails
// the test with the renderer's message, but the checks after it still run.
void savePicture(Model& model, const std::string& name) {
    const QString dir = QStringLiteral(ZDM_BINARY_DIR "/tests/diagram/pictures");
    QDir().mkpath(dir);
    std::string error;
    EXPECT_TRUE(renderDiagram(model, dir.toStdString() + "/" + name, {}, &error)) << error;
}

TEST(AutoLayoutOnTheDiagram, RealModelDrawnApartWithJunctionsHalfWay) {
    struct Case {
        const char* script;
        const char* picture;
    };
    for (const Case& c : {Case{"realworld/adventureworks/sqlserver.sql", "adventureworks"},
                          Case{"realworld/northwind/sqlserver.sql", "northwind"}}) {
        SCOPED_TRACE(c.script);
        Model model;
        reverse(model, c.script);
        // With no relationships the junction loop at the end would check nothing and still pass.
        ASSERT_GT(model.relationshipCount(), 0);
        savePicture(model, std::string("layout-") + c.picture + "-before.png");

        // Sizes are taken from boxes the diagram has drawn, because the layout itself only
        // receives numbers through the request.
        std::map<int, layout::Size> sizes;
        layout::Size stamp;
        {
            // This drawing lives just for the block, so its canvas and view are gone before
            // arrangeModel changes the model.
            const Drawn before(model);
            for (const DiagramObject* o : before.canvas->objects()) {
                const layout::Size size{o->objectWidth(), o->objectHeight()};
                if (o->kind() == ObjectKind::Entity) sizes[o->identifier()] = size;
                if (o->kind() == ObjectKind::Stamp) stamp = size;
            }
        }
        layout::ModelRequest request;
        // at() throws for an entity that had no box, instead of arranging it with an invented
        // size.
        request.entity_size = [&](const Entity& e) { return sizes.at(e.id); };
        request.stamp_size = stamp;
        ASSERT_TRUE(layout::arrangeModel(model, request));
        savePicture(model, std::string("layout-") + c.picture + "-after.png");

        // A second drawing built from the arranged model, so the checks see the positions that
        // were stored in it.
        const Drawn after(model);
        std::vector<QRect> boxes;
        for (const DiagramObject* o : after.canvas->objects()) {
            if (o->kind() == ObjectKind::Line) continue;
            // Comparing with the boxes already collected tests each pair once. The stamp takes
            // part too, since only lines are skipped.
            for (const QRect& other : boxes)
                EXPECT_FALSE(o->canvasRect().intersects(other)) << "object " << o->identifier();
            boxes.push_back(o->canvasRect());
            EXPECT_TRUE(QRect(0, 0, 4000, 4000).contains(o->canvasRect()));
        }
        for (const DiagramObject* o : after.canvas->objects()) {
            if (o->kind() != ObjectKind::Line || o->connections().size() != 2) continue;
            SCOPED_TRACE("relationship " + std::to_string(o->identifier()));
            // The midpoint is the same whichever end is taken first, so the check does not depend
            // on the order of the two connections.
            const DiagramObject* parent = o->connections()[0].other;
            const DiagramObject* child = o->connections()[1].other;
            if (parent == child) continue; // beside its box, where the diagram puts it
            const geometry::Point a = lineEnd(o, parent, false);
            const geometry::Point b = lineEnd(o, child, false);
            // Integer division drops half a pixel, hence the tolerance of 1: ends at 100 and 205
            // give 152, and a centre from 151 to 153 passes.
            EXPECT_LE(std::abs(o->centreX() - (a.x + b.x) / 2), 1);
            EXPECT_LE(std::abs(o->centreY() - (a.y + b.y) / 2), 1);
        }
    }
}

} // namespace
} // namespace zdm
