#pragma once
// The game the level and room harnesses load into: a fresh one for every input, built in the same
// memory each time. Allocated anew, its megabytes of rooms would be mapped, cleared by the kernel
// and unmapped again for every input, which took a quarter of the harnesses' time.
#include <new>

#include "Kelmar.h"

namespace fuzz {

class FreshGame {
public:
    FreshGame() : game(*new (storage()) Kelmar) {}
    ~FreshGame() { game.~Kelmar(); }
    FreshGame(const FreshGame&) = delete;
    FreshGame& operator=(const FreshGame&) = delete;

    Kelmar& game;

private:
    static void* storage() {
        alignas(Kelmar) static unsigned char bytes[sizeof(Kelmar)];
        return bytes;
    }
};

} // namespace fuzz
