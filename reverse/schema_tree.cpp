#include "zdm/schema_tree.h"

#include "zdm/text_case.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace zdm {

// Storage of a tree's nodes and child arrays: carved from large blocks, and what a removed
// subtree gave back is taken again first, so that the pool never holds much more than the
// live tree however many statements fail. A tree that grows past a few blocks gets blocks of
// 2 MB that the system may back with large pages: a script of thousands of tables then costs
// a few page faults instead of one for every 4 KB of its tree.
struct SchemaPool {
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    static constexpr std::size_t kLargeBlockBytes = 2 * 1024 * 1024;
    static constexpr std::size_t kSmallBlocks = 16; // before the blocks become large
    static constexpr std::size_t kAlign = alignof(std::max_align_t);

    struct FreeSlot {
        FreeSlot* next;
    };

    // A block, freed with the alignment it was taken with.
    struct FreeBlock {
        std::size_t align;
        void operator()(std::byte* p) const { ::operator delete (p, std::align_val_t{align}); }
    };

    SchemaNode* owner = nullptr; // the top node of the tree, which frees the pool
    std::vector<std::unique_ptr<std::byte, FreeBlock>> blocks;
    // Two places to carve from: the children of roots and tables (what every stage walks)
    // lie close together in one, apart from the nodes and lists below them in the other.
    struct Region {
        std::byte* cursor = nullptr;
        std::size_t left = 0;
    } upper, lower;
    FreeSlot* free_nodes = nullptr;
    FreeSlot* free_arrays[32] = {}; // by the base-2 logarithm of their capacity

    void* take(std::size_t bytes, Region& region) {
        bytes = (bytes + kAlign - 1) / kAlign * kAlign;
        if (bytes > region.left) return takeFromNewBlock(bytes, region);
        void* p = region.cursor;
        region.cursor += bytes;
        region.left -= bytes;
        return p;
    }

    std::byte* newBlock(std::size_t bytes, std::size_t align) {
        auto* p = static_cast<std::byte*>(::operator new (bytes, std::align_val_t{align}));
        blocks.emplace_back(p, FreeBlock{align});
        return p;
    }

    [[gnu::noinline]] void* takeFromNewBlock(std::size_t bytes, Region& region) {
        if (bytes > kBlockBytes / 4) {
            // A large array (the children of a root) has a block of its own.
            return newBlock(bytes, kAlign);
        }
        std::size_t size = kBlockBytes;
        std::byte* block;
        if (blocks.size() < kSmallBlocks) {
            block = newBlock(size, kAlign);
        } else {
            size = kLargeBlockBytes;
            block = newBlock(size, kLargeBlockBytes);
            ::madvise(block, size, MADV_HUGEPAGE); // only a hint: without large pages, 4 KB ones
        }
        region.cursor = block + bytes;
        region.left = size - bytes;
        return block;
    }

    static void push(FreeSlot*& list, void* p) { list = ::new (p) FreeSlot{list}; }

    static void* pop(FreeSlot*& list) {
        FreeSlot* slot = list;
        if (slot) list = slot->next;
        return slot;
    }

    SchemaNode* newNode(bool upper_region) {
        void* p = pop(free_nodes);
        return ::new (p ? p : take(sizeof(SchemaNode), upper_region ? upper : lower)) SchemaNode;
    }

    void freeNode(SchemaNode* node) {
        node->~SchemaNode();
        push(free_nodes, node);
    }

    // Capacities are powers of two, which name their free list.
    SchemaChild* newArray(std::uint32_t capacity) {
        void* p = pop(free_arrays[std::bit_width(capacity) - 1]);
        return static_cast<SchemaChild*>(p ? p : take(capacity * sizeof(SchemaChild), lower));
    }

    void freeArray(SchemaChild* array, std::uint32_t capacity) {
        if (array) push(free_arrays[std::bit_width(capacity) - 1], array);
    }
};

// The tree's own changes to nodes and child lists.
struct SchemaTreeAccess {
    static SchemaPool& poolOf(SchemaNode* node) {
        if (!node->pool_) {
            node->pool_ = new SchemaPool;
            node->pool_->owner = node;
        }
        return *node->pool_;
    }

    static void append(SchemaPool& pool, SchemaChildren& list, SchemaNode* child,
                       std::uint32_t first_capacity) {
        if (list.size_ == list.capacity_) {
            std::uint32_t capacity = list.capacity_ ? list.capacity_ * 2 : first_capacity;
            SchemaChild* array = pool.newArray(capacity);
            if (list.size_) std::memcpy(array, list.data_, list.size_ * sizeof(SchemaChild));
            pool.freeArray(list.data_, list.capacity_);
            list.data_ = array;
            list.capacity_ = capacity;
        }
        list.data_[list.size_++] = child;
    }

    static SchemaNode* newChild(SchemaNode* node) {
        SchemaPool& pool = poolOf(node);
        SchemaNode* child = pool.newNode(node->kind == ROOT || node->kind == TABLE);
        child->pool_ = &pool;
        child->parent = node;
        return child;
    }

    // Destroys a subtree; with a pool, its storage goes back there for reuse.
    static void destroy(SchemaNode* node, SchemaPool* pool) {
        for (const SchemaChild& c : node->children)
            destroy(c.get(), pool);
        if (!pool) {
            node->~SchemaNode();
            return;
        }
        pool->freeArray(node->children.data_, node->children.capacity_);
        pool->freeNode(node);
    }

    static void removeLast(SchemaNode* node) {
        SchemaChildren& list = node->children;
        destroy(list.data_[list.size_ - 1].get(), node->pool_);
        --list.size_;
    }

    static void freeTreeOf(SchemaNode* node) {
        if (!node->pool_ || node->pool_->owner != node) return;
        // The pool goes as a whole: only the names and name indexes need their destructors.
        for (const SchemaChild& c : node->children)
            destroy(c.get(), nullptr);
        delete node->pool_;
    }
};

SchemaNode::~SchemaNode() {
    SchemaTreeAccess::freeTreeOf(this);
}

namespace {

// Below this many children a plain scan is as fast as a hash lookup.
constexpr std::size_t kIndexThreshold = 24;

bool storesUpperCase(int kind) {
    return kind == DATA_TYPE || kind == INDEX_STRUCTURE || kind == QUALIFIER ||
           kind == DELETE_RULE || kind == USER_TYPE;
}

// The first child named `name`, through the name index once the node has many children.
SchemaNode* firstNamed(const SchemaNode* node, std::string_view name) {
    if (name.empty()) return nullptr;
    if (node->children.size() >= kIndexThreshold) {
        auto* self = const_cast<SchemaNode*>(node);
        if (!self->name_index) {
            self->name_index = std::make_unique<NameMap>();
            for (const auto& c : node->children)
                if (c->hasName()) self->name_index->emplace(c->name, c.get());
        }
        auto it = node->name_index->find(name);
        return it == node->name_index->end() ? nullptr : it->second;
    }
    for (const auto& c : node->children)
        if (c->name == name) return c.get();
    return nullptr;
}

} // namespace

std::unique_ptr<SchemaNode> newSchemaRoot() {
    auto root = std::make_unique<SchemaNode>();
    root->kind = ROOT;
    return root;
}

SchemaNode* appendChild(SchemaNode* node, int kind, std::string_view name) {
    if (!node) return nullptr;
    SchemaNode* child = SchemaTreeAccess::newChild(node);
    child->kind = static_cast<std::int16_t>(kind);
    child->name.assign(name.data(), name.size());
    if (storesUpperCase(kind)) upperAsciiInPlace(child->name);
    // Room for what such a node usually holds, so that its list grows once, not stepwise.
    std::uint32_t room = node->kind == TABLE || node->kind == ROOT                             ? 16
                         : node->kind == COLUMN && node->parent && node->parent->kind == TABLE ? 2
                                                                                               : 4;
    SchemaTreeAccess::append(SchemaTreeAccess::poolOf(node), node->children, child, room);
    if (node->name_index && child->hasName()) node->name_index->emplace(child->name, child);
    return child;
}

void removeLastChild(SchemaNode* node) {
    if (!node || node->children.empty()) return;
    SchemaNode* last = node->children.back().get();
    if (node->name_index && last->hasName()) {
        // The last child is the first of its name only when no earlier child has it.
        auto it = node->name_index->find(last->name);
        if (it != node->name_index->end() && it->second == last) node->name_index->erase(it);
    }
    SchemaTreeAccess::removeLast(node);
}

void removeChildrenIf(SchemaNode* node, const std::function<bool(const SchemaNode&)>& drop) {
    if (!node) return;
    auto& children = node->children;
    const auto kept = std::stable_partition(children.begin(), children.end(),
                                            [&](const SchemaChild& c) { return !drop(*c); });
    const auto dropped = static_cast<std::size_t>(children.end() - kept);
    node->name_index.reset(); // made anew when next asked for
    for (std::size_t i = 0; i < dropped; ++i)
        removeLastChild(node);
}

void freeSchemaTree(std::unique_ptr<SchemaNode>& node) {
    node.reset();
}

void sortSchemaTree(SchemaNode* node) {
    if (!node) return;
    for (const auto& c : node->children)
        if (c->children.size() > 0) sortSchemaTree(c.get());
    // A stable sort gives exactly the order that repeated passes of adjacent swaps give.
    auto byKind = [](const SchemaChild& a, const SchemaChild& b) { return a->kind < b->kind; };
    auto& c = node->children;
    if (std::is_sorted(c.begin(), c.end(), byKind)) return;
    if (c.size() <= 32) {
        // Insertion sort: stable, and no buffer for the few children of a table.
        for (std::size_t i = 1; i < c.size(); ++i)
            for (std::size_t j = i; j > 0 && byKind(c[j], c[j - 1]); --j)
                std::swap(c[j], c[j - 1]);
    } else {
        std::stable_sort(c.begin(), c.end(), byKind);
    }
    node->name_index.reset();
}

SchemaNode* findTable(const SchemaNode* root, std::string_view name) {
    if (!root || root->kind != ROOT) return nullptr;
    return firstNamed(root, name);
}

SchemaNode* findChild(const SchemaNode* node, std::string_view name) {
    if (!node || (node->kind != TABLE && node->kind != INDEX)) return nullptr;
    return firstNamed(node, name);
}

SchemaNode* findColumn(const SchemaNode* table, std::string_view name) {
    SchemaNode* hit = findChild(table, name);
    if (!hit || hit->kind == COLUMN) return hit;
    // A key or index of that name stands before the column (an unsorted table).
    for (const auto& c : table->children)
        if (c->kind == COLUMN && c->name == name) return c.get();
    return nullptr;
}

SchemaNode* childOfKind(const SchemaNode* node, int kind) {
    if (!node) return nullptr;
    for (const auto& c : node->children)
        if (c->kind == kind) return c.get();
    return nullptr;
}

const std::string* textOfKind(const SchemaNode* node, int kind) {
    const SchemaNode* c = childOfKind(node, kind);
    return c && c->hasName() ? &c->name : nullptr;
}

const std::string* typeText(const SchemaNode* column_or_family) {
    return textOfKind(column_or_family, DATA_TYPE);
}

const std::string* constraintText(const SchemaNode* column) {
    return textOfKind(column, QUALIFIER);
}

bool indexIsUnique(const SchemaNode* index) {
    const std::string* q = textOfKind(index, QUALIFIER);
    return q && *q == "UNIQUE";
}

bool indexIsPrimary(const SchemaNode* index) {
    const std::string* q = textOfKind(index, QUALIFIER);
    return q && *q == "PRIMARY";
}

namespace {
constexpr std::string_view OWN_INDEX = "OWN INDEX";
} // namespace

void markOwnKeyIndex(SchemaNode* key) {
    if (key && !keyHasOwnIndex(key)) appendChild(key, QUALIFIER, OWN_INDEX);
}

bool keyHasOwnIndex(const SchemaNode* key) {
    const std::string* q = textOfKind(key, QUALIFIER);
    return q && *q == OWN_INDEX;
}

bool indexIsClustered(const SchemaNode* index) {
    const std::string* s = textOfKind(index, INDEX_STRUCTURE);
    return s && *s != "BTREE";
}

bool indexColumnIsDescending(const SchemaNode* column) {
    const std::string* q = textOfKind(column, QUALIFIER);
    return q && *q == "DESC";
}

} // namespace zdm
