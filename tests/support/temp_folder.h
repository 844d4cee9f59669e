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

// A derived fixture that overrides SetUp or TearDown must call the one here as well, or the
// environment is not set or restored.
class TempFolderTest : public ::testing::Test {
protected:
    std::filesystem::path folder;

    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable string.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zdm-platform-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        setVariable("ZORVUDM_CONFIG", std::nullopt);
        setVariable("XDG_CONFIG_HOME", (folder / "config").string());
        // Only the variable is set; the home folder itself is not created here.
        setVariable("HOME", (folder / "home").string());
    }
    // Sets, or with nullopt unsets, an environment variable until the test ends.
    void setVariable(const std::string& name, const std::optional<std::string>& value) {
        // Only the first change saves the old value, so setting HOME again in a test still
        // restores the value from before SetUp.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            // An empty optional means the variable did not exist before, so it is unset rather
            // than left as an empty text.
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::filesystem::remove_all(folder);
    }

    // A file that cannot be opened reads as an empty string. Binary mode keeps line ends as they
    // are.
    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void write(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return.
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace zdm::test
