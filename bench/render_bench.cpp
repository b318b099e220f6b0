// What the window pays on the CPU each frame before the GPU sees anything: gathering the
// gameplay scene's meshes, blobs and particles, and the UI's quads and texts, during a duel.
// Whole frames in a window are measured by scripts/window-bench.sh.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/game_probe.h"
#include "data/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/store/store.h"
#include "platform/ui/ui.h"
#include "render/scene_list.h"
#include "render/text_cache.h"
#include "render/ui_list.h"
#include "scenes/scenes.h"

namespace {

// The first level, started, with its attack bar raised; rain on, so particles are counted.
struct Duel {
  eng::MemoryStore store;
  std::unique_ptr<eng::Engine> engine;

  Duel() {
    engine = std::make_unique<eng::Engine>(store, eng::EngineConfig{1, ""});
    scenes::registerAll(engine->runtime.scenes);
    engine->boot(data::scene::kBoot);
    step([&] { return engine->runtime.scenes.active()->name() == data::scene::kGameplay; });
    eng::Scene& s = *engine->runtime.scenes.active();
    if (eng::SceneObject* start = s.find("StartButton"))
      engine->runtime.input.queuePress(eng::EventSystem::screenCenter(*start),
                                       engine->runtime.clock.realTime());
    if (eng::SceneObject* rain = s.find("Rain")) rain->get<eng::ParticleSystem>()->play();
    step([] { return app::probe::raisedBar().has_value(); });
  }
  template <class Pred>
  void step(Pred done) {
    for (int i = 0; i < 60 * 30 && !done(); ++i) engine->frame(1.0 / 60, true);
  }
  eng::Scene& scene() { return *engine->runtime.scenes.active(); }
};

void BM_CollectDuelScene(benchmark::State& state) {
  Duel duel;
  render::SceneList list;
  for (auto _ : state) {
    render::collectScene(duel.scene(), 720, 1280, list);
    benchmark::DoNotOptimize(list.instances.data());
  }
  state.counters["meshes"] = static_cast<double>(list.meshCount());
  state.counters["particles"] = static_cast<double>(list.particles.size() / 6);
}
BENCHMARK(BM_CollectDuelScene)->Unit(benchmark::kMicrosecond);

void BM_CollectDuelUi(benchmark::State& state) {
  Duel duel;
  std::string error;
  auto text = render::TextCache::open(render::FontPaths{}, error);
  if (!text) {
    state.SkipWithError(error.c_str());
    return;
  }
  render::MeasureText measure = [&](const std::string& s, int px, bool bold, int& w, int& h) {
    text->measure(s, px, bold, w, h);
  };
  render::UiList list;
  eng::Screen screen;
  for (auto _ : state) {
    list.clear();
    render::collectUi(duel.scene(), screen, measure, list);
    benchmark::DoNotOptimize(list.items.data());
  }
  state.counters["items"] = static_cast<double>(list.items.size());
  state.counters["texts"] = static_cast<double>(list.texts.size());
}
BENCHMARK(BM_CollectDuelUi)->Unit(benchmark::kMicrosecond);

}  // namespace
