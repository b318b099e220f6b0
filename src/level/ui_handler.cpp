#include "level/ui_handler.h"

#include <algorithm>

#include "battle/game_handler.h"
#include "data/keys.h"
#include "data/palette.h"
#include "data/scene_names.h"
#include "data/ui_names.h"
#include "data/weapons.h"
#include "level/daily.h"
#include "level/records.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

using namespace eng;

namespace {
constexpr int kMarkers = 15;

Text* textOf(SceneObject& o) { return o.get<Text>(); }
SceneObject& lastChild(SceneObject& o) { return o.child(o.childCount() - 1); }
}  // namespace

UIHandler::UIHandler() { expose("HideCompetentlyTheMenu", &UIHandler::HideCompetentlyTheMenu); }

void UIHandler::onDestroy() {
  if (UiHandlerCls == this) UiHandlerCls = nullptr;
}

void UIHandler::start() {
  UiHandlerCls = this;
  records::beginAttempt();
  dailyDate_ = daily::fromMode(object().scene().mode());
  if (dailyDate_) {
    startDaily();
    return;
  }
  resetAttemptKeys();
  Engine::current().analytics.logEvent("Game_Start", "level_id",
                                       data::addClamped(store().getInt(data::key::lvl), 1));
  filterShopIcons();
  showProgressBand();
  showLevelTexts();
  // A fresh store starts the level cycle at its first position.
  if (store().getInt(data::key::lvl_counter) == 0) data::write(store(), data::key::lvl_counter, 1);
  equipStoredWeapon();
  showPassedMarkers();
  pulseCurrentMarker();
  // The level's look and its fighters come from the game's one generator, in this order, so
  // that a seed replays the same levels.
  SceneObject& group = chooseEnvironment();
  placeFighters();
  maybeRemoveProp(group);
  placeShop(group);
  showCoinCounter();
  showDailyBadge();
}

// The daily composes its level from the date alone (the scene's own generator is seeded with
// it): three ordinary enemies in any theme of any group, never a shop or a boss. It writes
// nothing at its start and leaves the progress row where the player's game has it.
void UIHandler::startDaily() {
  Engine::current().analytics.logEvent("Daily_Start", "date", dailyDate_->text());
  showProgressBand();
  textOf(lastChild(*UiElemets[2]))->text = "DAILY " + dailyDate_->text();
  equipStoredWeapon();
  showPassedMarkers();
  theme_ = Random::range(0, 3);
  int g = Random::range(0, std::min<int>(2, static_cast<int>(environments.size())));
  SceneObject& group = *environments.at(static_cast<size_t>(g));
  group.child(theme_).setActive(true);
  if (theme_ == 0 && Random::range(0, 4) == 1)
    object().scene().find("Rain")->get<ParticleSystem>()->play();
  for (int i = 0; i < 3; ++i) Enemy[static_cast<size_t>(i)]->setActive(true);
  maybeRemoveProp(group);
  showCoinCounter();
  // The press on DAILY was the start: the run begins at the first frame.
  dailyRunPending_ = true;
}

void UIHandler::showDailyBadge() {
  if (!DailyButton) return;
  int32_t days = daily::currentStreak(daily::readStreak(store()), Engine::current().today());
  if (SceneObject* badge = object().scene().find("DailyStreakText"))
    textOf(*badge)->text = "Streak " + std::to_string(days);
}

void UIHandler::StartDaily() {
  if (leftStartPanel_) return;
  leftStartPanel_ = true;
  // The date is read once, here: a daily that runs past midnight keeps it.
  std::string mode = daily::modeFor(Engine::current().today());
  std::string scene = object().scene().name();
  startSequence([](std::string name, std::string m) -> Sequence { co_await loadScene(name, m); }(
                                                        scene, mode));
}

void UIHandler::DailyComplete(bool won) {
  if (dailyDone_ || !dailyDate_) return;
  dailyDone_ = true;
  ProgressStore& s = store();
  Engine::current().analytics.logEvent(
      "Daily_Complete", {AnalyticsParam{"date", dailyDate_->text()},
                         AnalyticsParam{"state", std::string(won ? "victory" : "lose")}});
  bool paid = false;
  {
    // The daily's taps and gold streak count in the records (not its level: it is no level of
    // the cycle), saved with its pay.
    StoreGroup group(s);
    records::endAttempt(won, false);
    paid = won && daily::payWin(s, *dailyDate_);
  }
  cue(won ? Cue::Win : Cue::Lose);
  DailyPanel->setActive(true);
  Scene& scene = object().scene();
  auto say = [&](const char* name, const std::string& what) {
    if (SceneObject* o = scene.find(name)) textOf(*o)->text = what;
  };
  daily::Streak streak = daily::readStreak(s);
  int32_t days = daily::currentStreak(streak, *dailyDate_);
  say("DailyTitle", won ? "DAILY WON!" : "DAILY LOST");
  say("DailyStreak", std::to_string(days) + (days == 1 ? " day" : " days"));
  say("DailyBest", "Best " + std::to_string(streak.best));
  say("DailyReward", paid  ? "+" + std::to_string(daily::kReward)
                     : won ? "Today's reward is already yours"
                           : "No reward: try again today");
  say("DailyNext",
      std::string("Tomorrow: ") + daily::tierName(daily::tierOf(dailyDate_->plusDays(1))));
  if (paid && CurrentCoinAmount < s.getInt(data::key::Coin)) startSequence(CountCoins());
}

void UIHandler::DailyBack() { startSequence(LoadLevel()); }

void UIHandler::resetAttemptKeys() {
  ProgressStore& s = store();
  // The starting balance, while no level has been won.
  if (s.getInt(data::key::lvl) == 0) s.setInt(data::key::Coin, 200);
  data::write(s, data::key::Perfecthit, 0);
  data::write(s, data::key::Perfectreward_def, 0);
  data::write(s, data::key::Perfectreward, 0);
}

SceneObject& UIHandler::chooseEnvironment() {
  // Up to level 15 the first group, up to 29 the second, then either.
  const int drawnTheme = Random::range(0, 3);
  int lvl = store().getInt(data::key::lvl);
  int g = lvl <= 15 ? 0 : lvl <= 29 ? 1 : Random::range(0, 2);
  const eng::Pins& pins = eng::Runtime::current().pins;
  theme_ = pins.environmentTheme.value_or(drawnTheme);
  g = pins.environmentGroup.value_or(g);
  SceneObject& group = *environments.at(static_cast<size_t>(g));
  group.child(theme_).setActive(true);
  // Rain falls on the first theme only. Its draw follows the drawn theme, so that a pinned
  // theme leaves the draws after it where they were.
  bool rain = drawnTheme == 0 && Random::range(0, 4) == 1;
  if (rain && theme_ == 0) object().scene().find("Rain")->get<ParticleSystem>()->play();
  return group;
}

void UIHandler::placeFighters() {
  // The first level has one enemy; every fifth level of the cycle the boss stands alone.
  int count = store().getInt(data::key::lvl) != 0 ? 3 : 1;
  if (store().getInt(data::key::lvl_counter) % 5 != 0) {
    for (int i = 0; i < count; ++i) Enemy[static_cast<size_t>(i)]->setActive(true);
  } else {
    Enemy[3]->setActive(true);
  }
}

void UIHandler::maybeRemoveProp(SceneObject& group) {
  int a = Random::range(0, 5), b = Random::range(0, 5);
  if (a == 2 || b == 3) {
    int last = environments[0]->child(0).childCount() - 1;
    group.child(0).child(last).setActive(false);
  }
}

void UIHandler::placeShop(SceneObject& group) {
  // Every third level of the cycle has a shop, in the chosen theme's shop slot.
  if (store().getInt(data::key::lvl_counter) % 3 == 0) {
    group.child(theme_).child(0).setActive(true);
    ShopTime = true;
  }
}

void UIHandler::showCoinCounter() {
  CurrentCoinAmount = store().getInt(data::key::Coin);
  SceneObject& counter = *UiElemets[3];
  textOf(counter.child(0))->text = std::to_string(CurrentCoinAmount);
  // Where the reward coins fly back to after each burst.
  for (int i = 0; i < 9; ++i)
    rewardCoinInitialPos[static_cast<size_t>(i)] = counter.child(i + 2).transform().position();
}

void UIHandler::filterShopIcons() {
  ProgressStore& s = store();
  std::vector<std::string> stored;
  for (const data::Weapon& w : data::allWeapons()) stored.push_back(s.getString(w.name));
  std::erase_if(Weapons_Icon, [&](const Sprite* icon) {
    for (const std::string& v : stored)
      if (icon && icon->name == v) return true;
    return false;
  });
}

void UIHandler::showProgressBand() {
  struct Band {
    int upTo, current, next, background;
  };
  static const Band bands[] = {{15, 0, 1, 0}, {30, 1, 2, 1}, {45, 2, 3, 2},
                               {60, 0, 1, 3}, {75, 1, 2, 0}, {90, 1, 2, 1}};
  int fake = store().getInt(data::key::lvl_fake);
  for (const Band& b : bands) {
    if (fake > b.upTo) continue;
    UI_Level_Display->child(15).get<Image>()->sprite =
        Display_levels_Current_Next[static_cast<size_t>(b.current)];
    UI_Level_Display->child(16).get<Image>()->sprite =
        Display_levels_Current_Next[static_cast<size_t>(b.next)];
    Backgrounds.at(static_cast<size_t>(b.background))->setActive(true);
    return;
  }
}

void UIHandler::showLevelTexts() {
  int lvl = store().getInt(data::key::lvl);
  if (lvl < 1) return;
  std::string label = "LEVEL " + std::to_string(int64_t{lvl} + 1);
  textOf(lastChild(*UiElemets[1]))->text = label;
  textOf(lastChild(*UiElemets[2]))->text = label;
}

void UIHandler::equipStoredWeapon() {
  WeaponInventory = object().scene().findWithTag("Weapons");
  std::string stored = store().getString(data::key::Weapon);
  if (stored.empty()) {
    CurrentWeapon = &WeaponInventory->child(0).child(0);
    CurrentWeapon->setActive(true);
    return;
  }
  for (Transform* group : WeaponInventory->transform().children()) {
    for (Transform* model : group->children()) {
      if (model->object().name() == stored) {
        model->object().setActive(true);
        CurrentWeapon = &model->object();
        break;
      }
    }
  }
}

void UIHandler::showPassedMarkers() {
  const int64_t counter = store().getInt(data::key::lvl_counter);
  // A stored position past the cycle lights every marker and no more; wide, so that no stored
  // value overflows the subtraction.
  for (int i = 0; i <= counter - 2 && i < kMarkers; ++i)
    UI_Level_Display->child(i).get<Image>()->setColor(pal::kMarkerPassed);
}

void UIHandler::pulseCurrentMarker() {
  // Wide: the stored position may be anything the file holds, the lowest value included.
  int64_t c = int64_t{store().getInt(data::key::lvl_counter)} - 1;
  if (c < 0 || c >= kMarkers) return;
  SceneObject& marker = UI_Level_Display->child(static_cast<int>(c));
  Vec3 s = marker.transform().localScale();
  tween::scale(marker.transform(), Vec3(s.x + 0.01f, s.y + 0.1f, s.z + 1), 0.3f)
      .loops(150, LoopType::Yoyo);
  tween::color(*marker.get<Image>(), pal::kMarkerCurrentFlash, 0.3f)
      .loops(150, LoopType::Yoyo)
      .id("color");
}

void UIHandler::CalculateScore() {
  // Paying twice would advance the level twice; whatever calls this again after the win
  // (a further hooked animation end) changes nothing.
  if (levelPaid_) return;
  levelPaid_ = true;
  ProgressStore& s = store();
  GameHandler& g = *GameHandler::GameHandlerCls;
  SceneObject& win = *UiElemets[1];
  win.setActive(true);
  cue(Cue::Win);
  if (s.getInt(data::key::lvl) >= 1)
    textOf(lastChild(win))->text = "Level " + std::to_string(int64_t{s.getInt(data::key::lvl)} + 1);
  object().scene().find("UiCanvas")->get<CanvasScaler>()->matchWidthOrHeight = 0.22f;
  int base = g.BossFight ? 200 : 100;
  int64_t perfect =
      int64_t{s.getInt(data::key::Perfectreward)} + s.getInt(data::key::Perfectreward_def);
  textOf(*WinListElemets[1])->text =
      std::string("+").append(std::to_string(s.getInt(data::key::Perfecthit)));
  textOf(*WinListElemets[2])->text = g.BossFight ? "+200" : "+100";
  textOf(*WinListElemets[3])->text = std::string("+").append(std::to_string(perfect));
  textOf(*WinListElemets[4])->text = std::to_string(perfect + base);
  records::Summary rec;
  {
    // The win's writes land together, its records with them: a killed process never leaves half
    // a win.
    StoreGroup group(s);
    rec = records::endAttempt(true);
    s.setInt(data::key::Coin, data::addClamped(s.getInt(data::key::Coin),
                                               int64_t{s.getInt(data::key::Perfectreward)} +
                                                   s.getInt(data::key::Perfectreward_def) + base));
    s.setInt(data::key::lvl, data::addClamped(s.getInt(data::key::lvl), 1));
    int fake = s.getInt(data::key::lvl_fake);
    data::write(s, data::key::lvl_fake, fake < 90 ? fake + 1 : 0);
    int counter = s.getInt(data::key::lvl_counter);
    data::write(s, data::key::lvl_counter, counter < 15 ? counter + 1 : 0);
    data::write(s, data::key::UnlockAmount, unlockShare());
  }
  records::showWinLines(object().scene(), rec);
  int unlock = s.getInt(data::key::UnlockAmount);
  // Appended rather than "%" + to_string(...): GCC 12 at -O3 reports a false overlap (-Wrestrict)
  // when a one-letter literal is inserted in front of a temporary string.
  textOf(Weapon->child(1))->text = std::string("%").append(std::to_string(unlock));
  // The thin bar beside the number, where the scene has one.
  if (Weapon->childCount() > 2 && Weapon->child(2).childCount() > 0)
    if (Image* bar = Weapon->child(2).child(0).get<Image>())
      bar->setFillAmount(static_cast<float>(unlock) / 100.0f);
  if (CurrentCoinAmount < s.getInt(data::key::Coin)) startSequence(CountCoins());
}

// How much of the next shop weapon the balance pays for, in percent: the price the next shop
// asks comes from the ladder at "WeaponPrice". Nothing left to buy counts as everything unlocked.
int32_t UIHandler::unlockShare() {
  ProgressStore& s = store();
  bool allOwned = true;
  for (const data::Weapon& w : data::allWeapons()) allOwned = allOwned && data::isOwned(s, w.name);
  if (allOwned) return 100;
  int64_t share = int64_t{std::max(s.getInt(data::key::Coin), 0)} * 100 /
                  data::kPriceLadder[static_cast<size_t>(data::read(s, data::key::WeaponPrice))];
  return static_cast<int32_t>(std::min<int64_t>(share, 100));
}

Sequence UIHandler::CountCoins() {
  co_await waitRealtime(1.5);
  SceneObject& counter = *UiElemets[3];
  for (int i = 2; i < counter.childCount(); ++i) {
    SceneObject& coin = counter.child(i);
    tween::scale(coin.transform(), 0.65f, 0.5f).ease(Ease::OutBack).id("reward");
    tween::anchorPos(*coin.get<RectTransform>(), Vec2(0, 8), 1.0f)
        .ease(Ease::InOutSine)
        .delay(0.5f)
        .id("reward");
    tween::scale(coin.transform(), 0.0f, 0.5f).ease(Ease::OutQuad).delay(1.5f).id("reward");
    co_await waitRealtime(0.2);
  }
  int64_t show = CurrentCoinAmount;  // wide: counting up to the largest balance must not overflow
  CurrentCoinAmount = store().getInt(data::key::Coin);
  co_await waitRealtime(1.0);
  Text* text = textOf(counter.child(0));
  for (;;) {
    if (show > store().getInt(data::key::Coin)) break;
    text->text = std::to_string(show);
    cue(Cue::Coin, 0.6f);
    ++show;
    if (show == store().getInt(data::key::Coin))
      for (int i = 0; i < 9; ++i)
        counter.child(i + 2).transform().setPosition(rewardCoinInitialPos[static_cast<size_t>(i)]);
    co_await waitRealtime(0.00001);
  }
}

void UIHandler::update() {
  if (dailyRunPending_) {
    dailyRunPending_ = false;
    StartTheGame();
    return;
  }
  // The start panel says TAP TO FIGHT: a press on it away from every button starts the run as
  // its button does. The press is a recorded press like any other, so a replay does the same.
  if (leftStartPanel_ || !input().pressed() || EventSystem::current().pressHitButton()) return;
  if (!UiElemets[2]->activeInHierarchy() || data::ui::overlayOpen(object().scene())) return;
  StartTheGame();
}

void UIHandler::StartTheGame() {
  leftStartPanel_ = true;
  GameHandler& g = *GameHandler::GameHandlerCls;
  GameState = true;
  g.PlayerAnim->setBool("Idle", false);
  SceneObject& panel = *UiElemets[2];
  for (Transform* child : panel.transform().children())
    if (Image* img = child->object().get<Image>())
      tween::fade(*img, 0.0f, 0.5f).ease(Ease::OutQuad).delay(1.0f);
  tween::fade(*textOf(lastChild(panel)), 0.0f, 0.5f).ease(Ease::OutQuad).delay(1.0f);
  tween::killAll("color");
  invoke("HideCompetentlyTheMenu", 1.5f);
  for (SceneObject* m : object().scene().findAllWithTag("menu")) m->setActive(false);
  g.FollowPlayer = true;
  tween::fieldOfView(g.fovCamera(), 42.0f, 1.0f).ease(Ease::OutBack);
}

void UIHandler::HideCompetentlyTheMenu() { UiElemets[2]->setActive(false); }

void UIHandler::logGameComplete(const char* state) {
  Engine::current().analytics.logEvent(
      "Game_Complete", {AnalyticsParam{"level_id", int64_t{store().getInt(data::key::lvl)} + 1},
                        AnalyticsParam{"state", std::string(state)}});
}

void UIHandler::RetryLevel() {
  logGameComplete("lose");
  startSequence(LoadLevel());
}

void UIHandler::Nextlevel() {
  logGameComplete("victory");
  startSequence(LoadLevel());
}

// The ordinary level, also after a daily.
Sequence UIHandler::LoadLevel() { co_await loadScene(object().scene().name()); }

void UIHandler::LoadWeaponRoom() {
  leftStartPanel_ = true;
  tween::fade(*LoadingScreen->get<Image>(), 1.0f, 0.5f).ease(Ease::OutQuad);
  startSequence(WeaponRoom());
}

Sequence UIHandler::WeaponRoom() {
  co_await waitRealtime(1.0);
  co_await loadScene(data::scene::kWeaponRoom);
}

void UIHandler::ShowAdForWeapon() {
  SceneObject& offer = UiElemets[1]->child(3);
  const Sprite* sprite = offer.child(0).get<Image>()->sprite;
  std::string name = sprite ? sprite->name : std::string();
  if (!name.empty()) {
    store().setString(name, name);
    store().setString(data::key::Weapon, name);
    cue(Cue::Reward);
  }
  tween::scale(offer.transform(), 0.0f, 0.3f).ease(Ease::OutQuad);
}
