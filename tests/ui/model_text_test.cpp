// The line breaks of multi-line texts at the widget boundary: CR LF in the model, LF in a
// text widget.
#include "zdm/ui/model_text.h"

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

TEST(ModelText, LineBreaksAreCrLfInTheModel) {
    EXPECT_EQ(fromModelLines("one\r\ntwo\r\n"), QStringLiteral("one\ntwo\n"));
    EXPECT_EQ(toModelLines(QStringLiteral("one\ntwo")), "one\r\ntwo");
    EXPECT_EQ(toModelLines(QStringLiteral("one\r\ntwo")), "one\r\ntwo");
    EXPECT_EQ(toModelLines(fromModelLines("a\r\n\r\nb")), "a\r\n\r\nb");
}

} // namespace
} // namespace zdm::test
