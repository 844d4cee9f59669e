// The table of settings: each row read and written by its own name and section, flags and
// numbers by their type, and the rows distinct.
#include "temp_folder.h"
#include "zdm/profile.h"
#include "zdm/settings.h"
#include "zdm/text.h"

#include <cstdint>

namespace zdm::test {
namespace {

// Checks the settings rows against an ini file in the fixture's temporary folder. The first test
// needs no file and only compares rows; the next two read and write through ProfileSettings, and
// TypedValue puts one text under three rows to see how each type takes it. The number rows expect
// 524288 when a text is unusable, which is the engine row's default.
class SettingsTest : public TempFolderTest {
protected:
    std::string ini() const { return (folder / "settings.ini").string(); }
};

TEST(SettingsTable, RowsAreDistinctAndTheirDefaultsFitTheirType) {
    for (const Setting* a : settings::kAll) {
        for (const Setting* b : settings::kAll) {
            // A row is its name plus its section, without regard to case, so the same name may
            // stand in two sections. A row compared with itself gives true on both sides.
            const bool same =
                equalsIgnoreCase(a->name, b->name) && equalsIgnoreCase(a->section, b->section);
            EXPECT_EQ(same, a == b) << a->name << " and " << b->name;
        }
        if (a->type == SettingType::Flag) {
            EXPECT_TRUE(a->default_value == "0" || a->default_value == "1") << a->name;
        }
    }
    EXPECT_EQ(settings::kDefaultEngine.default_value, std::to_string(DB_SPECIAL));
}

TEST_F(SettingsTest, ARowReadsItsOwnKeyOrItsDefault) {
    const ProfileSettings file(ini());
    EXPECT_EQ(file.read(settings::kViewerSql), "xdg-open");
    write(ini(), "[ZORVUDM_ini]\nViewerHTM=firefox\n[zorvudm]\nViewerSQL=kate\nPath=/opt/z\n");
    // ViewerSQL now stands under [zorvudm], not the row's own section, so the default still comes
    // back. The settings object was made before the file existed, so a read must see what was
    // written later.
    EXPECT_EQ(file.read(settings::kViewerSql), "xdg-open");
    EXPECT_EQ(file.read(settings::kViewerHtm), "firefox");
    EXPECT_EQ(file.read(settings::kInstallPath), "/opt/z");
}

TEST_F(SettingsTest, WritingARowKeepsTheOthers) {
    const ProfileSettings file(ini());
    ASSERT_TRUE(file.write(settings::kViewerSql, "kate"));
    ASSERT_TRUE(file.writeFlag(settings::kArrangeAfterReverse, false));
    ASSERT_TRUE(file.writeNumber(settings::kDefaultEngine, 256));
    ASSERT_TRUE(file.writeFlag(settings::kStrictScriptGrammar, true));
    EXPECT_EQ(read(ini()), "[ZORVUDM_ini]\nViewerSQL=kate\nArrangeAfterReverse=0\n"
                           "DefaultEngine=256\nStrictScriptGrammar=1\n");
    // Both values are the opposite of their row's default, so a read that fell back to the default
    // would fail here.
    EXPECT_FALSE(file.readFlag(settings::kArrangeAfterReverse));
    EXPECT_TRUE(file.readFlag(settings::kStrictScriptGrammar));
    EXPECT_EQ(file.readNumber(settings::kDefaultEngine), 256);
}

struct ValueCase {
    const char* name;
    const char* value; // null: the key is missing
    bool arrange;      // ArrangeAfterReverse (default on)
    bool strict;       // StrictScriptGrammar (default off)
    std::int64_t number;
};

class TypedValue : public SettingsTest, public ::testing::WithParamInterface<ValueCase> {};

// The same text under a flag that defaults on, one that defaults off, and a number.
TEST_P(TypedValue, IsReadByTheTypeOfItsRow) {
    const ValueCase& c = GetParam();
    // Without a value no file is written at all, while "" writes three keys with nothing after the
    // equals sign.
    if (c.value)
        write(ini(), std::string("[ZORVUDM_ini]\nArrangeAfterReverse=") + c.value +
                         "\nStrictScriptGrammar=" + c.value + "\nDefaultEngine=" + c.value + "\n");
    const ProfileSettings file(ini());
    EXPECT_EQ(file.readFlag(settings::kArrangeAfterReverse), c.arrange) << c.name;
    EXPECT_EQ(file.readFlag(settings::kStrictScriptGrammar), c.strict) << c.name;
    EXPECT_EQ(file.readNumber(settings::kDefaultEngine), c.number) << c.name;
}

// A flag takes only "0" or "1", so "2" leaves both flags at their defaults while the number reads
// 2. A number must be the whole text: "4x" is not read as 4, and twenty nines exceed 64 bits, so
// both give the default.
INSTANTIATE_TEST_SUITE_P(
    Values, TypedValue,
    ::testing::Values(
        ValueCase{"missing", nullptr, true, false, 524288}, ValueCase{"one", "1", true, true, 1},
        ValueCase{"zero", "0", false, false, 0}, ValueCase{"empty", "", true, false, 524288},
        ValueCase{"word", "yes", true, false, 524288}, ValueCase{"two", "2", true, false, 2},
        ValueCase{"signed", "-4", true, false, -4}, ValueCase{"plus sign", "+8", true, false, 8},
        ValueCase{"number and text", "4x", true, false, 524288},
        ValueCase{"too large", "99999999999999999999", true, false, 524288}));

} // namespace
} // namespace zdm::test
