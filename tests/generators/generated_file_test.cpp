// The messages of generated files that cannot be written, word for word.
#include "zdm/generated_file.h"
#include "sample_models.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zdm::test {
namespace {

namespace fs = std::filesystem;

// Drives an output file through open, write, close and commit against targets that cannot be
// written, and compares the resulting message word for word. The table covers failures that depend
// on the path alone, while a separate test makes the final replacement fail after the earlier
// steps have succeeded. The last test checks that a successful run leaves the message empty.
struct MessageCase {
    const char* name;
    const char* target;  // below a fresh folder; "" for no name at all
    const char* message; // with PATH standing for the target as given
};
// GoogleTest finds this function by the type's namespace and prints the row's name in place of its
// raw bytes.
void PrintTo(const MessageCase& row, std::ostream* out) {
    *out << row.name;
}

class FailureMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(FailureMessage, NamesTheStepTheFileAndTheReason) {
    const MessageCase& c = GetParam();
    const std::string folder = test::freshFolder("f");
    fs::create_directory(folder + "/a_folder");
    fs::create_symlink("/dev/full", folder + "/full");
    const std::string path = *c.target ? folder + "/" + c.target : std::string();
    OutputFile file = generators::generatedFile(path);
    bool written = file.open();
    file.write("bytes");
    // The earlier result stands last so that close and commit are still tried after a failed open;
    // placed first, it would skip them.
    written = file.close() && file.commit() && written;
    EXPECT_FALSE(written);
    std::string error;
    // The function returns false itself, so a caller can report the failure and return in one
    // statement.
    EXPECT_FALSE(generators::reportFailure(file, &error));
    std::string expected = c.message;
    // Only the first PATH is replaced, and the message for an empty name has none.
    if (const auto at = expected.find("PATH"); at != std::string::npos)
        expected.replace(at, 4, path);
    EXPECT_EQ(error, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailureMessage,
    ::testing::Values(MessageCase{"no name", "", "No file name given"},
                      MessageCase{"a folder", "a_folder", "Cannot write \"PATH\": it is a folder"},
                      MessageCase{"missing folder", "missing/out.sql",
                                  "Cannot create \"PATH\": No such file or directory"},
                      MessageCase{"full device", "full",
                                  "Cannot write \"PATH\": No space left on device"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The folder is made after a successful close, so the commit is the first step that can meet it.
TEST(FailureMessage, ReplacementThatFailsIsNamed) {
    const std::string folder = test::freshFolder("f");
    const std::string path = folder + "/out.sql";
    OutputFile file = generators::generatedFile(path);
    ASSERT_TRUE(file.open());
    file.write("bytes");
    ASSERT_TRUE(file.close());
    fs::create_directory(path); // a folder takes the file's place before the replacement
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(generators::failureMessage(file), "Cannot replace \"" + path + "\": Is a directory");
}

TEST(FailureMessage, NoMessageWithoutAFailure) {
    const std::string path = test::freshFolder("f") + "/out.sql";
    OutputFile file = generators::generatedFile(path);
    ASSERT_TRUE(file.open());
    file.write("bytes");
    ASSERT_TRUE(file.close() && file.commit());
    EXPECT_EQ(generators::failureMessage(file), "");
    EXPECT_EQ(test::readFile(path), "bytes");
}

} // namespace
} // namespace zdm::test
