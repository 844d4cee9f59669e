// One page of the HTML report: templates filled printf-style, model texts escaped.
#pragma once

#include "zdm/generated_file.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace zdm::generators {

// A text of the model (a name, a description, a stamp text): written with "<", ">", "&" and
// '"' escaped, so no model text can add markup to a page.
struct Text {
    std::string_view value;
};
// Markup or a fixed label of the report, written as it is.
struct Markup {
    std::string_view value;
};
using Argument = std::variant<Text, Markup, int>;

std::string escapeHtml(std::string_view text);
// Appends the text escaped as escapeHtml does.
void appendEscaped(std::string& out, std::string_view text);

class HtmlPage {
public:
    explicit HtmlPage(OutputFile file) : file_(std::move(file)) {}

    bool open() { return file_.open(); }
    // Fills "%s" and "%d" with the arguments in order and "%%" with "%"; every "\n" of the
    // template becomes CR LF.
    void put(std::string_view form, std::initializer_list<Argument> arguments = {});
    // A template line written without formatting (its "%" stays single); "\n" becomes CR LF.
    void putUnformatted(std::string_view form);

    OutputFile& file() { return file_; }

private:
    void appendTemplate(std::string& out, std::string_view text);

    OutputFile file_;
    std::string buffer_;
};

} // namespace zdm::generators
