/*
 * Drives the player's side of a duel through trigger contacts and animator flags. Meeting an
 * attack position stops the run and schedules SetCombat, an enemy's blow is settled by the game
 * handler's action string, and the end of an animation state lets RevokeAttackBool pick the next
 * phase. The handlers reach each other through static pointers, so start() must have run before a
 * state exit arrives. Short delays go through invoke() by method name, longer scenes through
 * sequences.
 */
#include "battle/character_handler.h"

#include "battle/enemy_handler.h"
#include "battle/game_handler.h"
#include "data/keys.h"
#include "level/records.h"
#include "level/ui_handler.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

using namespace eng;

CharacterHandler::CharacterHandler() {
  expose("SetCombat", &CharacterHandler::SetCombat);
  expose("Camera_Z_pos", &CharacterHandler::Camera_Z_pos);
  expose("jumpDone", &CharacterHandler::jumpDone);
}

void CharacterHandler::start() { CharacterHandlerCls = this; }

// The check keeps a handler that is destroyed late from clearing the pointer of a newer one that
// has already started.
void CharacterHandler::onDestroy() {
  if (CharacterHandlerCls == this) CharacterHandlerCls = nullptr;
}

AnimationController& CharacterHandler::anim() const { return *object().get<AnimationController>(); }

void CharacterHandler::onTriggerEnter(Collider& other) {
  GameHandler& g = *GameHandler::GameHandlerCls;
  UIHandler& ui = *UIHandler::UiHandlerCls;
  SceneObject& o = other.object();
  if (o.compareTag("AttackPos")) {
    // The tag on the root tells a boss's attack position from an ordinary one. BossFight, set
    // here, is what moves RevokeAttackBool and the enemy's hit handling to their boss branches.
    if (o.transform().root().object().compareTag("bos")) {
      ui.BossHealthBar->setActive(true);
      g.BossFight = true;
      g.Shield = true;
      SceneObject* s = object().scene().findWithTag("shield");
      g.shield = s ? s->get<RigidBody>() : nullptr;
    }
    // Names the current enemy two seconds ahead of SetCombat and switches the attack position off.
    o.get<AttackPosHandler>()->SetCurrentEnemy();
    invoke("SetCombat", 2.0f);
    anim().setBool("Run", false);
    anim().setBool("Idle", true);
    ui.GameState = false;
    tween::fieldOfView(g.fovCamera(), 46.0f, 1.0f).ease(Ease::OutQuart);
  } else if (o.compareTag("Enemy") && !enemy) {
    if (g.action == "DefenceRight") {
      cue(Cue::Parry, 1.0f, object().transform().position());
      // The number becomes part of the flag's name, so 2 gives "defense2". RevokeAttackBool lowers
      // defense1 and defense2 by name, so another variant needs a line there too.
      y = Random::range(1, 3);
      CurDefence = "defense" + std::to_string(y);
      anim().setBool("Defense", true);
      anim().setBool(CurDefence, true);
      Log::line("Defend Right");
      if (g.NiceDefending) {
        g.defend_particle->play();
        g.NiceDefending = false;
      }
      invoke("Camera_Z_pos", 0.2f);
    } else if (g.action == "DefenceWrong") {
      cue(Cue::Hit, 1.0f, object().transform().position());
      cue(Cue::Death, 1.0f, object().transform().position());
      anim().setBool("Defence", false);
      anim().setBool("Death", true);
      Blood->setActive(true);
      startSequence(ShowLoseMenu());
      invoke("Camera_Z_pos", 0.2f);
      Log::line("Defend Wrong");
    }
    // Set whatever the action was, so further contacts are ignored until Attack() clears it.
    // Without it one blow could play two parries or start the lose menu twice.
    enemy = true;
  }
  if (o.compareTag("jump")) anim().setBool("jump", true);
}

// CurAttack keeps the name of the flag raised here, such as "Attack3", so that RevokeAttackBool
// can lower that same one later.
void CharacterHandler::Attack() {
  enemy = false;
  anim().setBool("Idle", true);
  x = Random::range(1, 5);
  CurAttack = "Attack" + std::to_string(x);
  anim().setBool(CurAttack, true);
  invoke("Camera_Z_pos", 0.5f);
}

// Chooses the next phase from the action. Against a boss both attack outcomes lead to the defence,
// as one blow does not end that fight; otherwise a right attack resumes the run and a wrong one
// leads to the defence. A right defence leads back to the attack in both cases.
void CharacterHandler::RevokeAttackBool() {
  GameHandler& g = *GameHandler::GameHandlerCls;
  UIHandler& ui = *UIHandler::UiHandlerCls;
  AnimationController& a = anim();
  auto toDefence = [&] {
    a.setBool(CurAttack, false);
    a.setBool("Idle", true);
    g.mode = "Defence";
    g.SwitchCombatToDefence();
  };
  auto resumeRun = [&] {
    a.setBool(CurAttack, false);
    a.setBool("Run", true);
    g.mode = "Run";
    ui.GameState = true;
    tween::fieldOfView(g.fovCamera(), 42.0f, 0.5f).ease(Ease::OutQuart).delay(1.0f);
    startSequence(Camera_Z_backToInitialValue());
  };
  auto backToAttack = [&] {
    a.setBool("Idle", true);
    a.setBool("defense1", false);
    a.setBool("defense2", false);
    invoke("SetCombat", 0.5f);
  };

  // This is a reference, so the "Win" test at the end sees any change made to the action by the
  // calls in between.
  const std::string& action = g.action;
  if (g.BossFight) {
    if (action == "AttackWrong" || action == "AttackRight")
      toDefence();
    else if (action == "DefenceRight")
      backToAttack();
  } else {
    if (action == "AttackWrong") {
      toDefence();
      Log::line("attacked wrong");
    } else if (action == "AttackRight") {
      resumeRun();
    } else if (action == "DefenceRight") {
      backToAttack();
    }
  }
  // EnemyHandler puts "Win" in place of "AttackRight" when the last opponent falls. No branch
  // above matches it, so the run is not resumed and the level is closed here.
  if (action == "Win") {
    a.setBool(CurAttack, false);
    a.setBool("Idle", true);
    if (ui.daily())
      ui.DailyComplete(true);
    else
      ui.CalculateScore();
  }
  if (a.getBool("jump")) a.setBool("jump", false);
}

void CharacterHandler::SetCombat() { GameHandler::GameHandlerCls->SetCombat(); }

void CharacterHandler::Camera_Z_pos() { GameHandler::GameHandlerCls->ZDistance = -1.5f; }

void CharacterHandler::jumpDone() {
  anim().setBool("jump", false);
  GameHandler::GameHandlerCls->ZDistance = -3.5f;
}

// The enemies and the shop flag are read after the wait, so the final distance fits the state at
// that moment: -3.5 with an enemy left or a shop, else -1.5.
Sequence CharacterHandler::Camera_Z_backToInitialValue() {
  GameHandler::GameHandlerCls->ZDistance = -1.0f;
  co_await waitRealtime(1.0);
  GameHandler& g = *GameHandler::GameHandlerCls;
  g.ZDistance = (!g.enemies.empty() || g.Shop) ? -3.5f : -1.5f;
}

// Holds the menu back for 1.5 seconds of real time after the death. A daily leaves early, before
// the panel opens and the attempt's records are closed.
Sequence CharacterHandler::ShowLoseMenu() {
  co_await waitRealtime(1.5);
  UIHandler& ui = *UIHandler::UiHandlerCls;
  if (ui.daily()) {
    ui.DailyComplete(false);
    co_return;
  }
  SceneObject& panel = *ui.UiElemets[0];
  panel.setActive(true);
  cue(Cue::Lose);
  // The attempt's records, in one group as the panel opens, and what they say beside it.
  records::showLoseLines(object().scene(), records::endAttempt(false));
  // The label shows one more than the stored number: 1 gives "Level 2", and 0 leaves the panel's
  // text alone. The sum is made in 64 bits so the largest stored value cannot overflow.
  int lvl = store().getInt(data::key::lvl);
  if (lvl >= 1) panel.child(3).get<Text>()->text = "Level " + std::to_string(int64_t{lvl} + 1);
  object().scene().find("UiCanvas")->get<CanvasScaler>()->matchWidthOrHeight = 0.22f;
  if (ui.BossHealthBar->activeInHierarchy())
    tween::scale(ui.BossHealthBar->transform(), 0.0f, 0.5f).ease(Ease::OutQuart).delay(1.0f);
}

void EndAnimation::onStateExit(AnimationController&, const std::string&) {
  CharacterHandler::CharacterHandlerCls->RevokeAttackBool();
}

// The touching collider carries the tag, but the flag and the tween go to its root, so the whole
// figure jumps. It lands 8 further along z at the same x and height, for example from z 10 to 18.
// Switching off this object's own collider makes the pad work once.
void makeJump::onTriggerEnter(Collider& other) {
  if (!other.object().compareTag("jump")) return;
  Log::line("jump");
  Transform& root = other.object().transform().root();
  root.object().get<AnimationController>()->setBool("jump", true);
  Vec3 p = root.position();
  tween::jump(root, Vec3(p.x, p.y, p.z + 8), 2.0f, 1, 1.0f).ease(Ease::Flash);
  if (auto* c = object().get<Collider>()) c->setEnabled(false);
  GameHandler::GameHandlerCls->ZDistance = -2.3f;
}
