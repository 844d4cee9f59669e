#include "render.h"

#include "app_state.h"
#include "canvas.h"
#include "fonts.h"
#include "views.h"

#include "zdm/model.h"
#include "zdm/zer_file.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <cstdio>
#include <cstring>

namespace zdm {

namespace {

// Room around the used area, so frames and crow's feet at the edge stay whole.
constexpr int kMargin = 10;

// The hidden canvas reports junctions that place themselves; a picture keeps no positions.
class QuietHandler : public NotificationHandler {
public:
    int notify(Message, int, int, int) override { return 0; }
};

enum class Format { Png, Svg, Pdf, Unknown };

Format formatOf(const std::string& path) {
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    if (suffix == QLatin1String("png")) return Format::Png;
    if (suffix == QLatin1String("svg")) return Format::Svg;
    if (suffix == QLatin1String("pdf")) return Format::Pdf;
    return Format::Unknown;
}

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

} // namespace

bool renderDiagram(Model& model, const std::string& path, const RenderOptions& options,
                   std::string* error) {
    const Format format = formatOf(path);
    if (format == Format::Unknown) {
        setError(error, "the picture must be a .png, .svg or .pdf file: " + path);
        return false;
    }
    AppState state;
    state.view_mode = options.view_mode;
    state.detail_level = options.detail_level;
    state.true_colour = true;
    DiagramFonts fonts;
    initFonts(fonts);
    QuietHandler handler;
    const colours::ColourScheme& scheme = colourScheme(state.true_colour);
    Canvas canvas(nullptr, &handler, 0, 0, 800, 600, Canvas::kAreaSize, Canvas::kAreaSize,
                  colours::toQColor(scheme.canvas_background));
    state.canvas = &canvas;
    DiagramView view(model, canvas, state, fonts);
    view.refreshDiagram(false, options.detail_level);

    QRect area = canvas.usedArea();
    if (area.isEmpty()) area = QRect(0, 0, 1, 1);
    area = area.adjusted(-kMargin, -kMargin, kMargin, kMargin)
               .intersected(QRect(0, 0, canvas.areaWidth(), canvas.areaHeight()));

    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, "cannot create " + path + ": " + file.errorString().toStdString());
        return false;
    }
    bool drawn = true;
    switch (format) {
    case Format::Png: {
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(3780); // 96 dots per inch
        image.setDotsPerMeterY(3780);
        image.fill(colours::toQColor(scheme.canvas_background));
        QPainter painter(&image);
        canvas.renderDiagram(painter, area, false);
        painter.end();
        drawn = image.save(&file, "PNG");
        break;
    }
    case Format::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(area.size());
        svg.setViewBox(QRect(QPoint(0, 0), area.size()));
        svg.setResolution(96);
        svg.setTitle(QString::fromLatin1(texts::kProgramTitle));
        QPainter painter;
        drawn = painter.begin(&svg);
        if (drawn) {
            canvas.renderDiagram(painter, area, false);
            drawn = painter.end();
        }
        break;
    }
    case Format::Pdf: {
        QPdfWriter pdf(&file);
        pdf.setCreator(QString::fromLatin1(texts::kProgramTitle));
        pdf.setResolution(72); // one canvas pixel is one point
        pdf.setPageSize(QPageSize(area.size(), QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        drawn = painter.begin(&pdf);
        if (drawn) {
            canvas.renderDiagram(painter, area, false);
            drawn = painter.end();
        }
        break;
    }
    case Format::Unknown:
        break;
    }
    if (!drawn || !file.commit()) {
        setError(error, "cannot write " + path + ": " + file.errorString().toStdString());
        return false;
    }
    return true;
}

namespace {

int usage() {
    std::fputs("usage: zdm render MODEL.zer -o OUT.png|OUT.svg|OUT.pdf [--view physical|logical] "
               "[--level entity|attribute|definition]\n",
               stderr);
    return 2;
}

} // namespace

int runRenderCommand(int argc, char** argv) {
    std::string model_path, out_path;
    RenderOptions options;
    for (int i = 0; i < argc; ++i) {
        const std::string word = argv[i];
        const bool has_value = i + 1 < argc;
        if (word == "-o" && has_value) {
            out_path = argv[++i];
        } else if (word == "--view" && has_value) {
            const std::string v = argv[++i];
            if (v == "physical")
                options.view_mode = CMD_PHYSICAL_VIEW;
            else if (v == "logical")
                options.view_mode = CMD_LOGICAL_VIEW;
            else
                return usage();
        } else if (word == "--level" && has_value) {
            const std::string v = argv[++i];
            if (v == "entity")
                options.detail_level = CMD_ENTITY_LEVEL;
            else if (v == "attribute")
                options.detail_level = CMD_ATTRIBUTE_LEVEL;
            else if (v == "definition")
                options.detail_level = CMD_DEFINITION_LEVEL;
            else
                return usage();
        } else if (!word.empty() && word[0] != '-' && model_path.empty()) {
            model_path = word;
        } else {
            return usage();
        }
    }
    if (model_path.empty() || out_path.empty()) return usage();

    // A picture needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !QApplication::instance())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int app_argc = 1;
    char app_name[] = "zdm";
    char* app_argv[] = {app_name, nullptr};
    std::unique_ptr<QApplication> app;
    if (!QApplication::instance()) app = std::make_unique<QApplication>(app_argc, app_argv);

    Model model;
    std::string error;
    if (!loadModel(model, model_path, LoadMode::Full, &error)) {
        std::fprintf(stderr, "zdm render: %s\n", error.c_str());
        return 1;
    }
    if (!renderDiagram(model, out_path, options, &error)) {
        std::fprintf(stderr, "zdm render: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace zdm
