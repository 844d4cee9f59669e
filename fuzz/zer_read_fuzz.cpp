// libFuzzer target: the model file reader on any bytes. Run with fuzz/run.
#include "abort_on_problem.h"
#include "zer_read_check.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    zdm::abortOnProblem(
        zdm::checkZerInput(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
