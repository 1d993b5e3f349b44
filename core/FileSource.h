#pragma once

#include <string>

#include "AtomicFile.h"

// Where the loaders that follow names from file to file (the level, its rooms and their
// collision-mesh caches, meshes, animations, pictures) read and write whole files. The programs
// use the disk. The fuzz harnesses install files held in memory instead: an input then loads
// without a file written or read, thousands of times a second, and leaves nothing on the disk.
class FileSource {
public:
    virtual ~FileSource() = default;
    // The whole file into `bytes`; false when it cannot be opened.
    virtual bool read(const std::string& path, std::string& bytes);
    // Replaces the file with `bytes`, whole or not at all (AtomicFile on the disk); false with the
    // reason in `error` when it cannot.
    virtual bool write(const std::string& path, const std::string& bytes, AtomicFile::Mode mode,
                       std::string& error);
};

// The source the loaders use: the disk's until another is installed.
FileSource& fileSource();
// Installs `source`, which must outlive its use; null puts the disk's back.
void setFileSource(FileSource* source);
