/*
 * Moves pixels between the current framebuffer, a Pixels block in memory and a PNG file.
 * readFramebuffer yields the tightly packed, top-down RGB rows that writePng encodes and readPng
 * decodes. Both file functions open the file, create libpng's two structs, catch its errors
 * through setjmp and destroy the structs on each way out, while the File wrapper closes the file.
 */
#include "render/png.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "render/gl.h"

namespace render {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::optional<std::string> writePng(const std::string& path, const Pixels& pixels) {
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return "cannot write " + path;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "cannot encode " + path;
  }
  // libpng reports an error in a later call by jumping back here, where setjmp then returns
  // non-zero. The file was opened before this point, so the return still closes it.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "cannot encode " + path;
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width),
               static_cast<png_uint_32>(pixels.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Screenshots are written mid-run: fast compression keeps the frame short.
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  for (int y = 0; y < pixels.height; ++y)
    png_write_row(
        png, const_cast<png_bytep>(pixels.rgb.data() + static_cast<size_t>(y) * pixels.width * 3));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // stdio may still hold buffered bytes, so a full disk can first show here; the closer ignores
  // what fclose returns.
  if (std::fflush(f.get()) != 0) return "cannot write " + path;
  return std::nullopt;
}

std::optional<std::string> readPng(const std::string& path, Pixels& out) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return "cannot read " + path;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return "cannot decode " + path;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return "cannot decode " + path;
  }
  png_init_io(png, f.get());
  png_read_info(png, info);
  int type = png_get_color_type(png, info);
  if (png_get_bit_depth(png, info) != 8 ||
      (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGBA)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return path + " is not an 8-bit RGB or RGBA picture";
  }
  // The strip must be set and the info updated before a row is read: rows then come out at width *
  // 3 bytes, as the buffer below expects.
  if (type == PNG_COLOR_TYPE_RGBA) png_set_strip_alpha(png);
  png_read_update_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
  for (int y = 0; y < out.height; ++y)
    png_read_row(png, out.rgb.data() + static_cast<size_t>(y) * out.width * 3, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return std::nullopt;
}

Pixels readFramebuffer(int width, int height) {
  Pixels p;
  p.width = width;
  p.height = height;
  std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 3);
  // The default alignment of 4 would pad rows: 5 pixels take 15 bytes but would be stored as 16,
  // overrunning the tightly sized buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  p.rgb.resize(bottomUp.size());
  const size_t row = static_cast<size_t>(width) * 3;
  // OpenGL's row 0 is the bottom one: with height 3, output row 0 comes from row 2.
  for (int y = 0; y < height; ++y)
    std::copy_n(bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row,
                p.rgb.data() + static_cast<size_t>(y) * row);
  return p;
}

}  // namespace render
