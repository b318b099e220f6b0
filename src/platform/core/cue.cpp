#include "platform/core/cue.h"

#include <algorithm>
#include <iterator>

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace eng {

namespace {

struct CueInfo {
  Cue cue;
  std::string_view name;
  double minInterval;
};

// One row per cue, keyed by the cue itself and checked below, so that a cue added to the enum
// without its row, or a row with an empty or repeated name, stops the build instead of playing
// nameless. The coin counter can step every frame; one tick per 0.05 s still reads as a count
// while staying a sound rather than a buzz.
constexpr CueInfo kCues[] = {
    {Cue::NeedleTick, "needle-tick", 0},
    {Cue::Swing, "swing", 0},
    {Cue::Hit, "hit", 0},
    {Cue::Clash, "clash", 0},
    {Cue::Perfect, "perfect", 0},
    {Cue::SlowMotion, "slow-motion", 0},
    {Cue::Parry, "parry", 0},
    {Cue::Death, "death", 0},
    {Cue::ShieldBreak, "shield-break", 0},
    {Cue::Coin, "coin", 0.05},
    {Cue::Win, "win", 0},
    {Cue::Lose, "lose", 0},
    {Cue::Click, "click", 0},
    {Cue::Panel, "panel", 0},
    {Cue::Purchase, "purchase", 0},
    {Cue::Reward, "reward", 0},
    {Cue::Calibration, "calibration-click", 0},
};
constexpr size_t kCueCount = static_cast<size_t>(Cue::Count);

constexpr bool rowsInEnumOrder() {
  for (size_t i = 0; i < std::size(kCues); ++i)
    if (static_cast<size_t>(kCues[i].cue) != i) return false;
  return true;
}
constexpr bool namesPresent() {
  for (const CueInfo& c : kCues)
    if (c.name.empty()) return false;
  return true;
}
constexpr bool namesUnique() {
  for (size_t i = 0; i < std::size(kCues); ++i)
    for (size_t k = i + 1; k < std::size(kCues); ++k)
      if (kCues[i].name == kCues[k].name) return false;
  return true;
}
static_assert(std::size(kCues) == kCueCount, "cue table: every cue needs exactly one row");
static_assert(rowsInEnumOrder(), "cue table: the rows follow the enum, one per cue");
static_assert(namesPresent(), "cue table: a cue needs a name");
static_assert(namesUnique(), "cue table: two cues share a name");

}  // namespace

std::string_view cueName(Cue cue) {
  auto i = static_cast<size_t>(cue);
  return i < kCueCount ? kCues[i].name : std::string_view("unknown");
}

std::optional<Cue> cueFromName(std::string_view name) {
  for (size_t i = 0; i < kCueCount; ++i)
    if (kCues[i].name == name) return static_cast<Cue>(i);
  return std::nullopt;
}

double cueMinInterval(Cue cue) {
  auto i = static_cast<size_t>(cue);
  return i < kCueCount ? kCues[i].minInterval : 0;
}

bool CueHub::raise(Cue cue, float strength, std::optional<Vec3> position) {
  auto i = static_cast<size_t>(cue);
  if (i >= kCueCount) return false;
  double now = clock_.gameTime();
  double gap = kCues[i].minInterval;
  // A small tolerance, so that ticks raised exactly one interval apart in fixed steps are not
  // lost to rounding.
  if (gap > 0 && played_[i] && now - lastPlayed_[i] < gap - 1e-9) return false;
  played_[i] = true;
  lastPlayed_[i] = now;

  CueEvent e;
  e.cue = cue;
  e.strength = std::clamp(strength, 0.0f, 1.0f);
  e.position = position;
  e.frame = clock_.frameCount();
  e.gameTime = now;
  e.muted = muted();

  Json f;
  f["name"] = std::string(kCues[i].name);
  if (e.muted) f["muted"] = true;
  journal_.emit("sound", f);
  // Index loop: a listener may subscribe another while being told.
  for (size_t k = 0; k < listeners_.size(); ++k) listeners_[k].second(e);
  return true;
}

int CueHub::subscribe(Listener listener) {
  int id = nextId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void CueHub::unsubscribe(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

bool cue(Cue c, float strength, std::optional<Vec3> position) {
  if (!Runtime::exists()) return false;
  return Runtime::current().cues.raise(c, strength, position);
}

}  // namespace eng
