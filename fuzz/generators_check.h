// The property every model file must keep through the generators, shared by the fuzz target
// and the test that replays its corpus: a model the reader accepts is written as an SQL
// script, a text export and an HTML report without failure; compared with itself it has no
// changes, and its ALTER script from an empty model is written.
#pragma once

#include "zdm/alter_script.h"
#include "zdm/html_report.h"
#include "zdm/sql_script.h"
#include "zdm/text_export.h"
#include "zdm/zer_file.h"

#include <string>
#include <string_view>

namespace zdm {

// Empty when the input behaved; otherwise what went wrong. The outputs go into `folder`.
inline std::string checkGeneratorsInput(std::string_view bytes, const std::string& folder) {
    Model model;
    std::string message;
    if (!readModelBytes(model, bytes, LoadMode::Full, &message)) return {};
    std::string error;
    if (!writeSqlScript(model, folder + "/model.sql", &error)) return "SQL script: " + error;
    if (!writeTextExport(model, folder + "/model.txt", &error)) return "text export: " + error;
    if (model.entityCount() > 0 &&
        !writeHtmlReport(model, folder + "/report.htm", std::string(), &error))
        return "HTML report: " + error;
    if (!diff::compareModels(model, model).changes.empty()) return "the model differs from itself";
    Model empty;
    empty.stamp.db_server = model.stamp.db_server;
    diff::AlterOptions options;
    options.allow_drop = true;
    for (const diff::MatchBy match : {diff::MatchBy::Identifiers, diff::MatchBy::Names})
        if (!diff::writeAlterScript(diff::compareModels(empty, model, {match, 0}), options,
                                    folder + "/changes.sql", &error))
            return "ALTER script: " + error;
    return {};
}

} // namespace zdm
