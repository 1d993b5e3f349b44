#pragma once

#include <cstdio>
#include <string>
#include <vector>

// One thing wrong with a level: the file it is in, the JSON member (a path such as
// "room.doors[1].room") and what is wrong with it.
struct LevelProblem {
    std::string file;
    std::string member;
    std::string message;
};

// Collects the problems of one level load. Each problem is also written at once as one line
// "FILE: MEMBER: message" so a player sees it even when nobody asks for the list.
class LevelReport {
public:
    std::vector<LevelProblem> problems;
    // Where the lines go; null keeps the report silent (tests that only assert on the list).
    std::FILE* out = stderr;

    void add(const std::string& file, const std::string& member, const std::string& message);
    void clear() { problems.clear(); }
    bool empty() const { return problems.empty(); }
    size_t size() const { return problems.size(); }

    // The line a problem is printed as.
    static std::string format(const LevelProblem& p);
};
