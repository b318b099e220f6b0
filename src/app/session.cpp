/*
 * Builds a run in a fixed order: a progress store, an optional wrapper that reports landed
 * commits, an engine on top of that store, its date and switches, the scenes, and last the
 * scenario's setup. The store is either filled in memory from the setup or opened from the data
 * folder under a lock. open() only prepares the session; the first scene loads when boot() is
 * called on it.
 */
#include "app/session.h"

#include <chrono>
#include <iostream>

#include "app/data_dir.h"
#include "app/numbers.h"
#include "data/keys.h"
#include "data/scene_names.h"
#include "platform/store/commit_watch.h"
#include "scenes/scenes.h"
#include "services/ad_config.h"

namespace app {

std::unique_ptr<Session> Session::open(const Options& options, bool headless, std::string& error,
                                       std::function<void(const eng::LandedRows&)> afterCommit,
                                       const Setup* setup) {
  std::unique_ptr<Session> s(new Session());
  if (setup && setup->freshStore) {
    // Written before the engine exists, so the starting values are no writes of the run.
    auto store = std::make_unique<eng::MemoryStore>();
    for (const eng::StoreEntry& e : setup->store) {
      if (e.kind == eng::StoreKind::Int)
        store->setInt(e.key, e.intValue);
      else
        store->setString(e.key, e.stringValue);
    }
    // Records are integers but for what the file holds as text.
    for (const auto& [name, value] : setup->records) {
      int32_t v = 0;
      if (parseInteger(value, v))
        store->setRecordInt(name, v);
      else
        store->setRecordString(name, value);
    }
    s->store_ = std::move(store);
  } else if (!openFolder(*s, options, error)) {
    return nullptr;
  }
  // The wrapper takes the store over and stands in its place, so it has to go on before the engine
  // is given a reference to the store. Starting values were written to the bare store above and
  // are not reported.
  if (afterCommit) s->store_ = eng::watchCommits(std::move(s->store_), std::move(afterCommit));

  // The first seed found wins: with 7 on the command line and 9 in the setup, the run uses 7. A
  // setup without a seed does not fix one by itself; in a window it falls through to the clock
  // unless the caller fills options.seed, as runWindow's start does.
  uint64_t seed =
      options.seed           ? *options.seed
      : setup && setup->seed ? *setup->seed
      : headless
          ? 1
          : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  s->seed_ = seed;
  s->engine_ = std::make_unique<eng::Engine>(*s->store_, eng::EngineConfig{seed, s->dataDir_});
  // Scripted and headless runs repeat: their date is fixed. A window run lives on the device's.
  if (setup && setup->date)
    s->engine_->setDate(setup->date);
  else if (headless || setup)
    s->engine_->setDate(eng::CivilDate{2000, 1, 1});
  s->engine_->physics.simulateParticles = !headless;
  s->engine_->runtime.cues.setMutedForRun(options.mute);
  if (!options.adAppId.empty()) AdConfig::appId = options.adAppId;
  if (options.adTestMode) AdConfig::testMode = *options.adTestMode;
  scenes::registerAll(s->engine_->runtime.scenes);
  if (setup) applySetup(*setup, *s->engine_);
  return s;
}

bool Session::openFolder(Session& session, const Options& options, std::string& error) {
  Session* s = &session;
  auto dir = prepareDataDir(options.dataDir);
  if (!dir.error.empty()) {
    error = dir.error;
    return false;
  }
  s->dataDir_ = dir.path;
  // The lock is taken before the store is opened, so a second copy is turned away before it
  // touches the progress. If a later step fails, open() drops the session and the lock goes with
  // it.
  auto locked = lockDataDir(s->dataDir_);
  if (!locked.lock) {
    error = locked.error;
    return false;
  }
  s->lock_ = std::move(locked.lock);
  auto opened = openProgressStore(s->dataDir_);
  if (!opened.store) {
    error = opened.error;
    return false;
  }
  for (const auto& w : opened.warnings) std::cerr << "warning: " << w << '\n';
  s->store_ = std::move(opened.store);
  return true;
}

// The engine goes while its store still exists, and the lock is released only once the store is
// gone.
Session::~Session() {
  engine_.reset();
  store_.reset();
  lock_.reset();
}

void Session::boot() { engine_->boot(data::scene::kBoot); }

}  // namespace app
