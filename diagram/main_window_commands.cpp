// The command table of the main window: checks, actions and what follows each command.
#include "main_window.h"

#include "canvas.h"
#include "views.h"

#include "zdm/html_report.h"
#include "zdm/model.h"
#include "zdm/sql_script.h"
#include "zdm/text_export.h"
#include "zdm/zer_file.h"

#include <QAction>
#include <QFile>

namespace zdm {

namespace {

// A generator's failure: the box shows the program's text, the reason goes to the log.
void logReason(const std::string& reason) {
    if (!reason.empty()) qWarning("%s", reason.c_str());
}

} // namespace

void MainWindow::command(int id) {
    const CommandInfo* info = findCommand(id);
    if (!info || !info->available) return;
    const ModelFigures figures{model_.entityCount(), model_.attributeCount(),
                               model_.relationshipCount()};
    if (std::optional<Refusal> refusal = commandRefusal(id, figures)) {
        message(refusal->owned ? this : nullptr, refusal->icon, refusal->text);
        return;
    }
    if (runCommand(id)) afterwards(info->afterwards);
}

void MainWindow::afterwards(unsigned steps) {
    if (steps & AFTER_REBUILD) view_->refreshDiagram(false, state_.detail_level);
    if (steps & AFTER_REFRESH) view_->refreshDiagram(true, 0);
    if (steps & AFTER_LEVEL_REFRESH) view_->refreshDiagram(true, state_.detail_level);
    if (steps & AFTER_MODIFIED) setModified(true, false);
    if (steps & AFTER_MODIFIED_FORCED) setModified(true, true);
    if (steps & AFTER_SAVED) setModified(false, true);
    if (steps & AFTER_STAMP) view_->buildStampBox(true);
}

bool MainWindow::runCommand(int id) {
    switch (id) {
    case CMD_NEW_ENTITY:
        view_->createEntityAt(this, state_.click_x, state_.click_y);
        return false;
    case CMD_NEW_RELATIONSHIP_FK:
    case CMD_NEW_RELATIONSHIP_PK:
        startRelationship(state_, id == CMD_NEW_RELATIONSHIP_PK);
        return true;
    case CMD_NEW_SELF_JOIN:
        startSelfJoin(state_);
        return true;
    case CMD_PHYSICAL_VIEW:
    case CMD_LOGICAL_VIEW:
        state_.view_mode = id;
        view_->checkViewItems();
        return true;
    case CMD_ENTITY_LEVEL:
    case CMD_ATTRIBUTE_LEVEL:
    case CMD_DEFINITION_LEVEL:
        state_.detail_level = id;
        view_->checkViewItems();
        return true;
    case CMD_DELETE_ENTITY:
        view_->deleteEntity(state_.selected_object_id, this);
        return false;
    case CMD_DELETE_RELATIONSHIP: {
        Relationship* relationship = model_.findRelationship(state_.selected_object_id);
        if (!relationship) return false;
        const std::int16_t rid = relationship->id;
        model_.deleteRelationship(relationship);
        canvas()->removeObject(rid);
        return true;
    }
    case CMD_NEW_MODEL:
        if (!askSaveChanges()) return false;
        clearAll();
        view_->buildStampBox(false);
        canvas()->redraw(1);
        return true;
    case CMD_OPEN_MODEL:
        if (!askSaveChanges()) return false;
        if (!dialogs.choose_file(this, FileDialogKind::OpenModel, state_.chosen_file)) return false;
        resetFileState();
        view_->clearModel();
        if (openModel(state_.chosen_file)) state_.current_file = state_.chosen_file;
        return true;
    case CMD_SAVE_MODEL: {
        if (!state_.dirty) return false;
        std::string path = state_.current_file;
        if (path.empty()) {
            if (!dialogs.choose_file(this, FileDialogKind::SaveModel, state_.chosen_file))
                return false;
            path = state_.chosen_file;
        }
        if (!saveModelTo(path)) return false;
        state_.current_file = path;
        return true;
    }
    case CMD_SAVE_MODEL_AS:
        if (!dialogs.choose_file(this, FileDialogKind::SaveModel, state_.chosen_file)) return false;
        if (!saveModelTo(state_.chosen_file)) return false;
        state_.current_file = state_.chosen_file;
        return true;
    case CMD_IMPORT_REPOSITORY:
        if (!dialogs.choose_file(this, FileDialogKind::OpenModel, state_.chosen_file)) return false;
        importRepository(state_.chosen_file);
        return true;
    case CMD_SAVE_SQL:
        saveSqlScript();
        return true;
    case CMD_VIEW_SQL:
        viewFile(state_.viewer_sql, state_.sql_script_file, texts::kNoTxtViewer);
        return true;
    case CMD_SAVE_HTML:
        saveHtmlReport();
        return true;
    case CMD_VIEW_HTML:
        viewFile(state_.viewer_htm, state_.html_report_file, texts::kNoHtmViewer);
        return true;
    case CMD_EXPORT_TXT:
        exportText();
        return true;
    case CMD_VIEW_TXT:
        viewFile(state_.viewer_sql, state_.txt_export_file, texts::kNoTxtViewer);
        return true;
    case CMD_FONT_OF_ATTRIBUTES:
        dialogs.choose_font(this, fonts_.attribute_font, nullptr);
        return true;
    case CMD_FONT_OF_TITLES:
        dialogs.choose_font(this, fonts_.title_font, &fonts_.title_colour);
        return true;
    case CMD_BASIC_COLOURS:
    case CMD_TRUE_COLOURS:
        state_.true_colour = id == CMD_TRUE_COLOURS;
        applyColourScheme(true);
        return true;
    case CMD_USERS_MANUAL:
        if (!startViewer(state_.viewer_htm, manualPath(state_.install_dir),
                         dialogs.start_program)) {
            if (dialogs.beep) dialogs.beep();
            message(this, MessageIcon::Warning, texts::kNoHtmViewer);
        }
        return true;
    case CMD_EXIT:
        close();
        return true;
    default:
        return false;
    }
}

void MainWindow::clearAll() {
    resetFileState();
    view_->clearModel();
    setModified(false, true);
}

bool MainWindow::saveModelTo(const std::string& path) {
    std::string reason;
    if (saveModel(model_, path, &reason)) return true;
    message(this, MessageIcon::Error,
            QString::fromStdString(reason.empty() ? "Error saving model." : reason));
    return false;
}

bool MainWindow::openModel(const std::string& path) {
    std::string reason;
    if (loadModel(model_, path, LoadMode::Full, &reason)) return true;
    message(this, MessageIcon::Error, QString::fromStdString(reason));
    return false;
}

void MainWindow::importRepository(const std::string& path) {
    std::string reason;
    if (!loadModel(model_, path, LoadMode::RepositoryOnly, &reason))
        message(this, MessageIcon::Error, QString::fromStdString(reason));
}

void MainWindow::saveSqlScript() {
    if (!dialogs.choose_file(this, FileDialogKind::SaveSql, state_.chosen_file)) return;
    state_.sql_script_file = state_.chosen_file;
    std::string reason;
    const bool ok = writeSqlScript(model_, state_.sql_script_file, &reason);
    if (!ok) {
        state_.sql_script_file.clear();
        logReason(reason);
        message(this, MessageIcon::Error, texts::kErrorSql);
    }
    setCommandEnabled(CMD_VIEW_SQL, ok);
}

void MainWindow::saveHtmlReport() {
    if (!dialogs.choose_file(this, FileDialogKind::SaveHtml, state_.chosen_file)) return;
    state_.html_report_file = state_.chosen_file;
    std::string reason;
    const bool ok = writeHtmlReport(model_, state_.html_report_file, state_.install_dir,
                                    state_.current_file, &reason);
    if (!ok) {
        state_.html_report_file.clear();
        logReason(reason);
        message(this, MessageIcon::Error, texts::kErrorHtml);
    }
    setCommandEnabled(CMD_VIEW_HTML, ok);
}

void MainWindow::exportText() {
    if (!dialogs.choose_file(this, FileDialogKind::ExportTxt, state_.chosen_file)) return;
    state_.txt_export_file = state_.chosen_file;
    std::string reason;
    const bool ok = writeTextExport(model_, state_.txt_export_file, &reason);
    if (!ok) {
        state_.txt_export_file.clear();
        logReason(reason);
        message(this, MessageIcon::Error, texts::kErrorTxt);
    }
    setCommandEnabled(CMD_VIEW_TXT, ok);
}

void MainWindow::viewFile(const std::string& command, const std::string& file,
                          const char* failure) {
    // The View items do nothing until their file was written.
    if (file.empty()) return;
    if (startViewer(command, file, dialogs.start_program)) return;
    if (dialogs.beep) dialogs.beep();
    message(this, MessageIcon::Warning, failure);
}

} // namespace zdm
