// Reading a script: the file checks, the byte limit and the decoding into code page 1250.
#include "zdm/script_source.h"

#include "zdm/text.h"

#include <cstdint>
#include <cstring>

namespace zdm {

namespace {

constexpr std::size_t CHUNK = 1 << 16;

// The length of the UTF-8 sequence a lead byte starts (1 for an invalid lead).
std::size_t sequenceLength(unsigned char lead) {
    // C0 and C1 could only start overlong forms, and F5 and above would pass U+10FFFF, so they
    // count as invalid.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

// Where the run of ASCII bytes from `i` on ends: eight bytes at a time while none of them has
// its high bit set.
std::size_t asciiRunEnd(std::string_view text, std::size_t i) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (std::uint64_t eight; i + 8 <= text.size(); i += 8) {
        std::memcpy(&eight, text.data() + i, 8);
        if (eight & kHighBits) break;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

ScriptSource::ScriptSource(std::uint64_t byte_limit) : limit_(byte_limit) {}

bool ScriptSource::open(const std::string& path) {
    // The script is read up to its byte limit, and cut there, whatever its size.
    if (file_.open(path, NO_SIZE_LIMIT)) return start();
    refusal_ = file_.problem() == InputProblem::Folder       ? kScriptIsFolder
               : file_.problem() == InputProblem::NotRegular ? kScriptNotRegular
                                                             : kScriptCannotOpen + file_.reason();
    return false;
}

// The bytes are viewed, not copied: they must outlive the reading.
bool ScriptSource::openBytes(std::string_view bytes) {
    memory_ = bytes;
    from_memory_ = true;
    return start();
}

std::size_t ScriptSource::readRaw(char* into, std::size_t count) {
    if (raw_end_) return 0;
    const std::uint64_t left = limit_ - consumed_;
    if (left == 0) {
        // At the limit: one more byte tells whether the script goes on.
        char probe;
        cut_ = from_memory_ ? !memory_.empty() : file_.read(&probe, 1) > 0;
        raw_end_ = true;
        return 0;
    }
    if (count > left) count = static_cast<std::size_t>(left);
    std::size_t got = 0;
    if (from_memory_) {
        got = std::min(count, memory_.size());
        std::memcpy(into, memory_.data(), got);
        memory_.remove_prefix(got);
    } else {
        got = file_.read(into, count);
    }
    if (got == 0) raw_end_ = true;
    consumed_ += got;
    return got;
}

// Appends behind what decode left over, so a sequence split between two chunks becomes whole
// again; the second resize trims the unused room.
void ScriptSource::readMore() {
    const std::size_t before = raw_.size();
    raw_.resize(before + CHUNK);
    raw_.resize(before + readRaw(raw_.data() + before, CHUNK));
}

bool ScriptSource::start() {
    readMore();
    const std::string_view first = raw_;
    // UTF-32 is not taken for UTF-16.
    if (startsWith(first, std::string_view("\xFF\xFE\0\0", 4)) ||
        startsWith(first, std::string_view("\0\0\xFE\xFF", 4))) {
        refusal_ = kScriptIsBinary;
        return false;
    }
    if (startsWith(first, "\xFF\xFE")) {
        encoding_ = ScriptEncoding::Utf16Le;
        raw_.erase(0, 2);
    } else if (startsWith(first, "\xFE\xFF")) {
        encoding_ = ScriptEncoding::Utf16Be;
        raw_.erase(0, 2);
    } else if (startsWith(first, "\xEF\xBB\xBF")) {
        // The mark settles UTF-8 for good: a bad sequence later is replaced and does not switch
        // the text to code page 1250.
        encoding_ = ScriptEncoding::Utf8;
        decided_ = true;
        raw_.erase(0, 3);
    } else if (first.find('\0') != std::string_view::npos) {
        // Only the first chunk is searched for a zero byte, and only without a byte order mark,
        // since UTF-16 text is full of them.
        refusal_ = kScriptIsBinary;
        return false;
    }
    decode(raw_end_);
    return true;
}

// True means that a read was tried, not that text was added, so callers loop. The read that finds
// the end still returns true, as it flushes an unfinished sequence.
bool ScriptSource::fill() {
    if (raw_end_) return false;
    readMore();
    decode(raw_end_);
    return true;
}

// Each character without a byte in the code page becomes one '?' and is counted.
void ScriptSource::put(char32_t code_point) {
    const int byte = cp1250ByteOf(code_point);
    if (byte < 0 || code_point == 0xFFFD) ++replaced_;
    decoded_.push_back(byte < 0 ? '?' : static_cast<char>(byte));
}

void ScriptSource::decode(bool at_end) {
    // Text already handed out is dropped first, which keeps the buffer small but ends the life of
    // views that head returned.
    if (delivered_ > 0) {
        decoded_.erase(0, delivered_);
        delivered_ = 0;
    }
    const std::size_t used =
        encoding_ == ScriptEncoding::Utf16Le || encoding_ == ScriptEncoding::Utf16Be
            ? decodeUtf16(0, at_end)
            : decodeSingleByte(0, at_end);
    raw_.erase(0, used);
}

// Code page 1250 or UTF-8 text: ASCII as it is; the first byte beyond ASCII decides between the
// two (a valid UTF-8 sequence: UTF-8). Returns how many raw bytes were used; a sequence cut by
// the end of the chunk waits for the next one.
std::size_t ScriptSource::decodeSingleByte(std::size_t i, bool at_end) {
    const std::string_view text = raw_;
    while (i < text.size()) {
        const std::size_t run = asciiRunEnd(text, i);
        decoded_.append(text.substr(i, run - i));
        i = run;
        if (i == text.size()) break;
        if (decided_ && encoding_ == ScriptEncoding::Cp1250) {
            decoded_.append(text.substr(i));
            return text.size();
        }
        const std::size_t length = sequenceLength(static_cast<unsigned char>(text[i]));
        if (i + length > text.size() && !at_end) break;
        std::size_t next = i;
        const char32_t code_point = decodeUtf8(text, next);
        if (!decided_) {
            decided_ = true;
            encoding_ = code_point == 0xFFFD ? ScriptEncoding::Cp1250 : ScriptEncoding::Utf8;
            continue;
        }
        put(code_point);
        i = next;
    }
    return i;
}

std::size_t ScriptSource::decodeUtf16(std::size_t i, bool at_end) {
    const bool little = encoding_ == ScriptEncoding::Utf16Le;
    const auto unitAt = [&](std::size_t at) {
        const auto a = static_cast<unsigned char>(raw_[at]);
        const auto b = static_cast<unsigned char>(raw_[at + 1]);
        return static_cast<char32_t>(little ? a | (b << 8) : (a << 8) | b);
    };
    while (i + 2 <= raw_.size()) {
        const char32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // The second half of a pair may be in the next chunk. A full pair gives one '?' for
            // its four bytes, a lone first half one for its two.
            if (i + 4 > raw_.size() && !at_end) break;
            const bool paired =
                i + 4 <= raw_.size() && unitAt(i + 2) >= 0xDC00 && unitAt(i + 2) <= 0xDFFF;
            put(0x10000); // beyond the code page either way
            i += paired ? 4 : 2;
            continue;
        }
        put(unit >= 0xDC00 && unit <= 0xDFFF ? 0xFFFD : unit);
        i += 2;
    }
    if (at_end && i < raw_.size()) {
        put(0xFFFD); // an odd byte at the end
        i = raw_.size();
    }
    return i;
}

// Looks ahead without consuming; the result is shorter than count only when the script ends first,
// and holds until the next fill.
std::string_view ScriptSource::head(std::size_t count) {
    while (decoded_.size() - delivered_ < count && fill()) {
    }
    const std::string_view rest = std::string_view(decoded_).substr(delivered_);
    return rest.substr(0, count);
}

std::string_view ScriptSource::nextBlock() {
    if (!refusal_.empty() || (file_.descriptor() < 0 && !from_memory_)) return {};
    while (decoded_.size() == delivered_ && fill()) {
    }
    const std::string_view block = std::string_view(decoded_).substr(delivered_);
    delivered_ = decoded_.size();
    return block;
}

} // namespace zdm
