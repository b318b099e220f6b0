/*
 * Builds the start panel's row of mode buttons and spaces the whole row again after each addition,
 * working only from the row's children.
 */
#include "scenes/mode_row.h"

#include <algorithm>
#include <vector>

#include "scenes/gameplay_ui.h"

namespace scenes {

namespace {
constexpr float kRowWidth = 660, kButtonHeight = 84, kGap = 18, kMaxButtonWidth = 240;
}  // namespace

SceneObject& buildModeRow(eng::Scene& s, SceneObject& startPanel) {
  SceneObject& row =
      rect(s, &startPanel, kModeRow, {0.5f, 0.5f}, {0, kModeRowY}, {kRowWidth, kButtonHeight});
  row.setTag("menu");
  // Shares its group height with the start button and WEAPONS, so the stack shifts together.
  keepShareOfHeight(row, kStartStackY);
  return row;
}

SceneObject& modeRow(eng::Scene& s) { return *s.find(kModeRow); }

SceneObject& addModeButton(eng::Scene& s, SceneObject& row, const std::string& name,
                           const std::string& label) {
  // Position and width are provisional: layoutModeRow sets both.
  SceneObject& b = button(s, &row, name, {0.5f, 0.5f}, {0, 0}, {kMaxButtonWidth, kButtonHeight},
                          label, pal::kButtonSecondary);
  layoutModeRow(row);
  return b;
}

void layoutModeRow(SceneObject& row) {
  std::vector<eng::RectTransform*> buttons;
  for (eng::Transform* t : row.transform().children())
    if (t->object().get<eng::Button>()) buttons.push_back(t->object().get<eng::RectTransform>());
  if (buttons.empty()) return;
  const float n = static_cast<float>(buttons.size());
  // Two buttons stay at the 240 cap; three get (660 - 36) / 3 = 208 each.
  const float w = std::min(kMaxButtonWidth, (kRowWidth - kGap * (n - 1)) / n);
  // Centre of the first button, with the group centred on 0: three stand at -226, 0 and 226.
  float x = -(w * n + kGap * (n - 1)) / 2 + w / 2;
  for (eng::RectTransform* r : buttons) {
    r->setAnchoredPosition({x, 0});
    r->sizeDelta = {w, kButtonHeight};
    x += w + kGap;
  }
}

}  // namespace scenes
