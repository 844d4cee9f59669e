/*
 * Shows a modal dialog with the texts of the model's stamp and, on Ok, hands the four editable
 * ones to the model editor. The template gives the layout and control numbers; runStampDialog
 * builds the controls from it, fills them, ties the buttons and then waits in exec. Nothing
 * reaches the model before Ok, so Cancel has nothing to undo.
 */
#include "zdm/dialogs/stamp_dialog.h"

#include "zdm/datatypes.h"
#include "zdm/edit/model_editor.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/ui/model_text.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace zdm {

namespace {

// The template and the code meet through these numbers: dialogControl looks an edit up by the
// number its template row gave it, so each must be unique in the dialog.
enum : int {
    ID_PROJECT = 180,
    ID_VERSION = 181,
    ID_AUTHOR = 182,
    ID_COMPANY = 183,
    ID_CREATED = 184,
    ID_MODIFIED = 185,
    ID_SERVER = 186,
};

// The longest project, version, author or company the stamp keeps.
constexpr int kStampTextLength = 30;

// The captions share -1 because no code looks them up. The disabled edits only display: Ok does
// not read them back.
const DialogTemplate kStampDialog{
    "DLG_RAZITKO",
    "Edit stamp",
    200,
    144,
    {
        {-1, ControlKind::Static, "PROJECT:", 10, 11, 50, 8},
        {-1, ControlKind::Static, "VERSION:", 10, 26, 50, 8},
        {-1, ControlKind::Static, "AUTHOR:", 10, 41, 50, 8},
        {-1, ControlKind::Static, "COMPANY:", 10, 56, 50, 8},
        {-1, ControlKind::Static, "CREATED:", 10, 71, 50, 8},
        {-1, ControlKind::Static, "MODIFIED:", 10, 86, 50, 8},
        {-1, ControlKind::Static, "DB SERVER:", 10, 101, 50, 8},
        {ID_PROJECT, ControlKind::Edit, "", 65, 10, 120, 12},
        {ID_VERSION, ControlKind::Edit, "", 65, 25, 120, 12},
        {ID_AUTHOR, ControlKind::Edit, "", 65, 40, 120, 12},
        {ID_COMPANY, ControlKind::Edit, "", 65, 55, 120, 12},
        {ID_CREATED, ControlKind::Edit, "", 65, 70, 120, 12, STYLE_DISABLED},
        {ID_MODIFIED, ControlKind::Edit, "", 65, 85, 120, 12, STYLE_DISABLED},
        {ID_SERVER, ControlKind::Edit, "", 65, 100, 120, 12, STYLE_DISABLED},
        {1, ControlKind::PushButton, "Ok", 65, 120, 30, 14, STYLE_DEFAULT_BUTTON},
        {2, ControlKind::PushButton, "Cancel", 105, 120, 30, 14},
    }};

QString editText(const QDialog& dialog, int id) {
    return dialogControl<QLineEdit>(&dialog, id)->text();
}

} // namespace

int runStampDialog(DialogEnvironment& env) {
    QDialog dialog(env.owner);
    buildDialog(dialog, kStampDialog, env.scheme);
    placeDialog(dialog, env.owner, 20, 10);
    const Stamp& stamp = env.editor.model().stamp;
    // The views may point into the stamp itself, so use them only to fill the edits, before
    // changeStamp runs.
    const std::pair<int, std::string_view> shown[] = {
        {ID_PROJECT, stamp.project},
        {ID_VERSION, stamp.version},
        {ID_AUTHOR, stamp.author},
        {ID_COMPANY, stamp.company},
        {ID_CREATED, stamp.created},
        {ID_MODIFIED, stamp.modified},
        {ID_SERVER, serverName(stamp.db_server)},
    };
    for (const auto& [id, text] : shown)
        dialogControl<QLineEdit>(&dialog, id)->setText(fromModelText(text));
    // QLineEdit cuts a text it already holds to a new maximum: a project of 35 characters shows
    // its first 30.
    for (int id : {ID_PROJECT, ID_VERSION, ID_AUTHOR, ID_COMPANY})
        dialogControl<QLineEdit>(&dialog, id)->setMaxLength(kStampTextLength);

    onButton(dialog, 1, [&] {
        // The stamp cuts each text to its length and drops trailing blanks and line breaks.
        env.editor.changeStamp(
            toModelText(editText(dialog, ID_PROJECT)), toModelText(editText(dialog, ID_VERSION)),
            toModelText(editText(dialog, ID_AUTHOR)), toModelText(editText(dialog, ID_COMPANY)));
        // exec returns this number, so the caller gets 1 after Ok and 0 after Cancel.
        dialog.done(1);
    });
    endOnButton(dialog, 2, 0);
    return dialog.exec();
}

} // namespace zdm
