// The loader when the ODBC driver library cannot be found (this process names a file that
// does not exist through ZORVU_ODBC_PATH).
#include "zdm/zdbc.h"

#include <gtest/gtest.h>

#include <string>

#include <cstdlib>

namespace zdm::test {
namespace {

// Before any object is made: the driver library is looked for at a file that does not exist.
const bool named =
    setenv("ZORVU_ODBC_PATH", ZDM_BINARY_DIR "/no-such-folder/libzorvu_odbc.so", 1) == 0;

TEST(LoaderMissing, GivesNoObjectAndTellsWhy) {
    ASSERT_TRUE(named);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(zdb_init(ZDBC_KIND_ODBC), nullptr) << attempt;
        EXPECT_NE(std::string(zdb_load_error()).find("no-such-folder"), std::string::npos)
            << zdb_load_error();
    }
    EXPECT_STREQ(ZDBC_LOADER_MESSAGE, "Cannot load required ZORVU_DBC driver - the ZORVU_DBC "
                                      "driver library cannot be found or loaded.");
}

} // namespace
} // namespace zdm::test
