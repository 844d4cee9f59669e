// Letter case of script text: only a to z change, whatever the code page.
#pragma once

#include <string>
#include <string_view>

namespace zdm {

// Bytes outside A to Z, those of multi-byte UTF-8 characters among them, come back unchanged.
inline char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline void upperAsciiInPlace(std::string& s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

inline std::string upperAscii(std::string_view s) {
    std::string u(s);
    upperAsciiInPlace(u);
    return u;
}

inline bool equalsNoCase(std::string_view a, std::string_view b) {
    // Changing case keeps the length, so unequal sizes cannot match; the test also keeps b[i] in
    // range in the loop.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

inline bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    // An empty prefix matches every text.
    return s.size() >= prefix.size() && equalsNoCase(s.substr(0, prefix.size()), prefix);
}

} // namespace zdm
