/*
 * Prints the selected pages of a diagram that may spread over a grid of pages. A printer comes
 * from openDefaultPrinter or printerSetup, computePageScale fits the page setup to it, and
 * printPages then drives a PrintTarget through startDoc, startPage and endPage around each page,
 * and endDoc. The first step that fails shows a message naming it and ends the run.
 */
#include "zdm/diagram/printing.h"

#include "zdm/diagram/canvas.h"
#include "zdm/diagram/diagram_object.h"
#include "zdm/diagram/line_object.h"
#include "zdm/ui/colours.h"
#include "zdm/ui/message_texts.h"

#include <QDialogButtonBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace zdm {

namespace {

constexpr const char* kPrinterErrorCaption = "Printer Error";

// One painter stays active on the printer from startDoc to endDoc. The printer is held by
// reference, so it must outlive this object.
class PrinterTarget : public PrintTarget {
public:
    explicit PrinterTarget(QPrinter& printer) : printer_(printer) {}
    ~PrinterTarget() override {
        // A run that stopped early did not reach endDoc, so the painter is still active and is
        // ended here, before the printer goes.
        if (painter_.isActive()) painter_.end();
    }

    bool startDoc(const QString& name) override {
        printer_.setDocName(name);
        printer_.setCreator(QString::fromLatin1(texts::kProgramTitle));
        first_page_ = true;
        return painter_.begin(&printer_);
    }
    bool startPage() override {
        // The document starts with its first page open.
        if (first_page_) {
            first_page_ = false;
            return true;
        }
        return printer_.newPage();
    }
    bool endPage() override { return printer_.printerState() != QPrinter::Error; }
    bool endDoc() override { return painter_.end() && printer_.printerState() != QPrinter::Error; }
    QPainter& painter() override { return painter_; }

private:
    QPrinter& printer_;
    QPainter painter_;
    bool first_page_ = true;
};

// The answer is false in every case, so that printPages can report a failed step and return in one
// statement.
bool printerError(const MessageFunction& ask, const char* step) {
    ask({nullptr, MessageIcon::None, QStringLiteral("Printer Error - %1").arg(QLatin1String(step)),
         MessageButtons::Ok, QString::fromLatin1(kPrinterErrorCaption)});
    return false;
}

} // namespace

std::unique_ptr<QPrinter> openDefaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a default printer the answer is null, which computePageScale turns into false.
    if (info.isNull()) return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

std::unique_ptr<QPrinter> printerSetup(QWidget* owner) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), owner);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // It only chooses the printer: nothing is printed when it closes.
    dialog.setWindowTitle(QStringLiteral("Printer setup"));
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    // Cancel drops the new printer and answers null.
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return printer;
}

bool computePageScale(PageSetup& setup, const QPrinter* printer) {
    if (!printer) return false;
    return fitPageToPrinter(setup, printer->width(), printer->height());
}

std::unique_ptr<PrintTarget> printerTarget(QPrinter& printer) {
    return std::make_unique<PrinterTarget>(printer);
}

void printPage(const Canvas& canvas, QPainter& p, int pageWidth, int pageHeight, int column,
               int row) {
    p.save();
    // The printer clips at the page's edge, so a box across two pages prints on each in part.
    p.setClipRect(0, 0, pageWidth, pageHeight);
    const QPen black(colours::toQColor(colours::kLines), 1);
    // The page's top left corner in the diagram: column 2 of pages 800 wide starts at x 1600.
    const int ox = column * pageWidth, oy = row * pageHeight;
    p.setPen(black);
    p.setBrush(Qt::NoBrush);
    // The lines are drawn before any object's printTo runs, so what printTo paints lies on top of
    // them.
    for (const DiagramObject* o : canvas.objects())
        if (o->kind() == ObjectKind::Line)
            static_cast<const LineObject*>(o)->drawLines(p, ox, oy, false);
    for (DiagramObject* o : canvas.objects()) {
        // Set again for each object, since the one before may have left another pen or brush.
        p.setPen(black);
        p.setBrush(Qt::NoBrush);
        o->printTo(p, pageWidth, pageHeight, column, row);
    }
    p.restore();
}

bool printPages(const Canvas& canvas, const PageSetup& setup, PrintTarget& target,
                const MessageFunction& ask) {
    if (!target.startDoc(QString::fromLatin1(kPrintDocumentName)))
        return printerError(ask, "StartDoc");
    for (int i = 0; i < setup.selected_count; ++i) {
        if (!target.startPage()) return printerError(ask, "StartPage");
        QPainter& p = target.painter();
        // One page of the diagram fills the printable area.
        p.setWindow(0, 0, setup.page_width, setup.page_height);
        // With a page 800 wide on a printer 4800 wide, each diagram unit covers 6 device units.
        p.setViewport(0, 0, setup.printer_width, setup.printer_height);
        const PageRef page = setup.selected_pages[i];
        printPage(canvas, p, setup.page_width, setup.page_height, page.column, page.row);
        if (!target.endPage()) return printerError(ask, "EndPage");
    }
    if (!target.endDoc()) return printerError(ask, "EndDoc");
    return true;
}

} // namespace zdm
