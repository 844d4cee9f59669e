/*
 * Turns a database script into schema nodes by splitting its text into statements and passing each
 * complete one to parseStatement, while statements with a truncated end or an overlong word go to
 * the log. The path overloads open the source and the log and copy what the source found into the
 * parse state; parseScriptSource does the actual run. Splitting happens on a worker thread that
 * fills a bounded queue of batches. Until that worker is joined, it alone may touch the reader and
 * the source, so the line-mode probe comes before it starts and the cut and replacement notes come
 * after it ends.
 */
#include "zdm/script_parser.h"

#include "zdm/input_file.h"
#include "zdm/reverse_log.h"
#include "zdm/script_source.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zdm {
namespace {

constexpr std::size_t kLineModeProbe = 2000;

// Compares the files themselves, so two spellings of one path match. A log that does not exist yet
// counts as a different file, through a false result or an error.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

struct ReadStatement {
    std::string text;
    StatementEnd end = StatementEnd::Complete;
};

// The statements of a script read ahead on a thread of their own, handed over in their order
// in batches, while the parse takes them: splitting the script into statements is a third of
// a run. Where no thread can start, the statements are read as they are taken.
class StatementsAhead {
public:
    explicit StatementsAhead(StatementReader& reader) : reader_(reader) {
        try {
            // Started in the constructor's body, when every member is already initialised for
            // readAll.
            thread_ = std::thread([this] { readAll(); });
        } catch (const std::system_error&) {
            inline_ = true;
        }
    }
    ~StatementsAhead() {
        {
            // Set under the mutex so that a worker about to wait cannot miss it. The join is
            // needed because the worker uses this object and the reader; it returns after the
            // batch it is building at the latest.
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    StatementsAhead(const StatementsAhead&) = delete;
    StatementsAhead& operator=(const StatementsAhead&) = delete;

    // The next statement; false at the end of the script.
    bool next(ReadStatement& out) {
        if (inline_) return reader_.next(out.text, out.end);
        // Both are 0 at first, so the first call fetches a batch. Queued batches are never empty,
        // so an element is there after a successful fetch.
        if (taken_ == batch_.size() && !takeBatch()) return false;
        out = std::move(batch_[taken_++]);
        return true;
    }

private:
    // The first batch is small, so that the parse starts soon; later ones grow to about a
    // hundred tables.
    static constexpr std::size_t kFirstBatchBytes = 1 << 12, kBatchBytes = 1 << 16;
    // Bounds the memory when parsing is slower than reading: the worker waits while eight batches
    // are queued.
    static constexpr std::size_t kBatchesAhead = 8;

    void readAll() {
        try {
            bool more = true;
            // The limit runs 4096, 8192, 16384, 32768, 65536 and then stays there.
            for (std::size_t limit = kFirstBatchBytes; more;
                 limit = std::min(2 * limit, kBatchBytes)) {
                std::vector<ReadStatement> batch;
                std::size_t bytes = 0;
                ReadStatement statement;
                // The size is tested before reading, so a statement longer than the limit still
                // goes through whole and ends its batch.
                while (bytes < limit && (more = reader_.next(statement.text, statement.end))) {
                    // The extra byte makes empty statements count too, so a batch cannot grow
                    // without end.
                    bytes += statement.text.size() + 1;
                    batch.push_back(std::move(statement));
                    statement = ReadStatement();
                }
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [this] { return stop_ || ready_.size() < kBatchesAhead; });
                if (stop_) return;
                // Empty when the previous batch reached its limit exactly at the last statement.
                if (!batch.empty()) ready_.push_back(std::move(batch));
                changed_.notify_all();
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex_);
            // An exception leaving the thread would end the program, so it is kept for takeBatch
            // to rethrow on the parsing thread.
            failure_ = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Set after failure_, so whoever sees done_ with an empty queue also sees the failure.
            done_ = true;
        }
        changed_.notify_all();
    }

    bool takeBatch() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return done_ || !ready_.empty(); });
        // Batches queued before the end or a failure are handed out first; only then does the
        // failure surface.
        if (ready_.empty()) {
            if (failure_) std::rethrow_exception(failure_);
            return false;
        }
        batch_ = std::move(ready_.front());
        ready_.pop_front();
        taken_ = 0;
        // Wakes the worker, which may be waiting for room in the queue.
        changed_.notify_all();
        return true;
    }

    StatementReader& reader_;
    bool inline_ = false;
    std::vector<ReadStatement> batch_; // being taken, by the parse
    std::size_t taken_ = 0;
    // Guards ready_, done_, stop_ and failure_; batch_ and taken_ belong to the parsing thread
    // alone.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<ReadStatement>> ready_;
    bool done_ = false, stop_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

} // namespace

std::optional<bool> detectLineMode(const std::string& path) {
    InputFile file;
    if (!file.open(path, NO_SIZE_LIMIT)) return std::nullopt;
    char bytes[kLineModeProbe];
    std::size_t n = 0;
    // A read may return fewer bytes than asked for, so it repeats until the buffer is full or
    // nothing more comes.
    while (n < sizeof bytes) {
        const std::size_t got = file.read(bytes + n, sizeof bytes - n);
        if (got == 0) break;
        n += got;
    }
    return detectLineModeIn(std::string_view(bytes, n));
}

// True unless a ';', a '/' or a GO standing alone at a line start turns up outside quotes.
// "a\nGO\n" gives false, "a\ngold" gives true, and so does empty text.
bool detectLineModeIn(std::string_view head) {
    const char* bytes = head.data();
    const std::size_t n = std::min(head.size(), kLineModeProbe);
    bool in_quotes = false, in_parentheses = false, at_line_start = false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = bytes[i];
        switch (c) {
        case '"':
        case '\'':
            in_quotes = !in_quotes;
            continue;
        case '(':
            in_parentheses = true;
            continue;
        case ')':
            in_parentheses = false;
            continue;
        case '\n':
            at_line_start = true;
            continue;
        case ' ':
        case '\t':
        case '\r':
            // Blanks leave at_line_start as it is, so an indented GO is still found.
            continue;
        default:
            break;
        }
        if (!in_quotes && (c == ';' || c == '/')) return false;
        if (!in_quotes && !in_parentheses && at_line_start && (c == 'g' || c == 'G') && i + 1 < n &&
            (bytes[i + 1] == 'o' || bytes[i + 1] == 'O')) {
            // A GO that ends the text needs no blank after it.
            if (i + 2 == n) return false;
            char after = bytes[i + 2];
            if (after == ' ' || after == '\t' || after == '\r' || after == '\n') return false;
        }
        at_line_start = false;
    }
    return true;
}

void parseScript(SchemaNode* root, const std::string& script_path, std::uint32_t db_server,
                 ReverseLog& log, ScriptGrammar grammar) {
    ParseState state(log);
    state.grammar = grammar;
    parseScript(root, script_path, db_server, state);
}

void parseScript(SchemaNode* root, const std::string& script_path, std::uint32_t db_server,
                 ParseState& state) {
    ScriptSource source(state.limits.script_bytes);
    const bool opened = source.open(script_path);
    // Stored before the early return, so the caller can tell why nothing was parsed.
    state.read.refusal = source.refusal();
    if (!opened) return;
    ReverseLog& log = state.log;
    std::string log_path = reverseLogPath(script_path);
    // A script that is itself named like the log is read, never overwritten.
    if (!sameFile(log_path, script_path)) log.open(log_path, state.limits.log_bytes);
    parseScriptSource(root, source, db_server, log, state);
    state.read.encoding = source.encoding();
    state.read.replaced = source.replaced();
    state.read.cut = source.cut();
}

void parseScriptSource(SchemaNode* root, ScriptSource& source, std::uint32_t db_server,
                       ReverseLog& log, ParseState& state) {
    // head() decodes ahead without consuming, so the reader still gets the script from its
    // beginning.
    const bool line_mode =
        db_server == kOracleServer && detectLineModeIn(source.head(kLineModeProbe));
    StatementReader reader(source, line_mode, state.grammar);
    {
        StatementsAhead statements(reader);
        ReadStatement statement;
        while (statements.next(statement)) {
            if (statement.end == StatementEnd::Truncated)
                log.append(unrecognizedEntry(statement.text));
            else if (statement.end == StatementEnd::LongWord)
                log.append(longWordEntry(statement.text));
            else
                parseStatement(root, statement.text, log, state);
        }
    } // the source is read to its end from here on
    logStatementsReadPast(log, state);
    // A script of exactly the limit is not cut: with a limit of 100, 100 bytes pass and 101 set
    // the flag.
    if (source.cut()) log.append(scriptCutEntry(source.byteLimit()), false);
    if (source.replaced() > 0) log.append(replacedCharactersEntry(source.replaced()), false);
}

} // namespace zdm
