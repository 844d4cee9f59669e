#include "zdm/schema_resolver.h"

#include "zdm/reverse_log.h"

#include "zdm/text_case.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace zdm {

std::string fkNoSourceTableEntry(const std::string& key, const std::string& table) {
    return "\n\nSEMANTIC ERROR !!\nFK: " + key + " cannot reference source table " + table + "\n";
}

std::string fkNoPrimaryKeyEntry(const std::string& key, const std::string& table) {
    return "\n\nSEMANTIC ERROR !!\nFK: " + key + " cannot find primary key on source table " +
           table + "\n";
}

// `position` counts from 0: against a primary key of two columns, the third foreign key column is
// logged as number 2.
std::string fkNoPrimaryKeyColumnEntry(const std::string& key, int position,
                                      const std::string& table) {
    return "\n\nSEMANTIC ERROR !!\nFK: " + key + " cannot find primary key column number " +
           std::to_string(position) + " on source table " + table + "\n";
}

std::string fkNoTargetColumnEntry(const std::string& key, const std::string& column,
                                  const std::string& table) {
    return "\n\nSEMANTIC ERROR !!\nFK: " + key + " cannot find target column " + column +
           " on target table " + table + "\n";
}

std::string indexNoColumnEntry(const std::string& key, const std::string& column,
                               const std::string& table) {
    return "\n\nSEMANTIC ERROR !!\nINDEX: " + key + " cannot find column " + column + " on table " +
           table + "\n";
}

std::string primaryKeyNoColumnEntry(const std::string& column, const std::string& table) {
    return "\n\nSEMANTIC ERROR !!\nPRIMARY KEY:  cannot find column " + column + " on table " +
           table + "\n";
}

std::string fkNoPrimaryKeyColumnEntry(const std::string& key, int position,
                                      const std::string& table, const std::string& named) {
    std::string e = fkNoPrimaryKeyColumnEntry(key, position, table);
    if (!named.empty()) e.insert(e.size() - 1, " (it names " + named + ")");
    return e;
}

std::string fkNotTheKeyEntry(const std::string& key, const std::string& named,
                             const std::string& table, const std::string& primary) {
    return "\n\nSEMANTIC ERROR !!\nFK: " + key + " references " + table + " (" + named +
           "), which is not its primary key (" + primary + "): the foreign key is left out\n";
}

std::string uniqueKeyBecomesPrimaryEntry(const std::string& key, const std::string& named,
                                         const std::string& table) {
    return "\n\nUNIQUE KEY BECOMES THE PRIMARY KEY:\nFK: " + key + " references the unique key (" +
           named + ") of " + table + ", which has no primary key: those columns are its key\n";
}

// The text for a key without a name is static because the result is a reference; a local string
// would be gone on return.
const std::string& loggedKeyName(const SchemaNode* key) {
    static const std::string unnamed = kUnnamedKey;
    return key->hasName() ? key->name : unnamed;
}

namespace {

// A column taking part in foreign keys: what it feeds and whether it is fed.
struct KeyLink {
    SchemaNode* column;
    // The values are bits: 3 marks a column in the middle of a chain, which must receive its
    // number before it can pass one on.
    int role; // 1: feeds other columns, 2: is fed by another column; 0 once handled
    std::vector<SchemaNode*> fed;
};

// All columns that share one attribute number; members hang directly under a root family.
struct AttributeFamily {
    SchemaNode* first = nullptr;
    // 0 marks a root family. A parent is a root itself, so one step up reaches the top.
    int parent = 0;
    std::vector<int> members;
    std::unordered_map<std::string, int> member_by_name; // first member of each name
};

// The first node of each name folded to upper case, built on the first lookup: most scripts
// spell every name the same way each time and never need it.
class FoldedNames {
public:
    // The map is a snapshot: children added or renamed after the first lookup are not seen, and
    // the nodes must outlive it. `emplace` keeps the earlier entry, so of "Id" and "ID" the one
    // standing first is found.
    explicit FoldedNames(const SchemaNode* parent, int kind) : parent_(parent), kind_(kind) {}
    SchemaNode* find(const std::string& name) {
        if (!built_) {
            for (const auto& c : parent_->children)
                if (c->kind == kind_ && c->hasName()) folded_.emplace(upperAscii(c->name), c.get());
            built_ = true;
        }
        auto it = folded_.find(upperAscii(name));
        return it == folded_.end() ? nullptr : it->second;
    }

private:
    const SchemaNode* parent_;
    int kind_;
    bool built_ = false;
    std::unordered_map<std::string, SchemaNode*> folded_;
};

// One key or index of a table while the table is classified.
struct KeyRecord {
    std::vector<int> numbers;
};

class Resolver {
public:
    Resolver(SchemaNode* root, ReverseLog& log, NameMatching matching)
        : root_(root), log_(log), fold_(matching == NameMatching::FoldCase), tables_(root, TABLE) {}

    // The order is fixed: numbers need the complete set of links, family nodes need the numbers,
    // and the key comparisons of the last stage need every column of the table numbered.
    void run() {
        linkForeignKeys();
        numberFamilies();
        appendFamilies();
        classifyTables();
    }

private:
    // The column a reference names; folding letter case, the reference takes the column's
    // spelling, as the builder looks columns and tables up by their exact names.
    SchemaNode* column(SchemaNode* table, SchemaNode& reference) {
        // An exact match wins, so "Id" and "ID" in one table stay distinct for a script that
        // spells them as declared.
        SchemaNode* found = findColumn(table, reference.name);
        if (found || !fold_ || !reference.hasName()) return found;
        auto it = columns_.find(table);
        if (it == columns_.end()) it = columns_.emplace(table, FoldedNames(table, COLUMN)).first;
        return renamed(reference, it->second.find(reference.name));
    }
    static SchemaNode* renamed(SchemaNode& reference, SchemaNode* found) {
        if (found) reference.name = found->name;
        return found;
    }

    // Changing the kind is enough to take a key out of the later stages, which select nodes by
    // kind. The node stays in the tree, so the callers' loops over child lists remain valid.
    void reject(SchemaNode* node, const std::string& entry) {
        node->kind = REJECTED;
        log_.append(entry);
    }

    // For a first pair A.id, B.id this adds {A.id, role 1, fed B.id} and {B.id, role 2}. If B.id
    // then feeds C.id, its role becomes 3 and C.id joins its fed list. Positions are stored in
    // link_of_, not pointers, because links_ moves as it grows.
    void recordLink(SchemaNode* s, SchemaNode* d) {
        auto is = link_of_.find(s);
        auto id = link_of_.find(d);
        if (is != link_of_.end()) {
            links_[is->second].role |= 1;
            links_[is->second].fed.push_back(d);
            if (id != link_of_.end()) links_[id->second].role |= 2;
            return;
        }
        if (id != link_of_.end()) links_[id->second].role |= 2;
        link_of_.emplace(s, links_.size());
        links_.push_back({s, 1, {d}});
        if (id == link_of_.end()) {
            link_of_.emplace(d, links_.size());
            links_.push_back({d, 2, {}});
        }
    }

    // The parent table a foreign key references, or null.
    SchemaNode* parentTable(SchemaNode* f) {
        SchemaNode* referenced = childOfKind(f, REFERENCED_TABLE);
        if (!referenced || !referenced->hasName()) return nullptr;
        SchemaNode* p = findTable(root_, referenced->name);
        if (!p && fold_) p = renamed(*referenced, tables_.find(referenced->name));
        return p;
    }

    // The columns of `table` that the COLUMN references under `node` name, in their order; null
    // for a name the table does not have.
    std::vector<SchemaNode*> namedColumns(SchemaNode* table, SchemaNode* node) {
        std::vector<SchemaNode*> out;
        if (node)
            for (const auto& c : node->children)
                if (c->kind == COLUMN) out.push_back(column(table, *c));
        return out;
    }

    static bool sameColumns(std::vector<SchemaNode*> a, std::vector<SchemaNode*> b) {
        if (a.size() != b.size() || std::find(a.begin(), a.end(), nullptr) != a.end()) return false;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        return a == b;
    }

    static std::string names(const SchemaNode* node) {
        std::string out;
        for (const auto& c : node->children)
            if (c->kind == COLUMN) out += (out.empty() ? "" : ", ") + c->name;
        return out;
    }

    // Stage A: each foreign key's columns matched with the parent's primary key: with the
    // columns the script names after REFERENCES, or else by position.
    void linkForeignKeys() {
        forEachForeignKey([this](SchemaNode* t, SchemaNode* f) { keyFromUniqueKey(t, f); });
        forEachForeignKey([this](SchemaNode* t, SchemaNode* f) { linkForeignKey(t, f); });
    }

    template <typename F> void forEachForeignKey(F each) {
        for (const auto& t : root_->children) {
            if (t->kind != TABLE) continue;
            for (const auto& f : t->children)
                if (f->kind == FOREIGN_KEY) each(t.get(), f.get());
        }
    }

    // A foreign key naming a unique key of a parent without a primary key: that unique key
    // becomes the parent's key, before any foreign key is matched.
    void keyFromUniqueKey(SchemaNode* t, SchemaNode* f) {
        SchemaNode* p = parentTable(f);
        if (!p || childOfKind(p, PRIMARY_KEY)) return;
        SchemaNode* referenced = childOfKind(f, REFERENCED_TABLE);
        std::vector<SchemaNode*> named = namedColumns(p, referenced);
        if (named.empty() || named.size() != namedColumns(t, f).size()) return;
        for (const auto& u : p->children) {
            const std::string* unique = textOfKind(u.get(), QUALIFIER);
            if (u->kind != INDEX || !unique || *unique != "UNIQUE" ||
                !sameColumns(named, namedColumns(p, u.get())))
                continue;
            SchemaNode* key = appendChild(p, PRIMARY_KEY, u->name);
            for (const auto& c : u->children)
                if (c->kind == COLUMN) appendChild(key, COLUMN, c->name);
            // The key stands where the sort puts keys: after the columns, before the indexes.
            auto first_after =
                std::find_if(p->children.begin(), p->children.end(),
                             [](const SchemaChild& c) { return c->kind > PRIMARY_KEY; });
            std::rotate(first_after, p->children.end() - 1, p->children.end());
            log_.append(uniqueKeyBecomesPrimaryEntry(loggedKeyName(f), names(referenced), p->name));
            return;
        }
    }

    // The columns named after REFERENCES decide which parent column each of the key's columns
    // takes: the key's columns are put in the order of the parent's key, as the builder pairs
    // them by position. False, with the key rejected, when the named columns are not that key.
    bool followNamedColumns(SchemaNode* t, SchemaNode* f, SchemaNode* p, SchemaNode* k) {
        SchemaNode* referenced = childOfKind(f, REFERENCED_TABLE);
        std::vector<SchemaNode*> named = namedColumns(p, referenced);
        if (named.empty()) return true;
        std::vector<SchemaNode*> own = namedColumns(t, f);
        if (own.size() != named.size()) {
            int position = static_cast<int>(std::min(own.size(), named.size()));
            reject(f, fkNoPrimaryKeyColumnEntry(loggedKeyName(f), position, p->name,
                                                names(referenced)));
            return false;
        }
        std::vector<SchemaNode*> key = namedColumns(p, k);
        if (!sameColumns(named, key)) {
            reject(f, fkNotTheKeyEntry(loggedKeyName(f), names(referenced), p->name, names(k)));
            return false;
        }
        std::vector<SchemaChild> columns, ordered;
        for (const auto& c : f->children)
            if (c->kind == COLUMN) columns.push_back(c);
        for (SchemaNode* key_column : key)
            ordered.push_back(columns[static_cast<std::size_t>(
                std::find(named.begin(), named.end(), key_column) - named.begin())]);
        std::size_t next = 0;
        for (auto& c : f->children)
            if (c->kind == COLUMN) c = ordered[next++];
        return true;
    }

    void linkForeignKey(SchemaNode* t, SchemaNode* f) {
        SchemaNode* p = parentTable(f);
        if (!p) {
            const std::string* ref = textOfKind(f, REFERENCED_TABLE);
            return reject(f, fkNoSourceTableEntry(loggedKeyName(f), ref ? *ref : std::string()));
        }
        SchemaNode* k = childOfKind(p, PRIMARY_KEY);
        if (!k) return reject(f, fkNoPrimaryKeyEntry(loggedKeyName(f), p->name));
        if (!followNamedColumns(t, f, p, k)) return;
        std::vector<SchemaNode*> key_columns;
        for (const auto& c : k->children)
            if (c->kind == COLUMN) key_columns.push_back(c.get());
        int i = 0;
        for (const auto& q : f->children) {
            if (q->kind != COLUMN) continue;
            SchemaNode* s = i < static_cast<int>(key_columns.size())
                                ? column(p, *key_columns[static_cast<std::size_t>(i)])
                                : nullptr;
            if (!s) return reject(f, fkNoPrimaryKeyColumnEntry(loggedKeyName(f), i, p->name));
            SchemaNode* d = column(t, *q);
            if (!d) return reject(f, fkNoTargetColumnEntry(loggedKeyName(f), q->name, t->name));
            recordLink(s, d);
            ++i;
        }
    }

    // The reference lasts only until the next call, which may resize the vector. `first` is set
    // once, so a family keeps the column that opened it.
    AttributeFamily& family(int number, SchemaNode* first) {
        if (families_.size() <= static_cast<std::size_t>(number))
            families_.resize(static_cast<std::size_t>(number) + 1);
        AttributeFamily& f = families_[static_cast<std::size_t>(number)];
        if (!f.first) f.first = first;
        return f;
    }

    // The number a fed column gets depends on its name within the root family. Say A.id has number
    // 1: a target named id also gets 1, while a target named a_id opens member family 2 with
    // parent 1. If that column feeds another a_id, the search climbs from 2 to root 1, finds a_id
    // among the members and returns 2 again.
    int familyNumber(SchemaNode* source, SchemaNode* target) {
        int r = source->number;
        AttributeFamily* root_family = &family(r, source);
        if (root_family->parent) {
            r = root_family->parent;
            root_family = &families_[static_cast<std::size_t>(r)];
        }
        if (target->name == root_family->first->name) return r;
        auto it = root_family->member_by_name.find(target->name);
        if (it != root_family->member_by_name.end()) return it->second;
        int number = ++counter_;
        root_family->members.push_back(number);
        root_family->member_by_name.emplace(target->name, number);
        // `family` may grow the vector: take the root family again afterwards.
        AttributeFamily& member = family(number, target);
        member.parent = r;
        return number;
    }

    // Stage B: numbers flow from primary key columns to the columns they feed. The passes
    // stop when one numbers nothing (a cycle of foreign keys); the columns left then get
    // numbers of their own in stage C.
    void numberFamilies() {
        // Links stand in the order the foreign keys were read, so a child may come before its
        // parent. If B.id to C.id was recorded before A.id to B.id, the first pass can number only
        // A.id and, through it, B.id; the second pass then serves C.id.
        std::vector<std::size_t> pending(links_.size());
        for (std::size_t i = 0; i < links_.size(); ++i)
            pending[i] = i;
        while (!pending.empty()) {
            std::vector<std::size_t> still;
            for (std::size_t i : pending) {
                KeyLink& link = links_[i];
                if (link.role == 1) {
                    link.column->number = ++counter_;
                } else if (!(link.role & 2) || link.column->number == 0) {
                    still.push_back(i);
                    continue;
                }
                for (SchemaNode* d : link.fed)
                    d->number = familyNumber(link.column, d);
                // Nothing else removes a link from the work: only unhandled positions go into
                // `still`, and each pass must shorten that list for the loop to continue.
                link.role = 0;
            }
            if (still.size() == pending.size()) break;
            pending.swap(still);
        }
    }

    void appendFamilies() {
        for (std::size_t n = 1; n < families_.size(); ++n) {
            const AttributeFamily& f = families_[n];
            if (!f.first || f.parent) continue;
            SchemaNode* node = appendChild(root_, FAMILY, f.first->name);
            node->number = static_cast<std::int32_t>(n);
            appendChild(node, TABLE, f.first->parent ? f.first->parent->name : std::string());
            const std::string* type = typeText(f.first);
            appendChild(node, DATA_TYPE, type ? *type : std::string());
            if (const std::string* about = textOfKind(f.first, DESCRIPTION))
                appendChild(node, DESCRIPTION, *about);
            for (int m : f.members) {
                SchemaNode* member = appendChild(
                    node, FAMILY_MEMBER, families_[static_cast<std::size_t>(m)].first->name);
                member->number = m;
            }
        }
    }

    // Stage C: numbers for the remaining columns, checks of key and index columns, the
    // index that repeats the primary key, identifying foreign keys.
    void classifyTables() {
        for (const auto& t : root_->children)
            if (t->kind == TABLE) classifyTable(t.get());
    }

    void classifyTable(SchemaNode* t) {
        std::vector<KeyRecord> stack;
        bool has_primary = false; // the bottom record is the primary key's
        bool repeat_found = false;
        for (const auto& child : t->children) {
            SchemaNode* n = child.get();
            if (n->kind == COLUMN) {
                if (n->number == 0) n->number = ++counter_;
                continue;
            }
            if (n->kind != PRIMARY_KEY && n->kind != INDEX && n->kind != FOREIGN_KEY) continue;
            bool pushed = false;
            if (n->kind == PRIMARY_KEY || !stack.empty()) {
                stack.emplace_back();
                pushed = true;
                if (n->kind == PRIMARY_KEY && stack.size() == 1) {
                    has_primary = true;
                    repeat_found = keyHasOwnIndex(n);
                }
            }
            bool rejected = false;
            for (const auto& r : n->children) {
                if (r->kind != COLUMN) continue;
                SchemaNode* col = column(t, *r);
                if (!col) {
                    reject(n, n->hasName() ? indexNoColumnEntry(n->name, r->name, t->name)
                                           : primaryKeyNoColumnEntry(r->name, t->name));
                    if (pushed) stack.pop_back();
                    if (stack.empty()) has_primary = false;
                    rejected = true;
                    break;
                }
                r->number = col->number;
                if (pushed) stack.back().numbers.push_back(col->number);
            }
            if (rejected) continue;
            if (n->kind == INDEX) {
                if (pushed && has_primary && stack.size() >= 2 && !repeat_found &&
                    stack.back().numbers == stack.front().numbers) {
                    if (SchemaNode* q = childOfKind(n, QUALIFIER)) q->name = "PRIMARY";
                    repeat_found = true;
                }
                if (pushed) stack.pop_back();
            } else if (n->kind == FOREIGN_KEY) {
                bool identifying = false;
                if (pushed && has_primary) {
                    for (int a : stack.back().numbers)
                        for (int b : stack.front().numbers)
                            if (a == b) identifying = true;
                }
                appendChild(n, QUALIFIER, identifying ? "PK" : "FK");
                if (pushed) stack.pop_back();
            }
        }
    }

    SchemaNode* root_;
    ReverseLog& log_;
    bool fold_;
    FoldedNames tables_;
    // Filled per table, and only once an exact column lookup there has failed.
    std::unordered_map<SchemaNode*, FoldedNames> columns_;
    std::vector<KeyLink> links_;
    std::unordered_map<SchemaNode*, std::size_t> link_of_;
    // Indexed by attribute number; slot 0 stays unused because numbers start at 1.
    std::vector<AttributeFamily> families_;
    // The last number given, shared by both numbering stages; 0 on a column means not numbered
    // yet.
    int counter_ = 0;
};

} // namespace

void resolveSchema(SchemaNode* root, ReverseLog& log, NameMatching matching) {
    // A tree without children, as a refused script leaves it, is returned unchanged and logs
    // nothing.
    if (!root || root->children.empty()) return;
    Resolver(root, log, matching).run();
}

} // namespace zdm
