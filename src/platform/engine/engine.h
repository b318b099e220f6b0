#pragma once
// The engine: every piece of the platform, and the frame that drives them in a fixed order.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/anim/anim.h"
#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "platform/services/services.h"
#include "platform/store/store.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

namespace eng {

struct EngineConfig {
  uint64_t seed = 1;
  // Folder of the analytics log and other run files; empty: none are written.
  std::string dataDir;
};

// The longest stretch of time that animation and physics take in one step: a longer frame is
// taken in equal parts no longer than this (Engine::frame).
inline constexpr double kMaxPoseStep = 1.0 / 25;

class Engine {
 public:
  Engine(ProgressStore& store, EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static bool exists();

  // Today's calendar date: the fixed one, else the device's.
  CivilDate today() const { return date_ ? *date_ : CivilDate::localToday(); }
  // The calendar date the run believes in (scripts fix it, so their runs repeat); none: the
  // device's own date, read each time it is asked for.
  void setDate(std::optional<CivilDate> d) { date_ = d; }

  // Loads the first scene at once (before the first frame).
  void boot(const std::string& sceneName);

  // One frame of the game (steps 1 to 11; the caller draws or writes its trace after it).
  // fixedStep: a headless run, whose clock advances by exactly frame * step; otherwise `delta` is
  // the measured real time since the last frame.
  void frame(double delta, bool fixedStep);

  Runtime runtime;
  ProgressStore& store;
  TweenSystem tweens;
  AnimationSystem animation;
  PhysicsSystem physics;
  EventSystem events;
  AdService ads;
  AnalyticsService analytics;

 private:
  void startBehaviours(Scene& scene);
  void updateBehaviours(Scene& scene);
  void lateUpdateBehaviours(Scene& scene);
  EngineConfig config_;
  std::optional<CivilDate> date_;
};

// The running engine's progress store.
inline ProgressStore& store() { return Engine::current().store; }

}  // namespace eng
