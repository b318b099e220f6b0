#include "level/loadlevel.h"

#include "scenes/scene_names.h"

void loadlevel::start() { startSequence(load()); }

eng::Sequence loadlevel::load() {
  auto op = eng::Runtime::current().scenes.loadAsync(scenes::kGameplay);
  while (!op->isDone()) co_await eng::nextFrame();
}
