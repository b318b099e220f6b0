#include "platform/core/cue.h"

#include <algorithm>
#include <array>

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace eng {

namespace {

struct CueInfo {
  std::string_view name;
  double minInterval;
};

// In enum order. The coin counter can step every frame; one tick per 0.05 s still reads as a
// count while staying a sound rather than a buzz.
constexpr std::array<CueInfo, static_cast<size_t>(Cue::Count)> kCues{{
    {"needle-tick", 0},
    {"swing", 0},
    {"hit", 0},
    {"clash", 0},
    {"perfect", 0},
    {"slow-motion", 0},
    {"parry", 0},
    {"death", 0},
    {"shield-break", 0},
    {"coin", 0.05},
    {"win", 0},
    {"lose", 0},
    {"click", 0},
    {"panel", 0},
    {"purchase", 0},
    {"reward", 0},
}};

}  // namespace

std::string_view cueName(Cue cue) {
  auto i = static_cast<size_t>(cue);
  return i < kCues.size() ? kCues[i].name : std::string_view("unknown");
}

std::optional<Cue> cueFromName(std::string_view name) {
  for (size_t i = 0; i < kCues.size(); ++i)
    if (kCues[i].name == name) return static_cast<Cue>(i);
  return std::nullopt;
}

double cueMinInterval(Cue cue) {
  auto i = static_cast<size_t>(cue);
  return i < kCues.size() ? kCues[i].minInterval : 0;
}

bool CueHub::raise(Cue cue, float strength, std::optional<Vec3> position) {
  auto i = static_cast<size_t>(cue);
  if (i >= kCues.size()) return false;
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
