// Saving on disk: the ".bak" backup, and failures that are reported and lose nothing.
#include "zdm/zer_file.h"

#include "file_size_limit.h"
#include "generated_model.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace zdm;
using namespace zdm::test;
using zdm::test::FileSizeLimit;

namespace {

// Saves models into fresh folders and checks what is on disk afterwards: the new file, the backup
// beside it and the number of entries. The failure tests provoke real system errors and compare
// the whole message, then check that earlier files, or the model in memory, are as before. This
// helper supplies a model with one attribute used as the key of one entity, for tests where the
// content matters little.
void smallModel(Model& model) {
    model.createAttribute({.id = 1,
                           .logical_name = "Customer number",
                           .physical_name = "CUST_NO",
                           .data_type_id = 22});
    Entity* e = model.createEntity(10001, "Customer", "CUSTOMER", 40, 60, "");
    model.addEntityAttribute(e, 1, PK | NN, 0, 0);
}

} // namespace

// An empty result means that no backup is made. The extension matches in either case, but needs a
// name before it, so ".zer" alone gives nothing, and neither do the four letters of ".zerx" or the
// two of ".db".
TEST(ZerBackup, BackupPathReplacesAThreeLetterExtension) {
    const struct {
        const char* path;
        const char* backup;
    } cases[] = {{"/models/shop.zer", "/models/shop.bak"},
                 {"shop.ZER", "shop.bak"},
                 {"a.zer", "a.bak"},
                 {".zer", ""},
                 {"/models/shop", ""},
                 {"/models/shop.zerx", ""},
                 {"/models/shop.db", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(backupPath(c.path), c.backup) << c.path;
}

// Both names exist beforehand, so the save has to replace the older backup as well as the model
// file.
TEST(ZerBackup, SavingKeepsThePreviousFileAsBackup) {
    TempFolder folder;
    writeFile(folder.path("shop.zer"), "previous model");
    writeFile(folder.path("shop.bak"), "older backup");
    Model model;
    smallModel(model);
    std::string message;
    ASSERT_TRUE(saveModel(model, folder.path("shop.zer"), &message)) << message;
    EXPECT_EQ(readFile(folder.path("shop.bak")), "previous model");
    EXPECT_EQ(readFile(folder.path("shop.zer")), modelFileBytes(model));
    EXPECT_EQ(folder.entries(), 2); // no temporary file is left
}

TEST(ZerBackup, FirstSaveAndPathsWithoutExtensionMakeNoBackup) {
    TempFolder folder;
    Model model;
    smallModel(model);
    ASSERT_TRUE(saveModel(model, folder.path("new.zer"), nullptr));
    EXPECT_FALSE(std::filesystem::exists(folder.path("new.bak")));
    ASSERT_TRUE(saveModel(model, folder.path("model"), nullptr));
    ASSERT_TRUE(saveModel(model, folder.path("model"), nullptr));
    // The two entries are "new.zer" and "model". Saving "model" a second time replaced a file, yet
    // added no backup because the name has no extension.
    EXPECT_EQ(folder.entries(), 2);
}

TEST(ZerBackup, SavedFileKeepsThePermissionsOfThePreviousOne) {
    TempFolder folder;
    writeFile(folder.path("shop.zer"), "previous");
    ::chmod(folder.path("shop.zer").c_str(), 0640);
    Model model;
    ASSERT_TRUE(saveModel(model, folder.path("shop.zer"), nullptr));
    struct stat st {};
    ASSERT_EQ(::stat(folder.path("shop.zer").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, leaving only the permissions to
    // compare with 0640.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The file goes out in pieces of the writer's buffer: a file many pieces long, add-in texts
// longer than a piece and line breaks in texts at the pieces' edges all arrive as the bytes
// of the model file.
TEST(ZerSave, SavedFileHoldsTheModelFileBytesWhateverItsSize) {
    TempFolder folder;
    // With 0 the model is empty and has no begin text; 60 gives 12 entities and 15 relationships,
    // and 3000 gives 600 and 750.
    for (const int attributes : {0, 60, 3000}) {
        Model model;
        buildModel(model, ModelShape{attributes, attributes / 5, 6, attributes / 4, attributes / 6,
                                     static_cast<unsigned>(attributes)});
        std::string long_text;
        for (int i = 0; long_text.size() < 200000; ++i)
            long_text += "-- line " + std::to_string(i) + "\r\n";
        model.setBeginText(attributes == 0 ? "" : long_text);
        model.setEndText(long_text.substr(0, 65536));
        std::string message;
        const std::string path = folder.path("model.zer");
        ASSERT_TRUE(saveModel(model, path, &message)) << message;
        EXPECT_EQ(readFile(path), modelFileBytes(model)) << attributes << " attributes";
    }
}

// On Linux, writing to /dev/full fails with "no space left", which gives the error without filling
// a disk.
TEST(ZerSaveFailure, FullDiskIsReported) {
    Model model;
    smallModel(model);
    std::string message;
    EXPECT_FALSE(saveModel(model, "/dev/full", &message));
    EXPECT_EQ(message, "Cannot save ZER file\n\n- No space left on device.");
}

TEST(ZerSaveFailure, MissingFolderIsReportedAndNothingIsMade) {
    TempFolder folder;
    Model model;
    std::string message;
    EXPECT_FALSE(saveModel(model, folder.path("no/such/folder/shop.zer"), &message));
    EXPECT_EQ(message, "Cannot save ZER file\n\n- No such file or directory.");
    EXPECT_EQ(folder.entries(), 0);
}

TEST(ZerSaveFailure, FolderInPlaceOfTheFileIsReported) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path("shop.zer"));
    Model model;
    std::string message;
    EXPECT_FALSE(saveModel(model, folder.path("shop.zer"), &message));
    EXPECT_EQ(message, "Cannot save ZER file\n\n- Is a directory.");
    // The folder must still be there, neither replaced by the file nor moved away.
    EXPECT_TRUE(std::filesystem::is_directory(folder.path("shop.zer")));
}

// The error comes in the middle of writing, when a save that had already touched the old file or
// its backup would have lost data.
TEST(ZerSaveFailure, WriteErrorLeavesThePreviousFileAndBackupAsTheyWere) {
    TempFolder folder;
    const std::string previous = readFile(dataFile("example.zer"));
    writeFile(folder.path("shop.zer"), previous);
    writeFile(folder.path("shop.bak"), "older backup");
    Model model;
    buildModel(model, {400, 40, 8, 30, 20, 3});
    std::string message;
    {
        // The model has to need more than 4096 bytes for the save to fail. The braces confine the
        // limit to this one call.
        FileSizeLimit limit(4096);
        EXPECT_FALSE(saveModel(model, folder.path("shop.zer"), &message));
    }
    EXPECT_EQ(message, "Cannot save ZER file\n\n- File too large.");
    EXPECT_EQ(readFile(folder.path("shop.zer")), previous);
    EXPECT_EQ(readFile(folder.path("shop.bak")), "older backup");
    // Only the model file and its backup remain, so the partly written output was removed.
    EXPECT_EQ(folder.entries(), 2);
}

TEST(ZerLoadFailure, UnreadableFilesHaveAMessage) {
    TempFolder folder;
    Model model;
    std::string message;
    EXPECT_FALSE(loadModel(model, folder.path("missing.zer"), LoadMode::Full, &message));
    EXPECT_EQ(message, "Cannot open ZER file\n\n- No such file or directory.");
    EXPECT_FALSE(loadModel(model, folder.root(), LoadMode::Full, &message));
    EXPECT_EQ(message, "Cannot open ZER file\n\n- Is a directory.");
}

TEST(ZerLoadFailure, EndlessDeviceIsCutOff) {
    Model model;
    std::string message;
    EXPECT_FALSE(loadModel(model, "/dev/zero", LoadMode::Full, &message));
    EXPECT_EQ(message,
              "Cannot open ZER file\n\n- it is not a regular file (a device, a pipe or a socket).");
}

// Half of a good file starts out readable, so the load fails only after it has taken in content.
// The model must still write the same bytes as before, which shows that none of that content
// reached it.
TEST(ZerLoadFailure, FailedLoadKeepsTheModelForTheNextSave) {
    TempFolder folder;
    Model model;
    buildModel(model, {30, 5, 4, 4, 3, 8});
    ASSERT_TRUE(saveModel(model, folder.path("shop.zer"), nullptr));
    const std::string saved = readFile(folder.path("shop.zer"));
    writeFile(folder.path("broken.zer"), saved.substr(0, saved.size() / 2));
    std::string message;
    EXPECT_FALSE(loadModel(model, folder.path("broken.zer"), LoadMode::Full, &message));
    EXPECT_NE(message.find("damaged at line"), std::string::npos) << message;
    EXPECT_EQ(modelFileBytes(model), saved);
}
