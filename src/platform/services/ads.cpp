/*
 * Simulates an ad back end on a clock that the caller supplies. Requests change state at once, but
 * what listeners hear is queued and handed out by deliverQueued(). Each delivery sets the clock,
 * lets a due initialisation or a due ad end, and only then takes the queue, so whatever falls due
 * in a frame is told in that same frame.
 */
#include <algorithm>

#include "platform/core/runtime.h"
#include "platform/services/services.h"

namespace eng {

namespace {
// A deadline that falls on a frame is met by that frame, whatever the rounding of the clock.
constexpr double kSlack = 1e-9;

const char* resultName(AdResult r) {
  switch (r) {
    case AdResult::Finished:
      return "finished";
    case AdResult::Skipped:
      return "skipped";
    case AdResult::Failed:
      // Shares the return below the switch, so a value outside the enumerators reads as "failed"
      // too.
      break;
  }
  return "failed";
}
}  // namespace

void AdService::queue(Kind kind, std::string text, AdResult result) {
  queue_.push_back(Callback{kind, std::move(text), result});
}

void AdService::initialize(const std::string& appId, bool testMode) {
  if (initializing_ || initialized_) return;
  appId_ = appId;
  testMode_ = testMode;
  initializing_ = true;
  // now_ is the time of the last delivery: if that was at 2.0 and initSeconds is 0.5,
  // initialisation falls due at 2.5, and a later change of the setting does not move it.
  initDueAt_ = now_ + settings.initSeconds;
}

void AdService::addListener(AdListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void AdService::removeListener(AdListener* listener) { std::erase(listeners_, listener); }

void AdService::showBanner(const std::string& placement) {
  if (!initialized_) {
    queue(Kind::Error, "banner " + placement + " cannot show before the service is initialised");
    return;
  }
  bannerPlacement_ = placement;
  bannerVisible_ = true;
}

bool AdService::isReady(const std::string&) const { return initialized_ && settings.fill; }

void AdService::show(const std::string& placement) {
  if (showing_) {
    queue(Kind::Error, "placement " + placement + " cannot show while another ad is showing");
    // Queued directly, because finishShowing() would end the ad that is on screen.
    queue(Kind::Finish, placement, AdResult::Failed);
    return;
  }
  if (!isReady(placement)) {
    queue(Kind::Error, "placement " + placement + " is not ready");
    queue(Kind::Finish, placement, AdResult::Failed);
    return;
  }
  showing_ = ShowingAd{placement, now_, settings.adSeconds};
  queue(Kind::Start, placement);
}

void AdService::finishShowing(AdResult result) {
  if (!showing_) return;
  if (onPlayerFinish) onPlayerFinish(result);
  // Must come before the reset, which destroys the placement being passed on.
  queue(Kind::Finish, showing_->placement, result);
  showing_.reset();
}

void AdService::advance() {
  if (initializing_ && now_ + kSlack >= initDueAt_) {
    // Cleared on failure as well, so that initialize() can be called again for another try.
    initializing_ = false;
    if (settings.initSucceeds) {
      initialized_ = true;
      if (settings.fill)
        for (const auto& p : settings.placements) queue(Kind::Ready, p);
    } else {
      queue(Kind::Error, "the ad service failed to initialise");
    }
  }
  // An ad started at 3.0 with length 5 ends in the first frame at 8.0 or later. With length 0 the
  // test already holds at the next delivery, and the finish lands in the queue behind its start.
  if (showing_ && !settings.interactive && now_ + kSlack >= showing_->startTime + showing_->length)
    finishShowing(settings.outcome);
}

void AdService::deliverQueued(double realTime) {
  now_ = realTime;
  advance();
  // Swapped out first: whatever the listeners cause while being told lands in the fresh queue
  // and waits for the next frame.
  std::vector<Callback> batch;
  batch.swap(queue_);
  for (const auto& c : batch) deliver(c);
}

void AdService::deliver(const Callback& c) {
  // Sits outside the listener loop, so a finish is journalled once however many listeners there
  // are, even none.
  if (c.kind == Kind::Finish && Runtime::exists()) {
    Json f;
    f["placement"] = c.text;
    f["result"] = resultName(c.result);
    Runtime::current().journal.emit("ad", f);
  }
  // A copy, checked against the live list before each call: a listener may remove itself or
  // another while being told.
  const std::vector<AdListener*> snapshot = listeners_;
  for (AdListener* l : snapshot) {
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
    switch (c.kind) {
      case Kind::Ready:
        l->onAdReady(c.text);
        break;
      case Kind::Error:
        l->onAdError(c.text);
        break;
      case Kind::Start:
        l->onAdStart(c.text);
        break;
      case Kind::Finish:
        l->onAdFinish(c.text, c.result);
        break;
    }
  }
}

}  // namespace eng
