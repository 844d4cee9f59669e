// The reverse engineering worker thread: a script or an ODBC data source read into a schema
// tree, sorted and resolved, handed over when the thread has finished.
#include "zdm/reverse_worker.h"

#include "zdm/reverse_script.h"
#include "zdm/zdbc.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace zdm {

// The state of one run, shared by the worker and the run's thread, so that a run the owner
// abandons can still finish on its own.
struct ReverseWorker::Run {
    std::atomic<bool> stop{false};
    ReverseOutcome outcome; // written by the run's thread, read after the join

    // The owner's functions; abandon() takes them away. A call is made holding the lock, so
    // that none is in progress once they are gone.
    std::mutex calls_mutex;
    ProgressFunction progress;
    FinishedFunction finished;

    // The hand-over of a progress report and the pauses, both cut short by the stop.
    std::mutex mutex;
    std::condition_variable wake;
    bool shown = false;
    bool done = false; // the thread has finished

    // Connections of the ODBC run that are open, so that a stop can disconnect them on the
    // run's thread; only the run's thread touches the list.
    std::vector<Zdbc*> open;
    bool cut = false; // the stop cut the ODBC run short

    void execute(ReverseRequest& request); // wipes the request where it holds a password
    void runScript(const ReverseRequest& request);
    void runOdbc(ReverseRequest& request);
    void listOwners(ReverseRequest& request);
    bool connect(Zdbc& db, const OdbcSource& source);
    OdbcImportHooks stoppableHooks(const OdbcImportHooks& hooks);
    int countTables(const ReverseRequest& request);
    void report(const ReverseProgress& report);
    void pause(std::chrono::milliseconds time);
    void cutShort();
    void requestStop();
    void waitUntilShown();
    void finish();

    // The run whose thread is the calling one (none on other threads).
    static thread_local Run* current;
};

thread_local ReverseWorker::Run* ReverseWorker::Run::current = nullptr;

std::string reverseProgressText(const ReverseProgress& progress) {
    return odbcProgressText(progress.completed, progress.final ? nullptr : progress.table.c_str());
}

ReverseWorker::~ReverseWorker() {
    stop();
    if (thread_.joinable()) thread_.join();
}

bool ReverseWorker::start(ReverseRequest request, ProgressFunction progress,
                          FinishedFunction finished) {
    if (thread_.joinable()) return false;
    run_ = std::make_shared<Run>();
    run_->progress = std::move(progress);
    run_->finished = std::move(finished);
    thread_ = std::thread([run = run_, request = std::move(request)]() mutable {
        Run::current = run.get();
        run->execute(request);
        run->finish();
        Run::current = nullptr;
    });
    return true;
}

void ReverseWorker::stop() {
    if (run_) run_->requestStop();
}

void ReverseWorker::waitUntilShown() {
    if (Run* run = Run::current ? Run::current : run_.get()) run->waitUntilShown();
}

void ReverseWorker::shown() {
    if (!run_) return;
    {
        std::lock_guard lock(run_->mutex);
        run_->shown = true;
    }
    run_->wake.notify_all();
}

ReverseOutcome ReverseWorker::take() {
    if (!thread_.joinable()) return {};
    thread_.join();
    return std::move(run_->outcome);
}

void ReverseWorker::abandon(std::chrono::milliseconds grace) {
    if (!thread_.joinable()) return;
    run_->requestStop();
    {
        // Waits for a call in progress, which the stop releases, and lets no other begin.
        std::lock_guard calls(run_->calls_mutex);
        run_->progress = nullptr;
        run_->finished = nullptr;
    }
    bool done = false;
    {
        std::unique_lock lock(run_->mutex);
        done = run_->wake.wait_for(lock, grace, [this] { return run_->done; });
    }
    if (done)
        thread_.join();
    else
        thread_.detach(); // it keeps its Run until it ends
    run_.reset();
}

// ---- the run's thread --------------------------------------------------------------------------

void ReverseWorker::Run::execute(ReverseRequest& request) {
    if (request.kind == ReverseKind::Odbc)
        runOdbc(request);
    else if (request.kind == ReverseKind::Owners)
        listOwners(request);
    else
        runScript(request);
}

void ReverseWorker::Run::finish() {
    {
        std::lock_guard calls(calls_mutex);
        if (finished) finished();
    }
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    wake.notify_all();
}

void ReverseWorker::Run::requestStop() {
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    wake.notify_all();
}

void ReverseWorker::Run::waitUntilShown() {
    std::unique_lock lock(mutex);
    wake.wait(lock, [this] { return shown || stop; });
    shown = false;
}

void ReverseWorker::Run::runScript(const ReverseRequest& request) {
    ScriptRunSummary summary;
    outcome.tree =
        readAndResolveScript(request.script_path, request.db_server, summary, request.grammar);
    outcome.log_path = summary.log_path;
    outcome.log_entries = summary.log_entries;
    outcome.notices = scriptRunNotices(summary, request.script_path);
}

void ReverseWorker::Run::runOdbc(ReverseRequest& request) {
    outcome.tree = newSchemaRoot();
    cut = false;
    if (!request.odbc.server) request.odbc.server = static_cast<std::int32_t>(request.db_server);
    const OdbcImportHooks hooks = stoppableHooks(request.hooks);
    request.hooks = hooks;
    const int total = countTables(request);
    if (!outcome.failed) {
        auto on_table = [this, total](int completed, const char* table) {
            if (!stop) report({completed, total, table ? table : "", table == nullptr});
            if (stop) cutShort();
        };
        std::string error;
        const int result = readOdbcSchema(outcome.tree.get(), request.odbc, error, on_table, hooks);
        outcome.failed = result != 0;
        outcome.error = error;
    }
    std::fill(request.odbc.password.begin(), request.odbc.password.end(), '\0');
    request.odbc.password.clear();
    if (cut) {
        outcome.stopped = true;
        outcome.failed = false;
        outcome.error.clear();
    }
}

// The connection to the data source, waiting for the server at most the source's timeouts; a
// connection that fails fails the run with its text.
bool ReverseWorker::Run::connect(Zdbc& db, const OdbcSource& source) {
    db.setTimeouts(source.timeouts.login_seconds, source.timeouts.query_seconds);
    if (db.connect(source.data_source.c_str(), source.user.c_str(), source.password.c_str()))
        return true;
    char text[kOdbcErrorSize] = {};
    db.errorText(text, sizeof text);
    outcome.failed = true;
    outcome.error = text;
    return false;
}

// The owners of the data source, on a connection of the run's own that waits for the server
// at most the request's timeouts.
void ReverseWorker::Run::listOwners(ReverseRequest& request) {
    OdbcSource& source = request.odbc;
    const OdbcImportHooks& hooks = request.hooks;
    if (Zdbc* db = hooks.open ? hooks.open(ZDBC_KIND_ODBC) : zdb_init(ZDBC_KIND_ODBC)) {
        if (connect(*db, source) && db->listOwners()) {
            outcome.owners_listed = true;
            std::string name;
            while (!stop && db->fetch()) {
                name.assign(ZDBC_FOCUS_MAX + 1, '\0');
                db->getMeta(ZDBC_META_OWNER, name.data(), ZDBC_TEXT, int(name.size()));
                name.resize(std::char_traits<char>::length(name.c_str()));
                outcome.owners.push_back(name);
            }
        }
        db->disconnect();
        if (hooks.release)
            hooks.release(db);
        else
            zdb_free(db);
    } else {
        outcome.failed = true;
        outcome.error = ZDBC_LOADER_MESSAGE;
    }
    std::fill(source.password.begin(), source.password.end(), '\0');
    source.password.clear();
}

// The import's connections and pauses, so that a stop can cut a run short: a stopped run opens
// no more connections, its pauses end at once, and the connections it holds are disconnected
// between two tables, so that the import ends at its next catalogue call.
OdbcImportHooks ReverseWorker::Run::stoppableHooks(const OdbcImportHooks& hooks) {
    OdbcImportHooks stoppable = hooks;
    stoppable.pause = [this, inner = hooks.pause](std::chrono::milliseconds time) {
        if (inner) {
            if (!stop) inner(time);
        } else {
            pause(time);
        }
    };
    stoppable.open = [this, inner = hooks.open](int kind) -> Zdbc* {
        if (stop) {
            cut = true;
            return nullptr;
        }
        Zdbc* db = inner ? inner(kind) : zdb_init(kind);
        if (db) open.push_back(db);
        return db;
    };
    stoppable.release = [this, inner = hooks.release](Zdbc* db) {
        open.erase(std::remove(open.begin(), open.end(), db), open.end());
        if (inner)
            inner(db);
        else
            zdb_free(db);
    };
    return stoppable;
}

// The tables the import will read, listed before it starts, so that the progress can be
// shown against the whole. A connection that fails here fails the run with its text (the
// import would fail the same way on its first connection); -1 when the count is not known.
int ReverseWorker::Run::countTables(const ReverseRequest& request) {
    Zdbc* db = request.hooks.open(ZDBC_KIND_ODBC);
    if (!db) return -1; // the import reports the loader
    int total = -1;
    const OdbcSource& source = request.odbc;
    if (connect(*db, source) &&
        (source.owner.empty() || db->setFocus(ZDBC_FOCUS_OWNER, source.owner.c_str())) &&
        db->listTables()) {
        total = 0;
        while (db->fetch())
            ++total;
        if (db->errorCode() != ZDBC_OK) total = -1;
    }
    db->disconnect();
    request.hooks.release(db);
    return total;
}

void ReverseWorker::Run::report(const ReverseProgress& report) {
    std::lock_guard calls(calls_mutex);
    if (progress) progress(report);
}

void ReverseWorker::Run::pause(std::chrono::milliseconds time) {
    std::unique_lock lock(mutex);
    wake.wait_for(lock, time, [this] { return stop.load(); });
}

void ReverseWorker::Run::cutShort() {
    cut = true;
    for (Zdbc* db : open)
        db->disconnect();
}

} // namespace zdm
