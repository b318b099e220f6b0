/*
 * Starts a coroutine that waits while the gameplay scene loads.
 */
#include "level/loadlevel.h"

#include "data/scene_names.h"

void loadlevel::start() { startSequence(load()); }

eng::Sequence loadlevel::load() { co_await eng::loadScene(data::scene::kGameplay); }
