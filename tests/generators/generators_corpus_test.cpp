// The model files of the reader's corpus through every generator, as the generators' fuzz
// target feeds them: a model the reader accepts is always written.
#include "generators_check.h"
#include "sample_models.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zdm::test {
namespace {

TEST(GeneratorsCorpus, EveryReadableModelIsWritten) {
    const std::filesystem::path data(ZDM_TEST_DATA);
    std::vector<std::filesystem::path> files = {
        data / "files/example.zer", std::filesystem::path(ZDM_SOURCE_DIR) / "examples/shop.zer"};
    for (const auto& entry : std::filesystem::directory_iterator(data / "files/corpus"))
        files.push_back(entry.path());
    for (const auto& file : files) {
        const std::string folder = test::freshFolder("corpus");
        EXPECT_EQ(checkGeneratorsInput(test::readFile(file.string()), folder), "") << file;
    }
}

} // namespace
} // namespace zdm::test
