#include "platform/core/runtime.h"

#include <cassert>

namespace eng {

namespace {
Runtime* gCurrent = nullptr;
}

Runtime::Runtime() {
  assert(!gCurrent && "one runtime at a time");
  gCurrent = this;
  scenes.onSceneUnloaded = [this] { scheduler.purgeDead(); };
}

Runtime::~Runtime() {
  scenes.unload();
  scheduler.clear();
  gCurrent = nullptr;
}

Runtime& Runtime::current() {
  assert(gCurrent && "no engine is running");
  return *gCurrent;
}

bool Runtime::exists() { return gCurrent != nullptr; }

}  // namespace eng
