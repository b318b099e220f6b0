#pragma once
// A real engine with an in-memory store and one scene built by the test, stepped at a fixed
// 60 frames a second.
#include <functional>
#include <string>

#include "platform/engine/engine.h"

namespace testing_support {

class EngineFixture {
 public:
  explicit EngineFixture(uint64_t seed = 1) : engine(store, eng::EngineConfig{seed, ""}) {}

  // Builds the scene "Test" with `build` and makes it live (frame 0, nothing updated yet).
  void boot(std::function<void(eng::Scene&)> build) {
    engine.runtime.scenes.add("Test", std::move(build));
    engine.boot("Test");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0 / 60, true);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  eng::Scene& scene() { return *engine.runtime.scenes.active(); }
  eng::Clock& clock() { return engine.runtime.clock; }

  eng::MemoryStore store;
  eng::Engine engine;
};

}  // namespace testing_support
