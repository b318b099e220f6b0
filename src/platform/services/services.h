#pragma once
// The simulated ad and analytics services. They stand in for remote back ends: the ad service
// decides readiness, outcomes and timing from its settings; the analytics service writes the
// events it is given to a local file and to the run's journal.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace eng {

// ---------------------------------------------------------------------------------------------
// Ad service
// ---------------------------------------------------------------------------------------------

// The numeric values are part of the interface: the game switches on them.
enum class AdResult { Failed = 0, Skipped = 1, Finished = 2 };

enum class BannerPosition {
  TopLeft,
  TopCenter,
  TopRight,
  BottomLeft,
  BottomCenter,
  BottomRight,
  Center
};

// Told about ads on the main thread, at frame step 2, never inside the call that caused them.
class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void onAdReady(const std::string& placement) = 0;
  virtual void onAdError(const std::string& message) = 0;
  virtual void onAdStart(const std::string& placement) = 0;
  virtual void onAdFinish(const std::string& placement, AdResult result) = 0;
};

// How the simulated service behaves. Read at the moment each decision is taken, so a change
// applies from then on (an ad already showing resolves with the outcome set when it ends).
struct AdSettings {
  // Whether initialisation ever completes, and how long it takes in real time.
  bool initSucceeds = true;
  double initSeconds = 0.5;
  // Whether the service has an ad to show for any placement.
  bool fill = true;
  // The outcome of an ad that resolves by itself (not interactive).
  AdResult outcome = AdResult::Finished;
  // How long an ad lasts in real time; 0: it resolves in the next frame.
  double adSeconds = 0;
  // A window shows the ad: it stays up until the front end calls finishShowing().
  bool interactive = false;
  // Placements announced with onAdReady when initialisation completes (if there is fill).
  std::vector<std::string> placements;
};

// The ad on screen: between show() and its finish.
struct ShowingAd {
  std::string placement;
  double startTime = 0;  // real time of the show() call
  double length = 0;     // AdSettings::adSeconds at that moment
};

// Main thread only. Listeners are not owned; a listener removes itself before it dies.
//
// Callback order for one show(placement):
//   ready:      onAdStart(placement), then onAdFinish(placement, result) once the ad ends
//               (both in the same delivery when the ad takes no time).
//   not ready:  onAdError(message), then onAdFinish(placement, Failed), in the next delivery.
//   busy (another ad is up): the same as not ready; the ad on screen carries on.
class AdService {
 public:
  AdSettings settings;

  // Frame step 2: advances the service to `realTime` (the run's real-time clock) and delivers
  // everything queued before this call. Callbacks that listeners cause while being told wait
  // for the next delivery.
  void deliverQueued(double realTime);

  // Starts initialising (completes settings.initSeconds later if settings.initSucceeds; a
  // service that will not initialise reports one onAdError at that moment instead). Calling it
  // again while initialising or initialised changes nothing. The app identifier is kept for
  // the back end's sake only: it is never logged nor written to the journal.
  void initialize(const std::string& appId, bool testMode);
  bool isInitialized() const { return initialized_; }
  bool testMode() const { return testMode_; }

  void addListener(AdListener* listener);
  // Safe at any time, also from inside a callback; the listener gets nothing further, not even
  // what was queued before its removal.
  void removeListener(AdListener* listener);

  void setBannerPosition(BannerPosition position) { bannerPosition_ = position; }
  BannerPosition bannerPosition() const { return bannerPosition_; }
  // Before initialisation this shows nothing and reports an onAdError.
  void showBanner(const std::string& placement);
  // Hides the banner without unloading it.
  void hideBanner() { bannerVisible_ = false; }
  bool bannerVisible() const { return bannerVisible_; }
  bool bannerLoaded() const { return !bannerPlacement_.empty(); }
  const std::string& bannerPlacement() const { return bannerPlacement_; }

  // True once initialised while there is fill.
  bool isReady(const std::string& placement) const;
  void show(const std::string& placement);
  // The ad between show() and its finish, or null.
  const ShowingAd* showing() const { return showing_ ? &*showing_ : nullptr; }
  // Interactive mode: the player closed (Finished) or skipped the ad on screen. Its finish is
  // delivered at the next frame. Does nothing when no ad is showing.
  void finishShowing(AdResult result);
  // Told of each finishShowing() that ends an ad, before its finish is queued (a recording
  // writes the player's choice down).
  std::function<void(AdResult)> onPlayerFinish;

 private:
  enum class Kind { Ready, Error, Start, Finish };
  struct Callback {
    Kind kind;
    std::string text;  // placement, or the message of an error
    AdResult result = AdResult::Failed;
  };
  void queue(Kind kind, std::string text, AdResult result = AdResult::Failed);
  void advance();
  void deliver(const Callback& c);

  double now_ = 0;
  bool initializing_ = false, initialized_ = false, testMode_ = false;
  double initDueAt_ = 0;
  std::string appId_;

  std::optional<ShowingAd> showing_;

  BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
  std::string bannerPlacement_;
  bool bannerVisible_ = false;

  std::vector<AdListener*> listeners_;
  std::vector<Callback> queue_;
};

// ---------------------------------------------------------------------------------------------
// Analytics service
// ---------------------------------------------------------------------------------------------

// How a dependency check ends: it reports the dependencies available or unavailable, or the
// check itself fails.
enum class DependencyStatus { Available, Unavailable, CheckFailed };

// The pending status of one dependency check, shared between the caller and the worker.
class DependencyCheck {
 public:
  using Continuation = std::function<void(const DependencyCheck&)>;

  bool isComplete() const;
  // Meaningful once complete.
  DependencyStatus status() const;
  bool failed() const { return status() == DependencyStatus::CheckFailed; }

  // Runs `continuation` once the check completes, on the worker thread that completes it. If
  // the check is already complete, it runs at once, on the calling thread, before then()
  // returns. Those attached before completion run in the order attached.
  void then(Continuation continuation);

 private:
  friend class AnalyticsService;
  void complete(DependencyStatus status);

  mutable std::mutex mutex_;
  bool complete_ = false;
  DependencyStatus status_ = DependencyStatus::CheckFailed;
  std::vector<Continuation> continuations_;
};

// When a finished check completes its pending status (and runs its continuation, still on the
// worker thread).
enum class CheckArrival {
  // As soon as the worker is done, at any moment of the frame.
  WhenDone,
  // At the start of the first frame after the worker is done (deliverChecks), the frame waiting
  // for the continuation: the moment is a frame, so a recording can name it.
  AtFrameStart,
  // Only at the start of a frame that allowArrival() announced: a replay, which waits for the
  // worker there, so the check arrives at the frame the recording names.
  WhenAllowed,
  // At the start of the next frame, which waits for the worker: a headless run, whose frames
  // take no real time, so that the check arrives at the same frame on every run.
  NextFrame,
};

struct AnalyticsSettings {
  DependencyStatus dependencyOutcome = DependencyStatus::Available;
  // How long the worker takes to check, in real time. Cut short when the service shuts down.
  double checkSeconds = 0;
  CheckArrival arrival = CheckArrival::WhenDone;
};

struct AnalyticsParam {
  std::string name;
  std::variant<int64_t, std::string> value;
};

inline constexpr char kAnalyticsFileName[] = "analytics.jsonl";

// Event logging is for the main thread; the collection switch may be flipped from any thread.
//
// Every event is written as one JSON line to `analytics.jsonl` in the output folder (appended,
// flushed line by line) and emitted to the journal as an "event" record. Events logged while
// collection is off are still recorded, marked "collection": false in the file: what a real
// back end would do with them is its own business.
class AnalyticsService {
 public:
  AnalyticsService() = default;
  // Joins every dependency check still running (cutting its delay short).
  ~AnalyticsService();
  AnalyticsService(const AnalyticsService&) = delete;
  AnalyticsService& operator=(const AnalyticsService&) = delete;

  AnalyticsSettings settings;

  // Starts a check on a worker thread and returns its pending status at once. The check's
  // outcome and delay are taken from settings at this call.
  std::shared_ptr<DependencyCheck> checkAndFixDependencies();
  // Blocks until every check started so far has completed and run its continuations.
  void waitForPendingChecks();
  // Frame step 2: lets the checks that may arrive now complete, and waits for them.
  void deliverChecks();
  // WhenAllowed: one more check arrives at the next deliverChecks().
  void allowArrival() { ++allowed_; }
  // How many checks have arrived through deliverChecks() since the start.
  int arrivals() const { return arrivals_; }
  // The check started last; null before the first.
  const DependencyCheck* lastCheck() const { return lastCheck_.get(); }

  void setCollectionEnabled(bool on) { collection_.store(on); }
  bool collectionEnabled() const { return collection_.load(); }

  // Empty: no file is written. The file is opened at the next event.
  void setOutputFolder(const std::string& dir);
  const std::string& outputFolder() const { return folder_; }

  void logEvent(const std::string& name, const std::string& param, int32_t value);
  void logEvent(const std::string& name, const std::string& param, const std::string& value);
  void logEvent(const std::string& name, const std::string& param, const char* value) {
    logEvent(name, param, std::string(value));
  }
  void logEvent(const std::string& name, const std::vector<AnalyticsParam>& params);

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
    // Held workers: ready once the check is made, then waiting for release.
    std::shared_ptr<std::atomic<bool>> ready, released;
  };
  void joinWorkers(bool finishedOnly);
  void closeFile();

  std::atomic<bool> collection_{false};
  std::string folder_;
  std::FILE* file_ = nullptr;
  bool openFailed_ = false;

  std::mutex stopMutex_;
  std::condition_variable stopSignal_;
  bool stopping_ = false;
  std::vector<Worker> workers_;
  std::shared_ptr<DependencyCheck> lastCheck_;
  int allowed_ = 0, arrivals_ = 0;
};

}  // namespace eng
