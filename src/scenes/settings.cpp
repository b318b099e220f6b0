/*
 * Builds the settings overlay, the tap timing overlay opened from it, and the gear's picture. The
 * builders create the pieces and give SettingsPanel and Calibration pointers to them; presses then
 * call those behaviours' methods. The gear opens the settings, CALIBRATE goes on to the timing
 * overlay, and that overlay's CLOSE goes back through SettingsPanel. The mute and vibration
 * switches are looked up by name, so they have to be in the scene before buildSettings runs, while
 * the motion switch is created here.
 */
#include "scenes/settings.h"

#include <cmath>
#include <string>

#include "level/calibration.h"
#include "level/motion_switch.h"
#include "level/mute_switch.h"
#include "level/settings_panel.h"
#include "level/vibration_switch.h"
#include "scenes/mute_button.h"

#ifndef RELIC_VERSION
// Used when the build defines no version, giving "Version dev" on the panel. A build that does
// define it must give a quoted string, because it is appended to a std::string.
#define RELIC_VERSION "dev"
#endif

namespace scenes {

namespace {

// The widths leave 40 of card on either side of a row, and the step leaves a gap of 18 between
// rows 100 high.
constexpr float kCardWidth = 620, kRowWidth = 540, kRowHeight = 100, kRowStep = 118;
constexpr Vec2 kToggleSize{170, 84};

SceneObject& label(eng::Scene& s, SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                   const std::string& str, float fontSize, Color color,
                   eng::Text::Align align = eng::Text::Align::Center) {
  SceneObject& o = rect(s, &parent, name, {0.5f, 0.5f}, pos, size);
  text(o, str, fontSize, color).align = align;
  return o;
}

// A full-screen overlay: a shade that takes every press not meant for its buttons (so none
// reaches the panel under it), then (children 1 and 2) a card and its title.
SceneObject& overlay(eng::Scene& s, SceneObject& canvas, const std::string& name, Vec2 cardSize,
                     const std::string& title) {
  // The order of creation matters: shade, card and title become children 0, 1 and 2, and
  // buildSettings fetches the card and title by those numbers. Anything added earlier would shift
  // them.
  SceneObject& root = fill(s, &canvas, name);
  root.setTag("overlay");
  image(fill(s, &root, name + "Shade"), sprite("rect"), pal::kPanelDim);
  image(rect(s, &root, name + "Card", {0.5f, 0.5f}, {0, 0}, cardSize), sprite("rounded"),
        pal::kSettingsCard);
  label(s, root, name + "Title", {0, cardSize.y / 2 - 70}, {kCardWidth - 60, 80}, title, 54,
        pal::kGoldText);
  return root;
}

// Each row is made at the panel's centre, so the rows lie on top of one another until they are
// placed; the list and spacing for that go to SettingsPanel. The caption spans -270 to 80, which
// clears a toggle's left edge at 100 by 20.
SceneObject& row(eng::Scene& s, SceneObject& panel, const std::string& name,
                 const std::string& caption) {
  SceneObject& r = rect(s, &panel, name, {0.5f, 0.5f}, {0, 0}, {kRowWidth, kRowHeight});
  label(s, r, name + "Label", {-95, 0}, {350, 60}, caption, 38, pal::kSettingsLabel,
        eng::Text::Align::Left);
  return r;
}

SettingsPanel::Toggle toggle(eng::Scene& s, SceneObject& r, const std::string& name,
                             void (SettingsPanel::*press)(), SettingsPanel& panel) {
  // The centre comes to 270 - 85 = 185, which puts the toggle's right edge flush with the row's at
  // 270.
  SceneObject& b = button(s, &r, name, {0.5f, 0.5f}, {kRowWidth / 2 - kToggleSize.x / 2, 0},
                          kToggleSize, "ON", pal::kToggleOn);
  // The member pointer is copied into the listener, but the panel is held by reference and must
  // outlive the button.
  b.get<eng::Button>()->addListener([&panel, press] { (panel.*press)(); });
  // Relies on button() making its caption the first child; the plate and caption go back together
  // so the panel can redraw both.
  return {b.get<eng::Image>(), b.child(0).get<eng::Text>()};
}

}  // namespace

// The gear: a wheel of eight teeth round a hole, on the switches' round plate.
SceneObject& settingsButton(eng::Scene& s, SceneObject& parent, Vec2 anchor, Vec2 pos) {
  // Only the picture is made here; buildSettings adds the Button that opens the panel.
  SceneObject& b = switchPlate(s, parent, "SettingsButton", anchor, pos, pal::kGearPlate);
  for (int i = 0; i < 8; ++i) {
    float a = static_cast<float>(i) * 45.0f;
    float rad = glm::radians(a);
    // Sine for x and cosine for y start at the top and go clockwise: tooth 0 is at (0, 19), tooth
    // 2 at (19, 0). Positive angles turn the other way, hence -a below, which keeps each tooth
    // pointing outward.
    SceneObject& tooth =
        rect(s, &b, "Tooth", {0.5f, 0.5f}, {19 * std::sin(rad), 19 * std::cos(rad)}, {11, 14});
    tooth.transform().setLocalEulerAngles({0, 0, -a});
    image(tooth, sprite("rect"), pal::kGear);
  }
  // The wheel's radius of 18 covers the teeth's inner ends, which reach in to 12, and leaves 8
  // showing out to 26. It must come after the teeth, and the hole after the wheel.
  image(rect(s, &b, "Wheel", {0.5f, 0.5f}, {0, 0}, {36, 36}), sprite("circle"), pal::kGear);
  image(rect(s, &b, "Hole", {0.5f, 0.5f}, {0, 0}, {14, 14}), sprite("circle"), pal::kGearHole);
  return b;
}

namespace {

// The calibration bar: the duel bar's width and needle, one gold mark in the middle that
// flashes as the needle crosses it.
Calibration& buildCalibration(eng::Scene& s, SceneObject& canvas, SettingsPanel& settings) {
  SceneObject& root = overlay(s, canvas, "CalibrationPanel", {kCardWidth, 780}, "TAP TIMING");
  auto& cal = root.add<Calibration>();
  cal.Status = label(s, root, "CalibrationStatus", {0, 200}, {kCardWidth - 60, 60}, "", 30,
                     pal::kSettingsNote)
                   .get<eng::Text>();
  SceneObject& bar =
      rect(s, &root, "CalibrationBar", {0.5f, 0.5f}, {0, 60}, {2 * Calibration::kHalfWidth, 56});
  image(bar, sprite("rounded"), pal::kCalibrationTrack);
  SceneObject& flash = rect(s, &bar, "CalibrationFlash", {0.5f, 0.5f}, {0, 0}, {44, 100});
  image(flash, sprite("rounded"), pal::kCalibrationFlash).raycastTarget = false;
  // The flash starts invisible through its draw alpha while its object stays active. Made before
  // the mark and needle, it is drawn beneath them, and at 44 by 100 it shows round the mark's 6 by
  // 84.
  flash.get<eng::RectTransform>()->drawAlpha = 0;
  image(rect(s, &bar, "CalibrationMark", {0.5f, 0.5f}, {0, 0}, {6, 84}), sprite("rect"),
        pal::kCalibrationMark);
  SceneObject& needle =
      rect(s, &bar, "CalibrationNeedle", {0.5f, 0.5f}, {-Calibration::kHalfWidth, 0}, {8, 84});
  image(needle, sprite("rect"), pal::kNeedle);
  cal.Needle = &needle;
  // Mark is the flash, not the thin CalibrationMark line, which no pointer is kept to.
  cal.Mark = &flash;
  cal.Count = &text(rect(s, &root, "CalibrationCount", {0.5f, 0.5f}, {0, -60}, {300, 60}), "", 42,
                    pal::kGoldText);
  SceneObject& again = button(s, &root, "CalibrateAgainButton", {0.5f, 0.5f}, {0, -170}, {300, 90},
                              "AGAIN", pal::kButtonSecondary);
  again.get<eng::Button>()->addListener([&cal] { cal.Begin(); });
  cal.AgainButton = &again;
  button(s, &root, "CalibrationCloseButton", {0.5f, 0.5f}, {0, -290}, {380, 100}, "CLOSE",
         pal::kButtonGo)
      .get<eng::Button>()
      ->addListener([&settings] { settings.CloseCalibration(); });
  root.setActive(false);
  return cal;
}

}  // namespace

void buildSettings(eng::Scene& s, SceneObject& canvas, SceneObject& gear) {
  auto& motion = node(s, nullptr, "MotionSwitch").add<MotionSwitch>();
  SceneObject& root = overlay(s, canvas, "SettingsPanel", {kCardWidth, 900}, "SETTINGS");
  auto& panel = root.add<SettingsPanel>();
  // If the scene has no such switch, the pointer keeps the value it had in SettingsPanel.
  if (SceneObject* o = s.find("MuteSwitch")) panel.Sound = o->get<MuteSwitch>();
  if (SceneObject* o = s.find("VibrationSwitch")) panel.Vibration = o->get<VibrationSwitch>();
  panel.Motion = &motion;

  SceneObject& sound = row(s, root, "SoundRow", "Sound");
  panel.SoundToggle = toggle(s, sound, "SoundToggle", &SettingsPanel::ToggleSound, panel);
  SceneObject& vibration = row(s, root, "VibrationRow", "Vibration");
  panel.VibrationToggle =
      toggle(s, vibration, "VibrationToggle", &SettingsPanel::ToggleVibration, panel);
  panel.VibrationRow = &vibration;
  SceneObject& motionRow = row(s, root, "MotionRow", "Reduced motion");
  panel.MotionToggle = toggle(s, motionRow, "MotionToggle", &SettingsPanel::ToggleMotion, panel);
  SceneObject& detail = row(s, root, "DetailRow", "Scene detail");
  panel.DetailToggle = toggle(s, detail, "DetailToggle", &SettingsPanel::NextDetail, panel);
  // The calibration: its value on the row, its two buttons on the row below.
  SceneObject& timing = row(s, root, "TimingRow", "Tap timing");
  panel.OffsetText = &text(rect(s, &timing, "TapOffsetText", {0.5f, 0.5f},
                                {kRowWidth / 2 - kToggleSize.x / 2, 0}, {kToggleSize.x, 60}),
                           "0 ms", 38, pal::kGoldText);
  // A row without a caption, the same size as the others, so it takes one step in the list.
  // CALIBRATE spans -260 to 70 and RESET 90 to 270, ending in line with the toggles above.
  SceneObject& timingButtons =
      rect(s, &root, "TimingButtons", {0.5f, 0.5f}, {0, 0}, {kRowWidth, kRowHeight});
  button(s, &timingButtons, "CalibrateButton", {0.5f, 0.5f}, {-95, 0}, {330, 88}, "CALIBRATE",
         pal::kButtonSecondary)
      .get<eng::Button>()
      ->addListener([&panel] { panel.OpenCalibration(); });
  button(s, &timingButtons, "ResetOffsetButton", {0.5f, 0.5f}, {180, 0}, {180, 88}, "RESET",
         pal::kToggleOff)
      .get<eng::Button>()
      ->addListener([&panel] { panel.ResetOffset(); });
  SceneObject& version = label(s, root, "VersionText", {0, 0}, {kCardWidth - 60, 50},
                               std::string("Version ") + RELIC_VERSION, 28, pal::kSettingsNote);
  SceneObject& close = button(s, &root, "SettingsCloseButton", {0.5f, 0.5f}, {0, 0}, {380, 100},
                              "CLOSE", pal::kButtonGo);
  close.get<eng::Button>()->addListener([&panel] { panel.Close(); });
  // The version text and the CLOSE button count as rows too, so they are laid out along with the
  // rest. A new row has to be added here as well, or it stays at the centre.
  panel.Rows = {&sound, &vibration, &motionRow, &detail, &timing, &timingButtons, &version, &close};
  panel.Title = &root.child(2);
  panel.Card = &root.child(1);
  panel.RowStep = kRowStep;
  panel.HeadRoom = 200;
  panel.FootRoom = 95;
  root.setActive(false);

  // Built after the settings overlay so that it is drawn over it. Each side needs the other: the
  // timing overlay's CLOSE calls the panel, and the panel gets its pointers to the calibration
  // only now, so it must not be opened before this.
  Calibration& cal = buildCalibration(s, canvas, panel);
  panel.Calibrator = &cal;
  panel.CalibrationPanel = &cal.object();
  // The gear gets its Button here because the press needs the finished panel; the object passed in
  // should not bring a Button of its own.
  gear.add<eng::Button>().addListener([&panel] { panel.Open(); });
}

}  // namespace scenes
