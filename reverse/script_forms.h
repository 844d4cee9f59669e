// Pieces the statement readers of both grammars share: column lists, delete rules, tables
// found or added by later statements, indexes and the syntax error entry.
#pragma once

#include "zdm/reverse_log.h"
#include "zdm/script_parser.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zdm {

// Logs a syntax error: the text from `from` up to the failure point, the marker, the rest.
void logSyntaxError(ReverseLog& log, std::string_view heading, const Cursor& cur, std::size_t from);

// True when "," or ")" comes next; the cursor does not move.
bool elementEndsHere(const Cursor& cur);

// One or more column names separated by ",", then ")"; each becomes a COLUMN child.
bool readColumnList(Cursor& cur, SchemaNode* parent);
bool readParenthesisedColumns(Cursor& cur, SchemaNode* parent);
// The column list of a key in the extended grammar: each name may carry ASC or DESC, which
// a key does not keep.
bool readKeyColumnList(Cursor& cur, SchemaNode* parent);

// The strict delete rule after "ON ": "DELETE " and a word; SET takes one more word and gives
// SET NULL.
bool readDeleteRule(Cursor& cur, std::string& rule);
// ON DELETE rule, and ON UPDATE rule which the model does not keep, in either order.
bool readReferentialActions(Cursor& cur, std::string& rule);

// What may follow a key or unique constraint and means nothing to the model: WITH (options),
// ON filegroup, USING INDEX ..., ENABLE, DEFERRABLE, NOT FOR REPLICATION and the like.
void skipConstraintTail(Cursor& cur);

// The table of that name, or a new empty one. In the extended grammar names match without
// letter case when no table has the very name, and a table whose CREATE TABLE failed is
// reported in the log when a later statement (`statement`) names it.
SchemaNode* findOrAddTable(SchemaNode* root, const std::string& name, ParseState& state,
                           ReverseLog& log, std::string_view statement);

// One statement being recognised, with what the parse keeps across statements.
struct StatementContext {
    SchemaNode* root;
    ReverseLog& log;
    ParseState& state;
    std::string_view text;
    bool strict() const { return state.grammar == ScriptGrammar::Strict; }
    SchemaNode* table(const std::string& name) {
        return findOrAddTable(root, name, state, log, text);
    }
};

// One more statement of that kind read past (logged once per kind at the end of the parse).
void countReadPast(ParseState& state, std::string_view kind);

// ALTER TABLE name [WITH] [NOCHECK] [ADD] ... with the cursor at its start; false when the
// form is not recognised.
bool parseAlterTable(StatementContext& ctx, Cursor& cur);

// COMMENT ON TABLE t IS 'text' or COMMENT ON COLUMN t.c IS 'text' of a table the script
// declared (extended grammar): the text becomes the table's or column's DESCRIPTION. False
// when the statement is not one of them.
bool parseCommentOn(StatementContext& ctx, Cursor& cur);
// The DESCRIPTION of a table or column, cut to the length of a description.
void setDescription(SchemaNode* node, std::string text);

// The pieces of a list split at its "," outside parentheses and quotes, without the blanks
// before them.
std::vector<std::string_view> topLevelPieces(std::string_view text);

SchemaNode* appendIndex(SchemaNode* table, std::string_view name, bool unique, bool clustered);

// The columns of an index after its "(": for each a name and an order word (ASC when none),
// up to ")". The extended grammar also reads the length of a prefix index ("(10)").
bool readIndexColumns(Cursor& cur, SchemaNode* index, bool strict = false);

// CREATE TABLE from after "table ": the table node and its elements, or a syntax error.
// Yields where the table's definition ends in the statement text, 0 when that is not known.
std::size_t parseCreateTable(SchemaNode* root, Cursor& cur, ReverseLog& log, ParseState& state);
// The elements after the table name, up to the closing parenthesis, in each grammar.
bool readTableElements(Cursor& cur, SchemaNode* table, ColumnTypes* types);
bool readStrictTableElements(Cursor& cur, SchemaNode* table);
// One column as CREATE TABLE declares it, appended to the table (extended grammar): its name,
// type and what follows up to its "," or ")" or the end of the text. False, cursor unchanged
// when nothing was added, when the text there declares no column.
bool readColumnDefinition(Cursor& cur, SchemaNode* table, ColumnTypes* types);

// ALTER TABLE t ADD [COLUMN] c ..., ALTER [COLUMN] c ... and MODIFY [COLUMN] c ... (extended
// grammar), cursor after the table's name: the column added to the table, or its type and
// nullability changed. False when the statement is none of them.
bool parseAlterColumn(StatementContext& ctx, Cursor& cur, const std::string& table_name);

// The type of a computed column's expression where it is plain (a column of `table` declared
// before it, arithmetic of numbers, a concatenation of texts, ISNULL of one of them); UNKNOWN
// otherwise.
std::string expressionType(std::string_view expression, const SchemaNode* table);
// The type CONVERT(type, ...) or CAST(... AS type) at the start of an expression, inside its
// parentheses, converts to; UNKNOWN when it names none.
std::string castType(std::string_view expression);

// The strict grammar's type text and constraint text of a column.
std::optional<std::string> parseStrictColumnType(Cursor& cur, std::string_view type_word);
std::optional<std::string> parseStrictColumnConstraint(Cursor& cur, bool& enable_allowed);

} // namespace zdm
