/*
 * Runs clip state machines: each step advances the current state's clock, writes its curves into
 * the scene, fires events and then follows transitions. update() rebuilds the lookup tables when
 * the asset pointer differs from the running one; after that, states, flags and targets are
 * reached by index instead of by name. Entering a state resolves its curve paths, so posing needs
 * no search through the children. Flags stay outside the rebuilt tables, so they outlive a change
 * of asset. Sampling reads a curve at another moment without touching the scene.
 */
#include "platform/anim/anim.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/ui/ui.h"

namespace eng {

namespace {

constexpr int32_t kEmptyHash = AnimationController::hash("");

// A looping clip's events are fired for at most this many cycles in one update, so that a huge
// step on a very short clip stays bounded.
constexpr int64_t kMaxEventCycles = 8;

// The default stands for the three Z properties; anchored positions have only x and y.
int axisOf(AnimProperty p) {
  switch (p) {
    case AnimProperty::PosX:
    case AnimProperty::RotX:
    case AnimProperty::ScaleX:
    case AnimProperty::AnchoredX:
      return 0;
    case AnimProperty::PosY:
    case AnimProperty::RotY:
    case AnimProperty::ScaleY:
    case AnimProperty::AnchoredY:
      return 1;
    default:
      return 2;
  }
}

enum class Channel { Position, Rotation, Scale, Anchored };

// The default takes the two anchored properties, so a property added without a case here would be
// handled as an anchored position.
Channel channelOf(AnimProperty p) {
  switch (p) {
    case AnimProperty::PosX:
    case AnimProperty::PosY:
    case AnimProperty::PosZ:
      return Channel::Position;
    case AnimProperty::RotX:
    case AnimProperty::RotY:
    case AnimProperty::RotZ:
      return Channel::Rotation;
    case AnimProperty::ScaleX:
    case AnimProperty::ScaleY:
    case AnimProperty::ScaleZ:
      return Channel::Scale;
    default:
      return Channel::Anchored;
  }
}

// The fallback of sampleCurrent() for a property that no curve drives. An anchored property of an
// object without a RectTransform reads as 0.
float readProperty(const SceneObject& o, AnimProperty p) {
  const Transform& tf = o.transform();
  int axis = axisOf(p);
  switch (channelOf(p)) {
    case Channel::Position:
      return tf.localPosition()[axis];
    case Channel::Rotation:
      return tf.localEulerAngles()[axis];
    case Channel::Scale:
      return tf.localScale()[axis];
    case Channel::Anchored:
      if (auto* r = o.get<RectTransform>()) return r->anchoredPosition()[axis];
      return 0;
  }
  return 0;
}

// Digits alone must follow the mark: "#7" is an index, while "#" and "#7a" are looked up as child
// names.
bool isIndexSegment(std::string_view s) {
  return s.size() > 1 && s[0] == '#' &&
         std::all_of(s.begin() + 1, s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The slope of a smooth curve at key j: flat at both ends, elsewhere that of the line through
// its neighbours.
float slopeAt(const std::vector<Keyframe>& k, size_t j) {
  if (j == 0 || j + 1 >= k.size()) return 0;
  float dt = k[j + 1].time - k[j - 1].time;
  // For keys (0, 0), (1, 5) and (2, 4) the slope at the middle one is (4 - 0) / (2 - 0) = 2.
  // Neighbours at the same time give a flat slope instead of a division by zero.
  return dt > 0 ? (k[j + 1].value - k[j - 1].value) / dt : 0;
}

}  // namespace

// ---- AnimCurve ------------------------------------------------------------------------------

float AnimCurve::evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The returns above leave time strictly between the first and last key, so both i and i + 1
  // exist. With keys at 0, 1 and 3, time 1 finds the key at 3, hence i = 1 and u = 0.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  size_t i = static_cast<size_t>(next - keys.begin()) - 1;
  const Keyframe& a = keys[i];
  const Keyframe& b = keys[i + 1];
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  float u = (time - a.time) / span;
  if (!smooth) return a.value + (b.value - a.value) * u;
  float u2 = u * u, u3 = u2 * u;
  // Hermite blend: the slopes are per second, so span scales them to the unit interval. With only
  // the keys (0, 0) and (2, 10), both slopes are 0 and time 1 gives u = 0.5 and the value 5.
  return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * span * slopeAt(keys, i) +
         (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * span * slopeAt(keys, i + 1);
}

// ---- Flags ----------------------------------------------------------------------------------

int AnimationController::findFlag(int32_t hash) const {
  for (size_t i = 0; i < flags_.size(); ++i)
    if (flags_[i].hash == hash) return static_cast<int>(i);
  return -1;
}

// Flags are appended and not removed, so the indices kept in conditions stay good. A reference
// into flags_ does not: the next call may move the vector.
int AnimationController::flagIndex(int32_t hash) {
  int i = findFlag(hash);
  if (i >= 0) return i;
  flags_.push_back(Flag{hash});
  return static_cast<int>(flags_.size()) - 1;
}

void AnimationController::setBool(const std::string& name, bool v) { setBool(hash(name), v); }

void AnimationController::setBool(int32_t h, bool v) {
  if (h == kEmptyHash) return;
  Flag& f = flags_[static_cast<size_t>(flagIndex(h))];
  // Setting true again is no new edge. True, false, true between two updates counts two rises, but
  // one rising transition uses up both, because take() copies the total.
  if (v && !f.value) ++f.rises;
  f.value = v;
}

bool AnimationController::getBool(const std::string& name) const { return getBool(hash(name)); }

// Asking for an unknown flag answers false and does not add it.
bool AnimationController::getBool(int32_t h) const {
  int i = findFlag(h);
  return i >= 0 && flags_[static_cast<size_t>(i)].value;
}

// ---- States ---------------------------------------------------------------------------------

const std::string& AnimationController::currentState() const {
  static const std::string kNone;
  return state_ < 0 ? kNone : running_->states[static_cast<size_t>(state_)].name;
}

// Needs a current state. The factors are clamped one by one, so two negative speeds cannot
// multiply into a positive one and time never runs backwards.
float AnimationController::speedOfState() const {
  float s = running_->states[static_cast<size_t>(state_)].speed;
  return std::max(0.0f, speed) * std::max(0.0f, s);
}

bool AnimationController::build() {
  // Set before the early return, so a null or empty asset is not built again at every update.
  // Holding it here also keeps the asset alive while it plays.
  running_ = asset;
  transitions_.clear();
  states_.clear();
  targets_.clear();
  state_ = -1;
  if (!running_ || running_->states.empty()) return false;
  const AnimatorAsset& a = *running_;

  auto indexOf = [&](const std::string& name) {
    for (size_t i = 0; i < a.states.size(); ++i)
      if (a.states[i].name == name) return static_cast<int>(i);
    return -1;
  };
  for (const AnimTransition& t : a.transitions) {
    int from = t.from.empty() ? -1 : indexOf(t.from);
    int to = indexOf(t.to);
    // An index of -1 means "any state" only where the name was empty; an unknown from-name must be
    // dropped here, or it would turn into an any-state transition.
    if (to < 0 || (from < 0 && !t.from.empty())) {
      Log::warning("animation transition " + t.from + " -> " + t.to + " names no state");
      continue;
    }
    Transition c{from, to, t.atEnd, t.allowSelf, {}};
    for (const AnimCondition& cond : t.conditions)
      c.conditions.push_back(Condition{flagIndex(hash(cond.flag)), cond.mode});
    transitions_.push_back(std::move(c));
  }

  states_.resize(a.states.size());
  for (size_t s = 0; s < a.states.size(); ++s) {
    StateRun& run = states_[s];
    // Two passes give the order of trial: any-state transitions, then the state's own. With the
    // list A to B, any to C, A to C, state A gets the candidates 1, 0, 2.
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < transitions_.size(); ++i) {
        int from = transitions_[i].from;
        if (pass == 0 ? from < 0 : from == static_cast<int>(s))
          run.candidates.push_back(static_cast<int>(i));
      }
    if (const AnimClip* clip = a.states[s].clip.get())
      run.curveTarget.assign(clip->curves.size(), -1);
  }

  // Comes last because entering fills curveTarget, which must already have its size, and calls the
  // state behaviours. An unknown entry gives -1, which becomes state 0.
  enter(std::max(0, indexOf(a.entry)));
  return true;
}

void AnimationController::enter(int s) {
  state_ = s;
  time_ = 0;
  // Makes the next update include events at clip time 0, which its open lower bound would
  // otherwise skip.
  fresh_ = true;
  bindCurrent();
  const AnimState& st = running_->states[static_cast<size_t>(s)];
  for (const auto& b : st.behaviours)
    if (b) b->onStateEnter(*this, st.name);
}

void AnimationController::exitCurrent() {
  const AnimState& st = running_->states[static_cast<size_t>(state_)];
  for (const auto& b : st.behaviours)
    if (b) b->onStateExit(*this, st.name);
}

// ---- Bindings -------------------------------------------------------------------------------

SceneObject* AnimationController::findChild(const std::string& path) const {
  // An empty path falls through the loop and yields the controller's own object; a segment without
  // a match yields null.
  SceneObject* o = &object();
  std::string_view rest = path;
  while (o && !rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view seg = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (seg.empty()) continue;
    SceneObject* next = nullptr;
    if (isIndexSegment(seg)) {
      int i = std::atoi(std::string(seg.substr(1)).c_str());
      if (i < o->childCount()) next = &o->child(i);
    } else {
      for (Transform* k : o->transform().children())
        if (k->object().name() == seg) {
          next = &k->object();
          break;
        }
    }
    o = next;
  }
  return o;
}

// Targets are matched by path text. A dead one gives its slot to the child now found at that path,
// so curves of other states holding the same index reach the new child as well.
int AnimationController::resolveTarget(const std::string& path) {
  int slot = -1;
  for (size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].path == path) {
      if (targets_[i].life->alive()) return static_cast<int>(i);
      slot = static_cast<int>(i);
    }
  SceneObject* o = findChild(path);
  if (!o) return -1;
  if (slot < 0) {
    targets_.emplace_back();
    slot = static_cast<int>(targets_.size()) - 1;
  }
  Target& t = targets_[static_cast<size_t>(slot)];
  // Also forgets the kept angles, which belonged to the earlier object.
  t = Target{};
  t.path = path;
  t.life = o->life();
  t.transform = &o->transform();
  t.rect = o->get<RectTransform>();
  return slot;
}

// Binds when a state is entered, never per frame. A target that is missing or has died since is
// looked for again at the next entry.
void AnimationController::bindCurrent() {
  const AnimClip* clip = running_->states[static_cast<size_t>(state_)].clip.get();
  if (!clip) return;
  StateRun& run = states_[static_cast<size_t>(state_)];
  for (size_t i = 0; i < clip->curves.size(); ++i) {
    int& ti = run.curveTarget[i];
    // Only death breaks a binding: a child renamed or moved elsewhere while alive stays the
    // target.
    if (ti >= 0 && targets_[static_cast<size_t>(ti)].life->alive()) continue;
    ti = resolveTarget(clip->curves[i].path);
  }
}

// ---- Playing --------------------------------------------------------------------------------

double AnimationController::clipPosition(double t) const {
  const AnimClip* clip = running_->states[static_cast<size_t>(state_)].clip.get();
  if (!clip || clip->length <= 0) return 0;
  double len = clip->length;
  if (!clip->loop) return std::clamp(t, 0.0, len);
  // With a length of 2, t = 5 gives 1. A sample from before the state was entered can be negative:
  // -0.5 gives 1.5.
  double m = std::fmod(t, len);
  return m < 0 ? m + len : m;
}

void AnimationController::applyPose() {
  const AnimClip* clip = running_->states[static_cast<size_t>(state_)].clip.get();
  if (!clip) return;
  const StateRun& run = states_[static_cast<size_t>(state_)];
  float pos = static_cast<float>(clipPosition(time_));
  for (size_t i = 0; i < clip->curves.size(); ++i) {
    int ti = run.curveTarget[i];
    if (ti < 0) continue;
    Target& t = targets_[static_cast<size_t>(ti)];
    if (!t.life->alive()) continue;
    const AnimCurve& curve = clip->curves[i];
    float v = curve.evaluate(pos);
    int axis = axisOf(curve.property);
    Transform& tf = *t.transform;
    switch (channelOf(curve.property)) {
      case Channel::Position: {
        Vec3 p = tf.localPosition();
        p[axis] = v;
        tf.setLocalPosition(p);
        break;
      }
      case Channel::Rotation:
        // Only the target's first rotation curve in this pose picks the starting angles; axes
        // without a curve keep them.
        if (!t.rotationDue) {
          // Someone else turned it since: start from what it shows now.
          if (!t.eulerKnown || tf.localRotation() != t.written) t.euler = tf.localEulerAngles();
          t.eulerKnown = true;
          t.rotationDue = true;
          rotated_.push_back(ti);
        }
        t.euler[axis] = v;
        break;
      case Channel::Scale: {
        Vec3 s = tf.localScale();
        s[axis] = v;
        tf.setLocalScale(s);
        break;
      }
      case Channel::Anchored:
        // The anchored position is the local one less a fixed offset: move the local one by the
        // difference instead of computing the offset twice.
        if (t.rect) {
          // With a local x of 110, an anchored x of 10 and v = 12, the local x becomes 112.
          Vec3 p = tf.localPosition();
          p[axis] += v - t.rect->anchoredPosition()[axis];
          tf.setLocalPosition(p);
        }
        break;
    }
  }
  // One quaternion per target, however many of its axes are animated.
  for (int ti : rotated_) {
    Target& t = targets_[static_cast<size_t>(ti)];
    t.transform->setLocalEulerAngles(t.euler);
    // Read back from the transform, so that the next pose compares like with like when it looks
    // for a turn made elsewhere.
    t.written = t.transform->localRotation();
    t.rotationDue = false;
  }
  rotated_.clear();
}

void AnimationController::fireEvents(double from, double to, bool inclusive) {
  // A handler may assign a new asset: running_ still holds this clip until the next update.
  const AnimClip* clip = running_->states[static_cast<size_t>(state_)].clip.get();
  if (!clip || clip->events.empty()) return;
  // The span is open at the start and closed at the end, so an event on the border of two updates
  // fires in the first one only.
  auto due = [&](double at) { return (at > from || (inclusive && at >= from)) && at <= to; };
  auto fire = [&](const std::string& name) {
    for (Behaviour* b : object().getAll<Behaviour>())
      if (b->exposes(name)) b->call(name);
  };
  double len = clip->length;
  if (!clip->loop || len <= 0) {
    // Time runs on after a once clip has ended, so events placed beyond its length are left out
    // explicitly.
    for (const AnimEvent& e : clip->events)
      if (e.time <= std::max(len, 0.0) && due(e.time)) fire(e.name);
    return;
  }
  auto first = static_cast<int64_t>(std::floor(from / len));
  auto last = static_cast<int64_t>(std::floor(to / len));
  // Keeps the latest cycles: with last = 20 the walk starts at 13, and events of earlier cycles
  // are dropped.
  first = std::max(first, last - kMaxEventCycles + 1);
  // With a length of 2 and an event at 0.5, a step from 1.8 to 4.6 tries 0.5, 2.5 and 4.5 and
  // fires the last two.
  for (int64_t k = first; k <= last; ++k)
    for (const AnimEvent& e : clip->events)
      if (due(static_cast<double>(k) * len + e.time)) fire(e.name);
}

// A transition with neither conditions nor atEnd holds as soon as it is tried.
bool AnimationController::conditionsHold(const Transition& t, bool ended) const {
  if (t.atEnd && !ended) return false;
  for (const Condition& c : t.conditions) {
    const Flag& f = flags_[static_cast<size_t>(c.flag)];
    switch (c.mode) {
      case AnimCondition::Mode::IsTrue:
        if (!f.value) return false;
        break;
      case AnimCondition::Mode::IsFalse:
        if (f.value) return false;
        break;
      case AnimCondition::Mode::Rising:
        if (!f.value || f.rises == f.used) return false;
        break;
    }
  }
  return true;
}

void AnimationController::take(const Transition& t) {
  // Before the callbacks: an exit hook that clears and sets the flag again has made a new edge.
  for (const Condition& c : t.conditions)
    if (c.mode == AnimCondition::Mode::Rising) {
      Flag& f = flags_[static_cast<size_t>(c.flag)];
      f.used = f.rises;
    }
  // Must precede enter(), which overwrites the state index that the exit hooks are found by.
  exitCurrent();
  enter(t.to);
}

void AnimationController::update(float dt) {
  if (asset != running_) build();
  if (state_ < 0) return;

  double prev = time_;
  // Not wrapped here: events and cycle ends are found from the running total, and clipPosition()
  // wraps it for the pose.
  time_ += static_cast<double>(std::max(0.0f, dt)) * speedOfState();
  bool inclusive = fresh_;
  fresh_ = false;
  // Posed before the events fire, so their handlers see the scene as it is at the new time.
  applyPose();
  fireEvents(prev, time_, inclusive);

  // The bound ends a ring of transitions that all hold; what is left goes on at the next update.
  for (int hop = 0; hop < kMaxHops; ++hop) {
    const AnimClip* clip = running_->states[static_cast<size_t>(state_)].clip.get();
    // A state without a clip, or with one of no length, counts as ended at once, so its atEnd
    // transitions need no waiting.
    bool ended = !clip || clip->length <= 0;
    // A loop ends in the step that enters a new cycle: with a length of 2, going from 3.9 to 4.1
    // does, from 4.1 to 4.3 does not.
    if (!ended)
      ended = clip->loop ? std::floor(prev / clip->length) < std::floor(time_ / clip->length)
                         : time_ >= clip->length;
    const Transition* chosen = nullptr;
    for (int i : states_[static_cast<size_t>(state_)].candidates) {
      const Transition& t = transitions_[static_cast<size_t>(i)];
      // Without this, a flag that stays true would restart the state on every hop.
      if (t.from < 0 && t.to == state_ && !t.allowSelf) continue;
      if (conditionsHold(t, ended)) {
        chosen = &t;
        break;
      }
    }
    if (!chosen) break;
    take(*chosen);
    // Both times are now 0, so a clip with a length has not ended on the next hop. What was left
    // of dt is not carried into the new state.
    prev = time_;
    applyPose();
  }
}

double AnimationController::sampleTime(float secondsAgo, double notBefore) const {
  if (state_ < 0) return std::max(time_, notBefore);
  // With time_ = 3, a speed of 2 and secondsAgo = 0.5 the result is 2, or 2.5 if notBefore is 2.5.
  // A frozen controller ignores secondsAgo.
  double ago = isActiveAndEnabled() ? secondsAgo : 0.0;
  return std::max(time_ - ago * speedOfState(), notBefore);
}

float AnimationController::sampleCurrent(const std::string& childPath, AnimProperty p,
                                         float secondsAgo, double notBefore) const {
  if (state_ >= 0) {
    if (const AnimClip* clip = running_->states[static_cast<size_t>(state_)].clip.get()) {
      float pos = static_cast<float>(clipPosition(sampleTime(secondsAgo, notBefore)));
      // Paths are compared as text, so the caller must spell the path as the clip does: "#0" does
      // not match a curve on "Arm".
      for (const AnimCurve& c : clip->curves)
        if (c.property == p && c.path == childPath) return c.evaluate(pos);
    }
  }
  SceneObject* o = findChild(childPath);
  return o ? readProperty(*o, p) : 0.0f;
}

// ---- AnimationSystem ------------------------------------------------------------------------

void AnimationSystem::update(Scene& scene, float dt) {
  // A state callback may add controllers; those wait for the next frame.
  const auto& list = scene.registry<AnimationController>();
  size_t n = list.size();
  // The second test covers a list that has become shorter during the callbacks.
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    auto* c = static_cast<AnimationController*>(list[i]);
    if (c->isActiveAndEnabled() && !c->object().destroyed()) c->update(dt);
  }
}

}  // namespace eng
