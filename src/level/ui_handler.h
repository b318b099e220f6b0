#pragma once
// The level-flow object of the gameplay scene: the state shared with the screens, the level
// composition at start, the results screen and coin counter, the menus and scene transitions.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

class UIHandler : public eng::Behaviour {
 public:
  UIHandler();

  inline static UIHandler* UiHandlerCls = nullptr;

  // Wired by the scene.
  eng::SceneObject* UI_Level_Display = nullptr;
  // Lose panel, win panel, start panel, coin counter, perfect-hit popup.
  std::array<eng::SceneObject*, 5> UiElemets{};
  eng::SceneObject* Weapon = nullptr;
  bool GameState = false;
  bool ShopTime = false;
  eng::SceneObject* BossHealthBar = nullptr;
  std::vector<eng::SceneObject*> environments;
  std::array<eng::SceneObject*, 4> Enemy{};
  std::array<eng::SceneObject*, 5> WinListElemets{};
  std::vector<eng::SceneObject*> Backgrounds;
  int32_t CurrentCoinAmount = 0;
  eng::SceneObject* WeaponInventory = nullptr;
  eng::SceneObject* CurrentWeapon = nullptr;
  std::vector<const eng::Sprite*> Weapons_Icon;
  std::array<const eng::Sprite*, 4> Display_levels_Current_Next{};
  eng::SceneObject* LoadingScreen = nullptr;
  std::array<eng::Vec3, 9> rewardCoinInitialPos{};
  // The daily challenge: its button on the start panel (none before the first level is won),
  // and its result panel.
  eng::SceneObject* DailyButton = nullptr;
  eng::SceneObject* DailyPanel = nullptr;

  void start() override;
  void update() override;
  void onDestroy() override;

  void CalculateScore();
  eng::Sequence CountCoins();
  void StartTheGame();
  void RetryLevel();
  void Nextlevel();
  void LoadWeaponRoom();
  void ShowAdForWeapon();
  // The daily challenge, a mode of this scene: the start panel's DAILY button loads it for
  // today's date; its end shows its own result panel, whose BACK loads the ordinary level.
  void StartDaily();
  void DailyComplete(bool won);
  void DailyBack();
  // The date of the daily this scene plays; none in the ordinary game.
  const std::optional<eng::CivilDate>& dailyDate() const { return dailyDate_; }
  bool daily() const { return dailyDate_.has_value(); }

  // Whether this level has been paid and advanced.
  bool levelPaid() const { return levelPaid_; }

 private:
  void HideCompetentlyTheMenu();
  // Set once the run has started or the weapon room is on its way: the start panel then takes
  // no press on the scene.
  bool leftStartPanel_ = false;
  eng::Sequence LoadLevel();
  eng::Sequence WeaponRoom();
  void resetAttemptKeys();
  eng::SceneObject& chooseEnvironment();
  void placeFighters();
  void maybeRemoveProp(eng::SceneObject& group);
  void placeShop(eng::SceneObject& group);
  void showCoinCounter();
  void filterShopIcons();
  void showProgressBand();
  void showLevelTexts();
  void equipStoredWeapon();
  void showPassedMarkers();
  void pulseCurrentMarker();
  void logGameComplete(const char* state);
  int theme_ = 0;  // the environment theme drawn at start, 0 to 2
  int32_t unlockShare();

  bool levelPaid_ = false;
  void startDaily();
  void showDailyBadge();
  std::optional<eng::CivilDate> dailyDate_;
  bool dailyRunPending_ = false;
  bool dailyDone_ = false;
};
