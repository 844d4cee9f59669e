// The command table, its checks, relationship picking, the title, the command line, the file
// dialog kinds and the viewer launch: the main window's decisions without a window.
#include "zdm/diagram/app_state.h"
#include "zdm/diagram/commands.h"
#include "zdm/diagram/interaction.h"
#include "zdm/diagram/view_mode.h"
#include "zdm/diagram/viewers.h"
#include "zdm/edit/model_editor.h"
#include "zdm/ui/dialog_context.h"
#include "zdm/ui/file_dialogs.h"

#include "zdm/model.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zdm::test {
namespace {

// ---- menus ----------------------------------------------------------------------------

std::string itemsText(const MenuItems& items) {
    // Gives a whole menu as one string, so a single comparison covers order, separators and
    // captions, and a failure prints the full menu. The ids {501, 0, 502} become "501 Choose DB
    // server...; -; 502 &New model...".
    std::string text;
    for (const int id : items) {
        if (!text.empty()) text += "; ";
        // Id 0 stands for a separator and is tested first, so no caption is looked up for it.
        text += id == 0 ? std::string("-") : std::to_string(id) + " " + commandText(id);
    }
    return text;
}

TEST(MainMenu, TopLevelMenusInOrder) {
    // The titles are compared with their ampersands, so moving a keyboard mnemonic to another
    // letter fails here too.
    std::vector<std::string> titles;
    for (const TopMenu& top : mainMenuTable())
        titles.push_back(top.title);
    EXPECT_EQ(titles,
              (std::vector<std::string>{"&Model", "&Repository", "Report", "&Settings", "Help"}));
}

TEST(MainMenu, ItemsWithSeparatorsAndIdentifiers) {
    // The fixed indexes 0 to 4 rely on the menu order that TopLevelMenusInOrder checks. A menu
    // inserted in front would shift them and fail the comparisons below.
    const auto& table = mainMenuTable();
    EXPECT_EQ(itemsText(table[0].items),
              "501 Choose DB server...; -; 502 &New model...; 503 &Open model...; 504 &Save "
              "model; 505 Save model &as...; -; 506 New multidim. model...; -; 507 "
              "Reengineering...; -; 508 Printer setup...; 509 Page size...; 510 Print...; -; "
              "592 &Exit");
    EXPECT_EQ(itemsText(table[1].items),
              "520 Attribute &Repository...; 521 Import attribute repository from...; -; 545 "
              "Export repository into TXT...; 546 View exported TXT file; -; 522 Browse "
              "tables...; 523 Browse indexes...; -; 524 Model statistics...");
    EXPECT_EQ(itemsText(table[2].items),
              "540 Save SQL script...; 541 View SQL script; 542 User add-in text to script...; "
              "-; 543 Save HTML report...; 544 View HTML report");
    EXPECT_EQ(itemsText(table[3].items),
              "560 Font of attributes...; 561 Font of titles...; -; 570 Basic colors (16/256 "
              "mode); 571 True colors; -; 580 Other options...");
    EXPECT_EQ(itemsText(table[4].items), "590 HTML user's manual; -; 591 &About...");
}

TEST(PopupMenus, ItemsInOrder) {
    // The order is the one shown to the user, not the numeric one: 403 stands before 402, and 421
    // before 420.
    EXPECT_EQ(itemsText(backgroundMenuTable()),
              "401 New entity; -; 403 New relationship PK; 402 New relationship FK; 404 New "
              "self-join; -; 421 Logical view; 420 Physical view; -; 423 Entity level; 424 "
              "Attribute level; 425 Definition level");
    EXPECT_EQ(itemsText(entityMenuTable()),
              "440 Edit entity...; 442 Indexes on table...; -; 441 Delete entity");
    EXPECT_EQ(itemsText(relationshipMenuTable()),
              "460 Edit relationship...; -; 461 Delete relationship");
    EXPECT_EQ(itemsText(stampMenuTable()), "470 Edit stamp...");
}

TEST(CommandTable, EveryCommandIsListedOnceByAMenu) {
    // Gathers the ids from the three places that can list a command: the main menus, the four
    // popup menus and the extra items. Separators come along and are skipped later.
    MenuItems all;
    for (const TopMenu& top : mainMenuTable())
        all.insert(all.end(), top.items.begin(), top.items.end());
    // Looping over pointers to the tables avoids copying each table into the initializer list.
    for (const auto* popup :
         {&backgroundMenuTable(), &entityMenuTable(), &relationshipMenuTable(), &stampMenuTable()})
        all.insert(all.end(), popup->begin(), popup->end());
    for (const ExtraMenuItem& item : extraMenuItems())
        all.push_back(item.id);
    std::set<int> seen;
    for (const int id : all) {
        // Separators share the id 0 and occur many times, so they would fail the check for
        // duplicates.
        if (id == 0) continue;
        SCOPED_TRACE(id);
        const CommandInfo* info = findCommand(id);
        // The assertion ends the test before a null entry could be used on the next line.
        ASSERT_NE(info, nullptr);
        EXPECT_NE(info->run, nullptr);
        // The second member of the insert result is false when the id is already in the set, that
        // is, when two places list the same command.
        EXPECT_TRUE(seen.insert(id).second) << "listed twice";
    }
    // At this point each listed id is known to have an entry. Equal sizes therefore also prove the
    // other direction: no table entry is missing from the menus, and no id is entered twice in the
    // table.
    EXPECT_EQ(seen.size(), commandTable().size());
    // The count is 30 from the main menus, 15 from the popups and 10 extra items. It catches a
    // command removed from both its menu and the table, which the comparison above would accept.
    // Adding a command means raising it.
    EXPECT_EQ(seen.size(), 55u);
}

TEST(CommandTable, TheWindowsOwnItemsInTheirPlaces) {
    // Each extra item is written as its menu number, its caption and, where it has them, its
    // shortcuts, so placement and keys are checked along with the order.
    std::string text;
    for (const ExtraMenuItem& item : extraMenuItems()) {
        if (!text.empty()) text += "; ";
        text += std::to_string(item.menu) + " " +
                (item.id == 0 ? std::string("-") : std::string(commandText(item.id)));
        // The shortcuts pointer is null for items without keys, and appending a null pointer to a
        // string is undefined. Redo holds two key sequences in one string, parted by a semicolon
        // without a blank.
        if (item.shortcuts) text += std::string(" ") + item.shortcuts;
    }
    EXPECT_EQ(text, "0 Compare with...; 0 Export diagram...; -1 &Undo Ctrl+Z; -1 &Redo "
                    "Ctrl+Y;Ctrl+Shift+Z; -1 -; "
                    "-1 Arrange diagram; -1 Arrange after reengineering; -1 -; -1 Align &left; "
                    "-1 Align &top; -1 Distribute &horizontally; -1 Distribute &vertically");
}

TEST(CommandTable, IdentifiersWithoutEntryAreIgnored) {
    // Apart from the separator id 0, the far value 1000 and the negative one, these are gaps next
    // to real ids: 400 lies just below 401, 422 between 421 and 423, and 593 just above 592.
    for (int id : {0, 400, 405, 422, 443, 500, 593, 1000, -1}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(findCommand(id), nullptr);
        // An unknown id must give a plain false here, so a caller may ask about a separator
        // without looking it up first.
        EXPECT_FALSE(commandAvailable(id, programDialogs().available));
    }
}

TEST(CommandTable, EveryDialogCommandIsAvailable) {
    // Runs over the table itself rather than a fixed list, so a newly added command is checked
    // here without a change to the test.
    for (const CommandInfo& info : commandTable()) {
        SCOPED_TRACE(info.id);
        EXPECT_TRUE(commandAvailable(info.id, programDialogs().available));
    }
}

TEST(CommandTable, Afterwards) {
    struct Case {
        int id;
        // A set of AFTER_ bits that is compared as a whole, so an extra bit fails just as a
        // missing one does. Command 440 must carry exactly refresh and modified.
        unsigned steps;
    };
    const Case cases[] = {
        {420, AFTER_REFRESH},
        {421, AFTER_REFRESH},
        {423, AFTER_LEVEL_REFRESH},
        {425, AFTER_LEVEL_REFRESH},
        {440, AFTER_REFRESH | AFTER_MODIFIED},
        {461, AFTER_REFRESH | AFTER_MODIFIED},
        {470, AFTER_MODIFIED | AFTER_STAMP},
        {503, AFTER_REBUILD | AFTER_SAVED},
        {504, AFTER_SAVED | AFTER_STAMP},
        {505, AFTER_SAVED | AFTER_STAMP},
        {506, AFTER_REBUILD | AFTER_MODIFIED_FORCED},
        {521, AFTER_MODIFIED},
        {542, AFTER_MODIFIED},
        {560, AFTER_REFRESH},
        {561, AFTER_REFRESH},
        {401, AFTER_NONE},
        {441, AFTER_NONE},
        {570, AFTER_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The result is used directly, so the ids in the cases above must have entries in the
        // table.
        EXPECT_EQ(findCommand(c.id)->afterwards, c.steps);
    }
}

// ---- checks ---------------------------------------------------------------------------

TEST(CommandChecks, Refusals) {
    struct Case {
        const char* name;
        int id;
        // As the cases show, the second figure counts attributes and the third relationships: {3,
        // 0, 0} is refused for the TXT export because it has no attributes.
        ModelFigures figures;
        const char* text; // null: the command may run
        MessageIcon icon;
        bool owned;
    };
    const ModelFigures empty{0, 0, 0};
    const ModelFigures some{3, 5, 2};
    // Sits exactly on the limit. The three relationship commands are refused at the maximum
    // itself, while the case with 1999 still passes.
    const ModelFigures full{10, 20, MAX_RELATIONSHIPS};
    const Case cases[] = {
        {"FK with 2000 relationships", 402, full, texts::kTooManyRelationships, MessageIcon::Error,
         false},
        {"PK with 2000 relationships", 403, full, texts::kTooManyRelationships, MessageIcon::Error,
         false},
        {"self-join with 2000 relationships", 404, full, texts::kTooManyRelationships,
         MessageIcon::Error, false},
        {"FK with 1999 relationships", 402, {10, 20, 1999}, nullptr, MessageIcon::None, true},
        {"SQL on empty model", 540, empty, texts::kNoTables, MessageIcon::Information, true},
        {"HTML on empty model", 543, empty, texts::kNoTables, MessageIcon::Information, true},
        {"browse tables on empty model", 522, empty, texts::kNoTables, MessageIcon::Information,
         true},
        {"browse indexes on empty model", 523, empty, texts::kNoIndexes, MessageIcon::Information,
         true},
        {"TXT without attributes",
         545,
         {3, 0, 0},
         texts::kNoAttributes,
         MessageIcon::Information,
         true},
        {"TXT with attributes", 545, some, nullptr, MessageIcon::None, true},
        {"import into a repository with attributes", 521, some, texts::kImportIntoEmpty,
         MessageIcon::Error, true},
        {"import into an empty repository", 521, {3, 0, 0}, nullptr, MessageIcon::None, true},
        {"SQL with tables", 540, some, nullptr, MessageIcon::None, true},
        {"new entity on empty model", 401, empty, nullptr, MessageIcon::None, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Refusal> refusal = commandRefusal(c.id, c.figures);
        // For a command that may run there is no refusal to look into, so the icon and owned
        // values given in those cases are fillers and are not compared.
        if (!c.text) {
            EXPECT_FALSE(refusal.has_value());
            continue;
        }
        // Stops before an empty optional is dereferenced below.
        ASSERT_TRUE(refusal.has_value());
        // Compares the characters, not the pointers, so the refusal may hold its own copy of the
        // text.
        EXPECT_STREQ(refusal->text, c.text);
        EXPECT_EQ(refusal->icon, c.icon);
        EXPECT_EQ(refusal->owned, c.owned);
    }
}

// ---- relationship picking --------------------------------------------------------------

// The clicks of one case: 'F' FK command, 'P' PK command, 'S' self-join command, 'e<n>' a
// click on entity n inside the box, 'c<n>' in its corner, 'l' a line, 's' the stamp,
// 'r' a right click, 'd' a double click.
struct Step {
    char what;
    // Stays 0 for steps without an object, so that a command can be written as just {'F'}.
    std::int16_t id = 0;
};

// One sequence of steps with the state and the decision expected at its end. The ids and the
// identifying flag come last and have defaults, because only cases that create or refuse a
// relationship need them.
struct PickCase {
    const char* name;
    std::vector<Step> steps;
    InteractionState final_state;
    ClickDecision::Action last_action;
    bool last_consumed;
    std::int16_t parent = 0, child = 0;
    bool identifying = false;
};

TEST(RelationshipPicking, Sequences) {
    // 3 -> 1 would close the cycle 1 -> 2 -> 3 -> 1.
    auto allowed = [](std::int16_t parent, std::int16_t child) {
        // Takes the place of the model's own cycle test, so the picking is tested without a model.
        // The same entity twice is refused as well, which is why a self-join needs its own
        // command.
        return parent != child && !(parent == 3 && child == 1);
    };
    // The expected action and consumed flag belong to the last click on an object, not to the last
    // step. In "a right click cancels" they describe the click on entity 2, which arrives when
    // nothing is being picked any more and so is not consumed.
    const PickCase cases[] = {
        {"FK parent then child",
         {{'F'}, {'e', 1}, {'e', 2}},
         InteractionState::Idle,
         ClickDecision::CreateRelationship,
         true,
         1,
         2,
         false},
        {"PK parent then child",
         {{'P'}, {'e', 1}, {'e', 2}},
         InteractionState::Idle,
         ClickDecision::CreateRelationship,
         true,
         1,
         2,
         true},
        {"first click picks the parent",
         {{'F'}, {'e', 7}},
         InteractionState::PickChild,
         ClickDecision::None,
         true},
        {"same entity twice is refused",
         {{'F'}, {'e', 4}, {'e', 4}},
         InteractionState::Idle,
         ClickDecision::RefuseCycle,
         true,
         4,
         4},
        {"closing a cycle is refused",
         {{'P'}, {'e', 3}, {'e', 1}},
         InteractionState::Idle,
         ClickDecision::RefuseCycle,
         true,
         3,
         1,
         true},
        {"self-join in one click",
         {{'S'}, {'e', 5}},
         InteractionState::Idle,
         ClickDecision::CreateSelfJoin,
         true,
         5,
         5,
         false},
        {"a line neither advances nor cancels",
         {{'F'}, {'e', 1}, {'l', 3}},
         InteractionState::PickChild,
         ClickDecision::None,
         false},
        {"the stamp neither advances nor cancels",
         {{'F'}, {'s', STAMP_ID}},
         InteractionState::PickParent,
         ClickDecision::None,
         false},
        {"a right click cancels",
         {{'F'}, {'e', 1}, {'r'}, {'e', 2}},
         InteractionState::Idle,
         ClickDecision::None,
         false},
        {"a double click cancels",
         {{'S'}, {'d'}, {'e', 2}},
         InteractionState::Idle,
         ClickDecision::None,
         false},
        {"corner click while idle toggles",
         {{'c', 9}},
         InteractionState::Idle,
         ClickDecision::ToggleLevel,
         true},
        {"corner click while picking picks",
         {{'F'}, {'c', 9}},
         InteractionState::PickChild,
         ClickDecision::None,
         true},
        {"plain click while idle drags",
         {{'e', 9}},
         InteractionState::Idle,
         ClickDecision::None,
         false},
        {"a new command restarts the picking",
         {{'F'}, {'e', 1}, {'P'}, {'e', 2}},
         InteractionState::PickChild,
         ClickDecision::None,
         true},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        RelationshipPicking picking;
        // Only objectClicked writes to this, so commands and cancelling steps leave the earlier
        // decision in place. The picking state lives in its own variable and is carried from step
        // to step.
        ClickDecision last;
        for (const Step& step : c.steps) {
            switch (step.what) {
            case 'F':
                startRelationship(picking, false);
                // The flag chosen here must survive both clicks and come out as the identifying
                // value of the final decision: false for FK, true for PK. A second command drops a
                // parent already picked, so F, entity 1, P, entity 2 ends with entity 2 as parent
                // and the child still to be picked.
                break;
            case 'P':
                startRelationship(picking, true);
                break;
            case 'S':
                startSelfJoin(picking);
                break;
            case 'r':
            case 'd':
                // Right and double clicks share one path: they end the picking and yield no
                // decision of their own.
                cancelPicking(picking);
                break;
            case 'e':
                // The point 30,20 lies outside the ten by ten corner, so while idle this click is
                // not consumed and is left for dragging.
                last = objectClicked(picking, step.id, true, 30, 20, allowed);
                break;
            case 'c':
                // The point 9,9 is the last one inside the corner. While idle it toggles the
                // level, but during picking the same click picks the entity, so picking goes
                // first.
                last = objectClicked(picking, step.id, true, 9, 9, allowed);
                break;
            case 'l':
            case 's':
                // The flag false marks something that is not an entity. The point 5,5 would count
                // as a corner, which shows that the flag and not the position keeps lines and the
                // stamp from being picked.
                last = objectClicked(picking, step.id, false, 5, 5, allowed);
                break;
            }
        }
        EXPECT_EQ(picking.interaction_state, c.final_state);
        EXPECT_EQ(last.action, c.last_action);
        EXPECT_EQ(last.consumed, c.last_consumed);
        // For other actions the ids carry no meaning and are not compared. A refusal does carry
        // them: picking 3 and then 1 reports parent 3 and child 1.
        if (c.last_action == ClickDecision::CreateRelationship ||
            c.last_action == ClickDecision::CreateSelfJoin ||
            c.last_action == ClickDecision::RefuseCycle) {
            EXPECT_EQ(last.parent_id, c.parent);
            EXPECT_EQ(last.child_id, c.child);
            EXPECT_EQ(last.identifying, c.identifying);
        }
    }
}

TEST(RelationshipPicking, CornerIsTenByTen) {
    struct Case {
        int x, y;
        bool corner;
    };
    // The corner covers 0 to 9 in both directions. The points 10,0 and 0,10 each leave it in one
    // direction only, so a test that looked at just one coordinate would fail.
    for (const Case& c : {Case{0, 0, true}, Case{9, 9, true}, Case{10, 0, false},
                          Case{0, 10, false}, Case{9, 10, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(inCorner(c.x, c.y), c.corner);
    }
}

TEST(ViewItems, CommandsOfTheViewModesAndLevels) {
    // Turns a mode into its command and back. The other lookup must answer nothing for it, because
    // mode commands and level commands are separate sets.
    for (const ViewMode mode : {ViewMode::Physical, ViewMode::Logical}) {
        EXPECT_EQ(viewModeOfCommand(commandOf(mode)), mode);
        EXPECT_EQ(detailLevelOfCommand(commandOf(mode)), std::nullopt);
    }
    for (const DetailLevel level :
         {DetailLevel::Entity, DetailLevel::Attribute, DetailLevel::Definition}) {
        EXPECT_EQ(detailLevelOfCommand(commandOf(level)), level);
        EXPECT_EQ(viewModeOfCommand(commandOf(level)), std::nullopt);
    }
    // The round trips above would still pass if two commands were swapped in both directions, so
    // fixed pairs are checked as well.
    EXPECT_EQ(commandOf(ViewMode::Physical), CMD_PHYSICAL_VIEW);
    EXPECT_EQ(commandOf(ViewMode::Logical), CMD_LOGICAL_VIEW);
    EXPECT_EQ(commandOf(DetailLevel::Entity), CMD_ENTITY_LEVEL);
    EXPECT_EQ(commandOf(DetailLevel::Definition), CMD_DEFINITION_LEVEL);
    EXPECT_EQ(viewModeOfCommand(CMD_NEW_ENTITY), std::nullopt);
}

TEST(RelationshipPicking, ToggledLevel) {
    // Toggling twice does not always return to the start: Definition goes to Attribute, and from
    // there the level moves only between Attribute and Entity.
    EXPECT_EQ(toggledLevel(DetailLevel::Attribute), DetailLevel::Entity);
    EXPECT_EQ(toggledLevel(DetailLevel::Entity), DetailLevel::Attribute);
    EXPECT_EQ(toggledLevel(DetailLevel::Definition), DetailLevel::Attribute);
}

// The cycle test of the model as the picking uses it.
TEST(RelationshipPicking, CycleTestOnAModel) {
    // Builds the chain 10001 -> 10002 -> 10003, the same shape that the lambda in the picking test
    // stands for.
    Model model;
    for (int i = 0; i < 3; ++i)
        model.createEntity(static_cast<std::int16_t>(10001 + i), "E" + std::to_string(i),
                           "E" + std::to_string(i), 0, 0, "");
    model.createRelationship({.id = 1, .parent_id = 10001, .child_id = 10002});
    model.createRelationship({.id = 2, .parent_id = 10002, .child_id = 10003});
    // From 10003 back to 10001 would close the chain. The opposite pair on the next line only adds
    // a second way down the chain, so it is allowed, and the last one is an entity paired with
    // itself.
    EXPECT_FALSE(model.relationshipAllowed(10003, 10001));
    EXPECT_TRUE(model.relationshipAllowed(10001, 10003));
    EXPECT_FALSE(model.relationshipAllowed(10002, 10002));
}

// ---- title, command line ------------------------------------------------------------------

TEST(WindowTitle, Forms) {
    // An empty path is shown as Untitled, and the mark for a modified model goes inside the
    // brackets after one blank.
    EXPECT_EQ(windowTitle("", false), "Zorvu Data Modeller - [Untitled]");
    EXPECT_EQ(windowTitle("", true), "Zorvu Data Modeller - [Untitled *]");
    EXPECT_EQ(windowTitle("/home/u/shop.zer", false), "Zorvu Data Modeller - [/home/u/shop.zer]");
    EXPECT_EQ(windowTitle("/home/u/shop.zer", true), "Zorvu Data Modeller - [/home/u/shop.zer *]");
}

TEST(CommandLine, File) {
    struct Case {
        const char* name;
        // Laid out like the arguments of main, with the program name first, but without a null
        // pointer at the end. The function under test must therefore rely on the count.
        std::vector<const char*> args;
        std::string file;
    };
    // This path has 5 + 400 + 4 = 409 characters. It must outlive the cases, since they keep only
    // a pointer to its text.
    const std::string long_path = "/tmp/" + std::string(400, 'a') + ".zer";
    // The name needs at least five characters: "a.ze" gives an empty result and "a.zer" is taken.
    // Several arguments are joined with one blank, which restores a path that the shell has split.
    const Case cases[] = {
        {"no argument", {"zorvudm"}, ""},
        {"four letters open nothing", {"zorvudm", "a.ze"}, ""},
        {"five letters", {"zorvudm", "a.zer"}, "a.zer"},
        {"blanks inside one argument", {"zorvudm", "/tmp/my model.zer"}, "/tmp/my model.zer"},
        {"an unquoted path in pieces", {"zorvudm", "/tmp/my", "model.zer"}, "/tmp/my model.zer"},
        {"a long path is kept whole", {"zorvudm", long_path.c_str()}, long_path},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(commandLineFile(int(c.args.size()), c.args.data()), c.file);
    }
}

TEST(DialogContext, AnInnerDialogHasItsOwnOwnerAndRecords) {
    Model model;
    ModelEditor editor(model);
    const DiagramFonts fonts;
    QWidget outer_owner, inner_owner;
    int asked = 0;
    // Context fields not named here keep their defaults, which the checks on the inner dialog rely
    // on.
    DialogEnvironment outer{&outer_owner, editor, {.entity_id = 10001, .mode = 1}, {}, fonts};
    // The comma expression counts the call and then answers Ok. The counter is captured by
    // reference, so a copy of this function still raises the same counter.
    outer.ask = [&asked](const MessageRequest&) { return ++asked, MessageAnswer::Ok; };
    // The inner environment gets a new owner and new records but keeps the editor and the message
    // function of the outer one.
    DialogEnvironment inner = outer.inner(&inner_owner, {.attribute_id = 7});
    EXPECT_EQ(inner.owner, &inner_owner);
    EXPECT_EQ(inner.context.attribute_id, 7);
    EXPECT_EQ(inner.context.entity_id, 0) << "nothing of the outer records";
    EXPECT_EQ(inner.context.mode, 0);
    EXPECT_EQ(&inner.editor, &editor);
    inner.ask({});
    EXPECT_EQ(asked, 1) << "the same message boxes";
    // Changes the inner records after both environments exist, which shows that the two do not
    // share one context.
    inner.context.index_id = 9;
    EXPECT_EQ(outer.owner, &outer_owner);
    EXPECT_EQ(outer.context.entity_id, 10001);
    EXPECT_EQ(outer.context.index_id, 0) << "the outer dialog's records are its own";
}

// ---- file dialogs --------------------------------------------------------------------------

TEST(FileDialogs, Kinds) {
    struct Case {
        FileDialogKind kind;
        bool save;
        const char* filter;
        const char* extension;
        const char* title;
    };
    // FindProgram is the one kind without a default extension, as its filter accepts every file
    // name.
    const Case cases[] = {
        {FileDialogKind::SaveModel, true, "ZER files (*.zer)", "zer", "Save model as:"},
        {FileDialogKind::OpenModel, false, "ZER files (*.zer)", "zer", "Open model:"},
        {FileDialogKind::SaveSql, true, "SQL files (*.sql)", "sql", "Save script as:"},
        {FileDialogKind::SaveHtml, true, "HTM files (*.htm)", "htm", "Save HTML report as:"},
        {FileDialogKind::OpenScript, false, "SQL files (*.sql)", "sql", "Open script:"},
        {FileDialogKind::FindProgram, false, "Executable files (*)", "", "Find file:"},
        {FileDialogKind::ExportTxt, true, "TXT files (*.txt)", "txt",
         "Export attribute repository into:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const FileDialogForm& form = fileDialogForm(c.kind);
        EXPECT_EQ(form.save, c.save);
        EXPECT_EQ(fileDialogFilter(c.kind), c.filter);
        EXPECT_STREQ(form.extension, c.extension);
        EXPECT_STREQ(form.title, c.title);
    }
}

// ---- viewers ---------------------------------------------------------------------------------

TEST(Viewers, CommandSplitLikeShellWordsAndFileAppended) {
    struct Case {
        const char* name;
        std::string command;
        std::string file;
        // When false, no launch is expected, and the program and arguments of the case are left
        // empty and not compared.
        bool starts;
        QString program;
        QStringList arguments;
    };
    // Only the command is split into words, with quotes holding a word together. The file is added
    // as one last argument, so "/tmp/a b.sql" stays whole and a semicolon in a name has no special
    // meaning.
    const Case cases[] = {
        {"plain program", "xdg-open", "/tmp/a.sql", true, "xdg-open", {"/tmp/a.sql"}},
        {"program with options",
         "gedit --new-window",
         "/tmp/a b.sql",
         true,
         "gedit",
         {"--new-window", "/tmp/a b.sql"}},
        {"quoted program path",
         "\"/opt/my viewer/view\" -r",
         "/tmp/x.htm",
         true,
         "/opt/my viewer/view",
         {"-r", "/tmp/x.htm"}},
        {"shell characters stay plain words",
         "less",
         "/tmp/a;rm -rf x.sql",
         true,
         "less",
         {"/tmp/a;rm -rf x.sql"}},
        {"empty setting", "", "/tmp/a.sql", false, "", {}},
        {"blank setting", "   ", "/tmp/a.sql", false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ViewerLaunch> launch = viewerLaunch(c.command, c.file);
        ASSERT_EQ(launch.has_value(), c.starts);
        if (!launch) continue;
        EXPECT_EQ(launch->program, c.program);
        EXPECT_EQ(launch->arguments, c.arguments);
    }
}

TEST(Viewers, StartsARealProgramAndReportsAMissingOne) {
    // The program "true" ends at once and ignores its arguments, so the file need not exist. Only
    // the start is tested here.
    EXPECT_TRUE(startViewer("true", "/tmp/whatever.sql"));
    EXPECT_FALSE(startViewer("/no/such/viewer-program", "/tmp/whatever.sql"));
}

// A stand-in for the desktop's opener that ends with `status`.
QString fakeOpener(const QTemporaryDir& dir, int status) {
    // Each status gets its own folder, so the script can keep the name xdg-open: status 3 gives
    // status3/xdg-open below the temporary folder.
    const QString folder = dir.path() + QStringLiteral("/status%1").arg(status);
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/xdg-open");
    QFile script(path);
    // ASSERT_TRUE cannot be used here, because it returns without a value and this function
    // returns a path.
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nexit %1\n").arg(status).toLatin1());
    // Closing writes out the buffered text and must come before the start, since Linux refuses to
    // run a file that is still open for writing.
    script.close();
    // A new file is not executable, so without this the start itself would fail.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(Viewers, TheOpenerFindingNoViewerIsReportedWhenItEnds) {
    QTemporaryDir dir;
    struct Case {
        int status;
        bool reported;
    };
    for (const Case c : {Case{0, false}, Case{3, true}, Case{4, true}}) {
        SCOPED_TRACE(c.status);
        bool reported = false;
        int status = 0;
        const QString opener = fakeOpener(dir, c.status);
        // The return value tells only that the opener was started. Its exit status comes later
        // through the callback, which writes to the two locals above.
        ASSERT_TRUE(startDetachedProgram(opener, {"/tmp/report.htm"}, [&](int ended) {
            reported = true;
            status = ended;
        }));
        // The end arrives later, through the event loop.
        for (int i = 0; i < 100 && !reported; ++i)
            QTest::qWait(10);
        // With status 0 the callback must stay silent, so that case uses up the full wait of 100
        // rounds of 10 ms, about a second, before silence counts as the result. The other cases
        // leave the loop as soon as the report arrives.
        EXPECT_EQ(reported, c.reported);
        if (c.reported) {
            EXPECT_EQ(status, c.status);
        }
    }
}

TEST(Viewers, ManualPath) {
    // The folder is expected to end with a slash. With "/" alone the result must not begin with
    // two.
    EXPECT_EQ(manualPath("/usr/share/zorvudm/"), "/usr/share/zorvudm/doc_en/doc.htm");
    EXPECT_EQ(manualPath("/"), "/doc_en/doc.htm");
}

} // namespace
} // namespace zdm::test
