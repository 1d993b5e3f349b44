/*
 * Writes a file through a temporary named after the target and this process, then renames it over
 * the target, so the target is either the old file or the new one whole. The constructor opens the
 * temporary, callers write through file() and call commit() once, and the destructor removes the
 * temporary only while it is still open, that is when commit() was never reached.
 */
#include "AtomicFile.h"

#include <filesystem>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <process.h>
#define KELMAR_PROCESS_ID _getpid
#else
#include <unistd.h>
#define KELMAR_PROCESS_ID getpid
#endif

void (*AtomicFile::beforeRename)(const std::string&, const std::string&) = nullptr;

AtomicFile::AtomicFile(std::string target, Mode mode)
    : target_(std::move(target)), temporary_(target_ + ".tmp" + std::to_string(KELMAR_PROCESS_ID())) {
    file_ = std::fopen(temporary_.c_str(), mode == Mode::binary ? "wb" : "w");
}

AtomicFile::~AtomicFile() {
    if (!file_) return;
    std::fclose(file_);
    std::remove(temporary_.c_str());
}

bool AtomicFile::commit(std::string& error) {
    if (!file_) {
        error = "cannot create the file";
        return false;
    }
    // Flushing first makes buffered write errors show up before ferror is asked.
    const bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    // Cleared before the checks, so the destructor never closes the file twice and a second
    // commit() fails with "cannot create the file".
    file_ = nullptr;
    if (!written || !closed) {
        std::remove(temporary_.c_str());
        error = "cannot write the file";
        return false;
    }
    if (beforeRename) beforeRename(temporary_, target_);
    // std::rename refuses an existing target on Windows; the filesystem one replaces it everywhere.
    std::error_code renamed;
    std::filesystem::rename(temporary_, target_, renamed);
    if (renamed) {
        std::remove(temporary_.c_str());
        error = "cannot replace the file";
        return false;
    }
    return true;
}
