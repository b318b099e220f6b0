#pragma once
// The autoplay bot: plays the real game through a player's own means only (taps and button
// presses queued as input, never calls into the game), with a timing skill, and keeps the
// tallies from which the game's balance is read.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/game_probe.h"
#include "platform/engine/engine.h"

namespace app {

// The battle's difficulty tiers, by levels won before the level starts.
enum class Tier { Easy, Normal, Hard };
inline constexpr int kTiers = 3;
const char* tierName(Tier tier);

struct BotSettings {
  // 0 to 1: the spread of the bot's timing around its target is (1 - skill) times half the
  // bar's sweep; at 1 it presses exactly on target.
  float skill = 0.7f;
  uint64_t seed = 1;  // of the bot's own generator, never the game's
  int fps = 60;
  // A level in which nothing happens for this long (no tap judged, no scene loaded), or that
  // has no result after levelLimitSeconds, is a fault of the bot or of the game.
  double stallSeconds = 120;
  double levelLimitSeconds = 1800;
  // Chances of the player's side trips, each drawn once per occasion.
  double weaponRoomChance = 0.12;   // after a win, instead of the next level
  double weaponOfferChance = 0.08;  // take the win panel's weapon offer
  double rewardAdChance = 0.3;      // each rewarded-ad button of a shop visit
  double changeTabChance = 0.5;     // in the weapon room, look at another category first
};

struct LevelResult {
  long played = 0;  // 1 for the run's first level played, retries counted
  int level = 0;    // the level number the player sees
  Tier tier = Tier::Easy;
  bool boss = false;
  bool shop = false;
  bool won = false;
  int32_t coins = 0;   // the stored balance after the level
  std::string weapon;  // the weapon in hand
  long frames = 0;     // since the previous result, side trips included
  int taps = 0, perfectHits = 0;
};

struct AutoplayTotals {
  std::array<int, kTiers> won{}, lost{};
  int bossWon = 0, bossLost = 0;
  long taps = 0, perfectHits = 0, rightHits = 0;
  int64_t coinsEarned = 0, coinsSpent = 0;
  int shopVisits = 0, purchases = 0, adsWatched = 0;
  int weaponRoomVisits = 0, weaponOffersTaken = 0;
  long frames = 0;
  int levels() const;
  int wins() const;
};

class Autoplayer {
 public:
  Autoplayer(eng::Engine& engine, BotSettings settings);
  ~Autoplayer();
  Autoplayer(const Autoplayer&) = delete;
  Autoplayer& operator=(const Autoplayer&) = delete;

  // Runs frames from wherever the game stands (the boot scene, a start panel, a result panel)
  // until one more level is won or lost. Null when the level stalls (see BotSettings) or the
  // store fails to save (progress that is not kept makes the run pointless); fault() then says
  // where it stood.
  std::optional<LevelResult> playLevel();

  const AutoplayTotals& totals() const { return totals_; }
  const std::string& fault() const { return fault_; }
  // Told after every frame the bot runs.
  std::function<void()> afterFrame;

 private:
  struct Aim {
    bool armed = false, pressed = false;
    bool attack = true;
    int index = 0;
    float target = 0, lastX = 0;
    double lastTime = 0;
    long pressedFrame = 0;
  };
  enum class Trip { Undecided, NextLevel, WeaponRoom };

  void act();
  void onSceneActive();
  void aimAt(const BarView& bar);
  bool openLevel();
  bool shopStep();  // false while no shop is open
  void winStep();
  void weaponRoomStep();
  std::optional<LevelResult> checkResult();
  eng::SceneObject* active(const std::string& name);
  bool press(eng::SceneObject* button);
  void tap(double timestamp);
  void wait(double seconds);
  bool chance(double p);
  std::string describeStall(const std::string& what);

  eng::Engine& engine_;
  BotSettings settings_;
  eng::Random random_;
  int subscription_ = 0;
  AutoplayTotals totals_;
  std::string fault_;
  std::string storeError_;
  std::function<void(const std::string&)> previousOnError_;

  long frames_ = 0;
  long readyAt_ = 0;         // the bot acts again from this frame on
  long lastResultAt_ = 0;    // frame of the last result (or the start)
  long lastProgressAt_ = 0;  // of the last result, judged tap or scene load
  bool sceneFresh_ = true;
  bool leaving_ = false;  // a press that changes the scene was made
  // The objects the bot looks at, by name, in the current scene (game code destroys no object
  // while its scene lives, so the pointers hold until the scene goes).
  std::unordered_map<std::string, std::vector<eng::SceneObject*>> named_;

  bool levelOpen_ = false, resultTaken_ = false, startPressed_ = false;
  LevelResult current_;
  int32_t coinsSeen_ = 0;
  Aim aim_;
  // Shop visit: the buy button's screen position while the panel slides, and the visit's steps.
  eng::Vec2 shopLast_{-1, -1};
  int shopStill_ = 0, shopStep_ = 0;
  bool shopCounted_ = false;
  Trip trip_ = Trip::Undecided;
  bool offerPlanned_ = false;
  int roomStep_ = 0;
};

}  // namespace app
