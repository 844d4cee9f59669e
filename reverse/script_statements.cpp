// Recognition of the statement forms: CREATE TABLE, ALTER TABLE ... PRIMARY KEY / FOREIGN
// KEY, CREATE [UNIQUE] [CLUSTERED] INDEX and sp_addtype.
#include "zdm/reverse_log.h"
#include "zdm/script_parser.h"

#include "text_case.h"

namespace zdm {
namespace {

// Logs a syntax error: the text from `from` up to the failure point, the marker, the rest.
void logSyntaxError(ReverseLog& log, std::string_view heading, const Cursor& cur,
                    std::size_t from) {
    std::string_view text = cur.text();
    std::size_t at = cur.pos() < from ? from : cur.pos();
    log.append(syntaxErrorEntry(heading, text.substr(from, at - from), text.substr(at)));
}

// True when "," or ")" comes next; the cursor does not move.
bool elementEndsHere(Cursor& cur) {
    std::size_t start = cur.pos();
    bool ends = cur.matchChar(',') || cur.matchChar(')');
    cur.setPos(start);
    return ends;
}

// One or more column names separated by ",", then ")"; each becomes a COLUMN child.
bool readColumnList(Cursor& cur, SchemaNode* parent) {
    std::string name;
    do {
        if (!cur.scanIdentifier(name)) return false;
        appendChild(parent, COLUMN, name);
    } while (cur.matchChar(','));
    return cur.matchChar(')');
}

bool readParenthesisedColumns(Cursor& cur, SchemaNode* parent) {
    return cur.matchChar('(') && readColumnList(cur, parent);
}

// The rule word after ON DELETE (or ON UPDATE): SET takes one more word and gives SET NULL;
// NO takes the ACTION that follows it and stays NO.
bool readRuleWord(Cursor& cur, std::string& rule) {
    std::string word;
    if (!cur.scanIdentifier(word)) return false;
    if (equalsNoCase(word, "SET")) {
        std::string second;
        if (!cur.scanIdentifier(second)) return false;
        rule = "SET NULL";
        return true;
    }
    if (equalsNoCase(word, "NO")) cur.matchWord("ACTION");
    rule = word;
    return true;
}

// ON DELETE rule, and ON UPDATE rule which the model does not keep, in either order.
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

SchemaNode* findOrAddTable(SchemaNode* root, const std::string& name) {
    SchemaNode* table = findTable(root, name);
    return table ? table : appendChild(root, TABLE, name);
}

// The elements of CREATE TABLE after its name, up to the closing parenthesis.
bool readTableElements(Cursor& cur, SchemaNode* table) {
    if (!cur.matchChar('(')) return false;
    if (cur.matchChar(')')) return true;
    bool have_column = false, have_key = false, have_primary = false;
    for (;;) {
        std::size_t element = cur.pos();
        std::string first, second, name;
        if (!cur.scanIdentifier(first) || !cur.scanIdentifier(second)) return false;
        // CONSTRAINT name PRIMARY KEY ... / FOREIGN KEY ...: a key clause with that name.
        if (equalsNoCase(first, "CONSTRAINT")) {
            std::size_t after_name = cur.pos();
            std::string third, fourth;
            if (cur.scanIdentifier(third) && cur.scanIdentifier(fourth) &&
                (equalsNoCase(third, "PRIMARY") || equalsNoCase(third, "FOREIGN")) &&
                equalsNoCase(fourth, "KEY")) {
                name = second;
                first = third;
                second = fourth;
            } else {
                cur.setPos(after_name);
            }
        }
        if (equalsNoCase(first, "PRIMARY") && equalsNoCase(second, "KEY")) {
            if (!have_column || have_primary) {
                cur.setPos(element);
                return false;
            }
            if (!cur.matchKeyword("clustered")) cur.matchKeyword("nonclustered");
            if (!cur.matchChar('(')) return false;
            if (!readColumnList(cur, appendChild(table, PRIMARY_KEY, name))) return false;
            have_primary = have_key = true;
        } else if (equalsNoCase(first, "FOREIGN") && equalsNoCase(second, "KEY")) {
            if (!have_column) {
                cur.setPos(element);
                return false;
            }
            std::string parent, rule = "RESTRICT";
            // The key's name stands here unless CONSTRAINT gave it; it may be left out.
            if (name.empty()) cur.scanIdentifier(name);
            SchemaNode* key = appendChild(table, FOREIGN_KEY, name);
            if (!readParenthesisedColumns(cur, key) || !cur.matchKeyword("REFERENCES ") ||
                !cur.scanIdentifier(parent))
                return false;
            SchemaNode* referenced = appendChild(key, REFERENCED_TABLE, parent);
            if (cur.matchChar('(') && !readColumnList(cur, referenced)) return false;
            if (!readReferentialActions(cur, rule)) return false;
            appendChild(key, DELETE_RULE, rule);
            have_key = true;
        } else {
            if (have_key) {
                cur.setPos(element);
                return false;
            }
            std::optional<std::string> type = parseColumnType(cur, second);
            if (!type) return false;
            std::string constraint = "NULL";
            if (!elementEndsHere(cur)) {
                bool enable_allowed = false;
                std::optional<std::string> c = parseColumnConstraint(cur, enable_allowed);
                if (!c) return false;
                constraint = *c;
                if (enable_allowed) cur.matchWord("ENABLE");
            }
            SchemaNode* column = appendChild(table, COLUMN, first);
            appendChild(column, DATA_TYPE, *type);
            appendChild(column, QUALIFIER, constraint);
            have_column = true;
        }
        if (cur.matchChar(',')) continue;
        return cur.matchChar(')');
    }
}

void parseCreateTable(SchemaNode* root, Cursor& cur, ReverseLog& log) {
    std::size_t from = cur.pos();
    std::string name;
    if (!cur.scanIdentifier(name)) {
        logSyntaxError(log, "CREATE TABLE", cur, from);
        return;
    }
    SchemaNode* table = appendChild(root, TABLE, name);
    if (!readTableElements(cur, table)) {
        removeLastChild(root);
        logSyntaxError(log, "CREATE TABLE", cur, from);
    }
}

void parseAlterForeignKey(SchemaNode* root, Cursor& cur, const std::string& table_name,
                          const std::string& key_name, ReverseLog& log);

void parseAlterPrimaryKey(SchemaNode* root, Cursor& cur, const std::string& table_name,
                          const std::string& key_name, ReverseLog& log) {
    std::size_t from = cur.pos();
    SchemaNode* table = findOrAddTable(root, table_name);
    SchemaNode* key = appendChild(table, PRIMARY_KEY, key_name);
    if (cur.matchKeyword("clustered")) {
        appendChild(key, INDEX_STRUCTURE, "CLUSTERED");
    } else {
        appendChild(key, INDEX_STRUCTURE, "BTREE");
        cur.matchKeyword("nonclustered");
    }
    if (!readParenthesisedColumns(cur, key)) {
        removeLastChild(table);
        logSyntaxError(log, "ALTER TABLE " + table_name + " (ADD) PRIMARY KEY", cur, from);
        return;
    }
    // ", CONSTRAINT name FOREIGN KEY ..." after the key adds foreign keys in the same way.
    std::string next;
    if (cur.matchChar(',') && cur.matchKeyword("constraint ") && cur.scanIdentifier(next) &&
        cur.matchKeyword("foreign ") && cur.matchKeyword("key"))
        parseAlterForeignKey(root, cur, table_name, next, log);
}

void parseAlterForeignKey(SchemaNode* root, Cursor& cur, const std::string& table_name,
                          const std::string& key_name, ReverseLog& log) {
    std::size_t from = cur.pos();
    SchemaNode* table = findOrAddTable(root, table_name);
    SchemaNode* key = appendChild(table, FOREIGN_KEY, key_name);
    auto fail = [&] {
        // Only the key being built goes; keys finished earlier in the statement stay.
        if (key && table->count() > 0 && table->children.back().get() == key)
            removeLastChild(table);
        logSyntaxError(log, "ALTER TABLE " + table_name + " (ADD) FOREIGN KEY", cur, from);
    };
    for (;;) {
        std::string parent, rule = "RESTRICT";
        if (!readParenthesisedColumns(cur, key) || !cur.matchKeyword("REFERENCES") ||
            !cur.scanIdentifier(parent))
            return fail();
        SchemaNode* referenced = appendChild(key, REFERENCED_TABLE, parent);
        if (cur.matchChar('(') && !readColumnList(cur, referenced)) return fail();
        if (!readReferentialActions(cur, rule)) return fail();
        appendChild(key, DELETE_RULE, rule);
        key = nullptr;
        if (!cur.matchChar(',')) return;
        std::string next;
        if (!cur.matchKeyword("constraint") || !cur.scanIdentifier(next)) return fail();
        key = appendChild(table, FOREIGN_KEY, next);
        if (!cur.matchKeyword("foreign ") || !cur.matchKeyword("key")) return fail();
    }
}

void parseCreateIndex(SchemaNode* root, Cursor& cur, bool unique, bool clustered, ReverseLog& log) {
    std::size_t from = cur.pos();
    std::string index_name, table_name;
    if (!cur.scanIdentifier(index_name) || !cur.matchKeyword("ON ") ||
        !cur.scanIdentifier(table_name)) {
        logSyntaxError(log, "CREATE ... INDEX", cur, from);
        return;
    }
    SchemaNode* table = findOrAddTable(root, table_name);
    SchemaNode* index = appendChild(table, INDEX, index_name);
    appendChild(index, QUALIFIER, unique ? "UNIQUE" : "NON UNIQUE");
    appendChild(index, INDEX_STRUCTURE, clustered ? "CLUSTERED" : "BTREE");
    std::string method;
    std::size_t before_method = cur.pos();
    if (!(cur.matchKeyword("using ") && cur.scanIdentifier(method))) cur.setPos(before_method);
    bool ok = cur.matchChar('(');
    while (ok) {
        std::string column, order;
        if (!cur.scanIdentifier(column)) {
            ok = false;
            break;
        }
        SchemaNode* c = appendChild(index, COLUMN, column);
        appendChild(c, QUALIFIER, cur.scanIdentifier(order) ? order : std::string("ASC"));
        if (cur.matchChar(',')) continue;
        if (cur.matchChar(')')) return;
        ok = false;
    }
    removeLastChild(table);
    logSyntaxError(log, "CREATE ... INDEX", cur, from);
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

void parseUserType(SchemaNode* root, Cursor& cur, ReverseLog& log) {
    std::size_t from = cur.pos();
    std::string name, type;
    // The type's name may also stand unquoted before the first comma (exec sp_addtype id, ...).
    std::size_t first = cur.text().find_first_not_of(' ', from);
    bool quoted_name = first != std::string_view::npos && cur.text()[first] == '\'';
    bool named =
        quoted_name ? readQuoted(cur, name) : cur.scanIdentifier(name) && cur.matchChar(',');
    if (!named || name.empty() || name.size() > kMaxUserTypeText) {
        logSyntaxError(log, "define USER DATA TYPE:", cur, from);
        return;
    }
    SchemaNode* user_type = appendChild(root, USER_TYPE, name);
    std::string quoted;
    if (readQuoted(cur, quoted)) {
        for (char c : quoted)
            if (c != ' ') type.push_back(c);
    }
    if (type.empty() || type.size() > kMaxUserTypeText) {
        removeLastChild(root);
        logSyntaxError(log, "define USER DATA TYPE:", cur, from);
        return;
    }
    appendChild(user_type, DATA_TYPE, type);
}

// ALTER TABLE name [WITH] [NOCHECK] [ADD] ... ; false when the form is not recognised.
bool parseAlterTable(SchemaNode* root, Cursor& cur, ReverseLog& log) {
    std::string table;
    if (!cur.matchKeyword("alter ") || !cur.matchKeyword("table ")) return false;
    cur.matchKeyword("only "); // ALTER TABLE ONLY t: t without its inheriting tables
    if (!cur.scanIdentifier(table)) return false;
    if (cur.matchKeyword("with ")) {
        // WITH CHECK is the other spelling tools write; it means nothing to the model.
        if (!cur.matchKeyword("nocheck ")) cur.matchKeyword("check ");
    } else {
        cur.matchKeyword("nocheck ");
    }
    cur.matchKeyword("add ");
    cur.matchChar('('); // ADD ( CONSTRAINT ... ) reads like ADD CONSTRAINT ...
    std::size_t here = cur.pos();
    std::string name;
    if (cur.matchKeyword("constraint ")) {
        cur.scanIdentifier(name);
        std::size_t after_name = cur.pos();
        if (cur.matchKeyword("primary ") && cur.matchKeyword("key")) {
            parseAlterPrimaryKey(root, cur, table, name, log);
            return true;
        }
        cur.setPos(after_name);
        if (cur.matchKeyword("foreign ") && cur.matchKeyword("key")) {
            parseAlterForeignKey(root, cur, table, name, log);
            return true;
        }
        return false;
    }
    cur.setPos(here);
    if (cur.matchKeyword("primary ") && cur.matchKeyword("key")) {
        parseAlterPrimaryKey(root, cur, table, "", log);
        return true;
    }
    cur.setPos(here);
    if (cur.matchKeyword("foreign ") && cur.matchKeyword("key ")) {
        cur.scanIdentifier(name);
        parseAlterForeignKey(root, cur, table, name, log);
        return true;
    }
    return false;
}

} // namespace

void parseStatement(SchemaNode* root, std::string_view statement, ReverseLog& log) {
    Cursor cur(statement);
    if (cur.matchKeyword("create ") && cur.matchKeyword("table ")) {
        cur.matchKeyword("if not exists "); // the table is read all the same
        parseCreateTable(root, cur, log);
        return;
    }
    cur.setPos(0);
    if (cur.matchKeyword("create ")) {
        bool unique = cur.matchKeyword("unique ");
        bool clustered = cur.matchKeyword("clustered ");
        if (cur.matchKeyword("index ")) {
            cur.matchKeyword("if not exists ");
            parseCreateIndex(root, cur, unique, clustered, log);
            return;
        }
    }
    cur.setPos(0);
    if (parseAlterTable(root, cur, log)) return;
    cur.setPos(0);
    // EXECUTE is the long spelling of EXEC.
    if ((cur.matchKeyword("exec ") || cur.matchKeyword("execute ")) &&
        cur.matchKeyword("sp_addtype ")) {
        parseUserType(root, cur, log);
        return;
    }
    log.append(unrecognizedEntry(statement));
}

} // namespace zdm
