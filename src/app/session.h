#pragma once
// One run of the game: the progress store in the data folder, the engine, the scenes.
#include <functional>
#include <memory>
#include <string>

#include "app/data_dir.h"
#include "app/options.h"
#include "platform/engine/engine.h"

namespace app {

class Session {
 public:
  // Opens the store and starts an engine. On failure returns null with a one-line error.
  // `afterCommit`, when given, is told each time the store's writes have landed.
  static std::unique_ptr<Session> open(const Options& options, bool headless, std::string& error,
                                       std::function<void()> afterCommit = {});
  ~Session();

  eng::Engine& engine() { return *engine_; }
  eng::ProgressStore& store() { return *store_; }
  const std::string& dataDir() const { return dataDir_; }
  // Loads the boot scene, which loads the gameplay scene.
  void boot();

 private:
  Session() = default;
  std::string dataDir_;
  std::unique_ptr<DataDirLock> lock_;
  std::unique_ptr<eng::ProgressStore> store_;
  std::unique_ptr<eng::Engine> engine_;
};

}  // namespace app
