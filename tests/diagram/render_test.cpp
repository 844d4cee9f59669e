// The diagram as a picture: the same boxes at the same places as on the canvas, cropped to
// the used area, in PNG, SVG and PDF, and `zdm render` as a user runs it.
#include "diagram_shop.h"
#include "qt_app_support.h"
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/diagram_object.h"
#include "zdm/diagram/render.h"
#include "zdm/diagram/views.h"
#include "zdm/ui/fonts.h"

#include "zdm/edit/model_editor.h"
#include "zdm/model.h"
#include "zdm/zer_file.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace zdm::test {
namespace {

// Gives each test its own temporary folder and a newly built shop model, so the pictures, model
// files and settings one test writes are never seen by another. The expected rectangles come from
// canvasPlaces(), which lays the same model out through DiagramView on a real Canvas; the renderer
// is therefore measured against the modeller's own layout and not against stored numbers.
class RenderTest : public testing::Test {
protected:
    // A failed ASSERT here makes the test framework skip the test body, so no test runs without a
    // folder to write into.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ids = test::buildShopModel(model);
    }
    std::string path(const char* name) const { return (dir.path() + "/" + name).toStdString(); }

    // The places the canvas of the modeller gives the objects of the model.
    std::map<int, QRect> canvasPlaces(ViewMode view_mode, DetailLevel level) {
        // Builds a second model instead of using the fixture's, which leaves the one being
        // rendered untouched by the editor. Rectangles are matched by identifier later, so this
        // relies on buildShopModel giving the same identifiers each time.
        Model copy;
        test::buildShopModel(copy);
        test::Recorder recorder;
        Canvas canvas(nullptr, &recorder, 0, 0, 742, 496, 4000, 4000, Qt::white);
        ViewSettings state;
        state.view_mode = view_mode;
        state.detail_level = level;
        DiagramFonts fonts;
        initFonts(fonts);
        ModelEditor editor(copy);
        // Declared after the editor, canvas, state and fonts it is given, so it is destroyed
        // before them.
        DiagramView view(editor, canvas, state, fonts);
        view.refreshDiagram(false, level);
        std::map<int, QRect> places;
        for (const DiagramObject* o : canvas.objects())
            places[o->identifier()] = o->canvasRect();
        return places;
    }

    // Removes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir dir;
    Model model;
    test::ShopIds ids;
};

TEST_F(RenderTest, PngHasTheCanvasLayoutCroppedToTheUsedArea) {
    RenderLayout layout;
    std::string error;
    const std::string out = path("shop.png");
    // The default options are used on purpose: the comparison below expects them to mean the
    // Physical view at Attribute level.
    ASSERT_TRUE(renderDiagram(model, out, RenderOptions{}, &error, &layout)) << error;
    QImage image(QString::fromStdString(out));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), layout.area.size());

    // The same objects at the same places as on the modeller's canvas.
    const std::map<int, QRect> places = canvasPlaces(ViewMode::Physical, DetailLevel::Attribute);
    // Equal counts catch a canvas object that is absent from the picture, which the loop over the
    // layout alone would not notice.
    ASSERT_EQ(layout.objects.size(), places.size());
    QRect used;
    for (const auto& object : layout.objects) {
        SCOPED_TRACE(object.id);
        EXPECT_EQ(object.rect, places.at(object.id));
        // Uniting with the initial null rectangle yields the other one, so the first object needs
        // no special case.
        used |= object.rect;
    }
    // Cropped: 10 pixels of room around what is drawn, and nothing of the empty canvas.
    // (Lines may reach a little beyond the boxes.)
    EXPECT_TRUE(
        layout.area.contains(used.adjusted(-10, -10, 10, 10).intersected(QRect(0, 0, 4000, 4000))));
    // The upper bound allows the 10 pixels of room plus 20 more for lines that leave the boxes.
    // The lower bound above is clipped to the canvas, since a margin cannot start at a negative
    // coordinate.
    EXPECT_TRUE(used.adjusted(-30, -30, 30, 30).contains(layout.area));
    EXPECT_EQ(layout.area.top(), 0) << "the stamp at y 10 has its 10 pixels of room";

    // Structure, not fonts: every box has its black outline at its corners and its fill
    // inside the frame; a junction is grey in its middle.
    for (const auto& object : layout.objects) {
        SCOPED_TRACE(object.id);
        // Layout rectangles are in canvas coordinates while the picture starts at the corner of
        // the used area. With an area starting at x 40, a box at x 50 is found in column 10.
        const QRect r = object.rect.translated(-layout.area.topLeft());
        // The width tells a junction from a box here, so a box exactly 10 pixels wide would be
        // checked as a junction.
        if (object.rect.width() == 10) {
            EXPECT_EQ(image.pixelColor(r.center()), QColor(192, 192, 192));
            continue;
        }
        // QRect's right and bottom edges are inclusive (left + width - 1), so these corners are
        // the last pixels of the box itself and not the first ones outside it.
        EXPECT_EQ(image.pixelColor(r.topRight()), QColor(0, 0, 0)); // top left: corner mark
        EXPECT_EQ(image.pixelColor(r.bottomRight()), QColor(0, 0, 0));
        const QColor fill = object.id == STAMP_ID ? QColor(176, 196, 222) : QColor(255, 228, 224);
        EXPECT_EQ(image.pixelColor(r.left() + 2, r.bottom() - 3), fill);
    }
    // Outside every object and line the picture shows the canvas background.
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), QColor(200, 224, 240));
}

TEST_F(RenderTest, ViewAndLevelChangeTheBoxes) {
    RenderLayout physical, titles;
    std::string error;
    ASSERT_TRUE(renderDiagram(model, path("a.png"), RenderOptions{}, &error, &physical));
    ASSERT_TRUE(renderDiagram(model, path("b.png"),
                              RenderOptions{ViewMode::Logical, DetailLevel::Entity}, &error,
                              &titles));
    const std::map<int, QRect> places = canvasPlaces(ViewMode::Logical, DetailLevel::Entity);
    for (const auto& object : titles.objects)
        EXPECT_EQ(object.rect, places.at(object.id));
    auto height = [](const RenderLayout& l, int id) {
        for (const auto& o : l.objects)
            if (o.id == id) return o.rect.height();
        return -1;
    };
    // The customer box must be lower at Entity level than with the default options.
    EXPECT_LT(height(titles, ids.customer), height(physical, ids.customer));
}

TEST_F(RenderTest, SvgAndPdf) {
    RenderLayout layout;
    std::string error;
    const std::string svg = path("shop.svg");
    ASSERT_TRUE(renderDiagram(model, svg, RenderOptions{}, &error, &layout)) << error;
    QSvgRenderer renderer(QString::fromStdString(svg));
    ASSERT_TRUE(renderer.isValid());
    // One unit of the SVG's view box equals one canvas pixel.
    EXPECT_EQ(renderer.viewBox().size(), layout.area.size());
    // Every text names the generic family after its face, so a viewer without the face
    // still draws a sans serif.
    QFile text(QString::fromStdString(svg));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(text.readAll());
    // Captures everything between the double quotes; the single quotes round a face name are part
    // of the value, as in 'MS Sans Serif', sans-serif.
    const QRegularExpression family(QStringLiteral("font-family=\"([^\"]*)\""));
    int families = 0;
    for (auto it = family.globalMatch(content); it.hasNext(); ++families)
        EXPECT_TRUE(it.next().captured(1).endsWith(", sans-serif"));
    // Without a match the loop above would check nothing and still pass.
    EXPECT_GT(families, 0);
    EXPECT_TRUE(content.contains("font-family=\"'MS Sans Serif', sans-serif\""));

    // The upper-case extension checks that the format is chosen regardless of case.
    const std::string pdf = path("shop.PDF");
    ASSERT_TRUE(renderDiagram(model, pdf, RenderOptions{}, &error)) << error;
    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
}

TEST_F(RenderTest, EmptyModelShowsTheStamp) {
    Model empty;
    RenderLayout layout;
    std::string error;
    ASSERT_TRUE(renderDiagram(empty, path("empty.png"), RenderOptions{}, &error, &layout));
    // Must stop the test on failure, because the next line indexes the first element.
    ASSERT_EQ(layout.objects.size(), 1u);
    EXPECT_EQ(layout.objects[0].id, STAMP_ID);
}

TEST_F(RenderTest, Failures) {
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"unknown format", path("shop.gif")},
        {"no extension", path("shop")},
        {"missing folder", path("no/such/folder/shop.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(renderDiagram(model, c.path, RenderOptions{}, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(c.path)));
    }
}

TEST_F(RenderTest, TheZdmCommand) {
    const std::string model_file = path("shop.zer");
    std::string reason;
    ASSERT_TRUE(saveModel(model, model_file, &reason)) << reason;
    struct Case {
        const char* name;
        QStringList args;
        int status;
        const char* out; // the file that must exist afterwards, or null
    };
    const QString m = QString::fromStdString(model_file);
    const QString d = dir.path() + "/";
    // Status 2 stands for arguments the command rejects, 1 for a run that fails on its model or
    // output format. The failing cases that name a PNG share y.png, so one check after the loop
    // covers them all.
    const Case cases[] = {
        {"png", {"render", m, "-o", d + "z.png"}, 0, "z.png"},
        {"svg logical", {"render", m, "-o", d + "z.svg", "--view", "logical"}, 0, "z.svg"},
        {"pdf definition", {"render", m, "-o", d + "z.pdf", "--level", "definition"}, 0, "z.pdf"},
        {"unknown view", {"render", m, "-o", d + "y.png", "--view", "sideways"}, 2, nullptr},
        {"unknown level", {"render", m, "-o", d + "y.png", "--level", "all"}, 2, nullptr},
        {"crow's foot", {"render", m, "-o", d + "n.png", "--notation", "crowsfoot"}, 0, "n.png"},
        {"unknown notation", {"render", m, "-o", d + "y.png", "--notation", "uml"}, 2, nullptr},
        {"no output", {"render", m}, 2, nullptr},
        {"missing model", {"render", d + "none.zer", "-o", d + "y.png"}, 1, nullptr},
        {"unknown format", {"render", m, "-o", d + "y.bmp"}, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess zdm;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM"); // the command finds its way without a display itself
        env.remove("DISPLAY");
        // Points the command at a settings file in the temporary folder, so the settings of
        // whoever runs the tests cannot change the result.
        env.insert("ZORVUDM_CONFIG", dir.path() + "/zorvudm.ini");
        zdm.setProcessEnvironment(env);
        zdm.start(QStringLiteral(ZDM_BINARY_DIR "/cli/zdm"), c.args);
        ASSERT_TRUE(zdm.waitForFinished(30000));
        // The streamed message is evaluated only when the check fails, so on a match the error
        // output is still unread for the check further down.
        EXPECT_EQ(zdm.exitCode(), c.status) << zdm.readAllStandardError().toStdString();
        if (c.out) {
            EXPECT_TRUE(QFile::exists(d + c.out));
        }
        if (c.status != 0) {
            EXPECT_FALSE(zdm.readAllStandardError().isEmpty());
        }
    }
    EXPECT_FALSE(QFile::exists(d + "y.png"));
    EXPECT_FALSE(QImage(d + "z.png").isNull());
}

// Without --notation the picture follows the Notation setting, as the window does.
TEST_F(RenderTest, TheNotationSettingChoosesTheDrawing) {
    const std::string model_file = path("shop.zer");
    std::string reason;
    ASSERT_TRUE(saveModel(model, model_file, &reason)) << reason;
    // Runs the command once with the given Notation setting and returns the picture. The checks
    // inside are EXPECT because ASSERT returns without a value, which a lambda returning QImage
    // cannot do.
    auto render = [&](const QString& out, const QStringList& extra, const char* setting) {
        QFile ini(dir.path() + "/zorvudm.ini");
        // WriteOnly truncates the file, so each run sees only its own setting.
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("[ZORVUDM_ini]\nNotation=") + setting + "\n");
        // Closing flushes the text to disk before the command starts reading it.
        ini.close();
        QProcess zdm;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZORVUDM_CONFIG", ini.fileName());
        zdm.setProcessEnvironment(env);
        zdm.start(QStringLiteral(ZDM_BINARY_DIR "/cli/zdm"),
                  QStringList{"render", QString::fromStdString(model_file), "-o", out} + extra);
        EXPECT_TRUE(zdm.waitForFinished(30000));
        EXPECT_EQ(zdm.exitCode(), 0) << zdm.readAllStandardError().toStdString();
        return QImage(out);
    };
    const QString d = dir.path() + "/";
    // The setting says classic here, so a crow's foot picture shows that the option wins over the
    // setting.
    const QImage byOption = render(d + "a.png", {"--notation", "crowsfoot"}, "classic");
    const QImage bySetting = render(d + "b.png", {}, "crowsfoot");
    const QImage classic = render(d + "c.png", {}, "classic");
    const QImage unknown = render(d + "d.png", {}, "sideways");
    // Two null images compare equal, so the comparison below means something only once one of them
    // is known to have loaded.
    ASSERT_FALSE(byOption.isNull());
    EXPECT_EQ(bySetting, byOption);
    // Shows that the notation really alters the picture; otherwise the equality above would prove
    // nothing.
    EXPECT_NE(classic, byOption);
    EXPECT_EQ(unknown, classic) << "an unknown setting draws the classic lines";
}

} // namespace
} // namespace zdm::test
