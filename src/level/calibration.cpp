/*
 * Measures how far the player's taps fall from a needle's centre crossings and stores the median
 * as an offset in milliseconds. Begin resets the run, update pairs presses with crossings and
 * moves the needle, and finish turns the collected misses into the stored value. Press times and
 * the sweep are both measured from start_, so they compare directly.
 */
#include "level/calibration.h"

#include <algorithm>
#include <cmath>

#include "data/keys.h"
#include "platform/ui/ui.h"

using namespace eng;

namespace {
constexpr float kFlashSeconds = 0.18f;
}  // namespace

std::string Calibration::describe(int32_t ms) {
  // Appended rather than literal + temporary: GCC 12 at -O3 reports a false overlap
  // (-Wrestrict) for that form.
  std::string text(ms > 0 ? "+" : "");
  return text.append(std::to_string(ms)).append(" ms");
}

std::optional<int32_t> Calibration::offsetFrom(const std::vector<double>& misses) {
  std::vector<double> kept;
  for (double m : misses)
    if (std::abs(m) <= kMaxMissSeconds) kept.push_back(m);
  // With too few presses there is no offset, and finish leaves the stored value as it was.
  if (static_cast<int>(kept.size()) < kMinKept) return std::nullopt;
  std::sort(kept.begin(), kept.end());
  size_t n = kept.size();
  // An even count has no middle element, so the central two are averaged: 0.03 and 0.05 give 0.04
  // s, or 40 ms.
  double median = n % 2 ? kept[n / 2] : (kept[n / 2 - 1] + kept[n / 2]) / 2;
  auto ms = static_cast<int32_t>(std::lround(median * 1000));
  return std::clamp(ms, -data::kTapOffsetLimitMs, data::kTapOffsetLimitMs);
}

Calibration::Calibration() {
  expose("Begin", &Calibration::Begin);
  expose("Reset", &Calibration::Reset);
}

void Calibration::onEnable() { Begin(); }

void Calibration::Begin() {
  start_ = time().realTime();
  running_ = true;
  crossed_ = 0;
  misses_.clear();
  taken_.assign(kCrossings, false);
  flash_ = 0;
  if (Status) Status->text = "Tap each time the needle crosses the line";
  if (Count) Count->text = "0 / " + std::to_string(kCrossings);
  if (AgainButton) AgainButton->setActive(false);
}

void Calibration::update() {
  double t = time().realTime() - start_;
  if (running_) {
    // A press on a button (close, again) is not a tap at the needle.
    if (input().pressed() && !EventSystem::current().pressHitButton()) {
      double at = input().timestamp() - start_;
      // Nearest crossing: a press at 2.5 s gives (2.5 - 0.8) / 1.6 = 1.06, so k is 1, its crossing
      // is at 2.4 s and the miss is +0.1 s.
      int k = static_cast<int>(std::lround((at - kFirstCrossing) / kPass));
      k = std::clamp(k, 0, kCrossings - 1);
      double miss = at - (kFirstCrossing + k * kPass);
      // The first press close enough claims the crossing, so no crossing weighs twice in the
      // median.
      if (std::abs(miss) <= kMaxMissSeconds && !taken_[static_cast<size_t>(k)]) {
        taken_[static_cast<size_t>(k)] = true;
        misses_.push_back(miss);
        if (Count)
          Count->text = std::to_string(misses_.size()) + " / " + std::to_string(kCrossings);
      }
    }
    // A loop, since one long frame can pass several crossings and each is counted and cued.
    while (crossed_ < kCrossings && t >= kFirstCrossing + crossed_ * kPass) {
      ++crossed_;
      flash_ = kFlashSeconds;
      cue(Cue::Calibration);
    }
    // Ends at 0.8 + 11 * 1.6 + 0.5 = 18.9 s, checked after the press so that a tap in this frame
    // still counts.
    if (t >= kFirstCrossing + (kCrossings - 1) * kPass + kTail) finish();
  }
  // Back and forth from the left end; it rests at the left end between runs.
  double phase = running_ ? std::fmod(t, 2 * kPass) : 0;
  double x = phase < kPass ? -kHalfWidth + kSpeed * phase : kHalfWidth - kSpeed * (phase - kPass);
  if (Needle) Needle->get<RectTransform>()->setAnchoredPosition({static_cast<float>(x), 0});
  if (Mark) Mark->get<RectTransform>()->drawAlpha = flash_ > 0 ? flash_ / kFlashSeconds : 0;
  flash_ = std::max(0.0f, flash_ - time().unscaledDeltaTime());
}

void Calibration::finish() {
  running_ = false;
  if (std::optional<int32_t> ms = offsetFrom(misses_)) {
    keep(*ms);
    if (Status) Status->text = "Saved: " + describe(*ms);
  } else if (Status) {
    Status->text = "Try again";
  }
  if (AgainButton) AgainButton->setActive(true);
}

void Calibration::Reset() { keep(0); }

// The one writer of the key: a finished run and the reset.
void Calibration::keep(int32_t ms) { data::write(store(), data::key::TapOffsetMs, ms); }
