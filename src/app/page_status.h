#pragma once
// What a web page (and the browser test driving it) may read of the running game: a read-only
// status, and the game's trace as console lines. Nothing here changes the game. Outside a page
// these calls do nothing.
#include "platform/engine/engine.h"
#include "platform/store/store.h"

namespace render {
class Frontend;
}

namespace app {

class Recorder;

// Publishes the running game to the page: `relicStatus()` in the page reads it, and
// `relicRecording()` the run's recording so far when it is recorded (`recorder` not null).
void showToPage(eng::Engine& engine, eng::ProgressStore& store, const render::Frontend& frontend,
                Recorder* recorder);
// After each drawn frame, with the milliseconds its work took.
void pageFrameDone(double ms);

}  // namespace app
