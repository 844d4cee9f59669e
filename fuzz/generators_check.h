// The property every model file must keep through the generators, shared by the fuzz target
// and the test that replays its corpus: a model the reader accepts is written as an SQL
// script, a text export and an HTML report without failure.
#pragma once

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
    return {};
}

} // namespace zdm
