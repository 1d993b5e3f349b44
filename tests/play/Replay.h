/*
 * Helpers shared by the replay tests: they run a kelmar-replay program through the shell inside a
 * game folder, and read or write the text files, scripts and line-per-frame JSON traces it uses.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

// Runs a kelmar-replay program with the given arguments in the given folder; the exit status.
inline int runReplay(const std::string& program, const std::string& folder, const std::string& arguments) {
    std::string command =
        "cd '" + folder + "' && SDL_AUDIODRIVER=dummy '" + program + "' " + arguments + " > replay.log 2>&1";
    // Both of the program's output streams go to replay.log in the folder, which the tests print
    // when a run fails.
    int status = std::system(command.c_str());
    // A status that is not a normal exit, such as a run ended by a signal, gives -1 instead of an
    // exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One parsed line per frame.
inline std::vector<rapidjson::Document> readTrace(const std::string& path) {
    std::vector<rapidjson::Document> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // A line that is not valid JSON still takes its slot and keeps its parse error, so index i
        // stays frame i.
        lines.emplace_back();
        lines.back().Parse(line.c_str());
    }
    return lines;
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
}
