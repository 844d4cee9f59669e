// Name checks and small text utilities of code page 1250 texts.
#include "zdm/text.h"

#include <cstdio>
#include <ctime>

namespace zdm {

namespace {

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isTrailingBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
// Folds ASCII letters only, so accented letters keep their case in comparisons.
char foldCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Accented letters of code page 1250 and their plain replacements, position by position.
constexpr unsigned char ACCENTED[] = {
    0xE1, 0xE8, 0xEF, 0xE9, 0xEC, 0xED, 0xF2, 0xF3, 0xF8, 0x9A, 0x9D, 0xFA,
    0xF9, 0xFD, 0x9E, 0xC1, 0xC8, 0xCF, 0xC9, 0xCC, 0xCD, 0xD2, 0xD3, 0xD8,
    0x8A, 0x8D, 0xDA, 0xD9, 0xDD, 0x8E, 0xF6, 0xFC, 0xDF, 0xD6, 0xDC,
};
// Each letter replaces the byte at the same index in ACCENTED, so the two lists must be edited
// together; the assertion compares lengths, not order.
constexpr char PLAIN[] = "acdeeinorstuuyzACDEEINORSTUUYZousOU";
static_assert(sizeof(ACCENTED) == sizeof(PLAIN) - 1);

std::function<std::string()>& dateTextSource() {
    static std::function<std::string()> source;
    return source;
}

} // namespace

// Accepts ASCII letters, digits and underscores, with no digit first: "_1" passes, "1A" and an
// empty text fail.
int isValidName(std::string_view text) {
    if (text.empty() || !(isLetter(text[0]) || text[0] == '_')) return 0;
    for (char c : text)
        if (!(isLetter(c) || isDigit(c) || c == '_')) return 0;
    return 1;
}

// The result points into the caller's text and lives no longer than it; a text of blanks alone
// gives an empty view.
std::string_view withoutTrailingBlanks(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && isTrailingBlank(text[end - 1]))
        --end;
    return text.substr(0, end);
}

void trimRight(std::string& text) {
    text.resize(withoutTrailingBlanks(text).size());
}

std::string trimmedRight(std::string_view text) {
    std::string result(text);
    trimRight(result);
    return result;
}

// One byte replaces one byte, so the length stays; the result counts the replaced characters.
int transliterate(std::string& text) {
    int changed = 0;
    for (char& c : text) {
        for (std::size_t i = 0; i < sizeof(ACCENTED); ++i) {
            if (static_cast<unsigned char>(c) == ACCENTED[i]) {
                c = PLAIN[i];
                ++changed;
                break;
            }
        }
    }
    return changed;
}

void encodeLineBreaks(std::string& text) {
    for (char& c : text) {
        if (c == '\r')
            c = '\x01';
        else if (c == '\n')
            c = '\x02';
    }
}

// Inverse of encodeLineBreaks, byte for byte; a \x01 or \x02 that was in the text before encoding
// also comes back as a line break character.
void decodeLineBreaks(std::string& text) {
    for (char& c : text) {
        if (c == '\x01')
            c = '\r';
        else if (c == '\x02')
            c = '\n';
    }
}

std::string currentDateText() {
    if (dateTextSource()) return dateTextSource()();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // tm_mon counts from 0 and tm_year from 1900. A four-digit year gives 16 characters, just the
    // length setStampTexts keeps.
    std::snprintf(text, sizeof text, "%02d.%02d.%4d %02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min);
    return text;
}

// An empty function brings back the system clock.
void setDateTextSource(std::function<std::string()> source) {
    dateTextSource() = std::move(source);
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && compareIgnoreCase(a, b) == 0;
}

// Bytes compare as unsigned, so those above 127 sort after ASCII. When one text is a prefix of the
// other, the shorter comes first: "ab" against "ABC" gives -1.
int compareIgnoreCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(foldCase(a[i]));
        const auto y = static_cast<unsigned char>(foldCase(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace zdm
