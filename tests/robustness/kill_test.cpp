// The game killed with SIGKILL at random moments of an autoplayed run (during levels, purchases,
// rewarded ads and wins): on the next start the store holds a state the run really passed
// through, with every acknowledged win in it and the win's four keys moved together.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include "app/autoplay.h"
#include "platform/store/store.h"
#include "process.h"

namespace {

using robustness::Child;
using robustness::TempDir;

constexpr int kLevels = 12;  // two bosses, four shops, purchases once the coins allow
constexpr int kTrials = 30;

std::vector<std::string> argsFor(const std::string& dir) {
  return {"--headless", "--autoplay", std::to_string(kLevels), "--skill", "0.9", "--seed", "11",
          "--data-dir", dir};
}

// The progress lines of a run's output, without the summary.
std::vector<std::string> progressLines(const std::string& out) {
  std::vector<std::string> found;
  for (const std::string& l : robustness::lines(out))
    if (l.find("  level ") != std::string::npos && l.find(" coins ") != std::string::npos)
      found.push_back(l);
  return found;
}

// The display and cycle counters follow the levels won; lvl_counter reads 0 between a win at
// the end of a cycle and the next start.
::testing::AssertionResult countersAgree(int32_t lvl, int32_t fake, int32_t counter) {
  bool fakeOk = fake == lvl % 91;
  bool counterOk = counter == lvl % 15 + 1 || (counter == 0 && lvl % 15 == 0);
  if (fakeOk && counterOk) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "lvl " << lvl << ", lvl_fake " << fake << ", lvl_counter " << counter;
}

// Random moments within a whole run, as long as one took when timed. A machine's speed changes
// while a suite runs (its load falls as its last tests run alone): where a run ends before its
// moment has come, the next moments are drawn from the length that run took, so that the kills
// keep landing while the game is running.
class KillMoments {
 public:
  KillMoments(double wholeRun, unsigned seed) : wholeRun_(wholeRun), random_(seed) {}
  // Waits for the next moment of the child's run (from its start), or for its end.
  void waitBeforeKilling(Child& child) {
    const auto started = std::chrono::steady_clock::now();
    if (child.exitsWithin(std::uniform_real_distribution<double>(0, wholeRun_)(random_)))
      wholeRun_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }

 private:
  double wholeRun_;
  std::mt19937 random_;
};

TEST(KillDuringPlay, TheStoreAlwaysHoldsAStateTheRunPassedThrough) {
  // The run in this process, observed after every frame: a group of writes never spans frames,
  // so these are all the states the file can durably hold, the torn halves of a win excepted.
  std::set<std::pair<int32_t, int32_t>> passed = {{0, 0}};
  std::string referenceOut;
  {
    TempDir dir;
    app::Options o;
    o.mode = app::Options::Mode::Autoplay;
    o.headless = true;
    o.autoplayLevels = kLevels;
    o.skill = 0.9f;
    o.seed = 11;
    o.dataDir = dir.path().string();
    std::ostringstream out, err;
    int frames = 0;
    int status = app::runAutoplay(o, out, err, [&](eng::ProgressStore& s) {
      ++frames;
      int32_t lvl = s.getInt("lvl");
      passed.insert({lvl, s.getInt("Coin")});
      EXPECT_TRUE(countersAgree(lvl, s.getInt("lvl_fake"), s.getInt("lvl_counter")))
          << "frame " << frames;
    });
    ASSERT_EQ(status, 0) << err.str();
    referenceOut = out.str();
  }
  const std::vector<std::string> reference = progressLines(referenceOut);
  ASSERT_EQ(reference.size(), static_cast<size_t>(kLevels));
  for (const std::string& l : reference) ASSERT_NE(l.find(" won "), std::string::npos) << l;

  // The binary plays the same run, level for level: what holds for the one holds for the other.
  // The kills fall within the fastest of a few whole runs, so that on a loaded machine, where
  // one run may take twice another, they still land while the game is running (KillMoments).
  double wholeRun = 0;
  for (int run = 0; run < 3; ++run) {
    TempDir dir, outputs;
    auto started = std::chrono::steady_clock::now();
    Child child(argsFor(dir.path().string()), outputs);
    ASSERT_EQ(child.wait(), 0) << child.err();
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    wholeRun = run == 0 ? took : std::min(wholeRun, took);
    ASSERT_EQ(progressLines(child.out()), reference);
  }

  KillMoments moments(wholeRun, 3);
  int killedMidRun = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    TempDir dir, outputs;
    Child child(argsFor(dir.path().string()), outputs);
    moments.waitBeforeKilling(child);
    killedMidRun += child.kill();
    const std::vector<std::string> acknowledged = progressLines(child.out());
    ASSERT_LE(acknowledged.size(), reference.size());
    for (size_t i = 0; i < acknowledged.size(); ++i) ASSERT_EQ(acknowledged[i], reference[i]);

    auto opened = eng::openSqliteStore(dir.file("progress.db"));
    ASSERT_NE(opened.store, nullptr) << opened.error;
    EXPECT_TRUE(opened.warnings.empty()) << opened.warnings[0];
    eng::ProgressStore& s = *opened.store;
    const int32_t lvl = s.getInt("lvl"), coin = s.getInt("Coin");
    EXPECT_TRUE(countersAgree(lvl, s.getInt("lvl_fake"), s.getInt("lvl_counter")));
    EXPECT_TRUE(passed.count({lvl, coin}))
        << "lvl " << lvl << " with Coin " << coin << " never happened";
    // Every level reported won is in the store (the bot wins every level at this skill).
    EXPECT_GE(lvl, static_cast<int32_t>(acknowledged.size()));
    EXPECT_LE(lvl, static_cast<int32_t>(acknowledged.size()) + 1);
  }
  EXPECT_GT(killedMidRun, kTrials / 2) << "too few kills landed while the game was running";
}

// What the records hold that the kills must keep consistent with the progress: levels won,
// attempts ended, taps of each kind (each with its colours), the gold streak.
struct RecordState {
  int32_t lvl, won, lost, attackTaps, defenceTaps, streak;
  bool tapsAddUp;
  auto operator<=>(const RecordState&) const = default;
};

RecordState recordState(eng::ProgressStore& s) {
  auto r = [&](const std::string& n) { return s.getRecordInt(n); };
  RecordState st{};
  st.lvl = s.getInt("lvl");
  st.tapsAddUp = true;
  for (const char* tier : {"easy", "normal", "hard"}) {
    st.won += r(std::string("won.") + tier);
    st.lost += r(std::string("lost.") + tier);
  }
  st.attackTaps = r("attack.taps");
  st.defenceTaps = r("defence.taps");
  for (const char* kind : {"attack", "defence"}) {
    const std::string k = kind;
    st.tapsAddUp =
        st.tapsAddUp && r(k + ".taps") == r(k + ".gold") + r(k + ".green") + r(k + ".red");
  }
  st.streak = r("streak.current");
  return st;
}

// Killed at any moment of a run that wins and loses levels (a win's writes, the lose panel's),
// the file's records are those of a moment the run passed through: never a win without its
// level, never half an attempt's taps.
TEST(KillDuringPlay, RecordsAlwaysAgreeWithTheProgress) {
  const std::vector<std::string> args = {"--headless", "--autoplay", "10", "--skill",
                                         "0.6",        "--seed",     "5"};
  std::set<RecordState> passed;
  {
    TempDir dir;
    app::Options o;
    o.mode = app::Options::Mode::Autoplay;
    o.headless = true;
    o.autoplayLevels = 10;
    o.skill = 0.6f;
    o.seed = 5;
    o.dataDir = dir.path().string();
    std::ostringstream out, err;
    ASSERT_EQ(app::runAutoplay(o, out, err,
                               [&](eng::ProgressStore& s) { passed.insert(recordState(s)); }),
              0)
        << err.str();
    const RecordState end = recordState(*eng::openSqliteStore(dir.file("progress.db")).store);
    ASSERT_GT(end.lost, 0) << "the run must lose levels too";
    ASSERT_GT(end.won, 0);
  }
  double wholeRun = 0;
  {
    TempDir dir, outputs;
    std::vector<std::string> a = args;
    a.insert(a.end(), {"--data-dir", dir.path().string()});
    auto started = std::chrono::steady_clock::now();
    Child child(a, outputs);
    ASSERT_EQ(child.wait(), 0) << child.err();
    wholeRun = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  KillMoments moments(wholeRun, 8);
  for (int trial = 0; trial < 12; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    TempDir dir, outputs;
    std::vector<std::string> a = args;
    a.insert(a.end(), {"--data-dir", dir.path().string()});
    Child child(a, outputs);
    moments.waitBeforeKilling(child);
    child.kill();
    auto opened = eng::openSqliteStore(dir.file("progress.db"));
    ASSERT_NE(opened.store, nullptr) << opened.error;
    const RecordState st = recordState(*opened.store);
    EXPECT_TRUE(st.tapsAddUp);
    EXPECT_EQ(st.won, st.lvl) << "every level won is a won record, in the same write";
    EXPECT_TRUE(passed.count(st)) << "lvl " << st.lvl << ", " << st.won << " won, " << st.lost
                                  << " lost, " << st.attackTaps << "/" << st.defenceTaps
                                  << " taps: never a state of the run";
  }
}

}  // namespace
