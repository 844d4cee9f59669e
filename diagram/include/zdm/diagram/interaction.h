// Creating relationships by clicking entities, and the corner toggle of a box's level: a
// small state machine that the main window feeds with the clicks on diagram objects. It
// decides what a click means; the main window carries the decision out on the model and
// the diagram.
#pragma once

#include <cstdint>
#include <functional>

namespace zdm {

enum class InteractionState : int { Idle = 0, PickParent = 1, PickChild = 2, PickSelfJoin = 3 };

// The part of the application state that relationship picking keeps.
struct RelationshipPicking {
    InteractionState interaction_state = InteractionState::Idle;
    std::int16_t first_entity_id = 0;  // parent
    std::int16_t second_entity_id = 0; // child
    bool new_relationship_identifying = false;
};

// What a left click on a diagram object asks the main window to do.
struct ClickDecision {
    enum Action {
        None,               // nothing: the object starts a drag when the click is not consumed
        CreateRelationship, // parent first_entity_id, child second_entity_id
        CreateSelfJoin,     // parent = child = the clicked entity
        RefuseCycle,        // show "Incorrect relation - cycle"
        ToggleLevel,        // the clicked entity's box changes between entity and attribute level
    };
    Action action = None;
    bool consumed = false; // the answer to the click notification
    std::int16_t parent_id = 0;
    std::int16_t child_id = 0;
    bool identifying = false;
};

// The 10 x 10 corner of an entity box that toggles its level.
constexpr int CORNER_SIZE = 10;
inline bool inCorner(int x, int y) {
    return x < CORNER_SIZE && y < CORNER_SIZE;
}

// Commands 402 and 403 (identifying) start picking the parent, 404 a self-join.
void startRelationship(RelationshipPicking& picking, bool identifying);
void startSelfJoin(RelationshipPicking& picking);
// A right click (background or object) or a double click on an object.
void cancelPicking(RelationshipPicking& picking);

// A left click at (x, y) inside the object `id`. `is_entity` tells whether the identifier
// names an entity; `allowed(parent, child)` is the cycle test of the model.
ClickDecision objectClicked(RelationshipPicking& picking, std::int16_t id, bool is_entity, int x,
                            int y, const std::function<bool(std::int16_t, std::int16_t)>& allowed);

} // namespace zdm
