// The engine's seeded random generator: runs with one seed repeat, draws stay in their ranges.
#include "platform/core/Random.h"

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// Collects 50 rounds of an int, a ranged float and value() in one fixed order, so that two
// generators can be compared draw by draw. The tests use it for repeatability, and check ranges
// with a generator of their own.
std::vector<float> Draws(Random& random) {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(static_cast<float>(random.Range(-3, 9)));
        out.push_back(random.Range(0.5f, 2.5f));
        out.push_back(random.value());
    }
    return out;
}

TEST(Random, SameSeedRepeatsAcrossEngines) {
    Engine first(EngineDef{.seed = 42});
    Engine second(EngineDef{.seed = 42});
    Engine other(EngineDef{.seed = 43});

    const auto a = Draws(first.random());
    EXPECT_EQ(a, Draws(second.random()));
    EXPECT_NE(a, Draws(other.random()));
    // Seeding a generator that has already been used starts its sequence again from the beginning.
    first.random().Seed(42);
    EXPECT_EQ(Draws(first.random()), a);
}

TEST(Random, DrawsStayInTheirRanges) {
    Random random(7);
    std::set<int> ints;
    for (int i = 0; i < 2000; ++i) {
        const int n = random.Range(-2, 3);
        ints.insert(n);
        const float f = random.Range(1.0f, 1.5f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 1.5f);
    }
    EXPECT_EQ(ints, (std::set<int>{-2, -1, 0, 1, 2}));  // max is excluded
    // An empty or reversed range gives its first bound: 4 for (4, 4), 5 for (5, 1).
    EXPECT_EQ(random.Range(4, 4), 4);
    EXPECT_EQ(random.Range(5, 1), 5);
    EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
}

}  // namespace
}  // namespace vm
