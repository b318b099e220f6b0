#pragma once
#include <string>

#ifndef RELIC_AD_APP_ID
#define RELIC_AD_APP_ID "4418529"
#endif
#ifndef RELIC_AD_TEST_MODE
#define RELIC_AD_TEST_MODE false
#endif

// The ad service's app identifier and test mode: settings of the build, which the command
// line may replace. The identifier is handed to the ad service and nowhere else.
struct AdConfig {
  inline static std::string appId = RELIC_AD_APP_ID;
  inline static bool testMode = RELIC_AD_TEST_MODE;
};
