/*
 * Draws a phone icon from plain shapes on a switch plate, then hands the plate, the wave group and
 * the cross to a VibrationSwitch.
 */
#include "scenes/vibration_button.h"

#include "level/vibration_switch.h"
#include "scenes/mute_button.h"

namespace scenes {

SceneObject& vibrationButton(eng::Scene& s, SceneObject& parent, Vec2 anchor, Vec2 pos) {
  SceneObject& b = switchPlate(s, parent, "VibrationButton", anchor, pos, pal::kVibrationPlate);
  // A phone upright in the middle, shaking lines either side of it.
  SceneObject& phone = rect(s, &b, "Phone", {0.5f, 0.5f}, {0, 0}, {20, 34});
  image(phone, sprite("rounded"), pal::kPhoneBody);
  SceneObject& screen = rect(s, &phone, "Screen", {0.5f, 0.5f}, {0, 1}, {14, 24});
  image(screen, sprite("rect"), pal::kPhoneScreen);
  // One parent for the four lines, so the switch needs a single pointer to reach them together.
  SceneObject& waves = rect(s, &b, "VibrationWaves", {0.5f, 0.5f}, {0, 0}, {56, 30});
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < 2; ++i) {
      // Side mirrors the pair: i = 0 gives x = ±16 and height 18, i = 1 gives ±23 and 12, so the
      // lines shrink outward and stay inside the 56-wide group.
      float x = static_cast<float>(side) * (16.0f + 7.0f * static_cast<float>(i));
      SceneObject& line =
          rect(s, &waves, "Wave", {0.5f, 0.5f}, {x, 0}, {4, 18.0f - 6.0f * static_cast<float>(i)});
      image(line, sprite("rounded"), pal::kPhoneBody);
    }
  SceneObject& cross = rect(s, &b, "VibrationCross", {0.5f, 0.5f}, {18, 12}, {28, 34});
  text(cross, "\u00d7", 40, pal::kVibrationCross);

  auto& sw = switchBehind<VibrationSwitch>(s, b, "VibrationSwitch");
  sw.Button = &b;
  sw.Waves = &waves;
  sw.Cross = &cross;
  return b;
}

}  // namespace scenes
