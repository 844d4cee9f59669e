// Fills a model to its capacities through the public operations and times the operations
// that users repeat on a full model. Prints times and the peak memory of the process.
#include "zdm/model.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <string>

namespace {

using namespace zdm;

constexpr std::int16_t INTEGER_TYPE = 22;

// The peak covers the process since its start and never goes down, so a figure includes whatever
// earlier benchmarks needed.
double peakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

// 1000 entities, each with a key attribute and five columns; 2000 relationships whose keys
// migrate (chains of ten identifying relationships, the rest non-identifying); 2000
// secondary indexes; derived attributes up to the 10000 of the repository.
std::unique_ptr<Model> fillToCapacity() {
    auto model = std::make_unique<Model>();
    // Six attributes are created per entity, 6000 in all; the last loop of this function fills the
    // rest of the repository. Ids come from the model's own counters.
    for (int e = 0; e < MAX_ENTITIES; ++e) {
        const std::string name = "TABLE_" + std::to_string(e);
        Entity* entity = model->createEntity(model->next_entity_id, name, name, 0, 0, "");
        Attribute* key = model->createAttribute({.id = model->next_attribute_id,
                                                 .logical_name = name + "_ID",
                                                 .physical_name = name + "_ID",
                                                 .data_type_id = INTEGER_TYPE});
        model->addEntityAttribute(entity, key->id, PK | NN, 0, 0);
        for (int c = 0; c < 5; ++c) {
            const std::string column = name + "_C" + std::to_string(c);
            Attribute* a = model->createAttribute({.id = model->next_attribute_id,
                                                   .logical_name = column,
                                                   .physical_name = column,
                                                   .data_type_id = INTEGER_TYPE});
            model->addEntityAttribute(entity, a->id, 0, 0, 0);
        }
    }
    // Gives 999 relationships, 900 of them identifying. Every tenth link is not: entities 0 to 9
    // form one chain, the link from 9 to 10 breaks it, and so a migrating key cannot grow beyond
    // its group of ten.
    for (int e = 0; e + 1 < MAX_ENTITIES; ++e) {
        const bool identifying = e % 10 != 9;
        model->createRelationship({.id = model->next_relationship_id,
                                   .parent_id = model->entityAt(e)->id,
                                   .child_id = model->entityAt(e + 1)->id,
                                   .identifying = identifying ? 1 : 0});
    }
    // Adds the 1001 relationships still wanted. The child lies 2 to 9 places after its parent (e =
    // 3 gives 3 + 2 + 21 % 8 = 10), so it never repeats a link of the chain, never closes a cycle
    // and, with e below 990, never passes entity 998. One pass makes 990, so the first eleven
    // pairs get a second relationship. The loop ends only when the model reaches its limit.
    for (int e = 0; model->relationshipCount() < MAX_RELATIONSHIPS; e = (e + 1) % 990) {
        const int child = e + 2 + (e * 7) % 8;
        model->createRelationship({.id = model->next_relationship_id,
                                   .parent_id = model->entityAt(e)->id,
                                   .child_id = model->entityAt(child)->id,
                                   .nulls_allowed = 1,
                                   .on_delete = SetNull});
    }
    // Has to follow the relationships: migrated keys change key_count, which the index columns
    // below are chosen by.
    for (int e = 0; e < MAX_ENTITIES; ++e) {
        Entity* entity = model->entityAt(e);
        for (int i = 0; i < 2; ++i) {
            const std::string name = "IX_" + std::to_string(e) + "_" + std::to_string(i);
            Index* index = model->createIndex(model->next_index_id, name, entity->id, 0);
            // Skips the key, so the two indexes of an entity lead with its first and second column
            // after the key. The five plain columns guarantee that both exist.
            Model::addIndexColumn(index, entity->attributeAt(entity->key_count + i)->attribute_id,
                                  0);
            Model::addIndexColumn(index, entity->attributeAt(0)->attribute_id, 1);
        }
    }
    // Each derivation adds an attribute, so the count rises as i advances. Starting from 6000, the
    // first 4000 attributes are derived from once each.
    for (int i = 0; model->attributeCount() < MAX_ATTRIBUTES; ++i)
        model->deriveAttribute(model->attributeAt(i));
    return model;
}

// `columns` adds up the attributes placed in the entities. It is a different figure from the
// repository's attribute count, since an attribute can stand in several tables or in none.
void reportModel(benchmark::State& state, const Model& model) {
    int columns = 0;
    for (int i = 0; i < model.entityCount(); ++i)
        columns += model.entityAt(i)->attribute_count();
    state.counters["entities"] = model.entityCount();
    state.counters["attributes"] = model.attributeCount();
    state.counters["relationships"] = model.relationshipCount();
    state.counters["indexes"] = model.indexCount();
    state.counters["columns"] = columns;
    state.counters["peak_MiB"] = peakMemoryMiB();
}

void BM_FillToCapacity(benchmark::State& state) {
    // Declared outside the loop because reportModel needs the last model.
    std::unique_ptr<Model> model;
    for (auto _ : state) {
        // From the second iteration on, the previous model lives until the new one is complete and
        // is then destroyed here. Its destruction is timed, and the peak covers two full models.
        model = fillToCapacity();
        benchmark::DoNotOptimize(model.get());
    }
    reportModel(state, *model);
}
BENCHMARK(BM_FillToCapacity)->Unit(benchmark::kMillisecond)->Iterations(3);

// Filled on the first call, which the benchmarks make before their timed loop, and then shared. It
// is const because a change by one benchmark would alter the figures of the next; those that
// destroy a model fill their own.
const Model& fullModel() {
    static const std::unique_ptr<Model> model = fillToCapacity();
    return *model;
}

// The repository grid asks every attribute for its tables.
void BM_TablesUsingEveryAttribute(benchmark::State& state) {
    const Model& model = fullModel();
    std::string text;
    for (auto _ : state) {
        int total = 0;
        for (int i = 0; i < model.attributeCount(); ++i)
            total += model.tablesUsing(model.attributeAt(i), &text, 1000);
        benchmark::DoNotOptimize(total);
    }
    reportModel(state, model);
}
BENCHMARK(BM_TablesUsingEveryAttribute)->Unit(benchmark::kMillisecond);

void BM_ModelStatistics(benchmark::State& state) {
    const Model& model = fullModel();
    // One iteration makes both counts, so the time is their sum.
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.countUsedAttributes());
        benchmark::DoNotOptimize(model.countIndexesWithColumns());
    }
}
BENCHMARK(BM_ModelStatistics)->Unit(benchmark::kMicrosecond);

void BM_FindEveryRecord(benchmark::State& state) {
    const Model& model = fullModel();
    for (auto _ : state) {
        // Every id is read from the model itself, so only successful lookups are measured. Adding
        // up the hits gives the compiler a result it cannot discard.
        int found = 0;
        for (int i = 0; i < model.entityCount(); ++i)
            found += model.findEntity(model.entityAt(i)->id) != nullptr;
        for (int i = 0; i < model.attributeCount(); ++i)
            found += model.findAttribute(model.attributeAt(i)->id) != nullptr;
        for (int i = 0; i < model.relationshipCount(); ++i)
            found += model.findRelationship(model.relationshipAt(i)->id) != nullptr;
        for (int i = 0; i < model.indexCount(); ++i)
            found += model.findIndex(model.indexAt(i)->id) != nullptr;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindEveryRecord)->Unit(benchmark::kMicrosecond);

// The cycle test made for a new relationship from every entity to the last one.
void BM_RelationshipAllowed(benchmark::State& state) {
    const Model& model = fullModel();
    const std::int16_t last = model.entityAt(model.entityCount() - 1)->id;
    for (auto _ : state) {
        int allowed = 0;
        // Tests one entity in ten, the head of each identifying chain, so the time reported is
        // that of 100 tests.
        for (int i = 0; i < model.entityCount(); i += 10)
            allowed += model.relationshipAllowed(last, model.entityAt(i)->id);
        benchmark::DoNotOptimize(allowed);
    }
}
BENCHMARK(BM_RelationshipAllowed)->Unit(benchmark::kMillisecond);

// Deleting every entity as the diagram does: detach its relationships, then destroy it.
void BM_DeleteEveryEntity(benchmark::State& state) {
    for (auto _ : state) {
        // Deleting uses the model up, so every iteration needs a fresh one, filled with the clock
        // stopped.
        state.PauseTiming();
        std::unique_ptr<Model> model = fillToCapacity();
        state.ResumeTiming();
        // Always takes the first entity, so parents go before their children. The loop relies on
        // destroyEntity lowering the count, and `entity` must not be used after that call.
        while (model->entityCount() > 0) {
            Entity* entity = model->entityAt(0);
            model->detachRelationships(entity);
            model->destroyEntity(entity);
        }
        benchmark::DoNotOptimize(model.get());
    }
    state.counters["peak_MiB"] = peakMemoryMiB();
}
// The iteration count is fixed because each iteration also costs an untimed fill, which the
// library would not consider when choosing a number itself.
BENCHMARK(BM_DeleteEveryEntity)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ClearFullModel(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Model> model = fillToCapacity();
        state.ResumeTiming();
        // Empties the same full model in one call, for comparison with deleting entity by entity.
        // The destructor of the emptied model also runs while the clock is on.
        model->clearModel();
        benchmark::DoNotOptimize(model.get());
    }
}
BENCHMARK(BM_ClearFullModel)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
