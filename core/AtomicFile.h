#pragma once

#include <cstdio>
#include <string>

// A file that is replaced whole or not at all. The contents go to a temporary file next to the
// target, named after the target and this process ("room1.json.mesh.json.tmp4711"), so two
// processes writing the same file never write into one temporary; commit() renames it over the
// target once it is complete. A process killed before the rename leaves the old target as it
// was (and its temporary behind); one killed after it leaves the new one.
class AtomicFile {
public:
    // Text mode, as the JSON writers want; binary for pictures (it matters on Windows).
    enum class Mode { text, binary };

    // Creates the temporary; file() is null when that failed.
    explicit AtomicFile(std::string target, Mode mode = Mode::text);
    // Removes the temporary when commit() was not called.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The open temporary, or null when it could not be created.
    std::FILE* file() const { return file_; }
    const std::string& target() const { return target_; }
    const std::string& temporary() const { return temporary_; }

    // Closes the temporary and renames it over the target. False, with the reason in `error`
    // ("cannot create the file", "cannot write the file" when a write or the close failed,
    // "cannot replace the file" when the rename failed), when anything went wrong: the target is
    // then untouched and the temporary removed. A second call returns false.
    bool commit(std::string& error);

    // Runs between the complete, closed temporary and the rename; tests set it to stop a writer
    // at that very point. Null in the programs.
    static void (*beforeRename)(const std::string& temporary, const std::string& target);

private:
    std::string target_;
    std::string temporary_;
    std::FILE* file_ = nullptr; // open until commit()
};
