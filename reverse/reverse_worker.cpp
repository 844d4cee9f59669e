// The reverse engineering worker thread: a script or an ODBC data source read into a schema
// tree, sorted and resolved, handed over when the thread has finished.
#include "zdm/reverse_worker.h"

#include "zdm/reverse_script.h"
#include "zdm/zdbc.h"

#include <algorithm>

namespace zdm {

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
    stop_ = false;
    shown_ = false;
    progress_ = std::move(progress);
    finished_ = std::move(finished);
    outcome_ = ReverseOutcome{};
    thread_ = std::thread([this, request = std::move(request)]() mutable { run(request); });
    return true;
}

void ReverseWorker::stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
}

void ReverseWorker::waitUntilShown() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return shown_ || stop_; });
    shown_ = false;
}

void ReverseWorker::shown() {
    {
        std::lock_guard lock(mutex_);
        shown_ = true;
    }
    wake_.notify_all();
}

ReverseOutcome ReverseWorker::take() {
    if (!thread_.joinable()) return {};
    thread_.join();
    return std::move(outcome_);
}

void ReverseWorker::run(ReverseRequest& request) {
    if (request.kind == ReverseKind::Odbc)
        runOdbc(request);
    else
        runScript(request);
    if (finished_) finished_();
}

void ReverseWorker::runScript(const ReverseRequest& request) {
    ScriptRunSummary summary;
    outcome_.tree =
        readAndResolveScript(request.script_path, request.db_server, summary, request.grammar);
    outcome_.log_path = summary.log_path;
    outcome_.log_entries = summary.log_entries;
    outcome_.notices = scriptRunNotices(summary, request.script_path);
}

void ReverseWorker::runOdbc(ReverseRequest& request) {
    outcome_.tree = newSchemaRoot();
    cut_ = false;
    const OdbcImportHooks hooks = stoppableHooks(request.hooks);
    request.hooks = hooks;
    const int total = countTables(request);
    if (!outcome_.failed) {
        auto progress = [this, total](int completed, const char* table) {
            if (!stop_) report({completed, total, table ? table : "", table == nullptr});
            if (stop_) cutShort();
        };
        std::string error;
        const int result =
            readOdbcSchema(outcome_.tree.get(), request.odbc, error, progress, hooks);
        outcome_.failed = result != 0;
        outcome_.error = error;
    }
    std::fill(request.odbc.password.begin(), request.odbc.password.end(), '\0');
    request.odbc.password.clear();
    if (cut_) {
        outcome_.stopped = true;
        outcome_.failed = false;
        outcome_.error.clear();
    }
}

// The import's connections and pauses, so that stop() can cut a run short: a stopped run opens
// no more connections, its pauses end at once, and the connections it holds are disconnected
// between two tables, so that the import ends at its next catalogue call.
OdbcImportHooks ReverseWorker::stoppableHooks(const OdbcImportHooks& hooks) {
    OdbcImportHooks stoppable = hooks;
    stoppable.pause = [this, inner = hooks.pause](std::chrono::milliseconds time) {
        if (inner) {
            if (!stop_) inner(time);
        } else {
            pause(time);
        }
    };
    stoppable.open = [this, inner = hooks.open](int kind) -> Zdbc* {
        if (stop_) {
            cut_ = true;
            return nullptr;
        }
        Zdbc* db = inner ? inner(kind) : zdb_init(kind);
        if (db) open_.push_back(db);
        return db;
    };
    stoppable.release = [this, inner = hooks.release](Zdbc* db) {
        open_.erase(std::remove(open_.begin(), open_.end(), db), open_.end());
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
int ReverseWorker::countTables(const ReverseRequest& request) {
    Zdbc* db = request.hooks.open(ZDBC_KIND_ODBC);
    if (!db) return -1; // the import reports the loader
    int total = -1;
    const OdbcSource& source = request.odbc;
    db->setTimeouts(source.timeouts.login_seconds, source.timeouts.query_seconds);
    if (!db->connect(source.data_source.c_str(), source.user.c_str(), source.password.c_str())) {
        char text[kOdbcErrorSize] = {};
        db->errorText(text, sizeof text);
        outcome_.failed = true;
        outcome_.error = text;
    } else if ((source.owner.empty() || db->setFocus(ZDBC_FOCUS_OWNER, source.owner.c_str())) &&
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

void ReverseWorker::report(const ReverseProgress& progress) {
    if (progress_) progress_(progress);
}

void ReverseWorker::pause(std::chrono::milliseconds time) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, time, [this] { return stop_.load(); });
}

void ReverseWorker::cutShort() {
    cut_ = true;
    for (Zdbc* db : open_)
        db->disconnect();
}

} // namespace zdm
