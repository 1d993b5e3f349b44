#include "LevelReport.h"

void LevelReport::add(const std::string& file, const std::string& member, const std::string& message) {
    // Lever mechanisms copy a room mechanism's groups, so one fault can be met twice.
    for (const LevelProblem& p : problems)
        if (p.file == file && p.member == member && p.message == message) return;
    problems.push_back({file, member, message});
    if (out) {
        std::fprintf(out, "%s\n", format(problems.back()).c_str());
        std::fflush(out);
    }
}

std::string LevelReport::format(const LevelProblem& p) {
    return p.file + ": " + p.member + ": " + p.message;
}
