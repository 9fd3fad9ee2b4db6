// The run's generator: a seed repeats its draws, every value of a range is drawn, none outside.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/core/Random.h"
#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

// Both bounds are included. The generator is taken by reference and moves on, so a second call
// continues the sequence.
std::vector<int> draws(Random& random, int count, int low, int high) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(random.range(low, high));
    }
    return out;
}

TEST(Random, TheSameSeedDrawsTheSameNumbersAndAnotherSeedOthers) {
    Random a(7), b(7), c(8);
    std::vector<int> first = draws(a, 50, 0, 23);
    EXPECT_EQ(first, draws(b, 50, 0, 23));
    EXPECT_NE(first, draws(c, 50, 0, 23));

    // By now this generator has made 50 draws, so repeating the first list shows that reseeding
    // starts the sequence over.
    a.reseed(7);
    EXPECT_EQ(a.seed(), 7u);
    EXPECT_EQ(draws(a, 50, 0, 23), first);
}

// 24000 draws over 24 values average 1000 each, and the limits allow 15 percent either way. The
// seed is fixed, so the counts do not vary between runs.
TEST(Random, EveryValueOfARangeComesUpAboutEquallyAndNothingOutsideIt) {
    Random random(1);
    std::array<int, 24> seen{};
    for (int i = 0; i < 24000; ++i) {
        int v = random.range(0, 23);
        // Checked before the value is used as an index, which keeps the count inside the array.
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 23);
        ++seen[v];
    }
    for (int count : seen) {
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
    EXPECT_EQ(random.range(5, 5), 5);
    // A range whose high end lies below its low end gives the low end.
    EXPECT_EQ(random.range(5, 2), 5);
    for (int i = 0; i < 1000; ++i) {
        int v = random.range(-3, -1);
        ASSERT_TRUE(v >= -3 && v <= -1) << v;
        double u = random.unit();
        ASSERT_TRUE(u >= 0 && u < 1) << u;
    }
}

struct Network {
    int loads = 0;
};

TEST(RuntimeServices, AServiceIsFoundByTypeWhileItIsProvidedAndNotAfter) {
    test::CoreHarness h;
    Network network;
    EXPECT_EQ(h.runtime().service<Network>(), nullptr);
    h.runtime().provide(network);
    ASSERT_EQ(h.runtime().service<Network>(), &network);
    // The write shows up in the local object, so the runtime hands out the provided object and not
    // a copy.
    h.runtime().service<Network>()->loads = 3;
    EXPECT_EQ(network.loads, 3);
    // The network is declared after the harness and so destroyed before it. Withdrawing it leaves
    // the runtime no pointer to it.
    h.runtime().withdraw<Network>();
    EXPECT_EQ(h.runtime().service<Network>(), nullptr);
}

}  // namespace
}  // namespace rs
