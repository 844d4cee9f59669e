// libFuzzer target: script reverse engineering (reading, parsing, resolving, building the
// model) on any bytes, for every server code. Run with fuzz/run.
#include "abort_on_problem.h"
#include "script_reverse_check.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    zdm::abortOnProblem(
        zdm::checkScriptInput(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
