/*
 * Builds the whole PNG in memory before opening the target, so a bad picture or failed compression
 * leaves an existing file untouched. Rows gain a filter byte, are deflated by zlib, and chunk()
 * frames each part, using put32() for its numbers.
 */
#include "png_write.h"

#include <zlib.h>

#include <cstdio>
#include <memory>

namespace icon {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
  // Highest byte first, as PNG requires: 300 becomes 0, 0, 1, 44.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  // The CRC covers type and data but not the length, so start is taken after the length.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  put32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::optional<std::string> writeRgbaPng(const std::string& path, int width, int height,
                                        const std::vector<uint8_t>& rgba) {
  // An exact size match keeps the row copies below inside rgba; 2 by 2 needs 16 bytes.
  if (width < 1 || height < 1 || rgba.size() != static_cast<size_t>(width) * height * 4)
    return "no picture to write to " + path;
  // Each row starts with its filter byte; 0 keeps the rows as they are.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> raw;
  raw.reserve((row + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rgba.begin() + y * row, rgba.begin() + (y + 1) * row);
  }
  // Goes in as the buffer's capacity and comes back as the bytes used, hence the resize.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    return "cannot compress " + path;
  packed.resize(packedSize);

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  put32(header, static_cast<uint32_t>(width));
  put32(header, static_cast<uint32_t>(height));
  header.insert(header.end(),
                {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
  chunk(file, "IHDR", header);
  chunk(file, "IDAT", packed);
  chunk(file, "IEND", {});

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!f) return "cannot write " + path;
  // Flushing here surfaces write errors that buffering would otherwise delay until fclose, whose
  // result the unique_ptr discards.
  if (std::fwrite(file.data(), 1, file.size(), f.get()) != file.size() || std::fflush(f.get()) != 0)
    return "cannot write " + path;
  return std::nullopt;
}

}  // namespace icon
