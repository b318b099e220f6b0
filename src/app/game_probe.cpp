/*
 * Takes snapshots of the timing bar that is up, in the practice yard or in the duel, and grades a
 * needle position against the battle's own windows. The duel and yard readers each fill a BarView
 * from the live scene objects, and the public functions pick between them and choose how far ahead
 * of the needle's last pose to judge. Nothing is cached here, so a view describes the moment of
 * the call and should be taken again after a frame. An empty optional means there is nothing to
 * read at present.
 */
#include "app/game_probe.h"

#include "battle/game_handler.h"
#include "battle/judgement.h"
#include "battle/practice_yard.h"
#include "level/ui_handler.h"
#include "platform/anim/anim.h"
#include "platform/ui/ui.h"

namespace app::probe {

namespace {
// The class-wide references are cleared when their scene goes, so they are never stale.
GameHandler* game() { return GameHandler::GameHandlerCls; }

// The bar as raisedBar gives it, with judgedX for a press `later` seconds after the needle's
// last pose.
std::optional<BarView> duelBar(bool attack, double later) {
  GameHandler* g = game();
  // The mode is a single string, so at most one of the two kinds can pass here at a time.
  if (!g || g->mode != (attack ? "Attack" : "Defence")) return std::nullopt;
  int n = g->RandomAttacK_Defecne_bar_Number;
  // The number indexes the bar arrays below, so anything outside 0 to kBarsPerKind - 1 has to be
  // turned away first.
  if (n < 0 || n >= battle::kBarsPerKind) return std::nullopt;
  eng::SceneObject* bar =
      attack ? g->UIAttackBar[static_cast<size_t>(n)] : g->UIDefenceBar[static_cast<size_t>(n)];
  if (!bar || !bar->activeInHierarchy()) return std::nullopt;
  BarView v;
  v.attack = attack;
  v.index = n;
  int needle = attack ? battle::kAttackNeedleChild : battle::kDefenceNeedleChild;
  v.needleX = bar->child(needle).get<eng::RectTransform>()->anchoredPosition().x;
  // Between frames the clock stands where the needle took its last pose.
  double now = eng::time().realTime();
  // The press time comes first and the pose time second; with later at 0 they are equal, which
  // judges a press at the pose itself.
  v.judgedX = g->judgedNeedleX(*bar, needle, now + later, now);
  auto* anim = bar->get<eng::AnimationController>();
  // A bar without an animation controller counts as standing still.
  v.moving = anim && anim->enabled();
  const battle::BarWindows& w = attack ? battle::attackWindows(n) : battle::defenceWindows(n);
  v.rightMin = w.right.lo.value;
  v.rightMax = w.right.hi.value;
  v.perfectMin = w.perfect.lo.value;
  v.perfectMax = w.perfect.hi.value;
  return v;
}

std::optional<BarView> yardBar(double later) {
  PracticeYard* y = PracticeYard::current;
  // The order matters: the yard must exist and be open before its bar is asked for, and the bar
  // must be there before its visibility is.
  if (!y || !y->isOpen() || !y->bar() || !y->bar()->activeInHierarchy()) return std::nullopt;
  BarView v;
  v.attack = !y->defence();
  v.index = y->barIndex();
  int needle = v.attack ? battle::kAttackNeedleChild : battle::kDefenceNeedleChild;
  v.needleX = y->bar()->child(needle).get<eng::RectTransform>()->anchoredPosition().x;
  // Between frames the clock stands where the needle took its last pose.
  double now = eng::time().realTime();
  v.judgedX = y->judgedNeedle(now + later, now).x;
  v.moving = y->barMoving();
  const battle::BarWindows& w =
      v.attack ? battle::attackWindows(v.index) : battle::defenceWindows(v.index);
  v.rightMin = w.right.lo.value;
  v.rightMax = w.right.hi.value;
  v.perfectMin = w.perfect.lo.value;
  v.perfectMax = w.perfect.hi.value;
  return v;
}

// An open yard with a visible bar hides the duel's from callers; otherwise the attack bar is
// tried, then the defence bar.
std::optional<BarView> anyBar(double later) {
  if (auto bar = yardBar(later)) return bar;
  if (auto bar = duelBar(true, later)) return bar;
  return duelBar(false, later);
}

}  // namespace

std::optional<BarView> raisedBar(bool attack) { return duelBar(attack, 0); }
std::optional<BarView> practiceBar() { return yardBar(0); }
std::optional<BarView> raisedBar() { return anyBar(0); }

// Only judgedX depends on the delay; needleX and the windows are the same as for a press now.
std::optional<float> judgedAfter(double later) {
  auto bar = anyBar(later);
  if (!bar) return std::nullopt;
  return bar->judgedX;
}

std::optional<std::string> mode() {
  GameHandler* g = game();
  if (!g) return std::nullopt;
  return g->mode;
}

std::optional<std::string> action() {
  GameHandler* g = game();
  if (!g) return std::nullopt;
  return g->action;
}

std::optional<bool> running() {
  UIHandler* u = UIHandler::UiHandlerCls;
  if (!u) return std::nullopt;
  return u->GameState;
}

// Judges by judgedX, not by the drawn needleX, so a view can grade differently from how it looks.
// The index must be a valid bar number, as it is in views from the duel reader.
Zone zoneOf(const BarView& bar) {
  const battle::BarWindows& w =
      bar.attack ? battle::attackWindows(bar.index) : battle::defenceWindows(bar.index);
  switch (battle::judge(w, bar.judgedX)) {
    case battle::Verdict::Perfect:
      return Zone::Perfect;
    case battle::Verdict::Right:
      return Zone::Right;
    default:
      return Zone::Wrong;
  }
}

const char* zoneName(Zone z) {
  return z == Zone::Perfect ? "perfect" : z == Zone::Right ? "right" : "wrong";
}

}  // namespace app::probe
