// zdm html MODEL.zer -o FOLDER/OUT.htm
#include "cli_support.h"

#include "zdm/html_report.h"
#include "zdm/profile.h"

#include <filesystem>

namespace zdm::cli {

int runHtml(const Invocation& call) {
    int status = STATUS_OK;
    Model& model = modelUntilExit();
    const auto output = outputAndModel(call, model, &status);
    if (!output) return status;
    if (!hasTables(call, model, &status)) return status;
    // The pages go into the folder of the frameset page; a bare file name means this folder.
    std::string page = *output;
    if (page.find('/') == std::string::npos) page = "./" + page;
    std::error_code folder_error;
    std::filesystem::create_directories(std::filesystem::path(page).parent_path(), folder_error);
    // The report names the model file the way the modeller does: by its full path.
    const std::string model_file =
        std::filesystem::absolute(call.positional[0], folder_error).string();
    const std::string data_dir = readAppPath(executablePath());
    std::string error;
    if (!writeHtmlReport(model, page, data_dir, model_file, &error))
        return call.fail(*output + ": Error saving HTML report. " + oneLine(error));
    return STATUS_OK;
}

} // namespace zdm::cli
