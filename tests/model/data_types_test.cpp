// The data type catalogue and the database servers.
#include "zdm/datatypes.h"

#include <gtest/gtest.h>

#include <set>

namespace zdm::test {
namespace {

// Each test that uses this fixture starts from a freshly built catalogue of its own, so entries
// added or destroyed in one test do not reach the next.
class DataTypesTest : public ::testing::Test {
protected:
    DataTypeCatalogue catalogue;
    void SetUp() override { catalogue.buildDataTypeCatalogue(); }

    // Stops at n names and gives fewer when the server offers fewer; the size is tested before the
    // push, so n = 0 gives an empty list.
    std::vector<std::string> firstDisplayNames(std::int32_t code, std::size_t n) const {
        std::vector<std::string> names;
        for (const DataType* type : catalogue.typesOfServer(code)) {
            if (names.size() == n) break;
            names.push_back(type->display_name);
        }
        return names;
    }
};

// Uses a plain catalogue, not the fixture, because the fixture has already built it. Look-ups
// before the build must answer null or 0.
TEST(DataTypeCatalogue, StartsEmpty) {
    DataTypeCatalogue empty;
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.findDataType(1), nullptr);
    EXPECT_EQ(empty.findDataTypeId("CHAR", 1), 0);
}

// The built-in types take the positions from 0 and today's types follow them, so the last valid
// position after a build is ALL_TYPES - 1.
constexpr int ALL_TYPES = BUILT_IN_DATA_TYPES + TODAYS_DATA_TYPES;

TEST_F(DataTypesTest, BuildGivesTheNinetyFiveTypesWithTheirIdentifiers) {
    EXPECT_EQ(catalogue.count(), ALL_TYPES);
    // The counter goes on from the largest built-in identifier, 95, although today's types have
    // identifiers above 1000. Were those counted, types added by the user would start in the wrong
    // range.
    EXPECT_EQ(catalogue.next_data_type_id, 96);
    std::set<int> ids;
    for (int i = 0; i < BUILT_IN_DATA_TYPES; ++i) {
        ids.insert(catalogue.at(i)->id);
        EXPECT_TRUE(catalogue.at(i)->server_mask & DB_SPECIAL) << catalogue.at(i)->name;
    }
    // 95 different values with 1 as the smallest and 95 as the largest can only be 1 to 95 without
    // a gap, so the three checks together prove the whole set.
    EXPECT_EQ(ids.size(), 95u);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 95);
    // Position and identifier are independent: position 0 holds identifier 63 and position 94
    // holds 62. Code must not derive one from the other.
    EXPECT_EQ(catalogue.at(0)->id, 63);
    EXPECT_EQ(catalogue.at(0)->display_name, "BIGINT");
    EXPECT_EQ(catalogue.at(1)->display_name, "BIGINT(n)");
    EXPECT_EQ(catalogue.at(7)->display_name, "BLOB(n,p)");
    EXPECT_EQ(catalogue.at(94)->name, "UNKNOWN");
    EXPECT_EQ(catalogue.at(94)->id, 62);
    // The mask joins 0x80000, the code named SPECIAL, with the low eight bits, where the codes 1,
    // 2, 4 and 8 lie; MySQL's 256 is not in it.
    EXPECT_EQ(catalogue.at(94)->server_mask, 0x800FF);
}

// Today's servers' own types follow the built-in ones with identifiers of their own, offered
// by today's servers alone; none of the six servers sees them, so their lists and look-ups
// are as before.
TEST_F(DataTypesTest, TodaysTypesFollowTheBuiltInOnes) {
    std::set<int> ids;
    for (int i = BUILT_IN_DATA_TYPES; i < ALL_TYPES; ++i) {
        const DataType* type = catalogue.at(i);
        ids.insert(type->id);
        EXPECT_GT(type->id, 1000) << type->name;
        // The two mask checks belong together: the first forbids bits of other servers, the second
        // demands at least one bit of today's servers, so a mask of 0 fails too.
        EXPECT_EQ(type->server_mask & ~TODAYS_SERVERS, 0) << type->name;
        EXPECT_NE(type->server_mask & TODAYS_SERVERS, 0) << type->name;
    }
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(TODAYS_DATA_TYPES));
    EXPECT_EQ(catalogue.at(BUILT_IN_DATA_TYPES)->display_name, "BOOLEAN");
}

// The form is the number of parameters written after the type name: 0 for BOOLEAN, 1 for
// DATETIME(n). An expected 0 means that the look-up finds nothing for that server.
struct ServerFindCase {
    const char* name;
    const char* type_name;
    std::int16_t form;
    std::int32_t server;
    std::int16_t expected;
};

// The fixture is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class FindForServer : public DataTypesTest, public ::testing::WithParamInterface<ServerFindCase> {};

TEST_P(FindForServer, SeesTodaysTypesOnlyOnTheirServers) {
    const ServerFindCase& c = GetParam();
    EXPECT_EQ(catalogue.findDataTypeId(c.type_name, c.form, c.server), c.expected) << c.name;
}

// The server restricts today's own types but not the built-in ones. BOOLEAN gives 1001 on
// PostgreSQL and 0 on MySQL, while LONG RAW gives 25 even on SQLite. INTEGER on PostgreSQL is the
// built-in entry 22, the same one that a look-up without a server finds.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindForServer,
    ::testing::Values(ServerFindCase{"boolean on PostgreSQL", "boolean", 0, DB_POSTGRESQL, 1001},
                      ServerFindCase{"boolean on SQLite", "BOOLEAN", 0, DB_SQLITE, 1001},
                      ServerFindCase{"boolean on MySQL", "BOOLEAN", 0, DB_MYSQL, 0},
                      ServerFindCase{"boolean on SPECIAL", "BOOLEAN", 0, DB_SPECIAL, 0},
                      ServerFindCase{"json on MariaDB", "json", 0, DB_MARIADB, 1008},
                      ServerFindCase{"datetime(fsp) on MariaDB", "DATETIME", 1, DB_MARIADB, 1011},
                      ServerFindCase{"datetime(fsp) on MySQL", "DATETIME", 1, DB_MYSQL, 0},
                      ServerFindCase{"shared integer", "integer", 0, DB_POSTGRESQL, 22},
                      ServerFindCase{"built-in types on any server", "LONG RAW", 0, DB_SQLITE, 25}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The offered names are those that must be present, not the full list, so a further type on a
// server does not break the test.
struct TodaysServerCase {
    const char* name;
    std::int32_t code;
    std::vector<std::string> offered;
};

class TodaysServers : public DataTypesTest,
                      public ::testing::WithParamInterface<TodaysServerCase> {};

TEST_P(TodaysServers, OfferTheirTypes) {
    // The set is for membership alone: neither the order nor a repeated display name matters here,
    // unlike in the test of the six servers below.
    std::set<std::string> names;
    for (const DataType* type : catalogue.typesOfServer(GetParam().code))
        names.insert(type->display_name);
    for (const std::string& name : GetParam().offered)
        EXPECT_TRUE(names.count(name)) << GetParam().name << ": " << name;
}

INSTANTIATE_TEST_SUITE_P(
    Servers, TodaysServers,
    ::testing::Values(
        TodaysServerCase{"PostgreSQL",
                         DB_POSTGRESQL,
                         {"SMALLINT",    "INTEGER",      "BIGINT",     "SERIAL",
                          "BIGSERIAL",   "NUMERIC(n,p)", "REAL",       "DOUBLE PRECISION",
                          "BOOLEAN",     "CHAR(n)",      "VARCHAR(n)", "TEXT",
                          "BYTEA",       "DATE",         "TIME",       "TIMESTAMP",
                          "TIMESTAMPTZ", "INTERVAL",     "UUID",       "JSON",
                          "JSONB",       "INET",         "MONEY"}},
        TodaysServerCase{
            "SQLite",
            DB_SQLITE,
            {"INTEGER", "REAL", "TEXT", "BLOB", "NUMERIC", "VARCHAR(n)", "DATETIME", "BOOLEAN"}},
        TodaysServerCase{"MariaDB",
                         DB_MARIADB,
                         {"BIGINT", "INT", "DATETIME", "DATETIME(n)", "TIMESTAMP(n)", "JSON",
                          "BIGINT UNSIGNED", "TINYINT(n)", "LONGTEXT", "YEAR"}}),
    [](const auto& info) { return "server" + std::to_string(info.index); });

TEST_F(DataTypesTest, MariaDbOffersEveryMySqlTypeButTheAliasesItDoesNotKeep) {
    for (const DataType* type : catalogue.typesOfServer(DB_MYSQL)) {
        // DECIMAL counts as an alias with fewer than two parameters, so DECIMAL and DECIMAL(n) are
        // left out for MariaDB while DECIMAL(n,p) stays.
        const bool alias = type->name == "NUMERIC" || type->name == "REAL" ||
                           (type->name == "DECIMAL" && type->form < 2);
        // Comparing with !alias checks both directions: an alias must lack the MariaDB bit, and
        // any other MySQL type must have it. A new MySQL type therefore needs a decision about
        // MariaDB as well.
        EXPECT_EQ((type->server_mask & DB_MARIADB) != 0, !alias) << type->display_name;
    }
}

// A second build replaces the content instead of adding to it: USERTYPE had taken identifier 96,
// and afterwards it is gone and 96 is the next one again.
TEST_F(DataTypesTest, RebuildStartsAgain) {
    catalogue.createDataTypeWithNextId("USERTYPE", 0, DB_ORACLE);
    catalogue.buildDataTypeCatalogue();
    EXPECT_EQ(catalogue.count(), ALL_TYPES);
    EXPECT_EQ(catalogue.next_data_type_id, 96);
    EXPECT_EQ(catalogue.findDataTypeId("USERTYPE", 0), 0);
}

// The count is the exact number of types offered, while first holds just the beginning of the
// list. Adding a built-in type changes the count of SPECIAL and of the servers in its mask.
struct ServerCase {
    const char* name;
    std::int32_t code;
    std::size_t count;
    std::vector<std::string> first;
};

class TypesOfServer : public DataTypesTest, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(TypesOfServer, OffersTheServersTypesInCatalogueOrder) {
    const ServerCase& c = GetParam();
    EXPECT_EQ(catalogue.typesOfServer(c.code).size(), c.count) << c.name;
    // The helper is asked for as many names as the case lists, so the two vectors have the same
    // length unless the server offers too few.
    EXPECT_EQ(firstDisplayNames(c.code, c.first.size()), c.first) << c.name;
}

// SPECIAL sees the 95 built-in types and none of today's. Code 0 has no bit in common with any
// mask, so its list is empty.
INSTANTIATE_TEST_SUITE_P(
    Servers, TypesOfServer,
    ::testing::Values(
        ServerCase{
            "SQL Server", DB_MSSQL, 43, {"BINARY(n)", "BIT", "CHAR", "CHAR(n)", "CHARACTER"}},
        ServerCase{"MySQL", DB_MYSQL, 41, {"BIGINT", "BIGINT(n)", "BLOB", "CHAR(n)", "DATE"}},
        ServerCase{"Oracle", DB_ORACLE, 21, {"CHAR(n)", "DATE", "DECIMAL(n,p)"}},
        ServerCase{"SQLBase", DB_SQLBASE, 15, {"CHAR(n)", "DATE", "DATETIME"}},
        ServerCase{"Sybase", DB_SYBASE, 21, {"BINARY(n)", "CHAR(n)", "DATE"}},
        ServerCase{"special", DB_SPECIAL, 95, {"BIGINT", "BIGINT(n)", "BINARY"}},
        ServerCase{"no server", 0, 0, {}}),
    [](const auto& info) { return "server" + std::to_string(info.index); });

TEST_F(DataTypesTest, OracleListsRawWithLengthOnce) {
    int raw = 0;
    for (const DataType* type : catalogue.typesOfServer(DB_ORACLE))
        raw += type->display_name == "RAW(n)";
    EXPECT_EQ(raw, 1);
}

// These look-ups name no server. Name and form together pick the entry: VARCHAR gives 48 with form
// 0, 49 with form 1 and 0 with form 2, since there is no such entry.
struct FindCase {
    const char* name;
    const char* type_name;
    std::int16_t form;
    std::int16_t expected;
};

class FindDataTypeId : public DataTypesTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindDataTypeId, MatchesNameIgnoringCaseAndForm) {
    const FindCase& c = GetParam();
    EXPECT_EQ(catalogue.findDataTypeId(c.type_name, c.form), c.expected) << c.name;
}

// Unknown names, an empty name and a form that no type has give 0 and not the identifier of the
// UNKNOWN type, which is 62. A caller that wants the fallback type has to look it up by its name.
INSTANTIATE_TEST_SUITE_P(Cases, FindDataTypeId,
                         ::testing::Values(FindCase{"lower case with length", "varchar", 1, 49},
                                           FindCase{"without length", "VARCHAR", 0, 48},
                                           FindCase{"no two-parameter VARCHAR", "VARCHAR", 2, 0},
                                           FindCase{"RAW with length", "RAW", 1, 37},
                                           FindCase{"fallback type", "UNKNOWN", 0, 62},
                                           FindCase{"star schema integer", "INTEGER", 0, 22},
                                           FindCase{"star schema text", "CHAR", 1, 7},
                                           FindCase{"name with a blank", "double precision", 2, 69},
                                           FindCase{"unknown name", "GEOMETRY", 0, 0},
                                           FindCase{"empty name", "", 0, 0},
                                           FindCase{"form out of range", "CHAR", 7, 0}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(DataTypesTest, UserTypesTakeTheNextIdentifiers) {
    // The first free identifier is 96, right after the built-in ones, whatever identifiers today's
    // types have.
    DataType* first = catalogue.createDataTypeWithNextId("DOMAIN_A", 0, DB_ORACLE);
    DataType* second = catalogue.createDataTypeWithNextId("DOMAIN_B", 0, DB_ORACLE);
    EXPECT_EQ(first->id, 96);
    EXPECT_EQ(second->id, 97);
    EXPECT_EQ(catalogue.findDataTypeId("domain_b", 0), 97);
    EXPECT_EQ(catalogue.findDataType(96), first);
    // New entries go to the end: the first one takes position ALL_TYPES and the second ALL_TYPES +
    // 1.
    EXPECT_EQ(catalogue.dataTypePosition(second), ALL_TYPES + 1);
}

TEST_F(DataTypesTest, FullCatalogueLeavesTheEntryOutside) {
    // The same name is added again and again; neither name nor form has to be unique in the
    // catalogue.
    while (catalogue.count() < MAX_DATA_TYPES)
        catalogue.createDataTypeWithNextId("T", 0, DB_MSSQL);
    // The flag does not mean that the last place is taken, but that an entry found no place: it is
    // still false here and becomes true with the next creation.
    EXPECT_FALSE(catalogue.full);
    // The entry is still made and returned, so a null check does not reveal the overflow. It has
    // no position, cannot be found by name, and the caller has to destroy it.
    DataType* extra = catalogue.createDataTypeWithNextId("EXTRA", 0, DB_MSSQL);
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(catalogue.full);
    EXPECT_EQ(catalogue.count(), MAX_DATA_TYPES);
    EXPECT_EQ(catalogue.findDataTypeId("EXTRA", 0), 0);
    EXPECT_EQ(catalogue.dataTypePosition(extra), -1);
    // Destroying an entry without a position must not close a gap, or a stored entry would be
    // lost; the count below shows that none was.
    catalogue.destroyDataType(extra);
    EXPECT_EQ(catalogue.count(), MAX_DATA_TYPES);
}

TEST_F(DataTypesTest, DestroyMovesTheLastEntryIntoTheGap) {
    const DataType* last = catalogue.at(ALL_TYPES - 1);
    // Identifier 63 belongs to position 0, so the last entry must turn up there. Positions are
    // therefore not stable across a removal, and a loop that destroys entries has to allow for it.
    catalogue.destroyDataType(catalogue.findDataType(63));
    EXPECT_EQ(catalogue.count(), ALL_TYPES - 1);
    EXPECT_EQ(catalogue.at(0), last);
    EXPECT_EQ(catalogue.findDataType(63), nullptr);
    // Null is accepted and changes nothing, so the result of a failed look-up can be passed
    // straight on.
    catalogue.destroyDataType(nullptr);
    EXPECT_EQ(catalogue.count(), ALL_TYPES - 1);
}

TEST_F(DataTypesTest, FindsEveryEntryByItsIdentifierAfterAnyChange) {
    // The entry moved into a gap, the first of two with the same identifier, and identifiers
    // far from the built-in ones (negative and near the 16-bit end).
    DataType* moved = catalogue.findDataType(catalogue.at(94)->id);
    catalogue.destroyDataType(catalogue.findDataType(catalogue.at(0)->id));
    EXPECT_EQ(catalogue.findDataType(moved->id), moved);
    // createDataType takes the identifier as given, even one already in use. The look-up then goes
    // on answering with the earlier entry.
    DataType* twin = catalogue.createDataType(moved->id, "TWIN", 0, DB_MSSQL);
    EXPECT_EQ(catalogue.findDataType(moved->id), moved);
    catalogue.destroyDataType(moved);
    // With the first entry gone, the look-up must find the second one with the same identifier and
    // not answer null from a stale record.
    EXPECT_EQ(catalogue.findDataType(twin->id), twin);
    for (const std::int16_t id : {std::int16_t{-7}, std::int16_t{0}, std::int16_t{32000}}) {
        // Null before the creation proves that the identifier was free, so the entry found
        // afterwards can be no other than the one just made.
        EXPECT_EQ(catalogue.findDataType(id), nullptr) << id;
        DataType* made = catalogue.createDataType(id, "FAR", 0, DB_MSSQL);
        EXPECT_EQ(catalogue.findDataType(id), made) << id;
    }
    // This sweep relies on identifiers being unique again: moved is destroyed, so its twin is the
    // sole holder of that identifier, and the three far ones were free. With a duplicate left, the
    // later entry would fail.
    for (int position = 0; position < catalogue.count(); ++position) {
        const DataType* entry = catalogue.at(position);
        EXPECT_EQ(catalogue.findDataType(entry->id), entry) << entry->name;
    }
}

// The two nearest positions outside the valid range, one below 0 and one equal to the count, must
// give null instead of reading past the entries.
TEST_F(DataTypesTest, PositionsOutsideTheCatalogueGiveNull) {
    EXPECT_EQ(catalogue.at(-1), nullptr);
    EXPECT_EQ(catalogue.at(ALL_TYPES), nullptr);
}

struct ServerNameCase {
    std::int32_t code;
    const char* expected;
};

class ServerName : public ::testing::TestWithParam<ServerNameCase> {};

// The name is chosen by the whole code, not by testing bits: -1 has all its bits set and still
// gets the fallback. The fallback is the name of code 1, so an unknown code cannot be recognised
// by its name; isKnownServer tells them apart.
TEST_P(ServerName, NamesEveryCodeAndFallsBackToTheFirst) {
    EXPECT_STREQ(serverName(GetParam().code), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ServerName,
    ::testing::Values(ServerNameCase{1, "Centura SQLBase"},
                      ServerNameCase{2, "Microsoft SQL Server"}, ServerNameCase{4, "Oracle"},
                      ServerNameCase{8, "Sybase"}, ServerNameCase{256, "MySQL  [beta]"},
                      ServerNameCase{512, "PostgreSQL"}, ServerNameCase{1024, "SQLite"},
                      ServerNameCase{2048, "MariaDB / MySQL 8"},
                      ServerNameCase{524288, "SPECIAL - all data types"},
                      ServerNameCase{16, "Centura SQLBase"}, ServerNameCase{0, "Centura SQLBase"},
                      ServerNameCase{-1, "Centura SQLBase"}));

TEST(Servers, AreOfferedInOrder) {
    // The codes are written as numbers, so a changed value is noticed even where the constants
    // would change along with it. Each code is a single bit, as the type masks need, and 0x10 lies
    // in the unused stretch between 8 and 0x100.
    const std::int32_t expected[9] = {1, 2, 4, 8, 0x100, 0x200, 0x400, 0x800, 0x80000};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(SERVERS[i].code, expected[i]);
    EXPECT_TRUE(isKnownServer(0x400));
    EXPECT_FALSE(isKnownServer(0x10));
    EXPECT_FALSE(isKnownServer(0));
}

} // namespace
} // namespace zdm::test
