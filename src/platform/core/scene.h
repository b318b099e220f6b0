#pragma once
// Scenes (the objects of one level or room) and the scene manager that builds them by name and
// replaces the active one at the end of a frame.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/random.h"

namespace eng {

class Scene {
 public:
  explicit Scene(std::string name, std::string mode = {});
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // What the load asked of the scene beyond its name (a mode of the scene and its words, read
  // by its builder); empty for the scene's ordinary form.
  const std::string& mode() const { return mode_; }

  // A generator of the scene's own, set by its builder: while the scene is active every draw
  // comes from it, and the run's generator stays where it was for the scenes after this one.
  std::optional<Random> random;

  SceneObject& create(std::string name, SceneObject* parent = nullptr);

  // Searches see only objects active in the scene, in creation order.
  SceneObject* find(std::string_view name) const;
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  template <class T>
  T* findComponent() const {
    for (auto& o : objects_)
      if (o->activeInHierarchy() && !o->destroyed())
        if (auto* c = o->get<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
  std::vector<SceneObject*> roots() const;

  // The components filed under registry type T (see Component::registryType), in the order they
  // were added, active or not.
  template <class T>
  const std::vector<Component*>& registry() const {
    return registry(std::type_index(typeid(T)));
  }
  const std::vector<Component*>& registry(std::type_index type) const;

  bool live() const { return live_; }
  // Makes the scene live: behaviours of active objects are told onEnable, in creation order.
  void activate();
  // End of frame: tells the behaviours of objects whose destruction was asked for (onDestroy),
  // unhooks them from the hierarchy and the registries and frees them. Returns whether any died.
  bool freeDestroyed();
  // onDestroy to every behaviour, then every object dies.
  void destroyAll();

 private:
  friend class SceneObject;
  void fileComponent(Component* c);
  void markDestroy(SceneObject& o);
  void unfile(SceneObject& o);

  std::string name_;
  std::string mode_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::unordered_map<std::type_index, std::vector<Component*>> registry_;
  std::vector<SceneObject*> pendingDestroy_;
  uint64_t nextId_ = 1;
  bool live_ = false;
};

class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  const std::string& sceneName() const { return scene_; }

 private:
  friend class SceneManager;
  std::string scene_;
  std::string mode_;
  bool done_ = false;
  bool failed_ = false;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  void add(const std::string& name, Builder builder);
  bool has(const std::string& name) const { return builders_.count(name) != 0; }

  // Asks for the scene to be loaded; it replaces the active scene at the end of the frame. An
  // unknown name is logged as a warning and the operation fails (never completes).
  // mode: what the scene is asked for beyond its name (Scene::mode).
  std::shared_ptr<AsyncOperation> loadAsync(const std::string& name, const std::string& mode = {});
  bool loadPending() const { return static_cast<bool>(pending_); }

  Scene* active() const { return active_.get(); }

  // End of frame: if a load is pending, the old scene is destroyed and the new one built and
  // made live. Returns whether the scene changed.
  bool applyPending();
  // Destroys the active scene (shutdown).
  void unload();

  // Told after the old scene is gone (to drop what it owned) and after a new one is live.
  std::function<void()> onSceneUnloaded;
  std::function<void(Scene&)> onSceneLoaded;

 private:
  std::unordered_map<std::string, Builder> builders_;
  std::unique_ptr<Scene> active_;
  std::shared_ptr<AsyncOperation> pending_;
};

}  // namespace eng
