// The table of what each server's scripts write inside CREATE TABLE.
#include "script_tolerance.h"

namespace zdm {
namespace {

// clang-format off
constexpr TableTolerance TOLERANCES[] = {
    //  dialect        index   typeless computed exclude clustered key index
    //                 lines   columns  columns  constr. keys      names
    {"SQLBase",        false,  false,   false,   false,  false,    false},
    {"SQL Server",     false,  false,   true,    false,  true,     false},
    {"Oracle",         false,  false,   false,   false,  false,    false},
    {"Sybase",         false,  false,   false,   false,  true,     false},
    {"MySQL",          true,   false,   false,   false,  false,    true},
    {"PostgreSQL",     false,  false,   false,   true,   false,    false},
    {"SQLite",         false,  true,    false,   false,  false,    false},
    {"DB2",            false,  false,   false,   false,  false,    false},
    {"Informix",       false,  false,   false,   false,  false,    false},
};
// clang-format on

constexpr TableTolerance anyOf() {
    TableTolerance any{"any", false, false, false, false, false, false};
    for (const TableTolerance& t : TOLERANCES) {
        any.index_lines |= t.index_lines;
        any.typeless_columns |= t.typeless_columns;
        any.computed_columns |= t.computed_columns;
        any.exclude_constraints |= t.exclude_constraints;
        any.clustered_keys |= t.clustered_keys;
        any.key_index_names |= t.key_index_names;
    }
    return any;
}

constexpr TableTolerance ANY = anyOf();

} // namespace

const TableTolerance& extendedTableTolerance() {
    return ANY;
}

} // namespace zdm
