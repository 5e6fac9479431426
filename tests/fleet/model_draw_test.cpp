// The model draw: a loop that makes exactly the draws of the recursive
// procedure, in the same order, whatever the generator answers, with a depth
// that does not grow with the collisions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "expected_draws.h"
#include "fleet/airfield_reference.h"
#include "named_case.h"
#include "scripted_rand.h"

namespace thermix::fleet_test {
namespace {

using test::named_case::PrintTo;
using ::testing::UnorderedElementsAre;

struct DrawOutcome {
    ModelNumbers values{};
    std::size_t draws = 0;
};

DrawOutcome DrawWithPlugin() {
    DrawOutcome outcome;
    scripted_rand::ResetCount();
    AirfieldReference::DrawModelNumbers(outcome.values.data(), 0);
    outcome.draws = scripted_rand::Count();
    return outcome;
}

DrawOutcome DrawWithReference() {
    DrawOutcome outcome;
    scripted_rand::ResetCount();
    ReferenceDrawModelNumbers(outcome.values.data(), 0);
    outcome.draws = scripted_rand::Count();
    return outcome;
}

// Script values are raw rand() answers; each becomes value % 3 + 1.
// Past its end a script answers 0, 1, 2, 0, ... so every draw ends.
std::function<int(std::size_t)> Script(std::vector<int> values) {
    return
        [values = std::move(values)](std::size_t n) { return n < values.size() ? values[n] : static_cast<int>(n % 3); };
}

class FleetModelDrawTest : public ::testing::Test {
protected:
    void TearDown() override { scripted_rand::Stop(); }

    void ExpectSameDrawsAsTheRecursion(const std::vector<int>& values) {
        scripted_rand::Start(Script(values));
        const DrawOutcome plugin = DrawWithPlugin();
        scripted_rand::Start(Script(values));
        const DrawOutcome reference = DrawWithReference();
        EXPECT_EQ(plugin.values, reference.values);
        EXPECT_EQ(plugin.draws, reference.draws);
        EXPECT_THAT(plugin.values, UnorderedElementsAre(1, 2, 3));
    }
};

TEST_F(FleetModelDrawTest, MatchesTheRecursionOnScriptedCollisions) {
    const std::vector<std::vector<int>> scripts = {
        {0, 1, 2},                          // no collision
        {32767, 2, 9},                      // large raw values
        {2, 2, 0, 1},                       // position 1 collides once
        {0, 1, 0, 1, 2},                    // position 2 collides with 0, then with 1
        {0, 1, 1, 0, 2},                    // position 2 collides with 1, then with 0
        {1, 1, 1, 1, 0, 1, 0, 1, 1, 2, 0},  // repeated collisions at 1, each completion of 2 collides
        {0, 0, 1, 0, 0, 2, 1, 1, 0, 2},     // a collision at 1 and several completions of 2
        {2, 5, 8, 11, 1, 4, 7, 0},          // the same model from different raw values
    };
    for (const std::vector<int>& script : scripts) {
        SCOPED_TRACE(::testing::PrintToString(script));
        ExpectSameDrawsAsTheRecursion(script);
    }
}

TEST_F(FleetModelDrawTest, MatchesTheRecursionOnManyCollisionProneScripts) {
    std::mt19937 generator(20030815u);
    // Mostly model 1, rarely model 3: long runs of collisions.
    std::discrete_distribution<int> collisionProne({6.0, 3.0, 1.0});
    for (int round = 0; round < 500; ++round) {
        std::vector<int> script(60);
        for (int& value : script) value = collisionProne(generator) + 3 * (round % 5);
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectSameDrawsAsTheRecursion(script);
        if (HasFailure()) break;
    }
}

TEST_F(FleetModelDrawTest, MatchesTheRecursionOnTheLibraryGeneratorForManySeeds) {
    for (unsigned seed = 0; seed < 5000; ++seed) {
        std::srand(seed);
        const DrawOutcome plugin = DrawWithPlugin();
        const int nextAfterPlugin = std::rand();
        std::srand(seed);
        const DrawOutcome reference = DrawWithReference();
        const int nextAfterReference = std::rand();
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(plugin.values, reference.values);
        EXPECT_EQ(plugin.draws, reference.draws);
        EXPECT_EQ(nextAfterPlugin, nextAfterReference);
        EXPECT_THAT(plugin.values, UnorderedElementsAre(1, 2, 3));
        if (HasFailure()) break;
    }
}

// A long run of collisions, drawn on a thread whose stack holds a few dozen
// frames, far fewer than the recursion would nest.
struct CollisionRun {
    const char* name;
    std::function<int(std::size_t)> script;
    std::size_t expectedDraws;
};

constexpr std::size_t kCollisions = 1000000;

void* DrawOnThread(void* outcome) {
    *static_cast<DrawOutcome*>(outcome) = DrawWithPlugin();
    return nullptr;
}

bool DrawOnSmallStack(DrawOutcome& outcome) {
    constexpr std::size_t kStackBytes = 64 * 1024;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kStackBytes);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, &DrawOnThread, &outcome) == 0;
    pthread_attr_destroy(&attributes);
    if (started) pthread_join(thread, nullptr);
    return started;
}

class FleetModelDrawCollisionRunTest : public FleetModelDrawTest, public ::testing::WithParamInterface<CollisionRun> {};

TEST_P(FleetModelDrawCollisionRunTest, DepthStaysBoundedThroughALongRunOfCollisions) {
    scripted_rand::Start(GetParam().script);
    DrawOutcome outcome;
    ASSERT_TRUE(DrawOnSmallStack(outcome));
    EXPECT_EQ(outcome.draws, GetParam().expectedDraws);
    EXPECT_THAT(outcome.values, UnorderedElementsAre(1, 2, 3));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Runs, FleetModelDrawCollisionRunTest,
    ::testing::Values(
        // Position 1 repeats model 1 a million times, then takes 2; the
        // recursion completes position 2 once for each of the million and one
        // draws of position 1, and model 3 comes at once each time.
        CollisionRun{"AtPositionOne",
                     [](std::size_t n) { return n <= kCollisions ? 0 : n == kCollisions + 1 ? 1 : 2; },
                     1 + (kCollisions + 1) + (kCollisions + 1)},
        // Position 2 alternates between the two models already taken.
        CollisionRun{"AtPositionTwo",
                     [](std::size_t n) {
                         if (n < 2) return static_cast<int>(n);
                         return n < kCollisions + 2 ? static_cast<int>(n % 2) : 2;
                     },
                     2 + kCollisions + 1}),
    test::CaseName());
// clang-format on

}  // namespace
}  // namespace thermix::fleet_test
