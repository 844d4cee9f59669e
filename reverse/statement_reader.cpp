#include "zdm/script_parser.h"

#include "script_columns.h"
#include "zdm/text_case.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zdm {
namespace {

constexpr std::array<bool, 257> kWhite = [] {
    std::array<bool, 257> t{};
    for (unsigned char c : {' ', '\t', '\n', '\r', '\v', '\f'})
        t[c + 1] = true;
    return t;
}();

// Space, tab, line feed, carriage return, vertical tab, form feed; EOF is not white.
bool isWhite(int c) {
    return kWhite[static_cast<std::size_t>(c + 1)];
}

bool endsWithGo(std::string_view w) {
    return w.size() >= 2 && lowerAscii(w[w.size() - 2]) == 'g' && lowerAscii(w.back()) == 'o';
}

bool endsInTerminator(std::string_view w) {
    return !w.empty() && (w.back() == ';' || w.back() == '/');
}

} // namespace

StatementReader::StatementReader(std::function<std::string_view()> next_block, bool line_mode,
                                 ScriptGrammar grammar)
    : next_block_(std::move(next_block)), line_mode_(line_mode),
      extended_(grammar == ScriptGrammar::Extended),
      max_read_(extended_ ? kMaxStatement : kMaxWordRead) {}

StatementReader::StatementReader(ScriptSource& source, bool line_mode, ScriptGrammar grammar)
    : StatementReader([&source] { return source.nextBlock(); }, line_mode, grammar) {}

StatementReader::StatementReader(std::FILE* file, bool line_mode, ScriptGrammar grammar)
    : StatementReader(
          [this, file] {
              const std::size_t got =
                  file ? std::fread(file_buffer_.get(), 1, kBufferSize, file) : 0;
              return std::string_view(file_buffer_.get(), got);
          },
          line_mode, grammar) {
    file_buffer_.reset(new char[kBufferSize]);
}

int StatementReader::get() {
    if (pushed_count_ > 0) return pushed_[--pushed_count_];
    if (pos_ == len_) {
        const std::string_view block = next_block_();
        block_ = block.data();
        len_ = block.size();
        pos_ = 0;
        if (len_ == 0) return EOF;
    }
    return static_cast<unsigned char>(block_[pos_++]);
}

void StatementReader::unget(int c) {
    if (c != EOF && pushed_count_ < 2) pushed_[pushed_count_++] = c;
}

bool StatementReader::skipLineComment(int& c) {
    if (c != '-' || !extended_) return false;
    int d = get();
    if (d != '-') {
        unget(d);
        return false;
    }
    do
        c = get();
    while (c != EOF && c != '\n');
    return true;
}

bool StatementReader::skipHashComment(int& c) {
    if (c != '#' || !extended_) return false;
    int d = get();
    bool name_char = (d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z') || (d >= '0' && d <= '9') ||
                     d == '_' || d == '#';
    if (name_char && !word_at_line_start_) {
        unget(d);
        return false;
    }
    c = d;
    while (c != EOF && c != '\n')
        c = get();
    return true;
}

bool StatementReader::skipBlockComment(int& c) {
    if (c != '/' || !extended_) return false;
    int d = get();
    if (d != '*') {
        unget(d);
        return false;
    }
    int previous = 0;
    for (c = get(); c != EOF && !(previous == '*' && c == '/'); c = get()) {
        if (c == '\n') word_at_line_start_ = true;
        previous = c;
    }
    c = c == EOF ? EOF : ' ';
    return true;
}

// Both helpers run once per word: inlined into readWord, they cost no call.
[[gnu::always_inline]] inline bool StatementReader::skipToWord() {
    for (;;) {
        if (pushed_count_ == 0 && pos_ < len_) {
            // Straight through the buffer while it holds white space.
            unsigned char ch = static_cast<unsigned char>(block_[pos_]);
            if (isWhite(ch)) {
                if (ch == '\n') word_at_line_start_ = true;
                ++pos_;
                continue;
            }
            if (ch != '-' && ch != '#' && ch != '/') return true;
        }
        int c = get();
        if (c == EOF) return false;
        if (isWhite(c)) {
            if (c == '\n') word_at_line_start_ = true;
            continue;
        }
        if ((c == '-' || c == '#' || c == '/') && insideQuote(0)) {
            unget(c); // a quoted text may hold what looks like a comment
            return true;
        }
        if (skipLineComment(c) || skipHashComment(c)) {
            if (c == EOF) return false;
            word_at_line_start_ = true; // the comment ran up to its line feed
            continue;
        }
        if (skipBlockComment(c)) {
            if (c == EOF) return false;
            continue;
        }
        unget(c);
        return true;
    }
}

[[gnu::always_inline]] inline void StatementReader::readWordChars() {
    if (pushed_count_ == 0 && pos_ < len_) {
        // The common case: the whole word lies in the buffer and is taken from there.
        const char* from = block_ + pos_;
        std::size_t left = len_ - pos_, limit = std::min(left, max_read_), k = 0;
        while (k < limit && !isWhite(static_cast<unsigned char>(from[k])))
            ++k;
        pos_ += k;
        if (k < left || k == max_read_) {
            word_ = std::string_view(from, k);
            return;
        }
        spanning_word_.assign(from, k); // the buffer ends inside the word
    } else {
        spanning_word_.clear();
    }
    while (spanning_word_.size() < max_read_) {
        if (pushed_count_ == 0 && pos_ < len_) {
            const char* from = block_ + pos_;
            std::size_t limit = std::min(len_ - pos_, max_read_ - spanning_word_.size()), k = 0;
            while (k < limit && !isWhite(static_cast<unsigned char>(from[k])))
                ++k;
            spanning_word_.append(from, k);
            pos_ += k;
            if (k < limit) break; // white space is next
            continue;
        }
        int c = get();
        if (c == EOF || isWhite(c)) {
            unget(c);
            break;
        }
        spanning_word_.push_back(static_cast<char>(c));
    }
    word_ = spanning_word_;
}

bool StatementReader::readWord() {
    if (at_start_ && extended_) {
        // A UTF-8 byte-order mark is no part of the first word.
        int a = get();
        if (a == 0xEF && pos_ + 2 <= len_ && static_cast<unsigned char>(block_[pos_]) == 0xBB &&
            static_cast<unsigned char>(block_[pos_ + 1]) == 0xBF)
            pos_ += 2;
        else
            unget(a);
    }
    at_start_ = false;
    last_of_line_ = false;
    word_at_line_start_ = line_start_pending_;
    line_start_pending_ = false;
    if (!skipToWord()) return false;
    readWordChars();
    if (!line_mode_) return true;
    // What follows on the line may refill the buffer: the word needs a copy of its own.
    if (word_.data() != spanning_word_.data()) {
        spanning_word_.assign(word_);
        word_ = spanning_word_;
    }
    int c = get();
    while (c == ' ' || c == '\t' || c == '\r')
        c = get();
    if (!insideQuote(static_cast<std::size_t>(std::count(word_.begin(), word_.end(), '\''))))
        skipLineComment(c);
    if (c == '\n' || c == EOF) {
        last_of_line_ = true; // the end of the script also ends its last line
        line_start_pending_ = true;
    } else
        unget(c);
    return true;
}

void StatementReader::skipStatement() {
    while (readWord()) {
        if (word_.find_first_of(";/") != std::string::npos || endsWithGo(word_) ||
            (line_mode_ && last_of_line_))
            return;
    }
}

bool StatementReader::isScriptCommand() const {
    static constexpr WordList<3> remarks({"rem", "remark", "prompt"});
    // SQL*Plus commands, which end at their line without a terminator.
    static constexpr WordList<8> commands(
        {"spool", "whenever", "define", "undefine", "exit", "quit", "accept", "pause"});
    if (remarks.contains(word_)) return true;
    if (!extended_) return false;
    return (!word_.empty() && word_[0] == '@') || commands.contains(word_);
}

void StatementReader::skipLine() {
    int c = get();
    while (c != EOF && c != '\n')
        c = get();
}

bool StatementReader::slashEnds(const std::string& text) const {
    if (!extended_) return true;
    // Parentheses outside quoted texts; the word is already part of the text.
    int depth = 0;
    char quote = 0;
    for (char c : text) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        }
    }
    return depth <= 0;
}

bool StatementReader::insideQuote(std::size_t more_quotes) {
    if (!extended_ || !text_) return false;
    // Each quote opens or closes a text; a doubled one inside a text does both. The text is
    // scanned once, as far as it has grown.
    for (; quotes_scanned_ < text_->size(); ++quotes_scanned_)
        if ((*text_)[quotes_scanned_] == '\'') in_quote_ = !in_quote_;
    return in_quote_ != (more_quotes % 2 == 1);
}

bool StatementReader::next(std::string& text, StatementEnd& end) {
    text.clear();
    text_ = &text;
    quotes_scanned_ = 0;
    in_quote_ = false;
    end = StatementEnd::Complete;
    bool truncated = false;
    std::size_t words = 0;
    while (readWord()) {
        if (words == 0 && word_at_line_start_ && isScriptCommand()) {
            // A remark or prompt line of a script tool: no part of any statement.
            if (!last_of_line_) skipLine();
            line_start_pending_ = true;
            continue;
        }
        bool terminated = endsInTerminator(word_);
        bool ends_here = terminated || (line_mode_ && last_of_line_);
        if (!extended_ && word_.size() > kMaxWord) {
            // The statement is spoilt; skip to its end, unless this word already ends it.
            if (words > 0) text.push_back(' ');
            text += word_.substr(0, kMaxWord);
            if (!ends_here) skipStatement();
            end = StatementEnd::LongWord;
            return true;
        }
        if (words == 0 && word_.size() == 2 && endsWithGo(word_)) {
            // GO right after a statement that ";" or "/" ended: an empty batch.
            continue;
        }
        if (!truncated && text.size() + 1 + word_.size() > kMaxStatement) truncated = true;
        if (!truncated) {
            if (words > 0) text.push_back(' ');
            text += word_;
        }
        ++words;
        if (terminated && word_.back() == '/' && !truncated && !slashEnds(text))
            ends_here = line_mode_ && last_of_line_;
        bool go = words > 1 && word_.size() == 2 && endsWithGo(word_);
        if (ends_here || go) {
            if (truncated) end = StatementEnd::Truncated;
            return true;
        }
    }
    // The extended grammar reads a last statement that has no terminator; the strict one
    // drops it.
    if (!extended_ || words == 0) return false;
    if (truncated) end = StatementEnd::Truncated;
    return true;
}

bool StatementReader::next(std::string& text, bool& truncated) {
    StatementEnd end = StatementEnd::Complete;
    for (;;) {
        if (!next(text, end)) return false;
        truncated = end == StatementEnd::Truncated;
        if (end != StatementEnd::LongWord) return true;
    }
}

} // namespace zdm
