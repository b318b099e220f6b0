#include "level/settings_panel.h"

#include <string>

#include "data/keys.h"
#include "data/palette.h"
#include "level/calibration.h"
#include "level/motion_switch.h"
#include "level/mute_switch.h"
#include "level/vibration_switch.h"
#include "platform/ui/ui.h"

using namespace eng;

namespace {
void showToggle(const SettingsPanel::Toggle& t, bool on) {
  if (t.state) t.state->text = on ? "ON" : "OFF";
  if (t.plate) t.plate->setColor(on ? pal::kToggleOn : pal::kToggleOff);
}
}  // namespace

SettingsPanel::SettingsPanel() {
  expose("Open", &SettingsPanel::Open);
  expose("Close", &SettingsPanel::Close);
  expose("OpenCalibration", &SettingsPanel::OpenCalibration);
  expose("CloseCalibration", &SettingsPanel::CloseCalibration);
  expose("ResetOffset", &SettingsPanel::ResetOffset);
}

void SettingsPanel::onEnable() { show(); }

// The switches change from elsewhere too (the M key, the speaker button), so the rows follow
// them rather than remember.
void SettingsPanel::update() { show(); }

void SettingsPanel::Open() {
  if (CalibrationPanel) CalibrationPanel->setActive(false);
  object().setActive(true);
}

void SettingsPanel::Close() {
  if (CalibrationPanel) CalibrationPanel->setActive(false);
  object().setActive(false);
}

void SettingsPanel::ToggleSound() {
  if (Sound) Sound->Toggle();
  show();
}

void SettingsPanel::ToggleVibration() {
  if (Vibration) Vibration->Toggle();
  show();
}

void SettingsPanel::ToggleMotion() {
  if (Motion) Motion->Toggle();
  show();
}

namespace {
// The fixed scales in turn after AUTO, in percent: the drawing's own steps.
constexpr int kDetailScales[] = {100, 85, 70, 50};
bool automatic(int percent) { return percent < 25 || percent > 100; }
}  // namespace

void SettingsPanel::NextDetail() {
  const int now = data::read(store(), data::key::RenderScale);
  // From AUTO to the full scale, then each smaller one, then AUTO again; a value between the
  // steps (a store edited by hand) goes on to the next smaller step.
  int next = 0;
  for (int scale : kDetailScales)
    if (automatic(now) || scale < now) {
      next = scale;
      break;
    }
  data::write(store(), data::key::RenderScale, next);
  Runtime::current().screen.renderScaleChoice = next;
  show();
}

std::string SettingsPanel::describeDetail(int percent) {
  // As the drawing reads it: under a quarter is no scale the game writes, so the frames choose.
  if (automatic(percent)) return "AUTO";
  return std::to_string(percent).append("%");
}

// The calibration takes the settings' place, so that nothing of them shows round its card.
void SettingsPanel::OpenCalibration() {
  if (!CalibrationPanel) return;
  CalibrationPanel->setActive(true);
  object().setActive(false);
}

void SettingsPanel::CloseCalibration() {
  if (CalibrationPanel) CalibrationPanel->setActive(false);
  object().setActive(true);
}

void SettingsPanel::ResetOffset() {
  if (Calibrator) Calibrator->Reset();
  show();
}

void SettingsPanel::show() {
  CueHub& hub = Runtime::current().cues;
  showToggle(SoundToggle, !hub.muted());
  if (VibrationRow) VibrationRow->setActive(hub.canVibrate());
  showToggle(VibrationToggle, !hub.vibrationOff());
  showToggle(MotionToggle, MotionSwitch::Reduced);
  const int detail = data::read(store(), data::key::RenderScale);
  showToggle(DetailToggle, automatic(detail));
  if (DetailToggle.state) DetailToggle.state->text = describeDetail(detail);
  if (OffsetText)
    OffsetText->text = Calibration::describe(data::read(store(), data::key::TapOffsetMs));
  layout();
}

void SettingsPanel::layout() {
  std::vector<RectTransform*> shown;
  for (SceneObject* row : Rows)
    if (row->activeSelf()) shown.push_back(row->get<RectTransform>());
  if (shown.empty()) return;
  const float height = HeadRoom + RowStep * static_cast<float>(shown.size() - 1) + FootRoom;
  float y = height / 2 - HeadRoom;
  if (Title) Title->get<RectTransform>()->setAnchoredPosition({0, y + HeadRoom / 2});
  for (RectTransform* rt : shown) {
    rt->setAnchoredPosition({rt->anchoredPosition().x, y});
    y -= RowStep;
  }
  if (Card) {
    auto* rt = Card->get<RectTransform>();
    rt->setAnchoredPosition({0, 0});
    rt->sizeDelta = {rt->sizeDelta.x, height};
  }
}
