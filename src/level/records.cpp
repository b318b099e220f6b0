#include "level/records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "battle/game_handler.h"
#include "data/keys.h"
#include "platform/engine/engine.h"

using namespace eng;

namespace records {

namespace {

const char* barWord(Bar bar) { return bar == Bar::Attack ? "attack" : "defence"; }

const char* colourWord(Colour c) {
  switch (c) {
    case Colour::Gold:
      return "gold";
    case Colour::Green:
      return "green";
    default:
      return "red";
  }
}

// The attempt in hand, and the time already written; kept for the whole run, since the time
// played runs on through the weapon room and from one level to the next.
struct Keeper {
  bool live = false;
  std::array<std::array<int64_t, 3>, 2> taps{};
  // The gold streak within the attempt: the gold taps before its first tap that was not gold
  // (they continue the stored current run), whether there was such a tap, the run since the
  // last one, and the longest run that began inside the attempt.
  int64_t leadRun = 0;
  bool broken = false;
  int64_t run = 0;
  int64_t longestInside = 0;
  double timeWritten = 0;
};

Keeper& keeper() { return Runtime::current().keep<Keeper>(); }

int32_t clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

namespace name {
std::string taps(Bar bar) { return std::string(barWord(bar)) + ".taps"; }
std::string tap(Bar bar, Colour colour) {
  return std::string(barWord(bar)) + "." + colourWord(colour);
}
std::string levels(bool won, const char* tier) {
  return std::string(won ? "won." : "lost.") + tier;
}
std::string boss(int32_t level, const char* what) {
  return "boss." + std::to_string(level) + "." + what;
}
}  // namespace name

int32_t get(const std::string& name) { return store().getRecordInt(name); }

void put(const std::vector<std::pair<std::string, int32_t>>& rows) {
  if (rows.empty()) return;
  ProgressStore& s = store();
  Json values = Json::array();
  {
    StoreGroup group(s);
    for (const auto& [n, v] : rows) {
      s.setRecordInt(n, v);
      values.push_back(Json::array({n, v}));
    }
  }
  Json f;
  f["values"] = std::move(values);
  Runtime::current().journal.emit("records", f);
}

void beginAttempt() {
  Keeper& k = keeper();
  double written = k.timeWritten;
  k = Keeper{};
  k.live = true;
  k.timeWritten = written;
}

void tap(Bar bar, Colour colour) {
  Keeper& k = keeper();
  if (!k.live) return;
  ++k.taps[static_cast<size_t>(bar)][static_cast<size_t>(colour)];
  if (colour == Colour::Gold) {
    if (!k.broken) ++k.leadRun;
    ++k.run;
    k.longestInside = std::max(k.longestInside, k.broken ? k.run : 0);
  } else {
    k.broken = true;
    k.run = 0;
  }
}

Summary endAttempt(bool won, bool countLevel) {
  Keeper& k = keeper();
  Summary out;
  if (!k.live) return out;
  k.live = false;
  out.written = true;
  std::vector<std::pair<std::string, int32_t>> rows;
  auto add = [&](const std::string& n, int64_t delta) {
    if (delta != 0) rows.emplace_back(n, data::addClamped(get(n), delta));
  };

  for (Bar bar : {Bar::Attack, Bar::Defence}) {
    const auto& t = k.taps[static_cast<size_t>(bar)];
    add(name::taps(bar), t[0] + t[1] + t[2]);
    for (Colour c : {Colour::Gold, Colour::Green, Colour::Red})
      add(name::tap(bar, c), t[static_cast<size_t>(c)]);
  }

  const int64_t current = get(name::kStreakCurrent), best = get(name::kStreakBest);
  const int64_t run = current + k.leadRun;
  const int64_t nowCurrent = k.broken ? k.run : run;
  const int64_t nowBest = std::max({best, run, k.longestInside});
  if (nowCurrent != current) rows.emplace_back(name::kStreakCurrent, clamp32(nowCurrent));
  if (nowBest != best) rows.emplace_back(name::kStreakBest, clamp32(nowBest));
  out.bestStreak = clamp32(nowBest);
  // Beating a best is news; the first gold hit ever is not.
  out.newBestStreak = best > 0 && nowBest > best;

  const GameHandler& g = *GameHandler::GameHandlerCls;
  const char* tier = g.hard ? "hard" : g.normal ? "normal" : "easy";
  if (countLevel) {
    add(name::levels(won, tier), 1);
    if (g.BossFight) {
      const int32_t level = data::addClamped(store().getInt(data::key::lvl), 1);
      // The boss bar's points once the shield is off; while it is up the bar is still full.
      const int32_t full = g.hard ? 6 : g.normal ? 5 : 3;
      const int32_t left = won ? 0 : g.Shield ? full : std::clamp<int32_t>(g.bossBlood, 0, full);
      const std::string attempts = name::boss(level, "attempts"),
                        bestName = name::boss(level, "best");
      const int32_t before = get(attempts), earlierBest = get(bestName);
      out.bossAttempt = data::addClamped(before, 1);
      out.earlierBest = before > 0;
      out.bestLeft = out.earlierBest ? std::min(earlierBest, left) : left;
      out.newBestBoss = out.earlierBest && left < earlierBest;
      out.shieldUp = !won && g.Shield;
      rows.emplace_back(attempts, out.bossAttempt);
      if (!out.earlierBest || out.bestLeft != earlierBest)
        rows.emplace_back(bestName, out.bestLeft);
      if (won) rows.emplace_back(name::boss(level, "won"), 1);
    }
  }

  // Whole seconds only; the part of a second left over counts with the next attempt.
  const double unwritten = time().playedTime() - k.timeWritten;
  if (unwritten >= 1) {
    const double whole = std::floor(unwritten);
    add(name::kTimePlayed, static_cast<int64_t>(whole));
    k.timeWritten += whole;
  }
  put(rows);
  return out;
}

namespace {
RecordLines* linesOf(Scene& scene) {
  SceneObject* o = scene.find("RecordLines");
  return o ? o->get<RecordLines>() : nullptr;
}

void showMark(Text* t, const std::string& mark) {
  if (!t) return;
  t->object().setActive(!mark.empty());
  t->text = mark;
}
}  // namespace

void showLoseLines(Scene& scene, const Summary& s) {
  RecordLines* l = linesOf(scene);
  if (!l || !s.written) return;
  // A level is lost only to a failed defence.
  l->reason->text = "Missed the defence";
  l->attempt->text = "Attempt " + std::to_string(s.bossAttempt) +
                     " \xC2\xB7 best: " + std::to_string(s.bestLeft) + " left";
  std::string mark;
  if (s.newBestBoss) mark = "New best: " + std::to_string(s.bestLeft) + " left";
  if (s.newBestStreak)
    mark += (mark.empty() ? "" : " \xC2\xB7 ") + std::string("New best gold streak: ") +
            std::to_string(s.bestStreak);
  l->loseMark->text = mark;
  // The lines that have something to say, one under the other from the plate's top, and the
  // plate grown to hold just them.
  const std::pair<Text*, bool> lines[] = {{l->reason, true},
                                          {l->shield, s.shieldUp},
                                          {l->attempt, s.bossAttempt > 0 && s.earlierBest},
                                          {l->loseMark, !mark.empty()}};
  constexpr float kStep = 42, kPad = 18;
  int shown = 0;
  for (const auto& [t, on] : lines) shown += on;
  RectTransform& plate = *l->lose->get<RectTransform>();
  const Vec2 at = plate.anchoredPosition();
  const float top = at.y + plate.sizeDelta.y / 2, height = 2 * kPad + kStep * shown;
  plate.sizeDelta.y = height;
  plate.setAnchoredPosition({at.x, top - height / 2});
  int row = 0;
  for (const auto& [t, on] : lines) {
    t->object().setActive(on);
    if (on)
      t->object().get<RectTransform>()->setAnchoredPosition(
          {0, height / 2 - kPad - kStep * (static_cast<float>(row++) + 0.5f)});
  }
  l->lose->setActive(true);
}

void showWinLines(Scene& scene, const Summary& s) {
  RecordLines* l = linesOf(scene);
  if (!l || !s.written) return;
  std::string mark;
  if (s.bossAttempt > 0 && s.earlierBest)
    mark = "Boss beaten on attempt " + std::to_string(s.bossAttempt);
  if (s.newBestStreak)
    mark += (mark.empty() ? "" : " \xC2\xB7 ") + std::string("New best gold streak: ") +
            std::to_string(s.bestStreak);
  showMark(l->winMark, mark);
}

}  // namespace records
