#pragma once
// The in-level weapon shop: on shop levels the player runs into the shop room, the doors open,
// the panel slides up with one weapon not yet owned and its price from the price ladder, and
// closing the shop lets the run go on until the level is won.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/physics/physics.h"

class OpenTheShop : public eng::Behaviour {
 public:
  OpenTheShop();

  // Index of the offered weapon in UIHandler::Weapons_Icon; -1 while nothing is offered (before
  // the first entry, or when every weapon of the list is owned).
  int32_t weapon_Id = -1;

 private:
  std::vector<int32_t> SuggestionPrice;

 public:
  // Entry 0: the weapon being bought. Entries 1 and 2 are never used.
  std::vector<std::string> WeaponName;

 private:
  int32_t currentWeaponPrice = 0;

 public:
  void start() override;
  void onTriggerEnter(eng::Collider& other) override;

  void CloseShop();
  void ShowWinMenu();

  // The price asked at the last entry, for the panel's look (read only).
  int32_t askedPrice() const { return currentWeaponPrice; }

 private:
  eng::Sequence PrepareTheShop();
  void BuyTheWeapon();
  void ShowVideoAd_100_Coin_Reward_btn_1();
  void ShowVideoAd_100_Coin_Reward_btn_2();
  void CloseShop_inSeconds();
  eng::Sequence CountCoins();
  eng::Sequence PanelCue();
  void CancelWeaponChangeAnim();

  eng::SceneObject& door(int i) const;
  void openTheDoors();
  void showTheOffer();
  void showSoldOut();
  void resetRewardCoins();
  bool offering() const;
};
