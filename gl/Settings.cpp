// Shared with the Direct3D 12 edition: no OpenGL.
#include "Settings.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "AtomicFile.h"
#include "UserFolders.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace fs = std::filesystem;

fs::path settingsPath() {
    const fs::path folder = userConfigFolder();
    // An empty folder stays empty, so loadSettings returns the defaults and saveSettings reports
    // that there is no folder.
    return folder.empty() ? folder : folder / "settings.json";
}

Settings loadSettings(const fs::path& path, std::string& problem) {
    problem.clear();
    Settings settings;
    std::error_code ec;
    // An empty path or a missing file gives the defaults with problem left empty. An error while
    // checking counts as missing.
    if (path.empty() || !fs::exists(path, ec)) return settings;
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A stream that failed without reaching end of file is reported. Reading to the end is not an
    // error.
    if (!in && !in.eof()) {
        problem = path.string() + ": cannot read the settings; using the defaults";
        return settings;
    }
    rapidjson::Document json;
    json.Parse(text.c_str(), text.size());
    // A value that parses but is no object, such as [1] or true, is reported as "another value".
    if (json.HasParseError() || !json.IsObject()) {
        problem =
            path.string() + ": not a JSON object (" +
            (json.HasParseError() ? rapidjson::GetParseError_En(json.GetParseError()) : "another value") +
            "); using the defaults";
        return settings;
    }
    // A missing "muted" keeps the default false, and other members are ignored.
    if (json.HasMember("muted")) {
        if (!json["muted"].IsBool()) {
            problem = path.string() + ": \"muted\" is not true or false; using the defaults";
            return settings;
        }
        settings.muted = json["muted"].GetBool();
    }
    return settings;
}

bool saveSettings(const fs::path& path, const Settings& settings, std::string& error) {
    error.clear();
    if (path.empty()) {
        error = "no settings folder (no home folder in the environment)";
        return false;
    }
    std::error_code ec;
    // Errors while making the folder are ignored here. A folder that could not be made shows up as
    // a failed commit, whose reason is reported.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    AtomicFile file(path.string());
    // The file holds one line such as {"muted": true}. If the temporary did not open, nothing is
    // written and commit's reason is reported.
    if (file.file()) std::fprintf(file.file(), "{\"muted\": %s}\n", settings.muted ? "true" : "false");
    std::string reason;
    if (file.commit(reason)) {
#ifdef __EMSCRIPTEN__
        // The page's file system lives in memory: the page copies the settings folder to the
        // browser's storage (web/kelmar-page.js), which takes a moment and reports failure itself.
        EM_ASM({
            if (Module.kelmarSettingsWritten) Module.kelmarSettingsWritten();
        });
#endif
        return true;
    }
    error = path.string() + ": cannot write the settings (" + reason + ")";
    return false;
}
