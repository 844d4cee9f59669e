// Letter case of names and script text: only a to z change, whatever the code page.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zdm {

// Every byte's case-folded form, so that folding costs one load and no branch: the parser
// folds most characters it compares.
inline constexpr auto kFoldTables = [] {
    struct Tables {
        std::array<char, 256> lower{}, upper{};
    } t;
    for (int i = 0; i < 256; ++i) {
        char c = static_cast<char>(i);
        t.lower[static_cast<std::size_t>(i)] =
            c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        t.upper[static_cast<std::size_t>(i)] =
            c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return t;
}();

inline char lowerAscii(char c) {
    return kFoldTables.lower[static_cast<unsigned char>(c)];
}

inline void upperAsciiInPlace(std::string& s) {
    for (char& c : s)
        c = kFoldTables.upper[static_cast<unsigned char>(c)];
}

inline std::string upperAscii(std::string_view s) {
    std::string u(s);
    upperAsciiInPlace(u);
    return u;
}

inline bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

inline bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalsNoCase(s.substr(0, prefix.size()), prefix);
}

} // namespace zdm
