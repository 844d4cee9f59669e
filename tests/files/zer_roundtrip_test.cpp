// Every model the program can hold reads back exactly as it was written.
#include "zdm/zer_file.h"

#include "generated_model.h"
#include "model_compare.h"
#include "test_files.h"

#include <gtest/gtest.h>

using namespace zdm;
using namespace zdm::test;

namespace {

// Writes generated models as ZER bytes, reads them into another model and compares the two, both
// field by field and by writing the second model again. The parameterised tests take a shape from
// a table and go through disk or through memory, while the plain tests cover a model at its limits
// and the mode that imports attributes alone. Comparing bytes as well as fields catches a
// difference that only one of the two checks would show.
struct RoundTripCase {
    const char* name;
    ModelShape shape;
};

// The rows grow from a model with nothing in it to one of several hundred attributes. "seed 7" and
// "seed 8" have the same shape and differ only in the last number.
const RoundTripCase CASES[] = {
    {"empty", {0, 0, 0, 0, 0, 1}},
    {"repository only", {40, 0, 0, 0, 0, 2}},
    {"entities without columns", {5, 8, 0, 0, 0, 3}},
    {"small", {60, 12, 6, 14, 10, 4}},
    {"many relationships", {80, 20, 8, 60, 20, 5}},
    {"wide entities", {300, 10, 120, 20, 40, 6}},
    {"seed 7", {120, 30, 10, 40, 30, 7}},
    {"seed 8", {120, 30, 10, 40, 30, 8}},
    {"seed 9", {200, 50, 12, 90, 60, 9}},
};

class ZerRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

} // namespace

// Two writes are compared with each other and with the in-memory bytes, so saving to disk, loading
// and saving again must all agree. Saving and loading are asserted because the comparisons after
// them mean nothing once one has failed.
TEST_P(ZerRoundTrip, ReadBackEqualsFieldByFieldAndByteByByte) {
    FixedDate date("03.04.2005 06:07");
    Model model;
    buildModel(model, GetParam().shape);
    TempFolder folder;
    const std::string path = folder.path("model.zer");
    std::string message;
    ASSERT_TRUE(saveModel(model, path, &message)) << message;
    const std::string first = readFile(path);
    EXPECT_EQ(first, modelFileBytes(model));

    Model back;
    ASSERT_TRUE(loadModel(back, path, LoadMode::Full, &message)) << message;
    expectSameModel(model, back);

    ASSERT_TRUE(saveModel(back, folder.path("again.zer"), &message)) << message;
    EXPECT_EQ(readFile(folder.path("again.zer")), first);
}

// The target starts with content of another shape, so anything the read left behind would show up
// in the bytes written from it.
TEST_P(ZerRoundTrip, ReadingIntoAUsedModelReplacesItsContents) {
    Model model;
    buildModel(model, GetParam().shape);
    const std::string bytes = modelFileBytes(model);
    Model used;
    buildModel(used, {30, 6, 4, 5, 5, 99});
    ASSERT_TRUE(readModelBytes(used, bytes, LoadMode::Full, nullptr));
    EXPECT_EQ(modelFileBytes(used), bytes);
}

// GoogleTest accepts only letters, digits and underscores in these names, so "seed 7" becomes
// "seed_7".
INSTANTIATE_TEST_SUITE_P(Models, ZerRoundTrip, ::testing::ValuesIn(CASES), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(*c) ? *c : '_';
    return name;
});

TEST(ZerRoundTripCapacity, ModelAtCapacityReadsBack) {
    Model model;
    buildModel(model, {MAX_ATTRIBUTES, MAX_ENTITIES, 10, MAX_RELATIONSHIPS, 1500, 11});
    // Shows that the generator really reached the limits; with a smaller model the rest would pass
    // without testing them.
    EXPECT_EQ(model.attributeCount(), MAX_ATTRIBUTES);
    EXPECT_EQ(model.entityCount(), MAX_ENTITIES);
    const std::string bytes = modelFileBytes(model);
    Model back;
    std::string message;
    ASSERT_TRUE(readModelBytes(back, bytes, LoadMode::Full, &message)) << message;
    expectSameModel(model, back);
    EXPECT_EQ(modelFileBytes(back), bytes);
}

TEST(ZerRepository, RepositoryModeTakesOnlyTheAttributes) {
    Model model;
    buildModel(model, {50, 10, 5, 8, 6, 21});
    const std::string bytes = modelFileBytes(model);
    Model other;
    other.stamp.db_server = model.stamp.db_server;
    std::string message;
    ASSERT_TRUE(readModelBytes(other, bytes, LoadMode::RepositoryOnly, &message)) << message;
    ASSERT_EQ(other.attributeCount(), model.attributeCount());
    for (int i = 0; i < model.attributeCount(); ++i) {
        EXPECT_EQ(other.attributeAt(i)->id, model.attributeAt(i)->id);
        EXPECT_EQ(other.attributeAt(i)->logical_name, model.attributeAt(i)->logical_name);
        EXPECT_EQ(other.attributeAt(i)->description, model.attributeAt(i)->description);
    }
    EXPECT_EQ(other.entityCount(), 0);
    EXPECT_EQ(other.relationshipCount(), 0);
    // The next id has to lie above the last imported one, or a new attribute could take an id
    // already in use.
    EXPECT_GT(other.next_attribute_id, model.attributeAt(model.attributeCount() - 1)->id);
}

TEST(ZerRepository, OtherServerIsRefused) {
    Model model;
    model.stamp.db_server = DB_ORACLE;
    model.createAttribute({.id = 1, .logical_name = "A", .physical_name = "A", .data_type_id = 22});
    Model other;
    other.stamp.db_server = DB_MSSQL;
    std::string message;
    EXPECT_FALSE(readModelBytes(other, modelFileBytes(model), LoadMode::RepositoryOnly, &message));
    EXPECT_EQ(message, MSG_OTHER_SERVER);
    // A refused import must leave the target as empty as it was.
    EXPECT_EQ(other.attributeCount(), 0);
}

TEST(ZerRepository, SpecialServerImportsIntoSpecialModel) {
    Model model;
    model.stamp.db_server = DB_SPECIAL;
    model.createAttribute({.id = 1, .logical_name = "A", .physical_name = "A", .data_type_id = 22});
    Model other;
    other.stamp.db_server = DB_SPECIAL;
    EXPECT_TRUE(readModelBytes(other, modelFileBytes(model), LoadMode::RepositoryOnly, nullptr));
    EXPECT_EQ(other.attributeCount(), 1);
}

TEST(ZerRepository, RepositoryThatIsNotEmptyIsRefused) {
    Model model;
    model.createAttribute({.id = 1, .logical_name = "A", .physical_name = "A", .data_type_id = 22});
    Model other;
    other.createAttribute(
        {.id = 7, .logical_name = "Mine", .physical_name = "MINE", .data_type_id = 22});
    std::string message;
    EXPECT_FALSE(readModelBytes(other, modelFileBytes(model), LoadMode::RepositoryOnly, &message));
    EXPECT_EQ(message, MSG_REPOSITORY_NOT_EMPTY);
    // The attribute with id 7 is still the only one, so the refusal neither merged nor replaced
    // anything.
    ASSERT_EQ(other.attributeCount(), 1);
    EXPECT_EQ(other.attributeAt(0)->id, 7);
}
