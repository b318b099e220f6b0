#pragma once
// The game's single point of contact with the ad service: initialises it, keeps the banner at
// the bottom of the screen, shows interstitial and rewarded ads, and pays the ad reward.
#include <string>

#include "platform/core/core.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"

class Admanager : public eng::Behaviour, public eng::AdListener {
 public:
  inline static Admanager* AdsScript = nullptr;

  std::string gameId;
  std::string InterstitialAd = "Interstitial_Android";
  std::string rewardedVideo = "Rewarded_Android";
  std::string bannerAd = "Banner_Android";
  bool testMode = false;

  Admanager();
  void start() override;
  void onDestroy() override;

  void ShowInterstitialAd();
  void ShowRewardedVideo();
  void HideBanner();
  void ShowBanner();

  void onAdReady(const std::string& placement) override;
  void onAdError(const std::string& message) override;
  void onAdStart(const std::string& placement) override;
  void onAdFinish(const std::string& placement, eng::AdResult result) override;

 private:
  eng::Sequence ShowBannerWhenInitialized();
  void markRewardButtonUsed(int child);

  eng::Text* AdMsg = nullptr;
  bool listening_ = false;
};

// Starts the analytics service: the dependency check runs on a worker thread, and its
// continuation only switches data collection on.
class AnalyticsBootstrap : public eng::Behaviour {
 public:
  void start() override;
};
