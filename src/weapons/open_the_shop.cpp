#include "weapons/open_the_shop.h"

#include "battle/game_handler.h"
#include "data/keys.h"
#include "level/ui_handler.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "services/admanager.h"

using namespace eng;

namespace {
// Children of the shop panel and of its buy button.
constexpr int kBuyButton = 1, kRewardButton1 = 2, kRewardButton2 = 3;
constexpr int kOfferIcon = 0, kPriceText = 1, kSoldMark = 2;

constexpr Vec2 kPanelOpen{0, 350}, kPanelClosed{0, -500};
constexpr float kOpenFieldOfView = 50, kRunFieldOfView = 40;
constexpr float kShopZDistance = -2.4f, kRunZDistance = -3.5f;
// The buttons are wired after the battle controller has found the panel (2 s game time after
// its start).
constexpr double kPrepareSeconds = 2.5;
constexpr float kCloseToRun = 1.7f, kRunToWin = 1.5f;

GameHandler& game() { return *GameHandler::GameHandlerCls; }
UIHandler& ui() { return *UIHandler::UiHandlerCls; }
SceneObject& panel() { return *game().WeaponShopPanel; }
SceneObject& buyButton() { return panel().child(kBuyButton); }
}  // namespace

OpenTheShop::OpenTheShop() {
  expose("CloseShop_inSeconds", &OpenTheShop::CloseShop_inSeconds);
  expose("ShowWinMenu", &OpenTheShop::ShowWinMenu);
}

void OpenTheShop::start() { startSequence(PrepareTheShop()); }

Sequence OpenTheShop::PrepareTheShop() {
  SuggestionPrice.assign(data::kPriceLadder.size(), 0);
  WeaponName.assign(3, std::string());
  co_await waitRealtime(kPrepareSeconds);
  SuggestionPrice.assign(data::kPriceLadder.begin(), data::kPriceLadder.end());
  GameHandler* g = GameHandler::GameHandlerCls;
  if (!g || !g->WeaponShopPanel) co_return;
  SceneObject& p = *g->WeaponShopPanel;
  p.child(kBuyButton).get<Button>()->addListener([this] { BuyTheWeapon(); });
  p.child(kRewardButton1).get<Button>()->addListener([this] {
    ShowVideoAd_100_Coin_Reward_btn_1();
  });
  p.child(kRewardButton2).get<Button>()->addListener([this] {
    ShowVideoAd_100_Coin_Reward_btn_2();
  });
}

// Every entry repeats all of this: a second entry draws a new offer and asks the next price.
void OpenTheShop::onTriggerEnter(Collider& other) {
  if (!other.object().compareTag("jump")) return;
  GameHandler& g = game();
  openTheDoors();
  g.PlayerAnim->setBool("shop", true);
  g.PlayerAnim->setBool("Run", false);
  ui().GameState = false;
  tween::fieldOfView(g.fovCamera(), kOpenFieldOfView, 1.0f).ease(Ease::OutQuad);
  g.ZDistance = kShopZDistance;
  showTheOffer();
  tween::anchorPos(*panel().get<RectTransform>(), kPanelOpen, 1.0f)
      .delay(1.0f)
      .ease(Ease::OutFlash);
  startSequence(PanelCue());

  ProgressStore& s = store();
  int32_t i = data::read(s, data::key::WeaponPrice);
  const auto steps = static_cast<int32_t>(SuggestionPrice.size());
  currentWeaponPrice = SuggestionPrice[static_cast<size_t>(i)];
  if (offering())
    buyButton().child(kPriceText).get<Text>()->text = std::to_string(currentWeaponPrice);
  else
    showSoldOut();
  data::write(s, data::key::WeaponPrice, i + 1 < steps ? i + 1 : 0);

  if (Admanager::AdsScript) Admanager::AdsScript->HideBanner();
}

// The doors are the children of the shop room's child 0; this behaviour sits on the room.
SceneObject& OpenTheShop::door(int i) const { return object().child(0).child(i); }

void OpenTheShop::openTheDoors() {
  tween::rotate(door(0).transform(), {0, 45, 180}, 3.0f)
      .delay(1.0f)
      .ease(Ease::OutElastic)
      .id("open");
  tween::rotate(door(1).transform(), {0, 145, 0}, 3.0f)
      .delay(1.0f)
      .ease(Ease::OutElastic)
      .id("open");
}

bool OpenTheShop::offering() const {
  return weapon_Id >= 0 && weapon_Id < static_cast<int32_t>(ui().Weapons_Icon.size());
}

void OpenTheShop::showTheOffer() {
  const auto& icons = ui().Weapons_Icon;
  weapon_Id = icons.empty() ? -1 : Random::range(0, static_cast<int32_t>(icons.size()));
  if (offering())
    buyButton().child(kOfferIcon).get<Image>()->sprite = icons[static_cast<size_t>(weapon_Id)];
}

// Every weapon the list holds is owned: the shop still opens and closes, and its buy button
// says that nothing is left instead of offering a weapon.
void OpenTheShop::showSoldOut() {
  SceneObject& buy = buyButton();
  buy.get<Button>()->interactable = false;
  buy.child(kOfferIcon).get<Image>()->setEnabled(false);
  SceneObject& price = buy.child(kPriceText);
  price.get<Text>()->text = "SOLD OUT";
  for (Transform* t : price.transform().children()) t->object().setActive(false);
  buy.child(kSoldMark).get<Image>()->setEnabled(true);
}

void OpenTheShop::BuyTheWeapon() {
  if (!offering()) return;
  ProgressStore& s = store();
  if (s.getInt(data::key::Coin) < currentWeaponPrice) return;
  UIHandler& u = ui();
  // The name comes from the offer list entry on show, not from whichever UI object happens to
  // be selected: a purchase reached without the buy button selected still equips the offer.
  const std::string name = u.Weapons_Icon[static_cast<size_t>(weapon_Id)]->name;
  WeaponName[0] = name;
  u.CurrentCoinAmount = s.getInt(data::key::Coin);
  {
    // Coins paid and weapon granted land together: a killed process never keeps one without
    // the other.
    StoreGroup group(s);
    s.setInt(data::key::Coin, s.getInt(data::key::Coin) - currentWeaponPrice);
    s.setString(data::key::Weapon, WeaponName[0]);
    s.setString(name, name);
  }
  cue(Cue::Purchase);
  startSequence(CountCoins());

  if (u.CurrentWeapon) u.CurrentWeapon->setActive(false);
  const std::string stored = s.getString(data::key::Weapon);
  for (Transform* group : u.WeaponInventory->transform().children()) {
    for (Transform* model : group->children()) {
      if (model->object().name() != stored) continue;
      model->object().setActive(true);
      u.CurrentWeapon = &model->object();
      break;
    }
  }

  SceneObject& buy = buyButton();
  buy.get<Button>()->interactable = false;
  buy.child(kPriceText).setActive(false);
  buy.child(kSoldMark).get<Image>()->setEnabled(true);
}

Sequence OpenTheShop::CountCoins() {
  AnimationController& anim = *game().PlayerAnim;
  if (!anim.getBool("ChangeWeapon")) {
    anim.setBool("ChangeWeapon", true);
    co_await waitRealtime(0.5);
    anim.setBool("ChangeWeapon", false);
  }
  UIHandler& u = ui();
  u.CurrentCoinAmount = store().getInt(data::key::Coin);
  // The count runs from the old balance down to the new one with no wait between values, so
  // the counter shows the new balance at once.
  u.UiElemets[3]->child(0).get<Text>()->text = std::to_string(u.CurrentCoinAmount);
  cue(Cue::Coin, 0.6f);
}

// The panel is heard as it starts to slide in, not when the player enters the room.
Sequence OpenTheShop::PanelCue() {
  co_await waitGameTime(1.0);
  cue(Cue::Panel);
}

void OpenTheShop::ShowVideoAd_100_Coin_Reward_btn_1() {
  data::write(store(), data::key::btn1_100coin, 1);
  if (Admanager::AdsScript) Admanager::AdsScript->ShowRewardedVideo();
  resetRewardCoins();
}

void OpenTheShop::ShowVideoAd_100_Coin_Reward_btn_2() {
  data::write(store(), data::key::btn2_100coin, 1);
  if (Admanager::AdsScript) Admanager::AdsScript->ShowRewardedVideo();
  resetRewardCoins();
}

// Puts the reward coin burst back where it starts, whatever an earlier burst left behind.
void OpenTheShop::resetRewardCoins() {
  tween::killAll("reward");
  tween::restartAll("reward");
  UIHandler& u = ui();
  SceneObject& counter = *u.UiElemets[3];
  for (int i = 2; i <= 10; ++i) {
    Transform& coin = counter.child(i).transform();
    coin.setLocalScale({0, 0, 0});
    coin.setPosition(u.rewardCoinInitialPos[static_cast<size_t>(i - 2)]);
  }
}

void OpenTheShop::CloseShop() {
  tween::killAll("open");
  tween::rotate(door(0).transform(), {0, -90, 180}, 1.0f).ease(Ease::OutQuad);
  tween::rotate(door(1).transform(), {0, -90, 0}, 1.0f).ease(Ease::OutQuad);
  tween::anchorPos(*panel().get<RectTransform>(), kPanelClosed, 1.0f).ease(Ease::OutQuad);
  invoke("CloseShop_inSeconds", kCloseToRun);
  if (Admanager::AdsScript) Admanager::AdsScript->ShowBanner();
}

void OpenTheShop::CloseShop_inSeconds() {
  GameHandler& g = game();
  tween::fieldOfView(g.fovCamera(), kRunFieldOfView, 1.0f).ease(Ease::OutQuad);
  g.ZDistance = kRunZDistance;
  g.PlayerAnim->setBool("ChangeWeapon", false);
  g.PlayerAnim->setBool("shop", false);
  g.PlayerAnim->setBool("Run", true);
  ui().GameState = true;
  invoke("ShowWinMenu", kRunToWin);
}

void OpenTheShop::ShowWinMenu() {
  GameHandler& g = game();
  UIHandler& u = ui();
  g.action = "Win";
  u.CalculateScore();
  g.FollowPlayer = false;
  u.UiElemets[1]->setActive(true);
}

void OpenTheShop::CancelWeaponChangeAnim() { game().PlayerAnim->setBool("ChangeWeapon", false); }
