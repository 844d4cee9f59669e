// Printing the diagram: the page fitted to the printer, the chosen pages printed into a PDF
// file and looked at as the print system's tools see them (pages, sizes, text, and the
// pictures rasterised), the printer errors, and "Printer setup...", "Page size..." and
// "Print..." in the main window.
#include "diagram_shop.h"
#include "main_window_probe.h"
#include "qt_app_support.h"
#include "window_test.h"
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/commands.h"
#include "zdm/diagram/diagram_object.h"
#include "zdm/diagram/entity_box.h"
#include "zdm/diagram/line_object.h"
#include "zdm/diagram/main_window.h"
#include "zdm/diagram/printing.h"
#include "zdm/diagram/views.h"
#include "zdm/dialogs/page_panel.h"
#include "zdm/ui/fonts.h"

#include "zdm/edit/geometry.h"
#include "zdm/edit/model_editor.h"
#include "zdm/model.h"
#include "zdm/zer_file.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace zdm::test {
namespace {

// ---- the page fitted to the printer ---------------------------------------------------------

struct ScaleCase {
    const char* name;
    int printer_width, printer_height;
    int page_width;           // before
    int fitted_width, height; // after
};

TEST(PageScale, FollowsThePrintersRatioInSinglePrecision) {
    const ScaleCase cases[] = {
        {"portrait 0.75 keeps the width", 4800, 6400, 760, 760, 1013},
        {"truncation on the single-precision ratio", 4800, 6600, 760, 760, 1044},
        {"landscape raises 600 to 700", 6400, 4800, 600, 700, 524}, // ratio 1.3333334f
        {"landscape caps at 2000", 6400, 4800, 2500, 2000, 1499},
        {"square counts as landscape", 5000, 5000, 650, 700, 700},
        {"portrait raises 300 to 500", 4800, 6400, 300, 500, 666},
        {"portrait caps at 1500", 4800, 6400, 1800, 1500, 2000},
        {"A4 at 300 dpi", 2480, 3508, 760, 760, 1075},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        PageSetup setup;
        setup.page_width = c.page_width;
        ASSERT_TRUE(fitPageToPrinter(setup, c.printer_width, c.printer_height));
        EXPECT_EQ(setup.page_width, c.fitted_width);
        EXPECT_EQ(setup.page_height, c.height);
        EXPECT_EQ(setup.printer_width, c.printer_width);
        EXPECT_EQ(setup.printer_height, c.printer_height);
    }
    // In double precision 4800 x 6600 would give 1045: the single-precision ratio is kept.
    EXPECT_EQ(int(760 / (4800.0 / 6600.0)), 1045);
}

TEST(PageScale, WithoutAPrinterThePageStays) {
    PageSetup setup;
    EXPECT_FALSE(computePageScale(setup, nullptr));
    EXPECT_EQ(setup.page_width, 760);
    EXPECT_EQ(setup.page_height, 1100);
    // A printer without a printable area changes nothing either.
    EXPECT_FALSE(fitPageToPrinter(setup, 0, 6400));
    EXPECT_FALSE(fitPageToPrinter(setup, 4800, -1));
    EXPECT_EQ(setup.page_width, 760);
    EXPECT_EQ(setup.page_height, 1100);
    EXPECT_EQ(setup.printer_width, 0);
}

// A PDF printer on A4 at 300 dots per inch without margins: 2480 x 3508 printable pixels.
std::unique_ptr<QPrinter> pdfPrinter(const QString& file) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setResolution(300);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return printer;
}

TEST(PageScale, ReadsThePrintableAreaOfARealPrinter) {
    QTemporaryDir dir;
    const auto printer = pdfPrinter(dir.path() + "/x.pdf");
    PageSetup setup;
    ASSERT_TRUE(computePageScale(setup, printer.get()));
    // The printable area in device pixels, as the printer rounds it.
    EXPECT_EQ(setup.printer_width, printer->width());
    EXPECT_EQ(setup.printer_height, printer->height());
    EXPECT_NEAR(setup.printer_width, 2480, 1);
    EXPECT_NEAR(setup.printer_height, 3508, 1);
    EXPECT_EQ(setup.page_width, 760);
    EXPECT_EQ(setup.page_height, 1075);
    // Landscape paper turns the ratio over.
    printer->setPageOrientation(QPageLayout::Landscape);
    ASSERT_TRUE(computePageScale(setup, printer.get()));
    EXPECT_EQ(setup.printer_width, printer->width());
    EXPECT_EQ(setup.page_width, 760);
    EXPECT_EQ(setup.page_height,
              pageHeightFor(760, pageRatio(printer->width(), printer->height())));
    EXPECT_NEAR(setup.page_height, 537, 1);
}

TEST(PageGrid, ColumnsAndRowsCoverTheArea) {
    PageSetup setup; // 760 x 1100
    EXPECT_EQ(pageColumns(setup, 4000), 6);
    EXPECT_EQ(pageRows(setup, 4000), 4);
    setup.page_width = 1000;
    setup.page_height = 2000;
    EXPECT_EQ(pageColumns(setup, 4000), 4); // no remainder, no extra column
    EXPECT_EQ(pageRows(setup, 4000), 2);
}

TEST(PageGrid, AnAreaGrownBeyond4000IsCutIntoPagesThatCanAllBeChosen) {
    struct AreaCase {
        const char* name;
        int area;
        int page_width, page_height;
        int columns, rows, marks;
    };
    const AreaCase cases[] = {
        {"today's area", 4000, 760, 1100, 6, 4, 16},
        {"a little larger", 5000, 760, 1100, 7, 5, 32},
        {"a thousand boxes arranged", 19000, 760, 1100, 25, 18, 80},
        {"a larger area than a model keeps, the narrowest page", 32000, 500, 666, 64, 49, 128},
        {"a larger area than a model keeps, the widest page", 32000, 2000, 1499, 16, 22, 128},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        PageSetup setup;
        setup.page_width = c.page_width;
        setup.page_height = c.page_height;
        EXPECT_EQ(pageColumns(setup, c.area), c.columns);
        EXPECT_EQ(pageRows(setup, c.area), c.rows);
        EXPECT_EQ(pageMarks(c.area), c.marks);
        // Every page of a grown area can be chosen; only today's area keeps its 16.
        if (c.area > 4000) {
            EXPECT_GE(c.marks, c.columns);
            EXPECT_GE(c.marks, c.rows);
        }
    }
}

// ---- the printer -----------------------------------------------------------------------------

TEST(Printer, TheDefaultPrinterIsThePrintSystems) {
    const QPrinterInfo system = QPrinterInfo::defaultPrinter();
    const std::unique_ptr<QPrinter> printer = openDefaultPrinter();
    EXPECT_EQ(printer == nullptr, system.isNull());
    if (printer) {
        EXPECT_EQ(printer->printerName(), system.printerName());
    }
}

TEST(Printer, SetupIsThePrintDialogOfferingAPdfFile) {
    QStringList printers, buttons;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        for (const QComboBox* list : dialog->findChildren<QComboBox*>())
            for (int i = 0; i < list->count(); ++i)
                printers << list->itemText(i);
        for (const QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isVisible()) buttons << button->text();
        dialog->accept();
    });
    const std::unique_ptr<QPrinter> chosen = printerSetup(nullptr);
    EXPECT_NE(chosen, nullptr);
    EXPECT_TRUE(printers.contains("Print to File (PDF)")) << printers.join(", ").toStdString();
    // It chooses the printer and prints nothing: its title and button say so.
    EXPECT_EQ(title, "Printer setup");
    EXPECT_TRUE(buttons.contains("OK")) << buttons.join(", ").toStdString();
    EXPECT_FALSE(buttons.contains("&Print") || buttons.contains("Print"))
        << buttons.join(", ").toStdString();

    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    EXPECT_EQ(printerSetup(nullptr), nullptr);
}

// ---- printing into a PDF file ------------------------------------------------------------

// The tools of the print system, run on the printed file.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The size of every page as pdfinfo reports it: "595 x 842 pts (A4)".
QStringList pageSizes(const QString& pdf) {
    const QString info = run("pdfinfo", {"-f", "1", "-l", "9999", pdf});
    QStringList sizes;
    const QRegularExpression line("Page\\s+\\d+ size:\\s+([^\\n]*)");
    for (auto it = line.globalMatch(info); it.hasNext();)
        sizes << it.next().captured(1).trimmed();
    return sizes;
}

QString pageText(const QString& pdf, int page) {
    return run("pdftotext",
               {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
}

// Pages of the file rasterised at 60 dots per inch (A4: 496 x 702 pixels), in order.
std::vector<QImage> pagePictures(const QString& pdf, const QString& prefix) {
    run("pdftoppm", {"-r", "60", "-png", pdf, prefix});
    std::vector<QImage> pictures;
    QDir folder = QFileInfo(prefix).dir();
    QStringList names =
        folder.entryList({QFileInfo(prefix).fileName() + "-*.png"}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        pictures.push_back(QImage(folder.filePath(name)));
    return pictures;
}

// Ink at the place: thin lines come out grey at this resolution.
bool dark(const QImage& image, int x, int y) {
    // Within a pixel of the place: the raster rounds differently from the arithmetic here.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
            if (qGray(image.pixel(px, py)) < 200) return true;
        }
    return false;
}

// Keeps a printed page beside the widget pictures, for a look.
void keepPicture(const QImage& page, const char* name) {
    const QString folder = QStringLiteral(ZDM_BINARY_DIR "/tests/diagram/pictures");
    QDir().mkpath(folder);
    page.save(folder + "/" + name + ".png");
}

int inkPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 200;
    return n;
}

class PrintTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ids = test::buildShopModel(model);
        initFonts(fonts);
        state.true_colour = true;
    }
    void build() {
        view = std::make_unique<DiagramView>(editor, canvas, state, fonts);
        view->refreshDiagram(false, DetailLevel::Attribute);
    }
    QString file(const char* name) const { return dir.path() + "/" + name; }
    // Prints the pages into the file through the printer; true when the run succeeded.
    bool print(const QString& pdf, std::vector<PageRef> pages) {
        printer = pdfPrinter(pdf);
        computePageScale(setup, printer.get());
        setup.selected_count = 0;
        for (PageRef p : pages)
            setup.selected_pages[setup.selected_count++] = p;
        const auto target = printerTarget(*printer);
        return printPages(canvas, setup, *target, messages.function());
    }
    // Where a canvas point of page (column, row) lands on a page picture.
    QPoint onPicture(int x, int y, int column = 0, int row = 0) const {
        const double sx = 2480.0 / setup.page_width * 60 / 300;
        const double sy = 3508.0 / setup.page_height * 60 / 300;
        return QPoint(int((x - column * setup.page_width) * sx + 0.5),
                      int((y - row * setup.page_height) * sy + 0.5));
    }
    // Share of the points along the box's outline that are dark on the picture.
    double outlineInk(const QImage& picture, const QRect& box, int column = 0, int row = 0) {
        int hits = 0, total = 0;
        auto probe = [&](int x, int y) {
            ++total;
            const QPoint p = onPicture(x, y, column, row);
            hits += dark(picture, p.x(), p.y());
        };
        for (int x = box.left() + 2; x < box.right() - 2; x += 3) {
            probe(x, box.top());
            probe(x, box.bottom());
        }
        for (int y = box.top() + 2; y < box.bottom() - 2; y += 3) {
            probe(box.left(), y);
            probe(box.right(), y);
        }
        return total ? double(hits) / total : 0;
    }

    QTemporaryDir dir;
    Model model;
    test::ShopIds ids;
    ModelEditor editor{model};
    test::Recorder recorder;
    Canvas canvas{nullptr, &recorder, 0, 0, 742, 496, 4000, 4000, Qt::white};
    ViewSettings state;
    DiagramFonts fonts;
    std::unique_ptr<DiagramView> view;
    PageSetup setup;
    std::unique_ptr<QPrinter> printer;
    test::ScriptedMessages messages; // every one answered Ok
    std::vector<MessageRequest>& asked = messages.asked;
};

TEST_F(PrintTest, TheFirstPageHoldsTheBoxesLinesAndTextsOfTheDiagram) {
    build();
    const QString pdf = file("shop.pdf");
    ASSERT_TRUE(print(pdf, {{0, 0}}));
    EXPECT_TRUE(asked.empty());

    const QString info = run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    EXPECT_EQ(pageSizes(pdf), QStringList{"595 x 842 pts (A4)"});
    EXPECT_TRUE(info.contains("Zorvu Data Modeller - Print Model")) << info.toStdString();

    // The names are text on the page, not pictures of text.
    const QString text = pageText(pdf, 1);
    for (const char* name : {"CUSTOMER", "ORDERS", "ORDER_ITEM", "PRODUCT", "CUST_NO:", "CHAR",
                             "PROJECT:", "Shop", "Ann Author"})
        EXPECT_TRUE(text.contains(name)) << name << "\n" << text.toStdString();

    const std::vector<QImage> pictures = pagePictures(pdf, file("shop"));
    ASSERT_EQ(pictures.size(), 1u);
    const QImage& page = pictures[0];
    EXPECT_EQ(page.size(), QSize(496, 702));
    // Every box and junction outlined where the canvas has it.
    for (const DiagramObject* o : canvas.objects()) {
        SCOPED_TRACE(o->identifier());
        if (o->kind() == ObjectKind::Line) {
            const QPoint centre = onPicture(o->centreX(), o->centreY());
            EXPECT_TRUE(dark(page, centre.x() + 3, centre.y()) ||
                        dark(page, centre.x() - 3, centre.y()));
        } else {
            EXPECT_GT(outlineInk(page, o->canvasRect()), 0.9);
        }
    }
    // The lines run outside the boxes: each reaches its box through the point 10 pixels
    // out from the box's connection point.
    int lines = 0;
    for (const DiagramObject* o : canvas.objects()) {
        if (o->kind() != ObjectKind::Line) continue;
        for (const Connection& own : o->connections()) {
            const DiagramObject* box = own.other;
            const int k = box->connectionTo(o);
            ASSERT_GE(k, 0);
            const Connection& back = box->connections()[k];
            const geometry::Point q{box->canvasX() + back.x, box->canvasY() + back.y};
            const geometry::Point out = geometry::extendToward(q, back.side, 10);
            const QPoint p = onPicture(out.x, out.y);
            EXPECT_TRUE(dark(page, p.x(), p.y())) << o->identifier() << " side " << back.side;
            ++lines;
        }
    }
    EXPECT_EQ(lines, 6);
    // Nothing but the diagram: the page away from the boxes is white.
    const QRect used = canvas.usedArea();
    const QPoint corner = onPicture(used.right() + 20, used.bottom() + 20);
    for (int y = corner.y(); y < page.height(); y += 7)
        for (int x = corner.x(); x < page.width(); x += 7)
            ASSERT_FALSE(qGray(page.pixel(x, y)) < 200) << x << "," << y;
    keepPicture(page, "printed_shop_page");
}

TEST_F(PrintTest, ChosenPagesPrintInTheirOrderAndAPageWithoutObjectsStaysBlank) {
    // One box on page (1, 0), one on page (0, 1), one across the border of (0, 0) and (1, 0).
    model.createEntity(10005, "Right", "RIGHT_PAGE", 1000, 100, "");
    model.createEntity(10006, "Lower", "LOWER_PAGE", 100, 1300, "");
    model.createEntity(10007, "Across", "ACROSS_THE_BORDER", 690, 700, "");
    build();
    // Chosen as the page map collects them: row by row, each row from left to right.
    PageSetup chosen;
    PageSelector map(chosen, {}, QSize(4000, 4000), nullptr);
    ASSERT_TRUE(map.toggleAt(0, 0));                       // drops (0, 0)
    ASSERT_TRUE(map.toggleAt(0, map.cellHeight() + 2));    // (0, 1)
    ASSERT_TRUE(map.toggleAt(map.cellWidth() * 3 + 1, 1)); // (3, 0), far right, empty
    ASSERT_TRUE(map.toggleAt(map.cellWidth() + 1, 1));     // (1, 0)
    ASSERT_TRUE(map.collectSelectedPages(chosen));
    std::vector<PageRef> pages(chosen.selected_pages.begin(),
                               chosen.selected_pages.begin() + chosen.selected_count);
    ASSERT_EQ(pages.size(), 3u);

    const QString pdf = file("pages.pdf");
    ASSERT_TRUE(print(pdf, pages));
    EXPECT_EQ(pageSizes(pdf), QStringList(3, "595 x 842 pts (A4)"));
    const QString first = pageText(pdf, 1), second = pageText(pdf, 2), third = pageText(pdf, 3);
    EXPECT_TRUE(first.contains("RIGHT_PAGE")) << first.toStdString(); // (1, 0)
    EXPECT_FALSE(first.contains("LOWER_PAGE"));
    EXPECT_TRUE(third.contains("LOWER_PAGE")) << third.toStdString(); // (0, 1)
    EXPECT_TRUE(second.trimmed().isEmpty()) << second.toStdString();  // (3, 0)

    const std::vector<QImage> pictures = pagePictures(pdf, file("pages"));
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(inkPixels(pictures[1]), 0); // the empty page is a blank sheet
    const DiagramObject* right = canvas.findEntityBox(10005);
    ASSERT_NE(right, nullptr);
    EXPECT_GT(outlineInk(pictures[0], right->canvasRect(), 1, 0), 0.9);
    const DiagramObject* lower = canvas.findEntityBox(10006);
    EXPECT_GT(outlineInk(pictures[2], lower->canvasRect(), 0, 1), 0.9);
    // The box across the border prints its right part on page (1, 0), from the sheet's
    // left edge, and nothing of it beyond the page.
    const DiagramObject* across = canvas.findEntityBox(10007);
    ASSERT_GT(across->canvasX() + across->objectWidth(), 760);
    const QPoint bottom_right = onPicture(across->canvasX() + across->objectWidth() - 1,
                                          across->canvasY() + across->objectHeight() - 1, 1, 0);
    EXPECT_TRUE(dark(pictures[0], bottom_right.x(), bottom_right.y()));
    EXPECT_TRUE(dark(pictures[0], 0, bottom_right.y()));
    keepPicture(pictures[0], "printed_page_1_0");
}

TEST_F(PrintTest, APageOfADiagramGrownBeyond4000IsChosenAndPrinted) {
    // A box far out, as the arrangement of a large model places boxes: the area grows to
    // 9999 x 9999 (the farthest a model file keeps), and its page (11, 8) lies beyond the six
    // columns and four rows that 4000 x 4000 has.
    model.createEntity(10005, "Far", "FAR_OUT", 9000, 9000, "");
    build();
    ASSERT_EQ(canvas.areaWidth(), 9999);
    ASSERT_EQ(canvas.areaHeight(), 9999);
    printer = pdfPrinter(file("far.pdf"));
    computePageScale(setup, printer.get()); // 760 x 1075
    PageSelector map(setup, {}, QSize(canvas.areaWidth(), canvas.areaHeight()), nullptr);
    const int column = 9000 / 760, row = 9000 / 1075;
    ASSERT_EQ(column, 11);
    ASSERT_EQ(row, 8);
    ASSERT_TRUE(map.toggleAt(0, 0)); // drops (0, 0)
    ASSERT_TRUE(map.toggleAt(map.cellWidth() * column + 2, map.cellHeight() * row + 2));
    PageSetup chosen = setup;
    ASSERT_TRUE(map.collectSelectedPages(chosen));
    ASSERT_EQ(chosen.selected_count, 1);

    const QString pdf = file("far.pdf");
    ASSERT_TRUE(print(pdf, {chosen.selected_pages[0]}));
    EXPECT_TRUE(pageText(pdf, 1).contains("FAR_OUT")) << pageText(pdf, 1).toStdString();
    const std::vector<QImage> pictures = pagePictures(pdf, file("far"));
    ASSERT_EQ(pictures.size(), 1u);
    const DiagramObject* far = canvas.findEntityBox(10005);
    ASSERT_NE(far, nullptr);
    EXPECT_GT(outlineInk(pictures[0], far->canvasRect(), column, row), 0.9);
    keepPicture(pictures[0], "printed_far_page");
}

TEST_F(PrintTest, AFileThatCannotBeWrittenFailsAtTheStartOfTheDocument) {
    build();
    EXPECT_FALSE(print(file("no/such/folder/x.pdf"), {{0, 0}}));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Printer Error - StartDoc");
    EXPECT_EQ(asked[0].caption, "Printer Error");
    EXPECT_EQ(asked[0].owner, nullptr);
    EXPECT_EQ(asked[0].buttons, MessageButtons::Ok);
}

// A print target that draws into a picture and fails at one step of one page.
class FailingTarget : public PrintTarget {
public:
    FailingTarget(std::string step, int page) : step_(std::move(step)), page_(page) {}
    bool startDoc(const QString& name) override {
        steps.push_back("StartDoc " + name.toStdString());
        if (step_ == "StartDoc") return false;
        return painter_.begin(&sheet_);
    }
    bool startPage() override {
        ++pages;
        steps.push_back("StartPage");
        return !(step_ == "StartPage" && pages == page_);
    }
    bool endPage() override {
        steps.push_back("EndPage");
        return !(step_ == "EndPage" && pages == page_);
    }
    bool endDoc() override {
        steps.push_back("EndDoc");
        painter_.end();
        return step_ != "EndDoc";
    }
    QPainter& painter() override { return painter_; }

    std::vector<std::string> steps;
    int pages = 0;

private:
    std::string step_;
    int page_;
    QImage sheet_{248, 351, QImage::Format_RGB32};
    QPainter painter_;
};

TEST_F(PrintTest, AFailingStepEndsTheRunWithItsPrinterError) {
    build();
    setup.printer_width = 248;
    setup.printer_height = 351;
    setup.selected_count = 3;
    setup.selected_pages[0] = {0, 0};
    setup.selected_pages[1] = {1, 0};
    setup.selected_pages[2] = {0, 1};
    struct FailCase {
        const char* step;
        int page;
        const char* text; // empty: the run succeeds
        int steps;        // steps taken
    };
    const FailCase cases[] = {
        {"StartDoc", 1, "Printer Error - StartDoc", 1},
        {"StartPage", 1, "Printer Error - StartPage", 2},
        {"StartPage", 2, "Printer Error - StartPage", 4},
        {"EndPage", 3, "Printer Error - EndPage", 7},
        {"EndDoc", 1, "Printer Error - EndDoc", 8},
        {"none", 0, "", 8},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.page));
        std::vector<MessageRequest> boxes;
        FailingTarget target(c.step, c.page);
        const bool printed = printPages(canvas, setup, target, [&](const MessageRequest& r) {
            boxes.push_back(r);
            return MessageAnswer::Ok;
        });
        EXPECT_EQ(printed, *c.text == 0);
        EXPECT_EQ(int(target.steps.size()), c.steps);
        EXPECT_EQ(target.steps.front(), "StartDoc Zorvu Data Modeller - Print Model");
        if (*c.text) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.text);
            EXPECT_EQ(boxes[0].caption, "Printer Error");
            EXPECT_EQ(boxes[0].icon, MessageIcon::None);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

// ---- the commands of the main window ------------------------------------------------------

class PrintCommandTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        dialogs.ask = messages.function();
        dialogs.default_printer = [this]() -> std::unique_ptr<QPrinter> {
            return default_printer ? pdfPrinter(pdf) : nullptr;
        };
        dialogs.printer_setup = [this](QWidget*) -> std::unique_ptr<QPrinter> {
            ++setups;
            if (!setup_answer) return nullptr;
            auto printer = pdfPrinter(pdf);
            if (setup_landscape) printer->setPageOrientation(QPageLayout::Landscape);
            return printer;
        };
        dialogs.dialog.available = [](DialogId) { return true; };
        dialogs.dialog.open = [this](DialogId id, DialogEnvironment& env) {
            opened.push_back(id);
            if (!env.page_setup) return 0;
            if (id == DialogId::PageSetup) {
                env.page_setup->page_width = 1000;
                env.page_setup->page_height = 900;
                return 1;
            }
            boxes = env.diagram_boxes;
            area = env.diagram_area;
            env.page_setup->selected_count = 0;
            for (PageRef p : pages)
                env.page_setup->selected_pages[env.page_setup->selected_count++] = p;
            return pages.empty() ? 0 : 1;
        };
    }
    void start(bool far_box = false) {
        Model shop;
        test::buildShopModel(shop);
        if (far_box) shop.createEntity(10005, "Far", "FAR_OUT", 9000, 150, "");
        openWindow(saveShop(shop));
        QApplication::processEvents();
    }

    QString pdf = dir.path() + "/printed.pdf";
    test::ScriptedMessages messages; // every one answered Ok
    std::vector<MessageRequest>& asked = messages.asked;
    std::vector<DialogId> opened;
    std::vector<QRect> boxes;
    QSize area;
    std::vector<PageRef> pages = {{0, 0}};
    bool default_printer = false, setup_answer = true, setup_landscape = false;
    int setups = 0;
};

TEST_F(PrintCommandTest, WithoutADefaultPrinterTheFirstPrintSetsUpThePrinter) {
    start();
    EXPECT_EQ(inside(*window).printer(), nullptr);
    EXPECT_EQ(inside(*window).canvas()->pageWidth(), 760);
    EXPECT_EQ(inside(*window).canvas()->pageHeight(), 1100);
    window->command(CMD_PRINT);
    EXPECT_EQ(setups, 1);
    ASSERT_NE(inside(*window).printer(), nullptr);
    // The page follows the new printer's ratio, on the canvas too.
    EXPECT_EQ(inside(*window).pageSetup().page_height, 1075);
    EXPECT_EQ(inside(*window).canvas()->pageHeight(), 1075);
    EXPECT_EQ(opened, std::vector<DialogId>{DialogId::Print});
    // The page map was given every box but the junctions: four tables and the stamp.
    EXPECT_EQ(boxes.size(), 5u);
    EXPECT_EQ(pageSizes(pdf), QStringList{"595 x 842 pts (A4)"});
    EXPECT_TRUE(pageText(pdf, 1).contains("ORDER_ITEM"));
    EXPECT_TRUE(asked.empty());
    // The next run prints on the same printer without asking.
    QFile::remove(pdf);
    pages = {{0, 0}, {1, 0}};
    window->command(CMD_PRINT);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(pageSizes(pdf).size(), 2);
}

TEST_F(PrintCommandTest, ThePageMapCoversTheAreaOfADiagramGrownBeyond4000) {
    start();
    window->command(CMD_PRINT);
    EXPECT_EQ(area, QSize(4000, 4000)); // today's diagram, today's map
    window.reset();
    opened.clear();
    start(true);
    pages = {{9000 / 760, 0}}; // page (11, 0): today's map ends at column 5
    window->command(CMD_PRINT);
    ASSERT_EQ(opened, std::vector<DialogId>{DialogId::Print});
    EXPECT_EQ(area,
              QSize(inside(*window).canvas()->areaWidth(), inside(*window).canvas()->areaHeight()));
    EXPECT_EQ(area.width(), 9999);
    const QString text = pageText(pdf, 1);
    EXPECT_TRUE(text.contains("FAR_OUT")) << text.toStdString();
    EXPECT_FALSE(text.contains("ORDER_ITEM"));
}

TEST_F(PrintCommandTest, CancelledSetupOrSelectionPrintsNothing) {
    setup_answer = false;
    start();
    window->command(CMD_PRINT);
    EXPECT_EQ(setups, 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(inside(*window).printer(), nullptr);
    setup_answer = true;
    pages.clear(); // the selection is cancelled
    window->command(CMD_PRINT);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(asked.empty());
}

TEST_F(PrintCommandTest, ADefaultPrinterFitsThePageAtStartUp) {
    default_printer = true;
    start();
    ASSERT_NE(inside(*window).printer(), nullptr);
    EXPECT_EQ(inside(*window).pageSetup().page_width, 760);
    EXPECT_EQ(inside(*window).pageSetup().page_height, 1075);
    EXPECT_EQ(inside(*window).canvas()->pageHeight(), 1075);
    window->command(CMD_PRINT);
    EXPECT_EQ(setups, 0);
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(PrintCommandTest, PageSizeAndPrinterSetupRecomputeThePageScale) {
    start();
    // Without a printer the page takes the dialog's size as it stands.
    window->command(CMD_PAGE_SIZE);
    EXPECT_EQ(opened, std::vector<DialogId>{DialogId::PageSetup});
    EXPECT_EQ(inside(*window).canvas()->pageWidth(), 1000);
    EXPECT_EQ(inside(*window).canvas()->pageHeight(), 900);
    // A printer setup fits the height to the printer: landscape A4 keeps 1000 wide.
    setup_landscape = true;
    window->command(CMD_PRINTER_SETUP);
    EXPECT_EQ(setups, 1);
    ASSERT_NE(inside(*window).printer(), nullptr);
    EXPECT_EQ(inside(*window).pageSetup().page_width, 1000);
    EXPECT_EQ(inside(*window).pageSetup().page_height,
              pageHeightFor(1000, pageRatio(inside(*window).printer()->width(),
                                            inside(*window).printer()->height())));
    EXPECT_EQ(inside(*window).canvas()->pageHeight(), inside(*window).pageSetup().page_height);
    // With the printer, the dialog's height is fitted to its ratio again.
    window->command(CMD_PAGE_SIZE);
    EXPECT_EQ(inside(*window).canvas()->pageWidth(), 1000);
    EXPECT_NEAR(inside(*window).canvas()->pageHeight(), 706, 1);
    // A cancelled setup keeps the printer.
    QPrinter* kept = inside(*window).printer();
    setup_answer = false;
    window->command(CMD_PRINTER_SETUP);
    EXPECT_EQ(inside(*window).printer(), kept);
    EXPECT_FALSE(inside(*window).document().modified()); // the page is no part of the model
}

} // namespace
} // namespace zdm::test
