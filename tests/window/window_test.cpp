// The game in a real window under Xvfb: a scripted level with screenshots at the start panel,
// a raised attack bar and the win panel, each read back and checked against the layout.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include "scenes/gameplay_ui.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/judgement.h"
#include "platform/core/log.h"
#include "render/png.h"
#include "screen_shot.h"

namespace {

namespace fs = std::filesystem;

using screens::Rgb;
using screens::Shot;

bool greenish(Rgb c) { return c.g > 120 && c.g > c.r + 40 && c.g > c.b + 40; }

// The zone colours of the timing bars (as the scene draws them), told apart by the nearest.
enum class Zone { Wrong, Right, Perfect, None };
Zone zoneColour(Rgb c) {
  const Rgb ref[3] = {{217, 46, 41}, {51, 199, 77}, {255, 204, 38}};
  int best = -1;
  int bestD = 60 * 60 * 3;
  for (int i = 0; i < 3; ++i) {
    int d = (c.r - ref[i].r) * (c.r - ref[i].r) + (c.g - ref[i].g) * (c.g - ref[i].g) +
            (c.b - ref[i].b) * (c.b - ref[i].b);
    if (d < bestD) bestD = d, best = i;
  }
  return best < 0 ? Zone::None : static_cast<Zone>(best);
}

// Runs that keep their trace.
class WindowRun : public screens::WindowScreens {
 protected:
  int play(const std::string& script) {
    return WindowScreens::play(script, {.args = "--trace \"" + file("trace.jsonl") + "\""});
  }
};

TEST_F(WindowRun, StartBarAndWinPanelAreDrawnWhereTheLayoutPutsThem) {
  std::string d = dir.string();
  ASSERT_EQ(play("wait-for scene \"Relic Skirmish(RandomMap)\" 5\n"
                 "wait 0.3\n"
                 "screenshot " +
                 d +
                 "/start.png\n"
                 "click StartButton\n"
                 "wait-for attack-bar 15\n"
                 // The bar has grown to its full size (a 0.5 s tween to 1.5).
                 "wait 0.8\n"
                 "screenshot " +
                 d +
                 "/bar.png\n"
                 "tap right\n"
                 "wait-for active WinPanel 10\n"
                 "wait 0.6\n"
                 "screenshot " +
                 d + "/end.png\n"),
            0)
      << output();

  Shot start(d + "/start.png"), bar(d + "/bar.png"), end(d + "/end.png");
  for (const Shot* s : {&start, &bar, &end}) {
    ASSERT_EQ(s->error, "");
    // The window fills the virtual screen, and each frame shows a scene, not a flat fill.
    EXPECT_EQ(s->width(), 720);
    EXPECT_EQ(s->height(), 1280);
    EXPECT_GT(s->colourCount(), 40);
  }

  // Start panel: the green start button below the middle (sampled above its label), the
  // title's dark plate above (sampled above the title).
  auto [bx, by] = start.canvas(-150, -226);
  EXPECT_TRUE(greenish(start.at(bx, by))) << "start button";
  auto [tx, ty] = start.canvas(-260, 395);
  Rgb plate = start.at(tx, ty);
  EXPECT_LT(plate.r + plate.g + plate.b, 200) << "the title's dark plate";

  // The raised attack bar: which one the trace's judgement says.
  int index = -1;
  std::ifstream trace(dir / "trace.jsonl");
  for (std::string line; std::getline(trace, line) && index < 0;) {
    auto j = eng::Json::parse(line);
    if (j["type"] == "judge" && j["bar"] == "attack") index = j["index"].get<int>();
  }
  ASSERT_GE(index, 0) << "no attack was judged";
  const battle::BarWindows& w = battle::attackWindows(index);
  // Every stretch of needle x with one verdict, sampled across its width and height: the
  // needle covers at most one or two samples, so most must show the stretch's colour.
  struct Stretch {
    float lo, hi;
    Zone zone;
  };
  const Stretch stretches[] = {{battle::kNeedleMin, w.right.lo.value, Zone::Wrong},
                               {w.right.lo.value, w.perfect.lo.value, Zone::Right},
                               {w.perfect.lo.value, w.perfect.hi.value, Zone::Perfect},
                               {w.perfect.hi.value, w.right.hi.value, Zone::Right},
                               {w.right.hi.value, battle::kNeedleMax, Zone::Wrong}};
  const float scale = 1.5f, barY = scenes::kTimingBarY;
  for (const Stretch& s : stretches) {
    if (s.hi - s.lo < 8) continue;
    int match = 0, total = 0;
    for (float f : {0.2f, 0.35f, 0.5f, 0.65f, 0.8f})
      for (float dy : {-14.0f, 0.0f, 14.0f}) {
        auto [x, y] = bar.canvas((s.lo + (s.hi - s.lo) * f) * scale, barY + dy * scale);
        match += zoneColour(bar.at(x, y)) == s.zone;
        ++total;
      }
    EXPECT_GE(match * 3, total * 2) << "bar " << index << " stretch " << s.lo << ".." << s.hi;
  }

  // Win panel: the green next-level button.
  auto [nx, ny] = end.canvas(-150, -285);
  EXPECT_TRUE(greenish(end.at(nx, ny))) << "next level button";
}

// The reference windows the frame benchmark reads the scenes against: each mode prints its one
// line, with the fields tools outside the tree parse, after its 600 frames.
TEST_F(WindowRun, ReferenceWindowsPrintTheirBenchLine) {
  for (std::string mode : {"empty", "triangle", "opaque-layer", "blended-layer"}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(
        WindowScreens::play("", {.env = "LIBGL_ALWAYS_SOFTWARE=1 RELIC_WINDOW_BENCH=" + mode}), 0)
        << output();
    std::istringstream out(output());
    std::string line;
    while (std::getline(out, line) && line.rfind("bench ", 0) != 0) {
    }
    ASSERT_EQ(line.rfind("bench " + mode + " first_frame_epoch_ns=", 0), 0u) << output();
    EXPECT_NE(line.find(" frames=600 median_ms="), std::string::npos) << line;
    EXPECT_NE(line.find(" p99_ms="), std::string::npos) << line;
    EXPECT_NE(line.find(" peak_kb="), std::string::npos) << line;
  }
}

TEST(WindowWithoutDisplay, SaysSoInOneLineAndPointsToHeadless) {
  std::string dir =
      (fs::temp_directory_path() / ("relic-nodisplay-" + std::to_string(::getpid()))).string();
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \"" RELIC_BINARY
                    "\" --data-dir \"" +
                    dir + "\" 2>" + dir + ".err >/dev/null";
  int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 1);
  std::ifstream in(dir + ".err");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("display"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
  // Nothing was written without a window: the store was never opened.
  EXPECT_FALSE(fs::exists(fs::path(dir) / "progress.db"));
  fs::remove(dir + ".err");
  fs::remove_all(dir);
}

// A second copy in a window shows why it cannot start and waits for the dialog to be closed; a
// request to end it (the session closing, a kill) ends it all the same.
TEST(WindowSecondCopy, ItsDialogEndsOnSigterm) {
  if (!screens::haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string dir =
      (fs::temp_directory_path() / ("relic-second-" + std::to_string(::getpid()))).string();
  fs::create_directories(dir);
  // The first copy is stood in for by a process holding the lock. The second copy's dialog is
  // SDL's own X11 one (its fonts come with xfonts-base); it is sent SIGTERM after 6 s, and
  // SIGKILL 3 s after that if it is still there (status 137).
  const std::string cmd = "cd \"" + dir +
                          "\" && xvfb-run -a sh -c 'flock progress.lock sh -c \"touch held; exec "
                          "sleep 20\" & until [ -e held ]; do sleep 0.05; done; timeout -k 3 6 "
                          "\"" RELIC_BINARY
                          "\" --data-dir . 2>/dev/null; rc=$?; kill $!; exit $rc'";
  int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 124) << "124: ended by SIGTERM; 137: it needed SIGKILL";
  fs::remove_all(dir);
}

}  // namespace
