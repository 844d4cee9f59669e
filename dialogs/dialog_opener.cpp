/*
 * Maps dialog ids to names and run functions, and builds from that table the DialogOpener through
 * which dialogs start one another without calling each other directly. dialogName and the
 * available and open callbacks share one lookup, entryOf, so an id beyond the table gives an empty
 * name, false or DIALOG_NOT_AVAILABLE. The attribute picker does not use the table, because it
 * runs the repository in its pick mode.
 */
#include "zdm/dialogs/dialog_opener.h"

#include "zdm/dialogs/about_dialog.h"
#include "zdm/dialogs/add_in_texts_dialog.h"
#include "zdm/dialogs/attribute_dialog.h"
#include "zdm/dialogs/attribute_repository_dialog.h"
#include "zdm/dialogs/browse_tables_dialog.h"
#include "zdm/dialogs/entity_dialog.h"
#include "zdm/dialogs/index_dialogs.h"
#include "zdm/dialogs/model_stats_dialog.h"
#include "zdm/dialogs/multidim_dialog.h"
#include "zdm/dialogs/other_options_dialog.h"
#include "zdm/dialogs/page_dialogs.h"
#include "zdm/dialogs/relationship_dialog.h"
#include "zdm/dialogs/reverse_dialog.h"
#include "zdm/dialogs/server_dialog.h"
#include "zdm/dialogs/stamp_dialog.h"

#include <iterator>

namespace zdm {

namespace {

// Where a run function is overloaded, as runBrowseTablesDialog is, the type of the run member
// selects the version that takes only the environment.
struct DialogEntry {
    DialogId id;
    const char* name;
    // Runs the dialog; null while the dialog is not part of the program.
    int (*run)(DialogEnvironment&);
};

// Every dialog of the program, in the order of DialogId. A new dialog puts its run function
// here and its command becomes available.
const DialogEntry kDialogs[] = {
    {DialogId::DLG_ENTITA, "DLG_ENTITA", runEntityDialog},
    {DialogId::DLG_ATRREP, "DLG_ATRREP", runAttributeRepositoryDialog},
    {DialogId::DLG_NEWATR, "DLG_NEWATR", runAttributeDialog},
    {DialogId::DLG_INDEXY, "DLG_INDEXY", runIndexListDialog},
    {DialogId::DLG_NEWINDEX, "DLG_NEWINDEX", runIndexDialog},
    {DialogId::DLG_DETAILVAZBY, "DLG_DETAILVAZBY", runRelationshipDialog},
    {DialogId::DLG_RAZITKO, "DLG_RAZITKO", runStampDialog},
    {DialogId::DLG_VYBERDB, "DLG_VYBERDB", runServerDialog},
    {DialogId::DLG_RUCNIVSUVKY, "DLG_RUCNIVSUVKY", runAddInTextsDialog},
    {DialogId::DLG_MODELSTAT, "DLG_MODELSTAT", runModelStatsDialog},
    {DialogId::DLG_BROWSETABLES, "DLG_BROWSETABLES", runBrowseTablesDialog},
    {DialogId::DLG_OTHEROPTIONS, "DLG_OTHEROPTIONS", runOtherOptionsDialog},
    {DialogId::DLG_ABOUT, "DLG_ABOUT", runAboutDialog},
    {DialogId::DLG_MULTIDIM, "DLG_MULTIDIM", runMultidimDialog},
    {DialogId::DLG_REENG, "DLG_REENG", runReverseDialog},
    {DialogId::DLG_PAGESETUP, "DLG_PAGESETUP", runPageSetupDialog},
    {DialogId::DLG_PRINT, "DLG_PRINT", runPrintDialog},
};

// The id is used directly as the row number and is not compared with the row's own id, so a row
// out of order would open the wrong dialog.
const DialogEntry* entryOf(DialogId id) {
    const auto index = static_cast<std::size_t>(id);
    return index < std::size(kDialogs) ? &kDialogs[index] : nullptr;
}

} // namespace

const char* dialogName(DialogId id) {
    const DialogEntry* entry = entryOf(id);
    return entry ? entry->name : "";
}

// The callbacks capture nothing, so the returned opener can be copied and kept freely.
DialogOpener programDialogs() {
    DialogOpener opener;
    opener.available = [](DialogId id) {
        const DialogEntry* entry = entryOf(id);
        return entry && entry->run;
    };
    opener.open = [](DialogId id, DialogEnvironment& env) {
        const DialogEntry* entry = entryOf(id);
        // The result of the dialog is passed on unchanged; DIALOG_NOT_AVAILABLE is returned when
        // there is nothing to run.
        return entry && entry->run ? entry->run(env) : DIALOG_NOT_AVAILABLE;
    };
    opener.pick_attribute = [](DialogEnvironment& env) {
        return runAttributeRepositoryDialog(env, ATRREP_PICK);
    };
    return opener;
}

} // namespace zdm
