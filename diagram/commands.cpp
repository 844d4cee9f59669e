/*
 * Holds the menus and the command list as constant tables, and answers from them whether a command
 * can run. The menu functions give the order and wording of the entries, while kCommands gives
 * each of its commands a place, follow-up flags and, where needed, a dialog. The identifier is
 * what ties the two together, so a label that stands in both has to be changed in both.
 * commandAvailable builds on findCommand, whereas commandRefusal ignores the tables and looks only
 * at the model's counts. Nothing here runs a command or keeps state that changes.
 */
#include "zdm/diagram/commands.h"

#include "zdm/model.h"
#include "zdm/ui/message_texts.h"

#include <algorithm>

namespace zdm {

// Menus and entries stand in display order. An entry with identifier 0 and a null text is a
// separator, so code that walks the list must test for it before using the text. The ampersand
// marks the mnemonic letter and is part of the label, so comparing labels has to take it into
// account.
const std::vector<TopMenu>& mainMenuTable() {
    static const std::vector<TopMenu> table = {
        {"&Model",
         {{CMD_CHOOSE_DB_SERVER, "Choose DB server..."},
          {0, nullptr},
          {CMD_NEW_MODEL, "&New model..."},
          {CMD_OPEN_MODEL, "&Open model..."},
          {CMD_SAVE_MODEL, "&Save model"},
          {CMD_SAVE_MODEL_AS, "Save model &as..."},
          {0, nullptr},
          {CMD_NEW_MULTIDIM, "New multidim. model..."},
          {0, nullptr},
          {CMD_REENGINEERING, "Reengineering..."},
          {0, nullptr},
          {CMD_PRINTER_SETUP, "Printer setup..."},
          {CMD_PAGE_SIZE, "Page size..."},
          {CMD_PRINT, "Print..."},
          {0, nullptr},
          {CMD_EXIT, "&Exit"}}},
        {"&Repository",
         {{CMD_ATTRIBUTE_REPOSITORY, "Attribute &Repository..."},
          {CMD_IMPORT_REPOSITORY, "Import attribute repository from..."},
          {0, nullptr},
          {CMD_EXPORT_TXT, "Export repository into TXT..."},
          {CMD_VIEW_TXT, "View exported TXT file"},
          {0, nullptr},
          {CMD_BROWSE_TABLES, "Browse tables..."},
          {CMD_BROWSE_INDEXES, "Browse indexes..."},
          {0, nullptr},
          {CMD_MODEL_STATISTICS, "Model statistics..."}}},
        {"Report",
         {{CMD_SAVE_SQL, "Save SQL script..."},
          {CMD_VIEW_SQL, "View SQL script"},
          {CMD_ADD_IN_TEXT, "User add-in text to script..."},
          {0, nullptr},
          {CMD_SAVE_HTML, "Save HTML report..."},
          {CMD_VIEW_HTML, "View HTML report"}}},
        {"&Settings",
         {{CMD_FONT_OF_ATTRIBUTES, "Font of attributes..."},
          {CMD_FONT_OF_TITLES, "Font of titles..."},
          {0, nullptr},
          {CMD_BASIC_COLOURS, "Basic colors (16/256 mode)"},
          {CMD_TRUE_COLOURS, "True colors"},
          {0, nullptr},
          {CMD_OTHER_OPTIONS, "Other options..."}}},
        {"Help",
         {{CMD_USERS_MANUAL, "HTML user's manual"}, {0, nullptr}, {CMD_ABOUT, "&About..."}}},
    };
    // The table is built on the first call and lives until the program ends, so callers may keep
    // the reference or pointers to its entries. The other menu functions work the same way.
    return table;
}

// Additions kept apart from the main table. The first row refers to CMD_PRINT, an entry of the
// first menu there, so moving or removing that entry affects this row too. The rows with -1 name
// no existing entry. One shortcut text can hold several key sequences parted by a semicolon, as
// Redo does with "Ctrl+Y;Ctrl+Shift+Z". These commands have no row in kCommands, so findCommand
// gives null and commandAvailable gives false for them.
const std::vector<ExtraMenuItem>& extraMenuItems() {
    static const std::vector<ExtraMenuItem> table = {
        {0, CMD_PRINT, CMD_EXPORT_DIAGRAM, "Export diagram...", nullptr},
        {-1, 0, CMD_UNDO, "&Undo", "Ctrl+Z"},
        {-1, 0, CMD_REDO, "&Redo", "Ctrl+Y;Ctrl+Shift+Z"},
        {-1, 0, 0, nullptr, nullptr},
        {-1, 0, CMD_ARRANGE_DIAGRAM, "Arrange diagram", nullptr},
        {-1, 0, CMD_ARRANGE_AFTER_REVERSE, "Arrange after reengineering", nullptr},
    };
    return table;
}

// The view and level identifiers serve as stored values as well: AppState keeps one of each in
// view_mode and detail_level, starting with CMD_PHYSICAL_VIEW and CMD_ATTRIBUTE_LEVEL. In
// kCommands the two views ask for AFTER_REFRESH, the three levels for AFTER_LEVEL_REFRESH.
const std::vector<MenuItem>& backgroundMenuTable() {
    static const std::vector<MenuItem> table = {
        {CMD_NEW_ENTITY, "New entity"},
        {0, nullptr},
        {CMD_NEW_RELATIONSHIP_PK, "New relationship PK"},
        {CMD_NEW_RELATIONSHIP_FK, "New relationship FK"},
        {CMD_NEW_SELF_JOIN, "New self-join"},
        {0, nullptr},
        {CMD_LOGICAL_VIEW, "Logical view"},
        {CMD_PHYSICAL_VIEW, "Physical view"},
        {0, nullptr},
        {CMD_ENTITY_LEVEL, "Entity level"},
        {CMD_ATTRIBUTE_LEVEL, "Attribute level"},
        {CMD_DEFINITION_LEVEL, "Definition level"},
    };
    return table;
}

// CMD_INDEXES_ON_TABLE names the same dialog as CMD_BROWSE_INDEXES, so both become unavailable
// together when that dialog is. Deleting an entity names no dialog and does not depend on one.
const std::vector<MenuItem>& entityMenuTable() {
    static const std::vector<MenuItem> table = {
        {CMD_EDIT_ENTITY, "Edit entity..."},
        {CMD_INDEXES_ON_TABLE, "Indexes on table..."},
        {0, nullptr},
        {CMD_DELETE_ENTITY, "Delete entity"},
    };
    return table;
}

// Only the edit entry depends on a dialog; both entries carry the same follow-up flags.
const std::vector<MenuItem>& relationshipMenuTable() {
    static const std::vector<MenuItem> table = {
        {CMD_EDIT_RELATIONSHIP, "Edit relationship..."},
        {0, nullptr},
        {CMD_DELETE_RELATIONSHIP, "Delete relationship"},
    };
    return table;
}

// A single entry still comes as a vector, so it has the same type as the other popup tables.
const std::vector<MenuItem>& stampMenuTable() {
    static const std::vector<MenuItem> table = {{CMD_EDIT_STAMP, "Edit stamp..."}};
    return table;
}

namespace {

using P = CommandPlace;

// The commands that open dialogs name them.
const CommandInfo kCommands[] = {
    {CMD_NEW_ENTITY, "New entity", P::BackgroundPopup, AFTER_NONE, true},
    {CMD_NEW_RELATIONSHIP_FK, "New relationship FK", P::BackgroundPopup, AFTER_NONE, true},
    {CMD_NEW_RELATIONSHIP_PK, "New relationship PK", P::BackgroundPopup, AFTER_NONE, true},
    {CMD_NEW_SELF_JOIN, "New self-join", P::BackgroundPopup, AFTER_NONE, true},
    {CMD_PHYSICAL_VIEW, "Physical view", P::BackgroundPopup, AFTER_REFRESH, true},
    {CMD_LOGICAL_VIEW, "Logical view", P::BackgroundPopup, AFTER_REFRESH, true},
    {CMD_ENTITY_LEVEL, "Entity level", P::BackgroundPopup, AFTER_LEVEL_REFRESH, true},
    {CMD_ATTRIBUTE_LEVEL, "Attribute level", P::BackgroundPopup, AFTER_LEVEL_REFRESH, true},
    {CMD_DEFINITION_LEVEL, "Definition level", P::BackgroundPopup, AFTER_LEVEL_REFRESH, true},
    {CMD_EDIT_ENTITY, "Edit entity...", P::EntityPopup, AFTER_REFRESH | AFTER_MODIFIED, true,
     DialogId::DLG_ENTITA},
    {CMD_DELETE_ENTITY, "Delete entity", P::EntityPopup, AFTER_NONE, true},
    {CMD_INDEXES_ON_TABLE, "Indexes on table...", P::EntityPopup, AFTER_MODIFIED, true,
     DialogId::DLG_INDEXY},
    {CMD_EDIT_RELATIONSHIP, "Edit relationship...", P::RelationshipPopup,
     AFTER_REFRESH | AFTER_MODIFIED, true, DialogId::DLG_DETAILVAZBY},
    {CMD_DELETE_RELATIONSHIP, "Delete relationship", P::RelationshipPopup,
     AFTER_REFRESH | AFTER_MODIFIED, true},
    {CMD_EDIT_STAMP, "Edit stamp...", P::StampPopup, AFTER_MODIFIED | AFTER_STAMP, true,
     DialogId::DLG_RAZITKO},
    {CMD_CHOOSE_DB_SERVER, "Choose DB server...", P::Model, AFTER_MODIFIED | AFTER_STAMP, true,
     DialogId::DLG_VYBERDB},
    {CMD_NEW_MODEL, "&New model...", P::Model, AFTER_NONE, true},
    {CMD_OPEN_MODEL, "&Open model...", P::Model, AFTER_REBUILD | AFTER_SAVED, true},
    {CMD_SAVE_MODEL, "&Save model", P::Model, AFTER_SAVED | AFTER_STAMP, true},
    {CMD_SAVE_MODEL_AS, "Save model &as...", P::Model, AFTER_SAVED | AFTER_STAMP, true},
    {CMD_NEW_MULTIDIM, "New multidim. model...", P::Model, AFTER_REBUILD | AFTER_MODIFIED_FORCED,
     true, DialogId::DLG_MULTIDIM},
    {CMD_REENGINEERING, "Reengineering...", P::Model, AFTER_NONE, true, DialogId::DLG_REENG},
    {CMD_PRINTER_SETUP, "Printer setup...", P::Model, AFTER_PAGE_SCALE, true},
    {CMD_PAGE_SIZE, "Page size...", P::Model, AFTER_PAGE_SCALE, true, DialogId::DLG_PAGESETUP},
    {CMD_PRINT, "Print...", P::Model, AFTER_NONE, true, DialogId::DLG_PRINT},
    {CMD_ATTRIBUTE_REPOSITORY, "Attribute &Repository...", P::Repository,
     AFTER_REFRESH | AFTER_MODIFIED, true, DialogId::DLG_ATRREP},
    {CMD_IMPORT_REPOSITORY, "Import attribute repository from...", P::Repository, AFTER_MODIFIED,
     true},
    {CMD_BROWSE_TABLES, "Browse tables...", P::Repository, AFTER_REFRESH | AFTER_MODIFIED, true,
     DialogId::DLG_BROWSETABLES},
    {CMD_BROWSE_INDEXES, "Browse indexes...", P::Repository, AFTER_MODIFIED, true,
     DialogId::DLG_INDEXY},
    {CMD_MODEL_STATISTICS, "Model statistics...", P::Repository, AFTER_NONE, true,
     DialogId::DLG_MODELSTAT},
    {CMD_SAVE_SQL, "Save SQL script...", P::Report, AFTER_NONE, true},
    {CMD_VIEW_SQL, "View SQL script", P::Report, AFTER_NONE, true},
    {CMD_ADD_IN_TEXT, "User add-in text to script...", P::Report, AFTER_MODIFIED, true,
     DialogId::DLG_RUCNIVSUVKY},
    {CMD_SAVE_HTML, "Save HTML report...", P::Report, AFTER_NONE, true},
    {CMD_VIEW_HTML, "View HTML report", P::Report, AFTER_NONE, true},
    {CMD_EXPORT_TXT, "Export repository into TXT...", P::Repository, AFTER_NONE, true},
    {CMD_VIEW_TXT, "View exported TXT file", P::Repository, AFTER_NONE, true},
    {CMD_FONT_OF_ATTRIBUTES, "Font of attributes...", P::Settings, AFTER_REFRESH, true},
    {CMD_FONT_OF_TITLES, "Font of titles...", P::Settings, AFTER_REFRESH, true},
    {CMD_BASIC_COLOURS, "Basic colors (16/256 mode)", P::Settings, AFTER_NONE, true},
    {CMD_TRUE_COLOURS, "True colors", P::Settings, AFTER_NONE, true},
    {CMD_OTHER_OPTIONS, "Other options...", P::Settings, AFTER_NONE, true,
     DialogId::DLG_OTHEROPTIONS},
    {CMD_USERS_MANUAL, "HTML user's manual", P::Help, AFTER_NONE, true},
    {CMD_ABOUT, "&About...", P::Help, AFTER_NONE, true, DialogId::DLG_ABOUT},
    {CMD_EXIT, "&Exit", P::Model, AFTER_NONE, true},
};

} // namespace

// The result points into the constant table: it stays valid for the whole run and the caller must
// not free it. Null means that no row carries the identifier.
const CommandInfo* findCommand(int id) {
    // Both bounds are inclusive. Passing this test does not prove that a row exists, so the search
    // below can still fail.
    if (id < FIRST_COMMAND || id > LAST_COMMAND) return nullptr;
    const auto* end = std::end(kCommands);
    // The search is linear and takes the first match, so rows may stand in any order, but a second
    // row with the same identifier would never be found.
    const auto* found =
        std::find_if(std::begin(kCommands), end, [id](const CommandInfo& c) { return c.id == id; });
    return found == end ? nullptr : found;
}

// Answers from the table and the caller's dialog test alone; the state of the model is
// commandRefusal's concern.
bool commandAvailable(int id, const std::function<bool(DialogId)>& dialog_available) {
    const CommandInfo* info = findCommand(id);
    // The null test must come first, since an unknown identifier has no row to read.
    if (!info || !info->available) return false;
    // A command without a dialog passes without the callback being asked. With an empty callback,
    // CMD_NEW_ENTITY is therefore available and CMD_ABOUT is not. The callback is tested before
    // the call because calling an empty std::function throws.
    return !info->dialog || (dialog_available && dialog_available(*info->dialog));
}

// An empty result means the counts raise no objection; otherwise the result carries the message
// and icon to show. Availability is not checked here, so a caller that needs both answers must ask
// both functions.
std::optional<Refusal> commandRefusal(int id, const ModelFigures& figures) {
    switch (id) {
    case CMD_NEW_RELATIONSHIP_FK:
    case CMD_NEW_RELATIONSHIP_PK:
    case CMD_NEW_SELF_JOIN:
        // All three commands count against one limit, self-joins included. The test uses >=
        // because the command is about to add one: at MAX_RELATIONSHIPS - 1 it may still go ahead,
        // at MAX_RELATIONSHIPS it is refused.
        if (figures.relationships >= MAX_RELATIONSHIPS)
            return Refusal{texts::kTooManyRelationships, MessageIcon::Error, false};
        break;
    case CMD_IMPORT_REPOSITORY:
        // Import needs an empty repository, so a single attribute is enough to refuse it. Entities
        // are not looked at.
        if (figures.attributes > 0)
            return Refusal{texts::kImportIntoEmpty, MessageIcon::Error, true};
        break;
    case CMD_BROWSE_TABLES:
    case CMD_SAVE_SQL:
    case CMD_SAVE_HTML:
        // These three share one condition and one message: a model with one entity passes, even if
        // it has no attributes.
        if (figures.entities == 0) return Refusal{texts::kNoTables, MessageIcon::Information, true};
        break;
    case CMD_BROWSE_INDEXES:
        // The test counts entities, not indexes, so a model with tables but no index still passes.
        // It is kept apart from the case above only for its own message.
        if (figures.entities == 0)
            return Refusal{texts::kNoIndexes, MessageIcon::Information, true};
        break;
    case CMD_EXPORT_TXT:
        // The reverse of the import rule: with 0 attributes import passes and export is refused,
        // with 1 or more it is the other way round.
        if (figures.attributes == 0)
            return Refusal{texts::kNoAttributes, MessageIcon::Information, true};
        break;
    // Commands without a rule on the counts end here, and so do unknown identifiers, so an empty
    // result does not show that the command exists.
    default:
        break;
    }
    return std::nullopt;
}

} // namespace zdm
