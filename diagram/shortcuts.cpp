/*
 * Gives the main window its keys, a View menu, a zoom display and editing of columns inside a box.
 * The object takes the canvas's messages itself: notify handles a double click on a row and passes
 * the rest on to the window. Keys act on the canvas's selection, and changes to the model run
 * through the window's edit, changeInSeries, deleteEntities or command; the methods that start one
 * ask windowIdle first. showPickingState copies the window's picking state into the prompt on the
 * status bar.
 */
#include "zdm/diagram/shortcuts.h"

#include "zdm/diagram/canvas.h"
#include "zdm/diagram/commands.h"
#include "zdm/diagram/diagram_object.h"
#include "zdm/diagram/entity_box.h"
#include "zdm/diagram/find_panel.h"
#include "zdm/diagram/interaction.h"
#include "zdm/diagram/menus.h"
#include "zdm/diagram/popup_menu.h"
#include "zdm/diagram/views.h"
#include "zdm/diagram/zoom.h"

#include "zdm/model.h"
#include "zdm/profile.h"
#include "zdm/text.h"
#include "zdm/ui/message_box.h"
#include "zdm/ui/model_text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>

namespace zdm {

namespace {

constexpr int kNudge = 1;        // canvas pixels an arrow moves the selected object
constexpr int kLongNudge = 10;   // with Shift
constexpr int kPasteOffset = 20; // a pasted box stands this far right of and below its copy

const char* const kPickParent = "Click the parent entity of the new relationship (Esc cancels).";
const char* const kPickChild = "Click the child entity of the new relationship (Esc cancels).";
const char* const kPickSelfJoin = "Click the entity of the new self-join (Esc cancels).";

} // namespace

// Takes over as the canvas's handler, so from here on its messages reach notify first and the
// window second. The frame is the parent and owns this object.
WindowShortcuts::WindowShortcuts(ShortcutHost& window)
    : QObject(&window.frame()), window_(window), canvas_(window.canvas()) {
    setObjectName(QStringLiteral("shortcuts"));
    Canvas* canvas = window_.canvas();
    canvas->setHandler(this);

    addKey(QStringLiteral("keyDelete"), {QKeySequence::Delete}, [this] { deleteSelected(); });
    addKey(QStringLiteral("keyEnter"), {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
           [this] { openSelected(); });
    addKey(QStringLiteral("keyEscape"), {QKeySequence(Qt::Key_Escape)}, [this] { escape(); });
    const struct {
        const char* name;
        Qt::Key key;
        int dx, dy;
    } arrows[] = {{"Left", Qt::Key_Left, -1, 0},
                  {"Right", Qt::Key_Right, 1, 0},
                  {"Up", Qt::Key_Up, 0, -1},
                  {"Down", Qt::Key_Down, 0, 1}};
    // Each arrow makes two actions, such as keyLeft moving by (-1, 0) and keyShiftLeft moving by
    // (-10, 0). The lambdas run long after this table is gone, so they hold copies of dx and dy.
    for (const auto& a : arrows) {
        const int dx = a.dx, dy = a.dy;
        addKey(QStringLiteral("key%1").arg(QLatin1String(a.name)), {QKeySequence(a.key)},
               [this, dx, dy] { nudgeSelected(dx * kNudge, dy * kNudge); });
        addKey(QStringLiteral("keyShift%1").arg(QLatin1String(a.name)),
               {QKeySequence(Qt::ShiftModifier | a.key)},
               [this, dx, dy] { nudgeSelected(dx * kLongNudge, dy * kLongNudge); });
    }
    addKey(QStringLiteral("keySave"), {QKeySequence::Save},
           [this] { fileCommand(CMD_SAVE_MODEL); });
    addKey(QStringLiteral("keyOpen"), {QKeySequence::Open},
           [this] { fileCommand(CMD_OPEN_MODEL); });
    addKey(QStringLiteral("keyNew"), {QKeySequence::New}, [this] { fileCommand(CMD_NEW_MODEL); });
    addKey(QStringLiteral("keyRename"), {QKeySequence(Qt::Key_F2)}, [this] { renameColumn(); });
    addKey(QStringLiteral("keyInsert"), {QKeySequence(Qt::Key_Insert)}, [this] { insertColumn(); });
    addKey(QStringLiteral("keyCopy"), {QKeySequence::Copy}, [this] { copySelected(); });
    addKey(QStringLiteral("keyCut"), {QKeySequence::Cut}, [this] { cutSelected(); });
    addKey(QStringLiteral("keyPaste"), {QKeySequence::Paste}, [this] { paste(); });
    addViewMenu();
    // Help goes last, after the program's own menus, as on every desktop.
    moveHelpLast(window_.frame().menuBar());

    // The label must exist before showZoom writes to it. The first text is set by hand, since
    // zoomChanged is connected only afterwards.
    zoom_label_ = new QLabel(&window_.frame());
    zoom_label_->setObjectName(QStringLiteral("zoomLabel"));
    window_.frame().statusBar()->addPermanentWidget(zoom_label_);
    showZoom(canvas->zoomPercent());
    connect(canvas, &Canvas::zoomChanged, this, &WindowShortcuts::showZoom);

    // The commands that start picking come from the background menu.
    for (int id : {CMD_NEW_RELATIONSHIP_FK, CMD_NEW_RELATIONSHIP_PK, CMD_NEW_SELF_JOIN})
        if (QAction* a = window_.commandAction(id))
            connect(a, &QAction::triggered, this, &WindowShortcuts::showPickingState);
}

WindowShortcuts::~WindowShortcuts() {
    // The window is going; whatever the canvas still reports goes nowhere.
    if (canvas_) canvas_->setHandler(nullptr);
}

// Makes an action that sits in no menu, so adding it to the frame is what makes its shortcut work,
// anywhere in the window. The frame owns the action; the connection ends when this object is
// destroyed.
QAction* WindowShortcuts::addKey(const QString& name, const QList<QKeySequence>& keys,
                                 const std::function<void()>& run) {
    auto* action = new QAction(&window_.frame());
    action->setObjectName(name);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, run);
    window_.frame().addAction(action);
    return action;
}

// Also applies the stored drawing options, so each checkable action is made before the show method
// that ticks it. The toggles hang on triggered, which setChecked does not send, so restoring an
// option here does not flip it and write it back.
void WindowShortcuts::addViewMenu() {
    view_menu_ = window_.frame().menuBar()->addMenu(tr("&View"));
    view_menu_->setObjectName(QStringLiteral("menuView"));
    const struct {
        const char* name;
        const char* text;
        QList<QKeySequence> keys;
        void (WindowShortcuts::*run)();
    } items[] = {
        {"zoomIn",
         "Zoom &in",
         {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         &WindowShortcuts::zoomIn},
        {"zoomOut", "Zoom &out", {QKeySequence::ZoomOut}, &WindowShortcuts::zoomOut},
        {"fitToWindow",
         "&Fit to window",
         {QKeySequence(Qt::CTRL | Qt::Key_0)},
         &WindowShortcuts::fitToWindow},
        {"actualSize",
         "&Actual size (100 %)",
         {QKeySequence(Qt::CTRL | Qt::Key_1)},
         &WindowShortcuts::actualSize},
    };
    for (const auto& item : items) {
        QAction* action = view_menu_->addAction(QString::fromLatin1(item.text));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setShortcuts(item.keys);
        connect(action, &QAction::triggered, this, item.run);
    }
    view_menu_->addSeparator();
    notation_action_ = view_menu_->addAction(tr("&Crow's-foot notation"));
    notation_action_->setObjectName(QStringLiteral("crowsFootNotation"));
    notation_action_->setCheckable(true);
    connect(notation_action_, &QAction::triggered, this, &WindowShortcuts::toggleNotation);
    // The drawing options of the last session.
    const ProfileSettings profile;
    // When the stored word names no notation, the diagram falls back to Classic, and likewise to
    // Straight for the lines below.
    const auto notation = geometry::notationNamed(profile.read(settings::kNotation));
    showNotation(notation.value_or(geometry::Notation::Classic));
    lines_action_ = view_menu_->addAction(tr("&Orthogonal lines"));
    lines_action_->setObjectName(QStringLiteral("orthogonalLines"));
    lines_action_->setCheckable(true);
    connect(lines_action_, &QAction::triggered, this, &WindowShortcuts::toggleLineStyle);
    const auto style = geometry::lineStyleNamed(profile.read(settings::kLineStyle));
    showLineStyle(style.value_or(geometry::LineStyle::Straight));
    view_menu_->addSeparator();
    QAction* find = view_menu_->addAction(tr("&Find..."));
    find->setObjectName(QStringLiteral("find"));
    find->setShortcuts(QKeySequence::Find);
    connect(find, &QAction::triggered, this, &WindowShortcuts::find);
}

// Sets canvas and tick together, so that they agree. Saving is left to toggleLineStyle, which lets
// addViewMenu restore a style without writing it.
void WindowShortcuts::showLineStyle(geometry::LineStyle style) {
    canvas_->setLineStyle(style);
    lines_action_->setChecked(style == geometry::LineStyle::Orthogonal);
}

void WindowShortcuts::toggleLineStyle() {
    // The canvas decides, not the action, because the click has already flipped the tick.
    // showLineStyle then sets the tick to match the new style.
    const geometry::LineStyle style = canvas_->lineStyle() == geometry::LineStyle::Orthogonal
                                          ? geometry::LineStyle::Straight
                                          : geometry::LineStyle::Orthogonal;
    showLineStyle(style);
    keepSetting(settings::kLineStyle, geometry::lineStyleWord(style));
}

// The callers have already drawn the new option, so a failed write shows the error and leaves the
// drawing as changed.
void WindowShortcuts::keepSetting(const Setting& setting, std::string_view value) {
    std::string error;
    if (!ProfileSettings().write(setting, value, &error))
        window_.ask({&window_.frame(), MessageIcon::Error, QString::fromStdString(error)});
}

void WindowShortcuts::find() {
    // The panel is made at the first use and kept. Its callback asks the window for the model and
    // view mode whenever it is called, so the matches follow a model or view changed since.
    if (!find_panel_) {
        auto names = [this](std::string_view part) {
            return findNames(window_.model(), part, window_.viewMode() == ViewMode::Logical);
        };
        find_panel_ = new FindPanel(&window_.frame(), names,
                                    [this](const NameMatch& m) { showEntity(m.entity_id); });
    }
    find_panel_->start();
}

void WindowShortcuts::showEntity(int id) {
    // An id the canvas cannot scroll to leaves the selection as it was.
    if (!canvas_ || !canvas_->scrollToObject(id)) return;
    canvas_->select(canvas_->findObject(ObjectKind::Entity, id));
}

void WindowShortcuts::showNotation(geometry::Notation notation) {
    canvas_->setNotation(notation);
    notation_action_->setChecked(notation == geometry::Notation::CrowsFoot);
}

void WindowShortcuts::toggleNotation() {
    // As in toggleLineStyle, the canvas holds the state that counts.
    const geometry::Notation notation = canvas_->notation() == geometry::Notation::CrowsFoot
                                            ? geometry::Notation::Classic
                                            : geometry::Notation::CrowsFoot;
    showNotation(notation);
    keepSetting(settings::kNotation, geometry::notationWord(notation));
}

bool WindowShortcuts::windowIdle() const {
    // While reverse engineering runs the model is the run's; no key edits it.
    return !window_.reverseRunning();
}

// ---- the selected object ------------------------------------------------------------------

void WindowShortcuts::deleteSelected() {
    // Three cases: a row selected in the one selected box removes that column; without such a row
    // and with fewer than two boxes, the window's own delete command runs; two or more boxes go in
    // one deleteEntities call. The row is tested first, or Delete would take the whole box.
    if (EntityBox* box = selectedBox(); box && box->selectedRow() >= 0) {
        removeColumn(*box);
        return;
    }
    const std::vector<int> boxes = window_.canvas()->selectedEntities();
    if (boxes.size() < 2) {
        // As from the popup menu, which a right click opens.
        commandOnSelected(CMD_DELETE_ENTITY, CMD_DELETE_RELATIONSHIP);
        return;
    }
    // The other two paths ask windowIdle in the methods they call; this one has to do it here.
    if (!windowIdle()) return;
    cancelPicking(window_.picking());
    window_.deleteEntities(boxes);
}

void WindowShortcuts::openSelected() {
    // As a double click on the object.
    commandOnSelected(CMD_EDIT_ENTITY, CMD_EDIT_RELATIONSHIP);
}

// ---- editing in the box ---------------------------------------------------------------------

namespace {

// The checks of the attribute dialogs: a name of at most 30 characters, a physical name of
// letters, digits and "_", a logical name no other attribute has.
bool acceptableName(const Model& model, const std::string& name, bool logical,
                    const Attribute* except) {
    // A name of exactly MAX_NAME_LENGTH still passes. Uniqueness is asked of logical names alone;
    // except is the attribute being renamed, so that its own name does not count as a duplicate,
    // and is null for a new one.
    if (name.empty() || name.size() > std::size_t(MAX_NAME_LENGTH)) return false;
    if (!logical && !isValidName(name)) return false;
    return !logical || model.duplicateAttributeName(name, "", except) == 0;
}

} // namespace

// Null unless exactly one entity is selected, since with several boxes there is no single row to
// edit. The kind test is what makes the cast valid.
EntityBox* WindowShortcuts::selectedBox() const {
    DiagramObject* o = canvas_ ? canvas_->selectedObject() : nullptr;
    if (!o || o->kind() != ObjectKind::Entity || canvas_->selectedEntities().size() != 1)
        return nullptr;
    return static_cast<EntityBox*>(o);
}

// Puts the editor over a rectangle given in the box's own coordinates: a row at (4, 20) in a box
// at (100, 50) lies at (104, 70) on the canvas, and viewRect turns that into a place in the
// viewport. The previous editor goes by deleteLater, so it can finish an event it is still
// handling.
void WindowShortcuts::openColumnEditor(EntityBox& box, const QRect& inBox, const QString& text,
                                       const QStringList& types, ColumnEditor::Commit commit) {
    if (column_editor_) column_editor_->deleteLater();
    const QRect place = canvas_->viewRect(inBox.translated(box.canvasRect().topLeft()));
    column_editor_ = new ColumnEditor(canvas_->viewport(), place, text, types, std::move(commit));
}

// Edits the name the current view shows. The commit keeps the attribute's id and the view mode of
// the moment, not a pointer, because the model may change while the editor is open;
// renameAttribute looks the attribute up again.
void WindowShortcuts::renameColumn() {
    EntityBox* box = selectedBox();
    if (!box || !windowIdle() || box->selectedRow() < 0) return;
    const Entity* entity = window_.model().findEntity(std::int16_t(box->identifier()));
    const EntityAttribute* column = entity ? entity->attributeAt(box->selectedRow()) : nullptr;
    if (!column || !column->attribute) return;
    const bool logical = window_.viewMode() == ViewMode::Logical;
    const std::int16_t id = column->attribute_id;
    const Attribute& a = *column->attribute;
    openColumnEditor(*box, box->rowRect(box->selectedRow()),
                     fromModelText(logical ? a.logical_name : a.physical_name), {},
                     [this, id, logical](const QString& typed, int) {
                         return renameAttribute(id, typed, logical);
                     });
}

// Changes one of the two names and answers whether the edit was done. changeAttribute takes the
// whole record, so the other name, the type and the description are passed back as they were.
bool WindowShortcuts::renameAttribute(std::int16_t id, const QString& typed, bool logical) {
    const std::string name = trimmedRight(toModelText(typed));
    const Attribute* a = window_.model().findAttribute(id);
    if (!a || !acceptableName(window_.model(), name, logical, a)) return false;
    // A copy, since the pointer leads into the model that the edit is about to change.
    const Attribute was = *a;
    return window_
        .edit([&](ModelEditor& editor) {
            return editor.changeAttribute(
                id, logical ? name : was.logical_name, logical ? was.physical_name : name,
                {.data_type_id = was.data_type_id, .length = was.length, .decimals = was.decimals},
                was.description);
        })
        .done;
}

void WindowShortcuts::insertColumn() {
    EntityBox* box = selectedBox();
    if (!box || !windowIdle()) return;
    const Model& model = window_.model();
    const Entity* entity = model.findEntity(std::int16_t(box->identifier()));
    if (!entity || entity->attribute_count() >= MAX_ENTITY_ATTRIBUTES) return;
    // names and types run in the same order, so the index k that the editor hands back picks the
    // type; an index outside the list refuses the commit.
    const std::vector<const DataType*> types = model.catalogue.typesOfServer(model.stamp.db_server);
    QStringList names;
    for (const DataType* t : types)
        names << fromModelText(t->display_name);
    // The new row's place: below the last row, or below the title of a box without rows.
    const int rows = entity->attribute_count();
    // A box 100 wide without rows starts from (4, 4, 92, 14), and the shift by its height puts the
    // editor at y 18. With three rows it takes row 2 and moves down by that row's height.
    QRect place = rows > 0 ? box->rowRect(rows - 1) : QRect(4, 4, box->objectWidth() - 8, 14);
    place.translate(0, place.height());
    const std::int16_t entity_id = entity->id;
    openColumnEditor(*box, place, QString(), names,
                     [this, entity_id, types](const QString& typed, int k) {
                         return k >= 0 && k < int(types.size()) &&
                                addNewColumn(entity_id, typed, *types[std::size_t(k)]);
                     });
}

// The typed text becomes both the physical and the logical name, so it must pass both checks.
bool WindowShortcuts::addNewColumn(std::int16_t entity_id, const QString& typed,
                                   const DataType& type) {
    const std::string name = trimmedRight(toModelText(typed));
    const Model& model = window_.model();
    if (!acceptableName(model, name, false, nullptr) || !acceptableName(model, name, true, nullptr))
        return false;
    // A type with a length starts at 10, with decimal places at (10,2).
    const std::int16_t length = type.form > 0 ? 10 : 0, decimals = type.form > 1 ? 2 : 0;
    return window_
        .edit([&](ModelEditor& editor) {
            // The attribute must exist before the entity can take it as a column, so the id made
            // here feeds addColumn. If the first step is refused, its outcome is returned and
            // addColumn does not run; otherwise merge joins the two outcomes.
            EditOutcome made = editor.createAttribute(
                0, name, name, {.data_type_id = type.id, .length = length, .decimals = decimals},
                "");
            if (!made.done) return made;
            EditOutcome added = editor.addColumn(entity_id, made.id, 0);
            added.merge(made);
            return added;
        })
        .done;
}

void WindowShortcuts::removeColumn(EntityBox& box) {
    const Entity* entity = window_.model().findEntity(std::int16_t(box.identifier()));
    const EntityAttribute* column = entity ? entity->attributeAt(box.selectedRow()) : nullptr;
    if (!column || !windowIdle()) return;
    // A migrated column goes with its relationship, as in the entity dialog.
    if (column->flags & FK) {
        QApplication::beep();
        return;
    }
    // Row and id are read out before the edit, since it may change the box and the entity they
    // come from.
    const int position = box.selectedRow();
    const std::int16_t id = entity->id;
    window_.edit([&](ModelEditor& editor) { return editor.removeColumn(id, position); });
}

// ---- copy and paste ------------------------------------------------------------------------

bool WindowShortcuts::copySelected() {
    // Answers true only when something was put on the clipboard, which cutSelected needs to know
    // before it deletes. With no entity selected, or no bytes from copyEntities, the clipboard
    // keeps what it had.
    std::vector<std::int16_t> ids;
    for (int id : window_.canvas()->selectedEntities())
        ids.push_back(std::int16_t(id));
    if (ids.empty()) return false;
    const std::string bytes = window_.editor().copyEntities(ids);
    if (bytes.empty()) return false;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kClipboardFormat), QByteArray::fromStdString(bytes));
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

void WindowShortcuts::cutSelected() {
    // The copy first; the box then goes as Delete takes it, with its question.
    if (copySelected()) deleteSelected();
}

void WindowShortcuts::paste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QString format = QString::fromLatin1(kClipboardFormat);
    if (!windowIdle() || !data || !data->hasFormat(format)) return;
    const std::string bytes = data->data(format).toStdString();
    std::vector<std::int16_t> ids;
    const EditOutcome pasted = window_.edit([&bytes, &ids](ModelEditor& editor) {
        return editor.pasteEntities(bytes, kPasteOffset, kPasteOffset, &ids);
    });
    if (pasted.refusal == EditRefusal::Full)
        window_.ask({&window_.frame(), MessageIcon::Warning,
                     tr("The model cannot hold the pasted entities.")});
    if (!pasted.done) return;
    // showEntity scrolls to one pasted box and selects it, so the selection of all the pasted
    // boxes has to follow it.
    showEntity(pasted.id);
    window_.canvas()->selectEntities(std::vector<int>(ids.begin(), ids.end()));
}

// Entities take the first command, any other kind the second. selectObject comes before command,
// so that the window knows the object when the command runs.
void WindowShortcuts::commandOnSelected(int entityCommand, int relationshipCommand) {
    DiagramObject* o = window_.canvas()->selectedObject();
    if (!o || !windowIdle()) return;
    // A right click and a double click both end the picking of a relationship.
    cancelPicking(window_.picking());
    window_.selectObject(static_cast<std::int16_t>(o->identifier()));
    window_.command(o->kind() == ObjectKind::Entity ? entityCommand : relationshipCommand);
    showPickingState();
}

void WindowShortcuts::nudgeSelected(int dx, int dy) {
    DiagramObject* o = window_.canvas()->selectedObject();
    if (!o || !windowIdle() || window_.canvas()->draggedObject()) return;
    // Nudges of one selection, one after another, are one step to take back.
    const std::vector<DiagramObject*> group = window_.canvas()->dragGroup(o);
    // The key packs kind + 1 from bit 32, the group's size from bit 16 and the id in the low 16
    // bits: kind 1, two in the group and id 5 give 0x200020005. The direction is left out, so Left
    // followed by Up keeps the same key. The 16-bit cast keeps a negative id from spilling into
    // the upper fields.
    const std::uint64_t series = (std::uint64_t(o->kind()) + 1) << 32 |
                                 std::uint64_t(group.size()) << 16 | std::uint16_t(o->identifier());
    window_.changeInSeries(series, [o, &group, dx, dy] {
        o->moveBy(dx, dy);
        for (DiagramObject* other : group)
            other->moveBy(dx, dy);
    });
}

void WindowShortcuts::escape() {
    // Escape works in two steps: while a relationship is being picked it ends that and keeps the
    // selection; pressed again, it clears the selection.
    if (window_.picking().interaction_state != InteractionState::Idle) {
        cancelPicking(window_.picking());
        showPickingState();
        return;
    }
    window_.canvas()->clearSelection();
}

void WindowShortcuts::fileCommand(int id) {
    QAction* item = window_.commandAction(id);
    if (!item || !item->isEnabled() || !windowIdle()) return;
    // An enabled item can still sit in a disabled menu, where the mouse cannot reach it; the key
    // then does nothing either. The menu is found by looking for the one that contains the item.
    const QList<QAction*> tops = window_.frame().menuBar()->actions();
    for (QAction* top : tops)
        if (top->menu() && top->menu()->actions().contains(item) && !top->isEnabled()) return;
    window_.command(id);
}

// ---- zoom ----------------------------------------------------------------------------------

void WindowShortcuts::zoomIn() {
    window_.canvas()->setZoom(zoom::stepIn(window_.canvas()->zoomPercent()));
}

void WindowShortcuts::zoomOut() {
    window_.canvas()->setZoom(zoom::stepOut(window_.canvas()->zoomPercent()));
}

void WindowShortcuts::fitToWindow() {
    window_.canvas()->fitToWindow();
}

void WindowShortcuts::actualSize() {
    window_.canvas()->setZoom(zoom::kActualSize);
}

void WindowShortcuts::showZoom(int percent) {
    // Only %1 is replaced; the second percent sign has no digit after it and stays, so 150 shows
    // as "150 %".
    zoom_label_->setText(QStringLiteral("%1 %").arg(percent));
}

// ---- picking -------------------------------------------------------------------------------

QString WindowShortcuts::pickingText() const {
    switch (window_.picking().interaction_state) {
    case InteractionState::PickParent:
        return QString::fromLatin1(kPickParent);
    case InteractionState::PickChild:
        return QString::fromLatin1(kPickChild);
    case InteractionState::PickSelfJoin:
        return QString::fromLatin1(kPickSelfJoin);
    case InteractionState::Idle:
        break;
    }
    return QString();
}

// showMessage gets no timeout, so a prompt stays until a later call finds the state idle and
// clears it.
void WindowShortcuts::showPickingState() {
    const QString text = pickingText();
    if (text.isEmpty())
        window_.frame().statusBar()->clearMessage();
    else
        window_.frame().statusBar()->showMessage(text);
}

int WindowShortcuts::notify(Message message, ObjectKind kind, int id, int x, int y) {
    // A double click on a row of the selected box renames the row's attribute in place; on
    // the rest of the box it opens the entity dialog, as ever.
    if (message == WM_OBJ_DBLCLK && kind == ObjectKind::Entity && windowIdle()) {
        // The row counts only when the clicked box is the one selected box; otherwise it is -1 and
        // the message goes on to the window.
        EntityBox* box = selectedBox();
        const int row = box && box->identifier() == id ? box->rowAt({x, y}) : -1;
        if (row >= 0) {
            // renameColumn reads the box's selected row, so it has to be set first.
            box->setSelectedRow(row);
            renameColumn();
            return 0;
        }
    }
    // The window goes first, since the message may change its picking state; the prompt is then
    // brought up to date.
    const int answer = window_.notify(message, kind, id, x, y);
    showPickingState();
    return answer;
}

} // namespace zdm
