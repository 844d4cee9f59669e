// The type of a computed column's expression where it is plain: a column of the table, a
// cast, arithmetic of numeric columns (the widest of them), a concatenation of texts (a text
// of their summed lengths), and ISNULL, COALESCE, IFNULL or NVL of one of those.
#include "script_forms.h"

#include "script_columns.h"
#include "zdm/text_case.h"
#include "zdm/type_mapping.h"

#include <string>

namespace zdm {
namespace {

// What an expression or a part of it yields: a number of a rank (wider numbers rank higher;
// literals rank 0 and never decide while a column does), a text of a length, another type
// that only stands alone, or nothing this program can tell.
struct Typed {
    enum Kind { Unknown, Number, Text, Other } kind = Unknown;
    std::string type; // the type text of a column, a cast or the widest number
    int rank = 0;
    int length = 0; // of a text; 0 when not known
    bool national = false;
};

int numberRank(std::string_view name) {
    struct Rank {
        std::string_view name;
        int rank;
    };
    static constexpr Rank kRanks[] = {
        {"BIT", 1},     {"TINYINT", 2}, {"SMALLINT", 3},   {"INT", 4},
        {"INTEGER", 4}, {"BIGINT", 5},  {"SMALLMONEY", 6}, {"MONEY", 7},
        {"DECIMAL", 8}, {"NUMERIC", 8}, {"NUMBER", 8},     {"DEC", 8},
        {"REAL", 9},    {"FLOAT", 10},  {"DOUBLE", 10},    {"DOUBLE PRECISION", 10}};
    for (const Rank& r : kRanks)
        if (equalsNoCase(name, r.name)) return r.rank;
    return 0;
}

bool isTextType(std::string_view name, bool& national) {
    static constexpr std::string_view kTexts[] = {"CHAR",     "VARCHAR",   "VARCHAR2", "NCHAR",
                                                  "NVARCHAR", "NVARCHAR2", "CHARACTER"};
    for (std::string_view t : kTexts)
        if (equalsNoCase(name, t)) {
            national = lowerAscii(name[0]) == 'n';
            return true;
        }
    return false;
}

Typed ofTypeText(const std::string& text) {
    TypeTextParts parts = splitTypeText(text);
    Typed t;
    t.type = text;
    if (int rank = numberRank(parts.name)) {
        t.kind = Typed::Number;
        t.rank = rank;
    } else if (isTextType(parts.name, t.national)) {
        t.kind = Typed::Text;
        t.length = parts.form > 0 && parts.length_text != "MAX" ? parts.length : 0;
    } else if (!equalsNoCase(parts.name, "UNKNOWN")) {
        t.kind = Typed::Other;
    }
    return t;
}

Typed combine(const Typed& a, const Typed& b, char op) {
    Typed t;
    if (a.kind == Typed::Unknown || b.kind == Typed::Unknown) return t;
    if (op == '|' || (op == '+' && (a.kind == Typed::Text || b.kind == Typed::Text))) {
        // A concatenation: a text as long as its parts together.
        if (a.kind != Typed::Text || b.kind != Typed::Text || a.length == 0 || b.length == 0)
            return t;
        t.kind = Typed::Text;
        t.length = a.length + b.length;
        t.national = a.national || b.national;
        return t;
    }
    if (a.kind != Typed::Number || b.kind != Typed::Number) return t;
    return a.rank >= b.rank ? a : b;
}

class ExpressionTyper {
public:
    ExpressionTyper(std::string_view text, const SchemaNode* table) : cur_(text), table_(table) {}

    Typed whole() {
        Typed t = sum(0);
        // What SQL Server writes after the expression: PERSISTED [NOT NULL].
        cur_.matchWord("PERSISTED");
        if (!cur_.matchWord("NULL")) cur_.matchWord("NOT") && cur_.matchWord("NULL");
        return cur_.rest().find_first_not_of(' ') == std::string_view::npos ? t : Typed();
    }

private:
    static constexpr int kMaxDepth = 32;

    Typed sum(int depth) {
        Typed t = product(depth);
        for (;;) {
            char op = '\0';
            if (cur_.matchKeyword("||"))
                op = '|';
            else if (cur_.matchChar('+'))
                op = '+';
            else if (cur_.matchChar('-'))
                op = '-';
            else
                return t;
            t = combine(t, product(depth), op);
        }
    }

    Typed product(int depth) {
        Typed t = unary(depth);
        while (cur_.matchChar('*') || cur_.matchChar('/') || cur_.matchChar('%'))
            t = combine(t, unary(depth), '*');
        return t;
    }

    Typed unary(int depth) {
        if (depth > kMaxDepth) return {};
        if (cur_.matchChar('-') || cur_.matchChar('+'))
            return combine(primary(depth + 1), literal(), '-');
        return primary(depth + 1);
    }

    static Typed literal() {
        Typed t;
        t.kind = Typed::Number;
        t.type = "INT";
        return t;
    }

    Typed primary(int depth) {
        if (cur_.matchChar('(')) {
            Typed t = sum(depth);
            return cur_.matchChar(')') ? t : Typed();
        }
        std::string_view rest = cur_.rest();
        std::size_t first = rest.find_first_not_of(' ');
        if (first == std::string_view::npos) return {};
        char c = rest[first];
        if (c == '\'' ||
            ((c == 'N' || c == 'n') && first + 1 < rest.size() && rest[first + 1] == '\''))
            return textLiteral();
        if (c >= '0' && c <= '9') return numberLiteral();
        std::string_view name;
        if (!cur_.scanIdentifier(name)) return {};
        if (cur_.peek() == '(') return call(name, depth);
        return column(name);
    }

    Typed textLiteral() {
        std::string_view text = cur_.text();
        std::size_t p = text.find('\'', cur_.pos());
        bool national = lowerAscii(text[text.find_first_not_of(' ', cur_.pos())]) == 'n';
        int length = 0;
        for (++p; p < text.size(); ++p, ++length) {
            if (text[p] != '\'') continue;
            if (p + 1 < text.size() && text[p + 1] == '\'') {
                ++p;
                continue;
            }
            cur_.setPos(p + 1);
            Typed t;
            t.kind = Typed::Text;
            t.length = length;
            t.national = national;
            return t;
        }
        return {};
    }

    Typed numberLiteral() {
        std::string_view text = cur_.text();
        std::size_t p = text.find_first_not_of(' ', cur_.pos());
        bool decimal = false;
        while (p < text.size() && ((text[p] >= '0' && text[p] <= '9') || text[p] == '.'))
            decimal = text[p++] == '.' || decimal;
        cur_.setPos(p);
        Typed t = literal();
        if (decimal) t.type = "DECIMAL";
        return t;
    }

    Typed column(std::string_view name) {
        for (const auto& c : table_->children) {
            if (c->kind != COLUMN || !equalsNoCase(c->name, name)) continue;
            const std::string* type = textOfKind(c.get(), DATA_TYPE);
            return type ? ofTypeText(*type) : Typed();
        }
        return {};
    }

    // A call: the types of CAST (x AS type) and CONVERT (type, x), the first argument of the
    // functions that give it when it is not null; nothing for any other function.
    Typed call(std::string_view name, int depth) {
        std::size_t open = cur_.pos();
        cur_.matchChar('(');
        if (equalsNoCase(name, "CAST") || equalsNoCase(name, "CONVERT")) {
            std::size_t start = cur_.text().rfind(' ', open); // the name is a plain word
            start = start == std::string_view::npos ? 0 : start + 1;
            cur_.setPos(open);
            if (start == std::string_view::npos || !skipParenthesised(cur_)) return {};
            return ofTypeText(castType(cur_.text().substr(start, cur_.pos() - start)));
        }
        static constexpr std::string_view kFirstArgument[] = {"ISNULL", "COALESCE", "IFNULL",
                                                              "NVL"};
        bool first_argument = false;
        for (std::string_view f : kFirstArgument)
            first_argument = first_argument || equalsNoCase(name, f);
        Typed t = first_argument ? sum(depth) : Typed();
        cur_.setPos(open);
        if (!skipParenthesised(cur_)) return {};
        return t;
    }

    Cursor cur_;
    const SchemaNode* table_;
};

} // namespace

// The type an expression converts to: CONVERT(type, ...) or CAST(... AS
// type) at its start, inside its parentheses; UNKNOWN when it names none.
std::string castType(std::string_view expression) {
    Cursor cur(expression);
    while (cur.matchChar('(')) {
    }
    std::string_view type_word;
    if (cur.matchKeyword("convert") && cur.matchChar('(') && cur.scanIdentifier(type_word)) {
        if (std::optional<std::string> type = parseColumnType(cur, type_word)) return *type;
        return "UNKNOWN";
    }
    cur.setPos(0);
    while (cur.matchChar('(')) {
    }
    if (!cur.matchKeyword("cast") || !cur.matchChar('(')) return "UNKNOWN";
    // The last AS inside the cast's parentheses names the type.
    std::string_view text = cur.rest();
    int depth = 1;
    std::size_t as = std::string_view::npos;
    for (std::size_t p = 0; p < text.size() && depth > 0; ++p) {
        if (text[p] == '(') ++depth;
        if (text[p] == ')') --depth;
        if (depth == 1 && p + 4 <= text.size() && startsWithNoCase(text.substr(p), " as "))
            as = p + 4;
    }
    if (as == std::string_view::npos) return "UNKNOWN";
    Cursor type_cur(text, as);
    if (!type_cur.scanIdentifier(type_word)) return "UNKNOWN";
    std::optional<std::string> type = parseColumnType(type_cur, type_word);
    return type ? *type : "UNKNOWN";
}

std::string expressionType(std::string_view expression, const SchemaNode* table) {
    Typed t = ExpressionTyper(expression, table).whole();
    switch (t.kind) {
    case Typed::Number:
    case Typed::Other:
        return t.type.empty() ? "UNKNOWN" : t.type;
    case Typed::Text:
        if (!t.type.empty()) return t.type; // a column alone keeps its own type
        if (t.length == 0) return "UNKNOWN";
        return std::string(t.national ? "NVARCHAR(" : "VARCHAR(") + std::to_string(t.length) + ")";
    case Typed::Unknown:
        break;
    }
    return "UNKNOWN";
}

} // namespace zdm
