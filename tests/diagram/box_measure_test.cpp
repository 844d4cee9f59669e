// The boxes measured without Qt are the boxes the canvas draws: every sample model and every
// real script of the test data, in both views and at every level, box by box to the pixel,
// and the texts themselves against the font metrics the canvas measures with.
#include "qt_app_support.h"
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/diagram_object.h"
#include "zdm/diagram/views.h"
#include "zdm/ui/fonts.h"

#include "zdm/edit/model_editor.h"
#include "zdm/measure/box_measure.h"
#include "zdm/model.h"
#include "zdm/reverse_script.h"
#include "zdm/script_parser.h"
#include "zdm/text.h"
#include "zdm/zer_file.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace zdm::test {
namespace {

namespace fs = std::filesystem;

const measure::BoxMeasurer& measurer() {
    static const auto instance = [] {
        std::string error;
        auto m = measure::BoxMeasurer::open(ZDM_BUILD_DATA_DIR, &error);
        EXPECT_TRUE(m) << error;
        return m;
    }();
    return *instance;
}

struct Look {
    const char* name;
    measure::NameView view;
    measure::Detail detail;
};
constexpr Look kLooks[] = {
    {"physical entity", measure::NameView::Physical, measure::Detail::Entity},
    {"physical attribute", measure::NameView::Physical, measure::Detail::Attribute},
    {"physical definition", measure::NameView::Physical, measure::Detail::Definition},
    {"logical entity", measure::NameView::Logical, measure::Detail::Entity},
    {"logical attribute", measure::NameView::Logical, measure::Detail::Attribute},
    {"logical definition", measure::NameView::Logical, measure::Detail::Definition},
};

// Every box of the model as the canvas lays it out in one look, held against the measurer.
void expectSameBoxes(Model& model, const Look& look) {
    SCOPED_TRACE(look.name);
    ModelEditor editor(model);
    ViewSettings settings;
    settings.view_mode = look.view;
    DiagramFonts fonts;
    initFonts(fonts);
    test::Recorder recorder;
    Canvas canvas(nullptr, &recorder, 0, 0, 800, 600, 4000, 4000, QColor(200, 224, 240));
    DiagramView view(editor, canvas, settings, fonts);
    view.refreshDiagram(false, look.detail);
    int boxes = 0;
    for (const DiagramObject* o : canvas.objects()) {
        const measure::BoxSize drawn{o->objectWidth(), o->objectHeight()};
        if (o->kind() == ObjectKind::Stamp) {
            EXPECT_EQ(measurer().stampBox(model), drawn) << "the stamp";
        } else if (o->kind() == ObjectKind::Entity) {
            const Entity* e = model.findEntity(std::int16_t(o->identifier()));
            ASSERT_TRUE(e);
            EXPECT_EQ(measurer().entityBox(*e, look.view, look.detail), drawn)
                << e->physical_name << " (" << e->logical_name << ")";
            ++boxes;
        }
    }
    EXPECT_EQ(boxes, model.entityCount());
}

} // namespace
} // namespace zdm::test

namespace zdm::measure {
// Found by the test framework beside the type.
void PrintTo(const BoxSize& s, std::ostream* os) {
    *os << s.width << " x " << s.height;
}
} // namespace zdm::measure

namespace zdm::test {
namespace {

TEST(BoxMeasure, SampleModelsAsTheCanvasDrawsThem) {
    for (const fs::path& path : {fs::path(ZDM_SOURCE_DIR) / "examples/shop.zer",
                                 fs::path(ZDM_TEST_DATA) / "files/example.zer"}) {
        SCOPED_TRACE(path.string());
        Model model;
        std::string reason;
        ASSERT_TRUE(loadModel(model, path.string(), LoadMode::Full, &reason)) << reason;
        for (const Look& look : kLooks)
            expectSameBoxes(model, look);
    }
}

std::vector<fs::path> realScripts() {
    std::vector<fs::path> scripts;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(ZDM_TEST_DATA)))
        if (e.is_regular_file() && e.path().extension() == ".sql" &&
            e.path().string().find("/corpus/") == std::string::npos)
            scripts.push_back(e.path());
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

TEST(BoxMeasure, EveryRealScriptAsTheCanvasDrawsIt) {
    const fs::path dir =
        fs::temp_directory_path() / ("zdm_box_measure_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::vector<fs::path> scripts = realScripts();
    ASSERT_GT(scripts.size(), 30u);
    int tables = 0;
    for (const fs::path& script : scripts) {
        SCOPED_TRACE(script.string());
        const fs::path copy = dir / "script.sql";
        fs::copy_file(script, copy, fs::copy_options::overwrite_existing);
        const std::uint32_t server =
            script.string().find("oracle") != std::string::npos ? kOracleServer : 2;
        Model model;
        model.stamp.db_server = std::int32_t(server);
        reverseEngineerScript(model, copy.string(), server);
        tables += model.entityCount();
        for (const Look& look : kLooks)
            expectSameBoxes(model, look);
    }
    EXPECT_GT(tables, 500);
    fs::remove_all(dir);
}

// Every character a model text can hold (code page 1250), and the ones between which the
// canvas may end a wrapped line, against the metrics of the canvas's own fonts.
std::vector<std::string> modelCharacters() {
    std::vector<std::string> characters;
    for (int byte = 0x20; byte <= 0xff; ++byte) {
        const std::string utf8 = cp1250ToUtf8(std::string(1, char(byte)));
        if (byte == 0x7f || (utf8 == "?" && byte != '?')) continue;
        characters.push_back(utf8);
    }
    return characters;
}

TEST(BoxMeasure, EveryPairOfModelCharactersMeasuresAsOnTheCanvas) {
    DiagramFonts fonts;
    initFonts(fonts);
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFontMetrics attribute(fonts.attribute_font, &device);
    const QFontMetrics title(fonts.title_font, &device);
    const std::vector<std::string> characters = modelCharacters();
    ASSERT_GT(characters.size(), 200u);
    int differences = 0;
    for (const std::string& a : characters) {
        for (const std::string& b : characters) {
            const std::string pair = a + b;
            const QString text = QString::fromStdString(pair);
            const int widthA = measurer().attributeFont().width(pair);
            const int widthT = measurer().titleFont().width(pair);
            if (widthA != attribute.horizontalAdvance(text) ||
                widthT != title.horizontalAdvance(text)) {
                ADD_FAILURE() << "width of \"" << pair << "\"";
                ++differences;
            }
            // A pair inside a word, in a paragraph a little too narrow for it, and in one so
            // narrow that every piece a line may end after takes a line of its own.
            const std::string paragraph = "Wrap " + pair + "wrap";
            const std::string word = "Wrap" + pair + "wrap";
            const int near = measurer().attributeFont().width(paragraph) - 3;
            for (const auto& [text, wrap] : {std::pair{paragraph, near}, std::pair{word, 1}}) {
                const QRect drawn = attribute.boundingRect(
                    QRect(0, 0, wrap, 100000), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                    QString::fromStdString(text));
                if (measurer().attributeFont().wrappedHeight(text, wrap) != drawn.height()) {
                    ADD_FAILURE() << "wrapped height of \"" << text << "\" at " << wrap;
                    ++differences;
                }
            }
            ASSERT_LT(differences, 20);
        }
    }
}

} // namespace
} // namespace zdm::test
