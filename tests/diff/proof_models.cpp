// Random pairs of models for the proofs on real servers.
#include "proof_models.h"

#include "zdm/edit/model_editor.h"
#include "zdm/zer_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace zdm::test {

namespace {

// Types that every server of the proofs has, and how each widens and narrows.
struct TypeChoice {
    const char* name;
    // Form 1 gets a length, form 2 a length and decimals, form 0 neither; newAttribute fills them
    // in by this number.
    std::int16_t form;
};
// Only the entries that the catalogue knows for the server are offered, so a server may have
// INTEGER, INT or both.
constexpr TypeChoice PALETTE[] = {{"SMALLINT", 0}, {"INTEGER", 0}, {"INT", 0}, {"BIGINT", 0},
                                  {"VARCHAR", 1},  {"NUMERIC", 2}, {"DATE", 0}};

// Holds one model, an editor on it and one random generator. Each draw advances that generator, so
// adding, removing or moving a pick changes the later choices of a seed. An edit series also calls
// these helpers, to add to the model it is changing.
class Builder {
public:
    // `first_name` is the number before the first name given out: 0 starts at 1, 500 starts at
    // 501.
    Builder(Model& model, std::int32_t server, unsigned seed, int first_name)
        : m_(model), editor_(model), server_(server), random_(seed), name_(first_name) {}

    // Gives 0 .. n-1. For n <= 0 it gives 0 without drawing, so a caller that indexes a list must
    // check for an empty one itself.
    int pick(int n) { return n <= 0 ? 0 : static_cast<int>(random_() % static_cast<unsigned>(n)); }
    // One counter serves all prefixes, so no number comes twice within a builder: a first table T1
    // has the columns C2, C3 and so on.
    std::string nextName(const char* prefix) { return prefix + std::to_string(++name_); }

    // Callers take 0 as "this server has no such type".
    std::int16_t typeId(const char* name, std::int16_t form) const {
        return m_.catalogue.findDataTypeId(name, form, server_);
    }

    std::int16_t newAttribute() {
        std::vector<TypeChoice> offered;
        for (const TypeChoice& type : PALETTE)
            if (typeId(type.name, type.form)) offered.push_back(type);
        // At least one type of the palette must be known for the server, since an empty list has
        // no element 0 to take.
        const TypeChoice type = offered[pick(static_cast<int>(offered.size()))];
        // The id is read before the attribute is created, because creating it moves the counter
        // on; newTable, newRelationship and newIndex do the same.
        const std::int16_t id = m_.next_attribute_id;
        const std::string name = nextName("C");
        // Text gets a length of 5 to 24, NUMERIC always 8 with 2 decimals. Both leave room for the
        // short values that valueOf writes.
        editor_.createAttribute(0, name, name,
                                {.data_type_id = typeId(type.name, type.form),
                                 .length = static_cast<std::int16_t>(type.form == 1   ? 5 + pick(20)
                                                                     : type.form == 2 ? 8
                                                                                      : 0),
                                 .decimals = static_cast<std::int16_t>(type.form == 2 ? 2 : 0)},
                                "");
        return id;
    }

    // Makes a table of 2 to 4 columns: one key column, then 1 to 3 others, each NOT NULL or not by
    // a draw.
    Entity* newTable() {
        const std::int16_t id = m_.next_entity_id;
        editor_.createEntity(10 + pick(500), 10 + pick(500));
        const std::string name = nextName("T");
        editor_.changeEntity(id, name, name, "");
        // The key column makes the table usable as a parent, since newRelationship turns away a
        // parent without a key.
        editor_.addColumn(id, newAttribute(), PK | NN);
        for (int c = 1 + pick(3); c > 0; --c)
            editor_.addColumn(id, newAttribute(), pick(2) ? NN : 0);
        return m_.findEntity(id);
    }

    // A relationship with a name of its own; a non-identifying one into a table that has rows
    // allows NULLs, since its rows hold no value in the new columns.
    bool newRelationship(const Entity* parent, const Entity* child, bool identifying, bool nulls) {
        // Two draws of anyTable may give the same table, which is refused here; parentsFirst
        // counts on there being no self-relationship.
        if (!parent || !child || parent == child || parent->key_count == 0 ||
            !m_.relationshipAllowed(parent->id, child->id))
            return false;
        const std::int16_t id = m_.next_relationship_id;
        if (editor_.createRelationship(parent->id, child->id, identifying, false).refusal !=
            EditRefusal::None)
            return false;
        const Relationship* r = m_.findRelationship(id);
        if (!r) return false;
        // Creation sets neither the name nor the delete rule, so a second edit does. An
        // identifying relationship never allows NULLs, as its columns belong to the child's key.
        editor_.changeRelationship(id, !identifying && nulls,
                                   static_cast<std::int16_t>(pick(2) * 2), nextName("FK"), "");
        return true;
    }

    // Needs at least one column outside the key. A unique index is possible on any column, because
    // the inserted rows differ in every column.
    bool newIndex(const Entity* table) {
        if (!table || table->attribute_count() <= table->key_count) return false;
        const std::int16_t id = m_.next_index_id;
        editor_.createIndex(table->id, nextName("IX"), pick(2) ? INDEX_UNIQUE : 0);
        const int columns = 1 + pick(2);
        std::set<std::int16_t> used;
        for (int c = 0; c < columns; ++c) {
            // Key columns stand first, so the draw starts after them: with 1 key column among 4,
            // pick(3) gives 0 to 2 and the positions are 1 to 3.
            const EntityAttribute* column = table->attributeAt(
                table->key_count + pick(table->attribute_count() - table->key_count));
            // A column drawn twice is added once, so an index meant to have two columns may end
            // with one.
            if (used.insert(column->attribute_id).second)
                editor_.addIndexColumn(id, column->attribute_id, pick(2) == 1);
        }
        return true;
    }

    // With no tables this asks for position 0, so callers test the result for null.
    Entity* anyTable() { return m_.entityAt(pick(m_.entityCount())); }

    Model& m_;
    // The edit series works through this same editor, by the reference in Editing.
    ModelEditor editor_;
    std::int32_t server_;
    std::mt19937 random_;
    int name_;
};

// Makes 3 to 5 tables, then tries 2 to 4 relationships and 1 to 3 indexes. The tables come first
// because the later steps draw from them. Refused tries are not repeated, so there may be fewer
// relationships or indexes.
void buildRandomModel(Builder& b) {
    for (int t = 3 + b.pick(3); t > 0; --t)
        b.newTable();
    for (int r = 2 + b.pick(3); r > 0; --r)
        b.newRelationship(b.anyTable(), b.anyTable(), b.pick(2) == 1, b.pick(2) == 1);
    for (int i = 1 + b.pick(3); i > 0; --i)
        b.newIndex(b.anyTable());
}

// ---- the edits ------------------------------------------------------------------------------

struct Editing {
    // The builder, `m` and `ed` must all belong to the new model; `old_model` is only read, to
    // learn which columns already hold rows.
    Builder& b;
    const Model& old_model;
    Model& m;
    ModelEditor& ed;

    bool hasChildren(const Entity* table) const {
        for (int r = 0; r < m.relationshipCount(); ++r)
            if (m.relationshipAt(r)->parent_id == table->id) return true;
        return false;
    }
    // A column as the old model had it (its rows hold values).
    bool wasThere(const Entity* table, const EntityAttribute* column) const {
        // Looks up by identifier and not by name, so a column that was renamed earlier in the
        // series is still found.
        const Entity* before = old_model.findEntity(table->id);
        return before && old_model.findEntityAttribute(before, column->attribute_id);
    }
    // A non-key column that did not come from a parent.
    int ownColumn(const Entity* table, std::uint16_t must, std::uint16_t must_not) {
        // Collects the positions that have all the flags of `must` and none of `must_not`, then
        // draws one; -1 means there is none. A position holds only until the next edit of the
        // table.
        std::vector<int> found;
        for (int c = table->key_count; c < table->attribute_count(); ++c) {
            const std::uint16_t flags = table->attributeAt(c)->flags;
            if (!(flags & FK) && (flags & must) == must && !(flags & must_not)) found.push_back(c);
        }
        return found.empty() ? -1 : found[b.pick(static_cast<int>(found.size()))];
    }
    // Goes through a table's columns, so the attribute changed is one that a table uses and the
    // edit shows in the database.
    const Attribute* usedAttribute() {
        Entity* table = b.anyTable();
        if (!table || table->attribute_count() == 0) return nullptr;
        return table->attributeAt(b.pick(table->attribute_count()))->attribute;
    }
    const char* typeName(const Attribute* a) const {
        const DataType* type = m.catalogue.findDataType(a->data_type_id);
        return type ? type->name.c_str() : "";
    }
    Relationship* anyRelationship() {
        return m.relationshipCount() ? m.relationshipAt(b.pick(m.relationshipCount())) : nullptr;
    }

    // Names from nextName end in a digit, so T3R, or T3RR after a second rename, cannot meet a new
    // one.
    bool renameTable() {
        Entity* t = b.anyTable();
        return t && ed.changeEntity(t->id, t->logical_name, t->physical_name + "R", "").refusal ==
                        EditRefusal::None;
    }
    // The type is handed back unchanged, so that the edit is a rename and nothing else.
    bool renameColumn() {
        const Attribute* a = usedAttribute();
        return a && ed.changeAttribute(a->id, a->logical_name, a->physical_name + "R",
                                       {.data_type_id = a->data_type_id,
                                        .length = a->length,
                                        .decimals = a->decimals},
                                       "")
                            .refusal == EditRefusal::None;
    }
    // The column allows NULLs, since the rows already in the table have no value for it.
    bool addColumn() {
        Entity* t = b.anyTable();
        return t && ed.addColumn(t->id, b.newAttribute(), 0).refusal == EditRefusal::None;
    }
    // Widens or narrows by one step. VARCHAR grows by 10 or shrinks by 2, NUMERIC grows by 2 or
    // shrinks by 1, and whole numbers only grow.
    bool retype(bool wider) {
        const Attribute* a = usedAttribute();
        if (!a) return false;
        const std::string type = typeName(a);
        // Narrowing needs a length above 5, so the shortest result is 4 (from 6), which still
        // holds a value such as 'v3'.
        if (type == "VARCHAR" && (wider || a->length > 5))
            return ed.setDataType(a->id, {.data_type_id = a->data_type_id,
                                          .length = static_cast<std::int16_t>(a->length +
                                                                              (wider ? 10 : -2))})
                       .refusal == EditRefusal::None;
        if (type == "NUMERIC")
            return ed.setDataType(
                         a->id, {.data_type_id = a->data_type_id,
                                 .length = static_cast<std::int16_t>(a->length + (wider ? 2 : -1)),
                                 .decimals = 2})
                       .refusal == EditRefusal::None;
        if (!wider) return false;
        // SMALLINT goes to INTEGER, or to INT where the catalogue has no INTEGER; both of these go
        // to BIGINT.
        const char* next = type == "SMALLINT"                   ? "INTEGER"
                           : type == "INTEGER" || type == "INT" ? "BIGINT"
                                                                : "";
        std::int16_t id = b.typeId(next, 0);
        if (!id && type == "SMALLINT") id = b.typeId("INT", 0);
        return id && ed.setDataType(a->id, {.data_type_id = id}).refusal == EditRefusal::None;
    }
    bool changeNull(bool set) {
        Entity* t = b.anyTable();
        if (!t) return false;
        const int c = set ? ownColumn(t, 0, NN) : ownColumn(t, NN, 0);
        // NOT NULL is set only on a column of the old model: one added in this series is NULL in
        // the existing rows, and the server would refuse the change.
        if (c < 0 || (set && !wasThere(t, t->attributeAt(c)))) return false;
        const std::uint16_t flags = t->attributeAt(c)->flags;
        return ed.setColumnFlags(t->id, c,
                                 static_cast<std::uint16_t>(set ? flags | NN : flags & ~NN))
                   .refusal == EditRefusal::None;
    }
    // Keys change only where no child would get a column that its rows cannot fill.
    bool changeKey() {
        Entity* t = b.anyTable();
        if (!t || hasChildren(t)) return false;
        // Takes a column out of the key only while another stays in it. With a single key column
        // the draw falls through to adding one.
        if (b.pick(2) && t->key_count > 1) {
            const int c = b.pick(t->key_count);
            // A key column that came from a parent stays, as its place in the key belongs to the
            // identifying relationship.
            if (t->attributeAt(c)->flags & FK) return false;
            return ed.setColumnFlags(t->id, c,
                                     static_cast<std::uint16_t>(t->attributeAt(c)->flags & ~PK))
                       .refusal == EditRefusal::None;
        }
        // A column joins the key only if it is NOT NULL and has its old values, which differ from
        // row to row and so keep the key unique.
        const int c = ownColumn(t, NN, 0);
        return c >= 0 && wasThere(t, t->attributeAt(c)) &&
               ed.setColumnFlags(t->id, c,
                                 static_cast<std::uint16_t>(t->attributeAt(c)->flags | PK))
                       .refusal == EditRefusal::None;
    }
    bool newChildTable() {
        // The parent is drawn before the child exists, so the new table cannot become its own
        // parent. The child has no rows yet, so its foreign key may be NOT NULL or part of the
        // key.
        Entity* parent = b.anyTable();
        Entity* child = b.newTable();
        return b.newRelationship(parent, child, b.pick(2) == 1, b.pick(2) == 1);
    }
    // Both tables may hold rows, so the relationship is non-identifying and allows NULLs.
    bool newForeignKey() { return b.newRelationship(b.anyTable(), b.anyTable(), false, true); }
    bool newIndex() { return b.newIndex(b.anyTable()); }
    bool deleteIndex() {
        // Primary indexes are left out, since they belong to the key, which changeKey edits.
        std::vector<const Index*> secondary;
        for (int i = 0; i < m.indexCount(); ++i)
            if (!(m.indexAt(i)->flags & INDEX_PRIMARY)) secondary.push_back(m.indexAt(i));
        return !secondary.empty() &&
               ed.deleteIndex(secondary[b.pick(static_cast<int>(secondary.size()))]->id).refusal ==
                   EditRefusal::None;
    }
    bool changeForeignKey() {
        Relationship* r = anyRelationship();
        if (!r) return false;
        // Changes either the name or the delete rule, never both. Cascade becomes Restrict, and
        // any other rule becomes Cascade.
        const bool rename = b.pick(2) == 1;
        const std::int16_t rule =
            rename ? r->on_delete
                   : static_cast<std::int16_t>(r->on_delete == Cascade ? Restrict : Cascade);
        return ed.changeRelationship(r->id, r->nulls_allowed != 0, rule,
                                     rename ? r->name + "R" : r->name, "")
                   .refusal == EditRefusal::None;
    }
    bool deleteTable() {
        Entity* t = b.anyTable();
        // At least two tables remain, so that later steps can still find a parent and a child.
        return t && m.entityCount() > 2 && ed.deleteEntity(t->id).refusal == EditRefusal::None;
    }
    bool deleteColumn() {
        Entity* t = b.anyTable();
        if (!t) return false;
        // Key columns and columns from a parent are left out; the latter go with their
        // relationship.
        const int c = ownColumn(t, 0, 0);
        return c >= 0 && ed.removeColumn(t->id, c).refusal == EditRefusal::None;
    }
    bool deleteForeignKey() {
        Relationship* r = anyRelationship();
        return r && ed.deleteRelationship(r->id).refusal == EditRefusal::None;
    }
};

using EditStep = std::pair<const char*, std::function<bool(Editing&)>>;

// A draw picks a step by its position, so adding or moving an entry here or in destructiveEdits
// changes what each seed does.
const std::vector<EditStep>& safeEdits() {
    static const std::vector<EditStep> edits = {
        {"rename a table", [](Editing& e) { return e.renameTable(); }},
        {"rename a column", [](Editing& e) { return e.renameColumn(); }},
        {"add a column", [](Editing& e) { return e.addColumn(); }},
        {"widen a type", [](Editing& e) { return e.retype(true); }},
        {"drop a NOT NULL", [](Editing& e) { return e.changeNull(false); }},
        {"change a key", [](Editing& e) { return e.changeKey(); }},
        {"add a child table", [](Editing& e) { return e.newChildTable(); }},
        {"add a foreign key", [](Editing& e) { return e.newForeignKey(); }},
        {"add an index", [](Editing& e) { return e.newIndex(); }},
        {"delete an index", [](Editing& e) { return e.deleteIndex(); }},
        {"rename or rule a foreign key", [](Editing& e) { return e.changeForeignKey(); }},
    };
    return edits;
}

// Steps that lose data or tighten a rule; randomPair draws from them only with `allow_drop`.
const std::vector<EditStep>& destructiveEdits() {
    static const std::vector<EditStep> edits = {
        {"delete a table", [](Editing& e) { return e.deleteTable(); }},
        {"delete a column", [](Editing& e) { return e.deleteColumn(); }},
        {"set a NOT NULL", [](Editing& e) { return e.changeNull(true); }},
        {"narrow a type", [](Editing& e) { return e.retype(false); }},
        {"delete a foreign key", [](Editing& e) { return e.deleteForeignKey(); }},
    };
    return edits;
}

} // namespace

ProofPair randomPair(std::int32_t server, unsigned seed, bool allow_drop) {
    ProofPair pair;
    // The server is set before the model is copied, so that the copy read from the bytes can carry
    // it too.
    pair.old_model->stamp.db_server = server;
    {
        Builder old_builder(*pair.old_model, server, seed, 0);
        buildRandomModel(old_builder);
    }
    std::string message;
    // EXPECT and not ASSERT, because a fatal googletest assertion needs a function that returns
    // void.
    EXPECT_TRUE(
        readModelBytes(*pair.new_model, modelFileBytes(*pair.old_model), LoadMode::Full, &message))
        << message;
    // Another seed gives the edits draws of their own. The old model uses at most 32 names (5
    // tables with 4 columns each, 4 relationships, 3 indexes), so names from 501 on cannot meet
    // them.
    Builder b(*pair.new_model, server, seed * 7919u + 1u, 500);
    Editing editing{b, *pair.old_model, *pair.new_model, b.editor_};
    const int steps = 5 + b.pick(4);
    // Aims at 5 to 8 edits. A step that cannot be done uses up one of the 100 tries, so a pair may
    // have fewer.
    for (int tries = 0; static_cast<int>(pair.edits.size()) < steps && tries < 100; ++tries) {
        // With `allow_drop` about one try in three is destructive; without it that draw is not
        // made at all.
        const auto& edits = allow_drop && b.pick(3) == 0 ? destructiveEdits() : safeEdits();
        const EditStep& step = edits[b.pick(static_cast<int>(edits.size()))];
        if (step.second(editing)) pair.edits.push_back(step.first);
    }
    return pair;
}

namespace {

// Works for rows 1 to 9 only, because the date puts the row after a fixed 0: row 3 gives
// '2020-01-03'.
std::string valueOf(const Model& model, const EntityAttribute& column, int row) {
    const DataType* type =
        column.attribute ? model.catalogue.findDataType(column.attribute->data_type_id) : nullptr;
    const std::string name = type ? type->name : "";
    if (name == "VARCHAR") return "'v" + std::to_string(row) + "'";
    if (name == "DATE") return "'2020-01-0" + std::to_string(row) + "'";
    return std::to_string(row);
}

// Parents before children (the model allows no cycle but a self-relationship, which the
// proofs do not make).
std::vector<const Entity*> parentsFirst(const Model& model) {
    // Goes over the tables until all are placed. If T1 is the parent of T2 and T2 of T3, and they
    // are stored as T3, T2, T1, three passes place T1, then T2, then T3.
    std::vector<const Entity*> order;
    std::set<std::int16_t> placed;
    while (static_cast<int>(order.size()) < model.entityCount()) {
        const std::size_t before = order.size();
        for (int e = 0; e < model.entityCount(); ++e) {
            const Entity* table = model.entityAt(e);
            if (placed.count(table->id)) continue;
            bool ready = true;
            for (int r = 0; r < model.relationshipCount() && ready; ++r) {
                const Relationship* key = model.relationshipAt(r);
                // A relationship holds a table back only if the table is its child, the parent is
                // another table and that parent is not yet placed.
                ready = key->child_id != table->id || key->parent_id == table->id ||
                        placed.count(key->parent_id);
            }
            if (!ready) continue;
            placed.insert(table->id);
            order.push_back(table);
        }
        // A pass that places nothing means a cycle; stopping here leaves its tables out instead of
        // looping forever.
        if (order.size() == before) break;
    }
    return order;
}

} // namespace

std::vector<std::string> insertStatements(const Model& model, int rows) {
    std::vector<std::string> statements;
    for (const Entity* table : parentsFirst(model)) {
        if (table->attribute_count() == 0) continue;
        std::string columns;
        // Names and values are listed by the same walk over the columns, so they pair up by
        // position: INSERT INTO T1 (C2, C3) VALUES (1, 'v1');
        for (int c = 0; c < table->attribute_count(); ++c)
            columns += (c ? ", " : "") + std::string(table->attributeAt(c)->physicalName());
        for (int row = 1; row <= rows; ++row) {
            std::string values;
            for (int c = 0; c < table->attribute_count(); ++c)
                values += (c ? ", " : "") + valueOf(model, *table->attributeAt(c), row);
            statements.push_back("INSERT INTO " + table->physical_name + " (" + columns +
                                 ") VALUES (" + values + ");");
        }
    }
    return statements;
}

} // namespace zdm::test
