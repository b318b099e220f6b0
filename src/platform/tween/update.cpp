// The frame's walk over the live tweens (frame step 10) and a tween's runs: the delay, the
// start, each run, loops and yoyo turns, completion.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/tween/curves.h"
#include "platform/tween/registry.h"

namespace eng {

using namespace tweening;

// A run has ended in this step (perhaps several, if runs are short): counts them off, turns
// yoyo tweens round, and returns true when the last run is over, with the clock where it ended.
bool TweenSystem::Impl::finishRuns(size_t i) {
  Hot& h = hot[i];
  int32_t& loopsLeft = tags[i].loopsLeft;
  const bool forward = h.invDuration > 0;
  const bool yoyo = tags[i].flags & kYoyo;
  double progress = forward ? h.clock : 1 - h.clock;
  double whole = std::floor(progress + kEndSlack);
  if (loopsLeft > 0 && whole >= loopsLeft) {
    bool turns = yoyo && ((loopsLeft - 1) & 1);
    h.clock = forward != turns ? 1 : 0;
    return true;
  }
  auto runs = static_cast<int64_t>(whole);
  if (loopsLeft > 0) loopsLeft -= static_cast<int32_t>(runs);
  progress = std::max(0.0, progress - whole);
  bool nowForward = forward;
  if (yoyo && (runs & 1)) {
    nowForward = !forward;
    h.invDuration = -h.invDuration;
  }
  h.clock = nowForward ? progress : 1 - progress;
  return false;
}

void TweenSystem::Impl::complete(size_t i) {
  apply(i, hot[i].clock > 0.5 ? 1.0f : 0.0f);
  if (tags[i].flags & kDead) return;  // its own apply killed it
  markDead(i);
  if (std::function<void()> done = std::move(cold[warm[i].slot].onComplete)) done();
}

// Everything but the walk's fast path: the owner's death, the delay, the start of a run and its
// end, completion, and every kind of target.
void TweenSystem::Impl::step(size_t i, double dt) {
  uint8_t& flags = tags[i].flags;
  if (flags & kOwnerGone) {
    markDead(i);
    return;
  }
  double& clock = hot[i].clock;
  if (!(flags & kStarted)) {
    clock -= dt;
    if (clock > kEndSlack) return;
    dt = std::max(0.0, -clock);
    clock = 0;
    flags |= kStarted;
    if (!(flags & kCaptured)) {
      capture(i);
      tags[i].flags |= kCaptured;
    }
    if (tags[i].flags & kInstant) {
      hot[i].clock = 1;
      complete(i);
      return;
    }
  }
  Hot& h = hot[i];
  h.clock += dt * h.invDuration;
  bool runEnded = h.invDuration > 0 ? h.clock >= 1 - kEndSlack : h.clock <= kEndSlack;
  if (runEnded && finishRuns(i)) {
    complete(i);
    return;
  }
  apply(i, curves::evaluate(tags[i].ease, static_cast<float>(h.clock)));
}

namespace {
using Tag = TweenSystem::Impl::Tag;
static_assert(offsetof(Tag, kind) == offsetof(Tag, flags) + 1 &&
              offsetof(Tag, ease) == offsetof(Tag, flags) + 2 &&
              std::endian::native == std::endian::little && Kind::Float == Kind{});
// The first four bytes of a tag read as one word: flags, kind, ease.
constexpr uint32_t kKindBits = 0xFF00, kEaseBits = 0xFF0000;
constexpr uint32_t kGateBits = kKindBits | kDead | kStarted | kSnap | kRealtime | kOwnerGone;
// A float in game time written directly, started, not snapped, its owner alive.
constexpr uint32_t kFastGate = kStarted;
constexpr uint32_t kFastDefaultEase = kFastGate | static_cast<uint32_t>(kDefaultEase) << 16;
static_assert(kDefaultEase == Ease::OutQuad);
}  // namespace

void TweenSystem::Impl::update(double gameDelta, double realDelta) {
  assert(!updating && "TweenSystem::update is not reentrant");
  updating = true;
  if (Life::endsSoFar() != lifeEndsSeen) noteEndedOwners();
  const size_t n = hot.size();
  // Only the slow path can add records (and so move them): it fetches these again.
  Tag* tag = tags.data();
  Hot* rec = hot.data();
  // The fast path, which most tweens take most frames: a float in game time written directly,
  // in the middle of a run. Kept free of calls and taken branches; the default curve gets its
  // own copy, which saves it the curve's branch.
  auto fast = [&](Hot & h, auto curve) __attribute__((always_inline)) {
    double clock = h.clock + gameDelta * h.invDuration;
    if (std::fabs(clock - 0.5) >= 0.5 - kEndSlack) [[unlikely]]
      return false;
    h.clock = clock;
    float e = curve(static_cast<float>(clock));
    *static_cast<float*>(h.target) = h.from + (h.to - h.from) * e;
    return true;
  };
  for (size_t i = 0; i < n; ++i) {
    uint32_t gate;
    std::memcpy(&gate, &tag[i], sizeof gate);
    if ((gate & (kGateBits | kEaseBits)) == kFastDefaultEase) [[likely]] {
      if (fast(rec[i], curves::outQuad)) [[likely]]
        continue;
    } else if ((gate & kGateBits) == kFastGate) {
      const auto ease = static_cast<Ease>(gate >> 16);
      if (fast(rec[i], [ease](float x) { return curves::evaluateInside(ease, x); })) continue;
    }
    visitSlow(i, gameDelta, realDelta);
    tag = tags.data();
    rec = hot.data();
  }
  // Tweens created by callbacks during the walk wait at the end for the next frame.
  if (gaps * 4 > hot.size()) closeGaps();
  updating = false;
}

// A dead record gives its slot back; a live one takes its step, after which any life that its
// callbacks ended is noted before the walk goes on.
void TweenSystem::Impl::visitSlow(size_t i, double gameDelta, double realDelta) {
  if (tags[i].flags & kDead) {
    release(i);
    return;
  }
  step(i, (tags[i].flags & kRealtime) ? realDelta : gameDelta);
  if (Life::endsSoFar() != lifeEndsSeen) noteEndedOwners();
}

}  // namespace eng
