// What must follow a change of the model or a command: the diagram refreshed or rebuilt,
// the modified flag set or cleared, the stamp box rebuilt, diagram objects dropped. Editing
// operations and commands return it; the main window, the diagram and the dialogs apply it.
#pragma once

#include <cstdint>
#include <vector>

namespace zdm {

enum AfterwardsFlag : unsigned {
    AFTER_NONE = 0,
    AFTER_REFRESH = 1,          // refreshDiagram(in place, 0)
    AFTER_LEVEL_REFRESH = 2,    // refreshDiagram(in place, detail_level): every box takes it
    AFTER_REBUILD = 4,          // refreshDiagram(create, detail_level)
    AFTER_MODIFIED = 8,         // setModified(true, not forced)
    AFTER_MODIFIED_FORCED = 16, // setModified(true, forced)
    AFTER_SAVED = 32,           // setModified(false, forced)
    AFTER_STAMP = 64,           // buildStampBox(replace)
    AFTER_PAGE_SCALE = 128,     // the page scale is computed again
    AFTER_POSITIONS = 256,      // every object takes its record's place again (an arrangement)
    AFTER_REPLACE = 512,        // the model was replaced: every object is made anew (undo)
};

// The flags above as a small value.
class Afterwards {
public:
    constexpr Afterwards(unsigned flags = AFTER_NONE) : flags_(flags) {}
    constexpr unsigned flags() const { return flags_; }
    constexpr bool has(AfterwardsFlag flag) const { return (flags_ & flag) != 0; }
    constexpr bool none() const { return flags_ == AFTER_NONE; }
    constexpr Afterwards operator|(Afterwards other) const { return flags_ | other.flags_; }
    Afterwards& operator|=(Afterwards other) {
        flags_ |= other.flags_;
        return *this;
    }
    constexpr bool operator==(const Afterwards&) const = default;

private:
    unsigned flags_;
};

// A record whose diagram object went with an edit. Entities and relationships number their
// records each in their own way, so the kind says which object the identifier names.
struct RemovedObject {
    enum Kind { Entity, Relationship };
    Kind kind = Entity;
    std::int16_t id = 0;
    bool operator==(const RemovedObject&) const = default;
};

// The answer of one editing operation.
struct EditResult {
    bool done = false;     // the model changed as asked; false: refused, nothing changed
    Afterwards afterwards; // what must follow
    std::int16_t id = 0;   // the record the operation made (entity, attribute, ...), or 0
    int position = -1;     // a column's position after the change, where one moved
    // Diagram objects whose records went (entity boxes, relationship junctions); the diagram
    // removes them.
    std::vector<RemovedObject> removed_objects;

    // Another result joins this one: flags and removed objects add up.
    void merge(const EditResult& other);
};

} // namespace zdm
