// What differs between the SQL dialects of the database servers, in one table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zdm::generators {

// How a dialect writes the foreign keys of the relationships.
enum class ForeignKeys : std::uint8_t {
    None,            // none at all
    AlterNamed,      // ALTER TABLE child ADD FOREIGN KEY name (columns) REFERENCES parent
    AlterConstraint, // ALTER TABLE child ADD CONSTRAINT name FOREIGN KEY (columns)
                     //    REFERENCES parent (columns) ON DELETE rule
    InCreateTable,   // CONSTRAINT name FOREIGN KEY ... inside the child's CREATE TABLE
};

struct SqlDialect {
    std::int32_t server;
    const char* terminator;   // after every statement
    const char* null_text;    // after a column without NN
    const char* with_default; // after a column with WD
    const char* alter_word;   // after the table name in ALTER TABLE
    bool key_in_create_table; // PRIMARY KEY inside CREATE TABLE
    bool key_statements;      // primary-key index and ALTER TABLE ... PRIMARY KEY
    bool index_statements;    // CREATE INDEX of the secondary indexes
    bool on_delete;           // ON DELETE clause on foreign keys
    char quote_open;          // quoting of names that are not plain identifiers
    char quote_close;
    ForeignKeys foreign_keys;
    bool named_key;            // the key in CREATE TABLE as CONSTRAINT <primary index> PRIMARY KEY
    bool parents_first;        // tables ordered so that every parent precedes its children
    bool quote_mixed_case;     // a name of upper and lower case letters keeps its case quoted
    int name_limit;            // longest name in bytes the server keeps whole; 0 no limit
    const char* table_options; // after the closing parenthesis of CREATE TABLE
    const char* reserved;      // the server's reserved words, upper case, blank separated
    bool set_null_needs_nullable; // ON DELETE SET NULL refused on a NOT NULL column
    bool indexes_first;           // the indexes before the foreign keys, which then use them
    int index_key_bytes;          // longest index key; long text columns get a prefix of it
    bool schema_index_names;      // index names are the schema's, not the table's: kept unique
};

// The dialect of a server code; codes without a dialect of their own (among them
// "SPECIAL - all data types") get the general one.
const SqlDialect& sqlDialect(std::int32_t server);

// Whether the name is one of the dialect's reserved words (letter case aside).
bool isReservedWord(const SqlDialect& dialect, std::string_view name);

// A name as the script writes it: a valid identifier that is no reserved word as it is, any
// other name between the dialect's quote characters with the closing character doubled.
// Control characters become "_", so a name can never start a new line (a "go" line would
// end the batch). A name beyond the dialect's limit is shortened: its head and a hash of
// the whole name, so that different long names stay different and each run gives the same.
// `quote` asks for the quotes whatever the name is.
std::string sqlName(const SqlDialect& dialect, std::string_view name, bool quote = false);

// A name beyond the dialect's limit as sqlName shortens it (attempt 0), or with another hash
// (attempt 1, 2, ...) where the shortened form is another name's; a name within the limit as
// it is.
std::string shortenedName(const SqlDialect& dialect, std::string_view name, int attempt = 0);

} // namespace zdm::generators
