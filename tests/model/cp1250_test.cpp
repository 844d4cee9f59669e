// Code page 1250 <-> UTF-8, checked against the C library's own converter.
#include "zdm/text.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace zdm::test {
namespace {

// Converts with iconv; empty when iconv cannot convert the text.
std::string iconvConvert(const char* to, const char* from, const std::string& text) {
    // iconv_open takes the target code before the source code, which is why this function has the
    // same parameter order.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    // A UTF-8 character takes at most four bytes, so four times the input is room enough in both
    // directions; the extra four keep the buffer from being empty for an empty text.
    std::string in = text, out(text.size() * 4 + 4, '\0');
    char* inp = in.data();
    char* outp = out.data();
    // iconv moves both pointers on and counts both remainders down, so the bytes written are
    // out.size() - outleft. For "\xE8" the buffer has 8 bytes, 6 are left and the result has 2.
    std::size_t inleft = in.size(), outleft = out.size();
    const std::size_t result = iconv(cd, &inp, &inleft, &outp, &outleft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1)) return {};
    out.resize(out.size() - outleft);
    return out;
}

// Code page 1250 gives these five bytes no character, so there is nothing in the system table to
// compare them with. The round trip test below still covers them.
constexpr unsigned char UNASSIGNED[] = {0x81, 0x83, 0x88, 0x90, 0x98};

bool unassigned(int byte) {
    for (unsigned char b : UNASSIGNED)
        if (b == byte) return true;
    return false;
}

TEST(Cp1250, EveryAssignedByteMatchesTheSystemTable) {
    // A trial conversion of one character tells a missing converter from a wrong table, so such a
    // system skips the test instead of failing it.
    const std::string probe = iconvConvert("UTF-8", "CP1250", "\xE8");
    if (probe.empty()) GTEST_SKIP() << "iconv has no CP1250";
    for (int byte = 1; byte < 256; ++byte) {
        if (unassigned(byte)) continue;
        const std::string text(1, static_cast<char>(byte));
        const std::string expected = iconvConvert("UTF-8", "CP1250", text);
        // An empty result means that iconv refused a byte held to be assigned; the test stops here
        // because the two comparisons below would mean nothing.
        ASSERT_FALSE(expected.empty()) << std::hex << byte;
        EXPECT_EQ(cp1250ToUtf8(text), expected) << std::hex << byte;
        EXPECT_EQ(utf8ToCp1250(expected), text) << std::hex << byte;
    }
}

TEST(Cp1250, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    // Byte 0 and the five unassigned bytes take part here, so cp1250ToUtf8 must give them distinct
    // forms that utf8ToCp1250 can turn back.
    EXPECT_EQ(utf8ToCp1250(cp1250ToUtf8(all)), all);
}

TEST(Cp1250, CzechText) {
    EXPECT_EQ(cp1250ToUtf8("\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2"), "Žluťoučký kůň");
    EXPECT_EQ(utf8ToCp1250("Žluťoučký kůň"), "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2");
    EXPECT_EQ(cp1250ToUtf8("\x80 \x84\x93\x94"), "€ „“”");
}

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::string expected;
};

class Utf8ToCp1250 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToCp1250, UnmappableAndMalformedBecomeQuestionMarks) {
    EXPECT_EQ(utf8ToCp1250(GetParam().utf8), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8ToCp1250,
    ::testing::Values(Utf8Case{"plain ASCII", "ORDER_ID", "ORDER_ID"},
                      Utf8Case{"character outside the code page",
                               "a\xE4\xB8\xAD"
                               "b",
                               "a?b"},
                      Utf8Case{"four-byte character", "\xF0\x9F\x98\x80", "?"},
                      Utf8Case{"lone continuation byte",
                               "a\x80"
                               "b",
                               "a?b"},
                      Utf8Case{"cut sequence at the end", "ab\xC4", "ab?"},
                      Utf8Case{"cut sequence before ASCII",
                               "\xE2\x82"
                               "A",
                               "?A"},
                      Utf8Case{"overlong form", "\xC0\xAF", "??"},
                      Utf8Case{"encoded surrogate", "\xED\xA0\x80", "?"},
                      Utf8Case{"overlong three-byte form", "\xE0\x80\xAF", "?"},
                      Utf8Case{"beyond Unicode", "\xF5\x80\x80\x80", "????"},
                      Utf8Case{"NUL byte kept", std::string("a\0b", 3), std::string("a\0b", 3)}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace
} // namespace zdm::test
