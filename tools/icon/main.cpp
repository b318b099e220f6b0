// relic-icon: writes the game's emblem as a PNG of any size, for the installed desktop icons and
// the web app's home-screen icons. Runs at build time.
//
//   relic-icon [--maskable | --background | --foreground] SIZE FILE.png
#include <charconv>
#include <iostream>
#include <string>

#include "emblem/emblem.h"
#include "png_write.h"

// Reads the arguments in one pass, validates them, draws the emblem in memory and only then passes
// the pixels to the PNG encoder, so a usage error ends the run before any drawing or writing. The
// exit status tells a build script what happened: 0 for success or help, 2 for bad arguments, 1
// for a failed write.
int main(int argc, char** argv) {
  const char* usage =
      "usage: relic-icon [--maskable | --background | --foreground] SIZE FILE.png\n";
  // Stays in force when no style option is given; if several are, the last one wins.
  emblem::Style style = emblem::Style::Icon;
  std::string sizeArg, file;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--maskable") {
      style = emblem::Style::Maskable;
    } else if (a == "--background") {
      style = emblem::Style::LayerBackground;
    } else if (a == "--foreground") {
      style = emblem::Style::LayerForeground;
    } else if (a == "--help" || a == "-h") {
      std::cout << usage
                << "  SIZE        width and height in pixels, 1 to 4096\n"
                   "  --maskable  full-bleed background, emblem inside the central safe circle\n"
                   "  --background, --foreground\n"
                   "              an adaptive launcher icon's two layers: the background alone,\n"
                   "              the emblem alone inside the layers' safe circle\n";
      return 0;
    } else if (sizeArg.empty()) {
      // Positional arguments fill by order, size first and then file, and options may stand
      // between them.
      sizeArg = a;
    } else if (file.empty()) {
      file = a;
    } else {
      std::cerr << usage;
      return 2;
    }
  }
  int size = 0;
  auto [end, ec] = std::from_chars(sizeArg.data(), sizeArg.data() + sizeArg.size(), size);
  // from_chars stops at the first non-digit, so "64px" yields 64 without an error; comparing end
  // with the end of the text rejects it. A missing size fails through ec.
  if (file.empty() || ec != std::errc() || end != sizeArg.data() + sizeArg.size() || size < 1 ||
      size > 4096) {
    std::cerr << usage;
    return 2;
  }
  emblem::Image img = emblem::draw(size, style);
  // The optional holds a value only on failure, so this branch is the error path.
  if (auto err = icon::writeRgbaPng(file, img.width, img.height, img.rgba)) {
    std::cerr << "relic-icon: " << *err << '\n';
    return 1;
  }
  return 0;
}
