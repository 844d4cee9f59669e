// Small helpers of the tests: the model files of the test data, whole files, temporary
// folders, a fixed clock.
#pragma once

#include "zdm/text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zdm::test {

inline std::string dataFile(const std::string& name) {
    return std::string(ZDM_TEST_DATA) + "/files/" + name;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh folder under the system's temporary folder, removed with its contents.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zdm-files-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    const std::string& root() const { return folder_; }
    int entries() const {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_))
            ++n;
        return n;
    }

private:
    std::string folder_;
};

// The date text the model uses while the object lives.
class FixedDate {
public:
    explicit FixedDate(std::string text) {
        setDateTextSource([text] { return text; });
    }
    ~FixedDate() { setDateTextSource({}); }
};

} // namespace zdm::test
