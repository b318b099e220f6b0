#include "render/frame_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "render/main_loop.h"

namespace render {

FrameLoop::FrameLoop(Frontend& frontend, eng::Engine& engine, LoopConfig config)
    : frontend_(frontend), engine_(engine), config_(config), lastWall_(wallClock()) {
  // At least 1, since the scripted step and the pacing period both divide by it.
  config_.fps = std::max(1, config_.fps);
}

void FrameLoop::playFrame() {
  double now = wallClock();
  double delta = std::min(now - lastWall_, config_.maxDelta);
  // Polling needs the previous frame's time to place presses within the step, so lastWall_ moves
  // on only afterwards.
  frontend_.pollEvents(engine_, lastWall_, delta);
  lastWall_ = now;
  engineFrame(delta, false);
  drawAndPace(now);
}

void FrameLoop::scriptedFrame(std::optional<double> delta) {
  double now = wallClock();
  const double step = delta.value_or(1.0 / config_.fps);
  if (frontend_.closeRequested()) {
    engineFrame(step, !delta);
    return;
  }
  frontend_.pollEvents(engine_, lastWall_, step);
  lastWall_ = now;
  engineFrame(step, !delta);
  drawAndPace(now);
}

void FrameLoop::engineFrame(double delta, bool fixed) {
  if (beforeEngineFrame) beforeEngineFrame();
  engine_.frame(delta, fixed);
  if (afterEngineFrame) afterEngineFrame(delta, fixed);
}

void FrameLoop::drawAndPace(double frameStart) {
  if (frontend_.closeRequested()) return;
  frontend_.draw(engine_);
  frontend_.present();
  double end = wallClock();
  if (onFrameTimed) onFrameTimed((end - frameStart) * 1000.0);
  // What the drawing scale is judged by. Where the host paces the frames (a page) the time from
  // the frame before, which alone shows the browser's own drawing; else the frame's own time,
  // as the wait for the next period below is this loop's choice, not a sign of load.
  const double between = lastFrameStart_ > 0 ? frameStart - lastFrameStart_ : end - frameStart;
  lastFrameStart_ = frameStart;
  frontend_.frameTimed((hostPacesFrames() ? between : end - frameStart) * 1000.0,
                       needleSweeping && needleSweeping());
  if (!config_.paced) return;
  // A limiter behind vsync: when the swap did not wait for the display, wait here.
  const double period = 1.0 / config_.fps;
  if (nextDeadline_ == 0) nextDeadline_ = frameStart;
  nextDeadline_ += period;
  if (nextDeadline_ < end) nextDeadline_ = end;  // behind: no rush to catch up
  double wait = nextDeadline_ - wallClock();
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace render
