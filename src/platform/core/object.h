#pragma once
// Scene objects, their transforms and components, and the behaviour base class of every game
// class.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/sequence.h"

namespace eng {

class Scene;
class SceneObject;
class Collider;

// Shared by everything that may outlive an object (delayed calls, sequences, tweens): they
// hold the token and check it before touching the object.
class Life {
 public:
  bool alive() const { return alive_; }
  // A life ends once. Every end is counted, so that a holder of many tokens can tell that none
  // of them has ended since it last looked without reading each one.
  void end() {
    if (!alive_) return;
    alive_ = false;
    ends_.fetch_add(1, std::memory_order_relaxed);
  }
  static uint64_t endsSoFar() { return ends_.load(std::memory_order_relaxed); }

 private:
  bool alive_ = true;
  static inline std::atomic<uint64_t> ends_{0};
};
using LifeToken = std::shared_ptr<Life>;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : object_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return *object_; }

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) { localRotation_ = glm::normalize(q); }
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalEulerAngles(Vec3 degrees) { localRotation_ = quatFromEuler(degrees); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 position() const;
  void setPosition(Vec3 world);
  Quat rotation() const;
  void setRotation(Quat world);
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(Vec3 degrees) { setRotation(quatFromEuler(degrees)); }
  Vec3 lossyScale() const;
  Vec3 forward() const { return rotation() * kForward; }
  Mat4 localMatrix() const;
  Mat4 localToWorld() const;

  Transform* parent() const { return parent_; }
  Transform& root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& child(int i) const { return *children_.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  int siblingIndex() const;
  // Moves this transform under p (nullptr: to the scene's top level), last among p's children.
  // keepWorld keeps the world placement; otherwise the local values stay as they are.
  void setParent(Transform* p, bool keepWorld = true);

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* object_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
};

class Component {
 public:
  virtual ~Component() = default;
  SceneObject& object() const { return *object_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled and on an object active in the scene.
  bool isActiveAndEnabled() const;

  // The list of the scene's component registry this component is filed under; systems walk
  // these lists instead of the whole scene.
  virtual std::type_index registryType() const { return typeid(*this); }

 protected:
  // Told after the component is attached to its object.
  virtual void onAttached() {}
  // Told when isActiveAndEnabled() changes, once the scene is live.
  virtual void onActiveChanged(bool /*nowActive*/) {}

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
};

class SceneObject {
 public:
  SceneObject(Scene& scene, std::string name, uint64_t id);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  uint64_t id() const { return id_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  SceneObject* parent() const;
  SceneObject& child(int i) const { return transform_.child(i).object(); }
  int childCount() const { return transform_.childCount(); }

  template <class T, class... Args>
  T& add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAll() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Destroyed at the end of the frame, with its children.
  void destroy();
  bool destroyed() const { return !life_->alive() || pendingDestroy_; }
  const LifeToken& life() const { return life_; }

 private:
  friend class Transform;
  friend class Scene;
  void attach(std::unique_ptr<Component> c);
  void refreshActive();  // recomputes activeInHierarchy_ here and below

  Scene* scene_;
  std::string name_, tag_;
  uint64_t id_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingDestroy_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  LifeToken life_ = std::make_shared<Life>();
};

// The base of every game class. The engine calls the hooks; operations exposed by name can be
// called later by the scheduler (delayed and repeating calls), and sequences started here die
// with the object.
class Behaviour : public Component {
 public:
  virtual void start() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onDestroy() {}

  std::type_index registryType() const override { return typeid(Behaviour); }

  template <class T>
  void expose(const std::string& name, void (T::*fn)()) {
    operations_[name] = [this, fn] { (static_cast<T*>(this)->*fn)(); };
  }
  bool exposes(const std::string& name) const { return operations_.count(name) != 0; }
  // Runs an exposed operation now. An unknown name is a programming error: it stops a debug
  // build and is a warning otherwise.
  void call(const std::string& name);
  // Calls the exposed operation after delay seconds of game time.
  void invoke(const std::string& name, float delay);
  // Calls it after delay, then every period seconds of game time, until the object dies or
  // cancelInvokes().
  void invokeRepeating(const std::string& name, float delay, float period);
  // Drops every pending delayed call of this behaviour.
  void cancelInvokes() { ++invokeEpoch_; }
  uint32_t invokeEpoch() const { return invokeEpoch_; }

  // Runs the sequence until its first wait, then from the scheduler.
  void startSequence(Sequence sequence);

  bool started() const { return started_; }

 protected:
  void onActiveChanged(bool nowActive) override;

 private:
  friend class Scene;
  friend class Engine;
  bool checkExposed(const std::string& name) const;
  std::unordered_map<std::string, std::function<void()>> operations_;
  bool started_ = false;
  uint32_t invokeEpoch_ = 0;
};

}  // namespace eng
