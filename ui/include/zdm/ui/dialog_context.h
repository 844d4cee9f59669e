// What a dialog is handed when it opens. DialogContext names the records the dialog opens on:
// the opener fills the fields the dialog needs, and each dialog gets its own (nothing a dialog
// does with it reaches the window or the next dialog). DialogEnvironment carries it together
// with everything else a dialog uses: its owner window, the model editor, the colour scheme
// and fonts of the window, and the message and file dialogs (replaceable by tests).
#pragma once

#include "zdm/ui/colours.h"
#include "zdm/ui/file_dialogs.h"
#include "zdm/ui/fonts.h"
#include "zdm/ui/message_box.h"
#include "zdm/ui/page_setup.h"

#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace zdm {

class ModelEditor;

struct DialogContext {
    std::int16_t entity_id = 0;
    std::int16_t relationship_id = 0;
    std::int16_t attribute_id = 0;
    std::int16_t index_id = 0;
    std::int16_t mode = 0; // 0 new, 1 edit
};

// What the main window does on a dialog's behalf. An empty function or a null pointer: the
// window offers nothing of the kind, and the dialog greys or skips what would need it.
// The commands that show TXT and SQL files, and HTML files.
struct ViewerCommands {
    std::string sql;
    std::string htm;
};

struct WindowServices {
    // Asks whether to delete the entity (the question owned by `owner`) and, on Yes, deletes
    // it with its relationships and refreshes the diagram; true when it was deleted.
    std::function<bool(QWidget* owner, std::int16_t entity_id)> delete_entity;
    // Scrolls the diagram so that the entity's box shows.
    std::function<void(std::int16_t entity_id)> scroll_to_entity;
    // The window's viewer commands, and new ones taken into use at once.
    std::function<ViewerCommands()> viewers;
    std::function<void(const ViewerCommands&)> use_viewers;
    // Shows a text file (a log) in the viewer of TXT and SQL files, reporting a failure.
    std::function<void(const std::string& file)> view_text_file;
};

struct DialogEnvironment {
    QWidget* owner;
    ModelEditor& editor; // the model is read through editor.model()
    DialogContext context;
    // The scheme when the dialog opens: an open dialog keeps its colour.
    colours::ColourScheme scheme;
    const DiagramFonts& fonts;
    MessageFunction ask = showMessageBox;
    FileChooser choose_file = chooseFile;
    WindowServices window = {};
    // The reverse engineering dialog tells the window that a run starts (true: the window
    // sets its running flag and greys its first four menus) or has ended (false: it rebuilds
    // the diagram of the new model, if the run built one, and gives the menus back).
    std::function<void(bool running)> reverse_state = {};
    // Asked before a run replaces the window's model (the dialog stays open after a run, and
    // the model may have changed since it opened); false: the run does not start.
    std::function<bool()> reverse_may_start = {};
    // The page dialogs: the program's page record, and where the boxes of the diagram stand
    // (canvas rectangles of every object but the relationship junctions) on its area, for
    // the page map.
    PageSetup* page_setup = nullptr;
    std::vector<QRect> diagram_boxes = {};
    QSize diagram_area = {geometry::kAreaSize, geometry::kAreaSize};

    // The same environment for a dialog this one opens: its owner and its records.
    DialogEnvironment inner(QWidget* inner_owner, const DialogContext& inner_context) const {
        DialogEnvironment made = *this;
        made.owner = inner_owner;
        made.context = inner_context;
        return made;
    }
};

} // namespace zdm
