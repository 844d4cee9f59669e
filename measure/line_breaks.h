// Where a word-wrapped paragraph may end a line: the Unicode line breaking rules (the pair
// table with its rule against breaking inside numbers) for the characters model texts hold,
// the code page 1250 repertoire; any other character counts as a letter.
#pragma once

#include <string>
#include <vector>

namespace zdm::measure {

inline constexpr char32_t kLineSeparator = 0x2028;

// One flag per position of `text` and one past its end: true where a line may end before
// that character. The start never is; the end always is; after a line separator always.
std::vector<bool> lineBreaks(const std::u32string& text);

} // namespace zdm::measure
