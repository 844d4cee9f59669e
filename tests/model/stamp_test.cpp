// The stamp: reset from the "DefaultEngine" setting, the texts and the add-in texts.
#include "model_fixture.h"
#include "zdm/text.h"

namespace zdm::test {
namespace {

// Checks how the stamp is filled: by a reset, by one call with all its fields and by single
// setters. A reset asks the installed reader for the default server, takes the creation date from
// the date source and clears the other texts. The fixture fixes that date source for the length of
// each test, so dates can be compared exactly. A reader has to be installed before the reset that
// is meant to use it.
class StampTest : public ModelTest {
protected:
    void SetUp() override {
        setDateTextSource([] { return std::string("21.12.1999 15:06"); });
    }
    // The date source is shared by the whole program, so an empty one is put back to let later
    // tests read the clock again.
    void TearDown() override { setDateTextSource({}); }
};

struct EngineCase {
    const char* name;
    const char* value; // null: no reader installed
    std::int32_t expected;
};

// The parameter comes in through WithParamInterface, as StampTest already has the ::testing::Test
// base.
class DefaultEngine : public StampTest, public ::testing::WithParamInterface<EngineCase> {};

TEST_P(DefaultEngine, DecidesTheServerOfANewModel) {
    const EngineCase& c = GetParam();
    int asked = 0;
    if (c.value) {
        // The reader refers to locals of this test, which are still alive when resetStamp calls
        // it.
        model.setDefaultServerReader([&] {
            ++asked;
            return std::string(c.value);
        });
    }
    // The model was constructed before the reader was installed, so only this reset can use its
    // value.
    model.resetStamp();
    EXPECT_EQ(model.stamp.db_server, c.expected) << c.name;
    // One reset asks the reader exactly once.
    EXPECT_EQ(asked, c.value ? 1 : 0) << c.name;
}

// A value counts only if its leading number is one known server code. "2x" reads as 2 and gives
// DB_MSSQL, while "3" combines two codes and falls back to DB_SPECIAL. Of "0000000002" the first
// nine characters are all zeros, so the final 2 has no effect.
INSTANTIATE_TEST_SUITE_P(
    Values, DefaultEngine,
    ::testing::Values(EngineCase{"no reader", nullptr, DB_SPECIAL},
                      EngineCase{"Oracle", "4", DB_ORACLE}, EngineCase{"MySQL", "256", DB_MYSQL},
                      EngineCase{"default text", "524288", DB_SPECIAL},
                      EngineCase{"zero", "0", DB_SPECIAL}, EngineCase{"negative", "-2", DB_SPECIAL},
                      EngineCase{"not a number", "oracle", DB_SPECIAL},
                      EngineCase{"empty", "", DB_SPECIAL},
                      EngineCase{"number with trailing text", "2x", DB_MSSQL},
                      EngineCase{"leading blanks", "  8", DB_SYBASE},
                      EngineCase{"beyond nine characters", "0000000002", DB_SPECIAL},
                      EngineCase{"too large", "999999999999", DB_SPECIAL},
                      EngineCase{"not a server code", "16", DB_SPECIAL},
                      EngineCase{"two server bits", "3", DB_SPECIAL}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(StampTest, ResetEmptiesTheTextsAndDatesTheModel) {
    // Fills the fields with other values first, so that a field the reset forgot would show.
    model.setStampTexts({.project = "P",
                         .version = "V",
                         .author = "A",
                         .company = "C",
                         .created = "01.01.2000 10:00",
                         .modified = "02.01.2000 10:00",
                         .db_server = DB_ORACLE,
                         .x = 50,
                         .y = 60});
    model.resetStamp();
    EXPECT_EQ(model.stamp.project, "");
    EXPECT_EQ(model.stamp.version, "");
    EXPECT_EQ(model.stamp.author, "");
    EXPECT_EQ(model.stamp.company, "");
    EXPECT_EQ(model.stamp.created, "21.12.1999 15:06");
    // A new model counts as unmodified until touchModified is called.
    EXPECT_EQ(model.stamp.modified, "");
    EXPECT_EQ(model.stamp.x, 10);
    EXPECT_EQ(model.stamp.y, 10);
}

TEST_F(StampTest, TouchModifiedDatesTheChange) {
    model.touchModified();
    EXPECT_EQ(model.stamp.modified, "21.12.1999 15:06");
}

TEST_F(StampTest, TextsAreCutAndTrimmed) {
    const std::string long_text(35, 'x');
    model.setStampTexts({.project = long_text,
                         .version = "1.0   ",
                         .author = "Author\t\r\n",
                         .company = std::string(29, 'c') + "  d",
                         .created = "01.01.2000 10:00:59",
                         .modified = "short",
                         .db_server = DB_MYSQL,
                         .x = -5,
                         .y = 7});
    EXPECT_EQ(model.stamp.project, std::string(30, 'x'));
    EXPECT_EQ(model.stamp.version, "1.0");
    EXPECT_EQ(model.stamp.author, "Author");
    // The company has 32 characters. Cutting to 30 leaves 29 letters and a blank, and trimming
    // then removes the blank. Trimming first would leave that blank at the end.
    EXPECT_EQ(model.stamp.company, std::string(29, 'c'));
    // Dates are cut to 16 characters, which drops the seconds. Their form is not checked, so
    // "short" passes below.
    EXPECT_EQ(model.stamp.created, "01.01.2000 10:00");
    EXPECT_EQ(model.stamp.modified, "short");
    EXPECT_EQ(model.stamp.db_server, DB_MYSQL);
    EXPECT_EQ(model.stamp.x, -5);
    EXPECT_EQ(model.stamp.y, 7);
}

TEST_F(StampTest, SingleSettersCutAndTrim) {
    model.setProject(std::string(40, 'p'));
    model.setVersion("2.21 ");
    model.setAuthor(" lead");
    model.setCompany("Company\n");
    model.setStampPosition(3, 4);
    EXPECT_EQ(model.stamp.project, std::string(30, 'p'));
    EXPECT_EQ(model.stamp.version, "2.21");
    // Only the right end is trimmed.
    EXPECT_EQ(model.stamp.author, " lead");
    EXPECT_EQ(model.stamp.company, "Company");
    EXPECT_EQ(model.stamp.x, 3);
    EXPECT_EQ(model.stamp.y, 4);
}

TEST_F(StampTest, AddInTexts) {
    model.setBeginText("-- start\r\n");
    model.setEndText("COMMIT;");
    // Unlike the stamp texts, add-in texts keep their trailing line break.
    EXPECT_EQ(model.add_in.begin_text, "-- start\r\n");
    EXPECT_EQ(model.add_in.end_text, "COMMIT;");
    model.clearAddInTexts();
    EXPECT_EQ(model.add_in.begin_text, "");
    EXPECT_EQ(model.add_in.end_text, "");
}

TEST_F(StampTest, ClearModelResetsTheStampThroughTheReader) {
    // clearModel has to go through the same reader as resetStamp, and "1" stands for DB_SQLBASE.
    model.setDefaultServerReader([] { return std::string("1"); });
    model.setProject("old");
    model.clearModel();
    EXPECT_EQ(model.stamp.db_server, DB_SQLBASE);
    EXPECT_EQ(model.stamp.project, "");
}

TEST(NewModel, IsReadyToUse) {
    // No fixture fixes the date here, so only the length of the creation date can be checked.
    Model model;
    EXPECT_EQ(model.catalogue.count(), BUILT_IN_DATA_TYPES + TODAYS_DATA_TYPES);
    EXPECT_EQ(model.stamp.db_server, DB_SPECIAL);
    EXPECT_EQ(model.stamp.created.size(), 16u);
    // Entity ids start far above attribute ids, which begin at 1.
    EXPECT_EQ(model.next_entity_id, 10001);
    EXPECT_EQ(model.next_attribute_id, 1);
}

} // namespace
} // namespace zdm::test
