#pragma once
// Screenshots: the frame's pixels read back and written as an ordinary 8-bit RGB PNG.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace render {

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top to bottom, three bytes a pixel
};

// Writes `pixels` to `path`; on failure the reason.
std::optional<std::string> writePng(const std::string& path, const Pixels& pixels);
// Reads an 8-bit RGB or RGBA PNG (alpha dropped); on failure the reason.
std::optional<std::string> readPng(const std::string& path, Pixels& out);

// The current framebuffer (width x height), rows flipped to run top down.
Pixels readFramebuffer(int width, int height);

}  // namespace render
