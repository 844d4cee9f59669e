// The model of a reverse engineering run, built through the editor from the run's tree.
#include "zdm/edit/model_editor.h"
#include "zdm/reverse_script.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace zdm::test {
namespace {

// Follows a script through the whole run: the text is read into a tree, the tree is built into a
// model by the editor, and the outcome says what the window must do.
TEST(ReverseBuild, TreeOfARunBecomesTheModelAndAsksForARebuild) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("zdm_edit_reverse_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string script = (folder / "two.sql").string();
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // the script is read.
    std::ofstream(script) << "create table a (a_id int not null, primary key (a_id));\n"
                             "create table b (b_id int not null, a_id int,"
                             " primary key (b_id), foreign key fk_b (a_id) references a);\n";
    ScriptRunSummary summary;
    auto tree = readAndResolveScript(script, DB_MSSQL, summary);
    // The tree no longer needs the script, so the folder can go before the checks, where a failure
    // might leave it behind.
    std::filesystem::remove_all(folder);

    Model model;
    ModelEditor editor(model);
    // Starts filled, so the later comparison with an empty text proves that the call resets it.
    std::string left_out = "something";
    const EditOutcome built = editor.buildFromSchema(tree.get(), DB_MSSQL, &left_out);
    EXPECT_TRUE(built.done);
    EXPECT_EQ(built.afterwards, Afterwards(AFTER_REBUILD | AFTER_MODIFIED_FORCED));
    EXPECT_EQ(left_out, "");
    EXPECT_EQ(model.entityCount(), 2);
    EXPECT_EQ(model.relationshipCount(), 1);
    EXPECT_EQ(editor.takeChanges().afterwards, built.afterwards);
}

TEST(ReverseBuild, RunThatFillsTheModelSaysWhatWasLeftOut) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("zdm_edit_full_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string script = (folder / "full.sql").string();
    {
        // The inner block ends the stream's life, so the script is complete on disk before it is
        // read.
        std::ofstream out(script);
        // Two tables more than the model holds. The build still counts as done with the first
        // MAX_ENTITIES tables, and the text names how many were left out and the first of them.
        for (int i = 1; i <= MAX_ENTITIES + 2; ++i)
            out << "create table t" << i << " (id" << i << " int not null, primary key (id" << i
                << "));\n";
    }
    ScriptRunSummary summary;
    auto tree = readAndResolveScript(script, DB_MSSQL, summary);
    std::filesystem::remove_all(folder);

    Model model;
    ModelEditor editor(model);
    std::string left_out;
    EXPECT_TRUE(editor.buildFromSchema(tree.get(), DB_MSSQL, &left_out).done);
    EXPECT_EQ(model.entityCount(), MAX_ENTITIES);
    EXPECT_NE(left_out.find("2 tables were left out, from t1001 on"), std::string::npos)
        << left_out;
}

} // namespace
} // namespace zdm::test
