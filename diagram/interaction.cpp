/*
 * Turns clicks on diagram objects into decisions, by a small state machine kept in the caller's
 * RelationshipPicking. A start function arms it, clicks on entities then move it on in
 * objectClicked, and cancelPicking puts it back to Idle. Nothing is created here: the caller acts
 * on the returned ClickDecision.
 */
#include "zdm/diagram/interaction.h"

#include "zdm/diagram/commands.h"

namespace zdm {

void startRelationship(RelationshipPicking& picking, bool identifying) {
    picking.interaction_state = InteractionState::PickParent;
    // Kept until the second pick, when it is copied into the decision.
    picking.new_relationship_identifying = identifying;
}

void startSelfJoin(RelationshipPicking& picking) {
    picking.interaction_state = InteractionState::PickSelfJoin;
}

void cancelPicking(RelationshipPicking& picking) {
    picking.interaction_state = InteractionState::Idle;
}

ClickDecision objectClicked(RelationshipPicking& picking, std::int16_t id, bool is_entity, int x,
                            int y, const std::function<bool(std::int16_t, std::int16_t)>& allowed) {
    ClickDecision decision;
    // Lines and the stamp neither advance nor cancel the picking: they are dragged.
    if (!is_entity) return decision;
    switch (picking.interaction_state) {
    case InteractionState::PickSelfJoin:
        // One click names both ends, so `allowed` is not asked for a self-join.
        picking.first_entity_id = picking.second_entity_id = id;
        picking.interaction_state = InteractionState::Idle;
        decision.action = ClickDecision::CreateSelfJoin;
        decision.consumed = true;
        decision.parent_id = decision.child_id = id;
        decision.identifying = false;
        return decision;
    case InteractionState::PickParent:
        picking.first_entity_id = id;
        picking.interaction_state = InteractionState::PickChild;
        decision.consumed = true;
        return decision;
    case InteractionState::PickChild:
        picking.second_entity_id = id;
        // Idle comes before the check, so a refused pair ends the picking too and the next click
        // starts nothing.
        picking.interaction_state = InteractionState::Idle;
        decision.consumed = true;
        decision.parent_id = picking.first_entity_id;
        decision.child_id = picking.second_entity_id;
        decision.identifying = picking.new_relationship_identifying;
        decision.action = allowed(decision.parent_id, decision.child_id)
                              ? ClickDecision::CreateRelationship
                              : ClickDecision::RefuseCycle;
        return decision;
    case InteractionState::Idle:
        // Outside the corner the click stays unconsumed, and MainWindow::objectClick then returns
        // 0.
        if (inCorner(x, y)) {
            decision.action = ClickDecision::ToggleLevel;
            decision.consumed = true;
        }
        return decision;
    }
    return decision;
}

} // namespace zdm
