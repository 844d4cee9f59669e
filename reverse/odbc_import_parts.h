// What the ways of reading a catalogue share: name buffers and reads of meta columns, the
// grouping of key rows, and the details of one table as rows, turned into tree nodes exactly
// as the table-by-table walk makes them. Internal to the reverse library.
#pragma once

#include "zdm/odbc_import.h"
#include "zdm/zdbc.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace zdm::odbc {

// A name buffer of the import: names longer than kOdbcNameMax are cut by the reads.
using Name = std::array<char, kOdbcNameMax + 1>;
// A table or owner name as long as the focus key can hold, and one character more to tell
// a name that does not fit.
using FocusName = std::array<char, ZDBC_FOCUS_MAX + 2>;

// Reads a meta column as text into a cleared buffer, so that a failed read gives "" rather
// than the value of an earlier row.
template <std::size_t N> bool readText(Zdbc& db, int meta_column, std::array<char, N>& buffer) {
    buffer[0] = '\0';
    const int read = db.getMeta(meta_column, buffer.data(), ZDBC_TEXT, static_cast<int>(N));
    buffer[N - 1] = '\0';
    return read != 0;
}

// The same for a result column of a statement.
template <std::size_t N> bool readColumnText(Zdbc& db, int column, std::array<char, N>& buffer) {
    buffer[0] = '\0';
    const int read = db.getData(column, buffer.data(), ZDBC_TEXT, static_cast<int>(N));
    buffer[N - 1] = '\0';
    return read != 0;
}

// Prepares and runs `sql` with the owner bound to each of its `places` parameters; `bound`
// holds the owner's text for the driver, so the caller keeps it while the rows are read.
bool runWithOwner(Zdbc& db, const std::string& sql, const std::string& owner, int places,
                  FocusName& bound);

std::int16_t readShort(Zdbc& db, int meta_column);
std::int16_t readColumnShort(Zdbc& db, int column);

// The first kOdbcNameMax characters of a text of at most `size` characters.
std::string_view cutName(const char* text, std::size_t size);

// Whether a name read into a focus buffer fits the focus key.
inline bool fits(const FocusName& name) {
    return std::strlen(name.data()) <= static_cast<std::size_t>(ZDBC_FOCUS_MAX);
}

// Tells the keys of a foreign keys list apart the way the driver groups its rows: a key starts
// where the name changes or the key sequence is 1. Counts keys from 1; 0 before the first.
class KeyGroups {
public:
    int next(std::string_view name, int sequence) {
        if (name != last_ || sequence == 1) {
            last_ = name;
            ++count_;
        }
        return count_;
    }

private:
    std::string last_;
    int count_ = 0;
};

// The SQLite driver lists, beside the indexes of the script, the index the database keeps for
// the primary key (or invents one, "sqlite_autoindex_0", for an integer key). Its reserved
// name cannot be written back into a script, and the model makes the key's index itself:
// when the table's last index (just read, with its columns) is that one, it goes, and the key
// is marked as having its own index, so that an index of the script on the key's columns
// stays an index of its own.
void leaveOutDatabaseKeyIndex(SchemaNode* table, std::string_view name,
                              const std::vector<std::string>& columns,
                              const std::vector<std::string>& key_columns);

// Node texts of the numbers the meta columns give.
inline const char* uniquenessText(int uniqueness) {
    return uniqueness == 1 ? "UNIQUE" : "NON UNIQUE";
}
inline const char* indexStructureText(int type) {
    return type == 2 || type == 3 ? "CLUSTERED" : "BTREE";
}
inline const char* deleteRuleText(int rule) {
    return rule == 2 ? "SET NULL" : rule == 3 ? "CASCADE" : "RESTRICT";
}

// A table's details as the catalogue lists give them, row by row in the lists' order; names
// already cut to kOdbcNameMax, numbers as the meta columns deliver them.
struct ColumnRow {
    std::string name, type; // type: the type text of the column
    bool nullable = true;
};
struct IndexRow {
    std::string name, column;
    std::int16_t uniqueness = 2; // ZDBC_META_UNIQUENESS
    std::int16_t type = 1;       // ZDBC_META_INDEX_TYPE
    bool descending = false;
};
struct PrimaryKeyRow {
    std::string name, column;
};
struct ForeignKeyRow {
    std::string name, referenced_table, column, referenced_column;
    std::int16_t sequence = 0;
    std::int16_t delete_rule = 0; // ZDBC_META_DELETE_RULE
};
struct TableDetails {
    std::vector<ColumnRow> columns;
    std::vector<PrimaryKeyRow> primary_key;
    std::vector<IndexRow> indexes;
    std::vector<ForeignKeyRow> foreign_keys;
    // The keys and indexes came from the database's own catalogue; else the driver's lists
    // give them, table by table.
    bool catalogued = false;
};

// The column of the current row of a columns list (meta columns 7 to 11, read in increasing
// order of the driver's result columns), and its COLUMN node with DATA_TYPE and QUALIFIER.
ColumnRow readColumnRow(Zdbc& db);
void appendColumn(SchemaNode* table, const ColumnRow& row);

// Appends the COLUMN, PRIMARY_KEY, INDEX and FOREIGN_KEY nodes of the rows to a TABLE node,
// the same nodes in the same order as the table-by-table walk appends for the same lists.
void appendTableDetails(SchemaNode* table, const TableDetails& details);

// One row of the table list and the key its details are filed under: the owner (when the
// import covers every owner) and the table, both as the driver gives them.
struct ListedTable {
    FocusName owner{}, table{};
};
using TableKey = std::pair<std::string, std::string>;
using DetailsByTable = std::map<TableKey, TableDetails>;

// Readies a PostgreSQL session for the catalogue's queries: the server compiles a query it
// reckons costly to machine code first (JIT), which for these costs more than it saves
// (a server that does not know the setting refuses it, and nothing changes).
void preparePostgresSession(Zdbc& db);

// The details of every listed table of one PostgreSQL database in three catalogue queries on
// `db`, owner and table names bound as parameters. `owner` empty: every owner, filed under
// each table's own owner; otherwise filed under an empty owner. False with the failure
// left on `db`.
bool readPostgresDetails(Zdbc& db, const std::string& owner, DetailsByTable& details);

// The same for an SQLite database from its pragma tables: the tables the database names are
// marked catalogued. False with the failure left on `db`.
bool readSqliteDetails(Zdbc& db, DetailsByTable& details);

// The same for a database of a MariaDB server from its information_schema (the owner, which
// names the database, or else the current one): the tables listed once whose keys come in an
// order the driver's lists share are marked catalogued. False with the failure left on `db`.
bool readMariaDetails(Zdbc& db, const std::string& owner, const std::vector<ListedTable>& listed,
                      DetailsByTable& details);

// MariaDB and MySQL (the systems whose databases are catalogues): the declared column types
// and NULL options of every table of the database from the information schema (`owner` names
// the database; empty: the connection's), put into the tree the import made, where they
// replace the driver's; and the indexes the server made on its own (the key's, those of
// foreign keys) and the name "PRIMARY" of every key taken out, so that the model names the
// key's index as it names any other.
class MariaDbDeclarations {
public:
    // `is_mariadb`: the server is MariaDB's own (not MySQL), whose JSON columns are LONGTEXT.
    bool read(Zdbc& db, const std::string& owner, bool is_mariadb); // false: failure on `db`
    void apply(SchemaNode* root) const;

private:
    void readJsonColumns(Zdbc& db, const std::string& owner);
    std::map<std::pair<std::string, std::string>, std::pair<std::string, bool>> columns_;
};
// A COLUMN_TYPE of the information schema as the model's type text: upper case, the default
// display width of integers and ZEROFILL left out, UNSIGNED kept for BIGINT only, an
// enumeration or a set without its values.
std::string mariaDbTypeText(std::string_view column_type);

// PostgreSQL: the columns declared NUMERIC without sizes (the driver gives them as
// NUMERIC(28,6)) and SERIAL or BIGSERIAL (the driver gives the plain integers), of the owner's
// tables or of every owner's, put into the tree as declared.
class PostgresDeclarations {
public:
    bool read(Zdbc& db, const std::string& owner); // false with the failure on `db`
    void apply(SchemaNode* root) const;

private:
    std::map<std::pair<std::string, std::string>, std::string> types_;
};

// SQLite: the declared type of every column and the descending columns of every index, read
// from the database (the driver gives NUMERIC a size of its own and every index column
// ascending), and put into the tree the import made (either way it read the lists).
class SqliteDeclarations {
public:
    bool read(Zdbc& db); // false with the failure on `db`
    void apply(SchemaNode* root) const;

private:
    std::map<std::pair<std::string, std::string>, std::string> types_;
    std::set<std::tuple<std::string, std::string, std::string>> descending_;
};

} // namespace zdm::odbc
