#include "app/session.h"

#include <chrono>
#include <iostream>

#include "app/data_dir.h"
#include "data/scene_names.h"
#include "platform/store/commit_watch.h"
#include "scenes/scenes.h"
#include "services/ad_config.h"

namespace app {

std::unique_ptr<Session> Session::open(const Options& options, bool headless, std::string& error,
                                       std::function<void()> afterCommit) {
  std::unique_ptr<Session> s(new Session());
  auto dir = prepareDataDir(options.dataDir);
  if (!dir.error.empty()) {
    error = dir.error;
    return nullptr;
  }
  s->dataDir_ = dir.path;
  auto locked = lockDataDir(s->dataDir_);
  if (!locked.lock) {
    error = locked.error;
    return nullptr;
  }
  s->lock_ = std::move(locked.lock);
  auto opened = openProgressStore(s->dataDir_);
  if (!opened.store) {
    error = opened.error;
    return nullptr;
  }
  for (const auto& w : opened.warnings) std::cerr << "warning: " << w << '\n';
  s->store_ = std::move(opened.store);
  if (afterCommit) s->store_ = eng::watchCommits(std::move(s->store_), std::move(afterCommit));

  uint64_t seed =
      options.seed ? *options.seed
      : headless
          ? 1
          : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  s->engine_ = std::make_unique<eng::Engine>(*s->store_, eng::EngineConfig{seed, s->dataDir_});
  s->engine_->physics.simulateParticles = !headless;
  s->engine_->runtime.cues.setMutedForRun(options.mute);
  if (!options.adAppId.empty()) AdConfig::appId = options.adAppId;
  if (options.adTestMode) AdConfig::testMode = *options.adTestMode;
  scenes::registerAll(s->engine_->runtime.scenes);
  return s;
}

Session::~Session() {
  engine_.reset();
  store_.reset();
  lock_.reset();
}

void Session::boot() { engine_->boot(data::scene::kBoot); }

}  // namespace app
