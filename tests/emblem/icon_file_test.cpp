// The icon tool's PNG files, read back by libpng: every byte as drawn (libpng checks the
// chunks' checksums and the compressed stream on the way).
#ifdef RELIC_TEST_ICON_FILE
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "emblem/emblem.h"
#include "png_write.h"

namespace {

// Writes emblems of three sizes with icon::writeRgbaPng, decodes each with libpng's simplified API
// and compares the whole pixel buffers, then checks that two impossible writes report an error.
// The writer returns an empty optional on success, so has_value() means failure.
TEST(IconFile, ReadsBackAsDrawn) {
  // mkdtemp replaces the XXXXXX in place, so the string must be writable and names the real folder
  // only after the call.
  std::string dir = (std::filesystem::temp_directory_path() / "icon-file-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  for (auto [size, style] : {std::pair{48, emblem::Style::Icon},
                             {37, emblem::Style::Icon},
                             {192, emblem::Style::Maskable}}) {
    emblem::Image img = emblem::draw(size, style);
    std::string path = dir + "/icon.png";
    ASSERT_FALSE(icon::writeRgbaPng(path, img.width, img.height, img.rgba).has_value());
    png_image in{};
    in.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&in, path.c_str())) << in.message;
    EXPECT_EQ(int(in.width), size);
    EXPECT_EQ(int(in.height), size);
    // The format must be set before PNG_IMAGE_SIZE, which computes the buffer size from it: 37 x
    // 37 RGBA takes 5476 bytes.
    in.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> back(PNG_IMAGE_SIZE(in));
    ASSERT_TRUE(png_image_finish_read(&in, nullptr, back.data(), 0, nullptr)) << in.message;
    EXPECT_EQ(back, img.rgba) << size;
  }
  EXPECT_TRUE(icon::writeRgbaPng(dir + "/no/such/folder.png", 1, 1, {0, 0, 0, 0}).has_value());
  // A 2 x 2 image needs 16 bytes and gets 4.
  EXPECT_TRUE(icon::writeRgbaPng(dir + "/short.png", 2, 2, {0, 0, 0, 0}).has_value());
  std::filesystem::remove_all(dir);
}

}  // namespace
#endif
