/*
 * Translates between view settings and menu command ids through two tables, each searched in both
 * directions. A new mode or level needs just a table row to be found both ways.
 */
#include "zdm/diagram/view_mode.h"

#include "zdm/diagram/commands.h"

namespace zdm {

namespace {

struct ViewItem {
    ViewMode mode;
    int command;
};
constexpr ViewItem kViewItems[] = {{ViewMode::Physical, CMD_PHYSICAL_VIEW},
                                   {ViewMode::Logical, CMD_LOGICAL_VIEW}};

struct LevelItem {
    DetailLevel level;
    int command;
};
constexpr LevelItem kLevelItems[] = {{DetailLevel::Entity, CMD_ENTITY_LEVEL},
                                     {DetailLevel::Attribute, CMD_ATTRIBUTE_LEVEL},
                                     {DetailLevel::Definition, CMD_DEFINITION_LEVEL}};

} // namespace

int commandOf(ViewMode mode) {
    for (const ViewItem& item : kViewItems)
        if (item.mode == mode) return item.command;
    // Zero tells the caller that the table has no such mode.
    return 0;
}

int commandOf(DetailLevel level) {
    for (const LevelItem& item : kLevelItems)
        if (item.level == level) return item.command;
    return 0;
}

std::optional<ViewMode> viewModeOfCommand(int id) {
    for (const ViewItem& item : kViewItems)
        if (item.command == id) return item.mode;
    // An empty result means the id is no view mode command, so a caller can try
    // detailLevelOfCommand() next.
    return std::nullopt;
}

std::optional<DetailLevel> detailLevelOfCommand(int id) {
    for (const LevelItem& item : kLevelItems)
        if (item.command == id) return item.level;
    return std::nullopt;
}

// Definition also goes to Attribute, so toggling from there takes two steps to reach Entity.
DetailLevel toggledLevel(DetailLevel level) {
    return level == DetailLevel::Attribute ? DetailLevel::Entity : DetailLevel::Attribute;
}

} // namespace zdm
