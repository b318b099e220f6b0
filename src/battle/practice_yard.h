#pragma once
// The practice yard: timing bars against a training dummy, opened over the start panel. Each
// tap is judged by the duel's own judgement and windows, and the yard says how many
// milliseconds it landed before or after the middle of the gold window.
//
// Practice sits beside the game, not in it: it calls none of the duel's operations, writes
// nothing to the store, logs no event, shows no ad and draws from a random stream of its own,
// so the level the player then starts is the one they would have had without it.
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "battle/judgement.h"
#include "battle/needle.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

class PracticeYard : public eng::Behaviour {
 public:
  // The yard in the loaded scene, while its object lives.
  inline static PracticeYard* current = nullptr;

  enum class Tier { Easy, Normal, Hard };

  // One judged tap, for the strip of the latest ones.
  struct Tap {
    int ms = 0;  // negative early, positive late
    battle::Verdict verdict = battle::Verdict::Wrong;
  };
  static constexpr size_t kStripTaps = 10;

  // Wired by the scene builder.
  eng::SceneObject* root = nullptr;  // the overlay, tagged "overlay"
  // Screen pieces the yard takes the place of: not drawn while it is open, and drawn again as
  // they were when it closes (they stay active, so nothing of the level's own state changes).
  std::vector<eng::SceneObject*> hideWhileOpen;
  std::array<eng::SceneObject*, battle::kBarsPerKind> attackBars{}, defenceBars{};
  // The bars' headline child (ATTACK!, DEFEND!): not drawn once the bar is judged, so the
  // readout is the one verdict on screen.
  int headlineChild = -1;
  eng::SceneObject* dummy = nullptr;
  eng::SceneObject* dummyShield = nullptr;
  eng::Text* readout = nullptr;
  eng::Text* note = nullptr;   // what the tap did: a block, a broken shield, a miss
  eng::Text* share = nullptr;  // gold and green over the session
  std::array<eng::SceneObject*, kStripTaps> stripMarks{};
  float stripHalfMs = 250;  // the strip's ends, in ms from the gold's centre
  float stripHalfWidth = 200;
  // The option buttons, lit while their option is chosen.
  eng::SceneObject *attackButton = nullptr, *defenceButton = nullptr, *shieldButton = nullptr;
  std::array<eng::SceneObject*, 3> tierButtons{};

  void start() override;
  void update() override;
  void onDestroy() override;

  // The start panel's PRACTICE button: shows the yard with the level's tier, the attack bars
  // and the shield down.
  void Open();
  // The yard's close button: hides the yard and its bars; the start panel is as it was.
  void Close();
  void ChooseDefence(bool defence);
  void ChooseTier(Tier t);
  void ToggleShield();

  bool isOpen() const { return open_; }
  bool defence() const { return defence_; }
  Tier tier() const { return tier_; }
  bool shieldUp() const { return shield_; }
  // The bar up now (sweeping or judged), or null between two bars.
  eng::SceneObject* bar() const { return bar_; }
  int barIndex() const { return index_; }
  bool barMoving() const;
  // Where a press at pressTime would be judged on the bar up now (which must be there), its
  // needle posed last at poseTime: as the duel judges, calibration included.
  battle::JudgedNeedle judgedNeedle(double pressTime, double poseTime) const;
  const std::deque<Tap>& taps() const { return taps_; }
  int gold() const { return gold_; }
  int green() const { return green_; }
  int tapCount() const { return count_; }

  // The animation speed of a bar at a tier, as the duel sets it.
  static float speedOf(bool attack, Tier t);
  // "12 ms early", "31 ms late", "0 ms".
  static std::string readoutText(int ms);

 private:
  void raise();
  void retire();
  void showHeadline(bool on);
  void judgeTap();
  void showTap(const Tap& tap);
  void refreshOptions();
  void refreshShare();
  void resetBar();

  bool open_ = false, defence_ = false, shield_ = false;
  Tier tier_ = Tier::Easy;
  eng::Random random_;
  eng::SceneObject* bar_ = nullptr;
  int index_ = 0;
  bool judged_ = false;
  double riseClip_ = 0;   // the sweep's clip time when the bar rose
  double retireAt_ = -1;  // real time: the judged bar goes
  double raiseAt_ = -1;   // real time: the next bar rises
  bool shieldBroken_ = false;
  eng::Vec3 shieldRest_{0};
  std::vector<float> hiddenAlpha_;
  float dummyYaw_ = 0;
  std::deque<Tap> taps_;
  int gold_ = 0, green_ = 0, count_ = 0;
};
