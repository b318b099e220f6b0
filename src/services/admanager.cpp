/*
 * Connects the game to the ad service: start registers this object as a listener, publishes it
 * through AdsScript and initializes the service, and a sequence brings up the banner once that is
 * done. Rewarded ads rely on two stored flags, one per shop button: a flag at 1 when an ad
 * finishes tells onAdFinish which button to mark as used, and failed or skipped ads reset both.
 * Separately, analytics collection is switched on after its dependency check completes.
 */
#include "services/admanager.h"

#include "battle/game_handler.h"
#include "data/keys.h"
#include "level/ui_handler.h"
#include "platform/engine/engine.h"
#include "services/ad_config.h"

using namespace eng;

Admanager::Admanager() : gameId(AdConfig::appId), testMode(AdConfig::testMode) {}

void Admanager::start() {
  AdService& ads = Engine::current().ads;
  // Registered before initialize, so that a callback made during initialization already finds its
  // listener.
  ads.addListener(this);
  listening_ = true;
  AdsScript = this;
  ads.initialize(gameId, testMode);
  ads.setBannerPosition(BannerPosition::BottomCenter);
  startSequence(ShowBannerWhenInitialized());
}

void Admanager::onDestroy() {
  if (listening_) Engine::current().ads.removeListener(this);
  listening_ = false;
  // Another instance may have taken over AdsScript since, so only the one it still points to
  // clears it.
  if (AdsScript == this) AdsScript = nullptr;
}

Sequence Admanager::ShowBannerWhenInitialized() {
  AdService& ads = Engine::current().ads;
  while (!ads.isInitialized()) co_await waitGameTime(0.5);
  ads.showBanner(bannerAd);
}

void Admanager::ShowInterstitialAd() {
  AdService& ads = Engine::current().ads;
  if (ads.isReady(InterstitialAd)) ads.show(InterstitialAd);
}

void Admanager::ShowRewardedVideo() {
  AdService& ads = Engine::current().ads;
  if (ads.isReady(rewardedVideo)) {
    ads.show(rewardedVideo);
    return;
  }
  // With no ad to play, both flags are dropped, so that a later finish does not mark a button for
  // this press.
  data::write(store(), data::key::btn1_100coin, 0);
  data::write(store(), data::key::btn2_100coin, 0);
}

void Admanager::HideBanner() { Engine::current().ads.hideBanner(); }

void Admanager::ShowBanner() { Engine::current().ads.showBanner(bannerAd); }

void Admanager::onAdReady(const std::string&) {}
void Admanager::onAdError(const std::string&) {}
void Admanager::onAdStart(const std::string&) {}

void Admanager::markRewardButtonUsed(int child) {
  // A flag left at 1 where the level has no shop panel has no button to mark: the reward is
  // still paid and the flag cleared.
  GameHandler* g = GameHandler::GameHandlerCls;
  // On the shop panel, child 2 is the first reward button and child 3 the second, after the title
  // and the offer.
  if (!g || !g->WeaponShopPanel || g->WeaponShopPanel->childCount() <= child) return;
  SceneObject& button = g->WeaponShopPanel->child(child);
  if (auto* b = button.get<Button>()) b->interactable = false;
  // Child 3 is read below, so the button needs at least four children.
  if (button.childCount() > 3) {
    button.child(2).setActive(false);
    if (auto* img = button.child(3).get<Image>()) img->setEnabled(true);
  }
}

void Admanager::onAdFinish(const std::string&, AdResult result) {
  ProgressStore& s = store();
  AnalyticsService& analytics = Engine::current().analytics;
  switch (result) {
    case AdResult::Failed:
      Log::warning("The ad did not finish due to an error.");
      data::write(s, data::key::btn1_100coin, 0);
      data::write(s, data::key::btn2_100coin, 0);
      analytics.logEvent("LTV_Ad_Rewarded", "state", "Failed");
      break;
    case AdResult::Skipped:
      data::write(s, data::key::btn1_100coin, 0);
      data::write(s, data::key::btn2_100coin, 0);
      analytics.logEvent("LTV_Ad_Rewarded", "state", "Skipped");
      break;
    case AdResult::Finished: {
      if (s.getInt(data::key::btn1_100coin) == 1) {
        markRewardButtonUsed(2);
        data::write(s, data::key::btn1_100coin, 0);
      }
      if (s.getInt(data::key::btn2_100coin) == 1) {
        markRewardButtonUsed(3);
        data::write(s, data::key::btn2_100coin, 0);
      }
      UIHandler* ui = UIHandler::UiHandlerCls;
      // Taken before the payment, so it holds the old balance: with 250 coins stored,
      // CurrentCoinAmount becomes 250 and the store then 350.
      if (ui) ui->CurrentCoinAmount = s.getInt(data::key::Coin);
      s.setInt(data::key::Coin, data::addClamped(s.getInt(data::key::Coin), 100));
      cue(Cue::Reward);
      if (ui) startSequence(ui->CountCoins());
      analytics.logEvent("LTV_Ad_Rewarded", "state", "Watched");
      break;
    }
  }
}

void AnalyticsBootstrap::start() {
  // The continuation runs on the worker thread: it captures the service itself, never the
  // engine's globals, and touches no game state.
  AnalyticsService& analytics = Engine::current().analytics;
  analytics.checkAndFixDependencies()->then(
      [&analytics](const DependencyCheck&) { analytics.setCollectionEnabled(true); });
}
