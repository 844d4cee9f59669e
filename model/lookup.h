// Identifier -> position tables and small secondary indexes that keep the model's look-ups
// constant-time at its capacities. Internal to the model library.
#pragma once

#include "zdm/model.h"
#include "zdm/text_case.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace zdm {

inline std::size_t idSlot(std::int16_t id) {
    return static_cast<std::uint16_t>(id);
}

// One slot per 16-bit identifier, in pages of 256 made on first use: a model's identifiers
// are few and close together, so a handful of pages hold them and an empty model holds none.
template <class T> class PagedSlots {
public:
    static constexpr std::size_t kPageSize = 256;

    // The slot, its page made when missing.
    T& at(std::size_t slot) {
        auto& page = pages_[slot / kPageSize];
        if (!page) page = std::make_unique<T[]>(kPageSize);
        return page[slot % kPageSize];
    }
    // The slot, or null when its page was never made.
    T* find(std::size_t slot) {
        auto& page = pages_[slot / kPageSize];
        return page ? &page[slot % kPageSize] : nullptr;
    }
    const T* find(std::size_t slot) const {
        const auto& page = pages_[slot / kPageSize];
        return page ? &page[slot % kPageSize] : nullptr;
    }
    void clear() {
        for (auto& page : pages_)
            page.reset();
    }

private:
    std::array<std::unique_ptr<T[]>, 65536 / kPageSize> pages_;
};

// Position of the one record of a store with a given identifier. When an identifier occurs
// more than once (damaged input) the store is scanned, so the first match in store order wins.
class IdTable {
public:
    template <class T>
    int find(const std::vector<std::unique_ptr<T>>& store, std::int16_t id) const {
        const Slot* s = slots_.find(idSlot(id));
        if (!s || s->count == 0) return -1;
        if (s->count == 1) {
            const int p = s->first;
            if (p >= 0 && p < static_cast<int>(store.size()) && store[p]->id == id) return p;
        }
        return scan(store, id);
    }

    template <class T>
    int position(const std::vector<std::unique_ptr<T>>& store, const T* record) const {
        if (!record) return -1;
        const Slot* s = slots_.find(idSlot(record->id));
        if (s && s->count == 1) {
            const int p = s->first;
            if (p >= 0 && p < static_cast<int>(store.size()) && store[p].get() == record) return p;
        }
        for (std::size_t i = 0; i < store.size(); ++i)
            if (store[i].get() == record) return static_cast<int>(i);
        return -1;
    }

    void added(std::int16_t id, int position) {
        Slot& s = slots_.at(idSlot(id));
        if (++s.count == 1) s.first = position;
    }

    // The record with `id` has left the store (already updated).
    template <class T> void removed(const std::vector<std::unique_ptr<T>>& store, std::int16_t id) {
        Slot* s = slots_.find(idSlot(id));
        if (!s || s->count == 0) return;
        if (--s->count == 1) s->first = scan(store, id);
    }

    void moved(std::int16_t id, int position) {
        Slot* s = slots_.find(idSlot(id));
        if (s && s->count == 1) s->first = position;
    }

    template <class T> void rebuild(const std::vector<std::unique_ptr<T>>& store) {
        slots_.clear();
        for (int i = static_cast<int>(store.size()) - 1; i >= 0; --i) {
            Slot& s = slots_.at(idSlot(store[i]->id));
            ++s.count;
            s.first = i;
        }
    }

    int count(std::int16_t id) const {
        const Slot* s = slots_.find(idSlot(id));
        return s ? s->count : 0;
    }

private:
    template <class T>
    static int scan(const std::vector<std::unique_ptr<T>>& store, std::int16_t id) {
        for (std::size_t i = 0; i < store.size(); ++i)
            if (store[i]->id == id) return static_cast<int>(i);
        return -1;
    }

    struct Slot {
        int first = -1;
        std::uint16_t count = 0;
    };
    PagedSlots<Slot> slots_;
};

// The items of one bucket in the order they were added, except that a removal moves the last
// item into the gap. Most buckets hold one item, which is kept in place without an allocation.
template <class Item> class BucketItems {
public:
    std::span<const Item> items() const {
        return size_ <= 1 ? std::span<const Item>(&one_, size_) : std::span<const Item>(more_);
    }
    void add(const Item& item) {
        if (size_ == 1) more_.push_back(one_);
        if (size_ == 0)
            one_ = item;
        else
            more_.push_back(item);
        ++size_;
    }
    // Takes out the first item for which `matches` holds; false when none does.
    template <class Matches> bool take(Matches matches, Item* taken) {
        if (size_ <= 1) {
            if (size_ == 0 || !matches(one_)) return false;
            if (taken) *taken = one_;
            size_ = 0;
            return true;
        }
        auto it = std::find_if(more_.begin(), more_.end(), matches);
        if (it == more_.end()) return false;
        if (taken) *taken = *it;
        *it = more_.back();
        more_.pop_back();
        if (--size_ == 1) {
            one_ = more_.front();
            more_.clear();
        }
        return true;
    }

private:
    std::size_t size_ = 0;
    Item one_{};
    std::vector<Item> more_; // every item while there are two or more
};

// Items grouped by an identifier (relationships by parent, indexes by entity, ...).
template <class Item> class Buckets {
public:
    void add(std::int16_t key, const Item& item) { buckets_.at(idSlot(key)).add(item); }
    void remove(std::int16_t key, const Item& item) {
        take(
            key, [&item](const Item& other) { return other == item; }, nullptr);
    }
    template <class Matches> bool take(std::int16_t key, Matches matches, Item* taken) {
        BucketItems<Item>* b = buckets_.find(idSlot(key));
        return b && b->take(matches, taken);
    }
    std::span<const Item> get(std::int16_t key) const {
        const BucketItems<Item>* b = buckets_.find(idSlot(key));
        return b ? b->items() : std::span<const Item>();
    }
    void clear() { buckets_.clear(); }

private:
    PagedSlots<BucketItems<Item>> buckets_;
};

// A column of an entity in the store, with the entity that has it.
struct ColumnUse {
    EntityAttribute* column = nullptr;
    Entity* owner = nullptr;
};

// What the model keeps beside one store of records (the records themselves stay in the
// model's vector, which its inline look-ups read): the identifier look-up, and the records the
// full store turned away. Every kind of record enters, is found and leaves by these steps.
template <class T> class StoreSide : public IdTable {
public:
    using Records = std::vector<std::unique_ptr<T>>;

    // Takes a new record into `records`; at `capacity` it stays outside, and the result is
    // false (the model's full flag).
    bool admit(Records& records, std::unique_ptr<T> record, int capacity) {
        if (static_cast<int>(records.size()) >= capacity) {
            outside_.push_back(std::move(record));
            return false;
        }
        const std::int16_t id = record->id;
        records.push_back(std::move(record));
        added(id, static_cast<int>(records.size()) - 1);
        return true;
    }

    // Removes the record at `position` by moving the last record into the gap.
    std::unique_ptr<T> take(Records& records, int position) {
        std::unique_ptr<T> record = std::move(records[position]);
        const int last = static_cast<int>(records.size()) - 1;
        if (position != last) records[position] = std::move(records[last]);
        records.pop_back();
        removed(records, record->id);
        if (position != last) moved(records[position]->id, position);
        return record;
    }

    // Frees a record kept outside the store; false when `record` is not one of them.
    bool dropOutside(const T* record) {
        for (auto it = outside_.begin(); it != outside_.end(); ++it) {
            if (it->get() == record) {
                outside_.erase(it);
                return true;
            }
        }
        return false;
    }
    void clearOutside() { outside_.clear(); }

    // Sorts the records by their names with the letter case aside, in the order of
    // compareIgnoreCase, records of equal names in store order, and the look-up with them.
    // Each name is folded once into one buffer; the sort compares the first 16 bytes of two
    // names as two numbers and reads the names only when those are equal.
    template <class NameOf> void sortByNameIgnoringCase(Records& records, NameOf nameOf) {
        struct Entry {
            std::uint64_t head[2];
            std::size_t offset, size, position;
        };
        std::string folded;
        std::vector<Entry> entries(records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::string_view name = nameOf(*records[i]);
            entries[i] = {{0, 0}, folded.size(), name.size(), i};
            folded += name;
        }
        upperAsciiInPlace(folded);
        const std::string_view keys = folded;
        for (Entry& entry : entries)
            for (std::size_t b = 0; b < std::min<std::size_t>(entry.size, 16); ++b)
                entry.head[b / 8] |=
                    std::uint64_t{static_cast<unsigned char>(keys[entry.offset + b])}
                    << (56 - 8 * (b % 8));
        std::sort(entries.begin(), entries.end(), [keys](const Entry& a, const Entry& b) {
            if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
            if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
            const int order = keys.substr(a.offset, a.size).compare(keys.substr(b.offset, b.size));
            return order != 0 ? order < 0 : a.position < b.position;
        });
        Records sorted;
        sorted.reserve(records.size());
        for (const Entry& entry : entries)
            sorted.push_back(std::move(records[entry.position]));
        records = std::move(sorted);
        rebuild(records);
    }

private:
    Records outside_; // freed when their creator destroys them, at clearModel or with the model
};

struct Model::Lookup {
    StoreSide<Entity> entities;
    StoreSide<Attribute> attributes;
    StoreSide<Relationship> relationships;
    StoreSide<Index> indexes;
    Buckets<Relationship*> relationships_by_parent; // relationships in the store
    Buckets<Index*> indexes_by_entity;              // indexes in the store
    Buckets<Attribute*> derived_by_parent;          // attributes in the store, by parent_id
    Buckets<ColumnUse> columns_by_attribute;        // columns of entities in the store
};

// The records of `bucket` ordered by their position in the store.
template <class T, class PositionOf>
std::vector<T*> inStoreOrder(std::span<T* const> bucket, PositionOf positionOf) {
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

// The next-identifier counter after a record with `id` was made. It follows max(next, id + 1)
// while that is an identifier the file field holds and no record of the kind in the store has.
// When it would run past the 16-bit range (a long session), or lands on a taken identifier
// (after it went round once), it takes the first free identifier from there, going round from
// `first`: identifiers freed on the way are used again and are never given twice. `skip` is
// never taken (the stamp's identifier for entities; 0 for none).
inline void advanceCounter(std::int16_t& next, std::int16_t id, const IdTable& taken,
                           std::int16_t first, std::int16_t skip = 0) {
    int candidate = std::max<int>(next, static_cast<int>(id) + 1);
    if (candidate < first) candidate = first;
    const int range = INT16_MAX - first + 1;
    for (int tried = 0; tried < range; ++tried) {
        if (candidate > INT16_MAX) candidate = first;
        const auto value = static_cast<std::int16_t>(candidate);
        if (value != skip && taken.count(value) == 0) {
            next = value;
            return;
        }
        ++candidate;
    }
}

// max(next, id + 1), kept inside the 16-bit range (the data type catalogue's counter, which
// starts again at 1 whenever the catalogue is rebuilt).
inline void advanceCounter(std::int16_t& next, std::int16_t id) {
    const int candidate = std::min<int>(static_cast<int>(id) + 1, INT16_MAX);
    if (candidate > next) next = static_cast<std::int16_t>(candidate);
}

inline std::string cut(std::string_view text, std::size_t max) {
    return std::string(text.substr(0, std::min(text.size(), max)));
}

} // namespace zdm
