// ALTER TABLE ... ADD: primary keys, foreign keys and (extended grammar) unique constraints;
// the forms that add or change columns are in script_alter_column.cpp.
#include "script_forms.h"

#include "script_columns.h"

#include "zdm/text_case.h"

#include <algorithm>

namespace zdm {
namespace {

void parseAlterForeignKey(StatementContext& ctx, Cursor& cur, const std::string& table_name,
                          const std::string& key_name, std::size_t from);

// The heading of a failed statement names the table and the kind of key.
std::string alterHeading(const std::string& table_name, std::string_view kind) {
    return "ALTER TABLE " + table_name + " (ADD) " + std::string(kind);
}

void parseAlterPrimaryKey(StatementContext& ctx, Cursor& cur, const std::string& table_name,
                          const std::string& key_name) {
    std::size_t from = cur.pos();
    SchemaNode* table = ctx.table(table_name);
    SchemaNode* key = appendChild(table, PRIMARY_KEY, key_name);
    if (cur.matchKeyword("clustered")) {
        appendChild(key, INDEX_STRUCTURE, "CLUSTERED");
    } else {
        appendChild(key, INDEX_STRUCTURE, "BTREE");
        cur.matchKeyword("nonclustered");
    }
    bool read = ctx.strict() ? readParenthesisedColumns(cur, key)
                             : cur.matchChar('(') && readKeyColumnList(cur, key);
    if (!read) {
        removeLastChild(table);
        logSyntaxError(ctx.log, alterHeading(table_name, "PRIMARY KEY"), cur, from);
        return;
    }
    if (ctx.strict()) return;
    // ", CONSTRAINT name FOREIGN KEY ..." after the key adds foreign keys in the same way.
    skipConstraintTail(cur);
    std::string next;
    if (cur.matchChar(',') && cur.matchKeyword("constraint ") && scanKeyName(cur, next) &&
        cur.matchKeyword("foreign ") && cur.matchKeyword("key"))
        parseAlterForeignKey(ctx, cur, table_name, next, cur.pos());
}

// `from` is where the logged text starts: after "key", so that a name there is shown.
void parseAlterForeignKey(StatementContext& ctx, Cursor& cur, const std::string& table_name,
                          const std::string& key_name, std::size_t from) {
    SchemaNode* table = ctx.table(table_name);
    SchemaNode* key = appendChild(table, FOREIGN_KEY, key_name);
    auto fail = [&] {
        // Only the key being built goes; keys finished earlier in the statement stay.
        if (key && table->count() > 0 && table->children.back().get() == key)
            removeLastChild(table);
        logSyntaxError(ctx.log, alterHeading(table_name, "FOREIGN KEY"), cur, from);
    };
    for (;;) {
        std::string_view parent;
        std::string rule = "RESTRICT";
        bool columns = ctx.strict() ? readParenthesisedColumns(cur, key)
                                    : cur.matchChar('(') && readKeyColumnList(cur, key);
        if (!columns || !cur.matchKeyword("REFERENCES") || !cur.scanIdentifier(parent))
            return fail();
        SchemaNode* referenced = appendChild(key, REFERENCED_TABLE, parent);
        if (cur.matchChar('(') && !readColumnList(cur, referenced)) return fail();
        if (ctx.strict()) {
            if (cur.matchKeyword("ON ") && !readDeleteRule(cur, rule)) return fail();
        } else {
            if (!readReferentialActions(cur, rule)) return fail();
            skipConstraintTail(cur);
            if (!readReferentialActions(cur, rule)) return fail();
        }
        appendChild(key, DELETE_RULE, rule);
        key = nullptr;
        if (!cur.matchChar(',')) return;
        std::string next;
        bool named = ctx.strict() ? cur.matchKeyword("constraint") && cur.scanIdentifier(next)
                                  : cur.matchKeyword("constraint") && scanKeyName(cur, next);
        if (!named) return fail();
        key = appendChild(table, FOREIGN_KEY, next);
        if (!cur.matchKeyword("foreign ") || !cur.matchKeyword("key")) return fail();
        if (!ctx.strict() && cur.peek() != '(') {
            std::string ignored; // MySQL names the key's index here
            std::size_t before = cur.pos();
            if (!scanKeyName(cur, ignored) || cur.peek() == '\0') cur.setPos(before);
        }
    }
}

// ALTER TABLE t ADD CONSTRAINT name UNIQUE [CLUSTERED | NONCLUSTERED] (columns): a unique
// index of the table (cursor after UNIQUE). Anything after the columns is ignored.
void parseAlterUnique(StatementContext& ctx, Cursor& cur, const std::string& table_name,
                      const std::string& name) {
    std::size_t from = cur.pos();
    SchemaNode* table = ctx.table(table_name);
    bool clustered = cur.matchWord("clustered");
    if (!clustered) cur.matchWord("nonclustered");
    SchemaNode* index = appendIndex(table, name, true, clustered);
    if (cur.matchChar('(') && readIndexColumns(cur, index)) {
        // A unique key without a name is named after its first column, as index lines are.
        const SchemaNode* first = childOfKind(index, COLUMN);
        if (name.empty() && first) index->name = first->name;
        return;
    }
    removeLastChild(table);
    logSyntaxError(ctx.log, alterHeading(table_name, "UNIQUE"), cur, from);
}

// The key name after CONSTRAINT: an identifier in the strict grammar, any name (cut to the
// length of an identifier) in the extended one.
void readConstraintName(StatementContext& ctx, Cursor& cur, std::string& name) {
    if (ctx.strict())
        cur.scanIdentifier(name);
    else
        scanKeyName(cur, name);
}

// What ALTER TABLE t may say that changes nothing the model keeps (extended grammar): its
// owner, its triggers, whether its checks are enforced, its replication and clustering.
bool changesNothingKept(Cursor& cur) {
    static constexpr std::string_view kForms[][2] = {
        {"owner", "to"},         {"enable", "trigger"},     {"disable", "trigger"},
        {"check", "constraint"}, {"nocheck", "constraint"}, {"replica", "identity"},
        {"cluster", "on"},       {"enable", "row"},
    };
    std::size_t start = cur.pos();
    for (const auto& form : kForms) {
        cur.setPos(start);
        if (cur.matchWord(form[0]) && cur.matchWord(form[1])) return true;
    }
    cur.setPos(start);
    return false;
}

// DROP CONSTRAINT [IF EXISTS] name: the table's key, index or foreign key of that name goes.
// A script that drops what it is about to make finds nothing to drop, which is no error.
bool dropConstraint(StatementContext& ctx, Cursor& cur, const std::string& table_name) {
    std::string name;
    if (!cur.matchWord("drop") || !cur.matchWord("constraint")) return false;
    std::size_t before = cur.pos();
    if (!(cur.matchWord("if") && cur.matchWord("exists"))) cur.setPos(before);
    if (!scanKeyName(cur, name)) return false;
    SchemaNode* table = findTable(ctx.root, table_name);
    for (const auto& t : ctx.root->children)
        if (!table && t->kind == TABLE && equalsNoCase(t->name, table_name)) table = t.get();
    if (!table) return true;
    auto& children = table->children;
    for (auto it = children.begin(); it != children.end(); ++it) {
        int kind = (*it)->kind;
        if ((kind != PRIMARY_KEY && kind != INDEX && kind != FOREIGN_KEY) ||
            !equalsNoCase((*it)->name, name))
            continue;
        std::rotate(it, it + 1, children.end());
        removeLastChild(table);
        break;
    }
    return true;
}

} // namespace

bool parseAlterTable(StatementContext& ctx, Cursor& cur) {
    std::string table;
    if (!cur.matchKeyword("alter ") || !cur.matchKeyword("table ")) return false;
    if (!ctx.strict()) cur.matchKeyword("only "); // ONLY t: t without its inheriting tables
    if (!cur.scanIdentifier(table)) return false;
    if (cur.matchKeyword("with ")) {
        // WITH CHECK is the other spelling tools write; it means nothing to the model.
        if (!cur.matchKeyword("nocheck ") && !ctx.strict()) cur.matchKeyword("check ");
    } else {
        cur.matchKeyword("nocheck ");
    }
    if (!ctx.strict()) {
        std::size_t form = cur.pos();
        if (changesNothingKept(cur)) {
            countReadPast(ctx.state, "ALTER TABLE (owner, checks, triggers)");
            return true;
        }
        cur.setPos(form);
        if (dropConstraint(ctx, cur, table)) return true;
        cur.setPos(form);
        if (parseAlterColumn(ctx, cur, table)) return true;
    }
    cur.matchKeyword("add ");
    if (!ctx.strict()) cur.matchChar('('); // ADD ( CONSTRAINT ... ) reads like ADD CONSTRAINT
    std::size_t here = cur.pos();
    std::string name;
    if (cur.matchKeyword("constraint ")) {
        readConstraintName(ctx, cur, name);
        std::size_t after_name = cur.pos();
        if (cur.matchKeyword("primary ") && cur.matchKeyword("key")) {
            parseAlterPrimaryKey(ctx, cur, table, name);
            return true;
        }
        cur.setPos(after_name);
        // SQL Anywhere: NOT NULL FOREIGN KEY, a key whose columns take no nulls
        if (!ctx.strict() && !(cur.matchKeyword("not ") && cur.matchKeyword("null ")))
            cur.setPos(after_name);
        if (cur.matchKeyword("foreign ") && cur.matchKeyword("key")) {
            std::size_t from = cur.pos();
            if (!ctx.strict() && cur.peek() != '(') {
                std::string ignored; // MySQL names the key's index here
                if (!scanKeyName(cur, ignored)) cur.setPos(from);
            }
            parseAlterForeignKey(ctx, cur, table, name, from);
            return true;
        }
        cur.setPos(after_name);
        if (!ctx.strict() && !name.empty() && cur.matchWord("unique")) {
            parseAlterUnique(ctx, cur, table, name);
            return true;
        }
        return false;
    }
    cur.setPos(here);
    if (cur.matchKeyword("primary ") && cur.matchKeyword("key")) {
        parseAlterPrimaryKey(ctx, cur, table, "");
        return true;
    }
    cur.setPos(here);
    if (!ctx.strict() && cur.matchWord("unique")) {
        // ADD UNIQUE [KEY | INDEX] [name] (columns)
        if (!cur.matchWord("key")) cur.matchWord("index");
        std::size_t before_name = cur.pos();
        bool named = !cur.matchChar('(') && (cur.setPos(before_name), scanKeyName(cur, name)) &&
                     !equalsNoCase(name, "CLUSTERED") && !equalsNoCase(name, "NONCLUSTERED");
        if (!named) {
            name.clear();
            cur.setPos(before_name);
        }
        parseAlterUnique(ctx, cur, table, name);
        return true;
    }
    cur.setPos(here);
    if (!ctx.strict() && !(cur.matchKeyword("not ") && cur.matchKeyword("null "))) cur.setPos(here);
    if (cur.matchKeyword("foreign ") && cur.matchKeyword("key ")) {
        std::size_t from = cur.pos();
        readConstraintName(ctx, cur, name);
        parseAlterForeignKey(ctx, cur, table, name, from);
        return true;
    }
    return false;
}

} // namespace zdm
