// Name checks, trimming, transliteration, line-break encoding, dates and case folding.
#include "zdm/text.h"

#include <gtest/gtest.h>

#include <regex>

namespace zdm::test {
namespace {

// Checks the text helpers that work on single bytes: name checks, trimming, replacing accented
// letters, hiding line breaks, date texts and comparison without case. Most are driven by tables
// of input and expected result, and each table sits right after the test that reads it. Helpers
// that change their argument in place are given a copy, because the table rows are constant. The
// date tests share one program-wide source and must put it back to the clock.
struct NameCase {
    const char* text;
    int expected;
};

class ValidName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ValidName, LetterOrUnderscoreThenLettersDigitsUnderscores) {
    // The quotes make an empty name or a trailing blank visible in the failure message.
    EXPECT_EQ(isValidName(GetParam().text), GetParam().expected) << "'" << GetParam().text << "'";
}

// The literal is split after \xC8 because a hex escape takes in all hex digits that follow, and
// the E of ESKO is one.
INSTANTIATE_TEST_SUITE_P(Names, ValidName,
                         ::testing::Values(NameCase{"ORDER_2", 1}, NameCase{"_TMP", 1},
                                           NameCase{"order", 1}, NameCase{"A", 1}, NameCase{"_", 1},
                                           NameCase{"2ND", 0}, NameCase{"ORDER-ITEM", 0},
                                           NameCase{"ORDER ITEM", 0}, NameCase{"", 0},
                                           NameCase{"ORDER$", 0},
                                           NameCase{"\xC8"
                                                    "ESKO",
                                                    0},
                                           NameCase{"NAME ", 0}));

TEST(ValidName, EmbeddedNulIsRefused) {
    // The length is given explicitly. Built from the literal alone, the view would end at the NUL
    // and the valid name "AB" would be tested instead.
    EXPECT_EQ(isValidName(std::string_view("AB\0C", 4)), 0);
}

struct TrimCase {
    const char* name;
    std::string text;
    std::string expected;
};

class TrimRight : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimRight, RemovesTrailingBlanksOnly) {
    std::string text = GetParam().text;
    trimRight(text);
    EXPECT_EQ(text, GetParam().expected) << GetParam().name;
    // The variant that returns its result must agree with the one that works in place.
    EXPECT_EQ(trimmedRight(GetParam().text), GetParam().expected) << GetParam().name;
}

// Only blank, tab, CR and LF are removed. The vertical tab stays, although isspace would accept
// it.
INSTANTIATE_TEST_SUITE_P(Texts, TrimRight,
                         ::testing::Values(TrimCase{"blanks, tab, CR, LF", "NAME  \t\r\n", "NAME"},
                                           TrimCase{"nothing to trim", "NAME", "NAME"},
                                           TrimCase{"leading blanks stay", "  NAME ", "  NAME"},
                                           TrimCase{"inner blanks stay", "A B\tC \n", "A B\tC"},
                                           TrimCase{"only blanks", " \t\r\n ", ""},
                                           TrimCase{"empty", "", ""},
                                           TrimCase{"other control characters stay", "A\v", "A\v"}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

struct TransliterationCase {
    const char* name;
    std::string text; // code page 1250
    std::string expected;
    int replaced;
};

class Transliterate : public ::testing::TestWithParam<TransliterationCase> {};

TEST_P(Transliterate, ReplacesAccentedLetters) {
    std::string text = GetParam().text;
    // The return value counts the letters replaced, not the length of the text.
    EXPECT_EQ(transliterate(text), GetParam().replaced) << GetParam().name;
    EXPECT_EQ(text, GetParam().expected) << GetParam().name;
}

// Each byte gives exactly one letter, so the length stays the same and sharp s becomes a single s.
// The Czech phrase has six accented letters and returns 6. In the row of letters outside the table
// only \xF3 is replaced, which returns 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, Transliterate,
    ::testing::Values(
        TransliterationCase{"Czech phrase", "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2", "Zlutoucky kun", 6},
        TransliterationCase{"German sharp s",
                            "Stra\xDF"
                            "e",
                            "Strase", 1},
        TransliterationCase{"plain text", "PLAIN_name 1", "PLAIN_name 1", 0},
        TransliterationCase{"the whole table",
                            "\xE1\xE8\xEF\xE9\xEC\xED\xF2\xF3\xF8\x9A\x9D\xFA\xF9\xFD\x9E"
                            "\xC1\xC8\xCF\xC9\xCC\xCD\xD2\xD3\xD8\x8A\x8D\xDA\xD9\xDD\x8E"
                            "\xF6\xFC\xDF\xD6\xDC",
                            "acdeeinorstuuyzACDEEINORSTUUYZousOU", 35},
        TransliterationCase{"letters outside the table stay", "\xA3\xF3\xE4", "\xA3o\xE4", 1},
        TransliterationCase{"empty", "", "", 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(LineBreaks, EncodeAndDecodeInPlace) {
    std::string text = "first\r\nsecond\nthird\r";
    encodeLineBreaks(text);
    // CR becomes byte 1 and LF byte 2, each on its own, so a text that mixes CR LF, LF and CR
    // comes back unchanged.
    EXPECT_EQ(text, "first\x01\x02second\x02third\x01");
    decodeLineBreaks(text);
    EXPECT_EQ(text, "first\r\nsecond\nthird\r");
}

TEST(LineBreaks, OtherBytesStay) {
    // Byte 3 and 0xFF lie next to or far from the two codes and must pass both ways. Bytes 1 and 2
    // are left out because decoding would turn them into line breaks.
    std::string text = "a\tb\x03\xFF";
    encodeLineBreaks(text);
    EXPECT_EQ(text, "a\tb\x03\xFF");
    decodeLineBreaks(text);
    EXPECT_EQ(text, "a\tb\x03\xFF");
}

TEST(DateText, HasTheDayMonthYearForm) {
    // Makes sure the real clock is read, whatever source was set before.
    setDateTextSource({});
    const std::string text = currentDateText();
    EXPECT_EQ(text.size(), 16u);
    // Checks the places of digits and separators, not whether day or hour is in range.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d)"))) << text;
}

TEST(DateText, TestsCanFixIt) {
    setDateTextSource([] { return std::string("01.02.2003 04:05"); });
    EXPECT_EQ(currentDateText(), "01.02.2003 04:05");
    // Also keeps the fixed date out of the tests that follow.
    setDateTextSource({});
    EXPECT_NE(currentDateText(), "01.02.2003 04:05");
}

struct CompareCase {
    const char* a;
    const char* b;
    int expected;
};

class CompareIgnoreCase : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareIgnoreCase, FoldsAsciiLettersOnly) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(compareIgnoreCase(c.a, c.b), c.expected) << c.a << " " << c.b;
    // Swapping the arguments must only flip the sign, so the results are exactly -1, 0 and 1.
    EXPECT_EQ(compareIgnoreCase(c.b, c.a), -c.expected) << c.a << " " << c.b;
    EXPECT_EQ(equalsIgnoreCase(c.a, c.b), c.expected == 0) << c.a << " " << c.b;
}

// "_A" after "A" shows that letters are folded to upper case: the underscore is 95, above A at 65
// but below a at 97. "Z" before \x8A shows that bytes compare as unsigned, since a signed 0x8A
// would be negative. A text that is the beginning of another sorts first.
INSTANTIATE_TEST_SUITE_P(Pairs, CompareIgnoreCase,
                         ::testing::Values(CompareCase{"Orders", "ORDERS", 0},
                                           CompareCase{"abc", "ABD", -1},
                                           CompareCase{"AB", "abc", -1}, CompareCase{"", "", 0},
                                           CompareCase{"_A", "A", 1},
                                           CompareCase{"\xE8", "\xC8", 1},
                                           CompareCase{"Z", "\x8A", -1}));

} // namespace
} // namespace zdm::test
