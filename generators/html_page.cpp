// One page of the HTML report.
#include "html_page.h"

#include <charconv>

namespace zdm::generators {

namespace {

// Sixteen characters hold any 32-bit int, whose longest form is 11 with the sign, so the
// conversion cannot run out of room and its error code is not looked at.
void appendNumber(std::string& out, int value) {
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

bool needsEscape(char c) {
    return c == '<' || c == '>' || c == '&' || c == '"';
}

} // namespace

// Copies each run of plain characters in one piece, then the entity for the character that ended
// it: a<b appends a, then the entity, then b.
void appendEscaped(std::string& out, std::string_view text) {
    for (std::size_t start = 0; start < text.size();) {
        std::size_t special = start;
        while (special < text.size() && !needsEscape(text[special]))
            ++special;
        out.append(text.substr(start, special - start));
        if (special == text.size()) return;
        switch (text[special]) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        default:
            out += "&quot;";
        }
        start = special + 1;
    }
}

std::string escapeHtml(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    appendEscaped(result, text);
    return result;
}

void HtmlPage::appendTemplate(std::string& out, std::string_view text) {
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t lf = text.find('\n', start);
        // Without a further line feed the length is huge and substr cuts it at the end of the
        // text, so the rest is copied before the return.
        out.append(text.substr(start, lf - start));
        if (lf == std::string_view::npos) return;
        out += "\r\n";
        start = lf + 1;
    }
}

void HtmlPage::put(std::string_view form, std::initializer_list<Argument> arguments) {
    buffer_.clear();
    const Argument* next = arguments.begin();
    std::size_t plain = 0; // start of the template text not yet copied
    for (std::size_t i = form.find('%'); i != std::string_view::npos && i + 1 < form.size();
         i = form.find('%', i + 1)) {
        const char conversion = form[i + 1];
        // An unknown conversion leaves plain where it is, so the percent sign goes out later as
        // ordinary text.
        if (conversion != 's' && conversion != 'd' && conversion != '%') continue;
        appendTemplate(buffer_, form.substr(plain, i - plain));
        plain = i + 2;
        // Steps over the conversion character; otherwise the second sign of a doubled percent
        // would be taken as the start of another placeholder.
        ++i;
        if (conversion == '%') {
            buffer_ += '%';
            continue;
        }
        // A placeholder beyond the last argument writes nothing. The argument's own type, not the
        // letter s or d, decides how it is written.
        if (next == arguments.end()) continue;
        const Argument& argument = *next++;
        if (const Text* text = std::get_if<Text>(&argument))
            appendEscaped(buffer_, text->value);
        else if (const Markup* markup = std::get_if<Markup>(&argument))
            buffer_ += markup->value;
        else
            appendNumber(buffer_, std::get<int>(argument));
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
