/*
 * Builds the round plate for a switch button and, on it, a speaker icon pieced together from plain
 * sprites. Both the sound-on and the sound-off marks are created here and handed by pointer to the
 * switch, which lives on an object outside the button.
 */
#include "scenes/mute_button.h"

#include "level/mute_switch.h"

namespace scenes {

SceneObject& switchPlate(eng::Scene& s, SceneObject& parent, const std::string& name, Vec2 anchor,
                         Vec2 pos, eng::Color plate) {
  constexpr float kSize = 76;
  SceneObject& b = rect(s, &parent, name, anchor, pos, {kSize, kSize});
  image(b, sprite("circle"), plate);
  return b;
}

SceneObject& muteButton(eng::Scene& s, SceneObject& parent, Vec2 anchor, Vec2 pos) {
  SceneObject& b = switchPlate(s, parent, "MuteButton", anchor, pos, pal::kMutePlate);
  // The speaker: a box and a flaring cone in steps, both drawn left of the centre.
  SceneObject& box = rect(s, &b, "Box", {0.5f, 0.5f}, {-15, 0}, {10, 16});
  image(box, sprite("rect"), pal::kSpeaker);
  // Steps are 4 wide and 4 apart, so they join without gaps: centres -8, -4 and 0, heights 20, 28
  // and 36, the first starting at -10, where the box ends.
  for (int i = 0; i < 3; ++i) {
    SceneObject& step = rect(s, &b, "Cone", {0.5f, 0.5f}, {-8.0f + 4.0f * static_cast<float>(i), 0},
                             {4, 20.0f + 8.0f * static_cast<float>(i)});
    image(step, sprite("rect"), pal::kSpeaker);
  }
  // Sound on: three rising bars; off: a cross.
  SceneObject& waves = rect(s, &b, "MuteWaves", {0.5f, 0.5f}, {14, 0}, {24, 30});
  for (int i = 0; i < 3; ++i) {
    SceneObject& bar =
        rect(s, &waves, "Wave", {0.5f, 0.5f}, {-8.0f + 8.0f * static_cast<float>(i), 0},
             {4, 10.0f + 9.0f * static_cast<float>(i)});
    image(bar, sprite("rounded"), pal::kSpeaker);
  }
  SceneObject& cross = rect(s, &b, "MuteCross", {0.5f, 0.5f}, {15, 1}, {28, 34});
  text(cross, "\u00d7", 46, pal::kMutedCross);

  auto& sw = switchBehind<MuteSwitch>(s, b, "MuteSwitch");
  sw.Waves = &waves;
  sw.Cross = &cross;
  // Callers get the plate, not the switch, so a tag they set leaves the switch's object alone.
  return b;
}

}  // namespace scenes
