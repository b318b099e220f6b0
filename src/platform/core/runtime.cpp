/*
 * Keeps the single running instance reachable through a global pointer, and ties scene unloading
 * to purging the scheduler.
 */
#include "platform/core/runtime.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace eng {

namespace {
Runtime* gCurrent = nullptr;
}

Runtime::Runtime() {
  if (gCurrent) {
    std::fputs("fatal: a second runtime was started while one is running\n", stderr);
    std::abort();
  }
  gCurrent = this;
  scenes.onSceneUnloaded = [this] { scheduler.purgeDead(); };
}

Runtime::~Runtime() {
  // Runs while gCurrent is still set, so onDestroy hooks can call Runtime::current().
  scenes.unload();
  scheduler.clear();
  gCurrent = nullptr;
}

Runtime& Runtime::current() {
  assert(gCurrent && "no engine is running");
  return *gCurrent;
}

bool Runtime::exists() { return gCurrent != nullptr; }

WaitAwaiter loadScene(const std::string& name, const std::string& mode) {
  auto op = Runtime::current().scenes.loadAsync(name, mode);
  // The captured share keeps op alive after the manager lets go of it.
  return until([op] { return op->isDone(); });
}

}  // namespace eng
