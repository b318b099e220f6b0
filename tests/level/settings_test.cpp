// The settings panel and the tap calibration: the gear opens one overlay that keeps presses off
// the panel under it, each row presses the one switch that writes its key (and only when
// toggled), and a calibration keeps the median of its taps or, with too few, the old value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "level/calibration.h"
#include "level/motion_switch.h"

using testing_support::GameFixture;

namespace {

std::string textOf(GameFixture& f, const std::string& name) {
  return f.scene().find(name)->get<eng::Text>()->text;
}

Calibration& calibration(GameFixture& f) {
  return *f.scene().find("CalibrationPanel")->get<Calibration>();
}

// Opens the calibration and taps once near each crossing, `misses` seconds off it (one entry a
// crossing; NaN: no tap), then lets the run end.
void calibrate(GameFixture& f, const std::vector<double>& misses) {
  ASSERT_TRUE(f.run("click SettingsButton\nclick CalibrateButton\nexpect active CalibrationPanel"));
  Calibration& cal = calibration(f);
  ASSERT_TRUE(cal.running());
  for (size_t k = 0; k < misses.size(); ++k) {
    if (std::isnan(misses[k])) continue;
    double at = cal.runStart() + Calibration::kFirstCrossing +
                static_cast<double>(k) * Calibration::kPass + misses[k];
    // The press is queued in the frame whose interval holds its moment.
    while (f.clock().realTime() + 1.0 / 60 < at) f.frames(1);
    f.engine.runtime.input.queuePress(eng::Input::nowhere(), at);
    f.frames(1);
  }
  ASSERT_TRUE(f.until([&] { return !cal.running(); }, 25));
}

}  // namespace

TEST(Settings, TheGearOpensAnOverlayThatKeepsPressesOffTheStartPanel) {
  GameFixture f;
  f.boot();
  ASSERT_TRUE(
      f.run("expect inactive SettingsPanel\nclick SettingsButton\nwait 0.1\n"
            "expect active SettingsPanel\nexpect active SoundToggle\n"
            "expect active MotionToggle\nexpect active CalibrateButton"));
  EXPECT_EQ(textOf(f, "VersionText").rfind("Version ", 0), 0u);
  // A press on the panel's shade, away from its buttons, is not a press on the start panel.
  ASSERT_TRUE(f.run("tap\nwait 0.5\nexpect not running\nexpect active StartPanel"));
  // Calibration over settings: each close goes back one step.
  ASSERT_TRUE(
      f.run("click CalibrateButton\nexpect active CalibrationPanel\n"
            "click CalibrationCloseButton\nexpect inactive CalibrationPanel\n"
            "expect active SettingsPanel\nclick SettingsCloseButton\n"
            "expect inactive SettingsPanel\ntap\nwait 0.1\nexpect running"));
  // The gear goes with the pre-run menu.
  EXPECT_TRUE(f.run("expect inactive SettingsButton"));
}

TEST(Settings, TheWeaponRoomHasTheSamePanel) {
  GameFixture f;
  f.boot();
  ASSERT_TRUE(
      f.run("click WeaponRoomButton\nwait-for scene \"Weapon Room\" 5\nwait 0.5\n"
            "click SettingsButton\nexpect active SettingsPanel\n"
            "click Sword_Btn\nexpect active SettingsPanel\n"
            "click SettingsCloseButton\nexpect inactive SettingsPanel"));
}

TEST(Settings, EachRowWritesItsKeyOnlyWhenToggled) {
  GameFixture f;
  f.boot();
  ASSERT_TRUE(
      f.run("click SettingsButton\nwait 0.2\nclick SettingsCloseButton\n"
            "click SettingsButton"));
  for (const char* key : {"Mute", "VibrationOff", "ReducedMotion", "RenderScale", "TapOffsetMs"})
    EXPECT_FALSE(f.store.find(key).has_value()) << key << ": opening and closing writes nothing";
  EXPECT_EQ(textOf(f, "SoundToggleLabel"), "ON");
  EXPECT_EQ(textOf(f, "MotionToggleLabel"), "OFF");
  EXPECT_EQ(textOf(f, "TapOffsetText"), "0 ms");

  ASSERT_TRUE(f.run("click SoundToggle\nclick MotionToggle\nwait 0.05"));
  EXPECT_EQ(f.store.getInt("Mute"), 1);
  EXPECT_TRUE(f.engine.runtime.cues.muted());
  EXPECT_EQ(textOf(f, "SoundToggleLabel"), "OFF");
  EXPECT_EQ(f.store.getInt("ReducedMotion"), 1);
  EXPECT_TRUE(MotionSwitch::Reduced);
  EXPECT_EQ(textOf(f, "MotionToggleLabel"), "ON");
  // The M key is the same switch: the row follows it.
  f.engine.runtime.input.queueKey('m');
  f.frames(2);
  EXPECT_EQ(textOf(f, "SoundToggleLabel"), "ON");
  EXPECT_EQ(f.store.getInt("Mute"), 0);

  f.store.setInt("TapOffsetMs", 60);
  f.frames(1);
  EXPECT_EQ(textOf(f, "TapOffsetText"), "+60 ms");
  // An edited value beyond the calibration's range shows as the limit the judgement uses.
  f.store.setInt("TapOffsetMs", 400);
  f.frames(1);
  EXPECT_EQ(textOf(f, "TapOffsetText"), "+150 ms");
  ASSERT_TRUE(f.run("click ResetOffsetButton\nwait 0.05"));
  EXPECT_EQ(f.store.getInt("TapOffsetMs"), 0);
  EXPECT_EQ(textOf(f, "TapOffsetText"), "0 ms");
}

// The scene's detail goes round its choices, each written and handed to the drawing at once; a
// stored value the game never writes shows as the drawing reads it and goes on from there.
TEST(Settings, DetailGoesRoundTheDrawingScales) {
  GameFixture f;
  f.boot();
  ASSERT_TRUE(f.run("click SettingsButton"));
  EXPECT_EQ(textOf(f, "DetailToggleLabel"), "AUTO");
  EXPECT_EQ(f.engine.runtime.screen.renderScaleChoice, -1);
  const std::pair<const char*, int> round[] = {
      {"100%", 100}, {"85%", 85}, {"70%", 70}, {"50%", 50}, {"AUTO", 0}};
  for (const auto& [shown, percent] : round) {
    ASSERT_TRUE(f.run("click DetailToggle\nwait 0.05"));
    EXPECT_EQ(textOf(f, "DetailToggleLabel"), shown);
    EXPECT_EQ(f.store.getInt("RenderScale"), percent) << shown;
    EXPECT_EQ(f.engine.runtime.screen.renderScaleChoice, percent) << shown;
  }
  const std::tuple<int, const char*, int> edited[] = {{60, "60%", 50}, {10, "AUTO", 100}};
  for (const auto& [stored, shown, next] : edited) {
    f.store.setInt("RenderScale", stored);
    f.frames(1);
    EXPECT_EQ(textOf(f, "DetailToggleLabel"), shown);
    ASSERT_TRUE(f.run("click DetailToggle\nwait 0.05"));
    EXPECT_EQ(f.store.getInt("RenderScale"), next) << stored;
  }
}

TEST(Settings, VibrationRowOnlyWhereTheDeviceCanVibrate) {
  for (bool can : {false, true}) {
    GameFixture f;
    f.engine.runtime.cues.setCanVibrate(can);
    f.boot();
    ASSERT_TRUE(f.run("click SettingsButton"));
    EXPECT_EQ(f.scene().find("VibrationToggle") != nullptr, can);
    // The rows close up over a hidden one.
    float motionY = f.scene().find("MotionRow")->get<eng::RectTransform>()->anchoredPosition().y;
    float soundY = f.scene().find("SoundRow")->get<eng::RectTransform>()->anchoredPosition().y;
    EXPECT_NEAR(soundY - motionY, can ? 236 : 118, 0.5f) << can;
    if (can) {
      ASSERT_TRUE(f.run("click VibrationToggle\nwait 0.05"));
      EXPECT_EQ(f.store.getInt("VibrationOff"), 1);
      EXPECT_EQ(textOf(f, "VibrationToggleLabel"), "OFF");
    }
  }
}

TEST(Calibration, OffsetIsTheMedianOfTheKeptTaps) {
  struct Case {
    std::vector<double> misses;
    std::optional<int32_t> want;
  } cases[] = {
      // Twelve taps: the median of an even count is the mean of the middle two.
      {{0.03, 0.04, 0.05, 0.04, 0.06, 0.02, 0.04, 0.05, 0.03, 0.04, 0.05, 0.04}, 40},
      {{-0.03, -0.02, -0.04, -0.03, -0.03, -0.05, -0.02, -0.03, -0.03}, -30},
      // Far taps are no attempt at the crossing: dropped, not pulled in.
      {{0.04, 0.04, 0.04, 0.04, 0.04, 0.04, 0.04, 0.04, 0.149, 0.4, -0.3, 0.9}, 40},
      {{0.15, 0.15, 0.15, 0.15, 0.15, 0.15, 0.15, 0.15}, 150},
      // Fewer than eight kept: none.
      {{0.04, 0.04, 0.04, 0.04, 0.04, 0.04, 0.04, 0.2, 0.3, 0.5}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Calibration::offsetFrom(c.misses), c.want);
}

TEST(Calibration, ScriptedTapsGiveTheMedianAndTooFewKeepTheOldValue) {
  constexpr double no = std::numeric_limits<double>::quiet_NaN();
  {
    GameFixture f;
    f.boot();
    calibrate(f, {0.05, 0.06, 0.04, 0.05, 0.07, 0.05, 0.03, 0.05, 0.06, 0.05, 0.4, no});
    EXPECT_EQ(f.store.getInt("TapOffsetMs"), 50);
    EXPECT_EQ(textOf(f, "CalibrationStatus"), "Saved: +50 ms");
    EXPECT_EQ(textOf(f, "CalibrationCount"), "10 / 12");
    EXPECT_TRUE(
        f.run("expect active CalibrateAgainButton\nclick CalibrationCloseButton\n"
              "expect text TapOffsetText \"+50 ms\""));
  }
  {
    GameFixture f;
    f.store.setInt("TapOffsetMs", -20);
    f.boot();
    calibrate(f, {0.05, 0.06, 0.04, no, 0.5, no, -0.3, 0.05, no, 0.05, 0.4, no});
    EXPECT_EQ(f.store.getInt("TapOffsetMs"), -20);
    EXPECT_EQ(textOf(f, "CalibrationStatus"), "Try again");
    // Again starts a new run from the left end.
    ASSERT_TRUE(f.run("click CalibrateAgainButton"));
    EXPECT_TRUE(calibration(f).running());
  }
}

// The click follows mute, and a muted calibration measures the same.
TEST(Calibration, MuteSilencesTheClickAndChangesNothingElse) {
  auto run = [](bool muted) {
    GameFixture f;
    if (muted) f.store.setInt("Mute", 1);
    int clicks = 0, heard = 0;
    f.engine.runtime.cues.subscribe([&](const eng::CueEvent& e) {
      if (e.cue != eng::Cue::Calibration) return;
      ++clicks;
      heard += !e.muted;
    });
    f.boot();
    calibrate(f, {0.02, 0.03, 0.01, 0.02, 0.04, 0.02, 0.02, 0.03, 0.01, 0.02, 0.02, 0.03});
    EXPECT_EQ(clicks, Calibration::kCrossings);
    EXPECT_EQ(heard, muted ? 0 : Calibration::kCrossings);
    return f.store.getInt("TapOffsetMs");
  };
  EXPECT_EQ(run(true), run(false));
}
