// The attribute repository store: creation, destruction, look-up, sorting and data type text.
#include "lookup.h"
#include "zdm/text.h"

#include <charconv>

namespace zdm {

Attribute* Model::createAttribute(std::int16_t id, std::int16_t parent_id,
                                  std::string_view logical_name, std::string_view physical_name,
                                  std::int16_t data_type_id, std::int16_t length,
                                  std::int16_t decimals, std::string_view description) {
    auto attribute = std::make_unique<Attribute>();
    attribute->id = id;
    attribute->parent_id = parent_id;
    attribute->logical_name = std::string(logical_name);
    attribute->physical_name = std::string(physical_name);
    attribute->description = std::string(description);
    Attribute* result = attribute.get();
    setDataType(result, data_type_id, length, decimals);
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
    const int position = attributePosition(attribute);
    if (position < 0) {
        lookup_->attributes.dropOutside(attribute);
        return;
    }
    const std::int16_t id = attribute->id;
    if (attribute->parent_id != 0)
        lookup_->derived_by_parent.remove(attribute->parent_id, attribute);
    lookup_->attributes.take(attributes_, position);
    // A column still using the attribute loses its pointer rather than keeping a stale one.
    refreshColumnsOf(id);
}

void Model::updateAttribute(Attribute* attribute, std::string_view logical_name,
                            std::string_view physical_name, std::int16_t data_type_id,
                            std::int16_t length, std::int16_t decimals,
                            std::string_view description) {
    if (!attribute) return;
    if (attribute->logical_name != logical_name)
        attribute->logical_name = std::string(logical_name);
    if (attribute->physical_name != physical_name)
        attribute->physical_name = std::string(physical_name);
    if (attribute->description != description) attribute->description = std::string(description);
    setDataType(attribute, data_type_id, length, decimals);
    if (attribute->parent_id != 0 || attributePosition(attribute) < 0) return;
    for (Attribute* derived : lookup_->derived_by_parent.get(attribute->id))
        setDataType(derived, data_type_id, length, decimals);
}

void Model::setDataType(Attribute* attribute, std::int16_t data_type_id, std::int16_t length,
                        std::int16_t decimals) {
    if (!attribute) return;
    attribute->data_type_id = data_type_id;
    attribute->length = length;
    attribute->decimals = decimals;
    attribute->data_type_text = buildDataTypeText(data_type_id, length, decimals);
}

std::string Model::buildDataTypeText(std::int16_t data_type_id, std::int16_t length,
                                     std::int16_t decimals) const {
    const DataType* type = catalogue.findDataType(data_type_id);
    if (!type) return "UNKNOWN";
    std::string text = type->name;
    if (type->form != 1 && type->form != 2) return text;
    // "NAME (length)" or "NAME (length,decimals)", the numbers written in place.
    const auto append = [&text](std::int16_t value) {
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

int Model::duplicateAttributeName(std::string_view logical_name, std::string_view,
                                  const Attribute* except) const {
    for (const auto& attribute : attributes_)
        if (attribute.get() != except && equalsIgnoreCase(attribute->logical_name, logical_name))
            return 1;
    return 0;
}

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

void Model::sortAttributesByPhysicalName() {
    lookup_->attributes.sortByNameIgnoringCase(
        attributes_, [](const auto& record) -> std::string_view { return record.physical_name; });
}

} // namespace zdm
