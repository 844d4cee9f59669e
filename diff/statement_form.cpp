// Filling the statement forms of the ALTER dialects.
#include "statement_form.h"

#include <utility>

namespace zdm::diff {

// Builds script text from statement forms: one function quotes a string literal, so that it's
// becomes 'it''s', and the other puts values into the marked places of a form.
std::string literal(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') quoted += c;
        quoted += c;
    }
    return quoted + "'";
}

std::string fill(std::string_view form, const Places& p) {
    static const std::pair<const char*, std::string Places::*> PLACES[] = {
        {"{t}", &Places::t},
        {"{n}", &Places::n},
        {"{c}", &Places::c},
        {"{k}", &Places::k},
        {"{y}", &Places::y},
        {"{d}", &Places::d},
        {"{null}", &Places::null_text},
        {"{lt}", &Places::lt},
        {"{ln}", &Places::ln},
        {"{lc}", &Places::lc},
        {"{lk}", &Places::lk},
    };
    std::string text;
    for (std::size_t i = 0; i < form.size();) {
        bool placed = false;
        for (const auto& [mark, member] : PLACES) {
            // Each mark includes its closing brace, so {n} cannot match the start of {null}.
            if (form[i] != '{') break;
            const std::string_view m(mark);
            if (form.substr(i, m.size()) != m) continue;
            // The inserted text is not scanned again, so a value that itself contains {t} stays as
            // it is.
            text += p.*member;
            i += m.size();
            placed = true;
            break;
        }
        // A brace that opens no known mark is copied like other characters.
        if (!placed) text += form[i++];
    }
    return text;
}

} // namespace zdm::diff
