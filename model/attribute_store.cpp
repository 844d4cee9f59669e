// The attribute repository store: creation, destruction, look-up, sorting and data type text.
#include "lookup.h"
#include "zdm/text.h"

#include <charconv>

namespace zdm {

// Keeps the attribute records together with what is derived from them: the index of children by
// parent, the columns' pointers to attributes and the ready-made data type text. Creating and
// destroying update the record store first or last as needed, then call refreshColumnsOf so that
// columns gain or lose their pointer. An attribute the full store turns away is still returned,
// but enters neither the index nor the columns. Types are set through setDataType, which rebuilds
// the text from the catalogue, and an update of a parent passes its type on to the derived
// attributes.
Attribute* Model::createAttribute(const NewAttribute& made) {
    const std::int16_t id = made.id;
    const std::int16_t parent_id = made.parent_id;
    auto attribute = std::make_unique<Attribute>();
    attribute->id = id;
    attribute->parent_id = parent_id;
    attribute->logical_name = std::string(made.logical_name);
    attribute->physical_name = std::string(made.physical_name);
    attribute->description = std::string(made.description);
    Attribute* result = attribute.get();
    setDataType(result, {made.data_type_id, made.length, made.decimals});
    attribute_store_full =
        !lookup_->attributes.admit(attributes_, std::move(attribute), MAX_ATTRIBUTES);
    if (!attribute_store_full) {
        if (parent_id != 0) lookup_->derived_by_parent.add(parent_id, result);
        // Columns that named this identifier while no attribute had it see it again.
        refreshColumnsOf(id);
    }
    advanceCounter(next_attribute_id, id, lookup_->attributes, 1);
    return result;
}

void Model::destroyAttribute(Attribute* attribute) {
    if (!attribute) return;
    // A negative position means the attribute is not in the store, so no index entry or column has
    // to be undone and only dropOutside is called.
    const int position = attributePosition(attribute);
    if (position < 0) {
        lookup_->attributes.dropOutside(attribute);
        return;
    }
    // Copied while the record is still in place, because refreshColumnsOf needs the identifier
    // after take has removed it. The child index is updated before that for the same reason.
    const std::int16_t id = attribute->id;
    if (attribute->parent_id != 0)
        lookup_->derived_by_parent.remove(attribute->parent_id, attribute);
    lookup_->attributes.take(attributes_, position);
    // A column still using the attribute loses its pointer rather than keeping a stale one.
    refreshColumnsOf(id);
}

void Model::updateAttribute(Attribute* attribute, std::string_view logical_name,
                            std::string_view physical_name, const AttributeType& type,
                            std::string_view description) {
    if (!attribute) return;
    // An equal text is not assigned again, so pointers into it, such as those from
    // parentLogicalName, stay valid.
    if (attribute->logical_name != logical_name)
        attribute->logical_name = std::string(logical_name);
    if (attribute->physical_name != physical_name)
        attribute->physical_name = std::string(physical_name);
    if (attribute->description != description) attribute->description = std::string(description);
    setDataType(attribute, type);
    // Only a stored attribute without a parent spreads its type. Changing a derived one leaves its
    // parent and siblings as they were.
    if (attribute->parent_id != 0 || attributePosition(attribute) < 0) return;
    for (Attribute* derived : lookup_->derived_by_parent.get(attribute->id))
        setDataType(derived, type);
}

// Sets the three type values and their text together; writing the fields directly would leave
// data_type_text behind.
void Model::setDataType(Attribute* attribute, const AttributeType& type) {
    if (!attribute) return;
    attribute->data_type_id = type.data_type_id;
    attribute->length = type.length;
    attribute->decimals = type.decimals;
    attribute->data_type_text = buildDataTypeText(type);
}

// Form 1 shows the length, form 2 length and decimals, and other forms the bare name: DECIMAL of
// form 2 with 10 and 2 gives "DECIMAL (10,2)". An identifier the catalogue does not hold gives
// "UNKNOWN".
std::string Model::buildDataTypeText(const AttributeType& of) const {
    const std::int16_t length = of.length;
    const std::int16_t decimals = of.decimals;
    const DataType* type = catalogue.findDataType(of.data_type_id);
    if (!type) return "UNKNOWN";
    std::string text = type->name;
    if (type->form != 1 && type->form != 2) return text;
    // "NAME (length)" or "NAME (length,decimals)", the numbers written in place.
    const auto append = [&text](std::int16_t value) {
        // Eight places are enough for the longest value, -32768, which takes six. std::to_chars
        // writes no terminator, so the returned end pointer bounds the append.
        char digits[8];
        text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    };
    text += " (";
    append(length);
    if (type->form == 2) {
        text += ',';
        append(decimals);
    }
    text += ')';
    return text;
}

const Attribute* Model::findAttribute(std::int16_t id) const {
    return attributeAt(lookup_->attributes.find(attributes_, id));
}

int Model::attributePosition(const Attribute* attribute) const {
    return lookup_->attributes.position(attributes_, attribute);
}

int Model::attributeExists(std::int16_t id) const {
    return lookup_->attributes.find(attributes_, id) >= 0 ? 1 : 0;
}

// Compares logical names only, ignoring case; the second name takes no part. `except` lets an
// attribute being renamed keep its own name.
int Model::duplicateAttributeName(std::string_view logical_name, std::string_view,
                                  const Attribute* except) const {
    for (const auto& attribute : attributes_)
        if (attribute.get() != except && equalsIgnoreCase(attribute->logical_name, logical_name))
            return 1;
    return 0;
}

// Null when there is no parent or when its identifier no longer finds an attribute. The pointer
// leads into the parent's own string, so it lasts only until that name changes or the parent is
// destroyed.
const char* Model::parentLogicalName(const Attribute* attribute) const {
    if (!attribute || attribute->parent_id == 0) return nullptr;
    const Attribute* parent = findAttribute(attribute->parent_id);
    return parent ? parent->logical_name.c_str() : nullptr;
}

const char* Model::parentPhysicalName(const Attribute* attribute) const {
    if (!attribute || attribute->parent_id == 0) return nullptr;
    const Attribute* parent = findAttribute(attribute->parent_id);
    return parent ? parent->physical_name.c_str() : nullptr;
}

// Moves records within the store, so positions obtained earlier from attributePosition no longer
// hold.
void Model::sortAttributesByPhysicalName() {
    lookup_->attributes.sortByNameIgnoringCase(
        attributes_, [](const auto& record) -> std::string_view { return record.physical_name; });
}

} // namespace zdm
