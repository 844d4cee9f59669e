// Reading the catalogue of a live database through ODBC into a schema tree, and the whole
// reverse engineering run from an ODBC data source.
//
// Where the driver lists the columns of every table of an owner at once, the import reads the
// whole catalogue in one sweep on one connection: the tables, all their columns in one list,
// then the keys and indexes, in three queries of the database's own catalogue for PostgreSQL
// (its system catalogue), SQLite (its pragma tables) and MariaDB (its information_schema), as
// the database system the driver reports, for other drivers (and tables those queries leave
// to the driver) in one list each per table. Otherwise,
// or when asked to, it walks the tables on three Zdbc connections: the table connection lists
// the tables, the detail connection lists each table's columns, indexes, primary key and
// foreign keys, and the part connection lists the columns of the current index or foreign
// key. Both give the same tree: every table a TABLE node with its COLUMN, INDEX, PRIMARY_KEY
// and FOREIGN_KEY children, in the shape the script parser gives, so that the same
// resolution and model building follow.
//
// Drivers differ in what they report, and the import evens out what it knows of:
// - type names that already carry their sizes ("varchar(40)", "NUMERIC(10,2)") keep them and
//   the length and scale columns are not added (such drivers fill those columns oddly);
// - server-internal type names (int4, bpchar, float8, ...) become their standard names;
// - foreign keys without names are told apart by their key sequence, so each gives one key;
// - rows of one key that come apart (two keys to one table ordered by sequence) give one key;
// - without an owner, each table's details are read in that table's own owner, so tables of
//   the same name in two owners do not mix;
// - indexes the database invents for itself (the SQLite driver's "sqlite_autoindex_0" of an
//   integer primary key) are left out.
#pragma once

#include "zdm/model.h"
#include "zdm/model_fill.h"
#include "zdm/profile.h"
#include "zdm/reverse_figures.h"
#include "zdm/schema_tree.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zdm {

class Zdbc;

// Longest name the import puts into the tree; longer names are cut.
inline constexpr int kOdbcNameMax = 49;
// Longest length or scale text read for a column.
inline constexpr int kOdbcSizeTextMax = 9;
// The error buffer of the reverse engineering dialog.
inline constexpr int kOdbcErrorSize = 200;

// Called before each table with the count of tables completed and the table's name, and once
// at the end with the final count and a null name. Runs on the importing thread.
using OdbcProgress = std::function<void(int completed, const char* table)>;

// The progress line: "N entities completed. Processing: TABLE" (an absent name shows empty).
std::string odbcProgressText(int completed, const char* table);

// How long a run waits for the server, in seconds (0: as long as the ODBC driver waits): to
// log in, and for each answer. A wait that runs out fails the run with zdbcTimeoutText().
struct OdbcTimeouts {
    int login_seconds = 0;
    int query_seconds = 0;
};

// The waits of the settings "LoginTimeout" and "QueryTimeout".
OdbcTimeouts odbcTimeouts(const ProfileSettings& settings);

// What the import uses from its surroundings; tests replace the pause and the connections.
struct OdbcImportHooks {
    // Waits between connecting the connections (500 ms each by default, a plain sleep).
    std::function<void(std::chrono::milliseconds)> pause;
    // Gives a new connection of the kind (default zdb_init) and takes it back (default zdb_free).
    std::function<Zdbc*(int kind)> open;
    std::function<void(Zdbc*)> release;
    // Walk the catalogue table by table on three connections, as every driver allows, even
    // where the whole catalogue can be read in one sweep on one connection.
    bool per_table = false;
    // Given to every connection before it connects.
    OdbcTimeouts timeouts = {};
    // Called once no further connection will be made (before a walk table by table reads the
    // catalogue, after a sweep): the caller wipes the password there. Failure texts after it
    // are not searched for the password, which a driver shows, if ever, only when connecting.
    std::function<void()> connected;
    // Told the name of the database system ("PostgreSQL", "MariaDB"; empty when the driver
    // does not tell it) once the first connection is made.
    std::function<void(const std::string& dbms_name)> system;
};

// The server of a database system by the name its driver reports: PostgreSQL, SQLite, and
// MariaDB / MySQL 8 for "MariaDB" and "MySQL"; 0 for any other.
std::int32_t serverOfDbms(std::string_view dbms_name);
// Whether the system keeps its databases as the catalogues of the ODBC lists and knows no
// owners (MariaDB, MySQL): the owner of an import then names the catalogue.
bool ownersAreCatalogues(std::string_view dbms_name);

// Reads the catalogue into `root` (a ROOT node). `owner` may be null or empty (all owners).
// Returns 0 on success and 1 on failure; a failure leaves its text, cut to `error_size`, in
// `error` (never the password) and keeps what was appended to the tree until then. Every
// connection is disconnected and released on every way out.
int importOdbcSchema(SchemaNode* root, int kind, const char* data_source, const char* user,
                     const char* password, const char* owner, char* error, int error_size,
                     const OdbcProgress& progress = {}, const OdbcImportHooks& hooks = {});

// The type text of a column from the driver's type name, length and scale texts: upper case,
// sizes appended as "(length)" or "(length,scale)" by the kind of type, " IDENTITY" taken out.
std::string odbcTypeText(std::string_view type_name, std::string_view length,
                         std::string_view scale);

// An ODBC data source as the user names it.
struct OdbcSource {
    std::string data_source;
    std::string user;
    std::string password;
    std::string owner;          // empty: all owners
    bool per_table = false;     // OdbcImportHooks::per_table
    OdbcTimeouts timeouts = {}; // OdbcImportHooks::timeouts
    std::int32_t server = 0;    // the model's DbServer; 0: by the database system (serverOfDbms)
};

// The worker's part of a run: import, sort, resolve. The tree is filled (possibly partly)
// whatever the result; 0 on success, 1 with the failure text in `error`. The run's server is
// the source's or, without one, the database system's (0 when neither is known); it goes into
// `server` when given. For PostgreSQL, SQLite and MariaDB / MySQL 8 the column types are
// mapped to the server's types, as those of a script are.
int readOdbcSchema(SchemaNode* root, const OdbcSource& source, std::string& error,
                   const OdbcProgress& progress = {}, const OdbcImportHooks& hooks = {},
                   std::int32_t* server = nullptr);

struct OdbcRunSummary : ReverseFigures {
    bool imported = false; // the whole catalogue was read
    std::string error;     // why not, when not
    ModelFill fill;        // what the model kept and left out (fillUpSummary tells the user)
};

// A whole run as the worker and the dialog perform it: readOdbcSchema, then the model is built
// on the calling thread from whatever was read (a failure part-way builds the partial tree).
// The model should be empty and carry the DbServer of the run; a source without a server
// gives the model the database system's, when it is one the program knows.
OdbcRunSummary reverseEngineerOdbc(Model& model, const OdbcSource& source,
                                   const OdbcProgress& progress = {},
                                   const OdbcImportHooks& hooks = {});

} // namespace zdm
