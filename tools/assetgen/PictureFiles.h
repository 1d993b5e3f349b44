#pragma once

#include <string>

#include "Raster.h"

// Both writers go through a temporary file renamed into place, so a reader never sees half a picture.
// They return false and fill `error` with a one-line reason when the file cannot be written.

// 8-bit RGBA PNG, no time stamp or text chunks, so the bytes depend only on the pixels.
bool writePNG(const std::string& path, const Raster& picture, std::string& error);

// 24-bit bottom-up BMP without row padding: the game reads rows back to back, so the width
// must be a multiple of 4. Alpha is dropped.
bool writeBMP24(const std::string& path, const Raster& picture, std::string& error);

// Writes the bytes to path through a temporary file.
bool writeWholeFile(const std::string& path, const std::string& text, std::string& error);
