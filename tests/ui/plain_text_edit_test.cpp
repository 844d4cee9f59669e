// Multi-line model texts read from a text edit: CR LF line breaks, the byte limit of the model
// and the blanks at the end.
#include "qt_test_app.h"
#include "zdm/ui/plain_text_edit.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

TEST(ModelPlainText, ReadAsTheModelKeepsIt) {
    const struct {
        const char* name;
        QString shown;
        int max_bytes;
        std::string stored;
    } cases[] = {
        {"line breaks become CR LF", "one\ntwo", 254, "one\r\ntwo"},
        {"blanks and breaks at the end go", "one  \n\t\n", 254, "one"},
        {"a longer text is cut", QString(300, 'x'), 254, std::string(254, 'x')},
        {"a line break counts two", QString(250, 'x') + "\nabc", 254,
         std::string(250, 'x') + "\r\nab"},
        {"a break cut in half goes", QString(253, 'x') + "\ny", 254, std::string(253, 'x')},
        {"empty", "", 254, ""},
    };
    QPlainTextEdit edit;
    for (const auto& c : cases) {
        edit.setPlainText(c.shown);
        EXPECT_EQ(modelPlainText(edit, c.max_bytes), c.stored) << c.name;
    }
}

} // namespace
} // namespace zdm::test
