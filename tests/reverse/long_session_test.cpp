// Long sessions: one model object through many opens, reverse engineering runs, star-schema
// runs and edits, as the program keeps it for its whole life. After every step no kind of
// record has an identifier twice or outside its file field, every reference resolves, the
// counters name free identifiers, and the model's file reads back byte for byte.
#include "tree_dump.h"
#include "zdm/multidim.h"
#include "zdm/reverse_script.h"
#include "zdm/zer_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

namespace zdm::test {
namespace {

namespace fs = std::filesystem;

// Drives one Model through a sequence of steps and examines the whole model after each of them.
// kSessions pairs a preparation with a step function; LongSession runs the preparation once, then
// the step as often as the case says, and modelFaults must return an empty text each time. The
// models come from direct edits, from file bytes, from an SQL script or from the star-schema
// generator. Most sessions first push the identifier counters close to 32767, so that the steps
// have to find free identifiers lower down.
template <class Record, class At>
void expectUniqueIds(const char* kind, int count, At at, int first, std::ostringstream& faults) {
    std::set<std::int16_t> seen;
    for (int i = 0; i < count; ++i) {
        const Record* r = at(i);
        // insert reports false for an identifier already in the set, which is how a duplicate
        // shows.
        if (!seen.insert(r->id).second) faults << kind << " " << r->id << " twice; ";
        if (r->id < first || r->id > 32767) faults << kind << " " << r->id << " out of range; ";
    }
}

// Everything that must hold of a model between two steps of a session; "" when it all holds.
std::string modelFaults(const Model& m) {
    // Faults are collected rather than returned one at a time, so a failed step shows everything
    // that broke together.
    std::ostringstream f;
    expectUniqueIds<Entity>(
        "entity", m.entityCount(), [&](int i) { return m.entityAt(i); }, FIRST_ENTITY_ID, f);
    expectUniqueIds<Attribute>(
        "attribute", m.attributeCount(), [&](int i) { return m.attributeAt(i); }, 1, f);
    expectUniqueIds<Relationship>(
        "relationship", m.relationshipCount(), [&](int i) { return m.relationshipAt(i); }, 1, f);
    expectUniqueIds<Index>(
        "index", m.indexCount(), [&](int i) { return m.indexAt(i); }, 1, f);
    for (int i = 0; i < m.entityCount(); ++i)
        if (m.entityAt(i)->id == STAMP_ID) f << "an entity has the stamp's identifier; ";
    for (int i = 0; i < m.attributeCount(); ++i) {
        const Attribute* a = m.attributeAt(i);
        // A parent of 0 means that the attribute derives from no other, so only other values are
        // looked up.
        if (a->parent_id != 0 && !m.findAttribute(a->parent_id))
            f << "attribute " << a->id << " has no parent " << a->parent_id << "; ";
    }
    for (int i = 0; i < m.entityCount(); ++i) {
        const Entity* e = m.entityAt(i);
        // Compares pointers, not identifiers: the entity must point at the very index object that
        // the store finds under that identifier. A null key index is a fault even for a table
        // without key columns.
        if (!e->primary_key || m.findIndex(e->primary_key->id) != e->primary_key)
            f << "entity " << e->id << " has no primary-key index in the store; ";
        for (const auto& c : e->attributes) {
            // A column holds both an identifier and a pointer to its attribute. The two must lead
            // to the same object, or an edit through one would not be seen through the other.
            if (!m.findAttribute(c->attribute_id) ||
                c->attribute != m.findAttribute(c->attribute_id))
                f << "entity " << e->id << " names attribute " << c->attribute_id << "; ";
            // The reference arrays are parallel: slot r names a relationship and the parent's
            // attribute, and both must exist. Slots from reference_count on are not looked at.
            for (int r = 0; r < c->reference_count; ++r)
                if (!m.findRelationship(c->reference_relationship[r]) ||
                    !m.findAttribute(c->reference_parent_attribute[r]))
                    f << "entity " << e->id << " has a dangling reference; ";
        }
    }
    for (int i = 0; i < m.relationshipCount(); ++i) {
        const Relationship* r = m.relationshipAt(i);
        if (!m.findEntity(r->parent_id) || !m.findEntity(r->child_id))
            f << "relationship " << r->id << " misses an end; ";
    }
    for (int i = 0; i < m.indexCount(); ++i) {
        const Index* x = m.indexAt(i);
        if (!m.findEntity(x->entity_id)) f << "index " << x->id << " has no entity; ";
        for (int c = 0; c < x->column_count; ++c)
            if (!m.findAttribute(x->column_attribute[c]))
                f << "index " << x->id << " names a missing attribute; ";
    }
    // A counter need not lie above the identifiers in use, since it may have started again from
    // low numbers. It must only be unused and not below the first value of its kind; for entities
    // the stamp's identifier also counts as taken.
    const struct {
        const char* kind;
        std::int16_t next, first;
        bool taken;
    } counters[] = {
        {"entity", m.next_entity_id, FIRST_ENTITY_ID,
         m.findEntity(m.next_entity_id) != nullptr || m.next_entity_id == STAMP_ID},
        {"attribute", m.next_attribute_id, 1, m.findAttribute(m.next_attribute_id) != nullptr},
        {"relationship", m.next_relationship_id, 1,
         m.findRelationship(m.next_relationship_id) != nullptr},
        {"index", m.next_index_id, 1, m.findIndex(m.next_index_id) != nullptr},
    };
    for (const auto& c : counters)
        if (c.taken || c.next < c.first)
            f << "the " << c.kind << " counter " << c.next << " is not free; ";
    // Writes the model, reads it into a fresh one and writes that again. Equal bytes show that
    // what the file holds survives the trip, though not state that the file leaves out.
    const std::string bytes = modelFileBytes(m);
    Model back;
    std::string message;
    if (!readModelBytes(back, bytes, LoadMode::Full, &message))
        f << "the file does not read back: " << message;
    else if (modelFileBytes(back) != bytes)
        f << "the file does not read back byte for byte";
    return f.str();
}

// A model of `tables` tables, most of them without key columns (each keeps an empty primary-key
// index that the file does not hold), chained by relationships, with a secondary index each.
void buildWideModel(Model& m, int tables, int keyed_every) {
    // The model must be empty on entry, because the second loop finds tables by position and takes
    // position t for table t. keyed_every must be above 0: it is a divisor and also the step of
    // that loop.
    for (int t = 0; t < tables; ++t) {
        const std::string name = "T" + std::to_string(t);
        Entity* e =
            m.createEntity(m.next_entity_id, name, name, static_cast<std::int16_t>(t % 40 * 90),
                           static_cast<std::int16_t>(t / 40 * 90), "");
        // The identifier is kept because the table's column and the index below need the same one
        // after the attribute has been created.
        const std::int16_t id = m.next_attribute_id;
        m.createAttribute(
            {.id = id, .logical_name = name + ".ID", .physical_name = "ID", .data_type_id = 1});
        m.addEntityAttribute(e, id, t % keyed_every == 0 ? PK | NN : NN, 0, 0);
        Index* x = m.createIndex(m.next_index_id, "IX_" + name, e->id, 0);
        Model::addIndexColumn(x, id, 0);
    }
    // Links each keyed table to the keyed one before it. With 1000 tables and every tenth keyed, t
    // runs from 10 to 990 and gives 99 relationships.
    for (int t = keyed_every; t < tables; t += keyed_every)
        m.createRelationship({.id = m.next_relationship_id,
                              .parent_id = m.entityAt(t - keyed_every)->id,
                              .child_id = m.entityAt(t)->id,
                              .nulls_allowed = 1,
                              .on_delete = SetNull});
}

// Records with identifiers at the end of their ranges, as a model file of a long session may
// hold them: every counter starts next to its end.
void startNearTheEnds(Model& m) {
    m.clearModel();
    Entity* e = m.createEntity(32760, "END", "END", 0, 0, "");
    m.createAttribute(
        {.id = 32766, .logical_name = "END.A", .physical_name = "A", .data_type_id = 1});
    m.addEntityAttribute(e, 32766, PK | NN, 0, 0);
    m.createRelationship({.id = 32765,
                          .parent_id = e->id,
                          .child_id = e->id,
                          .nulls_allowed = 1,
                          .on_delete = SetNull});
    m.createIndex(32764, "IX_END", e->id, 0);
    // The records exist only to move the counters, and the session starts from an empty model.
    // This works as long as clearModel leaves the counters where they are.
    m.clearModel();
}

struct SessionStep {
    const char* name;
    int steps;
    std::function<void(Model&, int)> before; // once, step -1
    std::function<void(Model&, int)> step;
};

void PrintTo(const SessionStep& s, std::ostream* out) {
    *out << s.name;
}

class LongSession : public ::testing::TestWithParam<SessionStep> {};

TEST_P(LongSession, KeepsEveryIdentifierUniqueAndInItsField) {
    const SessionStep& s = GetParam();
    Model model;
    s.before(model, -1);
    ASSERT_EQ(modelFaults(model), "") << "before the first step";
    for (int i = 0; i < s.steps; ++i) {
        // A failed ASSERT inside a step's helper ends that helper only, so the model is still
        // examined afterwards. The first model with faults ends the session.
        s.step(model, i);
        ASSERT_EQ(modelFaults(model), "") << "after step " << i + 1;
    }
}

std::string wideModelBytes() {
    Model m;
    buildWideModel(m, 1000, 10);
    return modelFileBytes(m);
}

// A script of `tables` tables, each with a key, a foreign key to the table before and an index.
fs::path chainScript(int tables) {
    const fs::path path = test::testTempDir("long_session") / "chain.sql";
    std::ofstream out(path, std::ios::binary);
    for (int t = 0; t < tables; ++t) {
        out << "CREATE TABLE C" << t << " (ID INTEGER NOT NULL, UP INTEGER, PRIMARY KEY (ID)";
        // C0 has no table before it and so no foreign key, which is why 900 tables give the 899
        // relationships that reverseRun expects. C2, for example, references C1.
        if (t > 0) out << ", FOREIGN KEY (UP) REFERENCES C" << t - 1;
        out << ");\nCREATE INDEX IX_C" << t << " ON C" << t << " (UP);\n";
    }
    return path;
}

void openAndEdit(Model& model, const std::string& bytes) {
    std::string message;
    ASSERT_TRUE(readModelBytes(model, bytes, LoadMode::Full, &message)) << message;
    // The model still holds the previous step's content, including its IX_NEW, when it is read
    // into. Equal bytes show that none of that remains in what is written.
    ASSERT_EQ(modelFileBytes(model), bytes);
    // An edit after the open: a new index must not repeat one the model has.
    Entity* e = model.entityAt(0);
    // The tables without key columns have key indexes that the file does not hold, so the
    // identifiers in the file alone do not tell which are taken. A clash would show in
    // modelFaults.
    Index* x = model.createIndex(model.next_index_id, "IX_NEW", e->id, 0);
    Model::addIndexColumn(x, e->attributeAt(0)->attribute_id, 0);
}

void reverseRun(Model& model, const fs::path& script) {
    model.clearModel();
    const ScriptRunSummary s = reverseEngineerScript(model, script.string(), DB_MSSQL);
    // Starting near 32767, 900 tables cannot take consecutive identifiers upwards, so the run has
    // to continue with free ones further down.
    ASSERT_EQ(s.tables, 900);
    ASSERT_EQ(s.relationships, 899);
}

void multidimRun(Model& model) {
    model.clearModel();
    std::vector<MultidimDimension> dimensions;
    for (int d = 0; d < MAX_MULTIDIM_DIMENSIONS; ++d) {
        MultidimDimension dim{"D" + std::to_string(d), {}};
        for (int t = 0; t < MAX_MULTIDIM_TABLES; ++t)
            dim.tables.push_back("D" + std::to_string(d) + "_T" + std::to_string(t));
        dimensions.push_back(dim);
    }
    generateMultidimModel(model, dimensions);
    // One table beyond those of the dimensions is expected, with each dimension filled to its
    // limit of tables.
    ASSERT_EQ(model.entityCount(), 1 + MAX_MULTIDIM_DIMENSIONS * MAX_MULTIDIM_TABLES);
}

// Creates and deletes entities, attributes, relationships and indexes at random.
void mixedEdit(Model& m, std::mt19937& random) {
    // Returns 0 for an empty range, which avoids a division by zero.
    auto pick = [&](int n) { return n <= 0 ? 0 : static_cast<int>(random() % unsigned(n)); };
    const int action = pick(8);
    Entity* e = m.entityAt(pick(m.entityCount()));
    // Actions 0 to 2 create, so creating is the likeliest choice. With fewer than four entities it
    // is forced; deleting therefore leaves at least three, and the entity picked above always
    // exists.
    if (action < 3 || m.entityCount() < 4) {
        const std::int16_t id = m.next_attribute_id;
        m.createAttribute({.id = id,
                           .logical_name = "A" + std::to_string(id),
                           .physical_name = "A",
                           .data_type_id = 1});
        Entity* n = m.createEntity(m.next_entity_id, "E", "E", 0, 0, "");
        m.addEntityAttribute(n, id, PK | NN, 0, 0);
    } else if (action == 3) {
        // The relationships go before the entity does, since modelFaults requires both ends of
        // each one to exist.
        m.detachRelationships(e);
        m.destroyEntity(e);
        // Sweeps up attributes that no table uses and none derives from. Going backwards keeps the
        // positions still to be visited valid while attributes are destroyed.
        for (int i = m.attributeCount() - 1; i >= 0; --i)
            if (m.tablesUsing(m.attributeAt(i), nullptr, 0) == 0 &&
                !m.hasDerivedAttributes(m.attributeAt(i)))
                m.destroyAttribute(m.attributeAt(i));
    } else if (action == 4) {
        Entity* child = m.entityAt(pick(m.entityCount()));
        if (m.relationshipAllowed(e->id, child->id)) {
            Relationship* r = m.createRelationship({.id = m.next_relationship_id,
                                                    .parent_id = e->id,
                                                    .child_id = child->id,
                                                    .identifying = pick(2),
                                                    .nulls_allowed = 1});
            // A relationship made when the store had no room for all it needs is taken back at
            // once, so the step still ends with a consistent model.
            if (m.relationship_store_full) m.deleteRelationship(r);
        }
    } else if (action == 5 && m.relationshipCount() > 0) {
        m.deleteRelationship(m.relationshipAt(pick(m.relationshipCount())));
    } else if (action == 6) {
        Index* x = m.createIndex(m.next_index_id, "IX", e->id, 0);
        Model::addIndexColumn(x, e->attributeAt(0)->attribute_id, 0);
    } else {
        // Action 7 comes here, and so does action 5 when there is no relationship to delete. The
        // loop runs over its own list of pointers, and the key index is spared because each entity
        // must keep one.
        const std::vector<Index*> own = m.indexesOf(e);
        for (Index* x : own)
            if (x != e->primary_key) m.destroyIndex(x);
    }
}

const SessionStep kSessions[] = {
    {"OpenTheSame1000TableModel40Times", 40, [](Model&, int) {},
     [](Model& m, int) {
         // Built on the first step and reused, so all 40 opens read the same bytes.
         static const std::string bytes = wideModelBytes();
         openAndEdit(m, bytes);
     }},
    {"TenReverseEngineeringRunsFromTheCountersEnds", 10, [](Model& m, int) { startNearTheEnds(m); },
     [](Model& m, int) {
         static const fs::path script = chainScript(900);
         reverseRun(m, script);
     }},
    {"TwentyStarSchemaRunsFromTheCountersEnds", 20, [](Model& m, int) { startNearTheEnds(m); },
     [](Model& m, int) { multidimRun(m); }},
    {"MixedCreatesAndDeletesAtTheCountersEnds", 3000,
     [](Model& m, int) {
         startNearTheEnds(m);
         // Unlike the other sessions, this one keeps live records at the top: entity 32766 and
         // attribute 32767. The next attribute must therefore get a lower identifier.
         Entity* e = m.createEntity(32766, "LAST", "LAST", 0, 0, "");
         m.createAttribute(
             {.id = 32767, .logical_name = "LAST.A", .physical_name = "A", .data_type_id = 1});
         m.addEntityAttribute(e, 32767, PK | NN, 0, 0);
     },
     [](Model& m, int i) {
         static std::mt19937 random(16);
         // Seeds again at step 0, so that repeating the test in one process gives the same 3000
         // edits; the static generator would otherwise carry on from where it stopped.
         if (i == 0) random.seed(16);
         mixedEdit(m, random);
     }},
};

INSTANTIATE_TEST_SUITE_P(Sessions, LongSession, ::testing::ValuesIn(kSessions),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zdm::test
