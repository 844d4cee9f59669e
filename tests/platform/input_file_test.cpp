// Opening files for reading: what is read, what is refused and in which words.
#include "temp_folder.h"
#include "zdm/input_file.h"

#include <fstream>
#include <sys/stat.h>

namespace zdm::test {
namespace {

// Opens files through InputFile and readInputFile under a size bound and checks both the bytes and
// the refusals. Files are made inside the folder of the TempFolderTest base. The bound is tested
// twice, once when the file is opened and once while it is read.
class InputFileTest : public TempFolderTest {
protected:
    std::string at(const std::string& name) const { return (folder / name).string(); }
    void put(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before it is opened for reading.
        std::ofstream(at(name), std::ios::binary) << bytes;
    }
};

TEST_F(InputFileTest, RegularFileWithinItsBoundIsReadWhole) {
    put("f", std::string(70000, 'x') + "end");
    std::string bytes, error;
    // The bound equals the size, so it is inclusive.
    ASSERT_TRUE(readInputFile(at("f"), 70003, bytes, &error)) << error;
    EXPECT_EQ(bytes.size(), 70003u);
    EXPECT_EQ(bytes.substr(70000), "end");
}

TEST_F(InputFileTest, EachRefusalHasItsWords) {
    put("big", "12345");
    ::mkfifo(at("pipe").c_str(), 0600);
    std::filesystem::create_directory(at("dir"));
    const struct {
        const char* name;
        std::string path;
        InputProblem problem;
        const char* reason;
    } cases[] = {
        {"larger than the bound", at("big"), InputProblem::TooLarge, "the file is too large"},
        {"pipe without a writer", at("pipe"), InputProblem::NotRegular,
         "it is not a regular file (a device, a pipe or a socket)"},
        {"endless device", "/dev/zero", InputProblem::NotRegular,
         "it is not a regular file (a device, a pipe or a socket)"},
        {"folder", at("dir"), InputProblem::Folder, "Is a directory"},
        {"missing", at("none"), InputProblem::Open, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputFile file;
        // With a bound of 4 the five bytes of "big" are one too many. A plain blocking open of a
        // pipe without a writer would wait, so a hang here points to that row.
        EXPECT_FALSE(file.open(c.path, 4));
        EXPECT_EQ(file.problem(), c.problem);
        EXPECT_EQ(file.reason(), c.reason);
        EXPECT_EQ(file.descriptor(), -1);
    }
}

TEST_F(InputFileTest, FileThatGrowsPastItsBoundWhileReadIsCutOff) {
    put("f", "1234");
    InputFile file;
    ASSERT_TRUE(file.open(at("f"), 6));
    // Four bytes passed the check at opening. Five more make nine, above the bound of 6, so
    // readAll has to count for itself.
    std::ofstream(at("f"), std::ios::binary | std::ios::app) << "56789";
    std::string bytes;
    EXPECT_FALSE(file.readAll(bytes));
    EXPECT_EQ(file.problem(), InputProblem::TooLarge);
}

} // namespace
} // namespace zdm::test
