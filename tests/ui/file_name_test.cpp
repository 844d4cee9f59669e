// Paths at the widget boundary: the bytes the file system names a file by, and the text a
// widget shows, unlike model texts, which are code page 1250.
#include "zdm/ui/file_dialogs.h"
#include "zdm/ui/model_text.h"

#include <QString>

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

TEST(FileName, PathsKeepTheirBytesThroughAWidget) {
    const QString shown = QString::fromUtf8("/home/u/Šárka/model ž.zer");
    const std::string path = toFileName(shown);
    EXPECT_EQ(path, "/home/u/\xC5\xA0\xC3\xA1rka/model \xC5\xBE.zer");
    EXPECT_EQ(fromFileName(path), shown);
    EXPECT_NE(path, toModelText(shown)) << "no code page 1250 for paths";
    EXPECT_EQ(fromFileName(""), QString());
}

} // namespace
} // namespace zdm::test
