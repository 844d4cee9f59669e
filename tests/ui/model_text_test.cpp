// The widget boundary of texts: code page 1250 in the model, Unicode in widgets, and the
// line breaks of multi-line texts (CR LF in the model, LF in a text widget).
#include "zdm/ui/model_text.h"

#include <gtest/gtest.h>

namespace zdm {
namespace {

TEST(ModelText, CodePageTextsRoundTrip) {
    const std::string cp1250 = "K\xF3"
                               "d zbo\x9E\xED";
    EXPECT_EQ(fromModelText(cp1250), QStringLiteral("Kód zboží"));
    EXPECT_EQ(toModelText(QStringLiteral("Kód zboží")), cp1250);
    EXPECT_EQ(fromModelText(static_cast<const char*>(nullptr)), QString());
}

TEST(ModelText, LineBreaksAreCrLfInTheModel) {
    EXPECT_EQ(fromModelLines("one\r\ntwo\r\n"), QStringLiteral("one\ntwo\n"));
    EXPECT_EQ(toModelLines(QStringLiteral("one\ntwo")), "one\r\ntwo");
    EXPECT_EQ(toModelLines(QStringLiteral("one\r\ntwo")), "one\r\ntwo");
    EXPECT_EQ(toModelLines(fromModelLines("a\r\n\r\nb")), "a\r\n\r\nb");
}

} // namespace
} // namespace zdm
