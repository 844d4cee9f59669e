// The index dialogs. "Indexes" (DLG_INDEXY) lists the indexes of one table, switches
// between the tables and creates, edits and deletes indexes; "New index" (DLG_NEWINDEX)
// makes or edits one index: its name, Unique, and its ordered columns, each ascending or
// descending. The primary-key index is kept by the model from the table's key: here it is
// only renamed and its columns reordered or turned; it cannot be deleted.
#pragma once

#include "zdm/ui/dialog_context.h"

namespace zdm {

// On context.entity_id (the table shown first). Ends with 1 on Close, 0 on Escape; every
// index stored or deleted while it is open stays so.
int runIndexListDialog(DialogEnvironment& env);

// On context.entity_id and context.index_id: an index_id of no index makes a new index on
// the table. Ends with 1 when the index was stored, 0 on Cancel (the model unchanged).
int runIndexDialog(DialogEnvironment& env);

} // namespace zdm
