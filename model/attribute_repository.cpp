// Rules of the attribute repository: families of derived attributes and the in-use tests.
#include "lookup.h"

namespace zdm {

// Groups attributes into families of a parent and the attributes derived from it, and answers
// which attributes and tables are in use. Nothing is stored here: deriving goes through
// createAttribute, and the usage questions read the indexes in lookup_ that the store keeps up to
// date. A family is named by the parent's identifier, which for an attribute without a parent is
// its own. A null attribute or column yields 0 throughout.
std::int16_t Model::familyRoot(const Attribute* attribute) {
    if (!attribute) return 0;
    return attribute->parent_id != 0 ? attribute->parent_id : attribute->id;
}

std::int16_t Model::familyRootOfColumn(const EntityAttribute* column) {
    return column ? familyRoot(column->attribute) : 0;
}

std::int16_t Model::deriveAttribute(const Attribute* attribute) {
    if (!attribute) return 0;
    // Taken before createAttribute runs, since that call hands the counter to advanceCounter.
    const std::int16_t id = next_attribute_id;
    createAttribute({.id = id,
                     .parent_id = attribute->id,
                     .logical_name = cut("__" + attribute->logical_name, MAX_NAME_LENGTH),
                     .physical_name = cut("__" + attribute->physical_name, MAX_NAME_LENGTH),
                     .data_type_id = attribute->data_type_id,
                     .length = attribute->length,
                     .decimals = attribute->decimals,
                     .description = "automatically derived attribute"});
    return id;
}

int Model::tablesUsing(const Attribute* attribute, std::string* text, int max) const {
    if (text) text->clear();
    if (!attribute) return 0;
    // The tables with a column of the attribute, each once, in store order.
    std::vector<std::pair<int, const Entity*>> users;
    // A table with several columns of the attribute turns up here once per column. Owners without
    // a position in the entity store are passed over.
    for (const ColumnUse& use : lookup_->columns_by_attribute.get(attribute->id)) {
        const int position = entityPosition(use.owner);
        if (position >= 0) users.emplace_back(position, use.owner);
    }
    // Sorting by position gives store order and also puts repeats of one table side by side, which
    // std::unique needs to remove them.
    std::sort(users.begin(), users.end());
    users.erase(std::unique(users.begin(), users.end()), users.end());
    if (!text) return static_cast<int>(users.size());

    // A `max` of zero or below becomes 0, which leaves the text empty while the tables are still
    // counted.
    const std::size_t limit = max > 0 ? static_cast<std::size_t>(max) : 0;
    std::size_t used = 0;
    int found = 0;
    for (const auto& [position, entity] : users) {
        const std::size_t length = entity->physical_name.size();
        // The 2 reserves room for the separator, even for the first name, which gets none. With a
        // limit of 20, CUSTOMER and ORDERS fill 16 places; ITEM would need 6 more, so ",..." is
        // added and the text ends at exactly 20.
        if (used + length + 2 <= limit) {
            if (found > 0) {
                *text += ", ";
                used += 2;
            }
            *text += entity->physical_name;
            used += length;
        } else if (used + 4 <= limit) {
            *text += ",...";
            used = limit;
        } else {
            // The last three places of the text become "..." when the text reaches them.
            if (limit >= 3 && text->size() >= limit - 3) {
                text->resize(limit - 3);
                *text += "...";
            }
            // Marks the text as full, so no later, shorter name can slip in after the dots.
            used = limit;
        }
        // Counted whether or not the name fitted, so the result equals the one given without a
        // text.
        ++found;
    }
    return found;
}

int Model::hasDerivedAttributes(const Attribute* attribute) const {
    if (!attribute) return 0;
    return lookup_->derived_by_parent.get(attribute->id).empty() ? 0 : 1;
}

// Counts each attribute once, however many columns use it.
int Model::countUsedAttributes() const {
    int used = 0;
    for (const auto& attribute : attributes_)
        if (!lookup_->columns_by_attribute.get(attribute->id).empty()) ++used;
    return used;
}

} // namespace zdm
