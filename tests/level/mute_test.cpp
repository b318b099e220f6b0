// The sound switch: the speaker button and the M key write "Mute" only when toggled, and set
// the platform's mute flag; a stored choice and --mute take effect from the start. The
// vibration switch beside it: shown only where the device can vibrate, "VibrationOff" written
// only when toggled.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "game_fixture.h"

using testing_support::GameFixture;

namespace {
eng::CueHub& hub(GameFixture& f) { return f.engine.runtime.cues; }
// Every button on screen still takes a press at its centre: the switch's button covers none of
// them, and nothing covers it.
void expectNothingCovered(GameFixture& f, const std::string& name = "MuteButton") {
  eng::Scene& scene = f.scene();
  int seen = 0;
  for (eng::Component* c : scene.registry<eng::Button>()) {
    eng::SceneObject& o = c->object();
    if (!o.activeInHierarchy()) continue;
    eng::Graphic* hit = eng::EventSystem::raycast(scene, eng::EventSystem::screenCenter(o));
    eng::SceneObject* owner = hit ? &hit->object() : nullptr;
    while (owner && !owner->get<eng::Button>()) owner = owner->parent();
    EXPECT_EQ(owner, &o) << o.name() << " is covered by "
                         << (owner ? owner->name()
                             : hit ? hit->object().name()
                                   : "nothing");
    seen += o.name() == name;
  }
  EXPECT_EQ(seen, 1) << "one " << name << " on screen";
}
// Nor does it sit over any other drawn element: its rectangle meets no other visible image or
// text, screen-wide layers (shades, covers) aside.
void expectClearOfOthers(GameFixture& f, const std::string& name = "MuteButton") {
  eng::Scene& scene = f.scene();
  eng::SceneObject* button = scene.find(name);
  ASSERT_NE(button, nullptr);
  auto box = [](eng::SceneObject& o) {
    auto c = o.get<eng::RectTransform>()->worldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
      y1 = std::max(y1, p.y);
    }
    return std::array<float, 4>{x0, y0, x1, y1};
  };
  auto mine = box(*button);
  const float screenArea = static_cast<float>(f.engine.runtime.screen.width) *
                           static_cast<float>(f.engine.runtime.screen.height);
  auto within = [&](eng::SceneObject* o) {
    for (; o; o = o->parent())
      if (o == button) return true;
    return false;
  };
  for (auto& o : scene.objects()) {
    if (!o->activeInHierarchy() || within(o.get()) || !o->get<eng::RectTransform>()) continue;
    auto* g = o->get<eng::Image>();
    bool drawn = (g && g->enabled() && g->color().a > 0.05f) || o->get<eng::Text>();
    if (!drawn) continue;
    auto b = box(*o);
    if ((b[2] - b[0]) * (b[3] - b[1]) > screenArea / 4) continue;
    bool meets = b[0] < mine[2] && mine[0] < b[2] && b[1] < mine[3] && mine[1] < b[3];
    EXPECT_FALSE(meets) << name << " meets " << o->name();
  }
}
void pressKey(GameFixture& f, char letter) {
  f.engine.runtime.input.queueKey(letter);
  f.frames(1);
}
}  // namespace

TEST(MuteSwitch, ButtonAndKeyToggleTheFlagAndTheStoredChoice) {
  GameFixture f;
  f.boot();
  // An untouched store keeps the key set it had: nothing is written until the player chooses.
  EXPECT_FALSE(f.store.find("Mute").has_value());
  EXPECT_FALSE(hub(f).muted());
  expectNothingCovered(f);
  expectClearOfOthers(f);
  ASSERT_TRUE(f.run("expect active MuteButton\nclick MuteButton\nwait 0.05"));
  EXPECT_EQ(f.store.getInt("Mute"), 1);
  EXPECT_TRUE(hub(f).muted());
  EXPECT_TRUE(f.run("expect active MuteCross\nexpect inactive MuteWaves"));
  int heardClicks = 0;
  const int listening = hub(f).subscribe(
      [&](const eng::CueEvent& e) { heardClicks += e.cue == eng::Cue::Click && !e.muted; });
  pressKey(f, 'm');
  EXPECT_EQ(f.store.getInt("Mute"), 0);
  EXPECT_FALSE(hub(f).muted());
  EXPECT_EQ(heardClicks, 1) << "turning the sound on is heard";
  hub(f).unsubscribe(listening);
  // Other letters do nothing; the key still works once the run has started and the button is
  // gone with the start panel.
  pressKey(f, 'n');
  EXPECT_FALSE(hub(f).muted());
  ASSERT_TRUE(f.run("click StartButton\nwait 0.1\nexpect inactive MuteButton"));
  pressKey(f, 'm');
  EXPECT_TRUE(hub(f).muted());
  EXPECT_EQ(f.store.getInt("Mute"), 1);
}

TEST(MuteSwitch, AStoredChoiceAndTheCommandLineMuteFromTheStart) {
  {
    GameFixture f;
    f.store.setInt("Mute", 1);
    f.boot();
    EXPECT_TRUE(hub(f).muted());
    EXPECT_TRUE(f.run("expect active MuteCross"));
    // The weapon room has its own button and shows the same choice.
    ASSERT_TRUE(
        f.run("click WeaponRoomButton\nwait-for scene \"Weapon Room\" 5\nwait 0.05\n"
              "expect active MuteButton\nexpect active MuteCross"));
    expectNothingCovered(f);
    expectClearOfOthers(f);
    ASSERT_TRUE(f.run("click MuteButton\nwait 0.05\nexpect active MuteWaves"));
    EXPECT_EQ(f.store.getInt("Mute"), 0);
  }
  {
    GameFixture f;
    hub(f).setMutedForRun(true);
    f.boot();
    EXPECT_TRUE(hub(f).muted());
    EXPECT_FALSE(f.store.find("Mute").has_value());
    // One toggle gives the sound back, whatever started it muted.
    ASSERT_TRUE(f.run("click MuteButton\nwait 0.05"));
    EXPECT_FALSE(hub(f).muted());
    EXPECT_EQ(f.store.getInt("Mute"), 0);
  }
}

TEST(VibrationSwitch, ShownBesideTheSpeakerOnlyWhereTheDeviceCanVibrate) {
  {
    GameFixture f;
    f.boot();
    EXPECT_TRUE(f.run("expect inactive VibrationButton"));
  }
  GameFixture f;
  hub(f).setCanVibrate(true);
  f.boot();
  EXPECT_FALSE(f.store.find("VibrationOff").has_value());
  EXPECT_FALSE(hub(f).vibrationOff());
  for (const char* scene : {"start panel", "weapon room"}) {
    SCOPED_TRACE(scene);
    if (std::string(scene) == "weapon room")
      ASSERT_TRUE(f.run("click WeaponRoomButton\nwait-for scene \"Weapon Room\" 5\nwait 0.05"));
    ASSERT_TRUE(f.run("expect active VibrationButton\nexpect active MuteButton"));
    expectNothingCovered(f, "VibrationButton");
    expectClearOfOthers(f, "VibrationButton");
    expectClearOfOthers(f, "MuteButton");
  }
  // Toggled in the weapon room: the key is written, the flag set, the cross shown; the sound
  // is untouched.
  ASSERT_TRUE(
      f.run("click VibrationButton\nwait 0.05\nexpect active VibrationCross\n"
            "expect inactive VibrationWaves"));
  EXPECT_EQ(f.store.getInt("VibrationOff"), 1);
  EXPECT_TRUE(hub(f).vibrationOff());
  EXPECT_FALSE(hub(f).muted());
  EXPECT_FALSE(f.store.find("Mute").has_value());
  // Back in the duel's start panel, the stored choice shows; a second toggle turns it on.
  ASSERT_TRUE(
      f.run("click MainMenuButton\nwait-for scene \"Relic Skirmish(RandomMap)\" 5\nwait 0.05\n"
            "expect active VibrationCross\nclick VibrationButton\nwait 0.05\n"
            "expect active VibrationWaves"));
  EXPECT_EQ(f.store.getInt("VibrationOff"), 0);
  EXPECT_FALSE(hub(f).vibrationOff());
}

TEST(VibrationSwitch, AStoredChoiceHoldsFromTheStart) {
  GameFixture f;
  hub(f).setCanVibrate(true);
  f.store.setInt("VibrationOff", 1);
  f.boot();
  EXPECT_TRUE(hub(f).vibrationOff());
  EXPECT_TRUE(f.run("expect active VibrationCross"));
}
