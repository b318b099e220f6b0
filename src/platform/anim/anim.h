#pragma once
// Animation controllers: a state machine of clips driven by named boolean flags. Clips move the
// controller's object and its children by keyframes (local position, rotation, scale, and the
// anchored position of UI rectangles) and may fire named events; state behaviours hear when
// their state is entered and exited.
//
// The controller asset (states, transitions, clips) is shared and never changed by playing it;
// all run-time state (flags, current state, time, bindings to children) lives in the
// controller.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/core.h"

namespace eng {

class AnimationController;
class RectTransform;

// ---- Clips ---------------------------------------------------------------------------------

// Rot* are local Euler angles in degrees; Anchored* the anchored position of the target's
// RectTransform.
enum class AnimProperty {
  PosX,
  PosY,
  PosZ,
  RotX,
  RotY,
  RotZ,
  ScaleX,
  ScaleY,
  ScaleZ,
  AnchoredX,
  AnchoredY
};

struct Keyframe {
  float time;
  float value;
};

struct AnimCurve {
  // The target, from the controller's object: "" is the object itself, "Arm/Hand" goes down by
  // child names (the first child of that name), "#7" by child index; the two forms mix
  // ("#2/Blade").
  std::string path;
  AnimProperty property = AnimProperty::PosX;
  // In time order. Before the first key the curve holds the first value, after the last the
  // last value.
  std::vector<Keyframe> keys;
  // Linear between keys, or a smooth cubic through them (flat at the first and last key).
  bool smooth = false;

  float evaluate(float time) const;
};

struct AnimEvent {
  float time;
  // Called as an exposed operation (Behaviour::call) on every behaviour of the controller's
  // object that exposes it; no such behaviour is no error.
  std::string name;
};

struct AnimClip {
  std::string name;
  float length = 1;
  // A looping clip wraps around; a once clip holds its last pose after it ends.
  bool loop = false;
  std::vector<AnimCurve> curves;
  std::vector<AnimEvent> events;  // in time order
};

// ---- States and transitions ----------------------------------------------------------------

class StateBehaviour {
 public:
  virtual ~StateBehaviour() = default;
  virtual void onStateEnter(AnimationController& /*controller*/, const std::string& /*state*/) {}
  virtual void onStateExit(AnimationController& /*controller*/, const std::string& /*state*/) {}
};

struct AnimCondition {
  std::string flag;
  // Rising: the flag is true and has gone from false to true since a transition with a rising
  // condition on it last fired (or since the controller was created). Each edge is used up by
  // one transition: a flag that stays set fires once, however often its state is left and
  // re-entered, and one edge never runs through two rising transitions in a row.
  enum class Mode { IsTrue, IsFalse, Rising } mode = Mode::IsTrue;
};

struct AnimTransition {
  std::string from;  // "" = from any state
  std::string to;
  std::vector<AnimCondition> conditions;  // all must hold
  // Also needs the from-state's clip to have ended (once clips: from their end on; looping
  // clips: in the update that completes a cycle).
  bool atEnd = false;
  // Lets an any-state transition restart the state it leads to while that state is current.
  bool allowSelf = false;
};

struct AnimState {
  std::string name;
  std::shared_ptr<const AnimClip> clip;  // may be null: a state that only waits
  float speed = 1;
  std::vector<std::shared_ptr<StateBehaviour>> behaviours;
};

struct AnimatorAsset {
  std::vector<AnimState> states;
  // Any-state transitions are tried before those of the current state; each group in list
  // order, and the first that holds is taken.
  std::vector<AnimTransition> transitions;
  std::string entry;  // the first state; "" or unknown = the first in the list
};

// ---- The controller ------------------------------------------------------------------------

// A disabled controller, or one on an inactive object, stands still where it is (pose, state,
// time) and goes on from there when it runs again.
class AnimationController : public Component {
 public:
  // Changing the asset restarts the controller from the new entry state at its next update
  // (the old state hears no exit); the flags stay.
  std::shared_ptr<const AnimatorAsset> asset;
  // Multiplies every state's speed. Below zero counts as zero.
  float speed = 1;

  std::type_index registryType() const override { return typeid(AnimationController); }

  // A flag is known by the hash of its name: setting by hash is setting by name. An empty name
  // does nothing; a name no transition uses is simply stored.
  void setBool(const std::string& name, bool v);
  void setBool(int32_t hash, bool v);
  bool getBool(const std::string& name) const;
  bool getBool(int32_t hash) const;

  // The current state's name ("" before the first update or without an asset).
  const std::string& currentState() const;
  // Clip seconds since the current state was entered (its speed included, not wrapped).
  float stateTime() const { return static_cast<float>(time_); }

  // What the given curve of the current state's clip showed `secondsAgo` game-time seconds
  // before the pose it last applied (negative: later), wrapped for a looping clip and clamped
  // to the clip for a once clip. A frozen (disabled or inactive) controller answers its frozen
  // pose. Without such a curve: the target's present value (0 without a target). For judging a
  // press that happened between two frames. A moment before `notBefore` (in stateTime's clip
  // seconds) reads the clip there instead: a sweep asked about before it began shows its start.
  float sampleCurrent(const std::string& childPath, AnimProperty p, float secondsAgo,
                      double notBefore = -std::numeric_limits<double>::infinity()) const;
  // The clip time (stateTime's clip seconds, not wrapped) that sampleCurrent reads for the same
  // secondsAgo and notBefore.
  double sampleTime(float secondsAgo,
                    double notBefore = -std::numeric_limits<double>::infinity()) const;

  // FNV-1a over the name's bytes.
  static constexpr int32_t hash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
      h ^= static_cast<uint8_t>(c);
      h *= 16777619u;
    }
    return static_cast<int32_t>(h);
  }

  // One step of dt seconds of game time: the current state advances, its pose is applied, its
  // events fire, then at most kMaxHops transitions are taken (exit and entry told on the way,
  // each new state posed at its start). The first update enters the entry state.
  // Called by AnimationSystem for controllers that are active and enabled.
  void update(float dt);

  static constexpr int kMaxHops = 8;

 private:
  struct Flag {
    int32_t hash;
    bool value = false;
    uint32_t rises = 0;  // false-to-true changes since creation
    uint32_t used = 0;   // rises when a rising transition on this flag last fired
  };
  struct Condition {
    int flag;  // index into flags_
    AnimCondition::Mode mode;
  };
  struct Transition {
    int from, to;  // state indices; from -1 = any state
    bool atEnd, allowSelf;
    std::vector<Condition> conditions;
  };
  // A resolved curve target, shared by every curve that reaches the same child.
  struct Target {
    std::string path;
    LifeToken life;
    Transform* transform = nullptr;
    RectTransform* rect = nullptr;
    // Rotation is animated per axis, so the angles last written are kept: decomposing the
    // quaternion again each frame would be ambiguous near gimbal lock.
    Vec3 euler{0};
    Quat written{1, 0, 0, 0};
    bool eulerKnown = false;
    bool rotationDue = false;  // angles changed in this pose, quaternion not yet written
  };
  struct StateRun {
    std::vector<int> candidates;   // transitions to try in this state: any-state ones first
    std::vector<int> curveTarget;  // per curve of the clip: index into targets_, -1 = none
  };

  int findFlag(int32_t hash) const;
  int flagIndex(int32_t hash);  // adds a cleared flag if unknown
  bool build();
  void enter(int state);
  void exitCurrent();
  void bindCurrent();
  int resolveTarget(const std::string& path);
  SceneObject* findChild(const std::string& path) const;
  double clipPosition(double t) const;
  void applyPose();
  void fireEvents(double from, double to, bool inclusive);
  bool conditionsHold(const Transition& t, bool ended) const;
  void take(const Transition& t);
  float speedOfState() const;

  std::vector<Flag> flags_;
  std::shared_ptr<const AnimatorAsset> running_;
  std::vector<Transition> transitions_;
  std::vector<StateRun> states_;
  std::vector<Target> targets_;
  std::vector<int> rotated_;  // targets whose angles the pose being applied has changed
  int state_ = -1;
  double time_ = 0;
  bool fresh_ = false;  // nothing of the current state has played yet: events at 0 are due
};

// Frame step 7: advances the active and enabled controllers of the scene by dt seconds of game
// time, in the order they were added, skipping objects that die at the end of the frame; state
// entries, exits and clip events are told here.
class AnimationSystem {
 public:
  void update(Scene& scene, float dt);
};

}  // namespace eng
