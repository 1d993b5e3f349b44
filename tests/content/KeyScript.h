#pragma once

// A replay key script (one "FRAME KEY down|up" line per key change, # comments) played into an
// in-process game: the content tests drive the game with the same scripts as kelmar-replay.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "InputManager.h"

class KeyScript {
public:
    // The changes of the file at path, without the lines `skip` returns true for (frame, key).
    explicit KeyScript(const std::string& path,
                       const std::function<bool(unsigned, const std::string&)>& skip = nullptr) {
        std::ifstream in(path);
        EXPECT_TRUE(in) << path << ": cannot be read";
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            unsigned at;
            std::string key, state;
            if (line.empty() || line[0] == '#' || !(words >> at >> key >> state)) continue;
            if (skip && skip(at, key)) continue;
            changes.emplace(at, std::make_pair(key, state == "down"));
        }
    }

    // Applies frame f's changes to the held keys; Escape pressed toggles the pause.
    void apply(unsigned f, std::set<InputKey>& held, bool& paused) const {
        auto range = changes.equal_range(f);
        for (auto it = range.first; it != range.second; ++it) {
            const auto& [key, down] = it->second;
            InputKey k;
            if (key == "Escape") {
                if (down) paused = !paused;
            } else if (inputKeyFromScriptName(key, k)) {
                if (down)
                    held.insert(k);
                else
                    held.erase(k);
            } else {
                ADD_FAILURE() << "unknown key " << key << " at frame " << f;
            }
        }
    }

private:
    std::multimap<unsigned, std::pair<std::string, bool>> changes;
};
