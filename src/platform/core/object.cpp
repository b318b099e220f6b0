/*
 * Keeps a tree of transforms and carries active-state changes down it to component hooks. Only
 * local values are stored; world values are worked out on each call by walking up the parents, so
 * moving a parent needs no update of its children. Changes of parent or active flag end in
 * refreshActive, which recomputes the cached state of the whole subtree. Behaviours pass timed
 * calls and sequences to the running engine's scheduler.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <cassert>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"

namespace eng {

// ---- Transform ------------------------------------------------------------------------------

Mat4 Transform::localMatrix() const {
  // Scaling the rotation's columns gives translation * rotation * scale, so scale applies first.
  Mat4 m = glm::mat4_cast(localRotation_);
  m[0] *= localScale_.x;
  m[1] *= localScale_.y;
  m[2] *= localScale_.z;
  m[3] = Vec4(localPosition_, 1);
  return m;
}

Mat4 Transform::localToWorld() const {
  Mat4 m = localMatrix();
  // Each ancestor multiplies from the left, so the root's matrix applies last.
  for (Transform* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return Vec3(parent_->localToWorld() * Vec4(localPosition_, 1));
}

void Transform::setPosition(Vec3 world) {
  if (!parent_) {
    localPosition_ = world;
    return;
  }
  // The inverse exists only while no ancestor has a zero scale.
  localPosition_ = Vec3(glm::inverse(parent_->localToWorld()) * Vec4(world, 1));
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

void Transform::setRotation(Quat world) {
  world = glm::normalize(world);
  // Takes the parent's world rotation off first, so that rotation() multiplies back to the
  // requested value.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
}

// A plain per-axis product: it ignores the rotations between levels, so it is exact only where
// those don't mix differently scaled axes.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setParent(Transform* p, bool keepWorld) {
  if (p == parent_) return;
  for (Transform* a = p; a; a = a->parent_)
    assert(a != this && "a transform cannot be its own ancestor");
  // World values must be read before the link changes, since they are computed through the old
  // parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = p;
  // The new child goes last, which sets its siblingIndex.
  if (p) p->children_.push_back(this);
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    // A world scale of 6 under a parent scale of 2 gives a local 3. On an axis where the parent's
    // scale is 0, the world value is kept to avoid dividing by zero.
    Vec3 ps = p ? p->lossyScale() : Vec3(1);
    localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  // The new parent may differ in active state, which this subtree must take on.
  object_->refreshActive();
}

// ---- Component ------------------------------------------------------------------------------

Transform& Component::transform() const { return object_->transform(); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
  if (on == enabled_) return;
  bool was = isActiveAndEnabled();
  enabled_ = on;
  // The hook runs only if the combined state flips: enabling a component on an inactive object
  // notifies nothing.
  if (object_->scene().live() && was != isActiveAndEnabled()) onActiveChanged(!was);
}

// ---- SceneObject ----------------------------------------------------------------------------

SceneObject::SceneObject(Scene& scene, std::string name, uint64_t id)
    : scene_(&scene), name_(std::move(name)), id_(id), transform_(*this) {}

// Marks the life as ended; destroy() checks it, and startSequence gives it to the scheduler.
SceneObject::~SceneObject() { life_->end(); }

SceneObject* SceneObject::parent() const {
  return transform_.parent_ ? &transform_.parent_->object() : nullptr;
}

void SceneObject::setActive(bool on) {
  if (on == activeSelf_) return;
  activeSelf_ = on;
  refreshActive();
}

void SceneObject::refreshActive() {
  bool parentActive = !transform_.parent_ || transform_.parent_->object_->activeInHierarchy_;
  bool now = activeSelf_ && parentActive;
  if (now != activeInHierarchy_) {
    // Stored before the hooks run, so they already see the new state.
    activeInHierarchy_ = now;
    if (scene_->live()) {
      // A hook may change the hierarchy; walk a copy.
      std::vector<Component*> comps;
      comps.reserve(components_.size());
      for (auto& c : components_) comps.push_back(c.get());
      for (Component* c : comps)
        if (c->enabled()) c->onActiveChanged(now);
    }
  }
  // Children are copied too, as a hook may reparent them. They are visited even when this object's
  // state did not change.
  std::vector<Transform*> kids = transform_.children_;
  for (Transform* k : kids) k->object_->refreshActive();
}

void SceneObject::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner must be set first, because filing, onAttached and the active check may all rely on
  // it. onAttached comes before the first activation hook.
  raw->object_ = this;
  components_.push_back(std::move(c));
  scene_->fileComponent(raw);
  raw->onAttached();
  if (scene_->live() && raw->isActiveAndEnabled()) raw->onActiveChanged(true);
}

void SceneObject::destroy() {
  // Repeated calls do nothing; the first only marks the object with the scene.
  if (pendingDestroy_ || !life_->alive()) return;
  scene_->markDestroy(*this);
}

// ---- Behaviour ------------------------------------------------------------------------------

void Behaviour::onActiveChanged(bool nowActive) {
  if (nowActive)
    onEnable();
  else
    onDisable();
}

bool Behaviour::checkExposed(const std::string& name) const {
  if (exposes(name)) return true;
  Log::warning("no operation named \"" + name + "\" on " + object().name());
  assert(false && "operation not exposed");
  return false;
}

void Behaviour::call(const std::string& name) {
  if (!checkExposed(name)) return;
  auto fn = operations_.at(name);  // a copy: the call may expose again
  fn();
}

void Behaviour::invoke(const std::string& name, float delay) {
  if (!checkExposed(name)) return;
  auto& rt = Runtime::current();
  // Due in game time, so a time scale of 0.5 doubles the real wait. A negative delay counts as 0.
  rt.scheduler.schedule(*this, name, rt.clock.gameTime() + std::max(0.0f, delay), 0);
}

void Behaviour::invokeRepeating(const std::string& name, float delay, float period) {
  if (!checkExposed(name)) return;
  auto& rt = Runtime::current();
  // A period of 0 or less becomes 0.0001 s, keeping it apart from the 0 that invoke passes.
  rt.scheduler.schedule(*this, name, rt.clock.gameTime() + std::max(0.0f, delay),
                        std::max(period, 1e-4f));
}

void Behaviour::startSequence(Sequence sequence) {
  // Tied to the object's life, not to this behaviour's enabled state.
  Runtime::current().scheduler.start(object().life(), std::move(sequence));
}

}  // namespace eng
