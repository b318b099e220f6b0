/*
 * Owns the objects of a scene and swaps whole scenes by name. Destruction has two stages:
 * markDestroy only queues, and freeDestroyed later runs the hooks, unlinks and frees. Loading is
 * split likewise: loadAsync records a request, and applyPending unloads the old scene, builds the
 * new one, activates it and then marks the operation done.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/log.h"

namespace eng {

Scene::Scene(std::string name, std::string mode) : name_(std::move(name)), mode_(std::move(mode)) {}

Scene::~Scene() {
  if (!objects_.empty()) destroyAll();
}

SceneObject& Scene::create(std::string name, SceneObject* parent) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name), nextId_++));
  SceneObject& o = *objects_.back();
  if (parent) o.transform().setParent(&parent->transform(), false);
  return o;
}

SceneObject* Scene::find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->activeInHierarchy() && !o->destroyed() && o->name() == name) return o.get();
  return nullptr;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->activeInHierarchy() && !o->destroyed() && o->tag() == tag) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_)
    if (o->activeInHierarchy() && !o->destroyed() && o->tag() == tag) out.push_back(o.get());
  return out;
}

std::vector<SceneObject*> Scene::roots() const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_)
    if (!o->transform().parent()) out.push_back(o.get());
  return out;
}

// A type with nothing filed yet yields the shared empty list, so a reference taken then does not
// show components filed later.
const std::vector<Component*>& Scene::registry(std::type_index type) const {
  static const std::vector<Component*> kEmpty;
  auto it = registry_.find(type);
  return it == registry_.end() ? kEmpty : it->second;
}

void Scene::fileComponent(Component* c) { registry_[c->registryType()].push_back(c); }

void Scene::activate() {
  if (live_) return;
  live_ = true;
  // Index loop: an onEnable may create objects.
  for (size_t i = 0; i < objects_.size(); ++i) {
    SceneObject* o = objects_[i].get();
    if (!o->activeInHierarchy()) continue;
    // A copy, because a hook that adds a component could reallocate the list being walked.
    std::vector<Component*> comps;
    for (auto& c : o->components()) comps.push_back(c.get());
    for (Component* c : comps)
      if (c->enabled()) c->onActiveChanged(true);
  }
}

// Queues the whole subtree, parent before children.
void Scene::markDestroy(SceneObject& o) {
  o.pendingDestroy_ = true;
  pendingDestroy_.push_back(&o);
  for (Transform* k : o.transform().children()) markDestroy(k->object());
}

void Scene::unfile(SceneObject& o) {
  for (auto& c : o.components()) {
    auto& list = registry_[c->registryType()];
    std::erase(list, c.get());
  }
}

bool Scene::freeDestroyed() {
  if (pendingDestroy_.empty()) return false;
  // Taken out first, so objects marked by an onDestroy hook collect in the emptied member and wait
  // for the next call.
  auto doomed = std::move(pendingDestroy_);
  pendingDestroy_.clear();
  for (SceneObject* o : doomed)
    for (auto* b : o->getAll<Behaviour>()) b->onDestroy();
  // Starts only after the hooks above have run, so each hook still finds the other doomed objects
  // linked and filed.
  for (SceneObject* o : doomed) {
    o->life_->end();
    if (o->transform().parent()) std::erase(o->transform().parent()->children_, &o->transform());
    o->transform_.parent_ = nullptr;
    // A child that was not marked itself survives as a root.
    for (Transform* k : o->transform_.children_) k->parent_ = nullptr;
    o->transform_.children_.clear();
    unfile(*o);
  }
  std::erase_if(objects_,
                [](const std::unique_ptr<SceneObject>& o) { return !o->life()->alive(); });
  return true;
}

// Objects created by a hook are appended, so the index loop reaches them too. Every life ends
// before any object is freed.
void Scene::destroyAll() {
  for (size_t i = 0; i < objects_.size(); ++i)
    for (auto* b : objects_[i]->getAll<Behaviour>()) b->onDestroy();
  for (auto& o : objects_) o->life_->end();
  registry_.clear();
  pendingDestroy_.clear();
  objects_.clear();
  live_ = false;
}

// ---- SceneManager ---------------------------------------------------------------------------

void SceneManager::add(const std::string& name, Builder builder) {
  builders_[name] = std::move(builder);
}

std::shared_ptr<AsyncOperation> SceneManager::loadAsync(const std::string& name,
                                                        const std::string& mode) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = name;
  op->mode_ = mode;
  if (!has(name)) {
    Log::warning("no scene named \"" + name + "\"");
    op->failed_ = true;
    return op;
  }
  // The first request of a frame wins; a second press of the same button changes nothing.
  if (pending_) return pending_;
  // Unknown names have returned by now, so the builder lookup in applyPending finds its entry. If
  // "A" and then "B" are requested in one frame, both callers hold A's operation.
  pending_ = op;
  return op;
}

bool SceneManager::applyPending() {
  if (!pending_) return false;
  auto op = std::move(pending_);
  // Cleared before any hook or builder runs, so a load they request is kept for the next call.
  pending_.reset();
  unload();
  active_ = std::make_unique<Scene>(op->scene_, op->mode_);
  builders_.at(op->scene_)(*active_);
  active_->activate();
  op->done_ = true;
  if (onSceneLoaded) onSceneLoaded(*active_);
  return true;
}

void SceneManager::unload() {
  if (!active_) return;
  // Called while active_ is still set, so onDestroy hooks can reach the scene through active().
  active_->destroyAll();
  active_.reset();
  if (onSceneUnloaded) onSceneUnloaded();
}

}  // namespace eng
