// libFuzzer target: the generators fed with models read from any bytes. Run with fuzz/run.
#include "abort_on_problem.h"
#include "generators_check.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// One folder for the outputs of this process, removed at its end (kept alive until then).
const std::string& outputFolder() {
    static const std::string& folder = *[] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zdm-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        auto* made = new std::string(pattern);
        std::atexit([] { std::filesystem::remove_all(outputFolder()); });
        return made;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    zdm::abortOnProblem(zdm::checkGeneratorsInput(
        std::string_view(reinterpret_cast<const char*>(data), size), outputFolder()));
    return 0;
}
