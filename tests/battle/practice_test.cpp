// The practice yard: its readout is the press less the moment the needle stood on the gold's
// centre, to the ms; and a practice session leaves the game exactly as it was: no store, event
// or ad record, the same store, and the next level traced as it is without practice.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "battle/practice_yard.h"
#include "game_fixture.h"
#include "platform/anim/anim.h"
#include "platform/ui/ui.h"
#include "scenes/gameplay_ui.h"

using testing_support::GameFixture;

namespace {

PracticeYard& yard() { return *PracticeYard::current; }

// The real time of the needle's next stand on the gold's centre, at least `lead` seconds after
// the pose it shows now: from the sweep as the bars are drawn (kNeedleMin to kNeedleMax in
// kSweepSeconds and back), the bar's clip time and its speed.
double nextGoldCentre(GameFixture& f, double lead) {
  eng::SceneObject* bar = yard().bar();
  const battle::BarWindows& w = yard().defence() ? battle::defenceWindows(yard().barIndex())
                                                 : battle::attackWindows(yard().barIndex());
  auto* anim = bar->get<eng::AnimationController>();
  double speed = anim->speed, clip = anim->stateTime(), now = f.clock().realTime();
  double centre = (w.perfect.lo.value + w.perfect.hi.value) / 2.0;
  double S = battle::kSweepSeconds;
  double up = (centre - battle::kNeedleMin) / (battle::kNeedleMax - battle::kNeedleMin) * S;
  double best = 1e9;
  for (int loop = 0; loop < 100; ++loop)
    for (double c : {up + 2 * S * loop, 2 * S - up + 2 * S * loop})
      if (c >= clip + lead * speed && c < best) best = c;
  return now + (best - clip) / speed;
}

// Presses at exactly `at` of real time: in the frame whose interval holds it, as a finger lands
// between two frames.
void pressAt(GameFixture& f, double at) {
  while (f.clock().realTime() + 1.0 / 60 < at) f.frames(1);
  f.engine.runtime.input.queuePress(eng::Input::nowhere(), at);
  f.frames(1);
}

std::string readout() { return yard().readout->text; }
float headline() {
  return yard().bar()->child(scenes::kBarHeadlineChild).get<eng::RectTransform>()->drawAlpha;
}

}  // namespace

// With a calibration the judged instant is the press less the offset, and the readout is
// measured from there: a player whose screen is 40 ms late and who taps 40 ms late reads 0.
TEST(Practice, ReadoutIsThePressLessTheGoldCentreToTheMs) {
  GameFixture f;
  f.boot();
  ASSERT_TRUE(f.run("click PracticeButton"));
  ASSERT_TRUE(yard().isOpen());
  const int presses[] = {-90, -31, -12, -1, 0, 1, 7, 31, 75};
  const std::pair<const char*, PracticeYard::Tier> tiers[] = {
      {"PracticeEasyButton", PracticeYard::Tier::Easy},
      {"PracticeNormalButton", PracticeYard::Tier::Normal},
      {"PracticeHardButton", PracticeYard::Tier::Hard}};
  std::vector<int> all;
  for (int offset : {0, 40, -40}) {
    f.store.setInt("TapOffsetMs", offset);
    for (const char* kind : {"PracticeAttackButton", "PracticeDefenceButton"})
      for (auto [button, tier] : tiers) {
        ASSERT_TRUE(f.run(std::string("click ") + kind + "\nclick " + button));
        ASSERT_EQ(yard().tier(), tier);
        for (int press : presses) {
          int ms = press - offset;
          SCOPED_TRACE(std::string(kind) + " " + button + " press " + std::to_string(press) +
                       " ms, offset " + std::to_string(offset));
          ASSERT_TRUE(f.until([] { return yard().barMoving(); }, 5));
          EXPECT_EQ(headline(), 1.0f);
          auto* anim = yard().bar()->get<eng::AnimationController>();
          EXPECT_FLOAT_EQ(anim->speed,
                          PracticeYard::speedOf(std::string(kind) == "PracticeAttackButton", tier));
          pressAt(f, nextGoldCentre(f, 0.25) + press / 1000.0);
          ASSERT_FALSE(yard().barMoving()) << "the press was not judged";
          // The readout is the one verdict: the bar's headline goes with the press.
          EXPECT_EQ(headline(), 0.0f);
          EXPECT_EQ(readout(), ms == 0  ? std::string("0 ms")
                               : ms < 0 ? std::to_string(-ms) + " ms early"
                                        : std::to_string(ms) + " ms late");
          EXPECT_EQ(yard().taps().back().ms, ms);
          all.push_back(ms);
        }
      }
  }
  EXPECT_EQ(yard().tapCount(), static_cast<int>(all.size()));
  // The strip keeps the latest ten, oldest first.
  std::vector<int> strip;
  for (const PracticeYard::Tap& t : yard().taps()) strip.push_back(t.ms);
  EXPECT_EQ(strip, std::vector<int>(all.end() - PracticeYard::kStripTaps, all.end()));
}

TEST(Practice, PressesOnTheYardsButtonsAreNoTaps) {
  GameFixture f;
  f.boot();
  ASSERT_TRUE(f.run("click PracticeButton"));
  ASSERT_TRUE(f.until([] { return yard().barMoving(); }, 5));
  ASSERT_TRUE(f.run("click PracticeNormalButton\nclick PracticeShieldButton"));
  EXPECT_EQ(yard().tapCount(), 0);
  // And none reaches the start panel under the yard: the run has not started.
  ASSERT_TRUE(f.run("click StartButton\nwait 0.5"));
  EXPECT_FALSE(f.ui().GameState);
  ASSERT_TRUE(f.run("click PracticeCloseButton\nclick StartButton"));
  EXPECT_TRUE(f.ui().GameState);
  // Once the run is under way the yard stays shut.
  yard().Open();
  EXPECT_FALSE(yard().isOpen());
}

namespace {

struct Record {
  std::string type, fields;
  bool operator==(const Record&) const = default;
};

// Every journal record of a run (what the trace writes, without frame and t), with the places
// where the practice session began and ended.
struct Recorded {
  std::vector<Record> records;
  size_t practiceFrom = 0, practiceTo = 0;
};

constexpr const char* kPractice =
    "click PracticeButton\n"
    "tap perfect 5\ntap right 5\ntap wrong 5\n"
    "click PracticeShieldButton\ntap perfect 5\ntap right 5\n"
    "click PracticeDefenceButton\nclick PracticeHardButton\ntap perfect 5\ntap wrong 5\n"
    "click PracticeCloseButton\n";
// The first level, to its results: its bars and the enemy's moves draw from the game's stream.
constexpr const char* kLevel =
    "click StartButton\nwait-for stopped 10\nwait-for attack-bar 5\ntap wrong\n"
    "wait-for defence-bar 5\ntap right\nwait-for attack-bar 5\ntap perfect\n"
    "wait-for active WinPanel 8\nwait 3\n";

Recorded play(bool practise) {
  Recorded r;
  GameFixture f;
  f.engine.runtime.journal.subscribe([&r](const std::string& type, const eng::Json& fields) {
    eng::Json kept = fields;
    // The time spent in the yard is time played like any other: the one figure a session moves.
    if (type == "records")
      for (auto& row : kept["values"])
        if (row[0] == "time.played") row[1] = 0;
    r.records.push_back({type, kept.dump()});
  });
  f.boot();
  r.practiceFrom = r.records.size();
  if (practise) EXPECT_TRUE(f.run(kPractice));
  r.practiceTo = r.records.size();
  EXPECT_TRUE(f.run(kLevel));
  return r;
}

int runGame(const std::string& args) {
  int rc =
      std::system((std::string("\"") + RELIC_BINARY + "\" " + args + " >/dev/null 2>&1").c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string storeList(const std::string& dir) {
  std::string out;
  FILE* p = popen(
      (std::string("\"") + RELIC_BINARY + "\" store list --data-dir \"" + dir + "\"").c_str(), "r");
  if (!p) return out;
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

}  // namespace

TEST(Practice, ASessionPaysStoresAndReportsNothingAndLeavesTheNextLevelAsItWas) {
  Recorded with = play(true), without = play(false);
  ASSERT_GT(with.practiceTo, with.practiceFrom);
  for (size_t i = with.practiceFrom; i < with.practiceTo; ++i) {
    const Record& rec = with.records[i];
    EXPECT_TRUE(rec.type != "store" && rec.type != "event" && rec.type != "ad" &&
                rec.type != "judge" && rec.type != "store-saved")
        << "practice wrote " << rec.type << " " << rec.fields;
  }
  // Cut out the session, and what is left is the run without it, record for record.
  std::vector<Record> rest(with.records.begin(),
                           with.records.begin() + static_cast<long>(with.practiceFrom));
  rest.insert(rest.end(), with.records.begin() + static_cast<long>(with.practiceTo),
              with.records.end());
  ASSERT_EQ(rest.size(), without.records.size());
  for (size_t i = 0; i < rest.size(); ++i)
    ASSERT_EQ(rest[i], without.records[i]) << "record " << i << " differs";

  // The store on disk, as the store tool lists it, is the same after a session as after the
  // same start without one.
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("relic-practice-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  std::ofstream(dir / "load.scn") << "wait-for scene \"Relic Skirmish(RandomMap)\" 5\nwait 0.5\n";
  std::ofstream(dir / "practice.scn")
      << "wait-for scene \"Relic Skirmish(RandomMap)\" 5\nwait 0.5\n"
      << kPractice;
  std::string d = "--data-dir \"" + (dir / "data").string() + "\"";
  ASSERT_EQ(runGame("--headless --script \"" + (dir / "load.scn").string() + "\" " + d), 0);
  std::string before = storeList((dir / "data").string());
  ASSERT_EQ(runGame("--headless --script \"" + (dir / "practice.scn").string() + "\" " + d), 0);
  EXPECT_EQ(storeList((dir / "data").string()), before);
  EXPECT_NE(before.find("Coin 200"), std::string::npos) << before;
  fs::remove_all(dir);
}
