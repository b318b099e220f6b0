#pragma once
// The frame loop of a window run: time, events, the engine's frame (steps 1 to 11), drawing
// (step 12) and pacing to the frame rate.
#include <functional>
#include <optional>

#include "platform/engine/engine.h"
#include "render/frontend.h"

namespace render {

struct LoopConfig {
  int fps = 60;
  // The longest step the clock takes in one frame, so a stall never makes the game jump.
  double maxDelta = 0.1;
  // Wait out the rest of each frame's period (besides any vsync).
  bool paced = true;
};

class FrameLoop {
 public:
  FrameLoop(Frontend& frontend, eng::Engine& engine, LoopConfig config);

  // A frame of play: the clock advances by the measured real time (capped).
  void playFrame();
  // A frame of a scripted run: the clock advances by exactly 1 / fps, as in a headless run,
  // so the run repeats; the picture is still paced to the frame rate. Once the window has
  // been closed the script runs on without drawing. With a delta (a recording's measured
  // step) the clock advances by exactly that.
  void scriptedFrame(std::optional<double> delta = std::nullopt);

  // Told right before the engine's frame, after the window's events (what reaches the game
  // from outside is all there), and right after it with the frame's time step.
  std::function<void()> beforeEngineFrame;
  std::function<void(double delta, bool fixed)> afterEngineFrame;

  // Told after each drawn frame with the milliseconds it took (events, engine, drawing and
  // swap; not the wait for the next period).
  std::function<void(double ms)> onFrameTimed;
  // Whether a timing bar's needle sweeps now: the drawing scale holds still while it does.
  std::function<bool()> needleSweeping;

 private:
  void drawAndPace(double frameStart);
  void engineFrame(double delta, bool fixed);

  Frontend& frontend_;
  eng::Engine& engine_;
  LoopConfig config_;
  double lastWall_;
  double nextDeadline_ = 0;
  double lastFrameStart_ = 0;
};

}  // namespace render
