// What a dialog is handed when it opens. DialogContext is the record of identifiers the main
// window owns: the opener sets the fields the dialog needs, the dialog copies them while it
// initialises and then clears the whole record. DialogEnvironment carries it together with
// everything else a dialog uses: its owner window, the model editor, the colour scheme and
// fonts of the window, and the message and file dialogs (replaceable by tests).
#pragma once

#include "zdm/ui/colours.h"
#include "zdm/ui/file_dialogs.h"
#include "zdm/ui/fonts.h"
#include "zdm/ui/message_box.h"

#include <cstdint>

class QWidget;

namespace zdm {

class ModelEditor;

struct DialogContext {
    std::int16_t entity_id = 0;
    std::int16_t relationship_id = 0;
    std::int16_t attribute_id = 0;
    std::int16_t index_id = 0;
    std::int16_t mode = 0; // 0 new, 1 edit
    void clear() { *this = DialogContext{}; }
};

struct DialogEnvironment {
    QWidget* owner;
    ModelEditor& editor; // the model is read through editor.model()
    DialogContext& context;
    // The scheme when the dialog opens: an open dialog keeps its colour.
    colours::ColourScheme scheme;
    const DiagramFonts& fonts;
    MessageFunction ask = showMessageBox;
    FileChooser choose_file = chooseFile;
};

} // namespace zdm
