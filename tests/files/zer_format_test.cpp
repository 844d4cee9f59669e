// The bytes of the model file: the worked example byte for byte, and the record forms.
#include "zdm/text.h"
#include "zdm/zer_file.h"

#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace zdm;
using namespace zdm::test;

namespace {

// The model of the worked example: a SQL Server model with one attribute and one entity.
void buildExample(Model& model) {
    // `modified` stays empty here because saveModel() fills it in from the current date, which the
    // test fixes at 15:10.
    model.setStampTexts({.project = "Shop",
                         .version = "1.0",
                         .author = "",
                         .company = "",
                         .created = "21.12.1999 15:06",
                         .modified = "",
                         .db_server = DB_MSSQL,
                         .x = 10,
                         .y = 10});
    model.createAttribute({.id = 1,
                           .logical_name = "Customer number",
                           .physical_name = "CUST_NO",
                           .data_type_id = 22});
    Entity* customer = model.createEntity(10001, "Customer", "CUSTOMER", 40, 60, "");
    model.addEntityAttribute(customer, 1, PK | NN, 0, 0);
}

// The lines behind the 1000 header bytes, without their line ends; element 0 is the attribute
// count. Bytes after the last line end are dropped, so an end text without a line end does not
// appear, while one that contains line ends is split like any other lines.
std::vector<std::string> linesAfterHeader(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t pos = 1000;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", pos);
        if (end == std::string::npos) break;
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

} // namespace

TEST(ZerExample, SavedModelEqualsTheExampleFileByteForByte) {
    FixedDate date("21.12.1999 15:10");
    Model model;
    buildExample(model);
    TempFolder folder;
    // The message starts with a text of its own so that the check below shows that a successful
    // save empties it, not merely that it leaves it alone.
    std::string message = "untouched";
    ASSERT_TRUE(saveModel(model, folder.path("shop.zer"), &message)) << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(readFile(folder.path("shop.zer")), readFile(dataFile("example.zer")));
    // The date goes into the model as well as into the file, so the model in memory and the saved
    // bytes agree after a save.
    EXPECT_EQ(model.stamp.modified, "21.12.1999 15:10");
}

TEST(ZerExample, ExampleFileReadsIntoTheModelItDescribes) {
    Model model;
    std::string message;
    ASSERT_TRUE(loadModel(model, dataFile("example.zer"), LoadMode::Full, &message)) << message;
    ASSERT_EQ(model.attributeCount(), 1);
    const Attribute& a = *model.attributeAt(0);
    EXPECT_EQ(a.logical_name, "Customer number");
    EXPECT_EQ(a.physical_name, "CUST_NO");
    EXPECT_EQ(a.data_type_id, 22);
    // The attribute line holds only the type number 22; the text is not in the file and has to
    // come from that number during the read.
    EXPECT_EQ(a.data_type_text, "INTEGER");
    ASSERT_EQ(model.entityCount(), 1);
    const Entity& e = *model.entityAt(0);
    EXPECT_EQ(e.id, 10001);
    EXPECT_EQ(e.physical_name, "CUSTOMER");
    EXPECT_EQ(e.x, 40);
    EXPECT_EQ(e.y, 60);
    ASSERT_EQ(e.attribute_count(), 1);
    EXPECT_EQ(e.attributeAt(0)->flags, PK | NN);
    // The key count is not a field of the file either. It follows from the one column flagged PK,
    // and the primary-key index is tied to its entity again while reading.
    EXPECT_EQ(e.key_count, 1);
    ASSERT_NE(e.primary_key, nullptr);
    EXPECT_EQ(e.primary_key->id, 1);
    EXPECT_EQ(e.primary_key->name, "IPK_CUSTOMER");
    EXPECT_EQ(e.primary_key->flags, 0x11);
    EXPECT_EQ(model.indexCount(), 1);
    EXPECT_EQ(model.stamp.project, "Shop");
    EXPECT_EQ(model.stamp.version, "1.0");
    EXPECT_EQ(model.stamp.created, "21.12.1999 15:06");
    EXPECT_EQ(model.stamp.modified, "21.12.1999 15:10");
    EXPECT_EQ(model.stamp.db_server, DB_MSSQL);
    EXPECT_EQ(modelFileBytes(model), readFile(dataFile("example.zer")));
}

TEST(ZerFormat, EmptyModelIsTheHeaderAndSevenLines) {
    FixedDate date("01.02.2003 04:05");
    Model model;
    const std::string bytes = modelFileBytes(model);
    ASSERT_GE(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(0, 21), "ZER 2.21       524288");
    // The header is exactly 1000 bytes: 21 for signature, version and server code, 975 asterisks
    // and two line ends, 21 + 975 + 4. linesAfterHeader() depends on this size.
    EXPECT_EQ(bytes.substr(21, 975), std::string(975, '*'));
    EXPECT_EQ(bytes.substr(996, 4), "\r\n\r\n");
    const auto lines = linesAfterHeader(bytes);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "0");
    EXPECT_EQ(lines[1].size(), 166u);
    EXPECT_EQ(lines[1].substr(120, 16), "01.02.2003 04:05");
    // The stamp line ends in the server code, six columns wide, and the x and y positions, four
    // columns each: 152 + 6 + 4 + 4 = 166. A new model starts with the code of DB_SPECIAL and
    // position 10, 10.
    EXPECT_EQ(lines[1].substr(152), "524288  10  10");
    // The remaining lines are the counts of entities, relationships and indexes and the lengths of
    // the two add-in texts.
    for (int i = 2; i < 7; ++i)
        EXPECT_EQ(lines[i], "0") << i;
    // The sum is the header, "0" with its line end (3), the stamp with its line end (166 + 2) and
    // five more "0" lines of 3 bytes, 1186 in all.
    EXPECT_EQ(bytes.size(), 1000 + 3 + 168 + 5 * 3u);
}

TEST(ZerFormat, DescriptionLineBreaksAreEncodedOnOneLine) {
    Model model;
    model.createAttribute({.id = 1,
                           .logical_name = "Note",
                           .physical_name = "NOTE",
                           .data_type_id = 22,
                           .description = "first\r\nsecond"});
    model.createEntity(10001, "Line\nbreak", "ORDERS", 0, 0, "one\r\ntwo\r\n");
    const std::string bytes = modelFileBytes(model);
    // A carriage return is stored as byte 1 and a line feed as byte 2, so the description stays on
    // its line. The length in front counts the stored bytes: 5 + 2 + 6 = 13 here, and 3 + 2 + 3 +
    // 2 = 10 for the entity.
    EXPECT_NE(bytes.find(" 13first\x01\x02second\r\n"), std::string::npos);
    EXPECT_NE(bytes.find(" 10one\x01\x02two\x01\x02\r\n"), std::string::npos);
    Model back;
    ASSERT_TRUE(readModelBytes(back, bytes, LoadMode::Full, nullptr));
    EXPECT_EQ(back.attributeAt(0)->description, "first\r\nsecond");
    EXPECT_EQ(back.entityAt(0)->description, "one\r\ntwo\r\n");
    // A line feed on its own comes back as it was, without gaining a carriage return.
    EXPECT_EQ(back.entityAt(0)->logical_name, "Line\nbreak");
}

TEST(ZerFormat, PhysicalNameLosesTrailingBlanksLogicalNameKeepsThem) {
    Model model;
    model.createAttribute(
        {.id = 1, .logical_name = "Code  ", .physical_name = "CODE  ", .data_type_id = 22});
    // Line ends count as trailing blanks too: "ORDERS \r\n" comes back as "ORDERS".
    model.createEntity(10001, "Order  ", "ORDERS \r\n", 0, 0, "");
    Model back;
    ASSERT_TRUE(readModelBytes(back, modelFileBytes(model), LoadMode::Full, nullptr));
    EXPECT_EQ(back.attributeAt(0)->logical_name, "Code  ");
    EXPECT_EQ(back.attributeAt(0)->physical_name, "CODE");
    EXPECT_EQ(back.entityAt(0)->logical_name, "Order  ");
    EXPECT_EQ(back.entityAt(0)->physical_name, "ORDERS");
}

// A name that fills all 30 columns leaves no blank before the next field, so fields can be told
// apart by their columns only and never by the blanks between them.
TEST(ZerFormat, IndexNameOfThirtyCharactersTouchesItsFlags) {
    Model model;
    model.createAttribute({.id = 1, .logical_name = "A", .physical_name = "A", .data_type_id = 22});
    Entity* e = model.createEntity(10001, "T", "T", 0, 0, "");
    model.addEntityAttribute(e, 1, NN, 0, 0);
    const std::string name(30, 'N');
    Index* index = model.createIndex(model.next_index_id, name, e->id, INDEX_UNIQUE);
    Model::addIndexColumn(index, 1, 1);
    const auto lines = linesAfterHeader(modelFileBytes(model));
    // The identifier is 2 because the table's primary-key index already took 1. Then come the
    // entity, the name, the flags (16 for INDEX_UNIQUE), the number of columns and, for the one
    // column, its attribute and the last argument of addIndexColumn().
    const std::string expected = "    2"
                                 "10001" +
                                 name +
                                 "   16"
                                 "    1"
                                 "    1"
                                 "    1";
    // The two add-in text lengths are the last lines of the file, so the third from the end is the
    // last index line.
    EXPECT_EQ(lines[lines.size() - 3], expected);
}

TEST(ZerFormat, EntityWithoutKeyHasNoKeyIndexLineAndGetsAFreshOne) {
    Model model;
    model.createAttribute({.id = 1, .logical_name = "A", .physical_name = "A", .data_type_id = 22});
    Entity* e = model.createEntity(10001, "Plain", "PLAIN", 5, 5, "");
    model.addEntityAttribute(e, 1, NN, 0, 0);
    const std::string bytes = modelFileBytes(model);
    const auto lines = linesAfterHeader(bytes);
    EXPECT_EQ(lines[lines.size() - 3], "0"); // index count
    Model back;
    ASSERT_TRUE(readModelBytes(back, bytes, LoadMode::Full, nullptr));
    const Entity& b = *back.entityAt(0);
    // The key index has no columns and is not written, yet a model that was read must have one for
    // each entity. The reader makes it, named IPK_ and the physical name.
    ASSERT_NE(b.primary_key, nullptr);
    EXPECT_EQ(b.primary_key->name, "IPK_PLAIN");
    EXPECT_EQ(b.primary_key->column_count, 0);
    EXPECT_EQ(b.primary_key->flags, 0x11);
}

TEST(ZerFormat, NegativeIdentifiersReadBackAsTheModelHoldsThem) {
    Model model;
    model.createAttribute(
        {.id = 5, .logical_name = "First", .physical_name = "FIRST", .data_type_id = 22});
    // Identifiers are 16-bit numbers with a sign. -3 is written as "   -3" and must stay -3 on
    // reading, not turn into a large positive number.
    model.createAttribute({.id = -3,
                           .parent_id = 5,
                           .logical_name = "Wrapped",
                           .physical_name = "WRAPPED",
                           .data_type_id = 22});
    const std::string bytes = modelFileBytes(model);
    Model back;
    std::string message;
    ASSERT_TRUE(readModelBytes(back, bytes, LoadMode::Full, &message)) << message;
    ASSERT_EQ(back.attributeCount(), 2);
    EXPECT_EQ(back.attributeAt(1)->id, -3);
    EXPECT_EQ(modelFileBytes(back), bytes);
}

// Every number is written as "%<width>d" of the value held to its field and reads back as
// written: numbers of every length, both signs and past either end of their fields.
TEST(ZerFormat, NumbersOfEveryLengthFillTheirFieldsAsPrintfWould) {
    // The values also serve as identifiers and must stay distinct after being held to five
    // columns, because a repeated identifier is refused. -32768 becomes -9999, so the list has
    // -9998 next to it and not -9999.
    const std::vector<int> values = {0, 7, 42, 999, 4321, 32767, -1, -42, -99, -999, -9998, -32768};
    // Five columns show -9999 .. 99999 and three show -99 .. 999, the minus sign taking one
    // column. For 4321 the identifier stays 4321 and the length becomes 999; for -999 the
    // identifier stays and the length becomes -99.
    auto held = [](int value, int width) {
        const int max = width == 5 ? 99999 : 999, min = width == 5 ? -9999 : -99;
        return std::clamp(value, min, max);
    };
    Model model;
    for (std::size_t i = 0; i < values.size(); ++i)
        model.createAttribute({.id = static_cast<std::int16_t>(values[i]),
                               .logical_name = "A",
                               .physical_name = "A",
                               .data_type_id = 22,
                               .length = static_cast<std::int16_t>(values[i])});
    const std::string bytes = modelFileBytes(model);
    const auto lines = linesAfterHeader(bytes);
    // There must be a line for each value behind the count line, or the indexing by 1 + i below
    // would run past the end.
    ASSERT_GT(lines.size(), values.size());
    Model back;
    std::string message;
    ASSERT_TRUE(readModelBytes(back, bytes, LoadMode::Full, &message)) << message;
    ASSERT_EQ(back.attributeCount(), static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%5d    0  1A  1A   22%3d0  0", held(values[i], 5),
                      held(values[i], 3));
        EXPECT_EQ(lines[1 + i], expected) << values[i];
        EXPECT_EQ(back.attributeAt(static_cast<int>(i))->id, held(values[i], 5)) << values[i];
        EXPECT_EQ(back.attributeAt(static_cast<int>(i))->length, held(values[i], 3)) << values[i];
    }
}

TEST(ZerFormat, RepeatedIdentifiersAreRefusedWithTheirLine) {
    // Records are found by identifier: a file with one identifier twice in a kind would
    // give the model two records that look-ups cannot tell apart.
    Model model;
    model.createAttribute(
        {.id = 5, .logical_name = "First", .physical_name = "FIRST", .data_type_id = 22});
    model.createAttribute(
        {.id = 5, .logical_name = "Second", .physical_name = "SECOND", .data_type_id = 22});
    Model back;
    std::string message;
    EXPECT_FALSE(readModelBytes(back, modelFileBytes(model), LoadMode::Full, &message));
    EXPECT_EQ(message, "Cannot open ZER file\n\n- the file is damaged at line 5: attribute: its "
                       "identifier is used twice.");
    EXPECT_EQ(back.attributeCount(), 0);
}

TEST(ZerFormat, RecordsOfAMissingEntityAreLeftOut) {
    Model model;
    model.createAttribute({.id = 1, .logical_name = "A", .physical_name = "A", .data_type_id = 22});
    Entity* kept = model.createEntity(10001, "Kept", "KEPT", 0, 0, "");
    model.addEntityAttribute(kept, 1, PK | NN, 0, 0);
    Entity* gone = model.createEntity(10002, "Gone", "GONE", 0, 0, "");
    model.createRelationship(
        {.id = 1, .parent_id = 10001, .child_id = 10002, .nulls_allowed = 1, .name = "R"});
    model.destroyEntity(gone); // without detaching its relationship first
    // No entity 10009 exists. Written out, this index, like the relationship above that has lost
    // its child, would make the reader refuse the whole file, so the writer has to leave such
    // records out and count only those it keeps.
    Index* stray = model.createIndex(model.next_index_id, "IX_STRAY", 10009, 0);
    Model::addIndexColumn(stray, 1, 0);
    Model back;
    std::string message;
    ASSERT_TRUE(readModelBytes(back, modelFileBytes(model), LoadMode::Full, &message)) << message;
    EXPECT_EQ(back.relationshipCount(), 0);
    // The one index left is the primary key of KEPT, which has a column.
    EXPECT_EQ(back.countIndexesWithColumns(), 1);
    EXPECT_EQ(back.entityCount(), 1);
}

TEST(ZerFormat, AddInTextsAreRawBytesAfterTheirLengthLines) {
    Model model;
    model.setBeginText("");
    model.setEndText("END\r\nGO");
    const std::string bytes = modelFileBytes(model);
    // An empty text is just its length line, with nothing between it and the next length. In the
    // add-in texts line ends stay as they are and are counted: 3 + 2 + 2 = 7.
    EXPECT_EQ(bytes.substr(bytes.size() - 16), "0\r\n0\r\n7\r\nEND\r\nGO"); // index count first
    Model back;
    ASSERT_TRUE(readModelBytes(back, bytes, LoadMode::Full, nullptr));
    EXPECT_EQ(back.add_in.begin_text, "");
    EXPECT_EQ(back.add_in.end_text, "END\r\nGO");
}

TEST(ZerFormat, SpecialServerCodeFillsHeaderColumns15To20) {
    Model model;
    model.stamp.db_server = DB_SPECIAL;
    EXPECT_EQ(modelFileBytes(model).substr(15, 6), "524288");
    model.stamp.db_server = DB_MYSQL;
    // A short code stands at the left of its six columns with blanks behind it, so the header
    // keeps its size whatever the server.
    EXPECT_EQ(modelFileBytes(model).substr(15, 6), "256   ");
}

TEST(ZerFormat, TodaysServersAndTheirTypesReadBack) {
    for (const std::int32_t server : {DB_POSTGRESQL, DB_SQLITE, DB_MARIADB}) {
        Model model;
        model.catalogue.buildDataTypeCatalogue();
        model.stamp.db_server = server;
        model.createAttribute({.id = 1,
                               .logical_name = "Flag",
                               .physical_name = "FLAG",
                               .data_type_id = 1001}); // BOOLEAN
        const std::string bytes = modelFileBytes(model);
        std::string code = std::to_string(server);
        // The same left-aligned form as in the header: the code is filled up with blanks to six
        // columns.
        code.resize(6, ' ');
        EXPECT_EQ(bytes.substr(15, 6), code);
        Model back;
        back.catalogue.buildDataTypeCatalogue();
        ASSERT_TRUE(readModelBytes(back, bytes, LoadMode::Full, nullptr)) << server;
        EXPECT_EQ(back.stamp.db_server, server);
        EXPECT_EQ(back.findAttribute(1)->data_type_id, 1001);
        EXPECT_EQ(modelFileBytes(back), bytes);
    }
}

// Values that do not fit their fixed columns are held to what the columns can show, so the
// file always reads back as it was written.
struct OversizedCase {
    // One change that pushes a value past its columns, and what the model must hold after a write
    // and a read. `check` gets the model that was read, not the one that was changed.
    const char* name;
    void (*change)(Model&);
    void (*check)(const Model&);
};

const OversizedCase OVERSIZED[] = {
    {"index names over 30 characters are cut and stay unique",
     [](Model& m) {
         Entity* e = m.entityAt(0);
         // All three names share their first 30 characters, "IX_A_VERY_LONG_INDEX_NAME_OF_T", so
         // cutting alone would give three equal names.
         for (const char* tail : {"_FIRST", "_SECOND", ""}) {
             Index* index =
                 m.createIndex(m.next_index_id,
                               std::string("IX_A_VERY_LONG_INDEX_NAME_OF_TABLE") + tail, e->id, 0);
             Model::addIndexColumn(index, 1, 0);
         }
         // This name is exactly 30 characters long and is created last. It still keeps its text,
         // so the names that fit have to be known before the cut ones are numbered.
         Index* fits = m.createIndex(m.next_index_id, "IX_A_VERY_LONG_INDEX_NAME_OF_2", e->id, 0);
         Model::addIndexColumn(fits, 1, 0);
     },
     [](const Model& m) {
         std::vector<std::string> names;
         // The table's primary-key index is skipped, since the case is about the four indexes
         // created above.
         for (int i = 0; i < m.indexCount(); ++i)
             if (!(m.indexAt(i)->flags & INDEX_PRIMARY)) names.push_back(m.indexAt(i)->name);
         // "_2" belongs to the name that fits, so the cut names go on with "_3"
         EXPECT_EQ(names, (std::vector<std::string>{
                              "IX_A_VERY_LONG_INDEX_NAME_OF_T", "IX_A_VERY_LONG_INDEX_NAME_OF_3",
                              "IX_A_VERY_LONG_INDEX_NAME_OF_4", "IX_A_VERY_LONG_INDEX_NAME_OF_2"}));
     }},
    {"lengths over 999 and scales over 9 are held to their columns",
     [](Model& m) {
         m.setDataType(m.attributeAt(0), {.data_type_id = 22, .length = 4000, .decimals = 12});
     },
     [](const Model& m) {
         EXPECT_EQ(m.attributeAt(0)->length, 999);
         EXPECT_EQ(m.attributeAt(0)->decimals, 9);
     }},
    {"positions beyond four columns are held to -999 .. 9999",
     [](Model& m) {
         // Four columns with a sign hold -999 .. 9999, so 12000 becomes 9999 and -5000 becomes
         // -999; the stamp position follows the same rule.
         m.setPosition(m.entityAt(0), 12000, -5000);
         m.setStampPosition(-32000, 32000);
     },
     [](const Model& m) {
         EXPECT_EQ(m.entityAt(0)->x, 9999);
         EXPECT_EQ(m.entityAt(0)->y, -999);
         EXPECT_EQ(m.stamp.x, -999);
         EXPECT_EQ(m.stamp.y, 9999);
     }},
    {"descriptions over 999 bytes keep their first 999",
     [](Model& m) { m.setDescription(m.entityAt(0), std::string(1500, 'd')); },
     [](const Model& m) { EXPECT_EQ(m.entityAt(0)->description, std::string(999, 'd')); }},
    {"stamp texts over their columns are cut",
     [](Model& m) {
         m.stamp.project = std::string(40, 'p');
         // The dates have 16 columns, so the seconds and the remark are lost and "2024-01-01
         // 10:00" remains.
         m.stamp.created = "2024-01-01 10:00:00 (local)";
     },
     [](const Model& m) {
         EXPECT_EQ(m.stamp.project, std::string(30, 'p'));
         EXPECT_EQ(m.stamp.created, "2024-01-01 10:00");
     }},
    {"line breaks in names do not split their lines",
     [](Model& m) {
         m.setLogicalName(m.entityAt(0), "Two\r\nlines");
         m.setIndexName(m.findIndex(m.entityAt(0)->primary_key->id), "PK\nX");
     },
     [](const Model& m) {
         EXPECT_EQ(m.entityAt(0)->logical_name, "Two\r\nlines");
         EXPECT_EQ(m.entityAt(0)->primary_key->name, "PK\nX");
     }},
};

class ZerOversized : public ::testing::TestWithParam<OversizedCase> {};

TEST_P(ZerOversized, FileReadsBackAsWritten) {
    Model model;
    model.createAttribute({.id = 1, .logical_name = "A", .physical_name = "A", .data_type_id = 22});
    Entity* e = model.createEntity(10001, "T", "T", 0, 0, "");
    // The column has to be a key column: a primary-key index without columns is not written, and
    // the case that renames this index would get a freshly made name back.
    model.addEntityAttribute(e, 1, PK | NN, 0, 0);
    GetParam().change(model);
    const std::string bytes = modelFileBytes(model);
    Model back;
    std::string message;
    ASSERT_TRUE(readModelBytes(back, bytes, LoadMode::Full, &message)) << message;
    GetParam().check(back);
    // Writing the model that was read must give the same bytes, so a value held to its columns
    // once is not changed by a second round.
    EXPECT_EQ(modelFileBytes(back), bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZerOversized, ::testing::ValuesIn(OVERSIZED), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

namespace {

// 1000 tables without key columns, each with `per_table` indexes of its one column: each table
// also keeps an empty primary-key index, which the file does not hold.
std::string keylessTablesFile(int per_table) {
    Model model;
    for (int t = 0; t < 1000; ++t) {
        const std::string name = "T" + std::to_string(t);
        // The identifiers are handed out from 1 upwards in step with the loop, and the code below
        // relies on it: table t uses attribute t + 1.
        model.createAttribute({.id = model.next_attribute_id,
                               .logical_name = name + ".C",
                               .physical_name = "C",
                               .data_type_id = 22});
        Entity* e = model.createEntity(model.next_entity_id, name, name, 0, 0, "");
        model.addEntityAttribute(e, static_cast<std::int16_t>(t + 1), NN, 0, 0);
        for (int i = 0; i < per_table; ++i) {
            Index* x =
                model.createIndex(model.next_index_id, name + "_" + std::to_string(i), e->id, 0);
            Model::addIndexColumn(x, static_cast<std::int16_t>(t + 1), 0);
        }
    }
    return modelFileBytes(model);
}

} // namespace

TEST(ZerFormat, KeylessTablesWithIndexesUpToTheStoreAreHeldWhole) {
    const std::string bytes = keylessTablesFile(2);
    Model back;
    std::string message;
    ASSERT_TRUE(readModelBytes(back, bytes, LoadMode::Full, &message)) << message;
    // This is the exact limit: 2 x 1000 indexes from the file and 1000 empty primary-key indexes
    // made by the reader fill all 3000 places.
    EXPECT_EQ(back.indexCount(), MAX_INDEXES);
    EXPECT_EQ(back.countIndexesWithColumns(), 2000);
    EXPECT_EQ(modelFileBytes(back), bytes);
}

TEST(ZerFormat, AFileWithMoreIndexesThanTheModelHoldsIsRefusedNotCut) {
    // 2500 indexes and an empty primary-key index for each of the 1000 tables: 3500.
    std::string bytes = keylessTablesFile(2);
    // The relationship count, 0, stands directly before the index count. Searching for both lines
    // together avoids hitting a 2000 elsewhere in the file.
    const std::string count = "\r\n0\r\n2000\r\n";
    const std::size_t at = bytes.find(count);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, count.size(), "\r\n0\r\n2500\r\n");
    std::string more;
    char line[100];
    // The 500 lines are written as text because the building model is already full at 3000
    // indexes. Each must be valid in itself, so that only the total is refused: identifiers from
    // 5000 on are unused, and line i names table 10001 + i and that table's own column, i + 1.
    for (int i = 0; i < 500; ++i) {
        std::snprintf(line, sizeof line, "%5d%5d%-30s%5d%5d%5d%5d\r\n", 5000 + i, 10001 + i,
                      ("IX_MORE_" + std::to_string(i)).c_str(), 0, 1, i + 1, 0);
        more += line;
    }
    // Both lengths are "0" with a line end, 3 bytes each, so six bytes from the end is the place
    // right after the last index line.
    bytes.insert(bytes.size() - 6, more); // before the two add-in text lengths
    Model back;
    back.createAttribute(
        {.id = 1, .logical_name = "Kept", .physical_name = "KEPT", .data_type_id = 22});
    std::string message;
    EXPECT_FALSE(readModelBytes(back, bytes, LoadMode::Full, &message));
    EXPECT_EQ(message,
              "Cannot open ZER file\n\n- the model needs 3500 indexes (2500 in the file and "
              "an empty primary-key index for each of 1000 tables without one), more "
              "than the 3000 a model can hold.");
    EXPECT_EQ(back.attributeCount(), 1) << "the model stays as it was";
}

TEST(ZerFormat, AnEntityOfMoreColumnsThanATableHoldsIsRefusedWhole) {
    // A table of 200 columns, then one more column line and a head line that counts it.
    Model model;
    for (int a = 1; a <= 201; ++a)
        model.createAttribute({.id = static_cast<std::int16_t>(a),
                               .logical_name = "W.C" + std::to_string(a),
                               .physical_name = "C" + std::to_string(a),
                               .data_type_id = 22});
    Entity* small = model.createEntity(10001, "Small", "SMALL", 0, 0, "");
    model.addEntityAttribute(small, 1, PK | NN, 0, 0);
    Entity* wide = model.createEntity(10002, "Wide", "WIDE", 0, 0, "");
    // The return value 1 confirms that the column was added; the table must really be at its limit
    // of 200 before the extra line goes in.
    for (int a = 1; a <= 200; ++a)
        ASSERT_EQ(model.addEntityAttribute(wide, static_cast<std::int16_t>(a), 0, 0, 0), 1);
    std::string bytes = modelFileBytes(model);
    // The head line is the entity in five columns and the column count in three, so 10002 and 200
    // stand together without a blank.
    const std::string head = "\r\n10002200\r\n";
    const std::size_t at = bytes.find(head);
    ASSERT_NE(at, std::string::npos);
    // The added line is attribute 201 in five columns, flags 0 in two and reference count 0 in
    // one. It matches the raised count, so the table is refused for its size and not for a line
    // that cannot be read.
    bytes.replace(at, head.size(), "\r\n10002201\r\n  201 00\r\n");

    Model back;
    back.createAttribute(
        {.id = 1, .logical_name = "Kept", .physical_name = "KEPT", .data_type_id = 22});
    const std::string before = modelFileBytes(back);
    std::string message;
    EXPECT_FALSE(readModelBytes(back, bytes, LoadMode::Full, &message));
    EXPECT_EQ(message, "Cannot open ZER file\n\n- table WIDE (line 211) has 201 columns, more "
                       "than the 200 a table can hold.");
    EXPECT_EQ(modelFileBytes(back), before) << "the model stays as it was";
}
