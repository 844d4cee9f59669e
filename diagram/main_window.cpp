#include "zdm/diagram/main_window.h"

#include "zdm/diagram/canvas.h"
#include "zdm/diagram/entity_box.h"
#include "zdm/diagram/icons.h"
#include "zdm/diagram/menus.h"
#include "zdm/diagram/popup_menu.h"
#include "zdm/diagram/shortcuts.h"
#include "zdm/diagram/stamp_box.h"
#include "zdm/diagram/views.h"

#include "zdm/model.h"
#include "zdm/profile.h"
#include "zdm/ui/message_texts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

namespace zdm {

namespace {

// Viewers of this system: the desktop's own opener for every kind of file.

} // namespace

MainWindow::MainWindow(Model& model, const std::string& command_line_file,
                       WindowDialogs window_dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs(std::move(window_dialogs)), document_(model) {
    setObjectName(QStringLiteral("ClassZORVUDM"));
    setWindowTitle(QString::fromLatin1(texts::kProgramTitle));
    setWindowIcon(applicationIcon());
    move(10, 10);
    resize(750, 550);
    if (!dialogs.beep) dialogs.beep = [] { QApplication::beep(); };

    state_.install_dir = readAppPath(executablePath());
    if (state_.install_dir.empty() || state_.install_dir.back() != '/') state_.install_dir += '/';
    state_.command_line_file = command_line_file;

    // Start-up, in this order: the picking state, page size, colours, fonts, viewers, the
    // canvas, the popup menus, the stamp, the file state, the model file, the diagram.
    state_.interaction_state = InteractionState::Idle;
    state_.true_colour = depth() > 8;
    buildMenuBar();
    applyColourScheme(false);
    initFonts(fonts_);

    const ProfileSettings settings;
    state_.viewer_sql = settings.read(settings::kViewerSql);
    state_.viewer_htm = settings.read(settings::kViewerHtm);

    const QSize client(750, 550 - menuBar()->sizeHint().height());
    auto* canvas =
        new Canvas(this, this, 0, 0, client.width(), client.height(), Canvas::kAreaSize,
                   Canvas::kAreaSize, colours::toQColor(state_.scheme().canvas_background));
    canvas->setObjectName(QStringLiteral("cPanxl"));
    setCentralWidget(canvas);
    canvas_ = canvas;
    page_setup_ = PageSetup{};
    canvas->setPageSize(page_setup_.page_width, page_setup_.page_height);
    if (dialogs.default_printer) printer_ = dialogs.default_printer();

    view_ = std::make_unique<DiagramView>(editor_, *canvas, state_, fonts_);
    view_->ask = [this](const MessageRequest& request) { return dialogs.ask(request); };
    view_->on_view_items_changed = [this] {
        for (int id : {CMD_LOGICAL_VIEW, CMD_PHYSICAL_VIEW, CMD_ENTITY_LEVEL, CMD_ATTRIBUTE_LEVEL,
                       CMD_DEFINITION_LEVEL})
            background_menu_->check(id, false);
        background_menu_->check(commandOf(state_.view_mode), true);
        background_menu_->check(commandOf(state_.detail_level), true);
    };
    createPopupMenus();

    // The stamp takes the server of new models from "DefaultEngine"; the data type
    // catalogue is built with the model.
    editor_.useProfile(defaultServerReader());

    resetFileState();
    // The model the program starts with is where the undo history begins.
    editor_.keepUndoHistory();
    editor_.beginStep();
    if (!state_.command_line_file.empty()) {
        view_->clearModel();
        if (openModel(state_.command_line_file)) document_.setFile(state_.command_line_file);
    }
    // Junctions without a stored place place themselves while the diagram is built; that
    // is no change of the user's, so the file starts unmodified as after "Open model...".
    view_->refreshDiagram(false, state_.detail_level);
    markSaved();
    editor_.endStep();
    updateEditItems();
    applyPageScale();
    // The keys, the View menu and the status bar (owned by the window).
    new WindowShortcuts(*this);
}

MainWindow::~MainWindow() {
    // The diagram goes before the model it shows.
    if (view_) view_->clearModel();
}

void MainWindow::buildMenuBar() {
    buildMainMenu(
        menuBar(), [this](int id) { command(id); },
        [this](int id) { return commandAvailable(id); });
}

// Needs view_, which is used in the last line. That line has to stay last, because the view's
// callback ticks items of background_menu_.
void MainWindow::createPopupMenus() {
    auto handler = [this](int id) { command(id); };
    auto available = [this](int id) { return commandAvailable(id); };
    background_menu_ = std::make_unique<PopupMenu>(handler, available);
    background_menu_->addItems(backgroundMenuTable());
    background_menu_->menu()->setObjectName(QStringLiteral("background_menu"));
    entity_menu_ = std::make_unique<PopupMenu>(handler, available);
    entity_menu_->addItems(entityMenuTable());
    entity_menu_->menu()->setObjectName(QStringLiteral("entity_menu"));
    relationship_menu_ = std::make_unique<PopupMenu>(handler, available);
    relationship_menu_->addItems(relationshipMenuTable());
    relationship_menu_->menu()->setObjectName(QStringLiteral("relationship_menu"));
    stamp_menu_ = std::make_unique<PopupMenu>(handler, available);
    stamp_menu_->addItems(stampMenuTable());
    stamp_menu_->menu()->setObjectName(QStringLiteral("stamp_menu"));
    view_->checkViewItems();
}

// Searches the menu bar first, then the popup menus, and returns the first match. Popup menus not
// yet created are skipped, so this also works during start-up. The result is null when no menu
// holds the command, and callers have to test for that.
QAction* MainWindow::commandAction(int id) const {
    if (QAction* a = findCommandAction(menuBar(), id)) return a;
    for (const auto* popup : {&background_menu_, &entity_menu_, &relationship_menu_, &stamp_menu_})
        if (*popup)
            if (QAction* a = (*popup)->action(id)) return a;
    return nullptr;
}

bool MainWindow::commandAvailable(int id) const {
    return zdm::commandAvailable(id, dialogs.dialog.available);
}

// Disabling works on whatever item is found, but enabling takes effect only if the command is
// available too.
void MainWindow::setCommandEnabled(int id, bool enable) {
    if (QAction* a = commandAction(id)) a->setEnabled(enable && commandAvailable(id));
}

// Program texts are Latin-1 strings; they are converted here before the other overload shows them.
void MainWindow::message(QWidget* owner, MessageIcon icon, const char* text) {
    message(owner, icon, QString::fromLatin1(text));
}

// The box has only an OK button, so its answer is dropped.
void MainWindow::message(QWidget* owner, MessageIcon icon, const QString& text) {
    dialogs.ask({owner, icon, text, MessageButtons::Ok});
}

// ---- title, modified flag, file state ---------------------------------------------------

void MainWindow::changeInSeries(std::uint64_t series, const std::function<void()>& change) {
    editor_.beginStep(series);
    change();
    editor_.endStep();
    afterStep();
}

void MainWindow::afterStep() {
    // The history settles a step at its end: only then does the clean mark say whether the
    // model differs from its file (a dialog looked at and cancelled leaves it clean).
    if (!editor_.stepOpen()) updateTitle();
    updateEditItems();
}

void MainWindow::updateTitle() {
    setWindowTitle(
        QString::fromStdString(zdm::windowTitle(document_.file(), document_.modified())));
}

void MainWindow::resetFileState() {
    document_.setFile({});
    state_.sql_script_file.clear();
    state_.html_report_file.clear();
    state_.txt_export_file.clear();
    setCommandEnabled(CMD_VIEW_SQL, false);
    setCommandEnabled(CMD_VIEW_HTML, false);
    setCommandEnabled(CMD_VIEW_TXT, false);
}

// Touches only the leading menus, and stops early if the bar has fewer than the constant says.
void MainWindow::enableTopMenus(bool enable) {
    const QList<QAction*> tops = menuBar()->actions();
    for (int i = 0; i < TOP_MENUS_GREYED_BY_REVERSE && i < tops.size(); ++i)
        tops[i]->setEnabled(enable);
    menuBar()->update();
}

// Without repaint only the two menu ticks follow the flag. With it, entity boxes, the stamp and
// the background take the scheme's colours, while relationship lines keep theirs.
void MainWindow::applyColourScheme(bool repaint) {
    const colours::ColourScheme& scheme = state_.scheme();
    if (QAction* a = findCommandAction(menuBar(), CMD_TRUE_COLOURS))
        a->setChecked(state_.true_colour);
    if (QAction* a = findCommandAction(menuBar(), CMD_BASIC_COLOURS))
        a->setChecked(!state_.true_colour);
    if (!repaint || !canvas_) return;
    for (DiagramObject* object : canvas_->objects()) {
        if (object->kind() == ObjectKind::Entity)
            object->setFillColour(colours::toQColor(scheme.box_fill));
        else if (object->kind() == ObjectKind::Stamp)
            object->setFillColour(colours::toQColor(scheme.stamp_fill));
    }
    canvas_->setBackground(colours::toQColor(scheme.canvas_background));
}

// ---- asking to save, closing ---------------------------------------------------------------

bool MainWindow::askSaveChanges() {
    if (!document_.modified()) return true;
    const MessageAnswer answer =
        dialogs.ask({this, MessageIcon::Question, QString::fromLatin1(texts::kSaveChanges),
                     MessageButtons::YesNoCancel});
    if (answer == MessageAnswer::No) return true;
    if (answer != MessageAnswer::Yes) return false;
    if (!saveModelToCurrentFile()) return false;
    markSaved();
    return true;
}

void MainWindow::markSaved() {
    document_.markSaved();
    updateTitle();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open, so a save that fails also stops the program from
    // closing.
    if (askSaveChanges())
        event->accept();
    else
        event->ignore();
}

// ---- notifications ---------------------------------------------------------------------------

int MainWindow::notify(Message message, ObjectKind kind, int id, int x, int y) {
    // A reverse engineering run opens and closes its own step.
    if (message == WM_REENG_STATE) {
        reverseState();
        afterStep();
        return 0;
    }
    editor_.beginStep();
    const int result = dispatchNotification(message, kind, id, x, y);
    editor_.endStep();
    afterStep();
    return result;
}

int MainWindow::dispatchNotification(Message message, ObjectKind kind, int id, int x, int y) {
    // The kind says which model record the identifier names: entities, relationships and
    // the stamp each have identifiers of their own.
    const auto key = static_cast<std::int16_t>(id);
    const bool entity = kind == ObjectKind::Entity && model_.findEntity(key);
    const bool relationship = kind == ObjectKind::Line && model_.findRelationship(key);
    const bool stamp = kind == ObjectKind::Stamp && id == STAMP_ID;
    switch (message) {
    case WM_CANVAS_RCLICK:
        cancelPicking(state_);
        state_.click_x = x;
        state_.click_y = y;
        background_menu_->show(this);
        return 0;
    case WM_OBJ_CLICK:
        return objectClick(kind, id, x, y);
    case WM_OBJ_RCLICK:
        cancelPicking(state_);
        state_.selected_object_id = key;
        if (entity)
            entity_menu_->show(this);
        else if (relationship)
            relationship_menu_->show(this);
        else if (stamp)
            stamp_menu_->show(this);
        return 0;
    case WM_OBJ_DBLCLK:
        cancelPicking(state_);
        state_.selected_object_id = key;
        if (entity) {
            if (!inCorner(x, y)) command(CMD_EDIT_ENTITY);
        } else if (relationship) {
            command(CMD_EDIT_RELATIONSHIP);
        } else if (stamp) {
            command(CMD_EDIT_STAMP);
        }
        return 0;
    case WM_OBJ_MOVED:
        objectMoved(kind, id, x, y);
        return 0;
    case WM_GROUP_MOVE:
        // The moves of a group between the two are one step.
        if (x)
            editor_.beginStep();
        else
            editor_.endStep();
        return 0;
    default:
        return 0;
    }
}

// objectClicked decides from the picking state what the click means, and this method carries it
// out. The lambda lets it ask the view whether a relationship between two entities is allowed. The
// result is 1 when the click was used up, otherwise 0.
int MainWindow::objectClick(ObjectKind kind, int id, int x, int y) {
    const auto entity_id = static_cast<std::int16_t>(id);
    const bool is_entity = kind == ObjectKind::Entity && model_.findEntity(entity_id) != nullptr;
    const ClickDecision decision = objectClicked(
        state_, entity_id, is_entity, x, y, [this](std::int16_t parent, std::int16_t child) {
            return view_->relationshipAllowed(parent, child);
        });
    switch (decision.action) {
    case ClickDecision::CreateRelationship:
        createPickedRelationship(decision.parent_id, decision.child_id, decision.identifying,
                                 false);
        break;
    case ClickDecision::CreateSelfJoin:
        // A self join is created as non-identifying, whatever the decision holds.
        createPickedRelationship(decision.parent_id, decision.child_id, false, true);
        break;
    case ClickDecision::RefuseCycle:
        message(nullptr, MessageIcon::Error, texts::kCycle);
        break;
    case ClickDecision::ToggleLevel:
        toggleBoxLevel(entity_id);
        break;
    case ClickDecision::None:
        break;
    }
    return decision.consumed ? 1 : 0;
}

void MainWindow::createPickedRelationship(std::int16_t parent, std::int16_t child, bool identifying,
                                          bool self_join) {
    // A relationship the store refuses is dropped without a message.
    if (!editor_.createRelationship(parent, child, identifying, self_join).done) return;
    view_->rebuildEntityBox(model_.entityPositionById(child), true, state_.detail_level);
    view_->addRelationshipLine(model_.relationshipCount() - 1, false);
    view_->refreshDiagram(true);
}

void MainWindow::toggleBoxLevel(std::int16_t entity_id) {
    const int position = model_.entityPositionById(entity_id);
    if (!model_.entityAt(position)) return;
    view_->rebuildEntityBox(position, true, toggledLevel(view_->boxLevel(entity_id)));
    view_->repaintCanvas();
}

void MainWindow::objectMoved(ObjectKind kind, int id, int x, int y) {
    const auto key = static_cast<std::int16_t>(id);
    EditOutcome moved;
    // The model is checked again before each move, so a move of an object it no longer holds does
    // not reach the editor.
    if (kind == ObjectKind::Entity && model_.findEntity(key))
        moved = editor_.moveEntity(key, x, y);
    else if (kind == ObjectKind::Line && model_.findRelationship(key))
        moved = editor_.moveJunction(key, x, y);
    else if (kind == ObjectKind::Stamp && id == STAMP_ID)
        moved = editor_.moveStamp(x, y);
    afterwards(moved.afterwards);
}

void MainWindow::reverseState() {
    // The diagram stays still while a run fills the model: its popup menus would edit a model
    // that the end of the run replaces.
    canvas_->setEnabled(!state_.reverse_running);
    if (state_.reverse_running) {
        enableTopMenus(false);
        // The model stays as it is until the run's model replaces it; the replacement, with
        // the junctions the diagram places and the arrangement, is one step.
        if (!reverse_step_open_) editor_.beginStep();
        reverse_step_open_ = true;
        editor_.takeChanges(); // from here on: what the run changes
        return;
    }
    const EditResult changes = editor_.takeChanges();
    enableTopMenus(true);
    // A run that was stopped built nothing: the model and its file stay.
    if (changes.afterwards.has(AFTER_REBUILD)) {
        resetFileState();
        view_->clearDiagram(changes);
        view_->refreshDiagram(false, state_.detail_level);
        arrangeAfterReverse();
    }
    if (reverse_step_open_) editor_.endStep();
    reverse_step_open_ = false;
}

} // namespace zdm
