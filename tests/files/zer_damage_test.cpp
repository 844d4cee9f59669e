// Damaged, truncated, foreign and mutated files: a clear message with the line, no crash,
// and the model exactly as it was before the read.
#include "zdm/zer_file.h"

#include "generated_model.h"
#include "test_files.h"
#include "zer_read_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace zdm;
using namespace zdm::test;

namespace {

// Two tables, a relationship, a secondary index and add-in texts; lines of the file:
// 1-2 header, 3 attribute count, 4-6 attributes, 7 stamp, 8 entity count, 9-10 entities,
// 11 column list of CUSTOMER, 12 its column, 13 column list of ORDERS, 14-16 its columns,
// 17 relationship count, 18 relationship, 19 index count, 20-22 indexes,
// 23 begin text length, 24 begin text and end text length, 25 end text.
std::string smallFile() {
    Model model;
    // The dates are literals, so the bytes do not depend on the clock and the cases can rely on
    // fixed lines and columns.
    model.setStampTexts({.project = "Shop",
                         .version = "1.0",
                         .author = "",
                         .company = "",
                         .created = "21.12.1999 15:06",
                         .modified = "21.12.1999 15:10",
                         .db_server = DB_MSSQL,
                         .x = 10,
                         .y = 10});
    model.createAttribute({.id = 1,
                           .logical_name = "Customer number",
                           .physical_name = "CUST_NO",
                           .data_type_id = 22});
    model.createAttribute(
        {.id = 2, .logical_name = "Order number", .physical_name = "ORDER_NO", .data_type_id = 22});
    model.createAttribute({.id = 3,
                           .logical_name = "Order date",
                           .physical_name = "ORDER_DATE",
                           .data_type_id = 22,
                           .description = "When"});
    Entity* customer = model.createEntity(10001, "Customer", "CUSTOMER", 40, 60, "");
    model.addEntityAttribute(customer, 1, PK | NN, 0, 0);
    Entity* orders = model.createEntity(10002, "Order", "ORDERS", 240, 60, "");
    model.addEntityAttribute(orders, 2, PK | NN, 0, 0);
    model.addEntityAttribute(orders, 3, NN, 0, 0);
    model.createRelationship({.id = 1,
                              .parent_id = 10001,
                              .child_id = 10002,
                              .nulls_allowed = 1,
                              .on_delete = SetNull,
                              .name = "FK_ORDER_CUSTOMER"});
    Index* by_date = model.createIndex(model.next_index_id, "IX_ORDER_DATE", 10002, 0);
    Model::addIndexColumn(by_date, 3, 1);
    model.setBeginText("-- begin");
    model.setEndText("GO");
    return modelFileBytes(model);
}

// The bytes with line `number` (counted from 1) replaced by `text`.
std::string withLine(const std::string& bytes, int number, const std::string& text) {
    std::size_t start = 0;
    for (int i = 1; i < number; ++i)
        start = bytes.find('\n', start) + 1;
    const std::size_t end = bytes.find('\n', start);
    return bytes.substr(0, start) + text + "\r" + bytes.substr(end);
}

// Gives a line without its line end. On the last line no carriage return is found, and the huge
// count that results makes substr() stop at the end of the bytes.
std::string lineOf(const std::string& bytes, int number) {
    std::size_t start = 0;
    for (int i = 1; i < number; ++i)
        start = bytes.find('\n', start) + 1;
    return bytes.substr(start, bytes.find('\r', start) - start);
}

// One way to spoil the small file. `damage` gets the intact bytes and returns the spoiled ones; it
// is a plain function pointer, so the lambdas in the table cannot capture anything.
struct DamageCase {
    const char* name;
    std::string (*damage)(const std::string&);
    const char* message; // the message, or its part after "the file is damaged at "
};

const DamageCase DAMAGE[] = {
    {"empty file", [](const std::string&) { return std::string(); },
     "Cannot open ZER file\n\n- the file is not a Zorvu Data Modeller model."},
    {"foreign file", [](const std::string&) { return std::string("<html><body>x</body></html>"); },
     "Cannot open ZER file\n\n- the file is not a Zorvu Data Modeller model."},
    {"cut inside the header", [](const std::string& f) { return f.substr(0, 500); },
     "line 1: the file ends inside its header."},
    {"later version", [](const std::string& f) { return "ZER 3.0 " + f.substr(8); },
     "Cannot open ZER file\n\n- file has been created by later version of Zorvu Data Modeller."},
    {"attribute count not a number", [](const std::string& f) { return withLine(f, 3, "three"); },
     "line 3: attribute count: the value is not a number."},
    {"attribute count beyond the repository",
     [](const std::string& f) { return withLine(f, 3, "10001"); },
     "line 3: attribute count: the value is out of range."},
    {"attribute count blank", [](const std::string& f) { return withLine(f, 3, ""); },
     "line 3: attribute count: the line is empty."},
    {"counted string longer than its line",
     [](const std::string& f) { return withLine(f, 4, lineOf(f, 4).replace(10, 3, "999")); },
     "line 4: attribute: the line ends before its logical name."},
    {"attribute identifier not a number",
     [](const std::string& f) { return withLine(f, 5, "   x2" + lineOf(f, 5).substr(5)); },
     "line 5: attribute: identifier is not a number."},
    {"attribute identifier beyond 16 bits",
     [](const std::string& f) { return withLine(f, 5, "40000" + lineOf(f, 5).substr(5)); },
     "line 5: attribute: identifier is out of range."},
    {"more attributes than lines", [](const std::string& f) { return withLine(f, 3, "4"); },
     "line 7: attribute: identifier is not a number."},
    {"stamp line cut",
     [](const std::string& f) { return withLine(f, 7, lineOf(f, 7).substr(0, 40)); },
     "line 7: stamp: the line ends before its version."},
    {"stamp line too long", [](const std::string& f) { return withLine(f, 7, lineOf(f, 7) + "X"); },
     "line 7: stamp: there is unexpected text after the last field."},
    {"server code this version does not know",
     [](const std::string& f) { return withLine(f, 7, lineOf(f, 7).replace(152, 6, "16    ")); },
     "Cannot open ZER file\n\n- the model is designed for database server 16, which this "
     "version does not know."},
    {"entity identifier twice",
     [](const std::string& f) { return withLine(f, 10, "10001" + lineOf(f, 10).substr(5)); },
     "line 10: entity: its identifier is used twice."},
    {"column list of an entity not in the file",
     [](const std::string& f) { return withLine(f, 11, "10009  1"); },
     "line 11: column list: the entity is not in the file."},
    {"two column lists of one entity",
     [](const std::string& f) { return withLine(f, 13, "10001  3"); },
     "line 13: column list: the entity has two column lists."},
    {"more columns than an entity can hold",
     [](const std::string& f) { return withLine(f, 11, "10001201"); },
     "Cannot open ZER file\n\n- table CUSTOMER (line 11) has 201 columns, more than the 200 a "
     "table can hold."},
    {"more references than a column can hold",
     [](const std::string& f) {
         // A column line is the attribute identifier (5 columns), the flags (2), the reference
         // count (1) and then ten columns for each reference. The single reference at offset 8 is
         // repeated six times, and the "6" replaces the count at offset 7, so the line is well
         // formed and only the limit of 5 is broken.
         std::string references;
         for (int r = 0; r < 6; ++r)
             references += lineOf(f, 16).substr(8, 10);
         return withLine(f, 16, lineOf(f, 16).substr(0, 7) + "6" + references);
     },
     "Cannot open ZER file\n\n- column CUST_NO of table ORDERS (line 16) has 6 references, more "
     "than the 5 a column can hold."},
    {"unknown column flags",
     [](const std::string& f) { return withLine(f, 12, "    116" + lineOf(f, 12).substr(7)); },
     "line 12: column: flags is out of range."},
    {"reference cut off",
     [](const std::string& f) { return withLine(f, 16, lineOf(f, 16).substr(0, 12)); },
     "line 16: column: the line ends before its relationship identifier."},
    {"delete rule out of range",
     [](const std::string& f) { return withLine(f, 18, lineOf(f, 18).replace(25, 1, "7")); },
     "line 18: relationship: delete rule is out of range."},
    {"relationship to an entity not in the file",
     [](const std::string& f) { return withLine(f, 18, lineOf(f, 18).replace(5, 5, "10007")); },
     "line 18: relationship: its parent or child entity is not in the file."},
    {"index of an entity not in the file",
     [](const std::string& f) { return withLine(f, 22, lineOf(f, 22).replace(5, 5, "10003")); },
     "line 22: index: its entity is not in the file."},
    {"more columns than an index can hold",
     [](const std::string& f) {
         std::string columns;
         for (int c = 0; c < 11; ++c)
             columns += "    3    0";
         // The first 45 columns are identifier (5), entity (5), name (30) and flags (5). The count
         // and eleven pairs of five-column numbers follow, so the count agrees with the line and
         // only the limit of 10 is broken.
         return withLine(f, 22, lineOf(f, 22).substr(0, 45) + "   11" + columns);
     },
     "Cannot open ZER file\n\n- index IX_ORDER_DATE of table ORDERS (line 22) has 11 columns, "
     "more than the 10 an index can hold."},
    {"index without columns",
     [](const std::string& f) { return withLine(f, 22, lineOf(f, 22).substr(0, 45) + "    0"); },
     "line 22: index: number of columns is out of range."},
    {"index count above its lines", [](const std::string& f) { return withLine(f, 19, "4"); },
     "line 23: index: the line ends before its identifier."},
    {"begin text longer than the file", [](const std::string& f) { return withLine(f, 23, "900"); },
     "line 23: begin text: the value is out of range."},
    {"end text cut off", [](const std::string& f) { return f.substr(0, f.size() - 1); },
     "line 25: end text: the file ends inside it."},
    {"end text length missing", [](const std::string& f) { return f.substr(0, f.size() - 5); },
     "line 24: the file ends before the end text."},
    {"data after the end", [](const std::string& f) { return f + "\r\nmore"; },
     "line 26: there is unexpected data after the end of the model."},
};

class ZerDamage : public ::testing::TestWithParam<DamageCase> {};

} // namespace

// The cases address the file by line number. If the layout or smallFile() changes, this test shows
// the shift directly, where the cases would only report unexpected messages.
TEST(ZerDamageFixture, LinesAreWhereTheCasesExpectThem) {
    const std::string f = smallFile();
    EXPECT_EQ(lineOf(f, 3), "3");
    EXPECT_EQ(lineOf(f, 8), "2");
    EXPECT_EQ(lineOf(f, 11), "10001  1");
    EXPECT_EQ(lineOf(f, 13), "10002  3");
    EXPECT_EQ(lineOf(f, 17), "1");
    EXPECT_EQ(lineOf(f, 19), "3");
    EXPECT_EQ(lineOf(f, 23), "8");
    // The begin text is raw bytes with no line end of its own, so the length of the end text, 2,
    // follows it on the same line.
    EXPECT_EQ(lineOf(f, 24), "-- begin2");
    EXPECT_EQ(f.substr(f.size() - 4), "\r\nGO");
    // The intact file has to load, or a refusal in the cases below would prove nothing about the
    // damage.
    EXPECT_TRUE(readModelBytes(*std::make_unique<Model>(), f, LoadMode::Full, nullptr));
}

TEST_P(ZerDamage, RefusedWithItsLineAndTheModelUntouched) {
    Model model;
    // The target already holds a model of its own, so a read that cleared or partly filled it
    // before failing would change the bytes compared at the end.
    buildModel(model, {20, 4, 4, 3, 2, 5});
    const std::string before = modelFileBytes(model);
    std::string message;
    EXPECT_FALSE(readModelBytes(model, GetParam().damage(smallFile()), LoadMode::Full, &message));
    const std::string expected = GetParam().message;
    if (expected.rfind("line ", 0) == 0)
        EXPECT_EQ(message, "Cannot open ZER file\n\n- the file is damaged at " + expected);
    else
        EXPECT_EQ(message, expected);
    EXPECT_EQ(modelFileBytes(model), before);
}

// Test names may hold only letters, digits and underscores and must be unique within the suite:
// "empty file" becomes "empty_file". Two cases whose names differ only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Cases, ZerDamage, ::testing::ValuesIn(DAMAGE), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(*c) ? *c : '_';
    return name;
});

// The digit after the point settles it, not what follows: 2.29 is accepted while 2.30 and 2.3 are
// refused. A blank version is accepted.
TEST(ZerVersion, TwoCharacterRuleDecides) {
    const struct {
        const char* version;
        bool accepted;
    } cases[] = {{"2.21", true},  {"2.29", true}, {"2.2", true},  {"1.99", true},
                 {"2.30", false}, {"3.0", false}, {"2.3", false}, {"", true}};
    const std::string file = smallFile();
    for (const auto& c : cases) {
        std::string bytes = file;
        std::string field = c.version;
        // Padding to the ten bytes being replaced keeps the rest of the header in place, above all
        // the server code at column 15.
        field.resize(10, ' ');
        bytes.replace(4, 10, field);
        Model model;
        std::string message;
        EXPECT_EQ(readModelBytes(model, bytes, LoadMode::Full, &message), c.accepted) << c.version;
        if (!c.accepted) {
            EXPECT_EQ(message, MSG_LATER_VERSION) << c.version;
        }
    }
}

TEST(ZerDamageProperty, EveryTruncationIsRefusedOrLosesOnlyTheLastLineEnd) {
    const std::string file = smallFile();
    for (std::size_t size = 0; size < file.size(); ++size) {
        Model model;
        std::string message;
        if (readModelBytes(model, file.substr(0, size), LoadMode::Full, &message)) {
            // An accepted prefix may lack at most two bytes, the size of one line end, and must
            // save again as the complete file, so no content can have been lost unnoticed.
            EXPECT_GE(size, file.size() - 2) << size;
            EXPECT_EQ(modelFileBytes(model), file) << size;
        } else {
            EXPECT_NE(message.find("Cannot open ZER file"), std::string::npos) << size;
        }
        EXPECT_EQ(checkZerInput(file.substr(0, size)), "") << size;
    }
}

TEST(ZerDamageProperty, MutatedBytesNeverBreakTheReader) {
    Model source;
    buildModel(source, {40, 8, 6, 8, 6, 77});
    const std::string file = modelFileBytes(source);
    // The seed is fixed and std::mt19937 gives the same sequence everywhere, so the round number
    // in a failure is enough to repeat it.
    std::mt19937 random(2024);
    const char interesting[] = {'\r', '\n', ' ', '-', '0', '9', '\x01', '\x02', '\0', '\xff'};
    int refused = 0;
    for (int round = 0; round < 1500; ++round) {
        std::string bytes = file;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // Edits start behind the 1000 bytes of the header, so they hit the records and not the
            // version check. The size is taken anew for each edit because erasing and inserting
            // change it; with 5000 bytes the position lies in 1000 .. 4999.
            const std::size_t at = 1000 + random() % (bytes.size() - 1000);
            switch (random() % 3) {
            case 0:
                bytes[at] = interesting[random() % sizeof interesting];
                break;
            case 1:
                bytes.erase(at, 1 + random() % 8);
                break;
            default:
                bytes.insert(at, 1, static_cast<char>(random()));
                break;
            }
        }
        const std::string problem = checkZerInput(bytes);
        ASSERT_EQ(problem, "") << "round " << round;
        Model model;
        // Not every round has to be refused: an overwrite can put back the byte that was already
        // there. Hence a count with a lower bound, not an assertion for each round.
        if (!readModelBytes(model, bytes, LoadMode::Full, nullptr)) ++refused;
    }
    EXPECT_GT(refused, 1000); // nearly every mutation is caught
}

TEST(ZerCorpus, KeptInputsBehave) {
    const std::filesystem::path folder = dataFile("corpus");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_EQ(checkZerInput(readFile(entry.path().string())), "") << entry.path();
        ++files;
    }
    // Without this check an empty folder would pass, since the loop would not run once.
    EXPECT_GT(files, 0);
}
