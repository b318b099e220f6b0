/*
 * Settles the player's blows on an enemy or boss and prepares the enemy for a duel. Whether an
 * attack was right is read from the game handler's action; this code turns it into sounds,
 * animator flags, kills and boss health, and sets the action to "Win" when the last opponent
 * falls. UnderDefence and dead_ decide which weapon contacts count. An enemy must have touched its
 * attack position, which records it there, before SetCurrentEnemy is called.
 */
#include "battle/enemy_handler.h"

#include "battle/game_handler.h"
#include "data/keys.h"
#include "level/ui_handler.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

using namespace eng;

// The hash is made from the flag's name alone, so Run and Idle also serve for the player's
// animator further down.
const int32_t EnemyHandler::Death = AnimationController::hash("Death");
const int32_t EnemyHandler::Run = AnimationController::hash("Run");
const int32_t EnemyHandler::Idle = AnimationController::hash("Idle");

EnemyHandler::EnemyHandler() {
  expose("RevokeIdle", &EnemyHandler::RevokeIdle);
  expose("RevokeBool", &EnemyHandler::RevokeBool);
}

AnimationController& EnemyHandler::anim() const { return *object().get<AnimationController>(); }

// Gives RevokeIdle an attack flag to lower even if the enemy has to block before its first
// Attack().
void EnemyHandler::start() { CurAttack = "Attack1"; }

void EnemyHandler::EnemyIntro() {
  anim().setBool("Intro", true);
  GameHandler::GameHandlerCls->ZDistance = -1.5f;
}

// Two timers start here: the attack flag drops after 0.4 seconds, and after 1.5 the enemy can be
// hit again. As block() does not start the second one, an enemy that was struck ignores weapons
// until 1.5 seconds after its own next attack.
void EnemyHandler::Attack() {
  x = Random::range(1, 4);
  CurAttack = "Attack" + std::to_string(x);
  anim().setBool(CurAttack, true);
  invoke("RevokeBool", 1.5f);
  invoke("RevokeIdle", 0.4f);
}

void EnemyHandler::block() {
  y = Random::range(1, 3);
  CurDefence = "Defense" + std::to_string(y);
  anim().setBool(CurDefence, true);
}

// Serves both attack and block, so it lowers both flags. In a boss fight it also hides the blood
// that a blow has just shown.
void EnemyHandler::RevokeIdle() {
  anim().setBool(CurDefence, false);
  anim().setBool(CurAttack, false);
  if (GameHandler::GameHandlerCls->BossFight && Blood) Blood->setActive(false);
}

void EnemyHandler::RevokeBool() { UnderDefence = false; }

void EnemyHandler::onTriggerEnter(Collider& other) {
  SceneObject& o = other.object();
  if (o.compareTag("AttackPos")) o.get<AttackPosHandler>()->Enemy = &object();
  if (!o.compareTag("Weapon") || UnderDefence) return;
  // A dead fighter takes no more blows: the player's weapon passes its body when the run
  // resumes, and a second death would count a kill that never happened.
  if (dead_) return;
  // Set before the outcome is looked at, so a weapon that enters again during the same swing does
  // not count twice.
  UnderDefence = true;

  GameHandler& g = *GameHandler::GameHandlerCls;
  UIHandler& ui = *UIHandler::UiHandlerCls;
  bool isBoss = object().transform().root().object().compareTag("bos");
  const Vec3 at = object().transform().position();
  if (!g.BossFight) {
    if (g.action == "AttackRight") {
      cue(Cue::Hit, 1.0f, at);
      cue(Cue::Death, 1.0f, at);
      dead_ = true;
      anim().setBool(Death, true);
      if (Blood) Blood->setActive(true);
      // The list serves as a count here: the last entry goes, whichever enemy fell, so do not rely
      // on the remaining entries being the living ones.
      if (!g.enemies.empty()) g.enemies.pop_back();
      // The daily leaves the game's lifetime tallies alone.
      if (!ui.daily())
        store().setInt(data::key::Enemykilled,
                       data::addClamped(store().getInt(data::key::Enemykilled), 1));
      if (!g.enemies.empty() || ui.ShopTime) {
        g.PlayerAnim->setBool(Run, true);
        g.PlayerAnim->setBool(Idle, false);
      } else {
        // Nobody is left and no shop follows, so the player stands still instead of running on,
        // and the new action makes RevokeAttackBool end the level.
        g.action = "Win";
        g.PlayerAnim->setBool(Run, false);
        g.PlayerAnim->setBool(Idle, true);
        g.FollowPlayer = false;
        tween::killAll("Player");
        winCameraMove();
      }
    } else if (g.action == "AttackWrong") {
      cue(Cue::Clash, 1.0f, at);
      block();
      invoke("RevokeIdle", 0.4f);
      Log::line("attacked me with no damage");
    }
  } else if (isBoss && g.bossBlood >= 1) {
    if (g.action == "AttackRight") {
      // Behind the shield only a perfect blow tells: it knocks the shield off.
      bool breaksShield = g.PerfectHit_bool && g.Shield;
      // A shield that holds gives a clash. A perfect blow on it gives a hit and a shield break,
      // and with the shield gone a blow is a plain hit.
      cue(g.Shield && !breaksShield ? Cue::Clash : Cue::Hit, 1.0f, at);
      if (breaksShield) cue(Cue::ShieldBreak, 1.0f, at);
      block();
      if (g.PerfectHit_bool && g.Shield) {
        g.Shield = false;
        if (g.shield) {
          Transform& st = g.shield->transform();
          // The shield leaves its parent before physics takes it over, so the push moves it apart
          // from the boss.
          st.setParent(nullptr, true);
          g.shield->isKinematic = false;
          g.shield->addForceAtPosition(Vec3(500, 0, 0), st.position());
        }
        // Spends the perfect blow, so it takes one point and cannot be counted again on the next
        // contact.
        g.PerfectHit_bool = false;
        g.bossBlood -= 1;
      }
      g.ZDistance = -1.5f;
      if (g.bossBlood <= 3 && Blood) Blood->setActive(true);
      invoke("RevokeIdle", 0.4f);
    } else if (g.action == "AttackWrong") {
      cue(Cue::Clash, 1.0f, at);
      block();
      invoke("RevokeIdle", 0.4f);
      Log::line("attacked me with no damage");
    }
  }
  // Stands after the branches so that it sees the point just taken: at 1, a perfect blow on the
  // shield brings it to 0 and the boss dies in the same contact.
  if (g.bossBlood <= 0) {
    Log::line("Boss Is Dead....");
    cue(Cue::Death, 1.0f, at);
    dead_ = true;
    anim().setBool("Death", true);
    if (Blood) Blood->setActive(true);
    g.action = "Win";
    g.PlayerAnim->setBool(Run, true);
    tween::scale(ui.BossHealthBar->transform(), 0.0f, 0.5f).ease(Ease::OutQuart).delay(0.8f);
  }
}

void EnemyHandler::winCameraMove() {
  Transform& cam = GameHandler::GameHandlerCls->FollowCam->transform();
  // Read once, so both moves are measured from the same start: from z -10 the camera heads for
  // -13, then for -15. The second begins after 0.5 seconds, halfway through the first.
  float z = cam.position().z;
  tween::move(cam, Vec3(9, 1.35f, z - 3), 1.0f).ease(Ease::OutQuad);
  tween::rotate(cam, Vec3(3.326f, -70, 0), 1.0f).ease(Ease::OutQuad);
  tween::move(cam, Vec3(9, 1.35f, z - 5), 1.0f).ease(Ease::OutQuad).delay(0.5f);
}

void AttackPosHandler::SetCurrentEnemy() {
  GameHandler& g = *GameHandler::GameHandlerCls;
  // Enemy must already be filled in by the enemy's own contact with this position, as it is used
  // at once.
  g.Enemy = Enemy;
  Enemy->get<EnemyHandler>()->EnemyIntro();
  object().setActive(false);
}
