#pragma once
// A run written down as a scenario that replays it headless to the same frames, trace and
// store: the setup before boot (seed, frame rate, screen, the starting store, how the services
// behave), then every frame's exact time step, each press with its own timestamp, what the
// player chose on an ad, the frame at which the analytics check arrived, and at the end
// `expect` lines for the state reached. Each line is flushed as it is written, so a run that
// crashes keeps what it recorded.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace app {

class Recorder {
 public:
  Recorder() = default;
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Opens (replaces) the file; false with a one-line error.
  bool open(const std::string& path, std::string& error);
  // The header, before boot: the engine's settings and the store as they are now. Also sets the
  // analytics check to arrive at a frame's start, so that the frame can be written down.
  void start(eng::Engine& engine, uint64_t seed, int fps);
  // Right before a frame runs (after the window's events): what reaches the game from outside.
  void beforeFrame();
  // Right after it: the frame's time step (fixed: the run's 1 / fps).
  void afterFrame(double delta, bool fixed);
  // A script line that changed the run from outside the game, as it ran.
  void setting(const std::string& line);
  // The state reached, as expect lines (after a comment with the failure, if the run failed).
  void finish(const std::optional<std::string>& failure = std::nullopt);
  // Closes the file; false with a one-line error when any of it could not be written.
  bool close(std::string& error);
  // The recording so far, as a whole file that replays to this moment: what is written, then
  // the expect lines for the state reached now. The run goes on recording; nothing of this is
  // written to the file. Empty when nothing is recorded. For a page, where a run never ends
  // and the file must be handed out while it plays.
  std::string sofar();

 private:
  void line(const std::string& text);
  void flushTicks();
  std::vector<std::string> endLines() const;

  std::FILE* file_ = nullptr;
  std::string path_;
  int writeErrno_ = 0;
  eng::Engine* engine_ = nullptr;
  long ticks_ = 0;
  int arrivalsSeen_ = 0;
  int screenW_ = 0, screenH_ = 0;
  float timeScale_ = 1;
};

}  // namespace app
