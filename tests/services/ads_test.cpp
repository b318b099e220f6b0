// The simulated ad service: deferred delivery, readiness, outcomes, timing, listeners, banner.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/core/runtime.h"
#include "platform/services/services.h"

using namespace eng;

namespace {

// Drives a simulated ad service with a hand-made clock and checks which callbacks and journal
// records come out, and in which frame. A show or an initialisation queues its callbacks; the next
// delivery hands them to a recording listener, which turns each into a short line that the tests
// compare whole. Most tests share a fixture holding runtime, service, recorder and frame counter,
// and initialise the service before showing anything. The last test runs the service inside the
// engine's frame loop instead. The identifier here is passed to every initialisation and later
// searched for in the output.
const char* kAppId = "7654321";

// Writes every callback it gets as one short line.
struct Recorder : AdListener {
  std::vector<std::string> seen;
  // Runs after the line is recorded, so a test can call back into the service from within a
  // delivery.
  std::function<void(const std::string&, AdResult)> onFinish;
  void onAdReady(const std::string& p) override { seen.push_back("ready " + p); }
  void onAdError(const std::string& m) override { seen.push_back("error " + m); }
  void onAdStart(const std::string& p) override { seen.push_back("start " + p); }
  void onAdFinish(const std::string& p, AdResult r) override {
    // The result is written as its number: 0 failed, 1 skipped, 2 finished. The expected strings
    // in the tests depend on these values.
    seen.push_back("finish " + p + " " + std::to_string(static_cast<int>(r)));
    if (onFinish) onFinish(p, r);
  }
  // Hands over the lines and leaves the list empty, so that each check covers just what arrived
  // since the previous one.
  std::vector<std::string> take() { return std::exchange(seen, {}); }
};

using Lines = std::vector<std::string>;

// A runtime for the journal and a service driven at 60 frames a second of real time.
struct Harness {
  // The journal callback captures this object and the service is given the address of its
  // recorder, so a Harness must stay where it was constructed and not be copied.
  Harness() {
    runtime.journal.subscribe([this](const std::string& type, const Json& f) {
      journal.push_back(type + " " + f.dump());
    });
    ads.addListener(&rec);
  }
  // Time is absolute and computed from the frame count, not summed, so rounding errors do not
  // build up. The first frame is at 1/60 s, not at 0.
  void frame() { ads.deliverQueued(static_cast<double>(++frames) / 60); }
  void seconds(double s) {
    // Rounds to whole frames: 0.5 s gives 30, and 0.5 - 1/60 s gives 29 even when the product
    // falls slightly under 29.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) frame();
  }
  // Brings the service to its ready state and drops the placement announcements, so tests start
  // with an empty recorder. Settings that affect initialisation or fill must be set before the
  // call. The frames it runs count towards later times.
  void initialise() {
    ads.initialize(kAppId, true);
    seconds(ads.settings.initSeconds);
    ASSERT_TRUE(ads.isInitialized());
    rec.take();
  }
  // Builds the line the journal subscription would store for one ad, through the same dump, so the
  // comparison does not depend on how the JSON is laid out.
  std::string adRecord(const std::string& placement, const std::string& result) {
    return "ad " + Json{{"placement", placement}, {"result", result}}.dump();
  }

  Runtime runtime;
  AdService ads;
  Recorder rec;
  Lines journal;
  int frames = 0;
};

class Ads : public ::testing::Test, public Harness {};

}  // namespace

TEST_F(Ads, InitialisesAfterItsDelayAndAnnouncesPlacementsOnce) {
  ads.settings.initSeconds = 0.5;
  ads.settings.placements = {"Interstitial_Android", "Rewarded_Android"};
  EXPECT_FALSE(ads.isReady("Rewarded_Android"));
  ads.initialize(kAppId, true);
  EXPECT_TRUE(ads.testMode());
  // 29 frames, one short of the delay; the single frame after it reaches 0.5 s exactly and must
  // bring both the initialised state and the announcements.
  seconds(0.5 - 1.0 / 60);
  EXPECT_FALSE(ads.isInitialized());
  EXPECT_FALSE(ads.isReady("Rewarded_Android"));
  EXPECT_TRUE(rec.seen.empty());
  frame();
  EXPECT_TRUE(ads.isInitialized());
  EXPECT_TRUE(ads.isReady("Rewarded_Android"));
  EXPECT_EQ(rec.take(), (Lines{"ready Interstitial_Android", "ready Rewarded_Android"}));
  // A second initialisation (the next scene load) neither restarts nor announces again.
  ads.initialize(kAppId, true);
  seconds(1);
  EXPECT_TRUE(ads.isInitialized());
  EXPECT_TRUE(rec.seen.empty());
}

TEST_F(Ads, ShowDeliversStartAndFinishOnlyAtTheNextFrame) {
  initialise();
  ads.show("Rewarded_Android");
  EXPECT_TRUE(rec.seen.empty());
  // The ad counts as showing from the call itself, while the callbacks and the journal record wait
  // for the delivery.
  ASSERT_NE(ads.showing(), nullptr);
  EXPECT_EQ(ads.showing()->placement, "Rewarded_Android");
  EXPECT_TRUE(journal.empty());
  frame();
  EXPECT_EQ(rec.take(), (Lines{"start Rewarded_Android", "finish Rewarded_Android 2"}));
  EXPECT_EQ(ads.showing(), nullptr);
  EXPECT_EQ(journal, (Lines{adRecord("Rewarded_Android", "finished")}));
}

// One initialised service serves all three cases: the outcome setting is read anew for each show,
// and the recorder and journal are emptied between cases.
TEST_F(Ads, EachOutcomeReachesTheListenerAndTheJournal) {
  struct Case {
    AdResult outcome;
    const char* name;
  };
  initialise();
  for (auto [outcome, name] :
       {Case{AdResult::Finished, "finished"}, Case{AdResult::Skipped, "skipped"},
        Case{AdResult::Failed, "failed"}}) {
    SCOPED_TRACE(name);
    journal.clear();
    ads.settings.outcome = outcome;
    ads.show("Rewarded_Android");
    frame();
    EXPECT_EQ(rec.take(),
              (Lines{"start Rewarded_Android",
                     "finish Rewarded_Android " + std::to_string(static_cast<int>(outcome))}));
    EXPECT_EQ(journal, (Lines{adRecord("Rewarded_Android", name)}));
  }
}

// Each case needs a service in its own state, so a new Harness is made per case instead of using
// the fixture.
TEST(AdsNotReady, ShowGivesAnErrorThenAFailedFinish) {
  struct Case {
    const char* why;
    std::function<void(Harness&)> setUp;
  };
  const std::vector<Case> cases = {
      {"never initialised", [](Harness&) {}},
      {"initialisation fails",
       [](Harness& h) {
         // Five seconds let the failed attempt run its course; the error it reports is dropped
         // below, before the show under test.
         h.ads.settings.initSucceeds = false;
         h.ads.initialize(kAppId, false);
         h.seconds(5);
       }},
      {"no fill",
       [](Harness& h) {
         // Initialisation succeeds here, yet no placement becomes ready, so the show fails for a
         // different reason than in the other cases.
         h.ads.settings.fill = false;
         h.initialise();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Harness h;
    c.setUp(h);
    h.rec.take();
    h.journal.clear();
    EXPECT_FALSE(h.ads.isReady("Rewarded_Android"));
    h.ads.show("Rewarded_Android");
    EXPECT_TRUE(h.rec.seen.empty());
    EXPECT_EQ(h.ads.showing(), nullptr);
    h.frame();
    ASSERT_EQ(h.rec.seen.size(), 2u);
    // Just the prefix of the error is compared, leaving its wording free to change; the finish
    // that follows must carry the failed result, since callers wait for a finish to go on.
    EXPECT_EQ(h.rec.seen[0].rfind("error ", 0), 0u) << h.rec.seen[0];
    EXPECT_EQ(h.rec.seen[1], "finish Rewarded_Android 0");
    EXPECT_EQ(h.journal, (Lines{h.adRecord("Rewarded_Android", "failed")}));
  }
}

TEST_F(Ads, FailedInitialisationReportsOnceAndALaterAttemptCanSucceed) {
  ads.settings.initSucceeds = false;
  ads.initialize(kAppId, false);
  // Far longer than the delay, so a service that repeated its error or retried by itself would
  // leave more than one line.
  seconds(10);
  EXPECT_FALSE(ads.isInitialized());
  ASSERT_EQ(rec.seen.size(), 1u);
  EXPECT_EQ(rec.seen[0].rfind("error ", 0), 0u);
  rec.take();
  ads.settings.initSucceeds = true;
  // Unlike a call after success, which changes nothing, a call after a failure starts a new
  // attempt with its own delay.
  ads.initialize(kAppId, false);
  seconds(ads.settings.initSeconds);
  EXPECT_TRUE(ads.isInitialized());
}

TEST_F(Ads, AnAdLastsItsLengthAndASecondShowMeanwhileFails) {
  ads.settings.adSeconds = 2;
  initialise();
  ads.show("Rewarded_Android");
  // The time of the last delivery before the show. The ad's start time must equal it, not the time
  // of the later frame that delivers the start callback.
  const double shownAt = static_cast<double>(frames) / 60;
  frame();
  EXPECT_EQ(rec.take(), (Lines{"start Rewarded_Android"}));
  ASSERT_NE(ads.showing(), nullptr);
  EXPECT_DOUBLE_EQ(ads.showing()->startTime, shownAt);
  EXPECT_DOUBLE_EQ(ads.showing()->length, 2);

  // The refused show reports its own error and failed finish, and must not disturb the ad on
  // screen.
  ads.show("Interstitial_Android");
  frame();
  ASSERT_EQ(rec.seen.size(), 2u);
  EXPECT_EQ(rec.seen[1], "finish Interstitial_Android 0");
  rec.take();
  ASSERT_NE(ads.showing(), nullptr);
  EXPECT_EQ(ads.showing()->placement, "Rewarded_Android");

  while (static_cast<double>(frames + 1) / 60 < shownAt + 2) frame();
  // The loop stops one frame before the end. With a show at frame 30 (0.5 s) the ad ends at 2.5 s,
  // so it stops after frame 149 and the next frame, 150, delivers the finish.
  EXPECT_TRUE(rec.seen.empty());
  frame();
  EXPECT_EQ(rec.take(), (Lines{"finish Rewarded_Android 2"}));
}

TEST_F(Ads, InteractiveAdWaitsForThePlayer) {
  ads.settings.interactive = true;
  ads.settings.adSeconds = 1;
  initialise();
  ads.finishShowing(AdResult::Finished);  // nothing on screen: ignored
  ads.show("Rewarded_Android");
  // Thirty times the ad's length: an interactive ad does not end by time, so just the start has
  // arrived.
  seconds(30);
  EXPECT_EQ(rec.take(), (Lines{"start Rewarded_Android"}));
  ASSERT_NE(ads.showing(), nullptr);
  // Takes the ad off the screen at once, but the finish callback still waits for the next frame,
  // as after a show.
  ads.finishShowing(AdResult::Skipped);
  EXPECT_EQ(ads.showing(), nullptr);
  EXPECT_TRUE(rec.seen.empty());
  frame();
  EXPECT_EQ(rec.take(), (Lines{"finish Rewarded_Android 1"}));
  // A single record also shows that the earlier call with nothing on screen left no trace in the
  // journal.
  EXPECT_EQ(journal, (Lines{adRecord("Rewarded_Android", "skipped")}));
}

TEST_F(Ads, ListenersRemovedBeforeOrDuringDeliveryGetNothingMore) {
  initialise();
  Recorder early, second;
  ads.addListener(&early);
  ads.addListener(&second);
  // The callbacks are queued while all three recorders are registered; who receives them is
  // decided at delivery, so the removal that follows still takes effect.
  ads.show("Rewarded_Android");
  ads.removeListener(&early);
  // The first listener removes the second while the start callback is being delivered.
  struct Remover : Recorder {
    AdService* ads;
    AdListener* victim;
    void onAdStart(const std::string& p) override {
      Recorder::onAdStart(p);
      ads->removeListener(victim);
      // Removing itself as well means the finish, delivered in the same frame, finds no listener.
      ads->removeListener(this);
    }
  } remover;
  remover.ads = &ads;
  remover.victim = &second;
  ads.removeListener(&rec);
  ads.addListener(&remover);
  // Removed and added again to change the order: the remover must be called first for its removal
  // to come before the victim's turn.
  ads.removeListener(&second);
  ads.addListener(&second);  // now after the remover
  frame();
  EXPECT_TRUE(early.seen.empty());
  EXPECT_TRUE(second.seen.empty());
  EXPECT_EQ(remover.seen, (Lines{"start Rewarded_Android"}));
  // The finish is still delivered (and journalled) with no listener left.
  EXPECT_EQ(journal, (Lines{adRecord("Rewarded_Android", "finished")}));
}

TEST_F(Ads, CallbacksCausedDuringDeliveryWaitForTheNextFrame) {
  initialise();
  int shows = 0;
  rec.onFinish = [&](const std::string&, AdResult) {
    // The count stops the chain after the second ad. Delivering the new show in the same pass
    // would put four lines in the first frame.
    if (++shows < 2) ads.show("Rewarded_Android");
  };
  ads.show("Rewarded_Android");
  frame();
  EXPECT_EQ(rec.take(), (Lines{"start Rewarded_Android", "finish Rewarded_Android 2"}));
  frame();
  EXPECT_EQ(rec.take(), (Lines{"start Rewarded_Android", "finish Rewarded_Android 2"}));
  frame();
  EXPECT_TRUE(rec.seen.empty());
}

TEST_F(Ads, BannerShowsOnlyOnceInitialisedAndHidingKeepsItLoaded) {
  EXPECT_EQ(ads.bannerPosition(), BannerPosition::BottomCenter);
  ads.setBannerPosition(BannerPosition::TopCenter);
  EXPECT_EQ(ads.bannerPosition(), BannerPosition::TopCenter);

  ads.showBanner("Banner_Android");
  EXPECT_FALSE(ads.bannerVisible());
  EXPECT_FALSE(ads.bannerLoaded());
  frame();
  ASSERT_EQ(rec.seen.size(), 1u);
  EXPECT_EQ(rec.seen[0].rfind("error ", 0), 0u);

  initialise();
  EXPECT_FALSE(ads.bannerVisible());  // the early wish is not remembered
  ads.showBanner("Banner_Android");
  EXPECT_TRUE(ads.bannerVisible());
  EXPECT_EQ(ads.bannerPlacement(), "Banner_Android");
  ads.hideBanner();
  EXPECT_FALSE(ads.bannerVisible());
  EXPECT_TRUE(ads.bannerLoaded());
  ads.showBanner("Banner_Android");
  EXPECT_TRUE(ads.bannerVisible());
}

TEST_F(Ads, TheAppIdentifierNeverLeaks) {
  ads.settings.initSucceeds = false;
  ads.initialize(kAppId, true);
  ads.show("Rewarded_Android");
  ads.showBanner("Banner_Android");
  seconds(1);
  ads.settings.initSucceeds = true;
  ads.initialize(kAppId, true);
  seconds(1);
  ads.show("Rewarded_Android");
  frame();
  // Keeps the loop over the journal from passing on an empty list.
  ASSERT_FALSE(journal.empty());
  // The recorder is not emptied in this test, so the lines cover both the failed and the
  // successful attempt.
  for (const auto& line : rec.seen) EXPECT_EQ(line.find(kAppId), std::string::npos) << line;
  for (const auto& line : journal) EXPECT_EQ(line.find(kAppId), std::string::npos) << line;
}

// Through the real frame: delivery happens at step 2, before any behaviour's update, and the
// service runs on real time.

namespace {
// Asks for one ad as soon as it is ready and logs each event with its frame number, which shows
// the order of delivery and update within a frame.
struct Watcher : Behaviour, AdListener {
  Lines log;
  bool asked = false;
  void mark(const std::string& what) {
    log.push_back(what + "@" + std::to_string(time().frameCount()));
  }
  void start() override {
    // Registered before initialising, and removed again on destruction so that the service keeps
    // no pointer to a dead behaviour.
    Engine::current().ads.addListener(this);
    Engine::current().ads.initialize(kAppId, false);
  }
  void update() override {
    auto& ads = Engine::current().ads;
    if (!asked && ads.isReady("Rewarded_Android")) {
      asked = true;
      mark("show");
      ads.show("Rewarded_Android");
    }
  }
  void onDestroy() override { Engine::current().ads.removeListener(this); }
  void onAdReady(const std::string&) override {}
  void onAdError(const std::string&) override {}
  void onAdStart(const std::string&) override { mark("start"); }
  void onAdFinish(const std::string&, AdResult) override { mark("finish"); }
};
}  // namespace

TEST(AdsInEngine, CallbacksArriveAtTheStartOfTheNextFrameOnRealTime) {
  testing_support::EngineFixture f;
  Watcher* w = nullptr;
  f.boot([&](Scene& s) { w = &s.create("Ads").add<Watcher>(); });
  f.clock().setTimeScale(0.1f);  // initialisation counts real time, not game time
  // Half a second of real time is 30 frames; at a time scale of 0.1 game time would need 300, well
  // beyond the 40 run here. Readiness comes before the update of frame 30, so the show falls in
  // that frame and its callbacks in the next.
  f.frames(40);
  // Started as the scene went live (real time 0): initialised once real time reaches 0.5.
  EXPECT_EQ(w->log, (Lines{"show@30", "start@31", "finish@31"}));
}
