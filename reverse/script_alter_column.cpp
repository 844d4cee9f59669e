// ALTER TABLE statements that add or change columns (extended grammar): a script that builds
// its schema in steps adds columns to its tables and changes their types and nullability.
#include "script_forms.h"

#include "zdm/text_case.h"
#include "zdm/type_mapping.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zdm {

std::vector<std::string_view> topLevelPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t p = 0; p < text.size(); ++p) {
        char c = text[p];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            std::size_t close = text.find(c == '[' ? ']' : c, p + 1);
            if (close == std::string_view::npos) break;
            p = close;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ',' && depth == 0) {
            pieces.push_back(text.substr(start, p - start));
            start = p + 1;
        }
    }
    pieces.push_back(text.substr(start));
    for (std::string_view& piece : pieces) {
        std::size_t first = piece.find_first_not_of(' ');
        piece = first == std::string_view::npos ? std::string_view() : piece.substr(first);
    }
    return pieces;
}

namespace {

// A statement's text without what ended it (";", "/" or GO).
std::string_view withoutTerminator(std::string_view text) {
    std::size_t end = text.find_last_not_of(' ');
    text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
    if (!text.empty() && (text.back() == ';' || text.back() == '/')) text.remove_suffix(1);
    if (text.size() >= 3 && equalsNoCase(text.substr(text.size() - 3), " go"))
        text.remove_suffix(3);
    return text;
}

// One column definition of an ALTER statement as a CREATE TABLE element: MySQL's FIRST and
// AFTER column, which place the column, are dropped.
std::string asElement(std::string_view piece) {
    std::string element(piece);
    std::string upper = upperAscii(element);
    std::size_t after = upper.rfind(" AFTER ");
    if (after != std::string::npos && upper.find_first_of("()'", after) == std::string::npos)
        element.resize(after);
    else if (upper.size() >= 6 && upper.compare(upper.size() - 6, 6, " FIRST") == 0)
        element.resize(upper.size() - 6);
    return element + ")";
}

// The column of that name, letter case ignored when no column has the very name.
SchemaNode* columnOf(SchemaNode* table, std::string_view name) {
    if (SchemaNode* c = findColumn(table, name)) return c;
    for (const auto& c : table->children)
        if (c->kind == COLUMN && equalsNoCase(c->name, name)) return c.get();
    return nullptr;
}

void setChildText(SchemaNode* column, int kind, const std::string& text) {
    for (const auto& c : column->children)
        if (c->kind == kind) c->name = upperAscii(text);
}

// The constraint text with its nullability changed; an identity says nothing of nulls.
std::string withNullability(std::string text, bool not_null) {
    bool is_not_null = text.starts_with("NOT NULL");
    if (text.starts_with("IDENTITY") || is_not_null == not_null) return text;
    if (not_null) return "NOT " + text;
    return text.substr(4);
}

bool readAddedColumns(StatementContext& ctx, SchemaNode* table, std::string_view list) {
    for (std::string_view piece : topLevelPieces(list)) {
        Cursor cur(piece);
        cur.matchKeyword("add ");
        cur.matchKeyword("column ");
        cur.matchKeyword("if not exists ");
        std::string element = asElement(cur.rest());
        Cursor element_cur(element);
        std::size_t before = table->children.size();
        if (!readColumnDefinition(element_cur, table, ctx.state.types) ||
            !element_cur.matchChar(')') || !element_cur.rest().empty()) {
            while (table->children.size() > before)
                removeLastChild(table);
            ctx.log.append(syntaxErrorEntry("ALTER TABLE (ADD) COLUMN", "", piece));
            return true;
        }
    }
    return true;
}

// A new definition of a column (MODIFY c type ..., ALTER COLUMN c type ...): its type and
// constraint text replace the column's.
bool redefineColumn(StatementContext& ctx, SchemaNode* column, std::string_view definition) {
    auto scratch = newSchemaRoot();
    SchemaNode* table = appendChild(scratch.get(), TABLE, "scratch");
    std::string element = asElement(definition);
    Cursor cur(element);
    if (!readColumnDefinition(cur, table, ctx.state.types) || !cur.matchChar(')')) return false;
    const SchemaNode* read = childOfKind(table, COLUMN);
    setChildText(column, DATA_TYPE, *textOfKind(read, DATA_TYPE));
    setChildText(column, QUALIFIER, *textOfKind(read, QUALIFIER));
    return true;
}

// What follows ALTER [COLUMN] c or MODIFY [COLUMN] c: SET NOT NULL, DROP NOT NULL, [SET DATA]
// TYPE type, NULL, NOT NULL, SET or DROP DEFAULT (which the model does not keep), or a whole
// new definition.
bool changeColumn(StatementContext& ctx, SchemaNode* column, std::string_view change) {
    Cursor cur(change);
    std::string_view name, type_word;
    cur.scanIdentifier(name);
    std::size_t after_name = cur.pos();
    bool set = cur.matchWord("SET");
    if ((set || cur.matchWord("DROP")) && cur.matchWord("NOT") && cur.matchWord("NULL")) {
        setChildText(column, QUALIFIER, withNullability(*textOfKind(column, QUALIFIER), set));
        return true;
    }
    cur.setPos(after_name);
    if ((cur.matchWord("SET") || cur.matchWord("DROP")) && cur.matchWord("DEFAULT")) return true;
    cur.setPos(after_name);
    if ((cur.matchWord("SET") && cur.matchWord("DATA") && cur.matchWord("TYPE")) ||
        (cur.setPos(after_name), cur.matchWord("TYPE"))) {
        std::optional<std::string> type;
        if (!cur.scanIdentifier(type_word) || !(type = parseColumnType(cur, type_word)))
            return false;
        std::string mapped = ctx.state.types ? ctx.state.types->map(*type) : *type;
        setChildText(column, DATA_TYPE, mapped);
        return true;
    }
    cur.setPos(after_name);
    bool not_null = cur.matchWord("NOT");
    if (cur.matchWord("NULL") && cur.rest().find_first_not_of(' ') == std::string_view::npos) {
        setChildText(column, QUALIFIER, withNullability(*textOfKind(column, QUALIFIER), not_null));
        return true;
    }
    return redefineColumn(ctx, column, change);
}

bool readChangedColumns(StatementContext& ctx, SchemaNode* table, std::string_view list) {
    // Oracle: MODIFY (c NOT NULL, d VARCHAR2(20))
    Cursor modify(list);
    if (modify.matchKeyword("modify ") && modify.matchChar('(') && list.back() == ')')
        list = list.substr(modify.pos(), list.size() - modify.pos() - 1);
    for (std::string_view piece : topLevelPieces(list)) {
        Cursor cur(piece);
        cur.matchKeyword("modify ");
        cur.matchKeyword("alter ");
        cur.matchKeyword("column ");
        std::string_view change = cur.rest(), name;
        if (!cur.scanIdentifier(name)) return false;
        SchemaNode* column = columnOf(table, name);
        if (!column) {
            ctx.log.append(leftOutEntry("a change of a column its table does not have", piece));
            continue;
        }
        if (!changeColumn(ctx, column, change))
            ctx.log.append(syntaxErrorEntry("ALTER TABLE (MODIFY) COLUMN", "", piece));
    }
    return true;
}

} // namespace

bool parseAlterColumn(StatementContext& ctx, Cursor& cur, const std::string& table_name) {
    std::size_t start = cur.pos();
    std::string_view list = withoutTerminator(cur.rest());
    Cursor head(list);
    if (head.matchKeyword("add ")) {
        std::string_view word;
        std::size_t after_add = head.pos();
        bool column = head.matchKeyword("column ");
        if (!column) {
            // ADD name type: the name is none of the words that open a key or constraint.
            static constexpr const char* kOpening[] = {
                "CONSTRAINT", "PRIMARY",  "FOREIGN", "UNIQUE", "INDEX", "KEY",
                "CHECK",      "FULLTEXT", "SPATIAL", "(",      "NOT"};
            head.setPos(after_add);
            if (!head.scanIdentifier(word)) return false;
            for (const char* w : kOpening)
                if (equalsNoCase(word, w)) return false;
        }
        return readAddedColumns(ctx, ctx.table(table_name), list);
    }
    head.setPos(0);
    bool modify = head.matchKeyword("modify ");
    if (!modify && !(head.matchKeyword("alter ") && !head.matchKeyword("constraint "))) {
        cur.setPos(start);
        return false;
    }
    return readChangedColumns(ctx, ctx.table(table_name), list);
}

} // namespace zdm
