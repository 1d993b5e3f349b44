// kelmar-replay: plays the game with a fixed time step and a scripted keyboard, writing a
// trace line per frame and screenshots at chosen frames. The same program is built on each
// backend: in an OpenGL window (kelmar-replay), without a GPU (kelmar-replay-headless), on
// Direct3D 12 (kelmar-replay-dx) and in the web page; ReplayBackend.h says what differs.
#include <cstdio>
#include <filesystem>
#include <string>

#include "DataFolder.h"
#include "ReplayBackend.h"
#include "ReplayLoop.h"
#include "ReplayOptions.h"
#include "ReplayScript.h"

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) return fail(error + "\n" + replayUsage, 2);
    if (options.help) {
        std::printf("%s\n\n%s", replayUsage, replayHelp);
        return 0;
    }
    std::unique_ptr<ReplayBackend> backend = makeReplayBackend();
    if (const int status = backend->checkOptions(options, argv); status >= 0) return status;

    Script events;
    if (!options.script.empty() && !readScript(options.script, events, error)) return fail(error, 2);
    Captures captures;
    if (!captureFrames(options, events, captures, error)) return fail(error, 2);

    std::FILE* trace = nullptr;
    if (!options.trace.empty()) {
        trace = std::fopen(options.trace.c_str(), "w");
        if (!trace) return fail(options.trace + ": cannot write the trace", 2);
    }

    // Screenshot paths are the caller's, wherever the data folder turns out to be.
    for (auto& capture : captures)
        capture.second = std::filesystem::absolute(capture.second).string();
    if (!options.level.empty()) options.level = std::filesystem::absolute(options.level).string();
    std::string missing = enterDataFolder(argv[0]);
    if (!missing.empty()) return fail(missing, 1);

    ReplayLoop loop(*backend, options, std::move(events), std::move(captures), trace);
    if (const int status = loop.start(error); status != 0) return fail(error, status);
    return backend->run(loop);
}
