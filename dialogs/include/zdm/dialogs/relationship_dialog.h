// "Relationship detail" (DLG_DETAILVAZBY): the name, tables, migrated columns and
// description of one relationship, its type (shown, fixed), its NULL option and its ON
// DELETE rule. Ok stores name, description, NULLs and the rule, and brings the NOT NULL
// marks of the migrated columns in line with the NULL option.
#pragma once

#include "zdm/ui/dialog_context.h"

namespace zdm {

// On context.relationship_id. Ends with 1 when stored, 0 on Cancel (the model unchanged).
int runRelationshipDialog(DialogEnvironment& env);

} // namespace zdm
