// The modeller's main window "ClassZORVUDM": the menu bar "M_ZORVUDM", the canvas that fills
// it, the four popup menus, the command table, relationship creation by clicking, and the
// notifications of the canvas and its objects. The window changes the model only through its
// ModelEditor, on the user interface thread, inside a command or a notification, and then
// applies what the editor says must follow.
#pragma once

#include "zdm/diagram/app_state.h"
#include "zdm/diagram/notifications.h"
#include "zdm/diagram/printing.h"
#include "zdm/diagram/shortcuts.h"
#include "zdm/diagram/viewers.h"
#include "zdm/dialogs/dialog_opener.h"
#include "zdm/edit/document.h"
#include "zdm/ui/dialog_context.h"
#include "zdm/ui/file_dialogs.h"
#include "zdm/ui/fonts.h"
#include "zdm/ui/message_box.h"
#include "zdm/ui/page_setup.h"

#include <QMainWindow>
#include <QPrinter>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;

namespace zdm {

class Canvas;
class DiagramView;
class Model;
class PopupMenu;

// The dialogs and outside effects of the main window, replaceable so that tests answer the
// questions, choose the files, answer the dialogs and see which programs would start.
struct WindowDialogs {
    DialogOpener dialog = programDialogs();
    MessageFunction ask = showMessageBox;
    FileChooser choose_file = chooseFile;
    std::function<bool(QWidget*, QFont&, QColor*)> choose_font = chooseFont;
    ProgramStarter start_program = startDetachedProgram;
    std::function<void()> beep;
    // The printer at start-up, and the printer setup (a new printer, or null on Cancel).
    std::function<std::unique_ptr<QPrinter>()> default_printer = openDefaultPrinter;
    std::function<std::unique_ptr<QPrinter>(QWidget*)> printer_setup = printerSetup;
};

// Everything else of the window is its own: the keys reach it through ShortcutHost, the
// dialogs through their DialogEnvironment, and its tests through `MainWindowProbe` (defined
// by the tests).
class MainWindow : public QMainWindow, private ShortcutHost {
    Q_OBJECT
public:
    // The start-up: settings, colours, fonts, canvas, popup menus, the stamp, then the model
    // file named on the command line (empty: an untitled, empty model) and its diagram.
    MainWindow(Model& model, const std::string& command_line_file,
               WindowDialogs dialogs = WindowDialogs(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs a command of the table as one step; identifiers without an entry are ignored.
    void command(int id) override;
    // A notification of the canvas or one of its objects.
    int notify(Message message, ObjectKind kind, int id, int x, int y) override;
    // The action of a command in the menu bar or the popup menus (null for none).
    QAction* commandAction(int id) const override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class MainWindowProbe;

    // ---- what the keys reach (ShortcutHost) ---------------------------------------------
    // Runs a change of the window's own (a paste) as one step, then applies what it says
    // must follow; answers its outcome.
    EditOutcome edit(const std::function<EditOutcome(ModelEditor&)>& change) override;
    const ModelEditor& editor() const override { return document_.editor(); }
    void deleteEntities(const std::vector<int>& ids) override;
    Canvas* canvas() const override { return canvas_; }
    const Model& model() const override { return document_.model(); }
    ViewMode viewMode() const override { return state_.view_mode; }
    MessageAnswer ask(const MessageRequest& request) override { return dialogs.ask(request); }
    QMainWindow& frame() override { return *this; }
    RelationshipPicking& picking() override { return state_; }
    bool reverseRunning() const override { return state_.reverse_running; }
    void selectObject(std::int16_t id) override { state_.selected_object_id = id; }
    void changeInSeries(std::uint64_t series, const std::function<void()>& change) override;

    // The title: the document's file, and whether it is modified.
    void updateTitle();
    // True when the caller may discard the model (saved, not modified, or answered No).
    bool askSaveChanges();
    void resetFileState();
    void enableTopMenus(bool enable);
    // The colours of the scheme of state().true_colour and the check marks of 570 and 571.
    void applyColourScheme(bool repaint);
    // Fits the page to the printer, if there is one, and shows the page grid of its size.
    void applyPageScale();
    // The Undo, Redo and Arrange items follow the history and the reverse engineering state.
    void updateEditItems();
    // A command can run: it has an entry, and its dialog, if it opens one, is available.
    bool commandAvailable(int id) const;

    // The command table names the handlers below.
    friend struct CommandTable;

    // ---- the commands' handlers (see CommandHandler) ------------------------------------
    // The dialog of the command's entry; the dialog commands that need a record or a new
    // model first choose it.
    bool openDialog(int id);
    bool openEntityDialog(int id);
    bool openRelationshipDialog(int id);
    bool openIndexBrowser(int id);
    bool openDialogOnNewModel(int id);
    bool print(int id);
    bool newEntity(int id);
    bool pickRelationship(int id);
    bool pickSelfJoin(int id);
    bool chooseView(int id);
    bool chooseLevel(int id);
    bool deleteSelectedEntity(int id);
    bool deleteSelectedRelationship(int id);
    bool newModel(int id);
    bool openModelFile(int id);
    bool saveModel(int id);
    bool saveModelAs(int id);
    bool importRepositoryFile(int id);
    bool saveGeneratorOutput(int id);
    bool viewGeneratorOutput(int id);
    bool showManual(int id);
    bool chooseAttributeFont(int id);
    bool chooseTitleFont(int id);
    bool chooseColours(int id);
    bool setUpPrinter(int id);
    bool exitProgram(int id);
    bool exportDiagram(int id);
    bool undoStep(int id);
    bool redoStep(int id);
    bool arrangeWholeDiagram(int id);
    bool toggleArrangeAfterReverse(int id);
    // Align left or top, distribute horizontally or vertically: the selected boxes.
    bool alignSelection(int id);

    void buildMenuBar();
    void createPopupMenus();
    void setCommandEnabled(int id, bool enable);
    void message(QWidget* owner, MessageIcon icon, const char* text);
    void message(QWidget* owner, MessageIcon icon, const QString& text);
    // What a dialog opened by the window is handed, on the records of `context`.
    DialogEnvironment dialogEnvironment(const DialogContext& context);
    // The dialog of the command's entry on the records of `context`.
    bool openDialogOn(int id, const DialogContext& context);
    void afterwards(Afterwards steps);
    // Applies what the edits since the last call (a dialog's) say must follow.
    void applyChanges(Afterwards also);
    void clearAll(); // resetFileState, clearModel, saved
    // Saves on the current file, or on a file the user chooses when there is none.
    bool saveModelToCurrentFile();
    bool saveModelTo(const std::string& path);
    bool openModel(const std::string& path);
    void importRepository(const std::string& path);
    void viewFile(const std::string& command, const std::string& file, const char* failure);
    // "Print...": the printer (set up first when there is none), the page selection, then
    // the chosen pages; true when they were printed.
    bool printDiagram();
    int objectClick(ObjectKind kind, int id, int x, int y);
    void createPickedRelationship(std::int16_t parent, std::int16_t child, bool identifying,
                                  bool self_join);
    void toggleBoxLevel(std::int16_t entity_id);
    void objectMoved(ObjectKind kind, int id, int x, int y);
    void reverseState();
    void dispatchCommand(int id);
    // After a command or a notification: the title and the Edit menu follow the history.
    void afterStep();
    int dispatchNotification(Message message, ObjectKind kind, int id, int x, int y);
    // The model is the one in its file (or a new one): the clean mark, and saved.
    void markSaved();
    // The latest step taken back / done again; the title follows the clean mark.
    void travel(bool forward);
    // "Arrange diagram": the entities `only` (all when empty), as one step.
    void arrangeDiagram(const std::vector<std::int16_t>& only = {});
    // After a reverse engineering run: the result arranged within the run's step, unless the
    // setting "ArrangeAfterReverse" says to keep the grid.
    void arrangeAfterReverse();

    WindowDialogs dialogs;
    Document document_;
    // Shorthands of the document's parts, for reading.
    ModelEditor& editor_ = document_.editor();
    const Model& model_ = document_.model();
    AppState state_;
    Canvas* canvas_ = nullptr;
    DiagramFonts fonts_;
    std::unique_ptr<DiagramView> view_;
    PageSetup page_setup_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PopupMenu> background_menu_, entity_menu_, relationship_menu_, stamp_menu_;
    bool reverse_step_open_ = false; // a reverse engineering run's result is one step
};

} // namespace zdm
