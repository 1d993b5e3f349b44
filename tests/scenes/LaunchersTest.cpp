#include <gtest/gtest.h>

#include <string>

#include "../support/RunCommand.h"

namespace {

// Started from a folder without data, each scene's launcher finds the project's and closes after
// the frames asked for; a bad command line is one line and exit code 2.
TEST(SceneLaunchers, RunFromAnyFolderAndRefuseBadArguments) {
    struct Launcher {
        std::string name;
        std::string program;
    } launchers[] = {{"kelmar-tarvik", TARVIK_LAUNCHER}, {"kelmar-example", EXAMPLE_LAUNCHER}};
    struct Case {
        std::string arguments;
        int exitCode;
        std::string says; // after "<name>: "
    } cases[] = {
        {"--frames 3", 0, ""},
        {"--frames", 2, "--frames needs a whole number of frames above 0\n"},
        {"--frames 0", 2, "--frames needs a whole number of frames above 0\n"},
        {"--frames -1", 2, "--frames needs a whole number of frames above 0\n"},
        {"--frames 3x", 2, "--frames needs a whole number of frames above 0\n"},
        {"--slow", 2, "unknown argument \"--slow\" (usage: NAME [--frames N])\n"},
    };
    for (const Launcher& l : launchers)
        for (const Case& c : cases) {
            int exitCode = -1;
            const std::string out = runCommand("cd / && " + l.program + " " + c.arguments, exitCode);
            EXPECT_EQ(exitCode, c.exitCode) << l.name << " " << c.arguments << ":\n" << out;
            if (c.exitCode == 0) continue;
            std::string says = c.says;
            if (const size_t at = says.find("NAME"); at != std::string::npos) says.replace(at, 4, l.name);
            EXPECT_EQ(out, l.name + ": " + says) << l.name << " " << c.arguments;
        }
}

} // namespace
