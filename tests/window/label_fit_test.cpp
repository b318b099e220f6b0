// Every button's label, as the UI pass lays it out with the real font at the 720 x 1280
// reference, keeps at least 8 pixels from its button's edges, on every screen of the game; and
// the weapon room's selected tab stays inside its bar.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "real_font.h"
#include "render/ui_list.h"
#include "screen_shot.h"

namespace {

struct Label {
  std::string button, text;
};

class LabelFit : public ::testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT(font); }

  // Lays the scene out and checks the drawn box of every visible text under a button.
  void checkButtons(eng::Scene& scene, std::vector<std::string>& seen) {
    eng::Screen screen;
    screen.width = 720;
    screen.height = 1280;
    render::UiList list;
    render::collectUi(scene, screen, measure, list);
    std::function<void(eng::SceneObject&)> walk = [&](eng::SceneObject& o) {
      // A piece kept active but not drawn (the start panel under the practice yard) is not seen.
      const auto* r = o.get<eng::RectTransform>();
      if (!o.activeInHierarchy() || (r && r->drawAlpha <= 0)) return;
      if (o.get<eng::Button>() && r) checkButton(o, list, seen);
      for (eng::Transform* c : o.transform().children()) walk(c->object());
    };
    for (eng::SceneObject* root : scene.roots()) walk(*root);
  }

  void checkButton(eng::SceneObject& b, const render::UiList& list,
                   std::vector<std::string>& seen) {
    screens::Box box = screens::boxOf(b, 1280);
    std::function<void(eng::SceneObject&)> labels = [&](eng::SceneObject& o) {
      if (!o.activeInHierarchy()) return;
      const eng::Text* t = o.get<eng::Text>();
      if (t && !t->text.empty() && t->color().a > 0.01f) {
        const render::UiItem* drawn = nullptr;
        for (const render::UiItem& item : list.items) {
          if (item.shape != render::UiShape::Text ||
              list.texts[static_cast<size_t>(item.text)].text != t->text)
            continue;
          float cx = (item.corner[0].x + item.corner[2].x) / 2;
          float cy = 1280 - (item.corner[0].y + item.corner[2].y) / 2;
          if (cx >= box.x0 && cx <= box.x1 && cy >= box.y0 && cy <= box.y1) drawn = &item;
        }
        ASSERT_NE(drawn, nullptr) << b.name() << ": \"" << t->text << "\" is not drawn";
        float left = drawn->corner[0].x - box.x0, right = box.x1 - drawn->corner[2].x;
        float top = (1280 - drawn->corner[2].y) - box.y0,
              bottom = box.y1 - (1280 - drawn->corner[0].y);
        EXPECT_GE(std::min({left, right, top, bottom}), 8.0f)
            << b.name() << ": \"" << t->text << "\" is " << left << ", " << right << ", " << top
            << ", " << bottom << " px from the left, right, top and bottom edges";
        seen.push_back(b.name() + ":" + t->text);
      }
      for (eng::Transform* c : o.transform().children()) labels(c->object());
    };
    labels(b);
  }

  testing_support::RealFont font;
  const render::MeasureText& measure = font.measure;
};

TEST_F(LabelFit, EveryButtonLabelKeepsItsMargin) {
  testing_support::GameFixture f;
  f.engine.runtime.cues.setCanVibrate(true);
  f.boot();
  eng::Scene& game = f.scene();
  std::vector<std::string> seen;
  // The start panel and the pre-run menu as the level starts.
  checkButtons(game, seen);
  // The practice yard over it, with every option's longer label shown.
  ASSERT_TRUE(f.run("click PracticeButton\nclick PracticeShieldButton"));
  checkButtons(game, seen);
  ASSERT_TRUE(f.run("click PracticeShieldButton"));
  checkButtons(game, seen);
  ASSERT_TRUE(f.run("click PracticeCloseButton"));
  // The settings over it, and the calibration over those; the sound switch turned off once, for
  // its longer word.
  ASSERT_TRUE(f.run("click SettingsButton\nclick SoundToggle"));
  checkButtons(game, seen);
  ASSERT_TRUE(f.run("click SoundToggle\nclick CalibrateButton"));
  checkButtons(game, seen);
  ASSERT_TRUE(f.run("click CalibrationCloseButton\nclick SettingsCloseButton"));
  // Every panel at once, in its shown place: their buttons do not overlap one another's.
  f.ui().UiElemets[0]->setActive(true);
  f.ui().UiElemets[1]->setActive(true);
  f.ui().UiElemets[2]->setActive(false);
  game.find("WeaponShopPanel")->get<eng::RectTransform>()->setAnchoredPosition({0, 350});
  checkButtons(game, seen);
  // The panels cover the menu's button: they go again before it is pressed.
  f.ui().UiElemets[0]->setActive(false);
  f.ui().UiElemets[1]->setActive(false);
  game.find("WeaponShopPanel")->get<eng::RectTransform>()->setAnchoredPosition({0, -1500});
  ASSERT_TRUE(f.run("click WeaponRoomButton\nwait-for scene \"Weapon Room\" 5\nwait 1"));
  checkButtons(f.scene(), seen);
  for (const char* tab : {"Hammer_Btn", "Special_Btn", "Sword_Btn"}) {
    ASSERT_TRUE(f.run(std::string("click ") + tab + "\nwait 0.8"));
    checkButtons(f.scene(), seen);
    // The selected tab, grown to its selected size, stays inside the bar.
    screens::Box bar = screens::boxOf(*f.scene().find("TabBarBack"), 1280);
    screens::Box t = screens::boxOf(*f.scene().find(tab), 1280);
    EXPECT_TRUE(t.x0 >= bar.x0 && t.x1 <= bar.x1 && t.y0 >= bar.y0 && t.y1 <= bar.y1)
        << tab << " spans " << t.x0 << ".." << t.x1 << " x " << t.y0 << ".." << t.y1 << ", the bar "
        << bar.x0 << ".." << bar.x1 << " x " << bar.y0 << ".." << bar.y1;
  }
  for (const char* expected : {"StartButton:TAP TO FIGHT",
                               "WeaponRoomButton:WEAPONS",
                               "RetryButton:RETRY",
                               "NextLevelButton:NEXT LEVEL",
                               "CloseShopButton:CONTINUE",
                               "MainMenuButton:TO BATTLE!",
                               "Hammer_Btn:HAMMERS",
                               "Special_Btn:SPECIAL",
                               "PracticeButton:PRACTICE",
                               "PracticeCloseButton:BACK",
                               "PracticeDefenceButton:DEFENCE",
                               "PracticeShieldButton:SHIELD ON",
                               "PracticeShieldButton:SHIELD OFF",
                               "PracticeNormalButton:NORMAL",
                               "SoundToggle:OFF",
                               "VibrationToggle:ON",
                               "MotionToggle:OFF",
                               "CalibrateButton:CALIBRATE",
                               "ResetOffsetButton:RESET",
                               "SettingsCloseButton:CLOSE",
                               "CalibrationCloseButton:CLOSE"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), expected), seen.end()) << expected;
}

// The play area is never wider than 9:16 but may be taller (up to 9:21, today's tall phones):
// there the start and win panels and the weapon room keep every button and text inside the
// screen's width (the level display's stage images too), and the room's title clear of the
// button beside it.
class TallPhones : public LabelFit {
 protected:
  // Lays the scene out at w x h; every active button and image under the canvas named
  // `canvas`, and every text as drawn (its glyphs, not its box, which may be wider than a
  // narrower canvas while the line is centred in it), lies within the screen's width. The
  // layout's list.
  render::UiList checkInside(eng::Scene& scene, const std::string& canvas, int w, int h) {
    eng::Screen screen;
    screen.width = w;
    screen.height = h;
    render::UiList list;
    render::collectUi(scene, screen, measure, list);
    int checked = 0;
    std::function<void(eng::SceneObject&)> walk = [&](eng::SceneObject& o) {
      if (!o.activeInHierarchy()) return;
      if (o.get<eng::Button>() || o.get<eng::Image>()) {
        screens::Box b = screens::boxOf(o, h);
        EXPECT_TRUE(b.x0 >= 0 && b.x1 <= w) << o.name() << " spans " << b.x0 << ".." << b.x1;
        ++checked;
      }
      for (eng::Transform* c : o.transform().children()) walk(c->object());
    };
    walk(*scene.find(canvas));
    for (const render::UiItem& item : list.items) {
      if (item.shape != render::UiShape::Text) continue;
      float x0 = item.corner[0].x, x1 = item.corner[2].x;
      EXPECT_TRUE(x0 >= -0.5f && x1 <= static_cast<float>(w) + 0.5f)
          << '"' << list.texts[static_cast<size_t>(item.text)].text << "\" spans " << x0 << ".."
          << x1;
      ++checked;
    }
    EXPECT_GT(checked, 20);
    return list;
  }
  // The reference size last, so that the game goes on with the layout it was built for.
  const std::pair<int, int> sizes[3] = {{824, 1830}, {720, 1680}, {720, 1280}};
};

TEST_F(TallPhones, TheStartAndWinPanelsAndTheWeaponRoomKeepTheirRowsOnScreen) {
  testing_support::GameFixture f;
  f.boot();
  for (auto [w, h] : sizes) {
    SCOPED_TRACE("start panel " + std::to_string(w) + "x" + std::to_string(h));
    checkInside(f.scene(), "UiCanvas", w, h);
  }
  ASSERT_TRUE(f.run("click PracticeButton\ntap perfect 5"));
  for (auto [w, h] : sizes) {
    SCOPED_TRACE("practice yard " + std::to_string(w) + "x" + std::to_string(h));
    checkInside(f.scene(), "UiCanvas", w, h);
  }
  ASSERT_TRUE(f.run("click PracticeCloseButton"));
  ASSERT_TRUE(f.run("click SettingsButton\nclick CalibrateButton"));
  for (auto [w, h] : sizes) {
    SCOPED_TRACE("settings and calibration " + std::to_string(w) + "x" + std::to_string(h));
    checkInside(f.scene(), "UiCanvas", w, h);
  }
  ASSERT_TRUE(f.run("click CalibrationCloseButton\nclick SettingsCloseButton"));
  // The win panel sets its own match (0.22): its level row and buttons fit as well.
  ASSERT_TRUE(
      f.run("click StartButton\nwait-for stopped 10\nwait-for attack-bar 5\ntap right\n"
            "wait-for active WinPanel 5\nwait 1"));
  for (auto [w, h] : sizes) {
    SCOPED_TRACE("win panel " + std::to_string(w) + "x" + std::to_string(h));
    checkInside(f.scene(), "UiCanvas", w, h);
  }
  ASSERT_TRUE(f.run("click WeaponRoomButton\nwait-for scene \"Weapon Room\" 5\nwait 1"));
  eng::Scene& room = f.scene();
  for (auto [w, h] : sizes) {
    SCOPED_TRACE("weapon room " + std::to_string(w) + "x" + std::to_string(h));
    render::UiList list = checkInside(room, "RoomCanvas", w, h);
    // The title as drawn, against the button on its right.
    const render::UiItem* title = nullptr;
    for (const render::UiItem& item : list.items)
      if (item.shape == render::UiShape::Text &&
          list.texts[static_cast<size_t>(item.text)].text == "ARMOURY")
        title = &item;
    ASSERT_NE(title, nullptr);
    screens::Box button = screens::boxOf(*room.find("MainMenuButton"), h);
    EXPECT_LE(title->corner[2].x, static_cast<float>(button.x0))
        << "ARMOURY ends at " << title->corner[2].x << ", TO BATTLE! starts at " << button.x0;
  }
}

}  // namespace

namespace {

// The win panel's title and level text as drawn, the results card and the level display's
// markers stand apart from top to bottom at every phone size, the reference one included.
TEST_F(TallPhones, TheWinPanelsTextsClearTheLevelRow) {
  testing_support::GameFixture f;
  f.boot();
  ASSERT_TRUE(
      f.run("click StartButton\nwait-for stopped 10\nwait-for attack-bar 5\ntap right\n"
            "wait-for active WinPanel 5\nwait 1"));
  eng::Scene& s = f.scene();
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    render::UiList list = checkInside(s, "UiCanvas", w, h);
    struct Span {
      std::string name;
      float top, bottom;  // screen pixels, origin top left
    };
    auto glyphs = [&](const std::string& text) {
      Span out{text, 1e9f, -1e9f};
      for (const render::UiItem& item : list.items)
        if (item.shape != render::UiShape::Text && item.shape != render::UiShape::OutlinedText)
          continue;
        else if (list.texts[static_cast<size_t>(item.text)].text == text)
          out = {text, static_cast<float>(h) - item.corner[2].y,
                 static_cast<float>(h) - item.corner[0].y};
      return out;
    };
    auto box = [&](const char* name) {
      screens::Box b = screens::boxOf(*s.find(name), h);
      return Span{name, static_cast<float>(b.y0), static_cast<float>(b.y1)};
    };
    // The markers and the marks above and below them.
    Span row{"LevelDisplay", 1e9f, -1e9f};
    for (eng::Transform* c : s.find("LevelDisplay")->transform().children()) {
      screens::Box b = screens::boxOf(c->object(), h);
      row.top = std::min(row.top, static_cast<float>(b.y0));
      row.bottom = std::max(row.bottom, static_cast<float>(b.y1));
    }
    std::string level = s.find("WinLevelText")->get<eng::Text>()->text;
    std::vector<Span> spans = {row, glyphs("VICTORY!"), glyphs(level), box("Results")};
    for (const Span& sp : spans) ASSERT_LT(sp.top, sp.bottom) << sp.name << " is not drawn";
    for (size_t i = 0; i + 1 < spans.size(); ++i)
      EXPECT_LE(spans[i].bottom, spans[i + 1].top)
          << spans[i].name << " ends at " << spans[i].bottom << ", " << spans[i + 1].name
          << " starts at " << spans[i + 1].top;
  }
}

}  // namespace
