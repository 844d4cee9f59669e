// The loader zorvu_dbc: objects of the ODBC kind, the live count of the driver library, and
// the place of the error code in an object.
#include "odbc_sandbox.h"
#include "zdm/zdbc_driver.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>

#include <cstdlib>

namespace zdm::test {
namespace {

// Before any object is made: the driver library is named exactly, as tests and unusual
// installations do.
const bool named = setenv("ZORVU_ODBC_PATH", ZDM_ODBC_PLUGIN, 1) == 0;

// The driver library the loader loaded (this process has ZORVU_ODBC_PATH name it).
ZdbDrvRefCountFunction refCount() {
    void* library = dlopen(ZDM_ODBC_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    if (!library) return nullptr;
    auto count = reinterpret_cast<ZdbDrvRefCountFunction>(dlsym(library, "zdb_drv_ref_count"));
    dlclose(library); // only drops the reference RTLD_NOLOAD took
    return count;
}

TEST(Loader, OdbcKindGivesSeparateObjectsAndCountsThem) {
    ASSERT_TRUE(named);
    OdbcSandbox::instance();
    Zdbc* first = zdb_init(ZDBC_KIND_ODBC);
    ASSERT_NE(first, nullptr) << zdb_load_error();
    EXPECT_STREQ(zdb_load_error(), "");
    ZdbDrvRefCountFunction count = refCount();
    ASSERT_NE(count, nullptr) << "the loader did not load " << ZDM_ODBC_PLUGIN;
    int before = count();
    Zdbc* second = zdb_init(ZDBC_KIND_ODBC);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(count(), before + 1);
    EXPECT_EQ(first->errorCode(), 0);
    EXPECT_EQ(zdb_free(second), 1);
    EXPECT_EQ(count(), before);
    EXPECT_EQ(zdb_free(first), 1);
    EXPECT_EQ(count(), before - 1);
}

TEST(Loader, UnknownKindGivesNoObject) {
    for (int kind : {0, 2, -1, 99}) {
        EXPECT_EQ(zdb_init(kind), nullptr) << kind;
        EXPECT_STRNE(zdb_load_error(), "") << kind;
    }
    EXPECT_EQ(zdb_free(nullptr), 0);
}

TEST(Loader, LastObjectReleasesTheEnvironmentAndANewOneGetsItBack) {
    OdbcSandbox::instance();
    for (int round = 0; round < 3; ++round) {
        ZdbcPtr db = newObject();
        ASSERT_TRUE(db);
        EXPECT_EQ(db->listDataSources(), 1) << round << ": " << errorText(*db);
        EXPECT_EQ(db->fetch(), 1) << round;
        EXPECT_EQ(meta(*db, ZDBC_META_DATA_SOURCE), SQLITE_DSN) << round;
    }
}

// Callers read the error code without a virtual call: it is the first data member, right
// after the virtual table pointer.
TEST(Loader, ErrorCodeIsTheFirstDataMember) {
    ZdbcPtr db = newObject();
    ASSERT_TRUE(db);
    EXPECT_EQ(db->listTables(), 0);
    std::int32_t raw = 0;
    std::memcpy(&raw, reinterpret_cast<const char*>(db.get()) + sizeof(void*), sizeof raw);
    EXPECT_EQ(raw, ZDBC_ERR_NOT_CONNECTED);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_NOT_CONNECTED);
}

TEST(Loader, ErrorTextsOfTheCodes) {
    EXPECT_STREQ(zdbcErrorText(0), "");
    EXPECT_STREQ(zdbcErrorText(1), "");
    EXPECT_STREQ(zdbcErrorText(2),
                 "Not connected - this operation requires data source connection.");
    EXPECT_STREQ(zdbcErrorText(14),
                 "Internal error (zorvu_odbc) - this is a strange thing that should not happen.");
    EXPECT_STREQ(zdbcErrorText(15), zdbcErrorText(14));
    EXPECT_STREQ(zdbcErrorText(1000), zdbcErrorText(14));
}

} // namespace
} // namespace zdm::test

namespace zdm::test {
namespace {

// The slot of a virtual operation: the Itanium C++ ABI gives a pointer to a virtual member
// function as 1 + its byte offset in the virtual table. The destructor takes the first two
// entries (complete and deleting destructor), so slot n of the interface is entry n + 1.
template <typename Member> long slotOf(Member member) {
    struct {
        std::uintptr_t pointer;
        std::ptrdiff_t adjustment;
    } representation;
    static_assert(sizeof(Member) == sizeof representation);
    std::memcpy(&representation, &member, sizeof representation);
    return static_cast<long>((representation.pointer - 1) / sizeof(void*)) - 1;
}

TEST(Loader, OperationsKeepTheirSlots) {
    const long slots[] = {
        slotOf(&Zdbc::connect),
        slotOf(&Zdbc::disconnect),
        slotOf(&Zdbc::prepare),
        slotOf(&Zdbc::prepareBind),
        slotOf(&Zdbc::run),
        slotOf(&Zdbc::executeBind),
        slotOf(&Zdbc::execute),
        slotOf(&Zdbc::bind),
        slotOf(&Zdbc::getData),
        slotOf(&Zdbc::bindAll),
        slotOf(&Zdbc::fetchInto),
        slotOf(&Zdbc::fetch),
        slotOf(&Zdbc::close),
        slotOf(&Zdbc::errorText),
        slotOf(&Zdbc::setFocus),
        slotOf(&Zdbc::getMeta),
        slotOf(&Zdbc::listDataSources),
        slotOf(&Zdbc::listCatalogs),
        slotOf(&Zdbc::listOwners),
        slotOf(&Zdbc::listTables),
        slotOf(&Zdbc::listColumns),
        slotOf(&Zdbc::listIndexes),
        slotOf(&Zdbc::listIndexColumns),
        slotOf(&Zdbc::listPrimaryKeys),
        slotOf(&Zdbc::listForeignKeys),
        slotOf(&Zdbc::listForeignKeyColumns),
        slotOf(&Zdbc::foreignKeysInto),
        slotOf(&Zdbc::describeColumnType),
        slotOf(&Zdbc::describeColumn),
        slotOf(&Zdbc::dbmsName),
    };
    for (long slot = 1; slot <= 30; ++slot)
        EXPECT_EQ(slots[slot - 1], slot) << slot;
}

} // namespace
} // namespace zdm::test
