// kelmar-replay on the OpenGL backend, in a window of 1280 x 720 (SDL on Linux, Win32 on
// Windows). --headless starts the no-GPU build of the same program, which lies next to it.
#include <filesystem>

#include "ReplayGLWindow.h"
#include "ReplayOptions.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

// Runs kelmar-replay-headless with the same arguments: its exit status.
int runHeadless(char** argv) {
#ifdef _WIN32
    char self[MAX_PATH * 4] = {};
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string headless =
        (std::filesystem::path(self).parent_path() / "kelmar-replay-headless.exe").string();
    // Windows has no exec: the headless run is waited for and its code passed on.
    const intptr_t code = _spawnv(_P_WAIT, headless.c_str(), argv);
    return code >= 0 ? static_cast<int>(code) : fail("cannot start " + headless, 1);
#else
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    std::string headless = (self.parent_path() / "kelmar-replay-headless").string();
    execv(headless.c_str(), argv);
    return fail("cannot start " + headless, 1);
#endif
}

class ReplayGL : public ReplayGLWindow {
public:
    int checkOptions(const Options& options, char** argv) override {
        return options.headless ? runHeadless(argv) : -1;
    }
};

} // namespace

std::unique_ptr<ReplayBackend> makeReplayBackend() {
    return std::make_unique<ReplayGL>();
}
