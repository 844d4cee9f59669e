// The reverse engineering worker: one thread that reads an SQL script or the catalogue of an
// ODBC data source into a schema tree, sorts and resolves it, and hands the tree over. It
// never touches a model: the model is built from the tree on the thread that started the run,
// after the run has finished. It also connects to a data source to list its owners (the
// dialog's Connect), so that a server that does not answer keeps no window waiting.
//
// At most one run exists at a time. The owner of the worker (the reverse engineering dialog)
// starts a run with two functions that the worker calls on its own thread:
// - progress: once per table of an ODBC run and once at its end. The call is synchronous: a
//   receiver that shows the report on another thread hands it over there and calls
//   waitUntilShown(), which returns once that thread has called shown() (or the run stops);
// - finished: the last thing the thread does. The receiver arranges for take() on its own
//   thread, which joins the thread and hands over the tree.
// stop() ends an ODBC run early, between two tables (a waiting progress report and the pauses
// between connections end at once); a script is always read whole, which takes no longer than
// reading the file. A run that waits for a server is not joined by abandon(): the owner goes
// on at once, and the run ends on its own when its login or query times out. Destroying the
// worker stops and joins a run in progress.
#pragma once

#include "zdm/odbc_import.h"
#include "zdm/schema_tree.h"
#include "zdm/script_parser.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zdm {

// Owners: connect to the data source, list its owners and disconnect (no tree).
enum class ReverseKind : std::int16_t { Script = 1, Odbc = 2, Owners = 3 };

struct ReverseRequest {
    ReverseKind kind = ReverseKind::Script;
    std::string script_path;     // Script
    OdbcSource odbc;             // Odbc, Owners; the password is wiped once the run has used it
    std::uint32_t db_server = 0; // Script: the dialect the script is read in
    ScriptGrammar grammar = ScriptGrammar::Extended; // Script: the grammar it is read by
    OdbcImportHooks hooks; // Odbc: connections and pauses (tests replace them)
};

struct ReverseProgress {
    int completed = 0;  // tables read completely
    int total = -1;     // tables the data source lists; -1 while not known
    std::string table;  // the table being read; empty in the final report
    bool final = false; // the report after the last table
};

// The text of the dialog's info line for a report.
std::string reverseProgressText(const ReverseProgress& progress);

struct ReverseOutcome {
    // Sorted and resolved; whatever was read, possibly nothing. Null when no run was taken.
    std::unique_ptr<SchemaNode> tree;
    bool stopped = false; // stop() ended the run before it had read everything
    bool failed = false;  // the ODBC import failed part-way (not set for a stopped run);
                          // Owners: the connection failed
    std::string error;    // the failure text of the import or connection (never the password)
    // Owners: the owners the data source lists (each at most ZDBC_FOCUS_MAX long), and
    // whether it lists owners at all.
    std::vector<std::string> owners;
    bool owners_listed = false;
    std::string log_path; // a script run: the log it wrote ("" when the script did not open)
    int log_entries = 0;  // a script run: entries in the log
    // A script run: why the script was not read, why no log was written, what was left out.
    std::vector<std::string> notices;
};

class ReverseWorker {
public:
    using ProgressFunction = std::function<void(const ReverseProgress&)>;
    using FinishedFunction = std::function<void()>;

    ReverseWorker() = default;
    ReverseWorker(const ReverseWorker&) = delete;
    ReverseWorker& operator=(const ReverseWorker&) = delete;
    ~ReverseWorker();

    // Starts a run on a new thread; false (nothing started) while a run exists, that is from
    // start() until take() or abandon().
    bool start(ReverseRequest request, ProgressFunction progress, FinishedFunction finished);
    // A run exists (started and not yet taken).
    bool busy() const { return thread_.joinable(); }
    // Asks the run in progress to end early; returns at once. A waiting progress report is
    // released. Has no effect once the run has finished.
    void stop();
    // The worker's thread, inside the progress function: waits until shown() or stop().
    void waitUntilShown();
    // Any thread: the waiting progress report has been shown.
    void shown();
    // After the finished function was called (or to wait for it): joins the thread and hands
    // over what the run read. An empty outcome when no run exists.
    ReverseOutcome take();
    // Stops the run and lets it go: a run that ends within `grace` is joined, one that still
    // waits for a server (inside a login or a query that has not answered) is left to end on
    // its own when the wait is over, its outcome dropped and its connections released then.
    // The progress and finished functions are never called after abandon() returns, so their
    // receiver may go. The worker can start the next run at once.
    void abandon(std::chrono::milliseconds grace = std::chrono::milliseconds(200));

private:
    struct Run; // what the run's thread uses: it lives as long as the thread needs it

    std::shared_ptr<Run> run_;
    std::thread thread_;
};

} // namespace zdm
