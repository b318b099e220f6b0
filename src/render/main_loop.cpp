#include "render/main_loop.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <memory>
#endif

namespace render {

#if defined(__EMSCRIPTEN__)

namespace {
// The browser keeps calling this until cancelled; the frame lives for as long as the page.
void browserFrame(void* arg) {
  auto* frame = static_cast<std::function<bool()>*>(arg);
  if (!(*frame)()) emscripten_cancel_main_loop();
}
}  // namespace

void runMainLoop(std::function<bool()> frame) {
  // Released never: the page ends with the program. 0 frames a second: the display's refresh.
  auto* held = new std::function<bool()>(std::move(frame));
  emscripten_set_main_loop_arg(browserFrame, held, 0, true);
}

bool hostPacesFrames() { return true; }

#else

void runMainLoop(std::function<bool()> frame) {
  while (frame()) {
  }
}

bool hostPacesFrames() { return false; }

#endif

}  // namespace render
