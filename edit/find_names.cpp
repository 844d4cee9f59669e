/*
 * Searches the entity names of a model and the names of their attributes for a piece of text,
 * ignoring ASCII case. The searched text is lowered once, up front, and the names character by
 * character as they are compared. Matches come in model order, an entity before its columns.
 */
#include "zdm/edit/find_names.h"

#include "zdm/model.h"
#include "zdm/text_case.h"

#include <algorithm>

namespace zdm {

namespace {

// `text` holds `part`, which is folded already.
bool holds(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char a, char b) { return lowerAscii(a) == b; }) != text.end();
}

} // namespace

std::vector<NameMatch> findNames(const Model& model, std::string_view part, bool logical,
                                 std::size_t limit) {
    std::vector<NameMatch> matches;
    // Without this, an empty text would match every name that is not empty.
    if (part.empty()) return matches;
    std::string needle(part);
    std::transform(needle.begin(), needle.end(), needle.begin(), lowerAscii);
    for (int i = 0; i < model.entityCount() && matches.size() < limit; ++i) {
        const Entity* e = model.entityAt(i);
        const std::string& table = logical ? e->logical_name : e->physical_name;
        if (holds(table, needle)) matches.push_back({e->id, -1, table});
        for (int k = 0; k < e->attribute_count() && matches.size() < limit; ++k) {
            // A skipped slot still counts in k, so k stays the position within the entity.
            const Attribute* a = e->attributeAt(k)->attribute;
            if (!a) continue;
            const std::string& column = logical ? a->logical_name : a->physical_name;
            if (holds(column, needle)) matches.push_back({e->id, k, table + "." + column});
        }
    }
    return matches;
}

} // namespace zdm
