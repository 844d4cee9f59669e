/*
 * Lists the tables of the model as lines of fixed-width columns and lets the user edit, delete or
 * scroll to the selected one. The model is sorted by physical name first, and the list is then
 * filled in that order. From there on a line is tied to its table by the entity id it stores, not
 * by its position. The dialogs behind the buttons and the window's services come from the caller,
 * and buttons without them are disabled.
 */
#include "zdm/dialogs/browse_tables_dialog.h"

#include "zdm/edit/model_editor.h"
#include "zdm/ui/dialog_template.h"
#include "zdm/ui/model_text.h"

#include <QDialog>
#include <QFont>
#include <QListWidget>
#include <QPushButton>

#include <cstdio>

namespace zdm {

namespace {

enum : int {
    ID_LIST = 4,
    ID_CLOSE = 3,
    ID_EDIT = 280,
    ID_DELETE = 281,
    ID_SCROLL_TO = 282,
    ID_INDEXES = 283,
};

const DialogTemplate kBrowseTablesDialog{
    "DLG_BROWSETABLES",
    "Browse tables",
    420,
    244,
    {
        {ID_LIST, ControlKind::ListBox, "", 5, 5, 410, 210},
        {ID_CLOSE, ControlKind::PushButton, "&Close", 5, 220, 60, 14},
        {ID_EDIT, ControlKind::PushButton, "&Edit...", 75, 220, 60, 14},
        {ID_DELETE, ControlKind::PushButton, "&Delete", 145, 220, 60, 14},
        {ID_SCROLL_TO, ControlKind::PushButton, "&Scroll to", 215, 220, 60, 14},
        {ID_INDEXES, ControlKind::PushButton, "&Indexes...", 285, 220, 60, 14},
    }};

// The columns line up: a fixed-pitch font of 12-pixel characters.
QFont listFont() {
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(12);
    return font;
}

// Connects the list and the buttons with the model. It keeps references, and its button handlers
// capture this, so it has to live until exec() returns. The dialog must already be built, since
// the constructor looks up the list in it.
class TableBrowser {
public:
    TableBrowser(QDialog& dialog, DialogEnvironment& env, const DialogOpener& dialogs)
        : dialog_(dialog), env_(env), dialogs_(dialogs),
          list_(*dialogControl<QListWidget>(&dialog, ID_LIST)) {}

    void fill() {
        list_.setFont(listFont());
        list_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list_.setSelectionMode(QAbstractItemView::SingleSelection);
        const Model& model = env_.editor.model();
        for (int i = 0; i < model.entityCount(); ++i) {
            const Entity* entity = model.entityAt(i);
            auto* item = new QListWidgetItem(fromModelText(browseTablesLine(*entity)), &list_);
            // The id finds the entity again even after the list and the model have gone out of
            // step.
            item->setData(Qt::UserRole, int(entity->id));
        }
        select(0);
    }

    void connectButtons() {
        endOnButton(dialog_, ID_CLOSE, 1);
        onButton(dialog_, ID_EDIT, [this] { openFor(DialogId::Entity); });
        onButton(dialog_, ID_INDEXES, [this] { openFor(DialogId::Indexes); });
        onButton(dialog_, ID_DELETE, [this] { deleteSelected(); });
        onButton(dialog_, ID_SCROLL_TO, [this] { scrollToSelected(); });
        // A button whose dialog or window service is missing is greyed.
        enable(ID_EDIT, dialogs_.available && dialogs_.available(DialogId::Entity));
        enable(ID_INDEXES, dialogs_.available && dialogs_.available(DialogId::Indexes));
        // An unset delete service disables the button; deleteSelected() tests it again before the
        // call.
        enable(ID_DELETE, bool(env_.window.delete_entity));
    }

private:
    void enable(int id, bool on) { dialogControl<QPushButton>(&dialog_, id)->setEnabled(on); }

    // Ignores rows out of range, so callers may pass 0 for an empty list or -1 after the last line
    // is gone.
    void select(int row) {
        if (row >= 0 && row < list_.count()) list_.setCurrentRow(row);
    }

    // The entity of the selected line, or 0 without one.
    std::int16_t selected() const {
        const QListWidgetItem* item = list_.currentItem();
        // The current item may be unselected, and that counts as no selection.
        return item && item->isSelected() ? std::int16_t(item->data(Qt::UserRole).toInt()) : 0;
    }

    // The entity or index dialog on the selected entity; the line shows what it changed.
    void openFor(DialogId id) {
        const std::int16_t entity_id = selected();
        if (!entity_id) return;
        DialogEnvironment inner = env_.inner(env_.owner, {.entity_id = entity_id});
        dialogs_.open(id, inner);
        // The entity is looked up afresh, as the dialog may have changed it. Only the text is
        // renewed: a renamed table keeps its place in the list.
        if (const Entity* entity = env_.editor.model().findEntity(entity_id))
            list_.currentItem()->setText(fromModelText(browseTablesLine(*entity)));
    }

    void deleteSelected() {
        const std::int16_t entity_id = selected();
        if (!entity_id || !env_.window.delete_entity) return;
        // The line goes only when the service reports the deletion as done.
        if (!env_.window.delete_entity(&dialog_, entity_id)) return;
        const int row = list_.currentRow();
        // takeItem() hands the item over to the caller, who must delete it.
        delete list_.takeItem(row);
        // The selection stays at the same row or moves to the new last one: deleting row 2 of
        // three lines selects row 1, and deleting the only line gives -1.
        select(std::min(row, list_.count() - 1));
    }

    void scrollToSelected() {
        const std::int16_t entity_id = selected();
        if (!entity_id) return;
        if (env_.window.scroll_to_entity) env_.window.scroll_to_entity(entity_id);
        // The dialog closes so that the user can see the diagram, and it closes even without a
        // scroll service.
        dialog_.done(1);
    }

    QDialog& dialog_;
    DialogEnvironment& env_;
    const DialogOpener& dialogs_;
    QListWidget& list_;
};

} // namespace

// With names of up to 30 bytes and small numbers a line has 5+1+30+1+30+1+3 = 71 characters.
// Longer names push the later columns to the right, and snprintf() cuts the line at 127.
std::string browseTablesLine(const Entity& entity) {
    char line[128];
    std::snprintf(line, sizeof line, "%5d %-30s %-30s %3d", entity.id, entity.logical_name.c_str(),
                  entity.physical_name.c_str(), entity.attribute_count());
    return line;
}

int runBrowseTablesDialog(DialogEnvironment& env, const DialogOpener& dialogs) {
    // The model keeps the order the list shows.
    env.editor.sortEntitiesByPhysicalName();
    QDialog dialog(env.owner);
    buildDialog(dialog, kBrowseTablesDialog, env.scheme);
    placeDialog(dialog, env.owner, 10, 10);
    TableBrowser browser(dialog, env, dialogs);
    browser.fill();
    browser.connectButtons();
    return dialog.exec();
}

// The argument lasts until this statement ends, so the reference kept by the browser holds while
// the dialog runs.
int runBrowseTablesDialog(DialogEnvironment& env) {
    return runBrowseTablesDialog(env, programDialogs());
}

} // namespace zdm
