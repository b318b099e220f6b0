#pragma once
// The run's shared services: clock, random generator, input, screen, journal, scheduler and
// scenes. One exists at a time; the engine owns it.
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>

#include "platform/core/clock.h"
#include "platform/core/cue.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/scheduler.h"

namespace eng {

// Draws a script fixes for its run (`setup theme G T`): game code draws as it always does and
// then takes the pinned result instead, so the draws after it do not shift.
struct Pins {
  std::optional<int> environmentGroup;
  std::optional<int> environmentTheme;
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& current();
  static bool exists();

  Clock clock;
  Random random;
  Input input;
  Screen screen;
  Journal journal;
  CueHub cues{clock, journal};
  Scheduler scheduler;
  SceneManager scenes;
  Pins pins;

  // State the game keeps in memory for the whole run, across scene loads: one T a run, made on
  // first use, gone with the run.
  template <class T>
  T& keep() {
    std::shared_ptr<void>& slot = kept_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> kept_;
};

// Shortcuts to the running engine's pieces, for game code.
inline Clock& time() { return Runtime::current().clock; }
inline Input& input() { return Runtime::current().input; }
inline Scene& activeScene() { return *Runtime::current().scenes.active(); }

// The one way game code changes scene, inside a sequence: `co_await loadScene(name)` asks for
// the scene and waits while it loads. The new scene replaces this one at the end of the frame,
// and the waiting sequence dies with the old scene; an unknown name is logged and never loads.
// mode: the scene's mode, as Scene::mode gives it to its builder.
WaitAwaiter loadScene(const std::string& name, const std::string& mode = {});

}  // namespace eng
