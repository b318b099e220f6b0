#pragma once
// The data folder: where the progress store and the run's files live.
#include <functional>
#include <string>

#include "platform/store/store.h"

namespace app {

// Reads an environment variable; null when unset. Tests pass their own.
using EnvLookup = std::function<const char*(const char*)>;
EnvLookup processEnv();

// The folder to use: `option` (--data-dir) when given, else $XDG_DATA_HOME/relic-skirmish (an
// absolute XDG_DATA_HOME only, as relative ones are to be ignored), else
// $HOME/.local/share/relic-skirmish (the account's home when HOME is unset). Empty when no
// home can be found either. Touches no file.
std::string resolveDataDir(const std::string& option, const EnvLookup& env = processEnv());

struct DataDirResult {
  std::string path;
  std::string error;  // one line; empty on success
};

// Resolves the folder, creates it with its parents, and checks that a file can be created in it.
DataDirResult prepareDataDir(const std::string& option, const EnvLookup& env = processEnv());

inline constexpr char kStoreFileName[] = "progress.db";
std::string storePath(const std::string& dataDir);

// The progress store of a prepared data folder.
eng::StoreOpenResult openProgressStore(const std::string& dataDir);

}  // namespace app
