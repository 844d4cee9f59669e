// Moving a model to another database server.
#include "zdm/retarget.h"

#include "zdm/type_conversion.h"

#include <map>

namespace zdm {

namespace {

// The type text the converter reads: NAME, NAME(n) or NAME(n,p).
std::string typeText(const DataType& type, const Attribute& attribute) {
    std::string text = type.name;
    // Form 1 carries a length and form 2 a length and decimals, so a type named T with length 8
    // and decimals 2 gives T(8) or T(8,2). For other forms the name stands alone.
    if (type.form == 1) text += "(" + std::to_string(attribute.length) + ")";
    if (type.form == 2)
        text +=
            "(" + std::to_string(attribute.length) + "," + std::to_string(attribute.decimals) + ")";
    return text;
}

} // namespace

RetargetPlan planRetarget(const Model& model, std::int32_t server) {
    RetargetPlan plan;
    // An unknown server leaves plan.server unset; applyRetarget ignores a plan whose server is 0.
    if (!isKnownServer(server)) return plan;
    plan.server = server;
    const TypeConverter converter(server);
    std::map<std::pair<std::string, std::string>, std::size_t> change_of;
    for (int a = 0; a < model.attributeCount(); ++a) {
        const Attribute& attribute = *model.attributeAt(a);
        const DataType* type = model.catalogue.findDataType(attribute.data_type_id);
        // A type whose mask includes the target server is kept as it is and does not appear in the
        // plan.
        if (type && (type->server_mask & server)) continue;
        // An attribute whose type is not in the catalogue is converted from its stored text
        // instead.
        const std::string from = type ? typeText(*type, attribute) : attribute.data_type_text;
        const std::string nearest = converter.convert(from).text;
        const TypeTextParts to = splitTypeText(nearest); // views into `nearest`
        std::int16_t id = model.catalogue.findDataTypeId(to.name, to.form, server);
        // A type that neither the server nor its nearest one can give: the catalogue's UNKNOWN.
        if (id == 0) id = model.catalogue.findDataTypeId("UNKNOWN", 0, server);
        // Nothing is planned when no replacement was found or when it is the type the attribute
        // already has.
        if (id == 0 || id == attribute.data_type_id) continue;
        // Parts that the new form does not use are set to 0: form 1 drops the decimals, form 0
        // drops the length too.
        const RetargetPlan::Attribute changed{attribute.id, id,
                                              to.form > 0 ? to.length : std::int16_t{0},
                                              to.form > 1 ? to.decimals : std::int16_t{0}};
        plan.attributes.push_back(changed);
        const std::string to_text = model.buildDataTypeText({.data_type_id = changed.data_type_id,
                                                             .length = changed.length,
                                                             .decimals = changed.decimals});
        // Attributes with the same old and new text share one entry in plan.changes. The map holds
        // its index rather than a pointer, because push_back may move the entries.
        const auto key = std::make_pair(attribute.data_type_text, to_text);
        auto found = change_of.find(key);
        if (found == change_of.end()) {
            found = change_of.emplace(key, plan.changes.size()).first;
            plan.changes.push_back({key.first, key.second, {}});
        }
        plan.changes[found->second].attributes.push_back(attribute.physical_name);
    }
    return plan;
}

void applyRetarget(Model& model, const RetargetPlan& plan) {
    if (!plan.server) return;
    for (const RetargetPlan::Attribute& changed : plan.attributes) {
        // The plan holds identifiers, not pointers, so an attribute that has left the model since
        // planning is skipped.
        Attribute* attribute = model.findAttribute(changed.id);
        if (!attribute) continue;
        attribute->data_type_id = changed.data_type_id;
        attribute->length = changed.length;
        attribute->decimals = changed.decimals;
        attribute->data_type_text = model.buildDataTypeText({.data_type_id = changed.data_type_id,
                                                             .length = changed.length,
                                                             .decimals = changed.decimals});
    }
    // setStampTexts overwrites every stamp field, so it is given a copy of the current stamp in
    // which only the server differs.
    Stamp stamp = model.stamp;
    stamp.db_server = plan.server;
    model.setStampTexts(stamp);
}

std::string retargetText(const RetargetPlan& plan) {
    std::string text;
    for (const TypeChange& change : plan.changes) {
        text += change.from + " -> " + change.to + ":";
        // Gives one line per change, such as "A -> B: x, y": a space before the first name and a
        // comma before each later one.
        for (std::size_t i = 0; i < change.attributes.size(); ++i)
            text += (i ? ", " : " ") + change.attributes[i];
        text += "\n";
    }
    return text;
}

} // namespace zdm
