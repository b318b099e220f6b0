// The animation step of one frame: fighters with a few animated limbs and timing bars with a
// sweeping needle, as in a level.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/anim/anim.h"
#include "platform/ui/ui.h"

using namespace eng;

namespace {

AnimState makeState(std::string name, std::shared_ptr<const AnimClip> clip) {
  AnimState s;
  s.name = std::move(name);
  s.clip = std::move(clip);
  return s;
}

std::shared_ptr<const AnimatorAsset> fighterAsset() {
  // Three of the curves end on the value they start from, so they loop without a jump. The RotZ
  // curve runs from 10 to -10 and snaps back when the clip wraps.
  auto loopClip = [](float len) {
    auto c = std::make_shared<AnimClip>();
    c->length = len;
    c->loop = true;
    c->curves = {{"Body", AnimProperty::PosY, {{0, 0}, {len / 2, 0.1f}, {len, 0}}},
                 {"Body/Arm", AnimProperty::RotX, {{0, 0}, {len / 2, 40}, {len, 0}}, true},
                 {"Body/Arm", AnimProperty::RotZ, {{0, 10}, {len, -10}}},
                 {"#1", AnimProperty::ScaleY, {{0, 1}, {len / 2, 1.05f}, {len, 1}}}};
    return c;
  };
  auto a = std::make_shared<AnimatorAsset>();
  a->states = {makeState("Idle", loopClip(1.2f)), makeState("Run", loopClip(0.6f)),
               makeState("Attack1", loopClip(0.8f))};
  using M = AnimCondition::Mode;
  // Neither benchmark sets Death or Attack1, so only the Idle and Run pair is driven from here.
  // Going to Run needs Run true and Idle false, while going back needs Idle alone.
  a->transitions = {{"", "Attack1", {{"Death", M::IsFalse}, {"Attack1", M::Rising}}},
                    {"Idle", "Run", {{"Run", M::IsTrue}, {"Idle", M::IsFalse}}},
                    {"Run", "Idle", {{"Idle", M::IsTrue}}},
                    {"Attack1", "Idle", {}, true}};
  return a;
}

std::shared_ptr<const AnimatorAsset> barAsset() {
  auto c = std::make_shared<AnimClip>();
  c->length = 3.2f;
  c->loop = true;
  // The needle covers 440 units in 1.6 seconds, an average of 275 a second, and returns to -220 at
  // 3.2 so that the loop closes smoothly.
  c->curves = {{"#7", AnimProperty::AnchoredX, {{0, -220}, {1.6f, 220}, {3.2f, -220}}}};
  auto a = std::make_shared<AnimatorAsset>();
  a->states = {makeState("Sweep", c)};
  return a;
}

struct Level {
  Scene scene{"Bench"};
  // These pointers borrow controllers that belong to objects in the scene, so they are usable only
  // while this Level lives. Bar controllers are not kept, since no benchmark sets parameters on
  // them.
  std::vector<AnimationController*> fighters;
  explicit Level(int fighterCount) {
    auto fa = fighterAsset();
    for (int i = 0; i < fighterCount; ++i) {
      auto& f = scene.create("Fighter");
      // The names and nesting must match the curve paths: "Body/Arm" needs an Arm under a Body
      // under the fighter.
      auto& body = scene.create("Body", &f);
      scene.create("Arm", &body);
      scene.create("Weapon", &f);
      auto& c = f.add<AnimationController>();
      c.asset = fa;
      fighters.push_back(&c);
    }
    auto ba = barAsset();
    for (int i = 0; i < 6; ++i) {
      auto& bar = scene.create("Bar");
      bar.add<RectTransform>().sizeDelta = {500, 60};
      for (int k = 0; k < 8; ++k) scene.create("Part", &bar).add<RectTransform>();
      bar.add<AnimationController>().asset = ba;
    }
    // Activation comes last, once the whole hierarchy is built and each controller has its asset.
    scene.activate();
  }
};

void BM_AnimationFrame(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  AnimationSystem system;
  system.update(level.scene, 1 / 60.0f);  // binds
  for (auto _ : state) system.update(level.scene, 1 / 60.0f);
  // Items are controllers updated, not frames: with 10 fighters each iteration counts 16. The 6
  // must stay equal to the number of bars Level creates.
  state.SetItemsProcessed(state.iterations() * (state.range(0) + 6));
}
BENCHMARK(BM_AnimationFrame)->Arg(10)->Arg(50)->Arg(200);

// Every fighter changes state every frame: the transition path, callbacks and rebinding checks.
void BM_AnimationFrameAllTransitioning(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  AnimationSystem system;
  system.update(level.scene, 1 / 60.0f);
  bool run = false;
  for (auto _ : state) {
    // Exactly one of Run and Idle is true in each frame, and they swap before the update, so the
    // way out of the state just entered is open on the next frame. The parameter writes are part
    // of the measured time.
    run = !run;
    for (auto* c : level.fighters) {
      c->setBool("Run", run);
      c->setBool("Idle", !run);
    }
    system.update(level.scene, 1 / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * (state.range(0) + 6));
}
BENCHMARK(BM_AnimationFrameAllTransitioning)->Arg(50);

}  // namespace
