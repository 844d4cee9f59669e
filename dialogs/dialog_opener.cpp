/*
 * Ties dialog ids to names and run functions through one static table, and wraps that table in
 * callbacks for opening dialogs. A caller gets a DialogOpener from programDialogs, asks available
 * about an id and calls open with an environment; both use the same lookup and the same test, so
 * they agree on which dialogs can run. Attribute picking has a callback of its own because it runs
 * the repository with an extra mode argument.
 */
#include "zdm/dialogs/dialog_opener.h"

#include "zdm/dialogs/about_dialog.h"
#include "zdm/dialogs/add_in_texts_dialog.h"
#include "zdm/dialogs/attribute_dialog.h"
#include "zdm/dialogs/attribute_repository_dialog.h"
#include "zdm/dialogs/browse_tables_dialog.h"
#include "zdm/dialogs/compare_dialog.h"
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

struct DialogEntry {
    DialogId id;
    const char* name;
    // Runs the dialog; null while the dialog is not part of the program.
    int (*run)(DialogEnvironment&);
};

// Every dialog of the program, in the order of DialogId. A new dialog puts its run function
// here and its command becomes available.
const DialogEntry kDialogs[] = {
    {DialogId::Entity, "DLG_ENTITA", runEntityDialog},
    {DialogId::AttributeRepository, "DLG_ATRREP", runAttributeRepositoryDialog},
    {DialogId::NewAttribute, "DLG_NEWATR", runAttributeDialog},
    {DialogId::Indexes, "DLG_INDEXY", runIndexListDialog},
    {DialogId::NewIndex, "DLG_NEWINDEX", runIndexDialog},
    {DialogId::Relationship, "DLG_DETAILVAZBY", runRelationshipDialog},
    {DialogId::Stamp, "DLG_RAZITKO", runStampDialog},
    {DialogId::Server, "DLG_VYBERDB", runServerDialog},
    {DialogId::AddInTexts, "DLG_RUCNIVSUVKY", runAddInTextsDialog},
    {DialogId::Statistics, "DLG_MODELSTAT", runModelStatsDialog},
    {DialogId::BrowseTables, "DLG_BROWSETABLES", runBrowseTablesDialog},
    {DialogId::OtherOptions, "DLG_OTHEROPTIONS", runOtherOptionsDialog},
    {DialogId::About, "DLG_ABOUT", runAboutDialog},
    {DialogId::Multidim, "DLG_MULTIDIM", runMultidimDialog},
    {DialogId::Reengineering, "DLG_REENG", runReverseDialog},
    {DialogId::PageSetup, "DLG_PAGESETUP", runPageSetupDialog},
    {DialogId::Print, "DLG_PRINT", runPrintDialog},
    {DialogId::Compare, "DLG_COMPARE", runCompareDialog},
};

// The id is used directly as the index and the entry's own id is not compared, so an entry put out
// of place would give wrong names and run functions. An id past the end gives null.
const DialogEntry* entryOf(DialogId id) {
    const auto index = static_cast<std::size_t>(id);
    return index < std::size(kDialogs) ? &kDialogs[index] : nullptr;
}

} // namespace

// An id outside the table gives an empty string, not null, so the result can be used as text
// directly.
const char* dialogName(DialogId id) {
    const DialogEntry* entry = entryOf(id);
    return entry ? entry->name : "";
}

DialogOpener programDialogs() {
    // The three callbacks capture nothing, so the returned opener depends on no local state.
    DialogOpener opener;
    opener.available = [](DialogId id) {
        const DialogEntry* entry = entryOf(id);
        return entry && entry->run;
    };
    opener.open = [](DialogId id, DialogEnvironment& env) {
        const DialogEntry* entry = entryOf(id);
        return entry && entry->run ? entry->run(env) : DIALOG_NOT_AVAILABLE;
    };
    opener.pick_attribute = [](DialogEnvironment& env) {
        return runAttributeRepositoryDialog(env, ATRREP_PICK);
    };
    return opener;
}

} // namespace zdm
