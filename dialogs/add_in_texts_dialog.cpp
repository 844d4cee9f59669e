/*
 * Lets the user edit the two texts placed at the beginning and end of a script. The edits are
 * filled from the model, and only the OK button writes them back, through the editor; Cancel
 * leaves the model as it was. Line ends are converted in both directions between the model's form
 * and the widget's.
 */
#include "zdm/dialogs/add_in_texts_dialog.h"

#include "zdm/edit/model_editor.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/ui/model_text.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zdm {

namespace {

// Only the edits need ids, as they are looked up after the dialog is built; the captions share -1.
enum : int { ID_BEGIN_TEXT = 160, ID_END_TEXT = 161 };

const DialogTemplate kAddInTextsDialog{
    "DLG_RUCNIVSUVKY",
    "User add-in text to script",
    320,
    270,
    {
        {-1, ControlKind::Static, "Begin of script", 10, 10, 100, 8},
        {ID_BEGIN_TEXT, ControlKind::MultiLineEdit, "", 10, 20, 300, 100},
        {-1, ControlKind::Static, "End of script", 10, 130, 100, 8},
        {ID_END_TEXT, ControlKind::MultiLineEdit, "", 10, 140, 300, 100},
        {1, ControlKind::PushButton, "Ok", 100, 250, 50, 14, STYLE_DEFAULT_BUTTON},
        {2, ControlKind::PushButton, "Cancel", 170, 250, 50, 14},
    }};

// Lines as long as they are written, with both scroll bars.
QPlainTextEdit* scriptTextEdit(const QDialog& dialog, int id, std::string_view text) {
    auto* edit = dialogControl<QPlainTextEdit>(&dialog, id);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setPlainText(fromModelLines(text));
    return edit;
}

} // namespace

int runAddInTextsDialog(DialogEnvironment& env) {
    QDialog dialog(env.owner);
    buildDialog(dialog, kAddInTextsDialog, env.scheme);
    placeDialog(dialog, env.owner, 20, 10);
    const AddInText& texts = env.editor.model().add_in;
    QPlainTextEdit* begin = scriptTextEdit(dialog, ID_BEGIN_TEXT, texts.begin_text);
    QPlainTextEdit* end = scriptTextEdit(dialog, ID_END_TEXT, texts.end_text);

    // The handler refers to local variables, which is sound because exec() returns before they go.
    // Both texts are stored together, and the result is 1.
    onButton(dialog, 1, [&] {
        env.editor.setAddInTexts(toModelLines(begin->toPlainText()),
                                 toModelLines(end->toPlainText()));
        dialog.done(1);
    });
    // Cancel ends with 0, so the caller can tell it from OK.
    endOnButton(dialog, 2, 0);
    return dialog.exec();
}

} // namespace zdm
