#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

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
};

struct ParseResult {
  Options options;
  std::string error;  // non-empty: a usage error
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace app
