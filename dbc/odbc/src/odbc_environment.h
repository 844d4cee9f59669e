// The ODBC environment shared by every OdbcDriver object of the process, and the count of
// live objects.
#pragma once

#include <sql.h>

namespace zdm {

// Counts a new object and allocates the environment when there is none; false when the
// environment cannot be allocated (the object lives on, its operations fail).
bool acquireEnvironment();
// Uncounts an object; the last one frees the environment.
void releaseEnvironment();
// The shared environment, or null.
SQLHENV environment();
// How many objects are alive.
int liveObjects();

} // namespace zdm
