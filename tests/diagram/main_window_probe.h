// What the window tests see of the main window's inside and set up before they act: its
// state, document, canvas and view, the page and the printer, the colours, the popup menus
// and the replaceable dialogs. The window names this class its friend; the program itself
// cannot include it, so nothing but the tests reaches the window this way.
#pragma once

#include "zdm/diagram/canvas.h"
#include "zdm/diagram/main_window.h"
#include "zdm/diagram/popup_menu.h"
#include "zdm/diagram/views.h"

namespace zdm {

class MainWindowProbe {
public:
    explicit MainWindowProbe(MainWindow& window) : window_(window) {}

    AppState& state() const { return window_.state_; }
    Document& document() const { return window_.document_; }
    WindowDialogs& dialogs() const { return window_.dialogs; }
    Canvas* canvas() const { return window_.canvas_; }
    const DiagramView& view() const { return *window_.view_; }
    const PageSetup& pageSetup() const { return window_.page_setup_; }
    QPrinter* printer() const { return window_.printer_.get(); }
    const colours::ColourScheme& colourScheme() const { return window_.state_.scheme(); }
    PopupMenu* backgroundMenu() const { return window_.background_menu_.get(); }
    PopupMenu* entityMenu() const { return window_.entity_menu_.get(); }
    PopupMenu* relationshipMenu() const { return window_.relationship_menu_.get(); }
    PopupMenu* stampMenu() const { return window_.stamp_menu_.get(); }
    void updateTitle() const { window_.updateTitle(); }

private:
    MainWindow& window_;
};

namespace test {
inline MainWindowProbe inside(MainWindow& window) {
    return MainWindowProbe(window);
}
} // namespace test

} // namespace zdm
