// The UI's per-frame cost (canvas fitting), a press through a screen full of elements, and the
// anchored-position read that the judgement and the UI tweens do every frame.
#include <benchmark/benchmark.h>

#include "platform/core/runtime.h"
#include "platform/ui/ui.h"

namespace {

// Ten panels of 30 buttons, each button with an icon and a label: about a busy menu's worth.
struct BusyCanvas {
  eng::Runtime runtime;
  eng::Scene scene{"Bench"};
  eng::SceneObject* lastButton = nullptr;

  BusyCanvas() {
    auto& root = scene.create("Canvas");
    root.add<eng::Canvas>();
    root.add<eng::CanvasScaler>().matchWidthOrHeight = 0.22f;
    root.add<eng::RectTransform>();
    for (int p = 0; p < 10; ++p) {
      auto& panel = scene.create("Panel", &root);
      auto& pr = panel.add<eng::RectTransform>();
      pr.anchorMin = {0, 0};
      pr.anchorMax = {1, 1};
      pr.sizeDelta = {-40, -40};
      panel.add<eng::Image>();
      for (int b = 0; b < 30; ++b) {
        auto& button = scene.create("Button", &panel);
        auto& br = button.add<eng::RectTransform>();
        br.sizeDelta = {60, 60};
        br.setAnchoredPosition({-300.0f + 20 * b, -500.0f + 100 * p});
        button.add<eng::Image>();
        button.add<eng::Button>().addListener([] {});
        auto& icon = scene.create("Icon", &button);
        icon.add<eng::RectTransform>().sizeDelta = {40, 40};
        icon.add<eng::Image>();
        auto& label = scene.create("Label", &button);
        label.add<eng::RectTransform>();
        label.add<eng::Text>().text = "100";
        lastButton = &button;
      }
    }
  }
};

void BM_FrameWithoutPress(benchmark::State& state) {
  BusyCanvas ui;
  eng::EventSystem events;
  eng::Input input;
  for (auto _ : state) events.processPress(ui.scene, input);
}
BENCHMARK(BM_FrameWithoutPress);

void BM_PressThroughBusyCanvas(benchmark::State& state) {
  BusyCanvas ui;
  eng::EventSystem events;
  eng::Input input;
  eng::Vec2 at = eng::EventSystem::screenCenter(*ui.lastButton);
  for (auto _ : state) {
    input.queuePress(at, 0);
    input.beginFrame();
    events.processPress(ui.scene, input);
    benchmark::DoNotOptimize(events.selected());
  }
}
BENCHMARK(BM_PressThroughBusyCanvas);

void BM_AnchoredPositionRead(benchmark::State& state) {
  BusyCanvas ui;
  auto* needle = ui.lastButton->child(0).get<eng::RectTransform>();
  for (auto _ : state) benchmark::DoNotOptimize(needle->anchoredPosition());
}
BENCHMARK(BM_AnchoredPositionRead);

}  // namespace
