// The sanitizer options of the test run, for tests that start a program with an environment
// of their own: the program then checks and reports as the test itself does.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace zdm::test {

// "NAME=value" for each sanitizer option variable that is set.
inline std::vector<std::string> sanitizerEnvironment() {
    std::vector<std::string> entries;
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            entries.push_back(std::string(name) + "=" + value);
    return entries;
}

} // namespace zdm::test
