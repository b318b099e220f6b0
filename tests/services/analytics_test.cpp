// The simulated analytics service: event lines in the file and the journal, the dependency
// check on its worker thread, and the collection switch shared between threads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/services/services.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary folder and a runtime whose journal events are collected, so
// the same logged event can be checked in two places: the file and the journal. Tests log through
// a local service, then read the file back as JSON. The dependency check and its continuations run
// on a worker thread, which the remaining tests exercise for every outcome, on early destruction
// and while the main thread is logging. Waiting for pending checks, or destroying the service,
// comes before reading what a continuation wrote.
class Analytics : public ::testing::Test {
 protected:
  Analytics() {
    // Process id and test name together keep tests that run in parallel out of each other's
    // folders. Removing the folder first matters because the service appends to an existing file.
    dir = fs::temp_directory_path() /
          ("relic-analytics-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    runtime.journal.subscribe([this](const std::string& type, const Json& f) {
      if (type == "event") events.push_back(f);
    });
  }
  ~Analytics() override { fs::remove_all(dir); }

  // A missing file gives an empty list. A line that is not whole JSON makes the parse throw, which
  // fails the test.
  std::vector<Json> fileLines() const {
    std::vector<Json> out;
    std::ifstream in(dir / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
    return out;
  }

  fs::path dir;
  Runtime runtime;
  std::vector<Json> events;
};

}  // namespace

TEST_F(Analytics, EventsGoToTheFileAndTheJournalWithTheirValueKinds) {
  const int64_t big = 5'000'000'000;  // needs all 64 bits
  {
    AnalyticsService a;
    a.setOutputFolder(dir.string());
    a.logEvent("Game_Start", "level_id", int32_t{1});
    // Logged before this call, the first event is still written, marked with collection false. The
    // switch labels events here; it does not hold them back.
    a.setCollectionEnabled(true);
    a.logEvent("LTV_Ad_Rewarded", "state", "Watched");
    a.logEvent("Game_Complete", {{"level_id", big}, {"state", "victory"}});
  }
  {
    AnalyticsService again;  // the next run appends
    again.setOutputFolder(dir.string());
    // Expected with collection false again: the switch set by the previous service does not carry
    // over to a new one.
    again.logEvent("Game_Start", "level_id", int32_t{-7});
  }

  const std::vector<Json> expected = {
      Json::parse(R"({"name":"Game_Start","params":[["level_id",1]],"collection":false})"),
      Json::parse(R"({"name":"LTV_Ad_Rewarded","params":[["state","Watched"]],"collection":true})"),
      Json::parse(R"({"name":"Game_Complete","params":[["level_id",5000000000],["state","victory"]],
                      "collection":true})"),
      Json::parse(R"({"name":"Game_Start","params":[["level_id",-7]],"collection":false})"),
  };
  const auto lines = fileLines();
  ASSERT_EQ(lines, expected);
  // JSON equality treats 1 and 1.0 as equal, so the comparison above would miss an integer written
  // as a float; the kinds are checked separately.
  EXPECT_TRUE(lines[0]["params"][0][1].is_number_integer());
  EXPECT_TRUE(lines[1]["params"][0][1].is_string());
  EXPECT_EQ(lines[2]["params"][0][1].get<int64_t>(), big);

  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    // A journal record equals the file's line except for the collection field.
    Json withoutSwitch = expected[i];
    withoutSwitch.erase("collection");
    EXPECT_EQ(events[i], withoutSwitch);
  }
  EXPECT_TRUE(events[2]["params"][0][1].is_number_integer());
  EXPECT_TRUE(events[2]["params"][1][1].is_string());
}

TEST_F(Analytics, NoFolderOrAnUnwritableOneStillJournalsEveryEvent) {
  AnalyticsService a;
  a.logEvent("Game_Start", "level_id", int32_t{1});
  fs::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the file exists before its path is
  // set as the output folder.
  std::ofstream(dir / "blocker") << "a file where a folder should be";
  a.setOutputFolder((dir / "blocker").string());
  a.logEvent("Game_Start", "level_id", int32_t{2});
  a.logEvent("Game_Start", "level_id", int32_t{3});
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2]["params"][0][1], 3);
  // The blocker must be the sole entry, so nothing was written elsewhere in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(AnalyticsCheck, EveryOutcomeRunsTheContinuationOnTheWorkerThread) {
  for (auto outcome : {DependencyStatus::Available, DependencyStatus::Unavailable,
                       DependencyStatus::CheckFailed}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    AnalyticsService a;
    a.settings.dependencyOutcome = outcome;
    // Long enough that the continuation is attached well before the check completes.
    a.settings.checkSeconds = 0.2;
    std::thread::id ranOn;
    DependencyStatus seen{};
    auto check = a.checkAndFixDependencies();
    EXPECT_FALSE(check->isComplete());
    check->then([&](const DependencyCheck& c) {
      ranOn = std::this_thread::get_id();
      seen = c.status();
      a.setCollectionEnabled(true);
    });
    EXPECT_FALSE(a.collectionEnabled());
    // The continuation has finished when this returns, which is why the plain locals it wrote can
    // be read without a lock.
    a.waitForPendingChecks();
    EXPECT_TRUE(check->isComplete());
    EXPECT_EQ(seen, outcome);
    // Unavailable is an ordinary answer; a check counts as failed just when it could not be
    // carried out.
    EXPECT_EQ(check->failed(), outcome == DependencyStatus::CheckFailed);
    EXPECT_TRUE(a.collectionEnabled());
    // A default id would mean that the continuation did not run, and would pass the next
    // comparison unnoticed.
    EXPECT_NE(ranOn, std::thread::id{});
    EXPECT_NE(ranOn, std::this_thread::get_id());

    // Attached after completion: runs at once, on the caller's thread.
    std::thread::id lateOn;
    check->then([&](const DependencyCheck&) { lateOn = std::this_thread::get_id(); });
    EXPECT_EQ(lateOn, std::this_thread::get_id());
  }
}

TEST(AnalyticsCheck, DestructionCutsAPendingCheckShortAndJoinsIt) {
  // Declared outside the service's scope, because the continuation writes to it while the service
  // is being destroyed.
  std::atomic<bool> ran{false};
  {
    AnalyticsService a;
    // An hour: the test can end promptly only if destruction interrupts the wait. The continuation
    // must still run.
    a.settings.checkSeconds = 3600;
    a.checkAndFixDependencies()->then([&](const DependencyCheck&) { ran = true; });
  }
  EXPECT_TRUE(ran);
}

TEST_F(Analytics, CollectionFlippedFromTheWorkerWhileTheMainThreadLogs) {
  AnalyticsService a;
  a.setOutputFolder(dir.string());
  a.settings.checkSeconds = 0.05;
  std::atomic<bool> flipping{false}, flipped{false};
  a.checkAndFixDependencies()->then([&](const DependencyCheck&) {
    flipping = true;
    // The last pass (i = 19999) is odd and leaves the switch off, so the call after the loop fixes
    // the final value checked below.
    for (int i = 0; i < 20000; ++i) a.setCollectionEnabled(i % 2 == 0);
    a.setCollectionEnabled(true);
    flipped = true;
  });
  int logged = 0;
  // Logs before, during and after the flipping, so that the two threads really overlap.
  while (!flipped || logged < 200) {
    // The running number serves as the parameter, so each line of the file can be matched to the
    // call that wrote it.
    a.logEvent("Game_Start", "level_id", int32_t{logged});
    ++logged;
    ASSERT_LT(logged, 10'000'000) << "the worker never finished";
  }
  a.waitForPendingChecks();
  EXPECT_TRUE(flipping);
  EXPECT_TRUE(a.collectionEnabled());

  const auto lines = fileLines();
  ASSERT_EQ(lines.size(), static_cast<size_t>(logged));
  for (int i = 0; i < logged; ++i) {
    // Which value a line holds depends on the timing of the threads, so just its type is checked.
    // The matching numbers show that no line was lost, doubled or out of order.
    ASSERT_TRUE(lines[i]["collection"].is_boolean());
    ASSERT_EQ(lines[i]["params"][0][1], i);
  }
  EXPECT_EQ(events.size(), static_cast<size_t>(logged));
}
