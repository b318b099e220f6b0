#include "platform/engine/engine.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {

namespace {
Engine* gEngine = nullptr;
}

Engine::Engine(ProgressStore& s, EngineConfig config) : store(s), config_(std::move(config)) {
  // The systems reach each other through the running engine; a second one would silently
  // take the first one's place.
  if (gEngine) {
    std::fputs("fatal: a second engine was started while one is running\n", stderr);
    std::abort();
  }
  gEngine = this;
  runtime.random.seed(config_.seed);
  if (!config_.dataDir.empty()) analytics.setOutputFolder(config_.dataDir);
  store.onWrite = [this](const StoreEntry& e) {
    Json f;
    f["key"] = e.key;
    if (e.kind == StoreKind::Int)
      f["value"] = e.intValue;
    else
      f["value"] = e.stringValue;
    runtime.journal.emit("store", f);
  };
  auto entryList = [](const std::vector<StoreEntry>& entries) {
    Json list = Json::array();
    for (const StoreEntry& e : entries) {
      if (e.kind == StoreKind::Int)
        list.push_back(Json::array({e.key, e.intValue}));
      else
        list.push_back(Json::array({e.key, e.stringValue}));
    }
    return list;
  };
  // A save that failed: which keys the file kept at which values, so that the writes traced
  // before it are not taken for saved ones.
  store.onRollback = [this, entryList](const StoreRollback& r) {
    Json f;
    f["reason"] = r.reason;
    f["keys"] = entryList(r.restored);
    runtime.journal.emit("store-rollback", f);
  };
  store.onLateSave = [this, entryList](const std::vector<StoreEntry>& saved) {
    Json f;
    f["keys"] = entryList(saved);
    runtime.journal.emit("store-saved", f);
  };
  auto purge = runtime.scenes.onSceneUnloaded;
  runtime.scenes.onSceneUnloaded = [this, purge] {
    if (purge) purge();
    events.clear();
  };
  runtime.scenes.onSceneLoaded = [this](Scene& s) {
    Json f;
    f["name"] = s.name();
    runtime.journal.emit("scene", f);
  };
}

Engine::~Engine() {
  runtime.scenes.unload();
  store.onWrite = nullptr;
  store.onRollback = nullptr;
  store.onLateSave = nullptr;
  gEngine = nullptr;
}

Engine& Engine::current() {
  assert(gEngine && "no engine is running");
  return *gEngine;
}

bool Engine::exists() { return gEngine != nullptr; }

void Engine::boot(const std::string& sceneName) {
  runtime.scenes.loadAsync(sceneName);
  if (runtime.scenes.applyPending()) startBehaviours(*runtime.scenes.active());
}

void Engine::startBehaviours(Scene& scene) {
  // The registry may grow while hooks run (objects created mid-frame); those wait for the next
  // frame. Destruction is deferred to the end of the frame, so the pointers stay valid.
  const auto& list = scene.registry<Behaviour>();
  size_t n = list.size();
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    auto* b = static_cast<Behaviour*>(list[i]);
    if (!b->started_ && b->isActiveAndEnabled() && !b->object().destroyed()) {
      b->started_ = true;
      b->start();
    }
  }
}

void Engine::updateBehaviours(Scene& scene) {
  startBehaviours(scene);
  const auto& list = scene.registry<Behaviour>();
  size_t n = list.size();
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    auto* b = static_cast<Behaviour*>(list[i]);
    if (b->started_ && b->isActiveAndEnabled() && !b->object().destroyed()) b->update();
  }
}

void Engine::lateUpdateBehaviours(Scene& scene) {
  const auto& list = scene.registry<Behaviour>();
  size_t n = list.size();
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    auto* b = static_cast<Behaviour*>(list[i]);
    if (b->started_ && b->isActiveAndEnabled() && !b->object().destroyed()) b->lateUpdate();
  }
}

void Engine::frame(double delta, bool fixedStep) {
  Clock& clock = runtime.clock;

  // 1. Time first, so that everything below sees this frame's clock.
  if (fixedStep)
    clock.advanceFixed(delta);
  else
    clock.advance(delta);

  // 2. Service callbacks (ad outcomes) arrive on the main thread before any game code runs, so
  //    a callback never lands in the middle of a behaviour's update.
  ads.deliverQueued(clock.realTime());
  //    A finished analytics check held for a frame's start completes here too, so the moment
  //    it arrives is a frame (its continuation still runs on the worker, which this waits for).
  analytics.deliverChecks();

  // 3. The press is read, and the UI handles it before behaviours run, so that a behaviour's
  //    update sees the button just selected. The menu keys first: a button they press is
  //    pressed as a press on it would be.
  runtime.input.beginFrame();
  Scene* scene = runtime.scenes.active();
  if (scene) events.processKeys(*scene, runtime.input);
  if ((scene = runtime.scenes.active())) events.processPress(*scene, runtime.input);

  // 4. start() of new behaviours, then update() of all.
  if ((scene = runtime.scenes.active())) updateBehaviours(*scene);

  // 5. Delayed calls due by now (game time).
  runtime.scheduler.runDueCalls(clock.gameTime());

  // 6. Sequences whose wait is over.
  runtime.scheduler.resumeSequences(clock.realTime(), clock.gameTime());

  // 7. Animation after the game code has set its flags, so a flag set this frame takes effect
  //    in this frame's pose; state exits are told here.
  // 8. Physics after movement and animation, so contacts see this frame's poses.
  //    A long frame (a slow device, a stall) is animated and stepped in parts of at most
  //    kMaxPoseStep: a blow's contact lasts only part of its swing, and poses sampled further
  //    apart than that could pass the weapon through its target unseen while the clip still
  //    ends, which leaves the duel waiting for a blow that never landed. At 25 frames a
  //    second or more a frame is one part, as it always was.
  const double dt = clock.deltaTime();
  const int parts = dt > kMaxPoseStep ? static_cast<int>(std::ceil(dt / kMaxPoseStep - 1e-6)) : 1;
  for (int i = 0; i < parts; ++i) {
    const double part = parts == 1 ? dt : dt / parts;
    if ((scene = runtime.scenes.active())) animation.update(*scene, part);
    if ((scene = runtime.scenes.active())) physics.step(*scene, part);
  }

  // 9. lateUpdate(): the camera follows the frame's final positions.
  if ((scene = runtime.scenes.active())) lateUpdateBehaviours(*scene);

  // 10. Tweens last among the movers, so a tween started this frame makes its first step now.
  tweens.update(clock.deltaTimeExact(), clock.unscaledDeltaTime());

  // 11. Destruction and scene replacement happen here and nowhere else: nothing above ever
  //     sees a half-destroyed object or half-replaced scene.
  if ((scene = runtime.scenes.active()) && scene->freeDestroyed()) runtime.scheduler.purgeDead();
  //     A new scene's behaviours start at once, so the scene is complete before its first frame.
  if (runtime.scenes.applyPending()) startBehaviours(*runtime.scenes.active());

  // 12. Drawing (a window) or writing the trace (a headless run) is the caller's, after this
  //     returns: the frame above never depends on how it is shown.
}

}  // namespace eng
