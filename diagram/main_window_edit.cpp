// The commands of the Edit menu and the picture export: undo and redo, the arrangement of the
// diagram, the export of its picture.
#include "zdm/diagram/main_window.h"

#include "zdm/diagram/canvas.h"
#include "zdm/diagram/diagram_object.h"
#include "zdm/diagram/interaction.h"
#include "zdm/diagram/render.h"
#include "zdm/diagram/views.h"

#include "zdm/edit/auto_layout.h"
#include "zdm/edit/geometry.h"
#include "zdm/model.h"
#include "zdm/profile.h"
#include "zdm/ui/message_texts.h"
#include "zdm/zer_file.h"

#include <QAction>

namespace zdm {

// The change and the view updates it asks for lie within one step. The outcome is returned even
// when the change was refused, so the caller can examine it.
EditOutcome MainWindow::edit(const std::function<EditOutcome(ModelEditor&)>& change) {
    editor_.beginStep();
    const EditOutcome outcome = change(editor_);
    afterwards(outcome.afterwards);
    editor_.endStep();
    afterStep();
    return outcome;
}

void MainWindow::deleteEntities(const std::vector<int>& ids) {
    changeInSeries(0, [&] { view_->deleteEntities(ids, this); });
}

// Returns false because travel() has already run the steps the editor named; redoStep() does the
// same.
bool MainWindow::undoStep(int) {
    travel(false);
    return false;
}

bool MainWindow::redoStep(int) {
    travel(true);
    return false;
}

bool MainWindow::arrangeWholeDiagram(int) {
    if (!state_.reverse_running) arrangeDiagram();
    return false;
}

void MainWindow::travel(bool forward) {
    if (state_.reverse_running) return;
    // An entity picked for a new relationship may go with the step.
    cancelPicking(state_);
    const EditOutcome moved = forward ? editor_.redo() : editor_.undo();
    // With nothing to undo or redo the view and title stay as they are, though the picking has
    // been cancelled by then.
    if (!moved.done) return;
    afterwards(moved.afterwards);
    updateTitle();
}

// The warning waits until the step is closed, so no step stays open on this method's account while
// the message box is up.
void MainWindow::arrangeDiagram(const std::vector<std::int16_t>& only) {
    editor_.beginStep();
    const EditOutcome arranged = editor_.arrangeDiagram(view_->arrangeRequest(only));
    afterwards(arranged.afterwards);
    editor_.endStep();
    if (arranged.refusal == EditRefusal::Full)
        message(this, MessageIcon::Warning, texts::kDiagramCrowded);
}

void MainWindow::arrangeAfterReverse() {
    // The grid the run kept still gets the stamp clear of its boxes.
    layout::ModelRequest request = view_->arrangeRequest({});
    // With the setting off only the stamp is placed and the boxes stay put; with it on the whole
    // diagram is arranged.
    request.stamp_only = !ProfileSettings().readFlag(settings::kArrangeAfterReverse);
    editor_.beginStep();
    afterwards(editor_.arrangeDiagram(request).afterwards);
    editor_.endStep();
}

// Boxes, places and ids run in parallel: place i belongs to box i and entity i, so alignBoxes()
// must keep the order and return one place for each box. Every selected entity needs its object on
// the canvas, as the pointer is used unchecked.
bool MainWindow::alignSelection(int id) {
    if (state_.reverse_running) return false;
    const std::vector<int> ids = canvas_->selectedEntities();
    std::vector<geometry::Rect> boxes;
    for (int entity : ids) {
        const DiagramObject* o = canvas_->findObject(ObjectKind::Entity, entity);
        boxes.push_back({o->canvasX(), o->canvasY(), o->objectWidth(), o->objectHeight()});
    }
    // Any id other than the three named here distributes vertically, so a new command needs its
    // own branch.
    const geometry::Alignment how = id == CMD_ALIGN_LEFT  ? geometry::Alignment::Left
                                    : id == CMD_ALIGN_TOP ? geometry::Alignment::Top
                                    : id == CMD_DISTRIBUTE_HORIZONTALLY
                                        ? geometry::Alignment::Horizontally
                                        : geometry::Alignment::Vertically;
    const std::vector<geometry::Point> places = geometry::alignBoxes(boxes, how);
    for (std::size_t i = 0; i < ids.size(); ++i)
        editor_.moveEntity(std::int16_t(ids[i]), places[i].x, places[i].y);
    return true;
}

bool MainWindow::toggleArrangeAfterReverse(int) {
    const bool arrange = !ProfileSettings().readFlag(settings::kArrangeAfterReverse);
    std::string error;
    if (!ProfileSettings().writeFlag(settings::kArrangeAfterReverse, arrange, &error))
        message(this, MessageIcon::Error, QString::fromStdString(error));
    // Reads the setting back from the profile, so after a failed write the tick shows what is
    // stored and not what was clicked.
    updateEditItems();
    return false;
}

// Undo and redo need both a closed step and no reverse run; arranging depends on the reverse run
// alone. A command without an action is skipped.
void MainWindow::updateEditItems() {
    const bool idle = !state_.reverse_running && !editor_.stepOpen();
    if (QAction* a = commandAction(CMD_UNDO)) a->setEnabled(idle && editor_.canUndo());
    if (QAction* a = commandAction(CMD_REDO)) a->setEnabled(idle && editor_.canRedo());
    if (QAction* a = commandAction(CMD_ARRANGE_DIAGRAM)) a->setEnabled(!state_.reverse_running);
    if (QAction* a = commandAction(CMD_ARRANGE_AFTER_REVERSE))
        a->setChecked(ProfileSettings().readFlag(settings::kArrangeAfterReverse));
}

bool MainWindow::exportDiagram(int) {
    if (!dialogs.choose_file(this, FileDialogKind::ExportPicture, state_.chosen_file)) return false;
    // The picture shows every box at the detail level of the view.
    std::string reason;
    RenderOptions options;
    options.view_mode = state_.view_mode;
    options.detail_level = state_.detail_level;
    // The picture is drawn from the model with the view's mode and level, not copied from the
    // canvas. The detailed reason goes to the log and the user sees a fixed text.
    if (!renderDiagram(model_, state_.chosen_file, options, &reason)) {
        if (!reason.empty()) qWarning("%s", reason.c_str());
        message(this, MessageIcon::Error, texts::kErrorPicture);
    }
    return false;
}

} // namespace zdm
