/*
 * Runs the duel's timing bars: raises one, judges a press against its needle and plays out the
 * result. SetCombat or SwitchCombatToDefence sets mode and draws a bar; each frame update moves
 * the player, then judgeTap passes a press to the judgement for that mode. The judgement leaves
 * its outcome in action and starts DeActiveBar, which stops the needle and later hides the bar.
 * Mode, bar index and rise time must come from the same raise, since judging combines them.
 */
#include "battle/game_handler.h"

#include <cmath>

#include "battle/character_handler.h"
#include "battle/enemy_handler.h"
#include "battle/judgement.h"
#include "battle/needle.h"
#include "data/keys.h"
#include "level/daily.h"
#include "level/records.h"
#include "level/ui_handler.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

using namespace eng;

namespace {
constexpr float kRunSpeed = 5.0f;

const char* verdictName(battle::Verdict v) {
  switch (v) {
    case battle::Verdict::Perfect:
      return "perfect";
    case battle::Verdict::Right:
      return "right";
    default:
      return "wrong";
  }
}

void traceJudgement(const char* bar, int index, float x, battle::Verdict v) {
  Json f;
  f["bar"] = bar;
  f["index"] = index;
  f["x"] = x;
  f["result"] = verdictName(v);
  Runtime::current().journal.emit("judge", f);
}

records::Colour colourOf(battle::Verdict v) {
  return v == battle::Verdict::Perfect ? records::Colour::Gold
         : v == battle::Verdict::Right ? records::Colour::Green
                                       : records::Colour::Red;
}
}  // namespace

EnemyHandler* currentEnemyHandler() {
  GameHandler* g = GameHandler::GameHandlerCls;
  return g && g->Enemy ? g->Enemy->get<EnemyHandler>() : nullptr;
}

GameHandler::GameHandler() {
  expose("CountEnemies", &GameHandler::CountEnemies);
  expose("SetCombat", &GameHandler::SetCombat);
  expose("ShowBossDamage", &GameHandler::ShowBossDamage);
}

void GameHandler::start() {
  Scene& scene = object().scene();
  Player = scene.find("Player");
  GameHandlerCls = this;
  mode = "Run";
  TargetPoint = &scene.find("EndPoint")->transform();
  invoke("CountEnemies", 2.0f);
  PlayerAnim = Player->get<AnimationController>();
  PlayerAnim->setBool("Idle", true);
  FollowCam = Camera::main();
  ZDistance = -3.5f;
  defend_particle = scene.find("DefendParticle")->get<ParticleSystem>();
  Shield = false;

  // The daily's tier follows its weekday, the game's the levels won.
  int lvl = store().getInt(data::key::lvl);
  if (std::optional<CivilDate> day = daily::fromMode(scene.mode())) {
    daily::Tier t = daily::tierOf(*day);
    // Turns the tier into a sample level so the thresholds below serve both modes: 0 falls in the
    // easy range up to 5, 6 in normal up to 15, and 16 in hard.
    lvl = t == daily::Tier::Easy ? 0 : t == daily::Tier::Normal ? 6 : 16;
  }
  if (lvl <= 5) {
    easy = true;
    bossBlood = 4;
  } else if (lvl <= 15) {
    normal = true;
    bossBlood = 6;
  } else {
    hard = true;
    bossBlood = 7;
  }
}

void GameHandler::onDestroy() {
  // Another handler may already have taken over GameHandlerCls, so only the current holder clears
  // it.
  if (GameHandlerCls == this) GameHandlerCls = nullptr;
}

Camera& GameHandler::fovCamera() const { return *FollowCam->object().child(0).get<Camera>(); }

// Called by name two seconds after start; until then this class leaves enemies empty and both shop
// pointers null. It appends without clearing, so a second call would duplicate the entries.
void GameHandler::CountEnemies() {
  Scene& scene = object().scene();
  for (SceneObject* e : scene.findAllWithTag("enemyman")) enemies.push_back(e);
  Shop = scene.find("ShopRoom");
  WeaponShopPanel = scene.find("WeaponShopPanel");
}

void GameHandler::raiseBar(SceneObject& bar, float delay, float normalSpeed, float hardSpeed) {
  auto* anim = bar.get<AnimationController>();
  // Read before the sweep resumes, so it holds the clip time where the needle last stopped;
  // judging uses it as the earliest moment a press can map to.
  barRiseTime_ = anim->stateTime();
  anim->setEnabled(true);
  bar.setActive(true);
  cue(Cue::NeedleTick);
  tween::scale(bar.transform(), 1.5f, 0.5f).ease(Ease::OutBack).delay(delay);
  if (normal) anim->speed = normalSpeed;
  if (hard) anim->speed = hardSpeed;
}

void GameHandler::SetCombat() {
  mode = "Attack";
  int n = Random::range(0, 3);
  // Kept for the frames that follow: judgeTap finds the bar by this index and the judgement picks
  // its windows by it, so bar arrays and window tables must share one order.
  RandomAttacK_Defecne_bar_Number = n;
  raiseBar(*UIAttackBar[n], 0.0f, battle::kAttackSpeedNormal, battle::kAttackSpeedHard);
}

void GameHandler::SwitchCombatToDefence() {
  mode = "Defence";
  int n = Random::range(0, 3);
  RandomAttacK_Defecne_bar_Number = n;
  // The half-second delay holds back only the growth; the bar is active and its needle sweeping at
  // once, so a press in that time is judged.
  raiseBar(*UIDefenceBar[n], 0.5f, battle::kDefenceSpeedNormal, battle::kDefenceSpeedHard);
}

void GameHandler::update() {
  runningMovement();
  judgeTap();
}

void GameHandler::runningMovement() {
  if (!UIHandler::UiHandlerCls || !UIHandler::UiHandlerCls->GameState) return;
  Transform& p = Player->transform();
  Vec3 from = p.position(), to = TargetPoint->position();
  Vec3 d = to - from;
  float dist = glm::length(d);
  float step = kRunSpeed * time().deltaTime();
  // Lands exactly on the target once within one step, which prevents overshooting and dividing by
  // a zero distance. Otherwise a 0.02 s frame gives a step of 0.1, a twentieth of a remaining
  // distance of 2.
  p.setPosition(dist <= step || dist <= 0 ? to : from + d * (step / dist));
}

void GameHandler::lateUpdate() {
  if (!FollowPlayer) return;
  // A negative ZDistance puts the camera at a larger z than the player: at player z 10, the attack
  // value -3.5 gives 13.5 and the defence value 2.3 gives 7.7.
  float z = Player->transform().position().z - ZDistance;
  tween::moveZ(FollowCam->transform(), z, 1.0f).ease(Ease::Linear).id("Player");
}

double GameHandler::tapOffsetSeconds() {
  return data::read(store(), data::key::TapOffsetMs) / 1000.0;
}

float GameHandler::judgedNeedleX(SceneObject& bar, int needleChild, double pressTime,
                                 double poseTime) const {
  return battle::judgedNeedle(bar, needleChild, pressTime, poseTime, barRiseTime_,
                              tapOffsetSeconds())
      .x;
}

float GameHandler::needleX(SceneObject& bar, int needleChild) const {
  // This frame's clock has moved on; the needle still shows the last frame's pose.
  return judgedNeedleX(bar, needleChild, input().timestamp(),
                       time().realTime() - time().unscaledDeltaTime());
}

void GameHandler::showClapText() {
  Transform& t = Clap_txt->transform();
  tween::scale(t, 1.0f, 0.5f).ease(Ease::OutQuint);
  tween::scale(t, 0.0f, 0.5f).ease(Ease::InQuint).delay(1.0f);
}

void GameHandler::judgeTap() {
  int n = RandomAttacK_Defecne_bar_Number;
  // Once the blow that ends the level has landed, the judged bar may still be on screen for a
  // moment; judging a press on it again would overwrite the win and start the duel anew
  // against a dead enemy, and the level could never be finished.
  bool pressed = input().pressed() && action != "Win";
  if (mode == "Attack" && UIAttackBar[n]->activeInHierarchy()) {
    if (pressed) attackJudgement(*UIAttackBar[n]);
  } else if (mode == "Defence" && UIDefenceBar[n]->activeInHierarchy()) {
    if (EnemyHandler* e = currentEnemyHandler()) e->UnderDefence = false;
    if (pressed) defenceJudgement(*UIDefenceBar[n]);
  }
}

void GameHandler::attackJudgement(SceneObject& bar) {
  int n = RandomAttacK_Defecne_bar_Number;
  // The position has to be read before DeActiveBar disables the controller, because a stopped
  // needle is judged where it stands rather than at the moment of the press.
  float x = needleX(bar, battle::kAttackNeedleChild);
  battle::Verdict v = battle::judge(battle::attackWindows(n), x);
  traceJudgement("attack", n, x, v);
  records::tap(records::Bar::Attack, colourOf(v));
  Clap_txt->get<Text>()->text = "Perfect Hit!";
  ZDistance = -3.5f;
  if (v == battle::Verdict::Wrong && n == 0) Log::line("go to defence mode 0");
  Player->get<CharacterHandler>()->Attack();
  cue(Cue::Swing, 1.0f, Player->transform().position());
  if (v != battle::Verdict::Wrong) {
    action = "AttackRight";
    if (v == battle::Verdict::Perfect) {
      cue(Cue::Perfect);
      showClapText();
      PerfectHit_bool = true;
      Give_Coin();
    }
  } else {
    action = "AttackWrong";
    WrongClick = true;
    if (EnemyHandler* e = currentEnemyHandler()) e->UnderDefence = false;
  }
  // A raised Shield or an ordinary enemy leaves bossBlood alone. PerfectHit_bool stays set here
  // because ShowBossDamage reads it half a second later to choose the matching step.
  if (action == "AttackRight" && BossFight && !Shield) {
    if (PerfectHit_bool) {
      bossBlood -= 2;
      invoke("ShowBossDamage", 0.5f);
    } else {
      bossBlood -= 1;
      invoke("ShowBossDamage", 0.7f);
    }
  }
  startSequence(DeActiveBar(&bar));
}

// The enemy attacks whatever the verdict, and action carries the difference. A gold block shows
// the text but does not call Give_Coin, so it brings no reward or slow motion.
void GameHandler::defenceJudgement(SceneObject& bar) {
  int n = RandomAttacK_Defecne_bar_Number;
  float x = needleX(bar, battle::kDefenceNeedleChild);
  battle::Verdict v = battle::judge(battle::defenceWindows(n), x);
  traceJudgement("defence", n, x, v);
  records::tap(records::Bar::Defence, colourOf(v));
  Clap_txt->get<Text>()->text = "Great Defense!";
  ZDistance = 2.3f;
  EnemyHandler* e = currentEnemyHandler();
  if (e) cue(Cue::Swing, 0.8f, e->object().transform().position());
  if (v != battle::Verdict::Wrong) {
    if (e) e->Attack();
    action = "DefenceRight";
    if (v == battle::Verdict::Perfect) {
      cue(Cue::Perfect, 0.7f);
      showClapText();
    }
  } else {
    Log::line("take damage");
    action = "DefenceWrong";
    WrongClick = true;
    if (e) e->Attack();
  }
  startSequence(DeActiveBar(&bar));
}

Sequence GameHandler::DeActiveBar(SceneObject* bar) {
  bar->get<AnimationController>()->setEnabled(false);
  if (WrongClick)
    tween::shake(bar->transform(), 0.5f, Vec3(50, 80, 90), 40, 90, false, true)
        .ease(Ease::InOutSine);
  // Counted in real time, so the slow motion a perfect hit starts cannot lengthen the bar's stay.
  co_await waitRealtime(1.0);
  bar->setActive(false);
  WrongClick = false;
}

void GameHandler::Give_Coin() {
  startSequence(SlowMotion());
  NiceDefending = true;
  Transform& popup = UIHandler::UiHandlerCls->UiElemets[4]->transform();
  tween::scale(popup, 1.0f, 0.5f).ease(Ease::OutBack);
  tween::scale(popup, 0.0f, 0.5f).ease(Ease::OutBack).delay(1.0f);
  // The daily pays only its own reward: its perfect hits count nothing and say no "+25".
  if (UIHandler::UiHandlerCls->daily()) {
    // The popup tweens have already started, so the text is emptied to keep an earlier "+25" from
    // showing.
    Gift_Coin_txt->text = "";
    return;
  }
  ProgressStore& s = store();
  s.setInt(data::key::Perfecthit, data::addClamped(s.getInt(data::key::Perfecthit), 1));
  s.setInt(data::key::Perfectreward, data::addClamped(s.getInt(data::key::Perfectreward), 25));
  Gift_Coin_txt->text = "+25";
}

Sequence GameHandler::SlowMotion() {
  co_await waitRealtime(0.5);
  // Both waits count real seconds, so the slowdown lasts 0.3 s by the clock while only 0.03 s of
  // game time passes.
  time().setTimeScale(0.1f);
  cue(Cue::SlowMotion);
  co_await waitRealtime(0.3);
  time().setTimeScale(1.0f);
}

// The steps make a full health bar last one plain hit fewer than the starting bossBlood: 3 against
// 4 on easy, 5 against 6 on normal, 6 against 7 on hard. A perfect hit takes a double step,
// matching the 2 it takes from bossBlood.
void GameHandler::ShowBossDamage() {
  float step;
  if (easy)
    step = PerfectHit_bool ? 0.6666666f : 0.3333333f;
  else if (normal)
    step = PerfectHit_bool ? 0.4f : 0.2f;
  else
    step = PerfectHit_bool ? 0.3333334f : 0.1666667f;
  Image* fill = UIHandler::UiHandlerCls->BossHealthBar->child(1).get<Image>();
  fill->setFillAmount(fill->fillAmount() - step);
  if (PerfectHit_bool) PerfectHit_bool = false;
}
