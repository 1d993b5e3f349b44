#pragma once

#include <string>

// Each writes its files under root (normally "data") and returns false with a one-line error
// naming the file at the first failure.
bool makePictures(const std::string& root, const std::string& fontDir, std::string& error);
bool makeMeshes(const std::string& root, std::string& error);
// The sound effects and the ambience under sounds/.
bool makeSounds(const std::string& root, std::string& error);
// The curved-terrain scene's and the car-dodging game's files.
bool makeSceneFiles(const std::string& root, const std::string& fontDir, std::string& error);
