#include "zdm/type_mapping.h"

#include "zdm/datatypes.h"
#include "zdm/reverse_log.h"

#include "zdm/text_case.h"

#include <array>
#include <limits>
#include <set>
#include <unordered_map>

namespace zdm {
namespace {

// The type as the catalogue lists it: NAME, NAME(n) or NAME(n,p).
std::string displayName(std::string_view name, std::int16_t form) {
    std::string text(name);
    if (form == 1) text += "(n)";
    if (form == 2) text += "(n,p)";
    return text;
}

class TypeMapper {
public:
    TypeMapper(std::uint32_t server, ReverseLog& log)
        : converter_(static_cast<std::int32_t>(server)), server_(static_cast<std::int32_t>(server)),
          log_(log) {}

    // The type text for the server: the same text when it is fine as it is.
    const std::string& map(const std::string& text) {
        // A script uses a few types over and over: a small table of the recent ones, by a
        // cheap hash, answers most lookups before the map does.
        std::uint32_t hash = 2166136261u;
        // Unsigned arithmetic wraps on overflow, which the hash relies on. Two texts with the same
        // hash do no harm, since the full text is compared before a slot is believed.
        for (char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        Recent& slot = recent_[hash % recent_.size()];
        if (slot.done && slot.hash == hash && slot.done->first == text) return slot.done->second;
        auto it = done_.find(text);
        if (it == done_.end()) it = done_.emplace(text, mapped(text)).first;
        // The slot points at the entry inside done_. An unordered_map keeps its elements in place
        // when it grows, so the pointer and the returned reference stay good as long as no entry
        // is erased. A text that shares the slot simply replaces the earlier one.
        slot = {hash, &*it};
        return it->second;
    }

private:
    std::string mapped(const std::string& text) {
        const ConvertedType converted = converter_.convert(text);
        const TypeTextParts parts = splitTypeText(text);
        if (converted.match == TypeMatch::Mapped) note(text, parts, converted.text);
        if (converted.match == TypeMatch::Unknown &&
            logged_.insert(displayName(parts.name, parts.form)).second)
            log_.append("\n\nDATA TYPE " + displayName(parts.name, parts.form) +
                        " IS NOT KNOWN: its columns get UNKNOWN\n");
        return converted.text;
    }

public:
    // True when columns of the type `text` lose something by its mapping.
    bool narrows(const std::string& text) const { return narrowing_.count(text) > 0; }

private:
    void note(const std::string& text, const TypeTextParts& parts, const std::string& result) {
        std::string loss = narrowingLoss(text, result, server_);
        if (!loss.empty()) narrowing_.insert(text);
        std::string from = displayName(parts.name, parts.form);
        if (!logged_.insert(from).second) return;
        TypeTextParts to = splitTypeText(result);
        if (!loss.empty()) loss = " (loses " + loss + ")";
        log_.append("\n\nDATA TYPE " + from + " READ AS " + displayName(to.name, to.form) + loss +
                    "\n");
    }

    TypeConverter converter_;
    std::int32_t server_;
    ReverseLog& log_;
    std::set<std::string> logged_;
    std::set<std::string> narrowing_; // type texts whose mapping loses something
    using Done = std::pair<const std::string, std::string>;
    // Entries are only added, never erased, because recent_ and the callers of map() hold on to
    // what is stored here.
    std::unordered_map<std::string, std::string> done_;
    struct Recent {
        std::uint32_t hash = 0;
        const Done* done = nullptr;
    };
    std::array<Recent, 256> recent_{};
};

// Visits the named data type nodes of the columns of tables directly below root, which must not be
// null. The callback may change a node but must not add or remove children, since the loops are
// still walking them.
template <class F> void forEachColumnType(SchemaNode* root, F&& f) {
    for (const auto& t : root->children) {
        if (t->kind != TABLE) continue;
        for (const auto& c : t->children) {
            if (c->kind != COLUMN) continue;
            for (const auto& d : c->children)
                if (d->kind == DATA_TYPE && d->hasName()) f(*d);
        }
    }
}

} // namespace

void useUserTypeBases(SchemaNode* root) {
    std::unordered_map<std::string, std::string> base;
    for (const auto& n : root->children) {
        const std::string* type = n->kind == USER_TYPE ? textOfKind(n.get(), DATA_TYPE) : nullptr;
        // emplace keeps the first declaration when a name occurs twice. Base texts are copied, so
        // renaming nodes later cannot disturb the table.
        if (type && n->hasName()) base.emplace(n->name, *type);
    }
    if (base.empty()) return;
    forEachColumnType(root, [&](SchemaNode& type) {
        // A user type may be declared on another: follow a few steps, never a cycle.
        for (int step = 0; step < 8; ++step) {
            // A type declared on itself stops at once. Two types declared on each other are
            // stopped by the step limit.
            auto it = base.find(type.name);
            if (it == base.end() || it->second == type.name) break;
            type.name = it->second;
        }
    });
}

// Gives the mapper above a name nested in ColumnTypes, which the unnamed namespace alone could not
// provide.
class ColumnTypes::Mapper : public TypeMapper {
public:
    using TypeMapper::TypeMapper;
};

void mapColumnTypes(SchemaNode* root, std::uint32_t db_server, ReverseLog& log) {
    TypeMapper mapper(db_server, log);
    forEachColumnType(root, [&](SchemaNode& type) { type.name = mapper.map(type.name); });
}

ColumnTypes::ColumnTypes(std::uint32_t db_server, ReverseLog& log)
    : mapper_(std::make_unique<Mapper>(db_server, log)) {}

// Defined here because destroying mapper_ needs the complete Mapper class.
ColumnTypes::~ColumnTypes() = default;

// A second declaration of the same name is ignored. A type added after map() has been used still
// takes effect, since the cache is keyed by the resolved base and not by the user type's name.
void ColumnTypes::addUserType(const std::string& name, const std::string& base) {
    user_types_.emplace(name, base);
}

const std::string& ColumnTypes::map(const std::string& text) {
    const std::string* base = &text;
    if (!user_types_.empty()) {
        for (int step = 0; step < 8; ++step) {
            auto it = user_types_.find(*base);
            if (it == user_types_.end() || it->second == *base) break;
            base = &it->second;
        }
    }
    const std::string& mapped = mapper_->map(*base);
    // Only a type that changed can have lost something.
    if (mapped != *base && mapper_->narrows(*base)) ++narrowed_;
    return mapped;
}

} // namespace zdm
