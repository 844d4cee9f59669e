// The reports that sort the model's lists as they write them, as editing operations.
#include "zdm/edit/model_editor.h"

#include "zdm/html_report.h"
#include "zdm/text_export.h"

namespace zdm {

namespace {

// A failure part-way may leave the lists sorted: the change is recorded either way.
EditOutcome written(bool ok) {
    EditOutcome outcome;
    outcome.done = true;
    if (!ok) outcome.refusal = EditRefusal::Failed;
    return outcome;
}

} // namespace

EditOutcome ModelEditor::writeHtmlReport(const std::string& path, const std::string& data_dir,
                                         const std::string& model_file, std::string* reason) {
    return record(written(zdm::writeHtmlReport(model_, path, data_dir, model_file, reason)));
}

EditOutcome ModelEditor::writeTextExport(const std::string& path, std::string* reason) {
    return record(written(zdm::writeTextExport(model_, path, reason)));
}

} // namespace zdm
