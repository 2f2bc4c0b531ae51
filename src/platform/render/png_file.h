#pragma once
#include <string>

#include "render/pixel_image.h"

namespace kiln {

// Writes image as a PNG file: RGB when every pixel is opaque, else RGBA.
// Compression is the fastest zlib level with the "up" row filter: a
// screenshot of 1280x720 takes milliseconds, not a tenth of a second.
// On failure returns false with the reason in error (no file is left).
bool WritePng(const std::string& path, const PixelImage& image, std::string& error);

}  // namespace kiln
