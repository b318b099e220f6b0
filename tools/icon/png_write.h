#pragma once
// A minimal PNG encoder (8-bit RGBA, no interlace) on zlib alone, so the icon tool builds
// wherever zlib does, without the game's window libraries.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace icon {

// Writes rows top to bottom, four bytes a pixel; on failure the reason.
std::optional<std::string> writeRgbaPng(const std::string& path, int width, int height,
                                        const std::vector<uint8_t>& rgba);

}  // namespace icon
