// How the duel is drawn, read from the UI tree: one bar at a time, the fight HUD gone under the
// panels, the boss HUD's pieces apart, the verdict stamps, the start panel's texts fading with
// their plates. None of it may change what the game knows: active flags stay as the rules say.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game_fixture.h"
#include "scenes/duel_presentation.h"
#include "scenes/gameplay_ui.h"

namespace {

using testing_support::GameFixture;

float drawAlpha(eng::SceneObject* o) {
  float a = 1;
  for (eng::SceneObject* p = o; p; p = p->parent())
    if (auto* rt = p->get<eng::RectTransform>()) a *= rt->drawAlpha;
  return a;
}

eng::SceneObject* raisedBar(GameHandler& g) {
  int n = g.RandomAttacK_Defecne_bar_Number;
  return g.mode == "Attack" ? g.UIAttackBar[static_cast<size_t>(n)]
                            : g.UIDefenceBar[static_cast<size_t>(n)];
}

TEST(DuelPresentation, StampsAnswerEveryVerdict) {
  using P = scenes::DuelPresentation;
  struct Case {
    bool attack;
    const char* result;
    bool shieldUp;
    const char* word;
  } cases[] = {{true, "perfect", false, "PERFECT"}, {true, "perfect", true, "PERFECT"},
               {true, "right", false, "HIT"},       {true, "right", true, "SHIELDED"},
               {true, "wrong", true, "MISS"},       {false, "perfect", false, "BLOCKED"},
               {false, "right", true, "BLOCKED"},   {false, "wrong", false, "OUCH"}};
  for (const Case& c : cases) {
    P::Verdict v = P::verdictFor(c.attack, c.result, c.shieldUp);
    EXPECT_EQ(v.word, c.word) << c.attack << " " << c.result << " " << c.shieldUp;
    EXPECT_EQ(v.shielded, std::string(c.word) == "SHIELDED");
  }
}

// A wrong attack, then a wrong defence: the judged attack bar stays active (the rules keep it a
// second) but is not drawn once the defence bar is up; the defence bar is not drawn once the
// hero has fallen; the lose panel hides the whole fight HUD. The first level's hint shows over
// the first bar until the first press, and every press gets its stamp at once.
TEST(DuelPresentation, OneBarAtATimeAndNothingOfTheFightUnderThePanel) {
  GameFixture f;
  f.boot();
  GameHandler& g = f.game();
  eng::SceneObject* hint = f.scene().find("TapHint");
  eng::SceneObject* stamp = f.scene().find("VerdictStamp");
  ASSERT_TRUE(hint && stamp);
  ASSERT_TRUE(f.run("click StartButton\nwait-for attack-bar 15"));
  f.frames(1);
  eng::SceneObject* attackBar = raisedBar(g);
  EXPECT_EQ(drawAlpha(attackBar), 1);
  EXPECT_EQ(drawAlpha(hint), 1) << "the first level's hint";
  ASSERT_TRUE(f.run("tap wrong"));
  EXPECT_EQ(drawAlpha(hint), 0);
  EXPECT_EQ(stamp->get<eng::Text>()->text, "MISS");
  EXPECT_GT(drawAlpha(stamp), 0.9f) << "the stamp shows on the frame of the tap";
  ASSERT_TRUE(f.run("wait-for defence-bar 5"));
  f.frames(1);
  eng::SceneObject* defenceBar = raisedBar(g);
  ASSERT_TRUE(attackBar->activeInHierarchy()) << "the judged bar is still up by the rules";
  EXPECT_EQ(drawAlpha(attackBar), 0);
  EXPECT_EQ(drawAlpha(defenceBar), 1);
  ASSERT_TRUE(f.run("tap wrong\nwait-for log \"Defend Wrong\" 3"));
  EXPECT_EQ(stamp->get<eng::Text>()->text, "OUCH");
  f.frames(1);
  ASSERT_TRUE(defenceBar->activeInHierarchy());
  EXPECT_EQ(drawAlpha(defenceBar), 0) << "no defence bar after the hero has fallen";
  ASSERT_TRUE(f.run("wait-for active LosePanel 5"));
  for (eng::SceneObject* o : {g.Clap_txt, f.ui().UiElemets[4], stamp})
    EXPECT_EQ(drawAlpha(o), 0) << o->name();
}

float headlineAlpha(eng::SceneObject* bar) {
  return drawAlpha(&bar->child(scenes::kBarHeadlineChild));
}

// One verdict at a time. A judged bar's headline (ATTACK!, DEFEND!) goes from the frame of the
// press; a miss is stamped; a perfect defence is answered by the game's own "Great Defense!" and
// gets no stamp while that text is up, nor does a press made while it is up.
TEST(DuelPresentation, OneVerdictAtATime) {
  GameFixture f;
  f.boot();
  GameHandler& g = f.game();
  eng::SceneObject* stamp = f.scene().find("VerdictStamp");
  ASSERT_TRUE(f.run("click StartButton\nwait-for attack-bar 15"));
  f.frames(1);
  eng::SceneObject* attackBar = raisedBar(g);
  EXPECT_EQ(attackBar->child(scenes::kBarHeadlineChild).get<eng::Text>()->text, "ATTACK!");
  EXPECT_EQ(headlineAlpha(attackBar), 1);
  ASSERT_TRUE(f.run("tap wrong"));
  EXPECT_EQ(headlineAlpha(attackBar), 0) << "the frame of the press";
  EXPECT_GT(drawAlpha(stamp), 0.9f);
  ASSERT_TRUE(f.run("wait-for defence-bar 5"));
  f.frames(1);
  eng::SceneObject* defenceBar = raisedBar(g);
  EXPECT_EQ(headlineAlpha(defenceBar), 1);
  ASSERT_TRUE(f.run("wait 0.6\ntap perfect"));
  EXPECT_EQ(headlineAlpha(defenceBar), 0);
  EXPECT_EQ(g.Clap_txt->get<eng::Text>()->text, "Great Defense!");
  for (int i = 0; i < 40; ++i) {
    f.frames(1);
    EXPECT_EQ(drawAlpha(stamp), 0) << "frame " << i << " after the perfect defence";
  }
  EXPECT_GT(g.Clap_txt->transform().localScale().x, 0.5f) << "the game's own text is up";
  // A bar raised again shows its headline again.
  ASSERT_TRUE(f.run("wait-for attack-bar 5"));
  f.frames(1);
  EXPECT_EQ(headlineAlpha(raisedBar(g)), 1);
}

// The progress row's coins and stars are explained under it on the levels after the first, for
// 4 s or until the first press; never on the first level, and nothing is stored for it.
TEST(DuelPresentation, ProgressHintFadesAtTheFirstPressOrAfterFourSeconds) {
  struct Case {
    int lvl;
    bool press;
    bool shown;
  } cases[] = {{0, false, false}, {1, false, true}, {3, true, true}, {4, false, false}};
  for (const Case& c : cases) {
    GameFixture f;
    f.store.setInt("lvl", c.lvl);
    f.boot();
    eng::SceneObject* hint = f.scene().find("ProgressHint");
    ASSERT_TRUE(hint);
    EXPECT_EQ(drawAlpha(hint), c.shown ? 1 : 0) << c.lvl;
    if (!c.shown) continue;
    if (c.press) {
      ASSERT_TRUE(f.run("click MuteButton\nwait 0.3"));
      EXPECT_GT(drawAlpha(hint), 0.05f) << "fading";
      EXPECT_LT(drawAlpha(hint), 0.95f) << "fading";
      ASSERT_TRUE(f.run("wait 0.2"));
    } else {
      ASSERT_TRUE(f.run("wait 3.8"));
      EXPECT_EQ(drawAlpha(hint), 1);
      ASSERT_TRUE(f.run("wait 0.7"));
    }
    EXPECT_EQ(drawAlpha(hint), 0) << c.lvl;
  }
}

// After a perfect kill the popup and the judgement text are still up by the rules when the win
// panel comes; from its first frame they are not drawn.
TEST(DuelPresentation, WinPanelHidesThePerfectHitHud) {
  GameFixture f;
  f.boot();
  ASSERT_TRUE(f.run("click StartButton\nwait-for attack-bar 15\ntap perfect"));
  GameHandler& g = f.game();
  ASSERT_TRUE(f.until([&] { return f.ui().UiElemets[1]->activeInHierarchy(); }, 10));
  EXPECT_GT(f.ui().UiElemets[4]->transform().localScale().x, 0.1f) << "the popup is still up";
  for (eng::SceneObject* o : {g.Clap_txt, f.ui().UiElemets[4], raisedBar(g)})
    EXPECT_EQ(drawAlpha(o), 0) << o->name();
}

// Every piece of the boss fight's HUD at its largest (the bar at its raised scale, the text
// and the popup at full size) has a place of its own.
TEST(DuelPresentation, BossHudPiecesDoNotOverlap) {
  GameFixture f;
  f.store.setInt("lvl_counter", 5);
  f.boot();
  ASSERT_TRUE(f.run("click StartButton\nwait-for attack-bar 20\nwait 0.6"));
  GameHandler& g = f.game();
  ASSERT_TRUE(g.BossFight);
  g.Clap_txt->transform().setLocalScale({1, 1, 1});
  f.ui().UiElemets[4]->transform().setLocalScale({1, 1, 1});
  struct Box {
    std::string name;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  };
  auto boxOf = [](eng::SceneObject& root) {
    Box b{root.name()};
    std::vector<eng::SceneObject*> stack{&root};
    while (!stack.empty()) {
      eng::SceneObject* o = stack.back();
      stack.pop_back();
      if (!o->activeInHierarchy()) continue;
      auto* rt = o->get<eng::RectTransform>();
      if (rt && o->get<eng::Graphic>())
        for (const eng::Vec3& c : rt->worldCorners()) {
          b.x0 = std::min(b.x0, c.x), b.x1 = std::max(b.x1, c.x);
          b.y0 = std::min(b.y0, c.y), b.y1 = std::max(b.y1, c.y);
        }
      for (int i = 0; i < o->childCount(); ++i) stack.push_back(&o->child(i));
    }
    return b;
  };
  eng::SceneObject* bar = raisedBar(g);
  EXPECT_NEAR(bar->transform().localScale().y, 1.5f, 1e-3f);
  std::vector<Box> boxes;
  for (eng::SceneObject* o : {f.ui().BossHealthBar, g.Clap_txt, f.ui().UiElemets[4], bar,
                              f.scene().find("VerdictStamp"), f.scene().find("ShieldLine")}) {
    ASSERT_TRUE(o);
    o->setActive(true);
    boxes.push_back(boxOf(*o));
  }
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box &a = boxes[i], &b = boxes[j];
      bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
      EXPECT_TRUE(apart) << a.name << " [" << a.x0 << "," << a.y0 << " " << a.x1 << "," << a.y1
                         << "] and " << b.name << " [" << b.x0 << "," << b.y0 << " " << b.x1 << ","
                         << b.y1 << "]";
    }
}

// The start panel's fade reaches the title's words and the button's label: halfway through it
// they are half drawn, and they never outlast their plates.
TEST(DuelPresentation, StartPanelTextsFadeWithTheirPlates) {
  GameFixture f;
  f.boot();
  eng::SceneObject* title = f.scene().find("TitleText");
  eng::SceneObject* label = f.scene().find("StartButtonLabel");
  ASSERT_TRUE(title && label);
  EXPECT_EQ(drawAlpha(title), 1);
  ASSERT_TRUE(f.run("click StartButton\nwait 1.25"));
  for (eng::SceneObject* o : {title, label}) {
    float plate = o->parent()->get<eng::Image>()->color().a;
    EXPECT_GT(drawAlpha(o), 0.05f) << o->name();
    EXPECT_LT(drawAlpha(o), 0.95f) << o->name();
    EXPECT_LE(drawAlpha(o) * o->get<eng::Text>()->color().a, plate + 0.2f) << o->name();
  }
}

}  // namespace

// Reduced motion: a wrong attack (its bar shakes and flashes, the blocked blow kicks the camera
// and flashes the struck fighter) shows none of it, and the shaken bar is drawn at rest while
// its tween runs; the game's records are the same either way.
TEST(DuelPresentation, ReducedMotionDrawsNoKickNoFlashAndTheBarAtRest) {
  struct Seen {
    float kick = 0, barFlash = 0, meshFlash = 0, shake = 0, drawnShake = 0;
    std::vector<std::string> records;
  };
  auto play = [](bool reduced) {
    Seen seen;
    GameFixture f;
    if (reduced) f.store.setInt("ReducedMotion", 1);
    f.engine.runtime.journal.subscribe([&seen](const std::string& type, const eng::Json& j) {
      seen.records.push_back(type + " " + j.dump());
    });
    f.boot();
    EXPECT_TRUE(f.run("click StartButton\nwait-for attack-bar 15"));
    GameHandler& g = f.game();
    eng::SceneObject* bar = raisedBar(g);
    auto* rt = bar->get<eng::RectTransform>();
    const eng::Vec2 rest = rt->anchoredPosition();
    EXPECT_TRUE(f.run("tap wrong"));
    for (int i = 0; i < 150; ++i) {
      f.frames(1);
      seen.kick = std::max(seen.kick, glm::length(g.fovCamera().drawOffset));
      seen.barFlash = std::max(
          seen.barFlash, bar->child(bar->childCount() - 1).get<eng::RectTransform>()->drawAlpha);
      for (eng::Component* c : f.scene().registry<eng::MeshRenderer>())
        seen.meshFlash = std::max(seen.meshFlash, static_cast<eng::MeshRenderer*>(c)->flash);
      seen.shake = std::max(seen.shake, glm::length(rt->anchoredPosition() - rest));
      seen.drawnShake = std::max(seen.drawnShake,
                                 glm::length(rt->drawAt.value_or(rt->anchoredPosition()) - rest));
    }
    return seen;
  };
  Seen full = play(false), reduced = play(true);
  EXPECT_GT(full.kick, 0.01f);
  EXPECT_GT(full.barFlash, 0.1f);
  EXPECT_GT(full.meshFlash, 0.1f);
  EXPECT_GT(full.drawnShake, 5);
  EXPECT_EQ(reduced.kick, 0) << "the drawn eye does not move";
  EXPECT_EQ(reduced.barFlash, 0);
  EXPECT_EQ(reduced.meshFlash, 0);
  EXPECT_GT(reduced.shake, 5) << "the shake's tween runs as the rules say";
  EXPECT_EQ(reduced.drawnShake, 0);
  EXPECT_EQ(reduced.records, full.records);
}
