#include "battle/practice_yard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "battle/game_handler.h"
#include "battle/needle.h"
#include "data/palette.h"
#include "level/ui_handler.h"
#include "platform/anim/anim.h"
#include "platform/tween/tween.h"

using namespace eng;

namespace {
// A judged bar stays up this long with its needle stopped, as in the duel, so the player sees
// where the tap landed; the next bar rises a moment after it goes.
constexpr double kJudgedSeconds = 1.0, kGapSeconds = 0.3;

Color zoneColour(battle::Verdict v) {
  switch (v) {
    case battle::Verdict::Perfect:
      return pal::kBarPerfect;
    case battle::Verdict::Right:
      return pal::kBarRight;
    default:
      return pal::kBarWrong;
  }
}

void light(SceneObject* button, bool on) {
  if (!button) return;
  button->get<Image>()->setColor(on ? pal::kPracticeOptionOn : pal::kPracticeOptionOff);
}
}  // namespace

float PracticeYard::speedOf(bool attack, Tier t) {
  switch (t) {
    case Tier::Normal:
      return attack ? battle::kAttackSpeedNormal : battle::kDefenceSpeedNormal;
    case Tier::Hard:
      return attack ? battle::kAttackSpeedHard : battle::kDefenceSpeedHard;
    default:
      // The bars' controllers sweep at 1 of their own, which the easy tier leaves as it is.
      return 1.0f;
  }
}

std::string PracticeYard::readoutText(int ms) {
  if (ms == 0) return "0 ms";
  return std::to_string(std::abs(ms)) + (ms < 0 ? " ms early" : " ms late");
}

void PracticeYard::start() {
  current = this;
  if (dummyShield) shieldRest_ = dummyShield->transform().localPosition();
  if (dummy) dummyYaw_ = dummy->transform().localEulerAngles().y;
  refreshOptions();
  refreshShare();
}

void PracticeYard::onDestroy() {
  if (current == this) current = nullptr;
}

battle::JudgedNeedle PracticeYard::judgedNeedle(double pressTime, double poseTime) const {
  int needleChild = defence_ ? battle::kDefenceNeedleChild : battle::kAttackNeedleChild;
  return battle::judgedNeedle(*bar_, needleChild, pressTime, poseTime, riseClip_,
                              GameHandler::tapOffsetSeconds());
}

bool PracticeYard::barMoving() const {
  if (!bar_ || judged_) return false;
  auto* anim = bar_->get<AnimationController>();
  return anim && anim->isActiveAndEnabled();
}

void PracticeYard::Open() {
  // Once the run has started the start panel is on its way out; the yard is for before it.
  if (open_ || (UIHandler::UiHandlerCls && UIHandler::UiHandlerCls->GameState)) return;
  open_ = true;
  // The level's own tier to begin with: what the next duel will ask.
  tier_ = Tier::Easy;
  if (GameHandler* g = GameHandler::GameHandlerCls) {
    if (g->normal) tier_ = Tier::Normal;
    if (g->hard) tier_ = Tier::Hard;
  }
  defence_ = false;
  shield_ = false;
  // Seeded from the clock at the press, never from the game's generator, whose next draws
  // belong to the level.
  double now = time().realTime();
  uint64_t seed = 0;
  static_assert(sizeof(seed) == sizeof(now));
  std::memcpy(&seed, &now, sizeof(seed));
  random_.seed(seed ^ 0x9e3779b97f4a7c15ull);
  taps_.clear();
  gold_ = green_ = count_ = 0;
  hiddenAlpha_.clear();
  for (SceneObject* o : hideWhileOpen) {
    auto* r = o->get<RectTransform>();
    hiddenAlpha_.push_back(r->drawAlpha);
    r->drawAlpha = 0;
  }
  root->setActive(true);
  if (dummy) dummy->setActive(true);
  if (readout) readout->text = "";
  if (note) note->text = "Tap when the needle crosses the gold";
  for (SceneObject* m : stripMarks) m->setActive(false);
  refreshOptions();
  refreshShare();
  resetBar();
}

void PracticeYard::Close() {
  if (!open_) return;
  open_ = false;
  if (bar_) bar_->setActive(false);
  bar_ = nullptr;
  raiseAt_ = retireAt_ = -1;
  if (dummy) dummy->setActive(false);
  root->setActive(false);
  for (size_t i = 0; i < hideWhileOpen.size() && i < hiddenAlpha_.size(); ++i)
    hideWhileOpen[i]->get<RectTransform>()->drawAlpha = hiddenAlpha_[i];
}

void PracticeYard::ChooseDefence(bool defence) {
  if (!open_ || defence == defence_) return;
  defence_ = defence;
  refreshOptions();
  resetBar();
}

void PracticeYard::ChooseTier(Tier t) {
  if (!open_ || t == tier_) return;
  tier_ = t;
  refreshOptions();
  resetBar();
}

void PracticeYard::ToggleShield() {
  if (!open_) return;
  shield_ = !shield_;
  refreshOptions();
  resetBar();
}

void PracticeYard::refreshOptions() {
  light(attackButton, !defence_);
  light(defenceButton, defence_);
  for (size_t i = 0; i < tierButtons.size(); ++i)
    light(tierButtons[i], static_cast<size_t>(tier_) == i);
  light(shieldButton, shield_);
  if (shieldButton) {
    // The shield stands against attacks only, as the boss's does.
    shieldButton->get<Button>()->interactable = !defence_;
    if (Text* t = shieldButton->child(0).get<Text>())
      t->text = shield_ ? "SHIELD ON" : "SHIELD OFF";
  }
  if (dummyShield) dummyShield->setActive(shield_ && !defence_);
}

// The bar in play goes at once and a new one of the chosen kind rises in a moment.
void PracticeYard::resetBar() {
  if (bar_) bar_->setActive(false);
  bar_ = nullptr;
  retireAt_ = -1;
  raiseAt_ = time().realTime() + kGapSeconds;
  shieldBroken_ = false;
  if (dummyShield) {
    dummyShield->transform().setLocalPosition(shieldRest_);
    dummyShield->setActive(shield_ && !defence_);
  }
}

void PracticeYard::raise() {
  raiseAt_ = -1;
  bool attack = !defence_;
  index_ = random_.rangeInt(0, battle::kBarsPerKind);
  bar_ = (attack ? attackBars : defenceBars)[static_cast<size_t>(index_)];
  judged_ = false;
  auto* anim = bar_->get<AnimationController>();
  anim->setEnabled(true);
  anim->speed = speedOf(attack, tier_);
  riseClip_ = anim->stateTime();
  bar_->setActive(true);
  showHeadline(true);
  bar_->transform().setLocalScale({1, 1, 1});
  tween::scale(bar_->transform(), 1.5f, 0.5f).ease(Ease::OutBack).realtime();
  cue(Cue::NeedleTick);
  if (shieldBroken_ && dummyShield) {
    shieldBroken_ = false;
    dummyShield->transform().setLocalPosition(shieldRest_);
    dummyShield->setActive(shield_ && !defence_);
  }
}

void PracticeYard::showHeadline(bool on) {
  if (headlineChild >= 0 && bar_)
    bar_->child(headlineChild).get<RectTransform>()->drawAlpha = on ? 1.0f : 0.0f;
}

void PracticeYard::retire() {
  retireAt_ = -1;
  if (bar_) bar_->setActive(false);
  bar_ = nullptr;
  raiseAt_ = time().realTime() + kGapSeconds;
}

void PracticeYard::update() {
  if (!open_) return;
  double now = time().realTime();
  if (retireAt_ >= 0 && now >= retireAt_) retire();
  if (raiseAt_ >= 0 && now >= raiseAt_) raise();
  // A press on any of the yard's buttons, even one that is not interactable, is no tap.
  if (!input().pressed() || EventSystem::current().pressHitButton()) return;
  if (barMoving()) judgeTap();
}

void PracticeYard::judgeTap() {
  bool attack = !defence_;
  auto* anim = bar_->get<AnimationController>();
  // The same instant the duel judges: the press's own, less the player's calibration, never
  // before the bar rose.
  battle::JudgedNeedle j =
      judgedNeedle(input().timestamp(), time().realTime() - time().unscaledDeltaTime());
  float x = j.x;
  double clip = j.clip;
  double clipPerSecond = static_cast<double>(std::max(0.0f, anim->speed)) * time().timeScale();
  const battle::BarWindows& w =
      attack ? battle::attackWindows(index_) : battle::defenceWindows(index_);
  Tap tap;
  tap.verdict = battle::judge(w, x);
  tap.ms = static_cast<int>(std::lround(battle::goldOffsetMs(w, clip, clipPerSecond)));
  judged_ = true;
  anim->setEnabled(false);
  showHeadline(false);
  retireAt_ = time().realTime() + kJudgedSeconds;

  ++count_;
  if (tap.verdict == battle::Verdict::Perfect) ++gold_;
  if (tap.verdict == battle::Verdict::Right) ++green_;
  taps_.push_back(tap);
  if (taps_.size() > kStripTaps) taps_.pop_front();
  showTap(tap);
  refreshShare();
}

void PracticeYard::showTap(const Tap& tap) {
  bool attack = !defence_;
  if (readout) {
    readout->text = readoutText(tap.ms);
    readout->setColor(zoneColour(tap.verdict));
  }
  std::string what;
  Vec3 at = dummy ? dummy->transform().position() + Vec3(0, 1.2f, 0) : Vec3(0);
  if (tap.verdict == battle::Verdict::Wrong) {
    what = attack ? "Missed: the dummy blocks" : "Missed: the blow gets through";
    cue(Cue::Clash, 0.6f, at);
  } else if (!attack) {
    what = tap.verdict == battle::Verdict::Perfect ? "Gold block!" : "Blocked";
    cue(Cue::Parry, 0.8f, at);
  } else if (shield_ && dummyShield && dummyShield->activeInHierarchy()) {
    if (tap.verdict == battle::Verdict::Perfect) {
      what = "Gold! The shield breaks";
      shieldBroken_ = true;
      tween::move(dummyShield->transform(),
                  dummyShield->transform().position() + Vec3(0.6f, -1.0f, -0.9f), 0.4f)
          .ease(Ease::InQuad)
          .realtime();
      cue(Cue::ShieldBreak, 1.0f, at);
    } else {
      what = "Blocked: only gold breaks the shield";
      cue(Cue::Clash, 0.8f, at);
    }
  } else {
    what = tap.verdict == battle::Verdict::Perfect ? "Gold hit!" : "Hit";
    cue(tap.verdict == battle::Verdict::Perfect ? Cue::Perfect : Cue::Hit, 0.8f, at);
  }
  if (note) note->text = what;
  // The dummy rocks back on its post at a blow that lands.
  if (dummy && tap.verdict != battle::Verdict::Wrong && attack) {
    Transform& d = dummy->transform();
    float yaw = dummyYaw_;
    tween::value(
        0, 1, 0.45f,
        [&d, yaw](float k) {
          d.setLocalEulerAngles({std::sin(k * 6.2831853f) * 9 * (1 - k), yaw, 0});
        },
        dummy->life())
        .realtime();
  }

  // The strip: the newest tap at the end of the list, each placed by its ms, older ones fainter.
  size_t n = taps_.size();
  for (size_t i = 0; i < stripMarks.size(); ++i) {
    SceneObject* m = stripMarks[i];
    if (i >= n) {
      m->setActive(false);
      continue;
    }
    const Tap& t = taps_[i];
    m->setActive(true);
    float k = std::clamp(static_cast<float>(t.ms) / stripHalfMs, -1.0f, 1.0f);
    auto* r = m->get<RectTransform>();
    r->setAnchoredPosition({k * stripHalfWidth, 0});
    bool newest = i + 1 == n;
    r->sizeDelta = {newest ? 10.0f : 6.0f, newest ? 52.0f : 34.0f};
    float age = static_cast<float>(n - 1 - i) / static_cast<float>(kStripTaps);
    m->get<Image>()->setColor(pal::withAlpha(zoneColour(t.verdict), 1.0f - 0.6f * age));
  }
}

void PracticeYard::refreshShare() {
  if (!share) return;
  if (count_ == 0) {
    share->text = "Gold 0%   Green 0%";
    return;
  }
  auto pct = [this](int k) { return std::to_string((k * 100 + count_ / 2) / count_) + "%"; };
  share->text = "Gold " + pct(gold_) + "   Green " + pct(green_) + "   (" + std::to_string(count_) +
                (count_ == 1 ? " tap)" : " taps)");
}
