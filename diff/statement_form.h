// The places of a statement form of the ALTER dialects ({t}, {n}, ... as alter_dialect.h
// describes them) and how they are filled.
#pragma once

#include <string>
#include <string_view>

namespace zdm::diff {

struct Places {
    std::string t, n, c, k, y, d, null_text;
    std::string lt, ln, lc, lk;
};

// The form with every place replaced by its text.
std::string fill(std::string_view form, const Places& places);

// A text inside a string literal of the script: quotes doubled.
std::string literal(std::string_view text);

} // namespace zdm::diff
