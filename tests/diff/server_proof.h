// The proof of the ALTER script on a real server, the same for every server: the old model's
// script, rows in every table, the ALTER script; then the catalogue equals that of the new
// model's script run afresh, and every value of every table and column that stays is there.
#pragma once

#include "zdm/model.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace zdm::test {

// A server of the proofs, through its own command-line client or library.
class ProofServer {
public:
    virtual ~ProofServer() = default;
    // A schema or database of its own for one run, made empty, and dropped.
    virtual void open(const std::string& space) = 0;
    virtual void close(const std::string& space) = 0;
    // Runs a script in the space; "" on success, else what the server said.
    virtual std::string run(const std::string& space, const std::string& script) = 0;
    // The lines a query gives, one per row, columns separated by "|".
    virtual std::vector<std::string> query(const std::string& space, const std::string& sql) = 0;
    // Tables, columns, keys, foreign keys and indexes as sorted lines, without the space's
    // name, so that two spaces compare.
    virtual std::vector<std::string> catalogue(const std::string& space) = 0;
    // The expression that gives a column's value as text.
    virtual std::string asText(const std::string& column) const = 0;
    // The space read as reverse engineering reads a data source, into an empty model of the
    // server; false where the proof does not read it so.
    virtual bool readDatabase(const std::string& space, Model& model) {
        (void)space;
        (void)model;
        return false;
    }
};

// Runs a command-line client of a server on SQL text: the text goes to a file in `folder` and
// the command reads it on standard input; "" when it ended with status 0 and wrote nothing on
// standard error, else the status and what it wrote there. `out` (when given) receives its
// standard output.
std::string runClient(const std::filesystem::path& folder, const std::string& command,
                      const std::string& sql, std::string* out);
std::vector<std::string> linesOf(const std::string& text);

// A case of the proof: a seed, with or without the statements that may lose data.
struct ProofCase {
    unsigned seed;
    bool allow_drop;
};
void PrintTo(const ProofCase& row, std::ostream* out);
// The cases every server is proven with: a modest number, the whole suite runs them.
std::vector<ProofCase> proofCases();

// One random pair of `server` by `seed`, proven on it; failures are test failures that name
// the seed and the edits.
void proveRandomPair(ProofServer& server, std::int32_t code, unsigned seed, bool allow_drop,
                     const std::string& space_prefix);

} // namespace zdm::test
