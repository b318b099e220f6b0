#include "scenes/duel_presentation.h"

#include <algorithm>
#include <cmath>

#include "battle/enemy_handler.h"
#include "battle/game_handler.h"
#include "data/keys.h"
#include "level/motion_switch.h"
#include "level/ui_handler.h"
#include "platform/anim/anim.h"
#include "platform/engine/engine.h"
#include "scenes/gameplay_ui.h"

namespace scenes {

namespace {

using eng::Color;
using eng::SceneObject;
using eng::Vec3;

// Effect lengths, in real seconds.
constexpr float kStampPop = 0.12f, kStampHold = 0.75f, kStampFade = 0.2f;
constexpr float kLineShow = 2.5f;
constexpr float kBarFlash = 0.25f;
constexpr float kKick = 0.3f;
constexpr float kStruckFlash = 0.22f;
constexpr float kProgressHintShow = 4, kProgressHintFade = 0.4f;
// A judged bar that a newer one replaces, a fight HUD under a panel: gone at once.
constexpr float kHidden = 0;

void setDrawAlpha(SceneObject* o, float a) {
  if (!o) return;
  if (auto* rt = o->get<eng::RectTransform>()) rt->drawAlpha = a;
}

bool onScreen(SceneObject* o) {
  if (!o || !o->activeInHierarchy()) return false;
  const auto* rt = o->get<eng::RectTransform>();
  if (!rt) return true;
  auto c = rt->worldCorners();
  const eng::Canvas* canvas = eng::Canvas::of(*o);
  float height = canvas ? canvas->screenSize().y : 1280.0f;
  return c[1].y > 0 && c[0].y < height;
}

}  // namespace

DuelPresentation::Verdict DuelPresentation::verdictFor(bool attack, const std::string& result,
                                                       bool shieldUp) {
  if (attack) {
    if (result == "perfect") return {"PERFECT", pal::kBarPerfect};
    if (result == "right")
      return shieldUp ? Verdict{"SHIELDED", pal::kBarRight, true} : Verdict{"HIT", pal::kBarRight};
    return {"MISS", pal::kBarWrong};
  }
  if (result == "wrong") return {"OUCH", pal::kBarWrong};
  return {"BLOCKED", result == "perfect" ? pal::kBarPerfect : pal::kBarRight};
}

void DuelPresentation::start() {
  const int32_t lvl = eng::store().getInt(data::key::lvl);
  firstLevel_ = lvl == 0;
  // Nothing stored: the hint shows on each of the three levels after the first.
  if (lvl >= 1 && lvl <= 3) progressHintAge_ = 0;
  setDrawAlpha(progressHint, kHidden);
  // The judgement reports every judged press to the journal; the stamp answers it in the same
  // frame.
  subscription_ = eng::Runtime::current().journal.subscribe(
      [this](const std::string& type, const eng::Json& f) {
        if (type != "judge") return;
        onJudged(f.value("bar", "") == "attack", f.value("result", ""));
      });
  setDrawAlpha(stamp, kHidden);
  setDrawAlpha(shieldLine, kHidden);
  setDrawAlpha(hint, kHidden);
  for (size_t i = 0; i < bars.size(); ++i)
    if (bars[i]) barRest_[i] = bars[i]->get<eng::RectTransform>()->anchoredPosition();
  for (SceneObject* b : bars)
    if (b) setDrawAlpha(&b->child(b->childCount() - 1), kHidden);
}

void DuelPresentation::onDestroy() {
  if (subscription_ && eng::Runtime::exists())
    eng::Runtime::current().journal.unsubscribe(subscription_);
  subscription_ = 0;
}

void DuelPresentation::onJudged(bool attack, const std::string& result) {
  GameHandler* g = GameHandler::GameHandlerCls;
  bool shieldUp = g && g->BossFight && g->Shield;
  Verdict v = verdictFor(attack, result, shieldUp);
  // The stamp is a lighter shade of its zone, so it reads over the ground as well as the bar.
  v.color = {0.35f + 0.65f * v.color.r, 0.35f + 0.65f * v.color.g, 0.35f + 0.65f * v.color.b, 1};
  judgedOnce_ = true;
  if (auto* t = stamp ? stamp->get<eng::Text>() : nullptr) {
    t->text = v.word;
    t->setColor(v.color);
  }
  stampAge_ = 0;
  if (v.shielded && !shieldLineShown_) {
    shieldLineShown_ = true;
    lineAge_ = 0;
  }
  flashAge_ = 0;
  flashColor_ = v.color;
  flashBar_ = -1;
  if (g) {
    int n = std::clamp(g->RandomAttacK_Defecne_bar_Number, 0, 2);
    flashBar_ = attack ? n : 3 + n;
    judged_[static_cast<size_t>(flashBar_)] = true;
  }
  // The game answers a perfect press itself ("Perfect Hit!", "Great Defense!"), from the next
  // frame on: one verdict at a time, so that press gets no stamp.
  if (result == "perfect") stampAge_ = -1;
}

bool DuelPresentation::judgementTextUp() const {
  GameHandler* g = GameHandler::GameHandlerCls;
  if (!g || !g->Clap_txt || !g->Clap_txt->activeInHierarchy()) return false;
  return g->Clap_txt->transform().localScale().x > 0.05f;
}

std::vector<eng::MeshRenderer*>& DuelPresentation::meshesOf(SceneObject& o) {
  auto it = meshes_.find(&o);
  if (it != meshes_.end()) return it->second;
  std::vector<eng::MeshRenderer*> list;
  std::vector<SceneObject*> stack{&o};
  while (!stack.empty()) {
    SceneObject* s = stack.back();
    stack.pop_back();
    if (auto* m = s->get<eng::MeshRenderer>()) list.push_back(m);
    for (int i = 0; i < s->childCount(); ++i) stack.push_back(&s->child(i));
  }
  return meshes_[&o] = std::move(list);
}

void DuelPresentation::impact(SceneObject& struck, Vec3 at, bool hit) {
  if (sparks) {
    sparks->transform().setPosition(at);
    sparks->color = hit ? pal::kSparkHit : pal::kSparkBlock;
    sparks->burst = hit ? 22 : 14;
    sparks->stop();
    sparks->play();
  }
  if (struck_ && struck_ != &struck)
    for (eng::MeshRenderer* m : meshesOf(*struck_)) m->flash = 0;
  struck_ = &struck;
  struckAge_ = 0;
  struckStrength_ = hit ? 0.85f : 0.35f;
  kickAge_ = 0;
  kickStrength_ = hit ? 0.14f : 0.07f;
  // The picture jolts away from the blow, along the track, and a little down.
  float along = at.z >= struck.transform().position().z ? -1.0f : 1.0f;
  kickDir_ = glm::normalize(Vec3(0, -0.45f, along));
}

void DuelPresentation::watchBlows(float) {
  GameHandler* g = GameHandler::GameHandlerCls;
  if (!g || !g->Player || !g->PlayerAnim) return;
  // The player's blow: the current enemy takes a weapon contact (the rules mark it taken).
  SceneObject* enemy = g->Enemy;
  EnemyHandler* e = enemy ? enemy->get<EnemyHandler>() : nullptr;
  auto* enemyAnim = enemy ? enemy->get<eng::AnimationController>() : nullptr;
  bool taking = e && e->UnderDefence;
  bool dead = enemyAnim && enemyAnim->getBool("Death");
  if (enemy != watchedEnemy_) {
    watchedEnemy_ = enemy;
  } else if (e && taking && !enemyTaking_) {
    // A kill, a blow on the unshielded boss or the one that knocks the shield off is a hit;
    // a wrong attack and a blow on the shield are blocked.
    bool hit = (dead && !enemyDead_) || g->action == "Win" ||
               (g->action == "AttackRight" && !(shieldWasUp_ && g->Shield));
    // Where the blade meets the body, or in front of it where a block or the shield stops it.
    Vec3 p = enemy->transform().position();
    impact(*enemy, p + Vec3(0, 1.35f, hit ? -0.35f : -0.8f), hit);
  }
  enemyTaking_ = taking;
  enemyDead_ = dead;
  shieldWasUp_ = g->BossFight && g->Shield;

  // The enemy's blow: the player blocks (a defence flag rises) or falls.
  eng::AnimationController& a = *g->PlayerAnim;
  bool blocking = a.getBool("defense1") || a.getBool("defense2");
  bool heroDead = a.getBool("Death");
  Vec3 p = g->Player->transform().position();
  if (heroDead && !heroDead_)
    impact(*g->Player, p + Vec3(0, 1.3f, 0.35f), true);
  else if (blocking && !heroBlocking_)
    impact(*g->Player, p + Vec3(0, 1.4f, 0.7f), false);
  heroBlocking_ = blocking;
  heroDead_ = heroDead;
}

void DuelPresentation::showHud() {
  GameHandler* g = GameHandler::GameHandlerCls;
  UIHandler* ui = UIHandler::UiHandlerCls;
  if (!g || !ui) return;
  // A panel over the fight hides the whole fight HUD, from the frame it appears.
  bool panel = ui->UiElemets[0]->activeInHierarchy() || ui->UiElemets[1]->activeInHierarchy() ||
               onScreen(g->WeaponShopPanel);
  // Behind a panel the picture frames the hero in the part of the screen the panel leaves free.
  if (g->FollowCam) g->fovCamera().keepClearOfUi = panel;
  bool heroDead = g->PlayerAnim && g->PlayerAnim->getBool("Death");
  bool won = g->action == "Win";

  // One bar at a time: the newest raised; a judged one it replaces is gone at once.
  int newest = -1;
  for (int i = 0; i < 6; ++i) {
    if (!bars[static_cast<size_t>(i)]) continue;
    bool active = bars[static_cast<size_t>(i)]->activeInHierarchy();
    if (active && !wasActive_[static_cast<size_t>(i)]) {
      raisedAt_[static_cast<size_t>(i)] = ++raises_;
      judged_[static_cast<size_t>(i)] = false;
    }
    wasActive_[static_cast<size_t>(i)] = active;
    if (active &&
        (newest < 0 || raisedAt_[static_cast<size_t>(i)] > raisedAt_[static_cast<size_t>(newest)]))
      newest = i;
  }
  for (int i = 0; i < 6; ++i) {
    bool show = i == newest && !panel && !won && !(i >= 3 && heroDead);
    setDrawAlpha(bars[static_cast<size_t>(i)], show ? 1.0f : kHidden);
    if (SceneObject* b = bars[static_cast<size_t>(i)])
      setDrawAlpha(&b->child(kBarHeadlineChild), judged_[static_cast<size_t>(i)] ? kHidden : 1.0f);
  }
  float fight = panel ? kHidden : 1.0f;
  setDrawAlpha(g->Clap_txt, fight);
  setDrawAlpha(ui->UiElemets[4], fight);
  setDrawAlpha(ui->BossHealthBar, fight);

  // The first level's hint, over the first attack bar until the first press.
  bool hintUp = firstLevel_ && !judgedOnce_ && !panel && newest >= 0 && newest < 3;
  setDrawAlpha(hint, hintUp ? 1.0f : kHidden);
  if (panel) {
    stampAge_ = lineAge_ = flashAge_ = -1;
  }
}

void DuelPresentation::animate(float dt) {
  // The verdict stamp pops in large and settles, holds, then fades.
  if (stamp) {
    float alpha = kHidden, scale = 1;
    if (stampAge_ >= 0) {
      float t = stampAge_;
      if (t < kStampPop) {
        scale = 1.5f - 0.5f * (t / kStampPop);
        alpha = 1;
      } else if (t < kStampPop + kStampHold) {
        alpha = 1;
      } else if (t < kStampPop + kStampHold + kStampFade) {
        alpha = 1 - (t - kStampPop - kStampHold) / kStampFade;
      } else {
        stampAge_ = -1;
      }
      if (stampAge_ >= 0) stampAge_ += dt;
    }
    // The game's own judgement text has the word while it is up.
    if (judgementTextUp()) alpha = kHidden;
    setDrawAlpha(stamp, alpha);
    stamp->transform().setLocalScale(Vec3(scale));
  }
  if (shieldLine) {
    float alpha = kHidden;
    if (lineAge_ >= 0) {
      alpha = std::clamp((kLineShow - lineAge_) / 0.3f, 0.0f, 1.0f);
      lineAge_ += dt;
      if (lineAge_ > kLineShow) lineAge_ = -1;
    }
    setDrawAlpha(shieldLine, alpha);
  }
  // Reduced motion: no flashes and no kick, and a bar shaken by a miss is drawn at rest.
  const bool reduced = MotionSwitch::Reduced;
  // The judged bar flashes in the verdict's colour.
  for (int i = 0; i < 6; ++i) {
    SceneObject* b = bars[static_cast<size_t>(i)];
    if (!b) continue;
    if (auto* rt = b->get<eng::RectTransform>())
      rt->drawAt = reduced ? std::optional(barRest_[static_cast<size_t>(i)]) : std::nullopt;
    SceneObject& flash = b->child(b->childCount() - 1);
    float alpha = kHidden;
    if (i == flashBar_ && !reduced && flashAge_ >= 0 && flashAge_ < kBarFlash) {
      alpha = 0.6f * (1 - flashAge_ / kBarFlash);
      if (auto* img = flash.get<eng::Image>())
        img->setColor({0.5f + flashColor_.r * 0.5f, 0.5f + flashColor_.g * 0.5f,
                       0.5f + flashColor_.b * 0.5f, 1});
    }
    setDrawAlpha(&flash, alpha);
  }
  if (flashAge_ >= 0) flashAge_ += dt;

  // The struck fighter flashes.
  if (struck_) {
    float f = struckAge_ < kStruckFlash && !reduced
                  ? struckStrength_ * (1 - struckAge_ / kStruckFlash)
                  : 0;
    for (eng::MeshRenderer* m : meshesOf(*struck_)) m->flash = f;
    struckAge_ += dt;
    if (f <= 0) struck_ = nullptr;
  }
  // The camera kick: a quick, damped jolt of the drawn eye only.
  if (GameHandler* g = GameHandler::GameHandlerCls; g && g->FollowCam) {
    eng::Camera& cam = g->fovCamera();
    Vec3 offset{0, 0, 0};
    if (kickAge_ >= 0 && kickAge_ < kKick) {
      float t = kickAge_;
      if (!reduced) offset = kickDir_ * (kickStrength_ * std::exp(-t * 14) * std::cos(t * 45));
      kickAge_ += dt;
    } else {
      kickAge_ = -1;
    }
    cam.drawOffset = offset;
  }
}

void DuelPresentation::showProgressHint(float dt) {
  if (!progressHint) return;
  UIHandler* ui = UIHandler::UiHandlerCls;
  float alpha = kHidden;
  if (progressHintAge_ >= 0 && ui && ui->UiElemets[2]->activeInHierarchy()) {
    // The first press of the run (any press) or its time up starts the fade.
    if (progressHintFadeAt_ < 0 &&
        (eng::input().pressed() || progressHintAge_ >= kProgressHintShow))
      progressHintFadeAt_ = progressHintAge_;
    alpha = progressHintFadeAt_ < 0
                ? 1.0f
                : 1 - (progressHintAge_ - progressHintFadeAt_) / kProgressHintFade;
    progressHintAge_ += dt;
    if (alpha <= 0) progressHintAge_ = -1;
  }
  setDrawAlpha(progressHint, std::max(alpha, 0.0f));
}

void DuelPresentation::lateUpdate() {
  // Real seconds, so slow motion does not stretch the answers to a press.
  float dt = eng::time().unscaledDeltaTime();
  showProgressHint(dt);
  watchBlows(dt);
  showHud();
  animate(dt);
  for (auto& [text, image] : fadeWith) {
    if (!text || !image) continue;
    auto base = fadeBase_.find(image);
    if (base == fadeBase_.end()) base = fadeBase_.emplace(image, image->color().a).first;
    float a = base->second > 0 ? image->color().a / base->second : 1.0f;
    setDrawAlpha(text, std::clamp(a, 0.0f, 1.0f));
  }
}

}  // namespace scenes
