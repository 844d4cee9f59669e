// Texts measured in the diagram's default fonts: widths add up with kerning, lines are one
// line height each, and a paragraph ends its lines where the line breaking rules allow.
#include "zdm/measure/box_measure.h"
#include "zdm/measure/font_measure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace zdm::test {
namespace {

using namespace zdm::measure;

const std::string kRegular = std::string(ZDM_BUILD_DATA_DIR) + kShippedRegular;
const std::string kBold = std::string(ZDM_BUILD_DATA_DIR) + kShippedBold;

const FontMeasure& font(bool bold = false) {
    static const auto regular =
        FontMeasure::open({kBoxFontFamily, kBoxFontPixels, false, kRegular}, nullptr);
    static const auto heavy =
        FontMeasure::open({kBoxFontFamily, kBoxFontPixels, true, kBold}, nullptr);
    return bold ? *heavy : *regular;
}

TEST(FontMeasure, TheDefaultFamilyFindsAScalableFace) {
    std::string error;
    const auto found = FontMeasure::open({kBoxFontFamily, kBoxFontPixels, false, kRegular}, &error);
    ASSERT_TRUE(found) << error;
    EXPECT_FALSE(found->file().empty());
    EXPECT_FALSE(found->family().empty());
    EXPECT_GE(found->lineHeight(), kBoxFontPixels);
}

// A family the machine lacks: the shipped face stands in; without one that can be read, the
// family fontconfig puts in its place.
TEST(FontMeasure, AMissingFamilyTakesTheShippedFace) {
    const std::string missing = "No Such Family Anywhere";
    const auto shipped = FontMeasure::open({missing, kBoxFontPixels, true, kBold}, nullptr);
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->file(), kBold);
    EXPECT_EQ(shipped->family(), kShippedFamily);
    const auto substituted =
        FontMeasure::open({missing, kBoxFontPixels, true, kBold + ".missing"}, nullptr);
    ASSERT_TRUE(substituted);
    EXPECT_NE(substituted->file(), kBold);
}

// A machine without fonts and without the shipped faces: no measure, and the reason. (In a
// process of its own, whose fontconfig has read an empty configuration.)
TEST(FontMeasureDeathTest, WithoutAnyFaceThereIsNoMeasureAndTheReasonIsGiven) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = ::testing::TempDir();
    const std::string config = folder + "zdm-measure-empty-fonts.conf";
    {
        std::FILE* file = std::fopen(config.c_str(), "w");
        ASSERT_TRUE(file);
        std::fprintf(file,
                     "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>%szdm-measure-cache"
                     "</cachedir></fontconfig>\n",
                     folder.c_str());
        std::fclose(file);
    }
    EXPECT_EXIT(
        {
            ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
            std::string error;
            const auto none = FontMeasure::open(
                {kBoxFontFamily, kBoxFontPixels, false, kRegular + ".no"}, &error);
            std::fprintf(stderr, "%s", error.c_str());
            std::exit(none ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "no font for \"MS Sans Serif\"");
    std::remove(config.c_str());
}

TEST(FontMeasure, WidthsGrowWithTheTextAndWithBoldness) {
    EXPECT_EQ(font().width(""), 0);
    EXPECT_GT(font().width("i"), 0);
    EXPECT_LT(font().width("CUST_NO"), font().width("CUST_NO:  CHAR (10)"));
    EXPECT_LT(font().width("Entity 10001"), font(true).width("Entity 10001"));
    // Letters beyond ASCII have their own glyphs, not a missing-glyph box of one width.
    EXPECT_LT(font().width("\xc4\xbe"), font().width("\xc5\x81")); // ľ, Ł
}

TEST(FontMeasure, PairsAreKernedAndSumsRoundedOnce) {
    // "AV" is kerned closer than its two letters apart.
    EXPECT_LT(font().width("AV"), font().width("A") + font().width("V"));
    // Fractions add up before rounding: ten "i" are not ten times one rounded "i".
    const int ten = font().width("iiiiiiiiii");
    EXPECT_NEAR(ten, 10 * font().width("i"), 5);
    EXPECT_GE(ten, 1);
}

struct Wrapped {
    const char* name;
    const char* text;
    int width; // 0: room for the whole text; 1: every piece on a line of its own
    int lines;
};

TEST(FontMeasure, ParagraphsWrapWhereTheRulesAllow) {
    const Wrapped cases[] = {
        {"empty text is one line", "", 100, 1},
        {"a text narrower than the line fits", "alpha beta gamma", 0, 1},
        {"blanks end words", "alpha beta gamma", 1, 3},
        {"a word wider than the line stays whole", "ENTITY_WITH_A_LONG_NAME", 1, 1},
        {"a line feed ends a line", "alpha\nbeta", 1000, 2},
        {"a line feed at the end opens an empty line", "alpha\n", 1000, 2},
        {"carriage returns count as blanks", "alpha\r\nbeta", 1000, 2},
        {"after a hyphen", "e-mail", 1, 2},
        {"after a slash", "and/or", 1, 2},
        {"around a dash", "x\xe2\x80\x94y", 1, 3},
        {"not inside a number", "12-34/5,6", 1, 1},
        {"not before closing or after opening brackets", "(abc)", 1, 1},
        {"not between a word and its comma", "a,b", 1, 1},
        {"after an exclamation mark", "a!b", 1, 2},
        {"not after a no-break space",
         "a\xc2\xa0"
         "b",
         1, 1},
    };
    for (const Wrapped& c : cases) {
        const int width = c.width == 0 ? font().width(c.text) + 5 : c.width;
        EXPECT_EQ(font().wrappedHeight(c.text, width), c.lines * font().lineHeight()) << c.name;
    }
}

TEST(FontMeasure, ANarrowerLineNeverHoldsMoreLines) {
    const std::string text = ">> no description <<";
    int previous = 0;
    for (int width = 200; width >= 1; --width) {
        const int height = font().wrappedHeight(text, width);
        EXPECT_GE(height, previous) << width;
        previous = height;
    }
    EXPECT_EQ(previous, 4 * font().lineHeight()); // ">>", "no", "description", "<<"
}

} // namespace
} // namespace zdm::test
