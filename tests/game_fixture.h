#pragma once
// The real game (its scenes, behaviours and the scenario language) on an in-memory store,
// stepped at 60 frames a second.
#include <gtest/gtest.h>

#include <string>

#include "app/scenario.h"
#include "battle/game_handler.h"
#include "data/scene_names.h"
#include "level/ui_handler.h"
#include "platform/engine/engine.h"
#include "scenes/scenes.h"

namespace testing_support {

class GameFixture {
 public:
  explicit GameFixture(uint64_t seed = 1)
      : engine(store, eng::EngineConfig{seed, ""}),
        runner(engine,
               app::ScenarioRunner::Hooks{[this] { engine.frame(1.0 / 60, true); }, {}, {}, {}, {}},
               60) {
    engine.physics.simulateParticles = false;
    scenes::registerAll(engine.runtime.scenes);
  }
  // Starts the game at the boot scene and waits for the gameplay scene to be live and started.
  void boot() {
    engine.boot(data::scene::kBoot);
    run("wait-for scene \"" + std::string(data::scene::kGameplay) + "\" 5\nwait 0.05");
  }
  // Runs lines of the scenario language; a failing line fails the test.
  ::testing::AssertionResult run(const std::string& lines) {
    app::Script script;
    if (auto e = app::parseScript(lines, "inline", script))
      return ::testing::AssertionFailure() << *e;
    if (auto e = runner.run(script)) return ::testing::AssertionFailure() << *e;
    return ::testing::AssertionSuccess();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0 / 60, true);
  }
  // Runs frames until pred holds; false after `seconds`.
  template <class Pred>
  bool until(Pred pred, double seconds = 30) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (pred()) return true;
      frames(1);
    }
    return pred();
  }
  GameHandler& game() { return *GameHandler::GameHandlerCls; }
  UIHandler& ui() { return *UIHandler::UiHandlerCls; }
  eng::Scene& scene() { return *engine.runtime.scenes.active(); }
  eng::Clock& clock() { return engine.runtime.clock; }
  int coin() { return store.getInt("Coin"); }

  eng::MemoryStore store;
  eng::Engine engine;
  app::ScenarioRunner runner;
};

}  // namespace testing_support
