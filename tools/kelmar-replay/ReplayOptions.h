// kelmar-replay's command line: the options, their checks and the usage text.
#pragma once

#include <map>
#include <string>

#include "vec3f.h"

extern const char* const replayUsage;
extern const char* const replayHelp;

struct Options {
    bool headless = false;
    float dt = 0.016f;
    unsigned frames = 0;
    bool framesGiven = false;
    std::string script;
    std::multimap<unsigned, std::string> shots;
    std::string trace;
    std::string level;
    std::string startRoom;
    bool atGiven = false;
    vec3f at;
    float heading = 0;
    bool noHelp = false;
    bool drawShotsOnly = false;
    bool help = false;
};

// false with the one-line reason in `error`; --help stops reading the rest.
bool parseOptions(int argc, char** argv, Options& o, std::string& error);

// Writes "kelmar-replay: MESSAGE" on standard error; returns `status`, the exit status to end with.
int fail(const std::string& message, int status);
