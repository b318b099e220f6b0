#pragma once
// Screenshots of the game in a window under Xvfb, read back for pixel checks, and where the UI
// tree of the same screen puts things (the scenes built in this process, laid out for the same
// 720 x 1280 screen).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "render/png.h"

namespace screens {

namespace fs = std::filesystem;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

inline int distance(Rgb a, Rgb b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// A palette colour as a screenshot's pixel holds it.
inline Rgb rgbOf(eng::Color c) {
  auto ch = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {ch(c.r), ch(c.g), ch(c.b)};
}

// The reference window and a tall phone, full screen: the sizes an overlay is checked at.
struct ScreenSize {
  int w, h;
  const char* args;
};
inline constexpr ScreenSize kReferenceAndTallPhone[] = {{720, 1280, ""},
                                                        {824, 1830, "--fullscreen"}};

// A rectangle in screen pixels, origin top left.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 excluded
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
};

// Where an object's rectangle lies on a screen of that height.
inline Box boxOf(const eng::SceneObject& o, int screenHeight) {
  auto c = o.get<eng::RectTransform>()->worldCorners();
  float xs[4], ys[4];
  for (int i = 0; i < 4; ++i) xs[i] = c[i].x, ys[i] = static_cast<float>(screenHeight) - c[i].y;
  auto [xlo, xhi] = std::minmax_element(xs, xs + 4);
  auto [ylo, yhi] = std::minmax_element(ys, ys + 4);
  return {static_cast<int>(std::lround(*xlo)), static_cast<int>(std::lround(*ylo)),
          static_cast<int>(std::lround(*xhi)), static_cast<int>(std::lround(*yhi))};
}

class Shot {
 public:
  explicit Shot(const std::string& path) {
    if (auto e = render::readPng(path, pixels_)) error = *e;
  }
  std::string error;
  int width() const { return pixels_.width; }
  int height() const { return pixels_.height; }
  Rgb at(int x, int y) const {
    x = std::clamp(x, 0, pixels_.width - 1);
    y = std::clamp(y, 0, pixels_.height - 1);
    const uint8_t* p = pixels_.rgb.data() + (static_cast<size_t>(y) * pixels_.width + x) * 3;
    return {p[0], p[1], p[2]};
  }
  // How many distinct colours (4 bits a channel) a coarse grid of the picture holds.
  int colourCount() const {
    std::vector<bool> seen(4096);
    int n = 0;
    for (int y = 0; y < height(); y += 7)
      for (int x = 0; x < width(); x += 7) {
        Rgb c = at(x, y);
        int k = (c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4);
        if (!seen[static_cast<size_t>(k)]) seen[static_cast<size_t>(k)] = true, ++n;
      }
    return n;
  }
  // The UI's pixels per canvas unit (the canvas scaler at match 0.5).
  float unit() const { return std::sqrt(width() / 720.0f * (height() / 1280.0f)); }
  // A canvas point (units from the screen centre, y up) as a screen pixel (origin top left).
  int px(float x) const { return static_cast<int>(std::lround(width() / 2.0f + x * unit())); }
  int py(float y) const { return static_cast<int>(std::lround(height() / 2.0f - y * unit())); }
  std::array<int, 2> canvas(float x, float y) const { return {px(x), py(y)}; }

 private:
  render::Pixels pixels_;
};

// The duel's canvas is fitted to the screen's width: canvas units from the screen's centre
// (y up) to a shot's pixels.
struct Place {
  const Shot& s;
  float unit() const { return static_cast<float>(s.width()) / 720; }
  int x(float u) const { return static_cast<int>(std::lround(s.width() / 2.0f + u * unit())); }
  int y(float u) const { return static_cast<int>(std::lround(s.height() / 2.0f - u * unit())); }
  // Pixels within `near` of the colour in the canvas box centred at (cx, cy).
  int count(float cx, float cy, float w, float h, Rgb colour, int near = 40) const {
    int n = 0;
    for (int py = y(cy + h / 2); py <= y(cy - h / 2); ++py)
      for (int px = x(cx - w / 2); px <= x(cx + w / 2); ++px)
        if (distance(s.at(px, py), colour) <= near) ++n;
    return n;
  }
};

inline bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// How a scripted run is played.
struct How {
  int width = 720, height = 1280;  // the X screen's size
  bool window = true;
  std::string args = {};  // more options of the game's
  std::string env = {};   // variables set for the game, as NAME=VALUE words
  // A folder of its own inside the test's (its data, script and output), so that runs of one
  // test can go at once; empty: the test's folder.
  std::string folder = {};
};

// A scripted run on a fresh data folder of the test's own, in a window under Xvfb (or
// headless), with its output kept for the failure message.
class WindowScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh --test)";
    dir = fs::temp_directory_path() /
          ("relic-screens-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override {
    if (!dir.empty() && !HasFailure()) fs::remove_all(dir);
  }
  // Plays the script; the exit status.
  int play(const std::string& script, const How& how = {}) {
    const fs::path at = dir / how.folder;
    fs::remove_all(at / "data");
    fs::create_directories(at / "data");
    std::ofstream(at / "level.scn") << script;
    std::string run = "\"" RELIC_BINARY "\" " + std::string(how.window ? "" : "--headless ") +
                      "--script \"" + (at / "level.scn").string() + "\" --data-dir \"" +
                      (at / "data").string() + "\" " + how.args + " > \"" +
                      (at / "out.txt").string() + "\" 2>&1";
    // A sanitised build would count what the window's libraries (D-Bus, the GL driver) hold at
    // exit as leaks of the game; the game's own leaks are checked by every headless test.
    std::string cmd =
        how.env + " " +
        (how.window
             ? "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
               "xvfb-run -a -s \"-screen 0 " +
                   std::to_string(how.width) + "x" + std::to_string(how.height) + "x24\" " + run
             : run);
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string output(const std::string& folder = {}) const {
    std::ifstream in(dir / folder / "out.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string file(const std::string& name) const { return (dir / name).string(); }
  fs::path dir;
};

}  // namespace screens
