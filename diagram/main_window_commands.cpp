// The command table of the main window: checks, actions and what follows each command.
#include "zdm/diagram/main_window.h"

#include "zdm/diagram/canvas.h"
#include "zdm/diagram/diagram_object.h"
#include "zdm/diagram/views.h"

#include "zdm/model.h"
#include "zdm/sql_script.h"
#include "zdm/ui/message_texts.h"

#include <QAction>
#include <QFile>
#include <QPointer>

namespace zdm {

namespace {

// A generator's failure: the box shows the program's text, the reason goes to the log.
void logReason(const std::string& reason) {
    // The reason is an argument of "%s" and not the format itself, so a percent sign in a path or
    // message is printed as it stands.
    if (!reason.empty()) qWarning("%s", reason.c_str());
}

// The three generator outputs of the window: the file dialog they ask with, the writer,
// where the window remembers the file, the text of a failure, and the View item the file
// enables with the viewer it starts and the text when that viewer cannot show it.
struct GeneratorOutput {
    // The table is searched by two keys: command when an output is written, view_command when it
    // is shown.
    int command;
    FileDialogKind kind;
    // The HTML report and the text export sort the model's lists as they write them, so they
    // are editing operations.
    bool (*write)(ModelEditor& editor, const AppState& state, const std::string& model_file,
                  const std::string& file, std::string* reason);
    // A pointer to a member, since the table is shared and constant: the window's own state is
    // applied only at use, as in state_.*output->file.
    std::string AppState::*file;
    const char* failure;
    int view_command;
    std::string AppState::*viewer;
    const char* no_viewer;
};

// The lambdas give writers with different parameters and results one signature, true meaning
// written. The SQL script and the text export share viewer_sql, so changing that command affects
// both.
const GeneratorOutput kGeneratorOutputs[] = {
    {CMD_SAVE_SQL, FileDialogKind::SaveSql,
     [](ModelEditor& editor, const AppState&, const std::string&, const std::string& file,
        std::string* reason) { return writeSqlScript(editor.model(), file, reason); },
     &AppState::sql_script_file, texts::kErrorSql, CMD_VIEW_SQL, &AppState::viewer_sql,
     texts::kNoTxtViewer},
    {CMD_SAVE_HTML, FileDialogKind::SaveHtml,
     [](ModelEditor& editor, const AppState& state, const std::string& model_file,
        const std::string& file, std::string* reason) {
         return editor.writeHtmlReport(file, state.install_dir, model_file, reason).refusal ==
                EditRefusal::None;
     },
     &AppState::html_report_file, texts::kErrorHtml, CMD_VIEW_HTML, &AppState::viewer_htm,
     texts::kNoHtmViewer},
    {CMD_EXPORT_TXT, FileDialogKind::ExportTxt,
     [](ModelEditor& editor, const AppState&, const std::string&, const std::string& file,
        std::string* reason) {
         return editor.writeTextExport(file, reason).refusal == EditRefusal::None;
     },
     &AppState::txt_export_file, texts::kErrorTxt, CMD_VIEW_TXT, &AppState::viewer_sql,
     texts::kNoTxtViewer},
};

// Null means the command writes no generator output; the caller has to test for it.
const GeneratorOutput* generatorOutput(int command) {
    for (const GeneratorOutput& output : kGeneratorOutputs)
        if (output.command == command) return &output;
    return nullptr;
}

} // namespace

// dispatchCommand() leaves at several points, so the step is opened and closed out here, where no
// early return can skip endStep(). afterStep() comes last because updateEditItems() keeps undo and
// redo disabled while a step is open.
void MainWindow::command(int id) {
    // Whatever a command changes, dialogs included, is one step.
    editor_.beginStep();
    dispatchCommand(id);
    editor_.endStep();
    afterStep();
}

void MainWindow::dispatchCommand(int id) {
    const CommandInfo* info = findCommand(id);
    if (!info) return;
    // The figures are taken before the handler runs, so a command that does not suit the model is
    // turned away before anything has changed.
    const ModelFigures figures{model_.entityCount(), model_.attributeCount(),
                               model_.relationshipCount()};
    if (std::optional<Refusal> refusal = commandRefusal(id, figures)) {
        message(refusal->owned ? this : nullptr, refusal->icon, refusal->text);
        return;
    }
    // A handler returns false when nothing is to follow: the user cancelled, the work failed, or
    // the handler has already updated the view itself.
    if (!(this->*info->run)(id)) return;
    // A dialog's own changes say what follows them too.
    if (info->dialog)
        applyChanges(info->afterwards);
    else
        afterwards(info->afterwards);
}

// Each flag is tested on its own, so several steps can run for one command, in the order written
// here and not the order in which the flags were combined. With AFTER_POSITIONS and AFTER_REFRESH
// both set, the objects are placed first and refreshed after that.
void MainWindow::afterwards(Afterwards steps) {
    if (steps.has(AFTER_REBUILD)) view_->refreshDiagram(false, state_.detail_level);
    if (steps.has(AFTER_REPLACE)) view_->replaceDiagram();
    if (steps.has(AFTER_POSITIONS)) view_->placeObjects();
    if (steps.has(AFTER_REFRESH)) view_->refreshDiagram(true);
    if (steps.has(AFTER_LEVEL_REFRESH)) view_->refreshDiagram(true, state_.detail_level);
    if (steps.has(AFTER_SAVED)) markSaved();
    if (steps.has(AFTER_STAMP)) view_->buildStampBox(true);
    if (steps.has(AFTER_PAGE_SCALE)) applyPageScale();
}

// printer_ is null until a printer has been chosen, so computePageScale() has to cope with a null
// printer. It works on page_setup_, from which the canvas then takes its page size.
void MainWindow::applyPageScale() {
    computePageScale(page_setup_, printer_.get());
    canvas_->setPageSize(page_setup_.page_width, page_setup_.page_height);
}

// The first print asks for a printer and later ones reuse it. A printer chosen here is kept even
// if the print dialog is then cancelled. False means cancelled or not printed.
bool MainWindow::printDiagram() {
    if (!printer_) {
        std::unique_ptr<QPrinter> chosen =
            dialogs.printer_setup ? dialogs.printer_setup(this) : nullptr;
        if (!chosen) return false;
        printer_ = std::move(chosen);
        // This has to follow the assignment, because the page scale is computed from printer_.
        applyPageScale();
    }
    DialogEnvironment env = dialogEnvironment({});
    // Only the boxes are handed to the dialog; lines are left out.
    for (const DiagramObject* object : canvas_->objects())
        if (object->kind() != ObjectKind::Line) env.diagram_boxes.push_back(object->canvasRect());
    env.diagram_area = QSize(canvas_->areaWidth(), canvas_->areaHeight());
    if (dialogs.dialog.open(DialogId::Print, env) <= 0) return false;
    const std::unique_ptr<PrintTarget> target = printerTarget(*printer_);
    return printPages(*canvas_, page_setup_, *target, dialogs.ask);
}

// Joins the steps the collected changes ask for with those of the command, so a step named by both
// still runs once. Deleted objects leave the view first, before any step refreshes or places what
// remains.
void MainWindow::applyChanges(Afterwards also) {
    const EditResult changes = editor_.takeChanges();
    view_->removeObjects(changes);
    afterwards(changes.afterwards | also);
}

// The callbacks capture the window by pointer, so the environment and any copy of them must not
// outlive it. They read state_ when called: viewers returns what use_viewers stored a moment
// before. page_setup points at the window's own setup, so a change made through it takes effect
// directly.
DialogEnvironment MainWindow::dialogEnvironment(const DialogContext& context) {
    DialogEnvironment env{
        this, editor_, context, state_.scheme(), fonts_, dialogs.ask, dialogs.choose_file};
    env.page_setup = &page_setup_;
    env.window.delete_entity = [this](QWidget* owner, std::int16_t entity_id) {
        return view_->deleteEntity(entity_id, owner);
    };
    env.window.scroll_to_entity = [this](std::int16_t entity_id) {
        canvas_->scrollToObject(entity_id);
    };
    env.window.viewers = [this] { return ViewerCommands{state_.viewer_sql, state_.viewer_htm}; };
    env.window.use_viewers = [this](const ViewerCommands& commands) {
        state_.viewer_sql = commands.sql;
        state_.viewer_htm = commands.htm;
    };
    env.window.view_text_file = [this](const std::string& file) {
        viewFile(state_.viewer_sql, file, texts::kNoTxtViewer);
    };
    // The flag is set before the notice goes out, so a receiver already sees the new state. While
    // it is set, undo, redo, arranging and aligning do nothing.
    env.reverse_state = [this](bool running) {
        state_.reverse_running = running;
        notify(WM_REENG_STATE, ObjectKind::None, 0, 0, 0);
    };
    env.reverse_may_start = [this] { return askSaveChanges(); };
    return env;
}

// ---- the commands' handlers -----------------------------------------------------------

bool MainWindow::openDialog(int id) {
    return openDialogOn(id, {});
}

// The id must belong to a command that has a dialog, as both the table entry and its dialog are
// dereferenced unchecked. The constant true leads dispatchCommand() on to applyChanges(), which
// fetches what the dialog changed.
bool MainWindow::openDialogOn(int id, const DialogContext& context) {
    // The dialog's own changes are the ones the editor collects from here on.
    editor_.takeChanges();
    DialogEnvironment env = dialogEnvironment(context);
    // The result is not examined: what follows runs after OK and Cancel alike.
    dialogs.dialog.open(*findCommand(id)->dialog, env);
    return true;
}

// The selection is a single id for entities and relationships alike; the command chosen decides
// how it is read, here as an entity and in openRelationshipDialog() as a relationship.
bool MainWindow::openEntityDialog(int id) {
    return openDialogOn(id, {.entity_id = state_.selected_object_id});
}

bool MainWindow::openRelationshipDialog(int id) {
    return openDialogOn(id, {.relationship_id = state_.selected_object_id});
}

// The model must hold at least one entity, since the browser starts on the first one.
bool MainWindow::openIndexBrowser(int id) {
    return openDialogOn(id, {.entity_id = model_.entityAt(0)->id});
}

// The model is cleared before the dialog opens, so cancelling the dialog does not bring the old
// one back. Only declining at the save question keeps it.
bool MainWindow::openDialogOnNewModel(int id) {
    if (!askSaveChanges()) return false;
    clearAll();
    return openDialog(id);
}

bool MainWindow::print(int) {
    printDiagram();
    return false;
}

bool MainWindow::newEntity(int) {
    view_->createEntityAt(this, state_.click_x, state_.click_y);
    return false;
}

// Only the picking starts here; travel() cancels it again if the user undoes or redoes a step
// meanwhile.
bool MainWindow::pickRelationship(int id) {
    startRelationship(state_, id == CMD_NEW_RELATIONSHIP_PK);
    return true;
}

bool MainWindow::pickSelfJoin(int) {
    startSelfJoin(state_);
    return true;
}

// An id that stands for no view mode leaves the current mode in place. The mode is set before the
// menu items are checked against it.
bool MainWindow::chooseView(int id) {
    state_.view_mode = viewModeOfCommand(id).value_or(state_.view_mode);
    view_->checkViewItems();
    return true;
}

bool MainWindow::chooseLevel(int id) {
    state_.detail_level = detailLevelOfCommand(id).value_or(state_.detail_level);
    view_->checkViewItems();
    return true;
}

bool MainWindow::deleteSelectedEntity(int) {
    view_->deleteEntity(state_.selected_object_id, this);
    return false;
}

// The result decides what follows: a refused deletion returns false, and the command's further
// steps are left out.
bool MainWindow::deleteSelectedRelationship(int) {
    const EditOutcome deleted = editor_.deleteRelationship(state_.selected_object_id);
    view_->removeObjects(deleted);
    return deleted.done;
}

bool MainWindow::newModel(int) {
    if (!askSaveChanges()) return false;
    clearAll();
    view_->buildStampBox(false);
    canvas()->redraw(1);
    return true;
}

// The file is chosen before anything is cleared, so Cancel keeps the current model. After a failed
// load the old model is already gone: the path is not adopted, but true is returned so that the
// view still follows the change.
bool MainWindow::openModelFile(int) {
    if (!askSaveChanges()) return false;
    if (!dialogs.choose_file(this, FileDialogKind::OpenModel, state_.chosen_file)) return false;
    resetFileState();
    view_->clearModel();
    if (openModel(state_.chosen_file)) document_.setFile(state_.chosen_file);
    return true;
}

// An unmodified model is not written again, and nothing follows.
bool MainWindow::saveModel(int) {
    return document_.modified() && saveModelToCurrentFile();
}

// Unlike saveModel() this writes an unmodified model too. The new path is adopted only after the
// write succeeded, so a failed save leaves the document with its former file.
bool MainWindow::saveModelAs(int) {
    if (!dialogs.choose_file(this, FileDialogKind::SaveModel, state_.chosen_file)) return false;
    if (!saveModelTo(state_.chosen_file)) return false;
    document_.setFile(state_.chosen_file);
    return true;
}

// Neither clears the model nor asks about unsaved changes, and the document keeps its file. The
// steps that follow run even if the import was refused.
bool MainWindow::importRepositoryFile(int) {
    if (!dialogs.choose_file(this, FileDialogKind::OpenModel, state_.chosen_file)) return false;
    importRepository(state_.chosen_file);
    return true;
}

bool MainWindow::viewGeneratorOutput(int id) {
    for (const GeneratorOutput& output : kGeneratorOutputs)
        if (output.view_command == id)
            viewFile(state_.*output.viewer, state_.*output.file, output.no_viewer);
    return true;
}

bool MainWindow::showManual(int) {
    viewFile(state_.viewer_htm, manualPath(state_.install_dir), texts::kNoHtmViewer);
    return true;
}

// The null pointer stands where chooseTitleFont() passes a colour: attributes have a font to
// choose but no colour.
bool MainWindow::chooseAttributeFont(int) {
    dialogs.choose_font(this, fonts_.attribute_font, nullptr);
    return true;
}

bool MainWindow::chooseTitleFont(int) {
    dialogs.choose_font(this, fonts_.title_font, &fonts_.title_colour);
    return true;
}

bool MainWindow::chooseColours(int id) {
    state_.true_colour = id == CMD_TRUE_COLOURS;
    applyColourScheme(true);
    return true;
}

bool MainWindow::setUpPrinter(int) {
    // A new printer replaces the old one; Cancel keeps it.
    if (dialogs.printer_setup)
        if (std::unique_ptr<QPrinter> chosen = dialogs.printer_setup(this))
            printer_ = std::move(chosen);
    return true;
}

bool MainWindow::exitProgram(int) {
    close();
    return true;
}

// Does not ask about unsaved changes; callers do that first with askSaveChanges(). markSaved()
// comes last, so the emptied model counts as saved.
void MainWindow::clearAll() {
    resetFileState();
    view_->clearModel();
    markSaved();
}

// A document without a file asks for one, which makes the first save work like Save As. False
// covers both Cancel and a failed write.
bool MainWindow::saveModelToCurrentFile() {
    std::string path = document_.file();
    if (path.empty()) {
        if (!dialogs.choose_file(this, FileDialogKind::SaveModel, state_.chosen_file)) return false;
        path = state_.chosen_file;
    }
    if (!saveModelTo(path)) return false;
    document_.setFile(path);
    return true;
}

// Reports a failure itself, so callers only pass the result on and must not show a second message.
bool MainWindow::saveModelTo(const std::string& path) {
    std::string reason;
    if (editor_.saveModel(path, &reason).done) return true;
    message(this, MessageIcon::Error,
            QString::fromStdString(reason.empty() ? texts::kErrorSavingModel : reason));
    return false;
}

bool MainWindow::openModel(const std::string& path) {
    std::string reason;
    if (editor_.loadModel(path, LoadMode::Full, &reason).refusal == EditRefusal::None) return true;
    message(this, MessageIcon::Error, QString::fromStdString(reason));
    return false;
}

void MainWindow::importRepository(const std::string& path) {
    std::string reason;
    if (editor_.loadModel(path, LoadMode::RepositoryOnly, &reason).refusal != EditRefusal::None)
        message(this, MessageIcon::Error, QString::fromStdString(reason));
}

// Returns true on Cancel and failure too. The reference points into state_, so assigning the path
// already replaces the one of an earlier run; a failed write then clears it and disables the View
// item, and viewFile() ignores the empty path.
bool MainWindow::saveGeneratorOutput(int id) {
    const GeneratorOutput* output = generatorOutput(id);
    if (!output || !dialogs.choose_file(this, output->kind, state_.chosen_file)) return true;
    std::string& file = state_.*output->file;
    file = state_.chosen_file;
    std::string reason;
    const bool ok = output->write(editor_, state_, document_.file(), file, &reason);
    if (!ok) {
        file.clear();
        logReason(reason);
        message(this, MessageIcon::Error, output->failure);
    }
    setCommandEnabled(output->view_command, ok);
    return true;
}

void MainWindow::viewFile(const std::string& command, const std::string& file,
                          const char* failure) {
    // The View items do nothing until their file was written.
    if (file.empty()) return;
    // A viewer that cannot start, and the desktop's opener finding no viewer for the file's
    // type (which it says when it ends), are reported alike; a viewer that was found and
    // failed is reported as what it is.
    const QPointer<MainWindow> window(this);
    // Copied, because the report can run after this call has returned, when the caller's string
    // may have changed. The failure text is kept as a bare pointer and so must be a constant that
    // lives on.
    const QString viewer = QString::fromStdString(command);
    const auto report = [window, failure, viewer](int status) {
        // The window may have been closed and destroyed while the viewer was still running.
        if (!window) return;
        if (window->dialogs.beep) window->dialogs.beep();
        QString text = QString::fromLatin1(failure);
        // A status of -1 gives the crash text; 3, say, gives the failure text with the viewer and
        // the 3 filled in, unless it equals kOpenerFoundNoViewer, which keeps the caller's text.
        if (status == -1)
            text = QString::fromLatin1(texts::kViewerCrashed).arg(viewer);
        else if (status != kOpenerFoundNoViewer)
            text = QString::fromLatin1(texts::kViewerFailed).arg(viewer).arg(status);
        window->message(window, MessageIcon::Warning, text);
    };
    if (!startViewer(command, file, dialogs.start_program, report)) report(kOpenerFoundNoViewer);
}

} // namespace zdm
