#pragma once
// One run of the game: the progress store in the data folder, the engine, the scenes.
#include <functional>
#include <memory>
#include <string>

#include "app/data_dir.h"
#include "app/options.h"
#include "app/scenario.h"
#include "platform/engine/engine.h"
#include "platform/store/journal.h"

namespace app {

class Session {
 public:
  // Opens the store and starts an engine. On failure returns null with a one-line error. A
  // setup that gives the starting store runs on a store of its own, seeded with it, and leaves
  // the data folder alone; its seed and frame rate count where the command line gives none.
  // `afterCommit`, when given, is told each time the store's writes have landed, with the rows
  // they changed.
  static std::unique_ptr<Session> open(const Options& options, bool headless, std::string& error,
                                       std::function<void(const eng::LandedRows&)> afterCommit = {},
                                       const Setup* setup = nullptr);
  uint64_t seed() const { return seed_; }
  ~Session();

  eng::Engine& engine() { return *engine_; }
  eng::ProgressStore& store() { return *store_; }
  const std::string& dataDir() const { return dataDir_; }
  // Loads the boot scene, which loads the gameplay scene.
  void boot();

 private:
  Session() = default;
  // The data folder's store, under its lock.
  static bool openFolder(Session& session, const Options& options, std::string& error);
  std::string dataDir_;
  uint64_t seed_ = 1;
  std::unique_ptr<DataDirLock> lock_;
  std::unique_ptr<eng::ProgressStore> store_;
  std::unique_ptr<eng::Engine> engine_;
};

}  // namespace app
