// The proof of the ALTER script on a real server.
#include "server_proof.h"

#include "proof_models.h"

#include "zdm/alter_script.h"
#include "zdm/sql_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace zdm::test {

namespace {

// The script writer needs a file, so the text goes through a temporary one. The process id keeps
// test processes that run at once apart, and the file is removed before the next call can want the
// same name.
std::string scriptOf(const Model& model) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zdm-proof-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(model.entityCount()) + ".sql");
    std::string error;
    EXPECT_TRUE(writeSqlScript(model, path.string(), &error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::filesystem::remove(path);
    return bytes.str();
}

using Values = std::map<std::string, std::vector<std::string>>; // "table.column" -> sorted

// Reads each column by itself, sorted as text, so the order in which the server keeps rows does
// not matter. `model` must have the names that the space has now: the old model before the ALTER
// script, the new one after it.
Values valuesOf(ProofServer& server, const std::string& space, const Model& model) {
    Values values;
    for (int e = 0; e < model.entityCount(); ++e) {
        const Entity* table = model.entityAt(e);
        for (int c = 0; c < table->attribute_count(); ++c) {
            const std::string column = table->attributeAt(c)->physicalName();
            values[table->physical_name + "." + column] =
                server.query(space, "SELECT " + server.asText(column) + " FROM " +
                                        table->physical_name + " ORDER BY 1");
        }
    }
    return values;
}

// One text with line breaks lets googletest show the lines that differ when two catalogues are
// compared.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

// Returns "" on success. The three file names are fixed, so two calls at once must not share a
// folder.
std::string runClient(const std::filesystem::path& folder, const std::string& command,
                      const std::string& sql, std::string* out) {
    const std::filesystem::path input = folder / "in.sql", output = folder / "out.txt",
                                errors = folder / "err.txt";
    // The temporary stream closes at the end of this statement, so the client finds the whole
    // input on disk.
    std::ofstream(input, std::ios::binary) << sql;
    const std::string line =
        command + " <" + input.string() + " >" + output.string() + " 2>" + errors.string();
    const int status = std::system(line.c_str());
    // The output is handed over on failure too.
    if (out) *out = readAll(output);
    const std::string error = readAll(errors);
    // Any text on the error stream counts as a failure, even with status 0. The number is what
    // std::system returned, so on Linux an exit code of 1 shows as 256.
    return status == 0 && error.empty() ? "" : "status " + std::to_string(status) + ": " + error;
}

// A line break at the end adds no empty line: "a\nb\n" gives two lines, and an empty text gives
// none.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// googletest finds this by its name and uses it to print the test parameter.
void PrintTo(const ProofCase& row, std::ostream* out) {
    *out << "seed " << row.seed << (row.allow_drop ? " allow drop" : "");
}

std::vector<ProofCase> proofCases() {
    return {{1, false}, {2, false}, {3, false}, {4, false},
            {5, true},  {6, true},  {7, true},  {8, true}};
}

void proveRandomPair(ProofServer& server, std::int32_t code, unsigned seed, bool allow_drop,
                     const std::string& space_prefix) {
    const ProofPair pair = randomPair(code, seed, allow_drop);
    std::string edits;
    for (const std::string& edit : pair.edits)
        edits += (edits.empty() ? "" : ", ") + edit;
    SCOPED_TRACE("seed " + std::to_string(seed) + (allow_drop ? " --allow-drop" : "") +
                 "; edits: " + edits);
    // One space is migrated from the old model, the other built straight from the new one; both
    // must end up alike.
    const std::string migrated = space_prefix + "m", fresh = space_prefix + "f";
    server.open(migrated);
    server.open(fresh);

    ASSERT_EQ(server.run(migrated, scriptOf(*pair.old_model)), "");
    std::string rows;
    for (const std::string& insert : insertStatements(*pair.old_model, 3))
        rows += insert + "\n";
    // The rows go in before the ALTER script, so that it runs on tables with data.
    ASSERT_EQ(server.run(migrated, rows), "");
    const Values before = valuesOf(server, migrated, *pair.old_model);
    // Without this check, queries that return nothing would make the comparison of old and new
    // values pass on empty lists.
    for (const auto& [column, values] : before)
        ASSERT_EQ(values.size(), 3u) << column << " holds not the rows inserted";

    const diff::Comparison comparison = diff::compareModels(*pair.old_model, *pair.new_model);
    diff::AlterOptions options;
    options.allow_drop = allow_drop;
    const std::string script = diff::alterScript(comparison, options);
    SCOPED_TRACE("ALTER script:\n" + script);
    ASSERT_EQ(server.run(migrated, script), "");
    ASSERT_EQ(server.run(fresh, scriptOf(*pair.new_model)), "");
    const std::vector<std::string> expected = server.catalogue(fresh);
    // Two empty catalogues would be equal, so the fresh one must first show more lines than the
    // model has tables.
    ASSERT_GT(expected.size(), static_cast<std::size_t>(pair.new_model->entityCount()));
    EXPECT_EQ(joined(server.catalogue(migrated)), joined(expected));

    const Values after = valuesOf(server, migrated, *pair.new_model);
    for (const diff::TableMatch& match : comparison.tables) {
        // A table new in this series has no earlier rows to compare.
        if (!match.old_table) continue;
        for (const diff::ColumnMatch& column : match.columns) {
            const std::string was =
                match.old_table->physical_name + "." + column.old_column->physicalName();
            const std::string is =
                match.new_table->physical_name + "." + column.new_column->physicalName();
            // Looks up the old values by the old names and the new ones by the new names, so a
            // renamed or retyped column must still give the same text.
            EXPECT_EQ(after.at(is), before.at(was)) << was << " became " << is;
        }
    }
    // The database as it is now, read back, is the new model: the other form of the
    // comparison finds nothing to do.
    Model database;
    database.stamp.db_server = code;
    // A server whose readDatabase returns false skips this check.
    if (server.readDatabase(migrated, database)) {
        const diff::Comparison again =
            diff::compareModels(database, *pair.new_model, {diff::MatchBy::Names, code});
        // The text of each remaining change goes into the failure message, so it names what the
        // script left undone.
        std::string left;
        for (const diff::Change& change : again.changes)
            left += diff::changeText(again, change) + "\n";
        EXPECT_EQ(left, "") << "the database read back differs from the new model";
    }
    server.close(migrated);
    server.close(fresh);
}

} // namespace zdm::test
