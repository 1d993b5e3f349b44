#pragma once

// A test whose prerequisite is missing here (a tool, a program of the build, root) skips on a
// developer's machine, and fails where everything must run: in CI (CI set) or when the test
// script asks for it (KELMAR_REQUIRE_ALL set), so a suite cannot go quiet there unnoticed.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

inline bool everyTestMustRun() {
    for (const char* name : {"KELMAR_REQUIRE_ALL", "CI"}) {
        const char* value = std::getenv(name);
        if (value && *value && std::string(value) != "0" && std::string(value) != "false") return true;
    }
    return false;
}

// Inside a test, when a prerequisite is missing: KELMAR_MISSING_PREREQUISITE("xdotool is not installed");
// the message may be a chain of stream insertions.
#define KELMAR_MISSING_PREREQUISITE(message)                                                                 \
    do {                                                                                                     \
        if (everyTestMustRun())                                                                              \
            GTEST_FAIL() << message << " (required here: CI or KELMAR_REQUIRE_ALL is set)";                  \
        GTEST_SKIP() << message;                                                                             \
    } while (0)
