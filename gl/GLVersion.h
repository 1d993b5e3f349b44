// OpenGL edition only: reads what the OpenGL context reports.
#pragma once

#include <string>

// The player's words when the context cannot run the game: empty for OpenGL 2.1 and newer (and
// OpenGL ES, the page's WebGL); otherwise "OpenGL 2.1 or newer is needed; this computer offers
// OpenGL 1.4 (RENDERER)", or "... offers no OpenGL" without a version string. `version` and
// `renderer` are GL_VERSION and GL_RENDERER as glGetString returns them (null when it fails).
std::string glVersionProblem(const char* version, const char* renderer);
