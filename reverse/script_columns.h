// Pieces of a column definition shared by the constraint reader and the CREATE TABLE reader:
// what a column's constraint says, default values and skipped parenthesised text.
#pragma once

#include "zdm/script_parser.h"

#include "zdm/text_case.h"

#include <array>
#include <string>
#include <string_view>

namespace zdm {

// A list of words looked up with letter case ignored; a word whose first letter begins none
// of them is turned away at once.
template <std::size_t N> class WordList {
public:
    constexpr explicit WordList(const std::array<std::string_view, N>& words) : words_(words) {
        for (std::string_view w : words_) {
            unsigned char c = static_cast<unsigned char>(w[0]);
            first_[static_cast<unsigned char>(kFoldTables.lower[c])] = true;
            first_[static_cast<unsigned char>(kFoldTables.upper[c])] = true;
        }
    }
    bool contains(std::string_view word) const {
        if (word.empty() || !first_[static_cast<unsigned char>(word[0])]) return false;
        for (std::string_view w : words_)
            if (equalsNoCase(word, w)) return true;
        return false;
    }

private:
    std::array<std::string_view, N> words_;
    std::array<bool, 256> first_{};
};

// What a column's constraint says; its text follows from it (columnConstraintText).
struct ColumnConstraint {
    enum Nullability { Unsaid, Null, NotNull };
    Nullability nullability = Unsaid;
    bool with_default = false; // NOT NULL WITH DEFAULT
    bool has_default = false;
    std::string default_value;
    std::string identity; // "IDENTITY (s,i)" when given; it then stands for the whole text
};

// One of the constraint forms of the grammar (NULL, NOT NULL [WITH DEFAULT | DEFAULT v
// [IDENTITY (s,i)]], DEFAULT v [NULL | NOT NULL], IDENTITY (s,i) [NOT NULL]) into `c`;
// false (cursor unchanged) when none is there.
bool readConstraintForm(Cursor& cur, ColumnConstraint& c, bool& enable_allowed);

// The constraint text of `c` in upper case, cut to its capacity.
std::string columnConstraintText(const ColumnConstraint& c);

// IDENTITY's "(s, i)" after the word as "IDENTITY (s,i)", and in the extended grammar a NOT
// FOR REPLICATION that follows.
bool scanIdentityPair(Cursor& cur, std::string& text, bool strict);
// The NOT NULL an identity may have after it (it says nothing more); false, cursor unchanged,
// for a NOT without NULL.
bool takeNotNullAfterIdentity(Cursor& cur);
// After NOT NULL WITH DEFAULT and NOT NULL DEFAULT v only IDENTITY (s, i) may follow, and then
// replaces the text; the extended grammar also takes IDENTITY alone, or a column option, which
// is read after the constraint. True when nothing else follows.
bool takeTrailingIdentity(Cursor& cur, std::string& identity, bool strict);

// The word DEFAULT before a value, with a blank after it or the value's "(" or quote.
bool matchDefault(Cursor& cur);

// A default value: a number (signed, with decimal places), a name, a quoted text, a
// function call or a parenthesised expression, each with an optional "::type" cast.
bool scanDefaultValue(Cursor& cur, std::string& value);

// "(" ... ")" with nested parentheses and quoted texts inside; the text read, parentheses
// included, goes to `text` when given. False (cursor unchanged) when it does not close.
bool skipParenthesised(Cursor& cur, std::string* text = nullptr);

// The name of a key, index or constraint: read like an identifier, but a name longer than
// an identifier may be is cut to that length instead of failing.
bool scanKeyName(Cursor& cur, std::string& name);

// Words that begin a column option this program reads past (AUTO_INCREMENT, CHECK, ...):
// such a word may end a constraint form instead of making it an error.
bool beginsColumnOption(std::string_view word);

} // namespace zdm
