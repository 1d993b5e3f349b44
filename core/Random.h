#pragma once

#include <cstdint>

// The game's random numbers: the generator of the Windows C runtime's rand(), written out here
// so that every edition draws the same numbers from the same seed. The C libraries differ
// (glibc's rand() is another generator), and the cliff crests of a room come from its seed,
// so with the library's rand() the Linux edition drew other crests than the Windows programs.
//
// state = state x 214013 + 2531011 (modulo 2^32); each value is bits 16 to 30 of the new state.
// Seed 1 gives 41, 18467, 6334, 26500, ... exactly as srand(1) and rand() on Windows.
class Random {
public:
    // The largest value next() returns (RAND_MAX of the Windows C runtime).
    static constexpr int maxValue = 0x7fff;

    uint32_t state = 1;

    // A fresh generator gives the same numbers as the C runtime after srand(seed).
    explicit Random(uint32_t seed = 1) : state(seed) {}

    // Starts the sequence again from `seed` (srand).
    void seed(uint32_t s) { state = s; }
    // The next value, 0 to maxValue inclusive (rand).
    int next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7fffu);
    }
};
