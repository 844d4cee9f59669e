// One page of the HTML report.
#include "html_page.h"

namespace zdm::generators {

// Bytes other than these four pass through unchanged, those above ASCII included.
std::string escapeHtml(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '&':
            result += "&amp;";
            break;
        case '"':
            result += "&quot;";
            break;
        default:
            result += c;
        }
    }
    return result;
}

// Used for template text only. Line ends inside an argument's value stay as they are.
void HtmlPage::appendTemplate(std::string& out, std::string_view text) {
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
}

// Copies the form in one pass: plain stretches through appendTemplate, values straight into the
// buffer. Values are not scanned again, so a table named "%s" prints as such and takes no
// argument.
void HtmlPage::put(std::string_view form, std::initializer_list<Argument> arguments) {
    buffer_.clear();
    const Argument* next = arguments.begin();
    std::size_t plain = 0; // start of the template text not yet copied
    for (std::size_t i = 0; i < form.size(); ++i) {
        // A "%" at the end or before another character stays plain text, as in "30%,*".
        if (form[i] != '%' || i + 1 >= form.size()) continue;
        const char conversion = form[i + 1];
        if (conversion != 's' && conversion != 'd' && conversion != '%') continue;
        appendTemplate(buffer_, form.substr(plain, i - plain));
        plain = i + 2;
        ++i;
        if (conversion == '%') {
            buffer_ += '%';
            continue;
        }
        // A conversion without an argument left writes nothing; surplus arguments are ignored.
        if (next == arguments.end()) continue;
        const Argument& argument = *next++;
        // The type held by the argument decides the output, not the letter: a Text given to "%d"
        // is still written escaped.
        if (const Text* text = std::get_if<Text>(&argument))
            buffer_ += escapeHtml(text->value);
        else if (const Markup* markup = std::get_if<Markup>(&argument))
            buffer_ += markup->value;
        else
            buffer_ += std::to_string(std::get<int>(argument));
    }
    appendTemplate(buffer_, form.substr(plain));
    file_.write(buffer_);
}

void HtmlPage::putUnformatted(std::string_view form) {
    buffer_.clear();
    appendTemplate(buffer_, form);
    file_.write(buffer_);
}

} // namespace zdm::generators
