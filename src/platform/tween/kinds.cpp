// The kinds of tween: what each reads from its target when it starts, what it writes each step,
// and the tween:: calls that make them; the shake's path.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/tween/registry.h"

namespace eng {

using namespace tweening;

namespace {
Vec3 vec3(const float* v) { return {v[0], v[1], v[2]}; }
void set3(float* out, Vec3 v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
// Channels store x, y, z, w, but the constructor takes w first.
Quat quat(const float* v) { return Quat(v[3], v[0], v[1], v[2]); }
}  // namespace

// Fills the start channels from the target's present state and writes the whole set back. Channels
// that a kind does not read here keep what creation put in them.
void TweenSystem::Impl::capture(size_t i) {
  void* target = hot[i].target;
  Channels v = channels(i);
  switch (tags[i].kind) {
    case Kind::Float:
      v.from[0] = *static_cast<float*>(target);
      break;
    case Kind::Value:
      // value() has already stored the start, and there is no target to read.
      break;
    case Kind::Move:
    case Kind::Jump:
      // Only channels 0 to 2 are written, because Jump keeps its power in channel 3 of the start.
      set3(v.from, static_cast<Transform*>(target)->position());
      break;
    case Kind::MoveZ:
      v.from[0] = static_cast<Transform*>(target)->position().z;
      break;
    case Kind::Rotate: {
      Quat start = static_cast<Transform*>(target)->rotation();
      // The turn that, applied after the start rotation, gives the end rotation.
      Quat turn = quat(v.to) * glm::inverse(start);
      // A quaternion and its negative are the same rotation, but w = -0.5 would mean a turn of 240
      // degrees and w = 0.5 one of 120.
      if (turn.w < 0) turn = -turn;  // the shortest way
      // Rounding can push w just above 1, where acos returns NaN.
      float angle = 2 * std::acos(std::min(1.0f, turn.w));
      Vec3 axis(turn.x, turn.y, turn.z);
      float len = glm::length(axis);
      // With almost no turn the axis has no length to divide by; any unit axis does, since the
      // angle is near zero.
      axis = len > 1e-7f ? axis / len : kUp;
      v.from[0] = start.x;
      v.from[1] = start.y;
      v.from[2] = start.z;
      v.from[3] = start.w;
      // The end quaternion is overwritten by axis and angle, so this must run only once per tween:
      // a second capture would read them as a quaternion.
      set3(v.to, axis);
      v.to[3] = angle;
      break;
    }
    case Kind::Scale:
      set3(v.from, static_cast<Transform*>(target)->localScale());
      break;
    case Kind::FieldOfView:
      v.from[0] = static_cast<Camera*>(target)->fieldOfView();
      break;
    case Kind::AnchorPos: {
      Vec2 p = static_cast<RectTransform*>(target)->anchoredPosition();
      v.from[0] = p.x;
      v.from[1] = p.y;
      break;
    }
    case Kind::Color: {
      eng::Color c = static_cast<Graphic*>(target)->color();
      v.from[0] = c.r;
      v.from[1] = c.g;
      v.from[2] = c.b;
      v.from[3] = c.a;
      break;
    }
    case Kind::Fade:
      v.from[0] = static_cast<Graphic*>(target)->color().a;
      break;
    case Kind::Shake:
      set3(v.from, static_cast<Transform*>(target)->localPosition());
      break;
  }
  setChannels(i, v);
}

// Writes the blend of start and end at e straight to the target. Kinds with one channel return
// from the first switch; the rest gather all four channels first. e may lie outside [0, 1] for
// curves that overshoot, and the plain blends follow it there.
void TweenSystem::Impl::apply(size_t i, float e) {
  // Copies: a Value tween's callback may create tweens and move the records. The first channel
  // is in the hot record; only the kinds with more read the rest.
  const Hot h = hot[i];
  const Kind kind = tags[i].kind;
  const bool snap = tags[i].flags & kSnap;
  auto lerp1 = [&] {
    // With snapping, 2 to 5 at e = 0.5 gives 3.5, written as 4.
    float x = h.from + (h.to - h.from) * e;
    return snap ? std::round(x) : x;
  };
  switch (kind) {
    case Kind::Float:
      *static_cast<float*>(h.target) = lerp1();
      return;
    case Kind::Value: {
      float x = lerp1();
      // The function runs in place from the cold entry, which stays put even if the call creates
      // tweens. Nothing of the record is read afterwards.
      cold[warm[i].slot].apply(x);
      return;
    }
    case Kind::MoveZ: {
      auto* t = static_cast<Transform*>(h.target);
      // The position is read anew each step, so x and y can be changed by other code while z is
      // tweened.
      Vec3 p = t->position();
      p.z = lerp1();
      t->setPosition(p);
      return;
    }
    case Kind::FieldOfView:
      static_cast<Camera*>(h.target)->setFieldOfView(lerp1());
      return;
    case Kind::Fade: {
      auto* g = static_cast<Graphic*>(h.target);
      eng::Color c = g->color();
      // Snapping is left out for alpha, as rounding would leave only fully clear or fully opaque;
      // Color does the same.
      c.a = h.from + (h.to - h.from) * e;
      g->setColor(c);
      return;
    }
    default:
      break;
  }
  const Channels v = channels(i);
  void* target = h.target;
  auto lerp = [&](int c) {
    float x = v.from[c] + (v.to[c] - v.from[c]) * e;
    return snap ? std::round(x) : x;
  };
  auto lerp3 = [&] { return Vec3(lerp(0), lerp(1), lerp(2)); };
  switch (kind) {
    case Kind::Move:
      static_cast<Transform*>(target)->setPosition(lerp3());
      break;
    case Kind::Rotate: {
      // Turns by a share of the angle about the fixed axis, on top of the start rotation. e = 1
      // gives the end rotation, and e = 1.1 goes a tenth of the turn past it.
      Quat q = glm::angleAxis(v.to[3] * e, vec3(v.to)) * quat(v.from);
      static_cast<Transform*>(target)->setRotation(q);
      break;
    }
    case Kind::Scale:
      static_cast<Transform*>(target)->setLocalScale(lerp3());
      break;
    case Kind::AnchorPos:
      static_cast<RectTransform*>(target)->setAnchoredPosition(Vec2(lerp(0), lerp(1)));
      break;
    case Kind::Color: {
      auto* g = static_cast<Graphic*>(target);
      auto c = [&](int k) { return v.from[k] + (v.to[k] - v.from[k]) * e; };
      g->setColor(eng::Color(c(0), c(1), c(2), c(3)));
      break;
    }
    case Kind::Jump: {
      Vec3 p = vec3(v.from) + (vec3(v.to) - vec3(v.from)) * e;
      // The clamp keeps an overshooting curve from starting an extra hop, though the straight path
      // above still follows e. With 2 jumps, e = 0.25 gives hops = 0.5, the top of the first hop.
      float hops = std::clamp(e, 0.0f, 1.0f) * v.to[3];
      float f = hops - std::floor(hops);
      // The arc is 0 at f = 0 and f = 1 and equals the power at f = 0.5, so each hop starts and
      // lands on the straight line.
      p.y += v.from[3] * 4 * f * (1 - f);
      // Rounded after the arc is added, so that the final height is whole as well.
      if (snap) p = glm::round(p);
      static_cast<Transform*>(target)->setPosition(p);
      break;
    }
    case Kind::Shake: {
      const std::vector<Vec3>& path = cold[warm[i].slot].path;
      // Spreads progress over the path's segments: with 11 points, e = 0.25 gives u = 2.5, halfway
      // from point 2 to point 3. The path needs at least two points, which shakePath guarantees.
      float u = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(path.size() - 1);
      // At e = 1, u is the last point's index; stopping one segment earlier keeps k + 1 in range
      // and makes f 1.
      size_t k = std::min(static_cast<size_t>(u), path.size() - 2);
      float f = u - static_cast<float>(k);
      // Offsets are added to the captured start, not to the present position, so they don't pile
      // up and the zero at the path's end brings the target back.
      Vec3 p = vec3(v.from) + path[k] + (path[k + 1] - path[k]) * f;
      if (snap) p = glm::round(p);
      static_cast<Transform*>(target)->setLocalPosition(p);
      break;
    }
    case Kind::Float:
    case Kind::Value:
    case Kind::MoveZ:
    case Kind::FieldOfView:
    case Kind::Fade:
      break;  // above
  }
}

// ---- shake path -----------------------------------------------------------------------------

Vec3 TweenSystem::Impl::randomDirection() {
  for (;;) {
    Vec3 v(random.rangeFloat(-1, 1), random.rangeFloat(-1, 1), random.rangeFloat(-1, 1));
    float len2 = glm::dot(v, v);
    if (len2 > 1e-4f && len2 <= 1) return v / std::sqrt(len2);
  }
}

// Each shake heads roughly back the way the last one came, strayed by up to `randomness`
// degrees about a random axis.
std::vector<Vec3> TweenSystem::Impl::shakePath(float duration, Vec3 strength, int vibrato,
                                               float randomness, bool fadeOut) {
  // Vibrato is shakes per second: 10 over 0.5 seconds gives 5 shakes and 6 points. At least 2 are
  // needed for one point between the two ends to move.
  int shakes = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * duration)));
  float stray = glm::radians(std::clamp(randomness, 0.0f, 180.0f));
  std::vector<Vec3> path(static_cast<size_t>(shakes) + 1, Vec3(0));
  Vec3 dir = randomDirection();
  // The first and last points are skipped and stay zero, so the shake starts and ends at rest.
  for (int k = 1; k < shakes; ++k) {
    if (k > 1) {
      // The axis is at right angles to dir, so the angle drawn below is exactly how far the new
      // direction strays from straight back.
      Vec3 axis = glm::cross(dir, randomDirection());
      // A random direction nearly parallel to dir gives a cross product too short to normalise; a
      // fixed axis that dir does not follow replaces it.
      if (glm::length(axis) < 1e-4f) axis = glm::cross(dir, std::fabs(dir.x) < 0.9f ? kRight : kUp);
      float angle = random.rangeFloat(-stray, stray);
      dir = glm::angleAxis(angle, glm::normalize(axis)) * -dir;
    }
    // With 5 shakes the fading amplitudes are 0.8, 0.6, 0.4 and 0.2.
    float amplitude = fadeOut ? 1 - static_cast<float>(k) / static_cast<float>(shakes) : 1;
    // Strength scales each axis separately, so a zero keeps that axis still. dir stays a unit
    // vector for the next turn.
    path[static_cast<size_t>(k)] = dir * strength * amplitude;
  }
  return path;
}

// ---- tween:: --------------------------------------------------------------------------------

namespace tween {
namespace {

using Impl = TweenSystem::Impl;

// Needs a current tween system; every creating call below goes through here.
Impl& sys() { return TweenSystem::current().impl(); }

TweenHandle withEnd(Impl& s, Kind kind, void* target, LifeToken owner, float duration,
                    std::initializer_list<float> end) {
  return s.create(kind, target, std::move(owner), duration, end);
}

}  // namespace

// The record keeps a bare pointer to the transform, and the object's life token tells the system
// when that pointer must no longer be used.
TweenHandle move(Transform& t, Vec3 worldEnd, float duration) {
  return withEnd(sys(), Kind::Move, &t, t.object().life(), duration,
                 {worldEnd.x, worldEnd.y, worldEnd.z});
}

TweenHandle moveZ(Transform& t, float worldZ, float duration) {
  return withEnd(sys(), Kind::MoveZ, &t, t.object().life(), duration, {worldZ});
}

TweenHandle rotate(Transform& t, Vec3 worldEulerDegrees, float duration) {
  Quat q = quatFromEuler(worldEulerDegrees);
  // The end goes in as x, y, z, w, the order quat() reads back; capture later turns it into axis
  // and angle.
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
  // create() appends its record, so warm.back() is this tween. Cold arrays begin at channel 1,
  // which makes index 2 channel 3.
  s.cold[s.warm.back().slot].from[2] = power;  // channel 3
  return h;
}

TweenHandle shake(Transform& t, float duration, Vec3 strength, int vibrato, float randomness,
                  bool snapping, bool fadeOut) {
  Impl& s = sys();
  TweenHandle h = s.create(Kind::Shake, &t, t.object().life(), duration, {});
  // The path is drawn once, at creation, so a restart replays the same shake.
  s.cold[s.warm.back().slot].path = s.shakePath(duration, strength, vibrato, randomness, fadeOut);
  h.snapping(snapping);
  return h;
}

TweenHandle value(float from, float to, float duration, std::function<void(float)> apply,
                  LifeToken owner) {
  Impl& s = sys();
  TweenHandle h = withEnd(s, Kind::Value, nullptr, std::move(owner), duration, {to});
  s.hot.back().from = from;
  // The start is known from the outset, so a restart can apply it at once, even before the first
  // run has begun.
  s.tags.back().flags |= kCaptured;
  s.cold[s.warm.back().slot].apply = std::move(apply);
  return h;
}

// Only the address of target is kept. The owner has to end no later than that float, or the tween
// would write to memory that is gone.
TweenHandle to(float& target, float end, float duration, LifeToken owner) {
  return withEnd(sys(), Kind::Float, &target, std::move(owner), duration, {end});
}

void killAll(const std::string& id) { TweenSystem::current().killAll(id); }
void restartAll(const std::string& id) { TweenSystem::current().restartAll(id); }
size_t aliveCount() { return TweenSystem::current().aliveCount(); }

}  // namespace tween
}  // namespace eng
