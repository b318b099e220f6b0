// Headless simulation speed: one whole ordinary level at 60 frames a second, and the levels a
// second of autoplay, so that a change that slows the game loop shows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "data/scene_names.h"
#include "platform/engine/engine.h"
#include "scenes/scenes.h"

namespace {

// The real game on the given store, booted, with a bot at the wheel.
struct Game {
  explicit Game(eng::ProgressStore& store, app::BotSettings bot)
      : engine(store, eng::EngineConfig{1, ""}) {
    engine.physics.simulateParticles = false;
    scenes::registerAll(engine.runtime.scenes);
    player = std::make_unique<app::Autoplayer>(engine, bot);
  }
  eng::Engine engine;
  std::unique_ptr<app::Autoplayer> player;
};

// An ordinary level: three enemies, neither shop nor boss, in the middle tier.
void makeNextLevelOrdinary(eng::ProgressStore& s) {
  s.setInt("lvl", 7);
  s.setInt("lvl_fake", 7);
  s.setInt("lvl_counter", 2);
}

// From the previous level's win panel to this one's: the next-level press, the scene load, the
// start, three duels, the run to the end.
void BM_WholeOrdinaryLevel(benchmark::State& state) {
  eng::MemoryStore store;
  app::BotSettings bot;
  bot.skill = 0.9f;  // wins every time, a third of the hits perfect
  bot.weaponRoomChance = bot.weaponOfferChance = 0;
  Game game(store, bot);
  makeNextLevelOrdinary(store);
  game.engine.boot(data::scene::kBoot);
  if (!game.player->playLevel()) state.SkipWithError("the first level did not end");
  long frames = 0;
  for (auto _ : state) {
    makeNextLevelOrdinary(store);
    auto r = game.player->playLevel();
    if (!r || !r->won || r->boss || r->shop) {
      state.SkipWithError(r ? "the level was not an ordinary win" : game.player->fault().c_str());
      break;
    }
    frames += r->frames;
  }
  state.counters["frames"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeOrdinaryLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

// Autoplay as the command runs it (shops, bosses, losses, the weapon room), from a fresh store;
// items per second are levels per second. Arg 1: on the SQLite store in a temporary folder.
void BM_Autoplay(benchmark::State& state) {
  std::unique_ptr<eng::ProgressStore> store;
  std::string dir;
  if (state.range(0) == 1) {
    std::string pattern = (std::filesystem::temp_directory_path() / "relic-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      state.SkipWithError("no temporary folder");
      return;
    }
    dir = pattern;
    auto opened = eng::openSqliteStore(dir + "/progress.db");
    if (!opened.store) {
      state.SkipWithError(opened.error.c_str());
      return;
    }
    store = std::move(opened.store);
  } else {
    store = std::make_unique<eng::MemoryStore>();
  }
  {
    Game game(*store, app::BotSettings{});
    game.engine.boot(data::scene::kBoot);
    for (auto _ : state) {
      if (!game.player->playLevel()) {
        state.SkipWithError(game.player->fault().c_str());
        break;
      }
    }
    const app::AutoplayTotals& t = game.player->totals();
    state.SetItemsProcessed(t.levels());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(t.frames), benchmark::Counter::kIsRate);
  }
  store.reset();
  if (!dir.empty()) std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Autoplay)
    ->ArgName("sqlite")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
