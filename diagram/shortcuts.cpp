#include "zdm/diagram/shortcuts.h"

#include "zdm/diagram/canvas.h"
#include "zdm/diagram/commands.h"
#include "zdm/diagram/diagram_object.h"
#include "zdm/diagram/find_panel.h"
#include "zdm/diagram/interaction.h"
#include "zdm/diagram/menus.h"
#include "zdm/diagram/popup_menu.h"
#include "zdm/diagram/views.h"
#include "zdm/diagram/zoom.h"

#include "zdm/profile.h"
#include "zdm/ui/message_box.h"

#include <QAction>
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
    addKey(QStringLiteral("keyCopy"), {QKeySequence::Copy}, [this] { copySelected(); });
    addKey(QStringLiteral("keyCut"), {QKeySequence::Cut}, [this] { cutSelected(); });
    addKey(QStringLiteral("keyPaste"), {QKeySequence::Paste}, [this] { paste(); });
    addViewMenu();
    // Help goes last, after the program's own menus, as on every desktop.
    moveHelpLast(window_.frame().menuBar());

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
    // The notation of the last session.
    const auto notation = geometry::notationNamed(ProfileSettings().read(settings::kNotation));
    showNotation(notation.value_or(geometry::Notation::Classic));
    view_menu_->addSeparator();
    QAction* find = view_menu_->addAction(tr("&Find..."));
    find->setObjectName(QStringLiteral("find"));
    find->setShortcuts({QKeySequence::Find});
    connect(find, &QAction::triggered, this, &WindowShortcuts::find);
}

void WindowShortcuts::find() {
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
    if (!canvas_ || !canvas_->scrollToObject(id)) return;
    canvas_->select(canvas_->findObject(ObjectKind::Entity, id));
}

void WindowShortcuts::showNotation(geometry::Notation notation) {
    canvas_->setNotation(notation);
    notation_action_->setChecked(notation == geometry::Notation::CrowsFoot);
}

void WindowShortcuts::toggleNotation() {
    const geometry::Notation notation = canvas_->notation() == geometry::Notation::CrowsFoot
                                            ? geometry::Notation::Classic
                                            : geometry::Notation::CrowsFoot;
    showNotation(notation);
    std::string error;
    if (!ProfileSettings().write(settings::kNotation, geometry::notationWord(notation), &error))
        window_.ask({&window_.frame(), MessageIcon::Error, QString::fromStdString(error)});
}

bool WindowShortcuts::windowIdle() const {
    // While reverse engineering runs the model is the run's; no key edits it.
    return !window_.reverseRunning();
}

// ---- the selected object ------------------------------------------------------------------

void WindowShortcuts::deleteSelected() {
    const std::vector<int> boxes = window_.canvas()->selectedEntities();
    if (boxes.size() < 2) {
        // As from the popup menu, which a right click opens.
        commandOnSelected(CMD_DELETE_ENTITY, CMD_DELETE_RELATIONSHIP);
        return;
    }
    if (!windowIdle()) return;
    cancelPicking(window_.picking());
    window_.deleteEntities(boxes);
}

void WindowShortcuts::openSelected() {
    // As a double click on the object.
    commandOnSelected(CMD_EDIT_ENTITY, CMD_EDIT_RELATIONSHIP);
}

// ---- copy and paste ------------------------------------------------------------------------

bool WindowShortcuts::copySelected() {
    std::vector<std::int16_t> ids;
    for (int id : window_.canvas()->selectedEntities())
        ids.push_back(std::int16_t(id));
    if (ids.empty()) return false;
    const std::string bytes = window_.editor().copyEntities(ids);
    if (bytes.empty()) return false;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kClipboardFormat), QByteArray::fromStdString(bytes));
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
    showEntity(pasted.id);
    window_.canvas()->selectEntities(std::vector<int>(ids.begin(), ids.end()));
}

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
    if (!o || !windowIdle() || DiagramObject::dragged()) return;
    // Nudges of one selection, one after another, are one step to take back.
    const std::vector<DiagramObject*> group = window_.canvas()->dragGroup(o);
    const std::uint64_t series = (std::uint64_t(o->kind()) + 1) << 32 |
                                 std::uint64_t(group.size()) << 16 | std::uint16_t(o->identifier());
    window_.changeInSeries(series, [o, &group, dx, dy] {
        o->moveBy(dx, dy);
        for (DiagramObject* other : group)
            other->moveBy(dx, dy);
    });
}

void WindowShortcuts::escape() {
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

void WindowShortcuts::showPickingState() {
    const QString text = pickingText();
    if (text.isEmpty())
        window_.frame().statusBar()->clearMessage();
    else
        window_.frame().statusBar()->showMessage(text);
}

int WindowShortcuts::notify(Message message, ObjectKind kind, int id, int x, int y) {
    const int answer = window_.notify(message, kind, id, x, y);
    showPickingState();
    return answer;
}

} // namespace zdm
