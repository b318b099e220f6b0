#include "platform/tween/tween.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "platform/tween/curves.h"

namespace eng {

namespace {
TweenSystem* gCurrent = nullptr;
uint32_t gNextSerial = 1;
// Stands in for the owner of tweens that have none, so that every step can read a life flag.
Life gNoOwner;

// Frame times and float durations never add up exactly (0.3f is not 18 sixtieths of a second),
// so progress this close to the end of a run counts as the end.
constexpr double kEndSlack = 1e-6;
constexpr size_t kLookAhead = 8;

enum class Kind : uint8_t {
  Float,
  Value,
  Move,
  MoveZ,
  Rotate,
  Scale,
  FieldOfView,
  AnchorPos,
  Color,
  Fade,
  Jump,
  Shake,
};

enum Flag : uint8_t {
  kDead = 1,
  kStarted = 2,   // past its delay
  kCaptured = 4,  // the start value is known (kept on restart)
  kYoyo = 8,
  kRealtime = 16,
  kSnap = 32,
  kInstant = 64,  // no duration: completes on its first step
};

}  // namespace

// The update walks `hot` front to back every frame, so it holds only what a step needs, in
// creation order; everything else waits in `cold`, indexed by slot. Dead tweens are dropped
// by the same walk, which moves the living down and keeps their order.
struct TweenSystem::Impl {
  struct Hot {
    // Before the start: the delay left, in seconds. Then where the run stands, 0 to 1, as the
    // easing curve sees it: a backward (yoyo) run counts down from 1 to 0.
    double clock;
    double invDuration;  // negative while a run plays backward
    uint32_t slot;
    int32_t loopsLeft;  // runs left including this one; -1 forever
    uint32_t idKey;     // 0: no id
    uint8_t flags;      // flags and kind side by side: the fast path tests both in one load
    Kind kind;
    Ease ease;
    Life* life;    // owned by cold[slot].owner, or gNoOwner
    void* target;  // Transform, Camera, RectTransform, Graphic or float
    // Start and end values. Rotate keeps the start quaternion and, once started, the turn as
    // axis and angle; Jump keeps the power in from[3] and the jump count in to[3].
    float from[4], to[4];
  };
  struct Cold {
    float delay = 0;
    int32_t loops = 1;
    LifeToken owner;
    std::function<void()> onComplete;
    std::function<void(float)> apply;
    std::vector<Vec3> path;  // shake offsets, starting and ending at zero
  };
  struct SlotRef {
    uint32_t generation = 1;
    uint32_t index = 0;  // into hot
  };

  uint32_t serial = gNextSerial++;
  std::vector<Hot> hot;
  // A deque: callbacks run in place and may create tweens, so cold entries never move.
  std::deque<Cold> cold;
  std::vector<SlotRef> slots;
  std::vector<uint32_t> freeSlots;
  std::unordered_map<std::string, uint32_t> idKeys;
  size_t alive = 0;
  bool updating = false;
  Random random{0x5eed5ba4e5ULL};

  // ---- creation ---------------------------------------------------------------------------

  TweenHandle create(Kind kind, void* target, LifeToken owner, float duration) {
    uint32_t slot;
    if (!freeSlots.empty()) {
      slot = freeSlots.back();
      freeSlots.pop_back();
    } else {
      slot = static_cast<uint32_t>(slots.size());
      slots.emplace_back();
      cold.emplace_back();
    }
    Hot h{};
    h.clock = 0;
    h.invDuration = duration > 0 ? 1.0 / duration : 0.0;
    h.slot = slot;
    h.loopsLeft = 1;
    h.kind = kind;
    h.ease = kDefaultEase;
    h.flags = duration > 0 ? 0 : kInstant;
    h.life = owner ? owner.get() : &gNoOwner;
    h.target = target;
    cold[slot].owner = std::move(owner);
    slots[slot].index = static_cast<uint32_t>(hot.size());
    hot.push_back(h);
    ++alive;
    return TweenHandle(serial, slot, slots[slot].generation);
  }

  // The live tween a handle refers to, or null.
  Hot* find(uint32_t slot, uint32_t generation) {
    if (slot >= slots.size() || slots[slot].generation != generation) return nullptr;
    return &hot[slots[slot].index];
  }

  uint32_t internId(std::string id) {
    auto it = idKeys.find(id);
    if (it != idKeys.end()) return it->second;
    uint32_t key = static_cast<uint32_t>(idKeys.size()) + 1;
    idKeys.emplace(std::move(id), key);
    return key;
  }

  // ---- ending -----------------------------------------------------------------------------

  // Ends the tween; its record and slot are dropped by the next walk.
  void markDead(Hot& h) {
    h.flags |= kDead;
    ++slots[h.slot].generation;
    --alive;
  }

  void release(uint32_t slot) {
    Cold& c = cold[slot];
    c.owner.reset();
    c.onComplete = nullptr;
    c.apply = nullptr;
    c.path.clear();
    c.delay = 0;
    c.loops = 1;
    freeSlots.push_back(slot);
  }

  // ---- values -----------------------------------------------------------------------------

  static Vec3 vec3(const float* v) { return {v[0], v[1], v[2]}; }
  static void set3(float* out, Vec3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
  }
  static Quat quat(const float* v) { return Quat(v[3], v[0], v[1], v[2]); }

  void capture(Hot& h) {
    switch (h.kind) {
      case Kind::Float:
        h.from[0] = *static_cast<float*>(h.target);
        break;
      case Kind::Value:
        break;
      case Kind::Move:
      case Kind::Jump:
        set3(h.from, static_cast<Transform*>(h.target)->position());
        break;
      case Kind::MoveZ:
        h.from[0] = static_cast<Transform*>(h.target)->position().z;
        break;
      case Kind::Rotate: {
        Quat start = static_cast<Transform*>(h.target)->rotation();
        Quat turn = quat(h.to) * glm::inverse(start);
        if (turn.w < 0) turn = -turn;  // the shortest way
        float angle = 2 * std::acos(std::min(1.0f, turn.w));
        Vec3 axis(turn.x, turn.y, turn.z);
        float len = glm::length(axis);
        axis = len > 1e-7f ? axis / len : kUp;
        h.from[0] = start.x;
        h.from[1] = start.y;
        h.from[2] = start.z;
        h.from[3] = start.w;
        set3(h.to, axis);
        h.to[3] = angle;
        break;
      }
      case Kind::Scale:
        set3(h.from, static_cast<Transform*>(h.target)->localScale());
        break;
      case Kind::FieldOfView:
        h.from[0] = static_cast<Camera*>(h.target)->fieldOfView();
        break;
      case Kind::AnchorPos: {
        Vec2 p = static_cast<RectTransform*>(h.target)->anchoredPosition();
        h.from[0] = p.x;
        h.from[1] = p.y;
        break;
      }
      case Kind::Color: {
        eng::Color c = static_cast<Graphic*>(h.target)->color();
        h.from[0] = c.r;
        h.from[1] = c.g;
        h.from[2] = c.b;
        h.from[3] = c.a;
        break;
      }
      case Kind::Fade:
        h.from[0] = static_cast<Graphic*>(h.target)->color().a;
        break;
      case Kind::Shake:
        set3(h.from, static_cast<Transform*>(h.target)->localPosition());
        break;
    }
  }

  // Writes the value at eased progress e. May run user code (Value): the caller re-reads its
  // record afterwards.
  void apply(Hot& h, float e) {
    const bool snap = h.flags & kSnap;
    auto lerp = [&](int i) {
      float v = h.from[i] + (h.to[i] - h.from[i]) * e;
      return snap ? std::round(v) : v;
    };
    auto lerp3 = [&] { return Vec3(lerp(0), lerp(1), lerp(2)); };
    switch (h.kind) {
      case Kind::Float:
        *static_cast<float*>(h.target) = lerp(0);
        break;
      case Kind::Value:
        cold[h.slot].apply(lerp(0));
        break;
      case Kind::Move:
        static_cast<Transform*>(h.target)->setPosition(lerp3());
        break;
      case Kind::MoveZ: {
        auto* t = static_cast<Transform*>(h.target);
        Vec3 p = t->position();
        p.z = lerp(0);
        t->setPosition(p);
        break;
      }
      case Kind::Rotate: {
        Quat q = glm::angleAxis(h.to[3] * e, vec3(h.to)) * quat(h.from);
        static_cast<Transform*>(h.target)->setRotation(q);
        break;
      }
      case Kind::Scale:
        static_cast<Transform*>(h.target)->setLocalScale(lerp3());
        break;
      case Kind::FieldOfView:
        static_cast<Camera*>(h.target)->setFieldOfView(lerp(0));
        break;
      case Kind::AnchorPos:
        static_cast<RectTransform*>(h.target)->setAnchoredPosition(Vec2(lerp(0), lerp(1)));
        break;
      case Kind::Color: {
        auto* g = static_cast<Graphic*>(h.target);
        auto c = [&](int i) { return h.from[i] + (h.to[i] - h.from[i]) * e; };
        g->setColor(eng::Color(c(0), c(1), c(2), c(3)));
        break;
      }
      case Kind::Fade: {
        auto* g = static_cast<Graphic*>(h.target);
        eng::Color c = g->color();
        c.a = h.from[0] + (h.to[0] - h.from[0]) * e;
        g->setColor(c);
        break;
      }
      case Kind::Jump: {
        Vec3 p = vec3(h.from) + (vec3(h.to) - vec3(h.from)) * e;
        float hops = std::clamp(e, 0.0f, 1.0f) * h.to[3];
        float f = hops - std::floor(hops);
        p.y += h.from[3] * 4 * f * (1 - f);
        if (snap) p = glm::round(p);
        static_cast<Transform*>(h.target)->setPosition(p);
        break;
      }
      case Kind::Shake: {
        const std::vector<Vec3>& path = cold[h.slot].path;
        float u = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(path.size() - 1);
        size_t i = std::min(static_cast<size_t>(u), path.size() - 2);
        float f = u - static_cast<float>(i);
        Vec3 p = vec3(h.from) + path[i] + (path[i + 1] - path[i]) * f;
        if (snap) p = glm::round(p);
        static_cast<Transform*>(h.target)->setLocalPosition(p);
        break;
      }
    }
  }

  // ---- stepping ---------------------------------------------------------------------------

  // A run has ended in this step (perhaps several, if runs are short): counts them off, turns
  // yoyo tweens round, and returns true when the last run is over, with the clock where it
  // ended.
  static bool finishRuns(Hot& h) {
    const bool forward = h.invDuration > 0;
    const bool yoyo = h.flags & kYoyo;
    double progress = forward ? h.clock : 1 - h.clock;
    double whole = std::floor(progress + kEndSlack);
    if (h.loopsLeft > 0 && whole >= h.loopsLeft) {
      bool turns = yoyo && ((h.loopsLeft - 1) & 1);
      h.clock = forward != turns ? 1 : 0;
      return true;
    }
    auto runs = static_cast<int64_t>(whole);
    if (h.loopsLeft > 0) h.loopsLeft -= static_cast<int32_t>(runs);
    progress = std::max(0.0, progress - whole);
    bool nowForward = forward;
    if (yoyo && (runs & 1)) {
      nowForward = !forward;
      h.invDuration = -h.invDuration;
    }
    h.clock = nowForward ? progress : 1 - progress;
    return false;
  }

  void complete(size_t i) {
    Hot& h = hot[i];
    apply(h, h.clock > 0.5 ? 1.0f : 0.0f);
    Hot& after = hot[i];
    if (after.flags & kDead) return;  // its own apply killed it
    markDead(after);
    if (std::function<void()> done = std::move(cold[after.slot].onComplete)) done();
  }

  // Everything but the walk's fast path: the owner's death, the delay, the start of a run and
  // its end, completion, and every kind of target.
  [[gnu::noinline]] void step(size_t i, double dt) {
    Hot& h = hot[i];
    if (!h.life->alive) {
      markDead(h);
      return;
    }
    if (!(h.flags & kStarted)) {
      h.clock -= dt;
      if (h.clock > kEndSlack) return;
      dt = std::max(0.0, -h.clock);
      h.clock = 0;
      h.flags |= kStarted;
      if (!(h.flags & kCaptured)) {
        capture(h);
        h.flags |= kCaptured;
      }
      if (h.flags & kInstant) {
        h.clock = 1;
        complete(i);
        return;
      }
    }
    h.clock += dt * h.invDuration;
    bool runEnded = h.invDuration > 0 ? h.clock >= 1 - kEndSlack : h.clock <= kEndSlack;
    if (runEnded && finishRuns(h)) {
      complete(i);
      return;
    }
    apply(h, curves::evaluate(h.ease, static_cast<float>(h.clock)));
  }

  // The walk keeps the living in order and closes the gaps the dead leave: record i moves down
  // to `kept`, the number kept so far, which it returns updated.
  size_t moveDown(size_t i, size_t kept) {
    if (kept != i) {
      hot[kept] = hot[i];
      slots[hot[kept].slot].index = static_cast<uint32_t>(kept);
      // The copy left behind must look dead to killAll and restartAll from later callbacks.
      hot[i].flags = kDead;
    }
    return kept + 1;
  }

  size_t keep(size_t i, size_t kept) {
    if (!(hot[i].flags & kDead)) return moveDown(i, kept);
    release(hot[i].slot);
    return kept;
  }

  [[gnu::noinline]] size_t visitSlow(size_t i, size_t kept, double gameDelta, double realDelta) {
    if (!(hot[i].flags & kDead)) step(i, (hot[i].flags & kRealtime) ? realDelta : gameDelta);
    return keep(i, kept);
  }

  void update(double gameDelta, double realDelta) {
    assert(!updating && "TweenSystem::update is not reentrant");
    updating = true;
    const size_t n = hot.size();
    size_t kept = 0;
    auto visit = [&](size_t i) __attribute__((always_inline)) {
      Hot& h = hot[i];
      // The fast path, which most tweens take most frames: a float in game time written
      // directly, in the middle of a run. Kept free of calls and taken branches.
      uint16_t gate;
      std::memcpy(&gate, &h.flags, sizeof gate);
      if ((gate & (kKindMask | kDead | kStarted | kSnap | kRealtime)) == kStarted && h.life->alive)
          [[likely]] {
        double clock = h.clock + gameDelta * h.invDuration;
        if (std::fabs(clock - 0.5) < 0.5 - kEndSlack) [[likely]] {
          h.clock = clock;
          float e = curves::evaluateInside(h.ease, static_cast<float>(clock));
          *static_cast<float*>(h.target) = h.from[0] + (h.to[0] - h.from[0]) * e;
          kept = kept == i ? kept + 1 : moveDown(i, kept);
          return;
        }
      }
      kept = visitSlow(i, kept, gameDelta, realDelta);
    };
    size_t i = 0;
    // Each step reads its owner's life flag, which lives wherever the owner was allocated:
    // asking for it a few steps early hides most of that miss.
    for (const size_t ahead = n > kLookAhead ? n - kLookAhead : 0; i < ahead; ++i) {
      __builtin_prefetch(hot[i + kLookAhead].life);
      visit(i);
    }
    for (; i < n; ++i) visit(i);
    // Created by callbacks during the walk: kept for the next frame, still in creation order.
    for (i = n; i < hot.size(); ++i) kept = keep(i, kept);
    hot.resize(kept);
    updating = false;
  }

  static_assert(offsetof(Hot, kind) == offsetof(Hot, flags) + 1 &&
                std::endian::native == std::endian::little && Kind::Float == Kind{});
  static constexpr uint16_t kKindMask = 0xFF00;

  // ---- by id ------------------------------------------------------------------------------

  template <class Fn>
  void forId(const std::string& id, Fn fn) {
    auto it = idKeys.find(id);
    if (it == idKeys.end()) return;
    const uint32_t key = it->second;
    // By index: fn may run callbacks that create tweens.
    for (size_t i = 0; i < hot.size(); ++i)
      if (hot[i].idKey == key && !(hot[i].flags & kDead)) fn(i);
  }

  void killAll(const std::string& id) {
    forId(id, [&](size_t i) { markDead(hot[i]); });
  }

  void restartAll(const std::string& id) {
    forId(id, [&](size_t i) {
      Hot& h = hot[i];
      if (!h.life->alive) return;
      const Cold& c = cold[h.slot];
      h.flags &= static_cast<uint8_t>(~kStarted);
      h.invDuration = std::fabs(h.invDuration);
      h.clock = c.delay;
      h.loopsLeft = c.loops;
      if (h.flags & kCaptured) apply(h, 0.0f);
    });
  }

  // ---- shake path -------------------------------------------------------------------------

  Vec3 randomDirection() {
    for (;;) {
      Vec3 v(random.rangeFloat(-1, 1), random.rangeFloat(-1, 1), random.rangeFloat(-1, 1));
      float len2 = glm::dot(v, v);
      if (len2 > 1e-4f && len2 <= 1) return v / std::sqrt(len2);
    }
  }

  // Each shake heads roughly back the way the last one came, strayed by up to `randomness`
  // degrees about a random axis.
  std::vector<Vec3> shakePath(float duration, Vec3 strength, int vibrato, float randomness,
                              bool fadeOut) {
    int shakes = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * duration)));
    float stray = glm::radians(std::clamp(randomness, 0.0f, 180.0f));
    std::vector<Vec3> path(static_cast<size_t>(shakes) + 1, Vec3(0));
    Vec3 dir = randomDirection();
    for (int k = 1; k < shakes; ++k) {
      if (k > 1) {
        Vec3 axis = glm::cross(dir, randomDirection());
        if (glm::length(axis) < 1e-4f)
          axis = glm::cross(dir, std::fabs(dir.x) < 0.9f ? kRight : kUp);
        float angle = random.rangeFloat(-stray, stray);
        dir = glm::angleAxis(angle, glm::normalize(axis)) * -dir;
      }
      float amplitude = fadeOut ? 1 - static_cast<float>(k) / static_cast<float>(shakes) : 1;
      path[static_cast<size_t>(k)] = dir * strength * amplitude;
    }
    return path;
  }
};

// ---- TweenSystem ----------------------------------------------------------------------------

TweenSystem::TweenSystem() : impl_(std::make_unique<Impl>()) { gCurrent = this; }

TweenSystem::~TweenSystem() {
  if (gCurrent == this) gCurrent = nullptr;
}

TweenSystem& TweenSystem::current() {
  assert(gCurrent && "no tween system is running");
  return *gCurrent;
}

bool TweenSystem::exists() { return gCurrent != nullptr; }

void TweenSystem::update(double gameDelta, double realDelta) {
  impl_->update(gameDelta, realDelta);
}

void TweenSystem::killAll(const std::string& id) { impl_->killAll(id); }
void TweenSystem::restartAll(const std::string& id) { impl_->restartAll(id); }
size_t TweenSystem::aliveCount() const { return impl_->alive; }
void TweenSystem::seedShakes(uint64_t seed) { impl_->random.seed(seed); }

// ---- TweenHandle ----------------------------------------------------------------------------

namespace {
// The tween behind a handle with its system, or nulls.
struct Resolved {
  TweenSystem::Impl* system = nullptr;
  TweenSystem::Impl::Hot* tween = nullptr;
  explicit operator bool() const { return tween != nullptr; }
};
}  // namespace

static Resolved resolve(uint32_t system, uint32_t slot, uint32_t generation) {
  if (!gCurrent || gCurrent->impl().serial != system) return {};
  TweenSystem::Impl& s = gCurrent->impl();
  return {&s, s.find(slot, generation)};
}

TweenHandle& TweenHandle::delay(float seconds) {
  if (auto r = resolve(system_, slot_, generation_); r && !(r.tween->flags & kStarted)) {
    auto& c = r.system->cold[slot_];
    double waited = c.delay - r.tween->clock;
    c.delay = std::max(0.0f, seconds);
    r.tween->clock = c.delay - waited;
  }
  return *this;
}

TweenHandle& TweenHandle::ease(Ease e) {
  if (static_cast<unsigned>(e) >= kEaseCount) return *this;
  if (auto r = resolve(system_, slot_, generation_)) r.tween->ease = e;
  return *this;
}

TweenHandle& TweenHandle::loops(int count, LoopType type) {
  if (auto r = resolve(system_, slot_, generation_)) {
    int32_t n = count < 0 ? -1 : std::max(1, count);
    r.system->cold[slot_].loops = n;
    r.tween->loopsLeft = n;
    if (type == LoopType::Yoyo)
      r.tween->flags |= kYoyo;
    else
      r.tween->flags &= static_cast<uint8_t>(~kYoyo);
  }
  return *this;
}

TweenHandle& TweenHandle::id(std::string id) {
  if (auto r = resolve(system_, slot_, generation_))
    r.tween->idKey = id.empty() ? 0 : r.system->internId(std::move(id));
  return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> fn) {
  if (auto r = resolve(system_, slot_, generation_))
    r.system->cold[slot_].onComplete = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::realtime(bool on) {
  if (auto r = resolve(system_, slot_, generation_)) {
    if (on)
      r.tween->flags |= kRealtime;
    else
      r.tween->flags &= static_cast<uint8_t>(~kRealtime);
  }
  return *this;
}

TweenHandle& TweenHandle::snapping(bool on) {
  if (auto r = resolve(system_, slot_, generation_)) {
    if (on)
      r.tween->flags |= kSnap;
    else
      r.tween->flags &= static_cast<uint8_t>(~kSnap);
  }
  return *this;
}

bool TweenHandle::alive() const { return static_cast<bool>(resolve(system_, slot_, generation_)); }

void TweenHandle::kill() {
  if (auto r = resolve(system_, slot_, generation_)) r.system->markDead(*r.tween);
}

// ---- tween:: --------------------------------------------------------------------------------

namespace tween {
namespace {

using Impl = TweenSystem::Impl;

Impl& sys() { return TweenSystem::current().impl(); }

TweenHandle withEnd(Impl& s, Kind kind, void* target, LifeToken owner, float duration,
                    std::initializer_list<float> end) {
  TweenHandle h = s.create(kind, target, std::move(owner), duration);
  std::copy(end.begin(), end.end(), s.hot.back().to);
  return h;
}

}  // namespace

TweenHandle move(Transform& t, Vec3 worldEnd, float duration) {
  return withEnd(sys(), Kind::Move, &t, t.object().life(), duration,
                 {worldEnd.x, worldEnd.y, worldEnd.z});
}

TweenHandle moveZ(Transform& t, float worldZ, float duration) {
  return withEnd(sys(), Kind::MoveZ, &t, t.object().life(), duration, {worldZ});
}

TweenHandle rotate(Transform& t, Vec3 worldEulerDegrees, float duration) {
  Quat q = quatFromEuler(worldEulerDegrees);
  return withEnd(sys(), Kind::Rotate, &t, t.object().life(), duration, {q.x, q.y, q.z, q.w});
}

TweenHandle scale(Transform& t, float uniform, float duration) {
  return scale(t, Vec3(uniform), duration);
}

TweenHandle scale(Transform& t, Vec3 end, float duration) {
  return withEnd(sys(), Kind::Scale, &t, t.object().life(), duration, {end.x, end.y, end.z});
}

TweenHandle fieldOfView(Camera& c, float end, float duration) {
  return withEnd(sys(), Kind::FieldOfView, &c, c.object().life(), duration, {end});
}

TweenHandle anchorPos(RectTransform& r, Vec2 end, float duration) {
  return withEnd(sys(), Kind::AnchorPos, &r, r.object().life(), duration, {end.x, end.y});
}

TweenHandle color(Graphic& g, Color end, float duration) {
  return withEnd(sys(), Kind::Color, &g, g.object().life(), duration, {end.r, end.g, end.b, end.a});
}

TweenHandle fade(Graphic& g, float alpha, float duration) {
  return withEnd(sys(), Kind::Fade, &g, g.object().life(), duration, {alpha});
}

TweenHandle jump(Transform& t, Vec3 worldEnd, float power, int jumps, float duration) {
  Impl& s = sys();
  TweenHandle h =
      withEnd(s, Kind::Jump, &t, t.object().life(), duration,
              {worldEnd.x, worldEnd.y, worldEnd.z, static_cast<float>(std::max(1, jumps))});
  s.hot.back().from[3] = power;
  return h;
}

TweenHandle shake(Transform& t, float duration, Vec3 strength, int vibrato, float randomness,
                  bool snapping, bool fadeOut) {
  Impl& s = sys();
  TweenHandle h = s.create(Kind::Shake, &t, t.object().life(), duration);
  s.cold[s.hot.back().slot].path = s.shakePath(duration, strength, vibrato, randomness, fadeOut);
  h.snapping(snapping);
  return h;
}

TweenHandle value(float from, float to, float duration, std::function<void(float)> apply,
                  LifeToken owner) {
  Impl& s = sys();
  TweenHandle h = withEnd(s, Kind::Value, nullptr, std::move(owner), duration, {to});
  Impl::Hot& rec = s.hot.back();
  rec.from[0] = from;
  rec.flags |= kCaptured;
  s.cold[rec.slot].apply = std::move(apply);
  return h;
}

TweenHandle to(float& target, float end, float duration, LifeToken owner) {
  return withEnd(sys(), Kind::Float, &target, std::move(owner), duration, {end});
}

void killAll(const std::string& id) { TweenSystem::current().killAll(id); }
void restartAll(const std::string& id) { TweenSystem::current().restartAll(id); }
size_t aliveCount() { return TweenSystem::current().aliveCount(); }

}  // namespace tween
}  // namespace eng
