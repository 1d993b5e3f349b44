#pragma once

#include <iterator>

// Something the player should hear, raised by the game and played by the mixer. The game
// only appends these to a list; it never calls an audio API.
enum class SoundEvent { Stroke, KeyTaken, DoorOpened, MechanismMoved, Lever, Treasure };
constexpr int soundEventCount = static_cast<int>(SoundEvent::Treasure) + 1;

// The sound file of each event, under data/sounds/, in the order of the enum.
inline constexpr const char* soundEventFiles[] = {"stroke.wav", "key.wav",   "door.wav",
                                                  "gate.wav",   "lever.wav", "treasure.wav"};
static_assert(std::size(soundEventFiles) == soundEventCount, "one file per SoundEvent");

// The quiet loop under everything, under data/sounds/.
inline constexpr const char* ambienceFile = "ambience.wav";
