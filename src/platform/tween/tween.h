#pragma once
// Tweens: values that move from where they stand to an end value over a duration, along an
// easing curve, advanced once a frame (frame step 10).
//
//   tween::move(t, end, 1.0f).ease(Ease::OutBack).delay(0.5f).id("door").onComplete(fn);
//
// Timing. A tween runs in game time (stretched by the time scale) unless realtime(). It waits
// out its delay, then takes its start value from the target (so a tween that waits sees what
// earlier tweens did), and then plays. A tween created during a frame makes its first step in
// that frame's step 10, after the frame's game code; one created from inside a tween callback
// waits for the next frame. Option calls belong right after creation, before that first step
// (delay() has no effect once the tween has started; the others apply from then on).
//
// Loops. loops(n) plays the tween n times in all (1: once, -1: forever). Restart loops jump
// back to the start value each time; Yoyo loops play every second run backward, so an even
// count ends where it began. The delay comes once, before the first run.
//
// Several tweens on one value each write it, in the order they were created; the last writer
// of the frame wins.
//
// Ending. A tween completes when its last run ends: it writes its end value, then calls its
// completion callback. kill() and killAll(id) end tweens where they stand, without the end value
// and without the callback. A tween whose target object is destroyed ends quietly at its next
// step and never touches the object again. Callbacks may create, kill and restart tweens.
//
// Targets. Positions, z and rotations are in world space; scale is the local scale; shake
// moves the local position (a UI object's placement in its parent). Snapping rounds written
// values to whole numbers (all kinds but rotation, colour and alpha).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/core.h"
#include "platform/tween/easing.h"
#include "platform/ui/ui.h"
#include "platform/world/world.h"

namespace eng {

enum class LoopType : uint8_t { Restart, Yoyo };

class TweenSystem {
 public:
  TweenSystem();
  ~TweenSystem();
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // The running engine's tween system (the one created last).
  static TweenSystem& current();
  static bool exists();

  // Frame step 10: advances every tween by the frame's game time or, for real-time tweens,
  // its unscaled time.
  void update(double gameDelta, double realDelta);

  void killAll(const std::string& id);
  // Puts every live tween with this id back to its start value and plays it again from the
  // beginning, delay and loops included. Tweens already completed or killed are gone.
  void restartAll(const std::string& id);
  // Tweens created and not yet completed or killed (a tween whose target died counts until
  // its next step).
  size_t aliveCount() const;

  // Shakes draw from this generator, never from the game's, so that a shake does not change
  // the game's random choices.
  void seedShakes(uint64_t seed);

  struct Impl;  // the registry: registry.h
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// Refers to one tween. Cheap to copy; once the tween has ended (or its system is gone) every
// call is harmless and alive() is false.
class TweenHandle {
 public:
  TweenHandle() = default;

  TweenHandle& delay(float seconds);
  TweenHandle& ease(Ease e);
  TweenHandle& loops(int count, LoopType type = LoopType::Restart);
  TweenHandle& id(std::string id);
  TweenHandle& onComplete(std::function<void()> fn);
  TweenHandle& realtime(bool on = true);
  TweenHandle& snapping(bool on = true);
  bool alive() const;
  void kill();

 private:
  friend struct TweenSystem::Impl;
  TweenHandle(uint32_t system, uint32_t slot, uint32_t generation)
      : system_(system), slot_(slot), generation_(generation) {}
  uint32_t system_ = 0, slot_ = 0, generation_ = 0;
};

namespace tween {

TweenHandle move(Transform& t, Vec3 worldEnd, float duration);
// The world z only; x and y stay wherever something else puts them.
TweenHandle moveZ(Transform& t, float worldZ, float duration);
// Turns the shortest way to the world rotation given by Euler angles in degrees.
TweenHandle rotate(Transform& t, Vec3 worldEulerDegrees, float duration);
TweenHandle scale(Transform& t, float uniform, float duration);
TweenHandle scale(Transform& t, Vec3 end, float duration);
TweenHandle fieldOfView(Camera& c, float end, float duration);
TweenHandle anchorPos(RectTransform& r, Vec2 end, float duration);
// All four channels, alpha included.
TweenHandle color(Graphic& g, Color end, float duration);
TweenHandle fade(Graphic& g, float alpha, float duration);
// Travels the straight line to worldEnd while hopping `jumps` times, each arc rising `power`
// above the line. The easing curve applies to progress along that path.
TweenHandle jump(Transform& t, Vec3 worldEnd, float power, int jumps, float duration);
// Shakes the local position about where it stood when the shake began, and ends there.
// strength: the largest offset on each axis; vibrato: shakes per second; randomness: how far,
// in degrees (0 to 180), each shake's direction may stray from straight back; fadeOut: the
// shakes shrink to nothing by the end. The easing curve applies to progress along the shakes.
TweenHandle shake(Transform& t, float duration, Vec3 strength, int vibrato, float randomness,
                  bool snapping, bool fadeOut);
// Calls apply with the value each step. It ends quietly when owner dies (an empty owner: when
// it completes or is killed).
TweenHandle value(float from, float to, float duration, std::function<void(float)> apply,
                  LifeToken owner);
// Writes the float directly, from whatever it holds when the tween starts. The caller keeps
// target alive as long as owner lives (or, with no owner, until the tween ends).
TweenHandle to(float& target, float end, float duration, LifeToken owner = {});

void killAll(const std::string& id);
void restartAll(const std::string& id);
size_t aliveCount();

}  // namespace tween
}  // namespace eng
