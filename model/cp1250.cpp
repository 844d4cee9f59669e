// Conversion between code page 1250 and UTF-8.
#include "zdm/text.h"

#include <cstdint>

namespace zdm {

namespace {

// Unicode code points of the bytes 0x80 .. 0xFF. The five bytes that code page 1250 leaves
// unassigned (0x81, 0x83, 0x88, 0x90, 0x98) map to the control characters of the same value,
// so that every byte survives a round trip through UTF-8.
constexpr char16_t HIGH_HALF[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

// Three bytes are the most needed here, because the callers pass entries of HIGH_HALF, which are
// 16 bits wide. For example 0x0141 gives C5 81 and 0x20AC gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Characters outside the code page become '?', including the 0xFFFD that decodeUtf8 returns for
// malformed input.
char toCp1250(char32_t c) {
    const int byte = cp1250ByteOf(c);
    return byte < 0 ? '?' : static_cast<char>(byte);
}

} // namespace

// ASCII maps to itself; the rest is searched for in HIGH_HALF, where the index plus 0x80 is the
// byte. So 0x0141, at index 0x23, gives 0xA3. The result is -1 when the code page lacks the
// character.
int cp1250ByteOf(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    for (int i = 0; i < 128; ++i)
        if (HIGH_HALF[i] == c) return 0x80 + i;
    return -1;
}

// Reads one character at `i` and moves `i` past it. The caller must make sure that `i` is inside
// the text. At least one byte is consumed even on bad input, so loops over a text come to an end.
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t c = 0;
    // Leads 0xC0 and 0xC1 could only start overlong forms and those above 0xF4 only values past
    // 0x10FFFF, so they fall through to the replacement character.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        c = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so it is read afresh as a lead: C5 41
        // yields 0xFFFD and then 'A'.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    // The lead ranges rule out overlong two-byte forms already; the longer ones, and surrogates,
    // show only in the assembled value.
    const bool overlong = (extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
    return c;
}

// Appends to what `out` already holds. `text` must not view `out` itself, since growing the string
// may move its characters.
void appendCp1250AsUtf8(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Runs of ASCII go across as they are.
        std::size_t run = i;
        // The cast matters where char is signed: high bytes would otherwise be negative and pass
        // as ASCII.
        while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80)
            ++run;
        out.append(text.substr(i, run - i));
        if (run == text.size()) break;
        appendUtf8(out, char32_t(HIGH_HALF[static_cast<unsigned char>(text[run]) - 0x80]));
        i = run + 1;
    }
}

std::string cp1250ToUtf8(std::string_view text) {
    std::string out;
    // A starting guess only: each high byte grows to two or three bytes, and the string extends
    // itself if a quarter more is too little.
    out.reserve(text.size() + text.size() / 4);
    appendCp1250AsUtf8(out, text);
    return out;
}

std::string utf8ToCp1250(std::string_view text) {
    std::string out;
    // The result never outgrows this, as every character written uses up at least one byte of
    // input.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        out += toCp1250(decodeUtf8(text, i));
    return out;
}

} // namespace zdm
