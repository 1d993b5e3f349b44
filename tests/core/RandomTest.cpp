/*
 * Checks that Random reproduces the Windows C runtime's srand and rand sequences on every
 * platform. It compares fixed values per seed and, on Windows, std::rand itself. It also checks
 * that reseeding restarts the sequence and that values span 0 to Random::maxValue, with a
 * default-constructed generator behaving as seed 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <vector>

#include "Random.h"

namespace {

// Draws count values in order, advancing the generator's state with each.
std::vector<int> firstValues(Random& random, int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(random.next());
    return values;
}

// The numbers of the Windows C runtime's srand(seed) and rand(), on every platform.
TEST(Random, GivesTheWindowsRuntimeSequenceForEachSeed) {
    struct Case {
        uint32_t seed;
        std::vector<int> values;
    };
    const Case cases[] = {{1, {41, 18467, 6334, 26500, 19169, 15724}},
                          {0, {38, 7719, 21238, 2437, 8855, 11797}},
                          {100, {365, 1216, 5415, 16704, 24504, 11254}},
                          {0xffffffffu, {35, 29739, 3374, 11141, 31308, 7870}}};
    for (const Case& c : cases) {
        Random random(c.seed);
        EXPECT_EQ(firstValues(random, 6), c.values) << "seed " << c.seed;
    }
    Random unseeded;
    EXPECT_EQ(firstValues(unseeded, 3), (std::vector<int>{41, 18467, 6334})) << "a fresh generator is seed 1";
}

#ifdef _WIN32
// On Windows the C runtime's own rand() is the reference.
TEST(Random, MatchesTheCRuntimeOfWindows) {
    // ASSERT ends the test at the first mismatch, reporting that seed and value index.
    for (unsigned seed : {0u, 1u, 100u, 40u, 123456789u}) {
        std::srand(seed);
        Random random(seed);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(random.next(), std::rand()) << "seed " << seed << ", value " << i;
    }
}
#endif

TEST(Random, ReseedingStartsTheSequenceAgainAndValuesStayInRange) {
    Random random(7);
    const std::vector<int> first = firstValues(random, 5);
    random.seed(7);
    EXPECT_EQ(firstValues(random, 5), first);

    // lowest starts at the top of the range and highest at the bottom, so 200000 draws must
    // actually reach both ends to pass.
    int lowest = Random::maxValue, highest = 0;
    for (int i = 0; i < 200000; ++i) {
        const int v = random.next();
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, Random::maxValue);
}

} // namespace
