// Printing the diagram: the printer of the program (the print system's default printer, or
// the one chosen in the printer setup), the page size fitted to the printer's ratio, and the
// print run that draws each chosen page of the diagram onto one sheet, scaled so that the
// page fills the printable area. Pages are drawn by the diagram objects' own printing code.
#pragma once

#include "zdm/ui/message_box.h"
#include "zdm/ui/page_setup.h"

#include <QString>

#include <memory>

class QPainter;
class QPrinter;
class QWidget;

namespace zdm {

class Canvas;

// The name of every print document.
inline constexpr const char* kPrintDocumentName = "Zorvu Data Modeller - Print Model";

// The default printer of the print system, or null when it names none.
std::unique_ptr<QPrinter> openDefaultPrinter();
// The print system's dialog in setup mode, offering printing to a PDF file too; the printer
// chosen, or null when it was cancelled.
std::unique_ptr<QPrinter> printerSetup(QWidget* owner);

// With a printer, the page is fitted to its printable area (width limited to the
// orientation's range, height from the printer's ratio); without one it stays. True when
// the page was fitted.
bool computePageScale(PageSetup& setup, const QPrinter* printer);

// Where the pages of a run go: a document of pages, each step reporting whether it worked.
class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    virtual bool startDoc(const QString& name) = 0;
    virtual bool startPage() = 0;
    virtual bool endPage() = 0;
    virtual bool endDoc() = 0;
    // The painter of the page being printed, in device pixels.
    virtual QPainter& painter() = 0;
};
// A print target on a printer (its document ends when the target goes).
std::unique_ptr<PrintTarget> printerTarget(QPrinter& printer);

// Prints the chosen pages of the setup in their order. A failing step shows "Printer Error -
// StartDoc", "... - StartPage", "... - EndPage" or "... - EndDoc" in a box captioned
// "Printer Error" and ends the run (false); pages already sent stay sent.
bool printPages(const Canvas& canvas, const PageSetup& setup, PrintTarget& target,
                const MessageFunction& ask);

// Draws page (column, row) of the diagram with the painter's window on the page: first every
// relationship's lines, then every object in list order; nothing outside the page.
void printPage(const Canvas& canvas, QPainter& painter, int pageWidth, int pageHeight, int column,
               int row);

} // namespace zdm
