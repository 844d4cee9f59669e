// A temporary folder and environment for one test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace zdm::test {

// Gives a test its own folder and points the configuration variables into it, so that settings
// code does not reach the user's files. SetUp saves the old values and TearDown puts them back; a
// derived fixture that overrides either must call it.
class TempFolderTest : public ::testing::Test {
protected:
    std::filesystem::path folder;

    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zdm-platform-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        for (const char* name : {"ZORVUDM_CONFIG", "XDG_CONFIG_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // An empty optional marks a variable that was unset, which TearDown must unset again
            // rather than set to "".
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        unsetenv("ZORVUDM_CONFIG");
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        setenv("HOME", (folder / "home").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::filesystem::remove_all(folder);
    }

    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        // A file that cannot be opened reads as "", just like an empty one.
        text << in.rdbuf();
        return text.str();
    }
    static void write(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk when
        // write returns.
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace zdm::test
