// The tween update against the plain loop it has to do at the least, the cost of starting and
// killing many tweens, and the camera follow's one-tween-a-frame pattern.
//
// BM_TweenUpdate and BM_TweenFloor report "per_tween": the time of one frame's update divided
// by the number of live tweens.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/tween/tween.h"

namespace {

constexpr double kStep = 1.0 / 60;

void perTween(benchmark::State& state, int64_t n) {
  state.counters["per_tween"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

// Durations spread so that the tweens do not turn round in the same frame.
float durationOf(int64_t i) { return 0.5f + static_cast<float>(i % 97) * 0.01f; }

// N float tweens, each on its own value and with its own owner (as each would be on its own
// object in a scene), looping forever so that the set stays live.
void BM_TweenUpdate(benchmark::State& state) {
  const int64_t n = state.range(0);
  eng::TweenSystem tweens;
  std::vector<float> values(static_cast<size_t>(n));
  std::vector<eng::LifeToken> owners;
  owners.reserve(values.size());
  for (int64_t i = 0; i < n; ++i) {
    owners.push_back(std::make_shared<eng::Life>());
    eng::tween::to(values[static_cast<size_t>(i)], 1.0f + static_cast<float>(i % 7), durationOf(i),
                   owners.back())
        .loops(-1, eng::LoopType::Yoyo);
  }
  for (auto _ : state) {
    tweens.update(kStep, kStep);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  perTween(state, n);
}
BENCHMARK(BM_TweenUpdate)->Arg(1000)->Arg(10000)->Arg(100000);

// The floor: the same number of values, each with its own start, end, clock and duration,
// advanced and written with the default curve by a plain loop.
void BM_TweenFloor(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<float> start(n, 0), end(n), clock(n, 0), invDuration(n), values(n);
  for (size_t i = 0; i < n; ++i) {
    end[i] = 1.0f + static_cast<float>(i % 7);
    invDuration[i] = 1.0f / durationOf(static_cast<int64_t>(i));
  }
  const auto dt = static_cast<float>(kStep);
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) {
      clock[i] += dt * invDuration[i];
      float t = clock[i] < 1 ? clock[i] : 1;
      float outQuad = 1 - (1 - t) * (1 - t);
      values[i] = start[i] + (end[i] - start[i]) * outQuad;
    }
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  perTween(state, static_cast<int64_t>(n));
}
BENCHMARK(BM_TweenFloor)->Arg(1000)->Arg(10000)->Arg(100000);

// The same tweens through a callback instead of a direct write.
void BM_TweenUpdateCallback(benchmark::State& state) {
  const int64_t n = state.range(0);
  eng::TweenSystem tweens;
  std::vector<float> values(static_cast<size_t>(n));
  auto owner = std::make_shared<eng::Life>();
  for (int64_t i = 0; i < n; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    eng::tween::value(
        0, 1.0f + static_cast<float>(i % 7), durationOf(i), [v](float x) { *v = x; }, owner)
        .loops(-1, eng::LoopType::Yoyo);
  }
  for (auto _ : state) {
    tweens.update(kStep, kStep);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  perTween(state, n);
}
BENCHMARK(BM_TweenUpdateCallback)->Arg(10000);

// Starting N tweens under a handful of ids, one update, then killing them id by id: the time
// per tween stays flat as N grows when the bookkeeping is linear.
void BM_TweenRegisterAndKill(benchmark::State& state) {
  const int64_t n = state.range(0);
  const std::string ids[] = {"Player", "color", "reward", "open"};
  std::vector<float> values(static_cast<size_t>(n));
  eng::TweenSystem tweens;
  for (auto _ : state) {
    for (int64_t i = 0; i < n; ++i)
      eng::tween::to(values[static_cast<size_t>(i)], 1, 1).id(ids[i % 4]).delay(0.5f);
    tweens.update(kStep, kStep);
    for (const std::string& id : ids) eng::tween::killAll(id);
    tweens.update(kStep, kStep);
  }
  perTween(state, n);
}
BENCHMARK(BM_TweenRegisterAndKill)->Arg(1000)->Arg(10000)->Arg(100000);

// The camera follow: a new one-second tween of the camera's z every frame, the earlier ones
// left running, so about sixty live on one transform.
void BM_CameraFollowFrame(benchmark::State& state) {
  eng::TweenSystem tweens;
  eng::Scene scene("Bench");
  eng::Transform& cam = scene.create("Camera").transform();
  float z = 0;
  for (auto _ : state) {
    z += 5 * static_cast<float>(kStep);
    eng::tween::moveZ(cam, z + 3.5f, 1).ease(eng::Ease::Linear).id("Player");
    tweens.update(kStep, kStep);
  }
  state.counters["live"] = static_cast<double>(tweens.aliveCount());
}
BENCHMARK(BM_CameraFollowFrame);

}  // namespace
