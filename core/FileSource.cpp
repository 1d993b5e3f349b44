/*
 * Keeps the FileSource that the loaders use, which is the disk one until another is installed, and
 * gives the disk behaviour: reads load whole files in binary, and writes go through AtomicFile.
 */
#include "FileSource.h"

#include <fstream>
#include <sstream>

namespace {

FileSource disk;
FileSource* installed = &disk;

} // namespace

bool FileSource::read(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    return true;
}

bool FileSource::write(const std::string& path, const std::string& bytes, AtomicFile::Mode mode,
                       std::string& error) {
    AtomicFile out(path, mode);
    // When the temporary could not be created, nothing is written and commit() reports "cannot
    // create the file".
    if (out.file()) std::fwrite(bytes.data(), 1, bytes.size(), out.file());
    return out.commit(error);
}

FileSource& fileSource() {
    return *installed;
}

void setFileSource(FileSource* source) {
    installed = source ? source : &disk;
}
