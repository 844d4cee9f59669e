/*
 * Holds the program's commands as static data: one set of tables lays out the menus by command id,
 * and CommandTable::rows gives each of those ids its text, place, follow-up flags, window handler
 * and, where needed, a dialog and a precondition. The lookup functions all go through findCommand,
 * so an id without a row has no text, is unavailable and gets no refusal. Availability and refusal
 * are separate answers: the first depends on the command's dialog, the second on the current
 * figures of the model. A new command therefore needs a row as well as a menu entry.
 */
#include "zdm/diagram/commands.h"

#include "zdm/diagram/main_window.h"

#include "zdm/model.h"
#include "zdm/ui/message_texts.h"

#include <algorithm>

namespace zdm {

const std::vector<TopMenu>& mainMenuTable() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference. The order of entries is the order of the menus, and a 0 parts groups of commands.
    // The position of a menu matters too, because extraMenuItems refers to menus by index.
    static const std::vector<TopMenu> table = {
        {"&Model",
         {CMD_CHOOSE_DB_SERVER, 0, CMD_NEW_MODEL, CMD_OPEN_MODEL, CMD_SAVE_MODEL, CMD_SAVE_MODEL_AS,
          0, CMD_NEW_MULTIDIM, 0, CMD_REENGINEERING, 0, CMD_PRINTER_SETUP, CMD_PAGE_SIZE, CMD_PRINT,
          0, CMD_EXIT}},
        {"&Repository",
         {CMD_ATTRIBUTE_REPOSITORY, CMD_IMPORT_REPOSITORY, 0, CMD_EXPORT_TXT, CMD_VIEW_TXT, 0,
          CMD_BROWSE_TABLES, CMD_BROWSE_INDEXES, 0, CMD_MODEL_STATISTICS}},
        {"Report", {CMD_SAVE_SQL, CMD_VIEW_SQL, CMD_ADD_IN_TEXT, 0, CMD_SAVE_HTML, CMD_VIEW_HTML}},
        {"&Settings",
         {CMD_FONT_OF_ATTRIBUTES, CMD_FONT_OF_TITLES, 0, CMD_BASIC_COLOURS, CMD_TRUE_COLOURS, 0,
          CMD_OTHER_OPTIONS}},
        {"Help", {CMD_USERS_MANUAL, 0, CMD_ABOUT}},
    };
    return table;
}

const std::vector<ExtraMenuItem>& extraMenuItems() {
    // The first number is an index into mainMenuTable, and the id after it is a command already in
    // that menu: {0, CMD_REENGINEERING, CMD_COMPARE} ties the compare command to the reengineering
    // entry of menu 0, "&Model". Moving that menu or dropping the neighbour means changing these
    // rows as well. Rows with -1 have no such neighbour; their commands carry P::Edit, a place
    // with no menu in mainMenuTable. The last field holds key sequences, with a semicolon between
    // alternatives, as in redo's two.
    static const std::vector<ExtraMenuItem> table = {
        {0, CMD_REENGINEERING, CMD_COMPARE, nullptr},
        {0, CMD_PRINT, CMD_EXPORT_DIAGRAM, nullptr},
        {-1, 0, CMD_UNDO, "Ctrl+Z"},
        {-1, 0, CMD_REDO, "Ctrl+Y;Ctrl+Shift+Z"},
        {-1, 0, 0, nullptr},
        {-1, 0, CMD_ARRANGE_DIAGRAM, nullptr},
        {-1, 0, CMD_ARRANGE_AFTER_REVERSE, nullptr},
        {-1, 0, 0, nullptr},
        {-1, 0, CMD_ALIGN_LEFT, nullptr},
        {-1, 0, CMD_ALIGN_TOP, nullptr},
        {-1, 0, CMD_DISTRIBUTE_HORIZONTALLY, nullptr},
        {-1, 0, CMD_DISTRIBUTE_VERTICALLY, nullptr},
    };
    return table;
}

const MenuItems& backgroundMenuTable() {
    // These ids match the rows placed in P::BackgroundPopup, so a command moved to another popup
    // has to change both here and in its row.
    static const MenuItems table = {
        CMD_NEW_ENTITY,
        0,
        CMD_NEW_RELATIONSHIP_PK,
        CMD_NEW_RELATIONSHIP_FK,
        CMD_NEW_SELF_JOIN,
        0,
        CMD_LOGICAL_VIEW,
        CMD_PHYSICAL_VIEW,
        0,
        CMD_ENTITY_LEVEL,
        CMD_ATTRIBUTE_LEVEL,
        CMD_DEFINITION_LEVEL,
    };
    return table;
}

const MenuItems& entityMenuTable() {
    // Deleting stands apart from the two commands that open dialogs, behind a 0.
    static const MenuItems table = {
        CMD_EDIT_ENTITY,
        CMD_INDEXES_ON_TABLE,
        0,
        CMD_DELETE_ENTITY,
    };
    return table;
}

const MenuItems& relationshipMenuTable() {
    static const MenuItems table = {
        CMD_EDIT_RELATIONSHIP,
        0,
        CMD_DELETE_RELATIONSHIP,
    };
    return table;
}

const MenuItems& stampMenuTable() {
    static const MenuItems table = {CMD_EDIT_STAMP};
    return table;
}

using P = CommandPlace;
using W = MainWindow;

namespace {

// Each need's test returns true when the need is NOT met, so it reads as the reason to refuse.
// Here the limit itself already refuses: with MAX_RELATIONSHIPS present there is no room for
// another, while one fewer still passes. Rows point to these constants by address, which works
// because they live as long as the program.
constexpr CommandNeed kRoomForRelationship{
    [](const ModelFigures& f) { return f.relationships >= MAX_RELATIONSHIPS; },
    {texts::kTooManyRelationships, MessageIcon::Error, false}};
// The reverse of kAttributes: a single attribute already present is enough to refuse the import.
constexpr CommandNeed kEmptyRepository{[](const ModelFigures& f) { return f.attributes > 0; },
                                       {texts::kImportIntoEmpty, MessageIcon::Error, true}};
constexpr CommandNeed kTables{[](const ModelFigures& f) { return f.entities == 0; },
                              {texts::kNoTables, MessageIcon::Information, true}};
// Makes the same test as kTables and differs only in its message, so that browsing indexes speaks
// of indexes instead of tables.
constexpr CommandNeed kTablesOfIndexes{[](const ModelFigures& f) { return f.entities == 0; },
                                       {texts::kNoIndexes, MessageIcon::Information, true}};
constexpr CommandNeed kAttributes{[](const ModelFigures& f) { return f.attributes == 0; },
                                  {texts::kNoAttributes, MessageIcon::Information, true}};

} // namespace

// The table is a member of a friend of the window, so that its rows may name the window's
// private members.
struct CommandTable {
    // The bound is left open here and comes from the number of rows in the definition below, so
    // adding a row needs no count. Rows can share a handler and still differ in dialog: editing an
    // entity and its indexes both use openEntityDialog, with DialogId::Entity and
    // DialogId::Indexes. Trailing fields left out of a row take their defaults, hence the explicit
    // std::nullopt or nullptr where a later field is set.
    static const CommandInfo rows[];
};

// The commands that open dialogs name them.
const CommandInfo CommandTable::rows[] = {
    {CMD_NEW_ENTITY, "New entity", P::BackgroundPopup, AFTER_NONE, &W::newEntity},
    {CMD_NEW_RELATIONSHIP_FK, "New relationship FK", P::BackgroundPopup, AFTER_NONE,
     &W::pickRelationship, std::nullopt, &kRoomForRelationship},
    {CMD_NEW_RELATIONSHIP_PK, "New relationship PK", P::BackgroundPopup, AFTER_NONE,
     &W::pickRelationship, std::nullopt, &kRoomForRelationship},
    {CMD_NEW_SELF_JOIN, "New self-join", P::BackgroundPopup, AFTER_NONE, &W::pickSelfJoin,
     std::nullopt, &kRoomForRelationship},
    {CMD_PHYSICAL_VIEW, "Physical view", P::BackgroundPopup, AFTER_REFRESH, &W::chooseView},
    {CMD_LOGICAL_VIEW, "Logical view", P::BackgroundPopup, AFTER_REFRESH, &W::chooseView},
    {CMD_ENTITY_LEVEL, "Entity level", P::BackgroundPopup, AFTER_LEVEL_REFRESH, &W::chooseLevel},
    {CMD_ATTRIBUTE_LEVEL, "Attribute level", P::BackgroundPopup, AFTER_LEVEL_REFRESH,
     &W::chooseLevel},
    {CMD_DEFINITION_LEVEL, "Definition level", P::BackgroundPopup, AFTER_LEVEL_REFRESH,
     &W::chooseLevel},
    {CMD_EDIT_ENTITY, "Edit entity...", P::EntityPopup, AFTER_REFRESH | AFTER_MODIFIED,
     &W::openEntityDialog, DialogId::Entity},
    {CMD_DELETE_ENTITY, "Delete entity", P::EntityPopup, AFTER_NONE, &W::deleteSelectedEntity},
    {CMD_INDEXES_ON_TABLE, "Indexes on table...", P::EntityPopup, AFTER_MODIFIED,
     &W::openEntityDialog, DialogId::Indexes},
    {CMD_EDIT_RELATIONSHIP, "Edit relationship...", P::RelationshipPopup,
     AFTER_REFRESH | AFTER_MODIFIED, &W::openRelationshipDialog, DialogId::Relationship},
    {CMD_DELETE_RELATIONSHIP, "Delete relationship", P::RelationshipPopup,
     AFTER_REFRESH | AFTER_MODIFIED, &W::deleteSelectedRelationship},
    {CMD_EDIT_STAMP, "Edit stamp...", P::StampPopup, AFTER_MODIFIED | AFTER_STAMP, &W::openDialog,
     DialogId::Stamp},
    {CMD_CHOOSE_DB_SERVER, "Choose DB server...", P::Model, AFTER_MODIFIED | AFTER_STAMP,
     &W::openDialog, DialogId::Server},
    {CMD_NEW_MODEL, "&New model...", P::Model, AFTER_NONE, &W::newModel},
    {CMD_OPEN_MODEL, "&Open model...", P::Model, AFTER_REBUILD | AFTER_SAVED, &W::openModelFile},
    {CMD_SAVE_MODEL, "&Save model", P::Model, AFTER_SAVED | AFTER_STAMP, &W::saveModel},
    {CMD_SAVE_MODEL_AS, "Save model &as...", P::Model, AFTER_SAVED | AFTER_STAMP, &W::saveModelAs},
    {CMD_NEW_MULTIDIM, "New multidim. model...", P::Model, AFTER_REBUILD | AFTER_MODIFIED_FORCED,
     &W::openDialogOnNewModel, DialogId::Multidim},
    {CMD_REENGINEERING, "Reengineering...", P::Model, AFTER_NONE, &W::openDialog,
     DialogId::Reengineering},
    {CMD_PRINTER_SETUP, "Printer setup...", P::Model, AFTER_PAGE_SCALE, &W::setUpPrinter},
    {CMD_PAGE_SIZE, "Page size...", P::Model, AFTER_PAGE_SCALE, &W::openDialog,
     DialogId::PageSetup},
    {CMD_PRINT, "Print...", P::Model, AFTER_NONE, &W::print, DialogId::Print},
    {CMD_ATTRIBUTE_REPOSITORY, "Attribute &Repository...", P::Repository,
     AFTER_REFRESH | AFTER_MODIFIED, &W::openDialog, DialogId::AttributeRepository},
    {CMD_IMPORT_REPOSITORY, "Import attribute repository from...", P::Repository, AFTER_MODIFIED,
     &W::importRepositoryFile, std::nullopt, &kEmptyRepository},
    {CMD_BROWSE_TABLES, "Browse tables...", P::Repository, AFTER_REFRESH | AFTER_MODIFIED,
     &W::openDialog, DialogId::BrowseTables, &kTables},
    {CMD_BROWSE_INDEXES, "Browse indexes...", P::Repository, AFTER_MODIFIED, &W::openIndexBrowser,
     DialogId::Indexes, &kTablesOfIndexes},
    {CMD_MODEL_STATISTICS, "Model statistics...", P::Repository, AFTER_NONE, &W::openDialog,
     DialogId::Statistics},
    {CMD_SAVE_SQL, "Save SQL script...", P::Report, AFTER_NONE, &W::saveGeneratorOutput,
     std::nullopt, &kTables},
    {CMD_VIEW_SQL, "View SQL script", P::Report, AFTER_NONE, &W::viewGeneratorOutput},
    {CMD_ADD_IN_TEXT, "User add-in text to script...", P::Report, AFTER_MODIFIED, &W::openDialog,
     DialogId::AddInTexts},
    {CMD_SAVE_HTML, "Save HTML report...", P::Report, AFTER_NONE, &W::saveGeneratorOutput,
     std::nullopt, &kTables},
    {CMD_VIEW_HTML, "View HTML report", P::Report, AFTER_NONE, &W::viewGeneratorOutput},
    {CMD_EXPORT_TXT, "Export repository into TXT...", P::Repository, AFTER_NONE,
     &W::saveGeneratorOutput, std::nullopt, &kAttributes},
    {CMD_VIEW_TXT, "View exported TXT file", P::Repository, AFTER_NONE, &W::viewGeneratorOutput},
    {CMD_FONT_OF_ATTRIBUTES, "Font of attributes...", P::Settings, AFTER_REFRESH,
     &W::chooseAttributeFont},
    {CMD_FONT_OF_TITLES, "Font of titles...", P::Settings, AFTER_REFRESH, &W::chooseTitleFont},
    {CMD_BASIC_COLOURS, "Basic colors (16/256 mode)", P::Settings, AFTER_NONE, &W::chooseColours,
     std::nullopt, nullptr, true},
    {CMD_TRUE_COLOURS, "True colors", P::Settings, AFTER_NONE, &W::chooseColours, std::nullopt,
     nullptr, true},
    {CMD_OTHER_OPTIONS, "Other options...", P::Settings, AFTER_NONE, &W::openDialog,
     DialogId::OtherOptions},
    {CMD_USERS_MANUAL, "HTML user's manual", P::Help, AFTER_NONE, &W::showManual},
    {CMD_ABOUT, "&About...", P::Help, AFTER_NONE, &W::openDialog, DialogId::About},
    {CMD_EXIT, "&Exit", P::Model, AFTER_NONE, &W::exitProgram},
    {CMD_EXPORT_DIAGRAM, "Export diagram...", P::Model, AFTER_NONE, &W::exportDiagram},
    {CMD_COMPARE, "Compare with...", P::Model, AFTER_NONE, &W::openDialog, DialogId::Compare},
    {CMD_UNDO, "&Undo", P::Edit, AFTER_NONE, &W::undoStep},
    {CMD_REDO, "&Redo", P::Edit, AFTER_NONE, &W::redoStep},
    {CMD_ARRANGE_DIAGRAM, "Arrange diagram", P::Edit, AFTER_NONE, &W::arrangeWholeDiagram},
    {CMD_ARRANGE_AFTER_REVERSE, "Arrange after reengineering", P::Edit, AFTER_NONE,
     &W::toggleArrangeAfterReverse, std::nullopt, nullptr, true},
    {CMD_ALIGN_LEFT, "Align &left", P::Edit, AFTER_POSITIONS, &W::alignSelection},
    {CMD_ALIGN_TOP, "Align &top", P::Edit, AFTER_POSITIONS, &W::alignSelection},
    {CMD_DISTRIBUTE_HORIZONTALLY, "Distribute &horizontally", P::Edit, AFTER_POSITIONS,
     &W::alignSelection},
    {CMD_DISTRIBUTE_VERTICALLY, "Distribute &vertically", P::Edit, AFTER_POSITIONS,
     &W::alignSelection},
};

std::span<const CommandInfo> commandTable() {
    // The conversion to a span needs the array's size, so this function has to stay below the
    // definition of rows.
    return CommandTable::rows;
}

const CommandInfo* findCommand(int id) {
    const auto rows = commandTable();
    // A linear search in which the first match wins; a second row with the same id would never be
    // found. The pointer returned leads into the static table, so it stays valid and is not the
    // caller's to free.
    const auto found =
        std::find_if(rows.begin(), rows.end(), [id](const CommandInfo& c) { return c.id == id; });
    return found == rows.end() ? nullptr : &*found;
}

const char* commandText(int id) {
    const CommandInfo* info = findCommand(id);
    // The text comes back as written in the row, menu ampersand included: CMD_SAVE_MODEL gives
    // "&Save model". An unknown id gives null, which callers must check before building a string
    // from it.
    return info ? info->text : nullptr;
}

bool commandAvailable(int id, const std::function<bool(DialogId)>& dialog_available) {
    const CommandInfo* info = findCommand(id);
    if (!info) return false;
    // A command without a dialog is available as soon as it has a row, so CMD_UNDO gives true
    // without asking the callback. One with a dialog, such as CMD_ABOUT, depends on the callback's
    // answer. The callback is tested first because calling an empty std::function throws; an empty
    // one counts as "not available".
    return !info->dialog || (dialog_available && dialog_available(*info->dialog));
}

std::optional<Refusal> commandRefusal(int id, const ModelFigures& figures) {
    const CommandInfo* info = findCommand(id);
    // The order of the tests guards each pointer before its use. An empty result means only that
    // no need stands in the way, and an unknown id gives it too, so it doesn't show that the
    // command exists. With no entities, CMD_SAVE_SQL returns the refusal with kNoTables; with one
    // entity it returns nothing.
    if (!info || !info->needs || !info->needs->lacking(figures)) return std::nullopt;
    return info->needs->refusal;
}

} // namespace zdm
