// The keyboard of the main window and its "&View" menu: zoom (Ctrl+plus, Ctrl+minus, fit to
// window, actual size, the crow's-foot notation, Find), the keys of the selected object (Delete,
// Enter, the arrows), Ctrl+S, Ctrl+O and Ctrl+N, copy, cut and paste of entities, Escape, and the
// status bar that shows the zoom and, while a relationship is being picked, what to click next.
// Each key stands for what the menus or the mouse already do: Delete for the popup menu's delete
// command, Enter for the double click, an arrow for a drag by one pixel (ten with Shift), the file
// keys for the Model menu's items. The "&View" menu comes after every menu of the menu bar, so the
// menus before it keep their places.
#pragma once

#include "zdm/diagram/column_editor.h"
#include "zdm/diagram/notifications.h"
#include "zdm/diagram/view_mode.h"
#include "zdm/edit/geometry.h"
#include "zdm/edit/model_editor.h"
#include "zdm/settings.h"
#include "zdm/ui/message_box.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;

namespace zdm {

class Canvas;
class EntityBox;
class FindPanel;
class Model;
struct RelationshipPicking;

// What the keys reach of the main window: its frame (menu bar, status bar, window actions),
// its canvas, its commands, the picking of a relationship and the selected object. The
// canvas's notifications go on to it.
class ShortcutHost : public NotificationHandler {
public:
    virtual QMainWindow& frame() = 0;
    virtual Canvas* canvas() const = 0;
    virtual const Model& model() const = 0;
    virtual ViewMode viewMode() const = 0;
    virtual MessageAnswer ask(const MessageRequest& request) = 0;
    // Runs a command as its menu item would.
    virtual void command(int id) = 0;
    virtual QAction* commandAction(int id) const = 0;
    virtual RelationshipPicking& picking() = 0;
    // While reverse engineering runs the model is the run's.
    virtual bool reverseRunning() const = 0;
    // The object the next command on "the selected object" acts on.
    virtual void selectObject(std::int16_t id) = 0;
    // Makes a change as one step, joined with the step before when that was of the same
    // series (ModelEditor::beginStep).
    virtual void changeInSeries(std::uint64_t series, const std::function<void()>& change) = 0;
    // Makes a change through the editor as one step (a paste) and applies what follows it.
    virtual EditOutcome edit(const std::function<EditOutcome(ModelEditor&)>& change) = 0;
    virtual const ModelEditor& editor() const = 0;
    // Several entities at once, after one question that names their number, as one step.
    virtual void deleteEntities(const std::vector<int>& ids) = 0;

protected:
    ~ShortcutHost() override = default;
};

class WindowShortcuts : public QObject, public NotificationHandler {
    Q_OBJECT
public:
    // Installs the keys, the menu and the status bar on the window (which owns the result);
    // the canvas's notifications pass through it to the window.
    explicit WindowShortcuts(ShortcutHost& window);
    ~WindowShortcuts() override;

    // The object keys: each does nothing without a selected box or junction.
    void deleteSelected();
    void openSelected();
    void nudgeSelected(int dx, int dy);
    // Ctrl+C, Ctrl+X, Ctrl+V: the selected entity on the clipboard in the model file form
    // (kClipboardFormat), so that another window of the program pastes it too; a paste is one
    // step and selects the first pasted box. Copy answers false when nothing was copied.
    bool copySelected();
    void cutSelected();
    void paste();
    static constexpr const char* kClipboardFormat = "application/x-zorvudm-entities";
    // Editing in the box, on the one selected box: F2 renames the attribute of the chosen row
    // (its physical or logical name, as the view shows), Insert adds a column of a new
    // attribute named in place with a type of the server's list, Delete removes the chosen
    // row's column. Each is one step, with the names checked as the attribute dialogs do.
    void renameColumn();
    void insertColumn();
    ColumnEditor* columnEditor() const { return column_editor_; }
    // Escape: ends the picking of a relationship, or else clears the selection.
    void escape();
    // Runs a Model menu command the way its item would: not while the item or its menu is
    // greyed (a reverse engineering run greys them).
    void fileCommand(int id);

    void zoomIn();
    void zoomOut();
    void fitToWindow();
    void actualSize();
    // View > "Crow's-foot notation": switches the drawing of relationships and keeps the
    // choice in the settings for the next session (and for printing and pictures).
    void toggleNotation();
    // View > "Orthogonal lines": horizontal and vertical pieces round the boxes, kept in the
    // settings like the notation.
    void toggleLineStyle();
    // View > "Find..." (Ctrl+F): the panel that finds tables and columns by name.
    void find();
    FindPanel* findPanel() const { return find_panel_; }

    // The status bar's text for the state of the relationship picking (empty when idle).
    QString pickingText() const;
    void showPickingState();

    int notify(Message message, ObjectKind kind, int id, int x, int y) override;

    QMenu* viewMenu() const { return view_menu_; }

private:
    QAction* addKey(const QString& name, const QList<QKeySequence>& keys,
                    const std::function<void()>& run);
    void addViewMenu();
    bool windowIdle() const;
    // The command for the selected box or junction, as its popup menu or double click gives.
    void commandOnSelected(int entityCommand, int relationshipCommand);
    void showZoom(int percent);
    void showNotation(geometry::Notation notation);
    void showLineStyle(geometry::LineStyle style);
    // Writes a drawing option into the settings; a failure is shown in an error box.
    void keepSetting(const Setting& setting, std::string_view value);
    EntityBox* selectedBox() const;
    void openColumnEditor(EntityBox& box, const QRect& inBox, const QString& text,
                          const QStringList& types, ColumnEditor::Commit commit);
    bool renameAttribute(std::int16_t id, const QString& typed, bool logical);
    bool addNewColumn(std::int16_t entity_id, const QString& typed, const DataType& type);
    void removeColumn(EntityBox& box);
    // Scrolls the diagram to the entity's box and selects it.
    void showEntity(int id);

    ShortcutHost& window_;
    QPointer<Canvas> canvas_;
    QMenu* view_menu_ = nullptr;
    QLabel* zoom_label_ = nullptr;
    QAction* notation_action_ = nullptr;
    QAction* lines_action_ = nullptr;
    FindPanel* find_panel_ = nullptr; // made at the first Find, owned by the window
    QPointer<ColumnEditor> column_editor_;
};

} // namespace zdm
