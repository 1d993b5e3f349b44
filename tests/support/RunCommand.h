#pragma once

// Runs a shell command line for tests of the programs; returns standard output and standard
// error together, and the exit code (-1 when the program did not exit normally).
#include <cstdio>
#include <string>

#include <sys/wait.h>

inline std::string runCommand(const std::string& command, int& exitCode) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    exitCode = -1;
    if (!pipe) return out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    const int status = pclose(pipe);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}
