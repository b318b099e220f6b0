/*
 * Runs dependency checks on worker threads and records analytics events. A check waits out its
 * delay on its worker, may then be held until deliverChecks() releases it, and ends by completing
 * its DependencyCheck, which runs the attached continuations. Workers and service share stopMutex_
 * and stopSignal_ for the delay, the release and the shutdown. Events take a separate path, to a
 * lazily opened file and to the journal while a Runtime exists.
 */
#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/core/runtime.h"
#include "platform/services/services.h"

namespace eng {

// ---------------------------------------------------------------------------------------------
// DependencyCheck

bool DependencyCheck::isComplete() const {
  std::lock_guard lock(mutex_);
  return complete_;
}

DependencyStatus DependencyCheck::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

// The test and the push share one lock with complete(), so a continuation is either queued before
// the swap there or run here, not both. One attached late can run here while the worker is still
// busy with earlier ones.
void DependencyCheck::then(Continuation continuation) {
  {
    std::lock_guard lock(mutex_);
    if (!complete_) {
      continuations_.push_back(std::move(continuation));
      return;
    }
  }
  continuation(*this);
}

void DependencyCheck::complete(DependencyStatus status) {
  std::vector<Continuation> run;
  {
    std::lock_guard lock(mutex_);
    status_ = status;
    complete_ = true;
    run.swap(continuations_);
  }
  // Outside the lock: a continuation may ask for the status or attach another continuation.
  for (auto& c : run) c(*this);
}

// ---------------------------------------------------------------------------------------------
// AnalyticsService

AnalyticsService::~AnalyticsService() {
  {
    // Set under the mutex so that a worker between testing its predicate and going to sleep cannot
    // miss the wake-up. Held workers wake too and still run their continuations before the join
    // returns.
    std::lock_guard lock(stopMutex_);
    stopping_ = true;
  }
  stopSignal_.notify_all();
  joinWorkers(false);
  closeFile();
}

void AnalyticsService::joinWorkers(bool finishedOnly) {
  std::erase_if(workers_, [finishedOnly](Worker& w) {
    if (finishedOnly && !w.done->load()) return false;
    w.thread.join();
    return true;
  });
}

void AnalyticsService::waitForPendingChecks() { joinWorkers(false); }

// Walks the workers in start order, and one that cannot arrive yet stops those behind it: under
// AtFrameStart, if the first of two held checks is still in its delay and the second is ready,
// neither is released.
void AnalyticsService::deliverChecks() {
  if (settings.arrival == CheckArrival::WhenDone) return;
  for (Worker& w : workers_) {
    if (w.released->load()) continue;
    std::unique_lock lock(stopMutex_);
    if (settings.arrival == CheckArrival::WhenAllowed ||
        settings.arrival == CheckArrival::NextFrame) {
      if (settings.arrival == CheckArrival::WhenAllowed && allowed_ == 0) break;
      // The check arrives by this frame: wait for its worker to be done.
      stopSignal_.wait(lock, [&] { return stopping_ || w.ready->load(); });
      if (settings.arrival == CheckArrival::WhenAllowed) --allowed_;
    } else if (!w.ready->load()) {
      break;  // arrivals keep their order
    }
    w.released->store(true);
    stopSignal_.notify_all();
    // The worker needs this mutex to return from its wait, so spinning on done while holding it
    // would never end.
    lock.unlock();
    // The continuation has run before the frame goes on.
    while (!w.done->load()) std::this_thread::yield();
    ++arrivals_;
  }
  joinWorkers(true);
}

std::shared_ptr<DependencyCheck> AnalyticsService::checkAndFixDependencies() {
  // Every scene load starts a check: reap the finished ones so threads do not pile up.
  joinWorkers(true);
  auto check = std::make_shared<DependencyCheck>();
  lastCheck_ = check;
  auto done = std::make_shared<std::atomic<bool>>(false);
  // Fixed when the check starts, whatever settings.arrival becomes later. An unheld worker begins
  // as released, so it passes its second wait at once and deliverChecks() skips it.
  const bool held = settings.arrival != CheckArrival::WhenDone;
  auto ready = std::make_shared<std::atomic<bool>>(false);
  auto released = std::make_shared<std::atomic<bool>>(!held);
  const DependencyStatus outcome = settings.dependencyOutcome;
  const std::chrono::duration<double> delay(settings.checkSeconds);
  try {
    std::thread t([this, check, done, ready, released, outcome, delay] {
      {
        std::unique_lock lock(stopMutex_);
        if (delay.count() > 0) stopSignal_.wait_for(lock, delay, [this] { return stopping_; });
        ready->store(true);
        stopSignal_.notify_all();
        stopSignal_.wait(lock, [&] { return stopping_ || released->load(); });
      }
      check->complete(outcome);
      // Stored last, so that done means the continuations have returned; deliverChecks() spins on
      // exactly that.
      done->store(true);
    });
    workers_.push_back(Worker{std::move(t), done, ready, released});
  } catch (const std::system_error&) {
    // No thread to be had: the check fails, as a real one would when its task cannot start.
    check->complete(DependencyStatus::CheckFailed);
  }
  return check;
}

void AnalyticsService::setOutputFolder(const std::string& dir) {
  if (dir == folder_) return;
  closeFile();
  folder_ = dir;
  // A failed open is remembered only for its folder; a new one gets a fresh attempt.
  openFailed_ = false;
}

void AnalyticsService::closeFile() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void AnalyticsService::logEvent(const std::string& name, const std::string& param, int32_t value) {
  logEvent(name, {AnalyticsParam{param, int64_t{value}}});
}

void AnalyticsService::logEvent(const std::string& name, const std::string& param,
                                const std::string& value) {
  logEvent(name, {AnalyticsParam{param, value}});
}

void AnalyticsService::logEvent(const std::string& name,
                                const std::vector<AnalyticsParam>& params) {
  // An array of pairs keeps the order and repeated names: level = 3 becomes [["level",3]].
  Json list = Json::array();
  for (const auto& p : params)
    std::visit([&](const auto& v) { list.push_back(Json::array({p.name, v})); }, p.value);

  if (!folder_.empty() && !file_ && !openFailed_) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const auto path = std::filesystem::path(folder_) / kAnalyticsFileName;
    file_ = std::fopen(path.c_str(), "a");
    if (!file_) {
      // Analytics must never stop the game: say so once and carry on without the file.
      openFailed_ = true;
      std::fprintf(stderr, "warning: cannot write analytics events to %s\n", path.c_str());
    }
  }
  if (file_) {
    Json line;
    line["name"] = name;
    line["params"] = list;
    line["collection"] = collectionEnabled();
    // An indent of -1 keeps the record on one line, and the replace handler substitutes invalid
    // UTF-8 where the default would throw.
    const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
  }

  if (Runtime::exists()) {
    Json f;
    f["name"] = name;
    f["params"] = std::move(list);
    Runtime::current().journal.emit("event", f);
  }
}

}  // namespace eng
