// Golden files of the tests under tests/data/generators/ (other folders of tests/data by a
// relative name, "../diff/..."), and fresh folders for what a test writes.
#pragma once

#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace zdm::test {

// Compares `actual` with the golden file tests/data/generators/<name> byte for byte; with the
// environment variable ZDM_UPDATE_GOLDEN set, rewrites the golden file instead.
inline void expectGolden(const std::string& name, const std::string& actual) {
    const std::string path = std::string(ZDM_TEST_DATA) + "/generators/" + name;
    if (std::getenv("ZDM_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        writeFile(path, actual);
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << "missing golden file " << path;
    const std::string expected = readFile(path);
    if (expected == actual) return;
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    ADD_FAILURE() << name << " differs from its golden file at byte " << at << " (expected "
                  << expected.size() << " bytes, got " << actual.size() << ")\nexpected: ..."
                  << expected.substr(at > 40 ? at - 40 : 0, 120) << "\ngot:      ..."
                  << actual.substr(at > 40 ? at - 40 : 0, 120);
}

// A fresh, empty folder under the test's temporary folder.
inline std::string freshFolder(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // One folder per build tree: other builds run the same tests at the same time.
    static const std::string build_tree = std::to_string(std::hash<std::string>{}(ZDM_BINARY_DIR));
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zdm-generators-tests-" + build_tree) /
        (std::string(info->test_suite_name()) + "." + info->name()) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

} // namespace zdm::test
