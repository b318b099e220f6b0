#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

inline constexpr float kRenderScaleUnset = -1, kRenderScaleAuto = 0, kMinRenderScale = 0.25f;

struct Options {
  enum class Mode { Play, Script, Autoplay, Store, Help, Version };
  Mode mode = Mode::Play;
  bool headless = false;
  bool fullscreen = false;
  bool mute = false;    // silent for this run, until the player toggles the sound
  std::string dataDir;  // empty: the default folder
  std::optional<uint64_t> seed;
  int fps = 60;
  bool fpsGiven = false;
  std::string script;
  std::string trace;   // "-" for standard output
  std::string record;  // empty: the run is not recorded
  int autoplayLevels = 0;
  float skill = 0.7f;
  std::string adAppId;  // empty: the build's default
  std::optional<bool> adTestMode;
  std::vector<std::string> storeArgs;  // after "store"
  // The 3D scene's drawing scale: kRenderScaleAuto (the governor chooses), a fixed share of the
  // canvas's pixels in [kMinRenderScale, 1], or kRenderScaleUnset (the run's default).
  float renderScale = kRenderScaleUnset;
};

struct ParseResult {
  Options options;
  std::string error;  // non-empty: a usage error
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace app
