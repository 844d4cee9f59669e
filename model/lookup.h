// Identifier -> position tables and small secondary indexes that keep the model's look-ups
// constant-time at its capacities. Internal to the model library.
#pragma once

#include "zdm/model.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zdm {

inline std::size_t idSlot(std::int16_t id) {
    return static_cast<std::uint16_t>(id);
}

// Position of the one record of a store with a given identifier. When an identifier occurs
// more than once (damaged input) the store is scanned, so the first match in store order wins.
class IdTable {
public:
    IdTable() : first_(65536, -1), count_(65536, 0) {}

    template <class T>
    int find(const std::vector<std::unique_ptr<T>>& store, std::int16_t id) const {
        const std::size_t slot = idSlot(id);
        if (count_[slot] == 0) return -1;
        if (count_[slot] == 1) {
            const int p = first_[slot];
            if (p >= 0 && p < static_cast<int>(store.size()) && store[p]->id == id) return p;
        }
        return scan(store, id);
    }

    template <class T>
    int position(const std::vector<std::unique_ptr<T>>& store, const T* record) const {
        if (!record) return -1;
        const std::size_t slot = idSlot(record->id);
        if (count_[slot] == 1) {
            const int p = first_[slot];
            if (p >= 0 && p < static_cast<int>(store.size()) && store[p].get() == record) return p;
        }
        for (std::size_t i = 0; i < store.size(); ++i)
            if (store[i].get() == record) return static_cast<int>(i);
        return -1;
    }

    void added(std::int16_t id, int position) {
        const std::size_t slot = idSlot(id);
        if (++count_[slot] == 1) first_[slot] = position;
    }

    // The record with `id` has left the store (already updated).
    template <class T> void removed(const std::vector<std::unique_ptr<T>>& store, std::int16_t id) {
        const std::size_t slot = idSlot(id);
        if (count_[slot] == 0) return;
        if (--count_[slot] == 1) first_[slot] = scan(store, id);
    }

    void moved(std::int16_t id, int position) {
        const std::size_t slot = idSlot(id);
        if (count_[slot] == 1) first_[slot] = position;
    }

    template <class T> void rebuild(const std::vector<std::unique_ptr<T>>& store) {
        std::fill(count_.begin(), count_.end(), 0);
        for (int i = static_cast<int>(store.size()) - 1; i >= 0; --i) {
            const std::size_t slot = idSlot(store[i]->id);
            ++count_[slot];
            first_[slot] = i;
        }
    }

    int count(std::int16_t id) const { return count_[idSlot(id)]; }

private:
    template <class T>
    static int scan(const std::vector<std::unique_ptr<T>>& store, std::int16_t id) {
        for (std::size_t i = 0; i < store.size(); ++i)
            if (store[i]->id == id) return static_cast<int>(i);
        return -1;
    }

    std::vector<int> first_;
    std::vector<std::uint16_t> count_;
};

// Records grouped by an identifier (relationships by parent, indexes by entity, ...).
template <class T> class Buckets {
public:
    void add(std::int16_t key, T* record) {
        if (buckets_.empty()) buckets_.resize(65536);
        buckets_[idSlot(key)].push_back(record);
    }
    void remove(std::int16_t key, const T* record) {
        if (buckets_.empty()) return;
        auto& b = buckets_[idSlot(key)];
        auto it = std::find(b.begin(), b.end(), record);
        if (it == b.end()) return;
        *it = b.back();
        b.pop_back();
    }
    const std::vector<T*>& get(std::int16_t key) const {
        static const std::vector<T*> none;
        return buckets_.empty() ? none : buckets_[idSlot(key)];
    }
    void clear() { buckets_.clear(); }

private:
    std::vector<std::vector<T*>> buckets_;
};

struct Model::Lookup {
    IdTable entities, attributes, relationships, indexes;
    Buckets<Relationship> relationships_by_parent; // relationships in the store
    Buckets<Index> indexes_by_entity;              // indexes in the store
    Buckets<Attribute> derived_by_parent;          // attributes in the store, by parent_id
    Buckets<EntityAttribute> columns_by_attribute; // columns of entities in the store
    std::unordered_map<const EntityAttribute*, Entity*> column_owner;

    // Records that could not enter their full store; freed when their creator destroys them,
    // at clearModel or with the model.
    std::vector<std::unique_ptr<Entity>> outside_entities;
    std::vector<std::unique_ptr<Attribute>> outside_attributes;
    std::vector<std::unique_ptr<Relationship>> outside_relationships;
    std::vector<std::unique_ptr<Index>> outside_indexes;
};

// Removes the record at `position` by moving the last record into the gap.
template <class T>
std::unique_ptr<T> takeFromStore(std::vector<std::unique_ptr<T>>& store, IdTable& table,
                                 int position) {
    std::unique_ptr<T> record = std::move(store[position]);
    const int last = static_cast<int>(store.size()) - 1;
    if (position != last) store[position] = std::move(store[last]);
    store.pop_back();
    table.removed(store, record->id);
    if (position != last) table.moved(store[position]->id, position);
    return record;
}

// Frees a record kept outside its store; false when `record` is not one of them.
template <class T> bool dropOutside(std::vector<std::unique_ptr<T>>& outside, const T* record) {
    for (auto it = outside.begin(); it != outside.end(); ++it) {
        if (it->get() == record) {
            outside.erase(it);
            return true;
        }
    }
    return false;
}

// The records of `bucket` ordered by their position in the store.
template <class T, class PositionOf>
std::vector<T*> inStoreOrder(const std::vector<T*>& bucket, PositionOf positionOf) {
    std::vector<std::pair<int, T*>> keyed;
    keyed.reserve(bucket.size());
    for (T* record : bucket)
        keyed.emplace_back(positionOf(record), record);
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T*> result;
    result.reserve(keyed.size());
    for (auto& [position, record] : keyed)
        if (position >= 0) result.push_back(record);
    return result;
}

// max(next, id + 1), kept inside the 16-bit identifier range.
inline void advanceCounter(std::int16_t& next, std::int16_t id) {
    const int candidate = std::min<int>(static_cast<int>(id) + 1, INT16_MAX);
    if (candidate > next) next = static_cast<std::int16_t>(candidate);
}

inline std::string cut(std::string_view text, std::size_t max) {
    return std::string(text.substr(0, std::min(text.size(), max)));
}

} // namespace zdm
