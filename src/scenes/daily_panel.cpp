/*
 * Builds the daily challenge's button and its result panel, and hands both to the UIHandler
 * through DailyButton and DailyPanel. Presses go back the same way, to StartDaily and DailyBack.
 * The texts set here are only initial values under fixed object names. Both listeners hold the
 * handler by reference, so it must outlive the buttons.
 */
#include "scenes/daily_panel.h"

#include "data/keys.h"
#include "data/ui_names.h"
#include "level/ui_handler.h"
#include "platform/engine/engine.h"
#include "scenes/mode_row.h"

namespace scenes {

namespace {
SceneObject& line(eng::Scene& s, SceneObject& parent, const std::string& name, float y, float h,
                  const std::string& str, float size, Color color) {
  SceneObject& o = rect(s, &parent, name, {0.5f, 0.5f}, {0, y}, {600, h});
  text(o, str, size, color);
  return o;
}
}  // namespace

// With a stored level of 0 nothing is built and ui.DailyButton stays as it was.
void addDailyButton(eng::Scene& s, UIHandler& ui) {
  // Shown from the second level on: the first start's rules stay the first level's own.
  if (eng::store().getInt(data::key::lvl) < 1) return;
  SceneObject& b = addModeButton(s, modeRow(s), "DailyButton", "DAILY");
  b.get<eng::Button>()->addListener([&ui] { ui.StartDaily(); });
  SceneObject& badge = rect(s, &b, "DailyStreakBadge", {1, 1}, {-12, -4}, {120, 40});
  // The badge overlaps the button's corner, so it is kept from being a press target itself.
  image(badge, sprite("rounded"), pal::kLevelPlate).raycastTarget = false;
  text(rect(s, &badge, "DailyStreakText", {0.5f, 0.5f}, {0, 0}, {112, 36}), "Streak 0", 24,
       pal::kGoldText);
  ui.DailyButton = &b;
}

SceneObject& buildDailyPanel(eng::Scene& s, SceneObject& canvas, UIHandler& ui) {
  SceneObject& panel = fill(s, &canvas, "DailyPanel");
  panel.setTag(data::ui::kOverlayTag);
  image(fill(s, &panel, "DailyShade"), sprite("rect"), pal::kPanelDim);
  // The card spans y -230 to 410 about the middle; BACK's top edge is at -330 + 55 = -275, so it
  // sits 45 units below the card.
  image(rect(s, &panel, "DailyCard", {0.5f, 0.5f}, {0, 90}, {620, 640}), sprite("rounded"),
        pal::kCard)
      .raycastTarget = false;
  line(s, panel, "DailyTitle", 330, 110, "DAILY WON!", 76, pal::kGoldText);
  line(s, panel, "DailyStreakLabel", 235, 50, "STREAK", 32, pal::kTextLight);
  line(s, panel, "DailyStreak", 165, 90, "0 days", 72, pal::kGoldText);
  line(s, panel, "DailyBest", 95, 50, "Best 0", 34, pal::kTextLight);
  line(s, panel, "DailyReward", -10, 70, "+100", 52, pal::kGoldText);
  line(s, panel, "DailyNext", -120, 60, "Tomorrow: EASY", 38, pal::kTextLight);
  button(s, &panel, "DailyBackButton", {0.5f, 0.5f}, {0, -330}, {380, 110}, "BACK", pal::kButtonGo)
      .get<eng::Button>()
      ->addListener([&ui] { ui.DailyBack(); });
  panel.setActive(false);
  ui.DailyPanel = &panel;
  return panel;
}

}  // namespace scenes
