// The reserved words of each server's SQL, upper case and blank separated: a name that is one
// of them is quoted in that server's scripts.
#pragma once

namespace zdm::generators::reserved {

extern const char SQLBASE[];
extern const char TRANSACT_SQL[]; // Microsoft SQL Server and Sybase
extern const char ORACLE[];
extern const char MYSQL[]; // MySQL and MariaDB together
extern const char POSTGRESQL[];
extern const char SQLITE[];
extern const char GENERAL[]; // the words every server reserves

} // namespace zdm::generators::reserved
