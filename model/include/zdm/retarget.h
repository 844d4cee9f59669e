// Moving a model to another database server: every attribute whose data type the new server
// does not offer gets the nearest type that server has (the mapping of zdm/type_conversion.h).
#pragma once

#include "zdm/model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zdm {

// One change of type: the type text an attribute has and the one it gets, and the physical
// names of every attribute that changes so, in repository order.
struct TypeChange {
    std::string from; // "NVARCHAR (40)"
    std::string to;   // "VARCHAR (40)"
    std::vector<std::string> attributes;
};

struct RetargetPlan {
    std::int32_t server = 0;
    std::vector<TypeChange> changes; // in the order their first attribute has
    // For each attribute that changes: its identifier and its new type, length and decimals.
    struct Attribute {
        std::int16_t id;
        std::int16_t data_type_id;
        std::int16_t length;
        std::int16_t decimals;
    };
    std::vector<Attribute> attributes;
};

// What moving the model to `server` changes; nothing for a server the program does not know.
RetargetPlan planRetarget(const Model& model, std::int32_t server);
// Gives the attributes their new types and the model the plan's server.
void applyRetarget(Model& model, const RetargetPlan& plan);
// The plan as lines, one per change: "NVARCHAR (40) -> VARCHAR (40): NOTE, REMARK".
std::string retargetText(const RetargetPlan& plan);

} // namespace zdm
