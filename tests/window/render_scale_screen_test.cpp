// The scene drawn at half scale, measured on screenshots of the real window: the interface over
// it is the very picture of the full scale (the bar, the needle and the button faces inside
// their edges, and every text's glyphs), while the scene's own pixels are a softer copy of the
// same picture. Positions come from the UI tree of the same screens, built here.
#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/ui/ui.h"
#include "screen_shot.h"

namespace {

using screens::Box;
using screens::Rgb;
using screens::rgbOf;
using screens::Shot;

// A theme of green ground and blue sky (the seed's): in a scene of pure white pixels, as the
// snow's, a white glyph could not be told from the ground by its colour.
const char* kStart =
    "wait-for scene \"Relic Skirmish(RandomMap)\" 5\nexpect active JungleTemple\nwait 0.5\n";
const char* kDuel = "click StartButton\nwait-for attack-bar 15\nwait 0.6\n";

struct Glyphs {
  std::string what;
  Box box;
  Rgb fill;
};

struct Layout {
  std::vector<std::pair<std::string, Box>> opaque;  // images drawn opaque over the scene
  std::vector<Glyphs> texts;
};

// The named opaque images and every text shown on the screen the script leads to.
Layout layoutOf(const std::string& script, const std::vector<std::string>& opaque) {
  testing_support::GameFixture f;
  f.boot();
  EXPECT_TRUE(f.run(script));
  Layout out;
  for (const std::string& name : opaque) {
    eng::SceneObject* o = f.scene().find(name);
    EXPECT_NE(o, nullptr) << name;
    if (o) out.opaque.emplace_back(name, screens::boxOf(*o, 1280));
  }
  for (const auto& o : f.scene().objects()) {
    auto* t = o->get<eng::Text>();
    if (!t || !o->activeInHierarchy() || t->text.empty() || t->color().a < 1) continue;
    out.texts.push_back({t->text, screens::boxOf(*o, 1280), rgbOf(t->color())});
  }
  return out;
}

// A box without its outer `m` pixels each side: what lies inside its edges' smoothing.
Box inner(Box b) {
  int m = std::min(10, std::min(b.width(), b.height()) / 4);
  return {b.x0 + m, b.y0 + m, b.x1 - m, b.y1 - m};
}

bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

class RenderScaleScreen : public screens::WindowScreens {
 protected:
  // Screenshots of the start panel and the duel at a drawing scale.
  void shoot(const std::string& scale) {
    ASSERT_EQ(play(std::string(kStart) + "screenshot " + file("start-" + scale + ".png") + "\n" +
                       kDuel + "screenshot " + file("duel-" + scale + ".png") + "\n",
                   {.args = "--seed 1 --render-scale " + scale}),
              0)
        << output();
  }
};

TEST_F(RenderScaleScreen, HalfScaleKeepsTheInterfaceAndSoftensTheScene) {
  shoot("1");
  shoot("0.5");
  const Layout start = layoutOf(kStart, {"StartButton", "WeaponRoomButton"});
  // One bar is up: the first active zone and needle are its own.
  const Layout duel = layoutOf(std::string(kStart) + kDuel, {"Wrong", "Needle"});

  for (const auto& [name, layout] : {std::pair{"start", &start}, std::pair{"duel", &duel}}) {
    Shot full(file(std::string(name) + "-1.png")), half(file(std::string(name) + "-0.5.png"));
    ASSERT_EQ(full.error, "");
    ASSERT_EQ(half.error, "");
    ASSERT_EQ(half.width(), full.width());
    for (const auto& [what, box] : layout->opaque) {
      Box b = inner(box);
      int differ = 0;
      for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) differ += !same(full.at(x, y), half.at(x, y));
      EXPECT_GT(b.width() * b.height(), 0) << name << " " << what;
      EXPECT_EQ(differ, 0) << name << " " << what << ": pixels inside its edges differ";
    }
    int texts = 0;
    for (const Glyphs& t : layout->texts) {
      // The glyphs: the pixels of the text's own colour in its box, the same ones at both
      // scales.
      int glyphs = 0, moved = 0;
      for (int y = std::max(0, t.box.y0); y < std::min(full.height(), t.box.y1); ++y)
        for (int x = std::max(0, t.box.x0); x < std::min(full.width(), t.box.x1); ++x) {
          bool inFull = same(full.at(x, y), t.fill), inHalf = same(half.at(x, y), t.fill);
          glyphs += inFull;
          moved += inFull != inHalf;
        }
      if (glyphs < 20) continue;  // hidden under a panel, or too small to judge
      ++texts;
      EXPECT_EQ(moved, 0) << name << " \"" << t.what << "\": of " << glyphs << " glyph pixels";
    }
    EXPECT_GE(texts, 3) << name << ": texts judged";
  }

  // The scene between the level row and the hint: many pixels change, the picture does not.
  Shot full(file("duel-1.png")), half(file("duel-0.5.png"));
  long differ = 0, n = 0, sum[2][3] = {};
  for (int y = 230; y < 820; ++y)
    for (int x = 0; x < full.width(); ++x, ++n) {
      Rgb a = full.at(x, y), b = half.at(x, y);
      differ += screens::distance(a, b) > 2;
      sum[0][0] += a.r, sum[0][1] += a.g, sum[0][2] += a.b;
      sum[1][0] += b.r, sum[1][1] += b.g, sum[1][2] += b.b;
    }
  EXPECT_GT(differ, n / 20) << "the scene is drawn at another scale";
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(static_cast<double>(sum[1][c]) / n, static_cast<double>(sum[0][c]) / n, 3)
        << "channel " << c << ": the same scene";
}

// The scale chosen on the settings panel holds from the next frame, in a run that drew at 1: the
// duel after choosing 50% is the duel drawn at --render-scale 0.5.
TEST_F(RenderScaleScreen, TheSettingsChoiceTakesHoldAtOnce) {
  shoot("0.5");
  ASSERT_EQ(play(std::string(kStart) + "click SettingsButton\n" +
                     "click DetailToggle\nclick DetailToggle\nclick DetailToggle\n" +
                     "click DetailToggle\nexpect text DetailToggleLabel \"50%\"\n" + "screenshot " +
                     file("settings.png") + "\nclick SettingsCloseButton\n" + kDuel +
                     "screenshot " + file("duel-chosen.png") + "\n",
                 {.args = "--seed 1"}),
            0)
      << output();
  // The scene between the level row and the hint (the level row's marker pulses with the time
  // the clicks took).
  Shot half(file("duel-0.5.png")), chosen(file("duel-chosen.png"));
  ASSERT_EQ(chosen.error, "");
  long differ = 0;
  for (int y = 230; y < 820; ++y)
    for (int x = 0; x < half.width(); ++x)
      differ += screens::distance(half.at(x, y), chosen.at(x, y)) > 2;
  EXPECT_EQ(differ, 0);
}

}  // namespace
