// Recognition of the statement forms: CREATE TABLE, ALTER TABLE ... PRIMARY KEY / FOREIGN
// KEY, CREATE [UNIQUE] [CLUSTERED] INDEX and sp_addtype.
#include "script_forms.h"

#include "script_columns.h"
#include "zdm/text_case.h"
#include "zdm/type_mapping.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zdm {

void logSyntaxError(ReverseLog& log, std::string_view heading, const Cursor& cur,
                    std::size_t from) {
    std::string_view text = cur.text();
    std::size_t at = cur.pos() < from ? from : cur.pos();
    log.append(syntaxErrorEntry(heading, text.substr(from, at - from), text.substr(at)));
}

bool elementEndsHere(const Cursor& cur) {
    std::string_view text = cur.text();
    std::size_t p = text.find_first_not_of(' ', cur.pos());
    return p != std::string_view::npos && (text[p] == ',' || text[p] == ')');
}

bool readColumnList(Cursor& cur, SchemaNode* parent) {
    std::string_view name;
    do {
        if (!cur.scanIdentifier(name)) return false;
        appendChild(parent, COLUMN, name);
    } while (cur.matchChar(','));
    return cur.matchChar(')');
}

bool readKeyColumnList(Cursor& cur, SchemaNode* parent) {
    std::string_view name;
    do {
        if (!cur.scanIdentifier(name)) return false;
        appendChild(parent, COLUMN, name);
        if (!cur.matchWord("ASC")) cur.matchWord("DESC");
    } while (cur.matchChar(','));
    return cur.matchChar(')');
}

bool readParenthesisedColumns(Cursor& cur, SchemaNode* parent) {
    return cur.matchChar('(') && readColumnList(cur, parent);
}

namespace {

// The rule word after ON DELETE (or ON UPDATE): SET takes one more word and gives SET NULL;
// NO takes the ACTION that follows it and stays NO.
bool readRuleWord(Cursor& cur, std::string& rule) {
    std::string_view word;
    if (!cur.scanIdentifier(word)) return false;
    if (equalsNoCase(word, "SET")) {
        std::string_view second;
        if (!cur.scanIdentifier(second)) return false;
        rule = "SET NULL";
        return true;
    }
    if (equalsNoCase(word, "NO")) cur.matchWord("ACTION");
    rule = word;
    return true;
}

} // namespace

bool readDeleteRule(Cursor& cur, std::string& rule) {
    std::string_view word, second;
    if (!cur.matchKeyword("DELETE ") || !cur.scanIdentifier(word)) return false;
    if (!equalsNoCase(word, "SET")) {
        rule = word;
        return true;
    }
    if (!cur.scanIdentifier(second)) return false;
    rule = "SET NULL";
    return true;
}

bool readReferentialActions(Cursor& cur, std::string& rule) {
    while (cur.matchKeyword("ON ")) {
        std::string ignored;
        if (cur.matchKeyword("DELETE ")) {
            if (!readRuleWord(cur, rule)) return false;
        } else if (!cur.matchKeyword("UPDATE ") || !readRuleWord(cur, ignored)) {
            return false;
        }
    }
    return true;
}

SchemaNode* findOrAddTable(SchemaNode* root, const std::string& name, ParseState& state,
                           ReverseLog& log, std::string_view statement) {
    SchemaNode* table = findTable(root, name);
    if (table) return table;
    if (state.grammar == ScriptGrammar::Extended) {
        for (const auto& t : root->children)
            if (t->kind == TABLE && equalsNoCase(t->name, name)) return t.get();
    }
    if (state.lost_tables.erase(upperAscii(name)) > 0) log.append(lostTableEntry(name, statement));
    SchemaNode* placeholder = appendChild(root, TABLE, name);
    if (state.grammar == ScriptGrammar::Extended)
        state.placeholders.emplace(upperAscii(name), placeholder);
    return placeholder;
}

SchemaNode* appendIndex(SchemaNode* table, std::string_view name, bool unique, bool clustered) {
    SchemaNode* index = appendChild(table, INDEX, name);
    appendChild(index, QUALIFIER, unique ? "UNIQUE" : "NON UNIQUE");
    appendChild(index, INDEX_STRUCTURE, clustered ? "CLUSTERED" : "BTREE");
    return index;
}

bool readIndexColumns(Cursor& cur, SchemaNode* index, bool strict) {
    for (;;) {
        std::string_view column, order, length;
        if (!cur.scanIdentifier(column)) return false;
        SchemaNode* c = appendChild(index, COLUMN, column);
        std::size_t after = cur.pos();
        if (strict || !(cur.matchChar('(') && cur.scanNumber(length) && cur.matchChar(')')))
            cur.setPos(after);
        appendChild(c, QUALIFIER, cur.scanIdentifier(order) ? order : std::string_view("ASC"));
        if (cur.matchChar(',')) continue;
        return cur.matchChar(')');
    }
}

void skipConstraintTail(Cursor& cur) {
    static constexpr WordList<15> single({"ENABLE", "DISABLE", "VALIDATE", "NOVALIDATE", "RELY",
                                          "NORELY", "DEFERRABLE", "CLUSTERED", "NONCLUSTERED",
                                          "LOGGING", "NOLOGGING", "NOPARALLEL", "COMPRESS",
                                          "NOCOMPRESS", "ENFORCED"});
    for (;;) {
        std::size_t start = cur.pos();
        std::string_view word, name, number;
        std::string text;
        if (!cur.scanIdentifier(word)) return;
        bool ok = single.contains(word);
        if (!ok && equalsNoCase(word, "WITH")) {
            // WITH (PAD_INDEX = OFF, ...) or WITH FILLFACTOR = 90
            ok = skipParenthesised(cur) ||
                 (cur.matchWord("FILLFACTOR") && cur.matchChar('=') && cur.scanNumber(number));
        } else if (!ok && equalsNoCase(word, "ON")) {
            // ON [PRIMARY], ON scheme (column); ON DELETE and ON UPDATE are no filegroups.
            ok = cur.scanIdentifier(name) && !equalsNoCase(name, "DELETE") &&
                 !equalsNoCase(name, "UPDATE");
            if (ok && cur.peek() == '(') skipParenthesised(cur);
        } else if (!ok && equalsNoCase(word, "USING")) {
            // USING INDEX [(CREATE INDEX ...) | name], USING method
            if (cur.matchWord("INDEX")) {
                std::size_t after = cur.pos();
                if (!skipParenthesised(cur)) {
                    std::string_view index;
                    if (!cur.scanIdentifier(index) || single.contains(index) ||
                        equalsNoCase(index, "TABLESPACE") || equalsNoCase(index, "PCTFREE") ||
                        equalsNoCase(index, "ENABLE"))
                        cur.setPos(after);
                }
                ok = true;
            } else {
                ok = cur.scanIdentifier(name);
            }
        } else if (!ok && (equalsNoCase(word, "TABLESPACE") || equalsNoCase(word, "MATCH") ||
                           equalsNoCase(word, "INITIALLY"))) {
            ok = cur.scanIdentifier(name);
        } else if (!ok && (equalsNoCase(word, "PCTFREE") || equalsNoCase(word, "INITRANS") ||
                           equalsNoCase(word, "MAXTRANS"))) {
            ok = cur.scanNumber(number);
        } else if (!ok && equalsNoCase(word, "COMPUTE")) {
            ok = cur.matchWord("STATISTICS");
        } else if (!ok && equalsNoCase(word, "STORAGE")) {
            ok = skipParenthesised(cur);
        } else if (!ok && equalsNoCase(word, "COMMENT")) {
            ok = scanDefaultValue(cur, text);
        } else if (!ok && equalsNoCase(word, "NOT")) {
            ok = cur.matchWord("DEFERRABLE") ||
                 (cur.matchKeyword("FOR ") && cur.matchWord("REPLICATION"));
        }
        if (!ok) {
            cur.setPos(start);
            return;
        }
    }
}

namespace {

// INHERITS (parent): the table starts with the parent's columns, types and constraints.
void inheritColumns(SchemaNode* root, SchemaNode* table, const std::string& parent_name) {
    const SchemaNode* parent = findTable(root, parent_name);
    for (const auto& t : root->children)
        if (!parent && t->kind == TABLE && equalsNoCase(t->name, parent_name)) parent = t.get();
    if (!parent || parent == table) return;
    std::size_t own = table->children.size();
    for (const auto& c : parent->children) {
        if (c->kind != COLUMN) continue;
        SchemaNode* column = appendChild(table, COLUMN, c->name);
        for (const auto& d : c->children)
            if (d->kind == DATA_TYPE || d->kind == QUALIFIER) appendChild(column, d->kind, d->name);
    }
    std::rotate(table->children.begin(), table->children.begin() + static_cast<long>(own),
                table->children.end());
}

} // namespace

std::size_t parseCreateTable(SchemaNode* root, Cursor& cur, ReverseLog& log, ParseState& state) {
    std::size_t from = cur.pos();
    std::string name;
    if (!cur.scanIdentifier(name)) {
        logSyntaxError(log, "CREATE TABLE", cur, from);
        return 0;
    }
    bool extended = state.grammar == ScriptGrammar::Extended;
    if (extended && (name[0] == '#' || name[0] == '@')) {
        log.append(leftOutEntry("a temporary table, no part of the schema", cur.text()));
        return 0;
    }
    std::string parent_name;
    std::size_t after_name = cur.pos();
    if (extended && cur.matchKeyword("partition ") && cur.matchKeyword("of ") &&
        cur.scanIdentifier(parent_name)) {
        // PARTITION OF parent: the parent's columns; what follows says which rows it holds.
        inheritColumns(root, appendChild(root, TABLE, name), parent_name);
        return 0;
    }
    cur.setPos(after_name);
    // A table that earlier statements named is filled, and keeps what they asked of it.
    auto placeholder =
        extended ? state.placeholders.find(upperAscii(name)) : state.placeholders.end();
    SchemaNode* table = nullptr;
    std::size_t asked = 0;
    const bool filling = placeholder != state.placeholders.end();
    if (filling) {
        table = placeholder->second;
        asked = table->children.size();
        state.placeholders.erase(placeholder);
    } else {
        table = appendChild(root, TABLE, name);
    }
    bool read = state.grammar == ScriptGrammar::Strict ? readStrictTableElements(cur, table)
                                                       : readTableElements(cur, table, state.types);
    if (!read && filling) {
        while (table->children.size() > asked)
            removeLastChild(table);
        state.placeholders.emplace(upperAscii(table->name), table);
        logSyntaxError(log, "CREATE TABLE", cur, from);
        return 0;
    }
    if (!read) {
        removeLastChild(root);
        logSyntaxError(log, "CREATE TABLE", cur, from);
        if (!findTable(root, name)) state.lost_tables.insert(upperAscii(name));
        return 0;
    }
    if (extended && cur.matchKeyword("inherits") && cur.matchChar('(') &&
        cur.scanIdentifier(parent_name)) {
        inheritColumns(root, table, parent_name);
        if (!cur.matchChar(')')) return 0;
    }
    return cur.pos();
}

namespace {

// An index whose list holds expressions (lower(name), (a + b)), cursor at its "(" (extended
// grammar): a plain index keeps the plain columns it names, as it still serves them; a unique
// one, or one without a plain column, is left out whole, since fewer columns would make it
// another constraint. The log says which.
bool readExpressionIndex(StatementContext& ctx, Cursor& cur, SchemaNode* table,
                         const std::string& name, bool unique, bool clustered) {
    std::string list;
    if (!skipParenthesised(cur, &list)) return false;
    std::vector<std::string> plain;
    for (std::string_view piece :
         topLevelPieces(std::string_view(list).substr(1, list.size() - 2))) {
        Cursor column(piece);
        std::string_view word, length;
        // A name, perhaps with the length of a prefix (MySQL's c(10)); a call is no column.
        bool is_plain =
            column.scanIdentifier(word) &&
            (column.peek() != '(' ||
             (column.matchChar('(') && column.scanNumber(length) && column.matchChar(')')));
        column.scanIdentifier(word); // an order word or operator class
        if (is_plain && column.rest().find_first_not_of(' ') == std::string_view::npos)
            plain.emplace_back(piece);
    }
    if (unique || plain.empty()) {
        ctx.log.append(
            leftOutEntry(unique ? "a unique index on an expression, which the model cannot "
                                  "hold"
                                : "an index on expressions alone, which the model cannot hold",
                         ctx.text));
        return true;
    }
    SchemaNode* index = appendIndex(table, name, unique, clustered);
    std::string columns;
    for (const std::string& c : plain)
        columns += (columns.empty() ? "" : ", ") + c;
    std::string text = columns + ")";
    Cursor plain_cur(text);
    readIndexColumns(plain_cur, index);
    ctx.log.append(
        leftOutEntry("the expressions of an index, which keeps its columns " + columns, ctx.text));
    return true;
}

void parseCreateIndex(StatementContext& ctx, Cursor& cur, bool unique, bool clustered) {
    std::size_t from = cur.pos();
    std::string index_name, table_name;
    bool named = ctx.strict() ? cur.scanIdentifier(index_name) : scanKeyName(cur, index_name);
    if (!named || !cur.matchKeyword("ON ") || !cur.scanIdentifier(table_name)) {
        logSyntaxError(ctx.log, "CREATE ... INDEX", cur, from);
        return;
    }
    if (!ctx.strict() && ctx.state.views.count(upperAscii(table_name))) {
        ctx.log.append(leftOutEntry("an index of a view, which the model does not hold", ctx.text));
        return;
    }
    SchemaNode* table = ctx.table(table_name);
    SchemaNode* index = appendIndex(table, index_name, unique, clustered);
    std::string_view method;
    std::size_t before_method = cur.pos();
    if (ctx.strict() || !(cur.matchKeyword("using ") && cur.scanIdentifier(method)))
        cur.setPos(before_method);
    std::size_t columns_at = cur.pos();
    if (cur.matchChar('(') && readIndexColumns(cur, index, ctx.strict())) return;
    removeLastChild(table);
    if (!ctx.strict() && (cur.setPos(columns_at),
                          readExpressionIndex(ctx, cur, table, index_name, unique, clustered)))
        return;
    logSyntaxError(ctx.log, "CREATE ... INDEX", cur, from);
}

void appendUserType(StatementContext& ctx, std::string_view name, const std::string& type) {
    SchemaNode* user_type = appendChild(ctx.root, USER_TYPE, name);
    appendChild(user_type, DATA_TYPE, type);
    if (ctx.state.types) ctx.state.types->addUserType(user_type->name, type);
}

// CREATE TYPE name FROM type [NULL | NOT NULL] (a user data type as sp_addtype declares
// it), CREATE TYPE name AS ENUM ('a', ...) and CREATE DOMAIN name [AS] type ...: cursor after
// "type " or "domain ". False when the statement is another kind of type.
bool parseCreateType(StatementContext& ctx, Cursor& cur, bool domain) {
    std::size_t from = cur.pos();
    std::string name, word;
    std::optional<std::string> type;
    if (!cur.scanIdentifier(name)) return false;
    std::size_t after_name = cur.pos();
    bool as = cur.matchWord("AS");
    if (!domain && as) {
        std::size_t enum_at = cur.pos();
        if (!cur.matchWord("ENUM")) return false;
        cur.setPos(enum_at); // the enumeration reads as an ENUM column type
    } else if (!domain) {
        cur.setPos(after_name);
        if (!cur.matchKeyword("from ")) return false;
    }
    if (name.size() <= kMaxUserTypeText && cur.scanIdentifier(word) &&
        (type = parseColumnType(cur, word)) && type->size() <= kMaxUserTypeText) {
        appendUserType(ctx, name, *type);
        return true;
    }
    logSyntaxError(ctx.log, "define USER DATA TYPE:", cur, from);
    return true;
}

// The next text in single quotes from the cursor; the cursor moves past its closing quote.
bool readQuoted(Cursor& cur, std::string& text) {
    std::string_view all = cur.text();
    std::size_t open = all.find('\'', cur.pos());
    if (open == std::string_view::npos) return false;
    std::size_t close = all.find('\'', open + 1);
    if (close == std::string_view::npos) return false;
    text.assign(all.substr(open + 1, close - open - 1));
    cur.setPos(close + 1);
    return true;
}

void parseUserType(StatementContext& ctx, Cursor& cur) {
    std::size_t from = cur.pos();
    std::string name, type;
    // The extended grammar also takes the type's name unquoted before the first comma (exec
    // sp_addtype id, ...).
    std::size_t first = cur.text().find_first_not_of(' ', from);
    bool quoted_name =
        ctx.strict() || (first != std::string_view::npos && cur.text()[first] == '\'');
    bool named =
        quoted_name ? readQuoted(cur, name) : cur.scanIdentifier(name) && cur.matchChar(',');
    if (!named || name.empty() || name.size() > kMaxUserTypeText) {
        logSyntaxError(ctx.log, "define USER DATA TYPE:", cur, from);
        return;
    }
    std::string quoted;
    if (readQuoted(cur, quoted)) {
        for (char c : quoted)
            if (c != ' ') type.push_back(c);
    }
    if (type.empty() || type.size() > kMaxUserTypeText) {
        logSyntaxError(ctx.log, "define USER DATA TYPE:", cur, from);
        return;
    }
    upperAsciiInPlace(type);
    appendUserType(ctx, name, type);
}

// CREATE [OR REPLACE] VIEW name: the model holds no views, so the name is kept to leave the
// view's indexes out.
void rememberView(StatementContext& ctx, Cursor& cur) {
    std::string view;
    cur.setPos(0);
    if (!cur.matchKeyword("create ")) return;
    cur.matchKeyword("or replace ");
    if (cur.matchKeyword("view ") && cur.scanIdentifier(view))
        ctx.state.views.insert(upperAscii(view));
}

// The kind of a statement that declares nothing the model keeps, as the log counts it, or
// empty: data (INSERT, SET), sequences, comments the model does not keep, triggers, function
// and procedure bodies, and SQL Server's extended properties.
std::string_view kindReadPast(Cursor& cur) {
    struct Kind {
        std::string_view words, kind; // the words that open it, letter case ignored
    };
    static constexpr Kind kKinds[] = {
        {"insert", "INSERT"},
        {"bulk insert", "INSERT"},
        {"set", "SET"},
        {"comment on", "COMMENT ON"},
        {"create sequence", "CREATE SEQUENCE"},
        {"create or replace sequence", "CREATE SEQUENCE"},
        {"alter sequence", "ALTER SEQUENCE"},
        {"create trigger", "CREATE TRIGGER"},
        {"create or replace trigger", "CREATE TRIGGER"},
        {"create function", "CREATE FUNCTION"},
        {"create or replace function", "CREATE FUNCTION"},
        {"create proc", "CREATE PROCEDURE"},
        {"create procedure", "CREATE PROCEDURE"},
        {"create or replace procedure", "CREATE PROCEDURE"},
        {"exec sp_addextendedproperty", "sp_addextendedproperty"},
        {"execute sp_addextendedproperty", "sp_addextendedproperty"},
    };
    for (const Kind& k : kKinds) {
        cur.setPos(0);
        std::string_view words = k.words;
        bool all = true;
        while (all && !words.empty()) {
            std::size_t blank = words.find(' ');
            all = cur.matchWord(words.substr(0, blank));
            words = blank == std::string_view::npos ? std::string_view() : words.substr(blank + 1);
        }
        if (all) return k.kind;
    }
    return {};
}

// One statement of the strict grammar, or one piece of a batch in the extended one. Yields
// where a CREATE TABLE's definition ended (see parseCreateTable), 0 otherwise.
std::size_t dispatch(StatementContext& ctx) {
    Cursor cur(ctx.text);
    cur.setStrictNames(ctx.strict());
    bool strict = ctx.strict();
    if (cur.matchKeyword("create ") && cur.matchKeyword("table ")) {
        if (!strict) cur.matchKeyword("if not exists "); // the table is read all the same
        return parseCreateTable(ctx.root, cur, ctx.log, ctx.state);
    }
    cur.setPos(0);
    if (cur.matchKeyword("create ")) {
        bool unique = cur.matchKeyword("unique ");
        bool clustered = cur.matchKeyword("clustered ");
        if (!clustered && !strict) cur.matchKeyword("nonclustered ");
        if (cur.matchKeyword("index ")) {
            if (!strict) cur.matchKeyword("if not exists ");
            parseCreateIndex(ctx, cur, unique, clustered);
            return 0;
        }
    }
    cur.setPos(0);
    if (parseAlterTable(ctx, cur)) return 0;
    cur.setPos(0);
    if (!strict && cur.matchKeyword("create ")) {
        // Only the types that name a base type or list values; object types are left.
        bool domain = cur.matchKeyword("domain ");
        if ((domain || cur.matchKeyword("type ")) && parseCreateType(ctx, cur, domain)) return 0;
        cur.setPos(0);
        if (cur.matchKeyword("create ") && cur.matchKeyword("virtual ") &&
            cur.matchKeyword("table ")) {
            ctx.log.append(leftOutEntry("a virtual table, no table of its own", ctx.text));
            return 0;
        }
    }
    cur.setPos(0);
    // EXECUTE is the long spelling of EXEC.
    if ((cur.matchKeyword("exec ") || (!strict && cur.matchKeyword("execute "))) &&
        cur.matchKeyword("sp_addtype ")) {
        parseUserType(ctx, cur);
        return 0;
    }
    if (!strict && cur.rest().find_first_not_of(" ;") == std::string_view::npos) return 0;
    if (!strict) {
        if (parseCommentOn(ctx, cur)) return 0;
        rememberView(ctx, cur);
        if (std::string_view kind = kindReadPast(cur); !kind.empty()) {
            countReadPast(ctx.state, kind);
            return 0;
        }
    }
    ctx.log.append(unrecognizedEntry(ctx.text));
    return 0;
}

// What a word of a batch opens: a statement this program reads (CREATE TABLE, CREATE
// [UNIQUE] [[NON]CLUSTERED] INDEX, CREATE TYPE or DOMAIN, CREATE VIRTUAL TABLE, ALTER TABLE,
// EXEC[UTE] sp_addtype), a body of statements (a procedure, function, trigger, view or
// package, after which nothing is split off), or neither. A BEGIN ... END block of a batch
// (IF NOT EXISTS (...) BEGIN CREATE TABLE ... END) is split like the rest.
enum class Opening { None, Statement, Body };

Opening openingAt(std::string_view text, std::size_t p) {
    Cursor at(text, p);
    switch (p < text.size() ? lowerAscii(text[p]) : '\0') {
    case 'a':
    case 'c': {
        bool create = at.matchKeyword("create ");
        if (!create && !at.matchKeyword("alter ")) return Opening::None;
        std::size_t after = at.pos();
        bool statement = create ? at.matchKeyword("table ") || at.matchKeyword("unique ") ||
                                      at.matchKeyword("clustered ") ||
                                      at.matchKeyword("nonclustered ") ||
                                      at.matchKeyword("index ") || at.matchKeyword("type ") ||
                                      at.matchKeyword("domain ") || at.matchKeyword("virtual ")
                                : at.matchKeyword("table ");
        if (statement) return Opening::Statement;
        at.setPos(after);
        at.matchKeyword("or replace ");
        bool body = at.matchKeyword("proc") || at.matchKeyword("function ") ||
                    at.matchKeyword("trigger ") || at.matchKeyword("view ") ||
                    at.matchKeyword("package ");
        return body ? Opening::Body : Opening::None;
    }
    case 'e':
        return (at.matchKeyword("exec ") || at.matchKeyword("execute ")) &&
                       at.matchKeyword("sp_addtype ")
                   ? Opening::Statement
                   : Opening::None;
    default:
        return Opening::None;
    }
}

// The starts of the statements of a batch that holds several without terminators (a
// generated script's SET ... CREATE TABLE ... GO); the first piece starts at 0, the search
// at `from`, outside parentheses and quotes. Only quotes, parentheses and the spaces outside
// them matter: a table says which characters those are.
void splitBatch(std::string_view text, std::size_t from, std::vector<std::size_t>& starts) {
    enum : unsigned char { Plain, Quote, Open, Close, Space };
    static constexpr auto kClass = [] {
        std::array<unsigned char, 256> c{};
        c['\''] = c['"'] = Quote;
        c['('] = Open;
        c[')'] = Close;
        c[' '] = Space;
        return c;
    }();
    starts.assign(1, 0);
    if (openingAt(text, 0) == Opening::Body) return;
    int depth = 0;
    for (std::size_t p = from; p < text.size(); ++p) {
        unsigned char kind = kClass[static_cast<unsigned char>(text[p])];
        if (kind == Plain) continue; // most characters
        switch (kind) {
        case Quote: {
            std::size_t close = text.find(text[p], p + 1);
            if (close == std::string_view::npos) return;
            p = close;
            break;
        }
        case Open:
            ++depth;
            break;
        case Close:
            --depth;
            break;
        case Space:
            if (depth == 0) {
                Opening opening = openingAt(text, p + 1);
                if (opening == Opening::Body) return;
                if (opening == Opening::Statement) starts.push_back(p + 1);
            }
            break;
        }
    }
}

} // namespace

void parseStatement(SchemaNode* root, std::string_view statement, ReverseLog& log,
                    ParseState& state) {
    if (state.grammar == ScriptGrammar::Strict) {
        StatementContext ctx{root, log, state, statement};
        dispatch(ctx);
        return;
    }
    // A CREATE statement that ";" ends holds no other (a script that ends its statements
    // so ends them all); ALTER TABLE statements do run together in generated scripts.
    bool terminated = !statement.empty() && statement.back() == ';';
    if (terminated && lowerAscii(statement[0]) == 'c' &&
        openingAt(statement, 0) == Opening::Statement) {
        StatementContext ctx{root, log, state, statement};
        dispatch(ctx);
        return;
    }
    // A CREATE TABLE at the start is read first, so that only the text after its definition
    // is searched for more statements.
    std::size_t first = 0, from = 0;
    Cursor head(statement);
    if (head.matchKeyword("create ") && head.matchKeyword("table ")) {
        StatementContext ctx{root, log, state, statement};
        from = dispatch(ctx);
        first = 1;
    }
    std::vector<std::size_t>& starts = state.batch_starts;
    splitBatch(statement, from, starts);
    for (std::size_t i = first; i < starts.size(); ++i) {
        std::size_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : statement.size();
        StatementContext ctx{root, log, state, statement.substr(starts[i], end - starts[i])};
        dispatch(ctx);
    }
}

void countReadPast(ParseState& state, std::string_view kind) {
    for (auto& [k, count] : state.read_past)
        if (k == kind) {
            ++count;
            return;
        }
    state.read_past.emplace_back(kind, 1);
}

void logStatementsReadPast(ReverseLog& log, ParseState& state) {
    for (const auto& [kind, count] : state.read_past)
        log.append(readPastEntry(count, kind));
    state.read_past.clear();
}

void parseStatement(SchemaNode* root, std::string_view statement, ReverseLog& log,
                    ScriptGrammar grammar) {
    ParseState state(log);
    state.grammar = grammar;
    parseStatement(root, statement, log, state);
}

} // namespace zdm
