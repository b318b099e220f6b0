// The ad manager and the analytics start-up on the running game.
#include <gtest/gtest.h>

#include <fstream>

#include "game_fixture.h"
#include "services/admanager.h"

using testing_support::GameFixture;

namespace {
// Usable only after boot, since AdsScript is null until the manager has started.
Admanager& ads() { return *Admanager::AdsScript; }
}  // namespace

TEST(Admanager, NoAdReadyClearsBothFlagsAtOnceAndReportsNothing) {
  GameFixture f;
  f.boot();
  // Both flags begin at 1, so reading 0 afterwards proves that the call cleared them.
  ASSERT_TRUE(f.run("ads ready off\nstore set btn1_100coin 1\nstore set btn2_100coin 1"));
  ads().ShowRewardedVideo();
  EXPECT_EQ(f.store.getInt("btn1_100coin"), 0);
  EXPECT_EQ(f.store.getInt("btn2_100coin"), 0);
  // Gives a late outcome time to arrive before the test claims that no event was logged and the
  // starting 200 coins are unchanged.
  f.frames(30);
  EXPECT_TRUE(f.run("expect not event LTV_Ad_Rewarded"));
  EXPECT_EQ(f.coin(), 200);
}

TEST(Admanager, OutcomesOfARewardedAd) {
  struct Case {
    const char* result;
    int coinGain;
    const char* state;
    bool warning;
  } cases[] = {{"finished", 100, "Watched", false},
               {"skipped", 0, "Skipped", false},
               {"failed", 0, "Failed", true}};
  for (const Case& c : cases) {
    GameFixture f;
    f.boot();
    // The wait comes before the request because an ad that is not ready would clear the flag
    // without any event, and the case would never reach onAdFinish.
    ASSERT_TRUE(
        f.run(std::string("ads result ") + c.result + "\nwait 0.6\nstore set btn1_100coin 1"));
    ads().ShowRewardedVideo();
    f.frames(2);
    EXPECT_EQ(f.store.getInt("btn1_100coin"), 0) << c.result;
    EXPECT_EQ(f.coin(), 200 + c.coinGain) << c.result;
    EXPECT_TRUE(f.run(std::string("expect event LTV_Ad_Rewarded state=") + c.state)) << c.result;
    // Checks both directions: the warning must be in the log for the failed case and absent for
    // the other two.
    EXPECT_EQ(f.run("expect log \"The ad did not finish due to an error.\"") ==
                  ::testing::AssertionSuccess(),
              c.warning);
    if (c.coinGain)
      EXPECT_TRUE(f.run("wait-for text CoinText \"300\" 8")) << "the coin counter counts up";
  }
}

// The value counts the flags set: 0 for none, 1 for the first button, 2 for both. The balance must
// be 200 + 100 = 300 each time, so two flags do not pay twice.
TEST(Admanager, EveryFinishedAdPaysOnceWhateverTheFlags) {
  for (int flags : {0, 1, 2}) {
    GameFixture f;
    // A flag left at 1 by an earlier run is acted on by the next finished ad.
    if (flags >= 1) f.store.setInt("btn1_100coin", 1);
    if (flags >= 2) f.store.setInt("btn2_100coin", 1);
    f.boot();
    ASSERT_TRUE(f.run("wait 0.6"));
    // An interstitial reports to the same onAdFinish, and unlike the shop's buttons this call sets
    // no flag of its own.
    ads().ShowInterstitialAd();
    f.frames(2);
    EXPECT_EQ(f.coin(), 300) << flags;
    EXPECT_EQ(f.store.getInt("btn1_100coin"), 0);
    EXPECT_EQ(f.store.getInt("btn2_100coin"), 0);
  }
}

TEST(Admanager, BannerOnlyOnceTheServiceIsInitialised) {
  {
    GameFixture f;
    f.boot();
    EXPECT_FALSE(f.engine.ads.bannerVisible());
    f.frames(20);
    EXPECT_FALSE(f.engine.ads.bannerVisible()) << "still initialising";
    // Long enough for initialisation to end and for the coroutine, which looks every 0.5 s, to
    // notice it.
    ASSERT_TRUE(f.run("wait 1"));
    EXPECT_TRUE(f.engine.ads.bannerVisible());
    EXPECT_EQ(f.engine.ads.bannerPosition(), eng::BannerPosition::BottomCenter);
  }
  GameFixture never;
  // Switched off before boot, so the polling loop never ends; 5 s gives it about ten chances to
  // show the banner wrongly.
  ASSERT_TRUE(never.run("ads init off"));
  never.boot();
  ASSERT_TRUE(never.run("wait 5"));
  EXPECT_FALSE(never.engine.ads.bannerVisible());
}

TEST(AnalyticsBootstrap, CollectionIsSwitchedOnWhateverTheCheckReports) {
  for (const char* deps : {"available", "unavailable", "error"}) {
    GameFixture f;
    // Set before boot, because the check is launched as the behaviour starts.
    ASSERT_TRUE(f.run(std::string("analytics deps ") + deps));
    EXPECT_FALSE(f.engine.analytics.collectionEnabled());
    f.boot();
    // Collection is switched on from the worker thread; without this wait the expectation below
    // would race with it.
    f.engine.analytics.waitForPendingChecks();
    EXPECT_TRUE(f.engine.analytics.collectionEnabled()) << deps;
  }
}
