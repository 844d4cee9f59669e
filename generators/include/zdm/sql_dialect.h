// What differs between the SQL dialects of the database servers, in one table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zdm::generators {

struct SqlDialect {
    std::int32_t server;
    const char* terminator;   // after every statement
    const char* null_text;    // after a column without NN
    const char* with_default; // after a column with WD
    const char* alter_word;   // after the table name in ALTER TABLE
    bool key_in_create_table; // PRIMARY KEY inside CREATE TABLE
    bool key_statements;      // primary-key index, ALTER TABLE ... PRIMARY KEY, FOREIGN KEY
    bool index_statements;    // CREATE INDEX of the secondary indexes
    bool on_delete;           // ON DELETE clause on foreign keys
    char quote_open;          // quoting of names that are not plain identifiers
    char quote_close;
};

// The dialect of a server code; codes without a dialect of their own (among them
// "SPECIAL - all data types") get the general one.
const SqlDialect& sqlDialect(std::int32_t server);

// A name as the script writes it: a valid identifier as it is, any other name between the
// dialect's quote characters with the closing character doubled. Control characters become
// "_", so a name can never start a new line (a "go" line would end the batch).
std::string sqlName(const SqlDialect& dialect, std::string_view name);

} // namespace zdm::generators
