// Every screen of a run at the phone sizes the game meets (and a landscape desktop window, whose
// play area is the portrait middle): the frame as the front end lists it, the UI laid out with
// the real font and the hero's meshes as the camera projects them. The hero is wholly in the
// picture, and behind a panel wholly in the part no card, button or text covers; and on a panel,
// between the top row and the ad strip, no band of more than 12% of the height is left empty
// (the hero framed in a band fills it: the space went to the scene).
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "real_font.h"
#include "render/framing.h"
#include "render/viewport.h"

namespace {

using render::FreeRect;

struct Screen {
  const char* name;
  std::string script;
  int lvlCounter;     // the level cycle's place before the boot (3: a shop level)
  bool behindAPanel;  // the hero must stay clear of the interface
  bool panel;         // a panel's layout: no empty band
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

const std::string kWin =
    "click StartButton\nwait-for stopped 10\nwait-for attack-bar 5\ntap right\n"
    "wait-for active WinPanel 5\nwait 1";

const Screen kScreens[] = {
    {"start", "wait 0.5", 0, false, true},
    {"duel", "click StartButton\nwait-for attack-bar 15\nwait 0.3", 0, false, false},
    {"shop",
     "store set Coin 600\nclick StartButton\nwait-for attack-bar 15\ntap right\n"
     "wait-for running 10\nwait-for stopped 30\nwait 2.6",
     3, true, true},
    {"win", kWin, 0, true, true},
    {"lose",
     "click StartButton\nwait-for attack-bar 15\ntap wrong\nwait-for defence-bar 5\ntap wrong\n"
     "wait-for active LosePanel 5\nwait 1",
     0, true, true},
};

class PhoneLayout : public ::testing::TestWithParam<Screen> {
 protected:
  void SetUp() override { SKIP_WITHOUT(font); }
  testing_support::RealFont font;
  const render::MeasureText& measure = font.measure;
};

FreeRect boundsOf(const render::UiItem& item) {
  FreeRect r{1e9f, 1e9f, -1e9f, -1e9f};
  for (const eng::Vec2& p : item.corner) {
    r.x0 = std::min(r.x0, p.x), r.x1 = std::max(r.x1, p.x);
    r.y0 = std::min(r.y0, p.y), r.y1 = std::max(r.y1, p.y);
  }
  return r;
}

bool overlap(const FreeRect& a, const FreeRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The reference size last, so that the run goes on with the layout it was built for.
const std::pair<int, int> kSizes[] = {{1280, 720}, {824, 1830}, {720, 1680}, {720, 1280}};

// One frame of the screen at a window size, as the front end lists it.
struct Frame {
  float width = 0, height = 0;
  FreeRect hero;
  std::vector<FreeRect> items;  // every drawn item but a shade over the whole frame
  float rowFoot = 0;            // the foot of the top row (the level display's markers)
  float floor = 0;              // the top of the ad strip, or the frame's foot without one
};

Frame frameAt(testing_support::GameFixture& f, const render::MeasureText& measure, int windowW,
              int windowH) {
  render::Viewport v = render::gameViewport(windowW, windowH);
  eng::Screen play;
  play.width = v.width;
  play.height = v.height;
  Frame out;
  out.width = static_cast<float>(v.width), out.height = static_cast<float>(v.height);
  render::AdScreen ads;
  render::SceneList scene;
  render::UiList ui;
  render::collectFrame(f.engine, play, measure, ads, scene, ui);
  EXPECT_TRUE(render::keptBounds(scene, out.width, out.height, out.hero)) << "no hero drawn";
  for (const render::UiItem& item : ui.items) {
    FreeRect r = boundsOf(item);
    if (r.x0 <= 0 && r.y0 <= 0 && r.x1 >= out.width && r.y1 >= out.height) continue;
    out.items.push_back(r);
  }
  out.rowFoot = out.height;
  for (eng::Transform* c : f.scene().find("LevelDisplay")->transform().children())
    for (const eng::Vec3& p : c->object().get<eng::RectTransform>()->worldCorners())
      out.rowFoot = std::min(out.rowFoot, p.y);
  if (f.engine.ads.bannerVisible()) {
    render::PixelRect strip = render::AdScreen::banner(
        v.width, v.height, std::sqrt(out.width / 720 * (out.height / 1280)));
    out.floor = strip.y + strip.h;
  }
  return out;
}

std::string spans(const FreeRect& r) {
  return std::to_string(r.x0) + ".." + std::to_string(r.x1) + " x " + std::to_string(r.y0) + ".." +
         std::to_string(r.y1);
}

// Boots at the screen's place in the level cycle and plays up to it.
bool playUpTo(testing_support::GameFixture& f, const Screen& screen) {
  f.store.setInt("lvl_counter", screen.lvlCounter);
  f.boot();
  return f.run(screen.script);
}

TEST_P(PhoneLayout, TheHeroIsWhollyInThePictureAndClearOfEveryPanel) {
  const Screen& screen = GetParam();
  testing_support::GameFixture f;
  ASSERT_TRUE(playUpTo(f, screen));
  for (auto [w, h] : kSizes) {
    SCOPED_TRACE(std::string(screen.name) + " " + std::to_string(w) + "x" + std::to_string(h));
    Frame fr = frameAt(f, measure, w, h);
    const FreeRect& hero = fr.hero;
    EXPECT_TRUE(hero.x0 >= 0 && hero.y0 >= 0 && hero.x1 <= fr.width && hero.y1 <= fr.height)
        << "the hero spans " << spans(hero) << " of " << fr.width << " x " << fr.height;
    if (!screen.behindAPanel) continue;
    for (const FreeRect& r : fr.items)
      EXPECT_FALSE(overlap(r, hero))
          << "the hero (" << spans(hero) << ") is under an item at " << spans(r);
  }
}

TEST_P(PhoneLayout, NoBandBetweenTheTopRowAndTheStripIsLeftEmpty) {
  const Screen& screen = GetParam();
  if (!screen.panel) GTEST_SKIP() << "the duel's picture is the scene itself";
  testing_support::GameFixture f;
  ASSERT_TRUE(playUpTo(f, screen));
  for (auto [w, h] : kSizes) {
    SCOPED_TRACE(std::string(screen.name) + " " + std::to_string(w) + "x" + std::to_string(h));
    Frame fr = frameAt(f, measure, w, h);
    std::vector<FreeRect> items = fr.items;
    items.push_back(fr.hero);
    std::sort(items.begin(), items.end(),
              [](const FreeRect& a, const FreeRect& b) { return a.y1 > b.y1; });
    // Down from the row's foot: the lowest point reached by what lies above, and the widest
    // band met with nothing in it.
    float reached = fr.rowFoot, widest = 0, at = reached;
    for (const FreeRect& r : items) {
      if (r.y0 >= reached || r.y1 <= fr.floor) continue;
      if (reached - r.y1 > widest) widest = reached - r.y1, at = reached;
      reached = std::min(reached, std::max(r.y0, fr.floor));
    }
    if (reached - fr.floor > widest) widest = reached - fr.floor, at = reached;
    EXPECT_LE(widest, 0.12f * fr.height)
        << "an empty band of " << widest << " px (" << widest / fr.height * 100
        << "% of the height) from " << fr.height - at << " px down";
  }
}

// The picture glides to the framing behind a panel: the first frame goes a little of the way,
// half a second later it is there.
TEST(PanelFraming, GlidesToTheHerosPlaceBehindThePanel) {
  testing_support::RealFont font;
  SKIP_WITHOUT(font);
  const render::MeasureText& measure = font.measure;
  testing_support::GameFixture f;
  f.boot();
  ASSERT_TRUE(f.run(kWin));
  eng::Screen play;
  render::AdScreen ads;
  render::SceneList scene;
  render::UiList ui;
  auto heroCentre = [&](double ease) {
    render::collectFrame(f.engine, play, measure, ads, scene, ui, ease);
    FreeRect b;
    EXPECT_TRUE(render::keptBounds(scene, 720, 1280, b));
    return eng::Vec2((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
  };
  // Unframed (the camera's framing as a new scene has it), then the first frame behind it.
  f.game().fovCamera().framedScale = 1;
  f.game().fovCamera().framedShift = {0, 0};
  scene.keepClearOfUi = false;
  const eng::Vec2 from = heroCentre(0.0);
  const eng::Vec2 first = heroCentre(1.0 / 60);
  for (int i = 0; i < 29; ++i) heroCentre(1.0 / 60);
  const eng::Vec2 settled = heroCentre(1.0 / 60);
  const eng::Vec2 target = heroCentre(-1);
  const float whole = glm::length(target - from);
  ASSERT_GT(whole, 50) << "the hero does not move behind the win panel";
  EXPECT_LT(glm::length(first - from), whole / 3) << "the first frame jumps";
  EXPECT_GT(glm::length(first - from), 1) << "the first frame does not move";
  EXPECT_LT(glm::length(target - settled), whole * 0.03f) << "half a second later it is not there";
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, PhoneLayout, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
