/*
 * Draws a model's diagram into a PNG, SVG or PDF file without a window. renderDiagram picks the
 * format from the path, builds a HiddenDiagram, draws its canvas into a byte buffer and hands the
 * bytes to replaceFile as the last step. measureDiagram builds the same HiddenDiagram but answers
 * just the layout, so its rectangles agree with a picture made from the same model and options.
 * Drawing needs a Qt application, which drawingApplication supplies when there is none.
 */
#include "zdm/diagram/render.h"

#include "zdm/diagram/canvas.h"
#include "zdm/diagram/diagram_object.h"
#include "zdm/diagram/views.h"
#include "zdm/ui/fonts.h"

#include "zdm/edit/model_editor.h"
#include "zdm/model.h"
#include "zdm/output_file.h"
#include "zdm/ui/message_texts.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>

namespace zdm {

namespace {

// Room around the used area, so frames and crow's feet at the edge stay whole.
constexpr int kMargin = 10;

// The hidden canvas reports junctions that place themselves; a picture keeps no positions.
class QuietHandler : public NotificationHandler {
public:
    int notify(Message, ObjectKind, int, int, int) override { return 0; }
};

enum class Format { Png, Svg, Pdf, Unknown };

// The last suffix counts, in any letter case: "a.b.PNG" is a PNG, and a name without a suffix is
// Unknown.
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

// Copies the text between matches unchanged and rewrites each family list; done marks the end of
// the part already copied. A list that already ends in sans-serif gets no second fallback, so
// another pass over the result changes nothing.
QByteArray withGenericFontFamily(const QByteArray& svg) {
    // font-family="MS Sans Serif" -> font-family="'MS Sans Serif', sans-serif": a viewer
    // without the face draws the text in its sans serif, as the diagram does, not in a serif.
    static const QRegularExpression family(QStringLiteral("font-family=\"([^\"]*)\""));
    QString text = QString::fromUtf8(svg);
    QString result;
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = family.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(done, match.capturedStart() - done);
        QString name = match.captured(1).trimmed();
        if (!name.endsWith(QLatin1String("sans-serif"))) {
            // Quotes go round a single bare name: Arial, Helvetica has a comma and becomes Arial,
            // Helvetica, sans-serif, since quoting it whole would make one name of two.
            if (!name.startsWith(QLatin1Char('\'')) && !name.contains(QLatin1Char(',')))
                name = QLatin1Char('\'') + name + QLatin1Char('\'');
            name += QLatin1String(", sans-serif");
        }
        result += QLatin1String("font-family=\"") + name + QLatin1Char('"');
        done = match.capturedEnd();
    }
    result += QStringView(text).mid(done);
    return result.toUtf8();
}

namespace {

// The model drawn on a canvas of its own that no window shows, as the program draws it.
class HiddenDiagram {
public:
    HiddenDiagram(const Model& model, const RenderOptions& options)
        : settings_(settingsOf(options)),
          canvas_(nullptr, &handler_, 0, 0, 800, 600, Canvas::kAreaSize, Canvas::kAreaSize,
                  colours::toQColor(settings_.scheme().canvas_background)),
          view_(model, canvas_, settings_, fonts_) {
        // The refresh comes last, when fonts, notation and line style are already set for it.
        initFonts(fonts_);
        canvas_.setNotation(options.notation);
        canvas_.setLineStyle(options.line_style);
        view_.refreshDiagram(false, options.detail_level);
    }
    const Canvas& canvas() const { return canvas_; }
    QColor background() const { return colours::toQColor(settings_.scheme().canvas_background); }
    RenderLayout layout() const {
        RenderLayout layout;
        QRect area = canvas_.usedArea();
        // An empty diagram still needs a picture with a size: the 1 x 1 area grows by the margin
        // and is cut at the canvas's edge, which leaves 11 x 11.
        if (area.isEmpty()) area = QRect(0, 0, 1, 1);
        layout.area = area.adjusted(-kMargin, -kMargin, kMargin, kMargin)
                          .intersected(QRect(0, 0, canvas_.areaWidth(), canvas_.areaHeight()));
        for (const DiagramObject* object : canvas_.objects())
            layout.objects.push_back({object->identifier(), object->canvasRect(), object->kind()});
        return layout;
    }

private:
    // Static because it runs while settings_ is being initialised, before the other members exist.
    static ViewSettings settingsOf(const RenderOptions& options) {
        ViewSettings settings;
        settings.view_mode = options.view_mode;
        settings.detail_level = options.detail_level;
        settings.true_colour = true;
        return settings;
    }

    // The order matters: members are built from the top down, so settings_ is ready when canvas_
    // asks for its background, and they are destroyed in reverse, so view_ and canvas_ go before
    // the handler and settings they were given.
    ViewSettings settings_;
    DiagramFonts fonts_;
    QuietHandler handler_;
    Canvas canvas_;
    DiagramView view_;
};

} // namespace

RenderLayout measureDiagram(const Model& model, const RenderOptions& options) {
    return HiddenDiagram(model, options).layout();
}

bool renderDiagram(const Model& model, const std::string& path, const RenderOptions& options,
                   std::string* error, RenderLayout* layout) {
    const Format format = formatOf(path);
    if (format == Format::Unknown) {
        setError(error, "the picture must be a .png, .svg or .pdf file: " + path);
        return false;
    }
    const HiddenDiagram diagram(model, options);
    const Canvas& canvas = diagram.canvas();
    const RenderLayout placed = diagram.layout();
    const QRect area = placed.area;
    // Filled in before drawing, so the caller has the layout even when drawing or writing then
    // fails.
    if (layout) *layout = placed;

    // Drawn into memory first, then written as every file of the program is, so that a
    // failure anywhere leaves an earlier picture whole.
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);
    bool drawn = true;
    switch (format) {
    case Format::Png: {
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(3780); // 96 dots per inch
        image.setDotsPerMeterY(3780);
        image.fill(diagram.background());
        QPainter painter(&image);
        canvas.renderDiagram(painter, area, false);
        // The painter must let go of the image before it is saved.
        painter.end();
        drawn = image.save(&file, "PNG");
        break;
    }
    case Format::Svg: {
        // SVG gets a buffer of its own, because the font families are corrected in the finished
        // text before it goes to file.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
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
        const QByteArray fixed = withGenericFontFamily(buffer.data());
        drawn = drawn && file.write(fixed) == fixed.size();
        break;
    }
    case Format::Pdf: {
        QPdfWriter pdf(&file);
        pdf.setCreator(QString::fromLatin1(texts::kProgramTitle));
        pdf.setResolution(72); // one canvas pixel is one point
        // An area of 300 x 200 gives a page of 300 x 200 points; ExactMatch keeps Qt from swapping
        // it for a standard size close to it.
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
    if (!drawn) {
        setError(error, "cannot draw the picture " + path);
        return false;
    }
    std::string reason;
    if (!replaceFile(path,
                     std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                     "", &reason)) {
        setError(error,
                 "cannot write " + path + ": " + (reason.empty() ? "unknown error" : reason));
        return false;
    }
    return true;
}

// Null means that an application exists already, not a failure. Otherwise the caller owns the
// result and keeps it alive while drawing.
std::unique_ptr<DrawingApplication> drawingApplication() {
    if (QApplication::instance()) return nullptr;
    // Qt reads the platform when the application is constructed, so this comes first; a platform
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<DrawingApplication>();
}

// Matches whole words in lower case; "Physical" gives nullopt.
std::optional<ViewMode> viewModeNamed(const std::string& word) {
    if (word == "physical") return ViewMode::Physical;
    if (word == "logical") return ViewMode::Logical;
    return std::nullopt;
}

std::optional<DetailLevel> detailLevelNamed(const std::string& word) {
    if (word == "entity") return DetailLevel::Entity;
    if (word == "attribute") return DetailLevel::Attribute;
    if (word == "definition") return DetailLevel::Definition;
    return std::nullopt;
}

} // namespace zdm
