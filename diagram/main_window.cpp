#include "main_window.h"

#include "canvas.h"
#include "entity_box.h"
#include "icons.h"
#include "menus.h"
#include "popup_menu.h"
#include "stamp_box.h"
#include "views.h"

#include "zdm/model.h"
#include "zdm/profile.h"
#include "zdm/zer_file.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

namespace zdm {

namespace {

// Viewers of this system: the desktop's own opener for every kind of file.
constexpr const char* kDefaultViewer = "xdg-open";

} // namespace

MainWindow::MainWindow(Model& model, const std::string& command_line_file,
                       WindowDialogs window_dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs(std::move(window_dialogs)), model_(model) {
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
    state_.page_width = 760;
    state_.page_height = 1100;
    state_.true_colour = depth() > 8;
    buildMenuBar();
    applyColourScheme(false);
    initFonts(fonts_);

    const ProfileSettings settings;
    state_.viewer_sql = settings.getString("ZORVUDM_ini", "ViewerSQL", kDefaultViewer);
    state_.viewer_htm = settings.getString("ZORVUDM_ini", "ViewerHTM", kDefaultViewer);

    const QSize client(750, 550 - menuBar()->sizeHint().height());
    auto* canvas = new Canvas(
        this, this, 0, 0, client.width(), client.height(), Canvas::kAreaSize, Canvas::kAreaSize,
        colours::toQColor(colourScheme(state_.true_colour).canvas_background));
    canvas->setObjectName(QStringLiteral("cPanxl"));
    setCentralWidget(canvas);
    state_.canvas = canvas;
    canvas->setPageSize(state_.page_width, state_.page_height);

    view_ = std::make_unique<DiagramView>(model_, *canvas, state_, fonts_);
    view_->on_modified = [this] { setModified(true, false); };
    view_->ask = [this](const MessageRequest& request) { return dialogs.ask(request); };
    view_->on_view_items_changed = [this] {
        for (int id : {CMD_LOGICAL_VIEW, CMD_PHYSICAL_VIEW, CMD_ENTITY_LEVEL, CMD_ATTRIBUTE_LEVEL,
                       CMD_DEFINITION_LEVEL})
            background_menu_->check(id, false);
        background_menu_->check(state_.view_mode, true);
        background_menu_->check(state_.detail_level, true);
    };
    createPopupMenus();

    // The stamp takes the server of new models from "DefaultEngine"; the data type
    // catalogue is built with the model.
    model_.setProfileReader(profileReader());
    model_.resetStamp();

    state_.current_file.clear();
    resetFileState();
    if (!state_.command_line_file.empty()) {
        view_->clearModel();
        if (openModel(state_.command_line_file)) state_.current_file = state_.command_line_file;
    }
    // Junctions without a stored place place themselves while the diagram is built; that
    // is no change of the user's, so the file starts unmodified as after "Open model...".
    view_->refreshDiagram(false, state_.detail_level);
    setModified(false, true);
}

MainWindow::~MainWindow() {
    // The diagram goes before the model it shows.
    if (view_) view_->clearModel();
}

void MainWindow::buildMenuBar() {
    buildMainMenu(menuBar(), [this](int id) { command(id); });
    state_.main_menu = menuBar();
}

void MainWindow::createPopupMenus() {
    auto handler = [this](int id) { command(id); };
    background_menu_ = std::make_unique<PopupMenu>(handler);
    background_menu_->addItems(backgroundMenuTable());
    background_menu_->menu()->setObjectName(QStringLiteral("background_menu"));
    entity_menu_ = std::make_unique<PopupMenu>(handler);
    entity_menu_->addItems(entityMenuTable());
    entity_menu_->menu()->setObjectName(QStringLiteral("entity_menu"));
    relationship_menu_ = std::make_unique<PopupMenu>(handler);
    relationship_menu_->addItems(relationshipMenuTable());
    relationship_menu_->menu()->setObjectName(QStringLiteral("relationship_menu"));
    stamp_menu_ = std::make_unique<PopupMenu>(handler);
    stamp_menu_->addItems(stampMenuTable());
    stamp_menu_->menu()->setObjectName(QStringLiteral("stamp_menu"));
    state_.background_menu = background_menu_.get();
    state_.entity_menu = entity_menu_.get();
    state_.relationship_menu = relationship_menu_.get();
    state_.stamp_menu = stamp_menu_.get();
    view_->checkViewItems();
}

QAction* MainWindow::commandAction(int id) const {
    if (QAction* a = findCommandAction(menuBar(), id)) return a;
    for (const auto* popup : {&background_menu_, &entity_menu_, &relationship_menu_, &stamp_menu_})
        if (*popup)
            if (QAction* a = (*popup)->action(id)) return a;
    return nullptr;
}

void MainWindow::setCommandEnabled(int id, bool enable) {
    if (QAction* a = commandAction(id)) a->setEnabled(enable && commandAvailable(id));
}

void MainWindow::message(QWidget* owner, MessageIcon icon, const char* text) {
    message(owner, icon, QString::fromLatin1(text));
}

void MainWindow::message(QWidget* owner, MessageIcon icon, const QString& text) {
    dialogs.ask({owner, icon, text, MessageButtons::Ok});
}

// ---- title, modified flag, file state ---------------------------------------------------

void MainWindow::setModified(bool dirty, bool force) {
    const bool changed = state_.dirty != dirty;
    state_.dirty = dirty;
    if (force || changed) updateTitle();
}

void MainWindow::updateTitle() {
    setWindowTitle(QString::fromStdString(zdm::windowTitle(state_.current_file, state_.dirty)));
}

void MainWindow::resetFileState() {
    state_.current_file.clear();
    state_.sql_script_file.clear();
    state_.html_report_file.clear();
    state_.txt_export_file.clear();
    setCommandEnabled(CMD_VIEW_SQL, false);
    setCommandEnabled(CMD_VIEW_HTML, false);
    setCommandEnabled(CMD_VIEW_TXT, false);
}

void MainWindow::enableTopMenus(bool enable) {
    const QList<QAction*> tops = menuBar()->actions();
    for (int i = 0; i < TOP_MENUS_GREYED_BY_REVERSE && i < tops.size(); ++i)
        tops[i]->setEnabled(enable);
    menuBar()->update();
}

void MainWindow::applyColourScheme(bool repaint) {
    setActiveColourScheme(state_.true_colour);
    const colours::ColourScheme& scheme = activeColourScheme();
    if (QAction* a = findCommandAction(menuBar(), CMD_TRUE_COLOURS))
        a->setChecked(state_.true_colour);
    if (QAction* a = findCommandAction(menuBar(), CMD_BASIC_COLOURS))
        a->setChecked(!state_.true_colour);
    if (!repaint || !state_.canvas) return;
    for (DiagramObject* object : state_.canvas->objects()) {
        if (object->kind() == ObjectKind::Entity)
            object->setFillColour(colours::toQColor(scheme.box_fill));
        else if (object->kind() == ObjectKind::Stamp)
            object->setFillColour(colours::toQColor(scheme.stamp_fill));
    }
    state_.canvas->setBackground(colours::toQColor(scheme.canvas_background));
}

// ---- asking to save, closing ---------------------------------------------------------------

bool MainWindow::askSaveChanges() {
    if (!state_.dirty) return true;
    const MessageAnswer answer =
        dialogs.ask({this, MessageIcon::Question, QString::fromLatin1(texts::kSaveChanges),
                     MessageButtons::YesNoCancel});
    if (answer == MessageAnswer::No) return true;
    if (answer != MessageAnswer::Yes) return false;
    std::string path = state_.current_file;
    if (path.empty()) {
        if (!dialogs.choose_file(this, FileDialogKind::SaveModel, state_.chosen_file)) return false;
        path = state_.chosen_file;
    }
    if (!saveModelTo(path)) return false;
    state_.current_file = path;
    setModified(false, true);
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (askSaveChanges())
        event->accept();
    else
        event->ignore();
}

// ---- notifications ---------------------------------------------------------------------------

int MainWindow::notify(Message message, int id, int x, int y) {
    switch (message) {
    case WM_CANVAS_RCLICK:
        cancelPicking(state_);
        state_.click_x = x;
        state_.click_y = y;
        background_menu_->show(this);
        return 0;
    case WM_OBJ_CLICK:
        return objectClick(id, x, y);
    case WM_OBJ_RCLICK:
        cancelPicking(state_);
        state_.selected_object_id = static_cast<std::int16_t>(id);
        if (model_.findEntity(static_cast<std::int16_t>(id)))
            entity_menu_->show(this);
        else if (model_.findRelationship(static_cast<std::int16_t>(id)))
            relationship_menu_->show(this);
        else if (id == STAMP_ID)
            stamp_menu_->show(this);
        return 0;
    case WM_OBJ_DBLCLK:
        cancelPicking(state_);
        state_.selected_object_id = static_cast<std::int16_t>(id);
        if (model_.findEntity(static_cast<std::int16_t>(id))) {
            if (!inCorner(x, y)) command(CMD_EDIT_ENTITY);
        } else if (model_.findRelationship(static_cast<std::int16_t>(id))) {
            command(CMD_EDIT_RELATIONSHIP);
        } else if (id == STAMP_ID) {
            command(CMD_EDIT_STAMP);
        }
        return 0;
    case WM_OBJ_MOVED:
        objectMoved(id, x, y);
        return 0;
    case WM_REENG_STATE:
        reverseState();
        return 0;
    default:
        return 0;
    }
}

int MainWindow::objectClick(int id, int x, int y) {
    const auto entity_id = static_cast<std::int16_t>(id);
    const bool is_entity = model_.findEntity(entity_id) != nullptr;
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
    Relationship* relationship = model_.createRelationship(
        model_.next_relationship_id, parent, child, -1, -1, identifying ? 1 : 0, 0,
        self_join ? SetNull : Restrict, "", "", 0);
    if (!relationship) return;
    if (model_.relationship_store_full) {
        // Refused (2000 relationships, or the child cannot take the key): nothing remains.
        model_.deleteRelationship(relationship);
        return;
    }
    view_->rebuildEntityBox(model_.entityPositionById(child), true, state_.detail_level);
    view_->addRelationshipLine(model_.relationshipCount() - 1, false);
    view_->refreshDiagram(true, 0);
    setModified(true, false);
}

void MainWindow::toggleBoxLevel(std::int16_t entity_id) {
    const int position = model_.entityPositionById(entity_id);
    const Entity* entity = model_.entityAt(position);
    if (!entity) return;
    view_->rebuildEntityBox(position, true, toggledLevel(entity->display_level));
    view_->repaintCanvas();
}

void MainWindow::objectMoved(int id, int x, int y) {
    const auto key = static_cast<std::int16_t>(id);
    const auto nx = static_cast<std::int16_t>(x);
    const auto ny = static_cast<std::int16_t>(y);
    // A press without a move reports the unchanged place; that changes nothing.
    if (Entity* entity = model_.findEntity(key)) {
        if (entity->x == nx && entity->y == ny) return;
        model_.setPosition(entity, nx, ny);
    } else if (Relationship* relationship = model_.findRelationship(key)) {
        if (relationship->x == nx && relationship->y == ny) return;
        model_.setRelationshipPosition(relationship, nx, ny);
    } else if (id == STAMP_ID) {
        if (model_.stamp.x == nx && model_.stamp.y == ny) return;
        model_.setStampPosition(nx, ny);
    } else {
        return;
    }
    setModified(true, false);
}

void MainWindow::reverseState() {
    if (state_.reverse_running) {
        resetFileState();
        enableTopMenus(false);
        view_->clearModel();
        setModified(false, true);
    } else {
        enableTopMenus(true);
        view_->refreshDiagram(false, state_.detail_level);
        setModified(true, true);
    }
}

} // namespace zdm
