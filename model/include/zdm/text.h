// Name checks and text utilities shared by the model, the model file and the dialogs.
// Every text of the model is a single-byte string in code page 1250, kept exactly as the
// model files hold it; conversion to UTF-8 happens only at the widget and terminal boundary.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zdm {

// 1 when `text` is a valid physical name: a letter A-Z/a-z or "_" first, then letters,
// digits or "_"; the empty text is not valid.
int isValidName(std::string_view text);

// Removes trailing blanks, tabs, CR and LF in place.
void trimRight(std::string& text);
// The text without the blanks, tabs, CR and LF at its end.
std::string_view withoutTrailingBlanks(std::string_view text);
std::string trimmedRight(std::string_view text);

// Replaces the accented Central European letters by plain ones; returns how many changed.
int transliterate(std::string& text);

// In place: CR <-> byte 0x01 and LF <-> byte 0x02 (descriptions in the model file).
void encodeLineBreaks(std::string& text);
void decodeLineBreaks(std::string& text);

// Local time as "%02d.%02d.%4d %02d:%02d" (day, month, year, hour, minute).
std::string currentDateText();
// Tests fix the date text with this; an empty function restores the clock.
void setDateTextSource(std::function<std::string()> source);

// Case-insensitive comparison of single-byte texts (ASCII letters fold; other bytes compare as they
// are).
bool equalsIgnoreCase(std::string_view a, std::string_view b);
int compareIgnoreCase(std::string_view a, std::string_view b);

// Code page 1250 <-> UTF-8. Characters that code page 1250 cannot hold become "?".
std::string cp1250ToUtf8(std::string_view text);
void appendCp1250AsUtf8(std::string& out, std::string_view text);
std::string utf8ToCp1250(std::string_view text);

// The code page 1250 byte of a Unicode character, or -1 when the code page cannot hold it.
int cp1250ByteOf(char32_t code_point);
// Decodes the UTF-8 sequence at `i` and moves `i` past it. A malformed one gives U+FFFD: a
// cut sequence consumes the bytes up to the one that breaks it, an invalid lead byte itself.
char32_t decodeUtf8(std::string_view text, std::size_t& i);

} // namespace zdm
