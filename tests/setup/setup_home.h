// A temporary home folder with XDG folders of its own (config, data; no desktop chosen by the
// environment), for one test, removed afterwards even where a test made folders read-only.
#pragma once

#include "temp_folder.h"

namespace zdm::test {

class SetupHome : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        setVariable("XDG_DATA_HOME", (folder / "data").string());
        setVariable("XDG_DESKTOP_DIR", std::nullopt);
        setVariable("XDG_CURRENT_DESKTOP", std::nullopt);
        std::filesystem::create_directories(folder / "home");
    }
    void TearDown() override {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
            if (entry.is_directory(ignored))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        TempFolderTest::TearDown();
    }
};

} // namespace zdm::test
