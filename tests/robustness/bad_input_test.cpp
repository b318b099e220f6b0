// What the player (or a broken machine) can throw at the game binary: an unusable data folder,
// a store file that is not a store, a store another process holds, two games on one store, a
// script that goes wrong half-way. One clear line, a safe path, and no progress lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/data_dir.h"
#include "platform/store/store.h"
#include "process.h"

namespace {

using robustness::Child;
using robustness::lines;
using robustness::run;
using robustness::TempDir;

std::vector<std::string> autoplay(int levels, const std::string& dir,
                                  const std::string& seed = "1") {
  return {"--headless", "--autoplay", std::to_string(levels), "--skill", "0.9",
          "--seed",     seed,         "--data-dir",           dir};
}

std::unique_ptr<eng::ProgressStore> openOk(const std::string& dir) {
  auto r = app::openProgressStore(dir);
  EXPECT_NE(r.store, nullptr) << r.error;
  EXPECT_TRUE(r.warnings.empty());
  return std::move(r.store);
}

TEST(BadInput, AnUnusableDataFolderGivesOneLineAndStatusOne) {
  TempDir dir;
  robustness::writeBytes(dir.file("file"), "x");
  const std::string script = std::string(RELIC_SOURCE_DIR) + "/tests/scenarios/first_level_won.scn";
  const std::vector<std::vector<std::string>> commands = {{"--headless", "--autoplay", "1"},
                                                          {"--headless", "--script", script},
                                                          {"--headless"},
                                                          {"store", "list"},
                                                          {"store", "set", "Coin", "5"}};
  for (const std::string& bad : {dir.file("file"), dir.file("file/sub")}) {
    for (std::vector<std::string> args : commands) {
      args.insert(args.end(), {"--data-dir", bad});
      SCOPED_TRACE(args[0] + " " + args[1] + " in " + bad);
      auto r = run(args);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      ASSERT_EQ(lines(r.err).size(), 1u) << r.err;
      EXPECT_NE(r.err.find("cannot use the data folder " + bad), std::string::npos) << r.err;
    }
  }
}

TEST(BadInput, AStoreFileThatIsNotAStoreIsMovedAsideAndTheGamePlaysOn) {
  const std::string garbage = "garbage, not a database\n";
  for (const char* what :
       {"garbage", "truncated", "another program's database", "an unknown schema format"}) {
    SCOPED_TRACE(what);
    TempDir dir;
    const std::string path = app::storePath(dir.path().string());
    if (std::string(what) == "garbage") {
      robustness::writeBytes(path, garbage);
    } else {
      auto s = openOk(dir.path().string());
      for (int i = 0; i < 300; ++i)
        s->setString("Sword_" + std::to_string(i), std::string(200, 'x'));
      s.reset();
      if (std::string(what) == "truncated") {
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
      } else {
        // Same bytes, but marked as another program's (the application id), or with a schema
        // format SQLite does not know (found by the store's fuzz target).
        std::string bytes = robustness::readBytes(path);
        if (std::string(what) == "another program's database")
          bytes[68] ^= 0x55;
        else
          bytes[47] = 9;
        robustness::writeBytes(path, bytes);
      }
    }
    const std::string before = robustness::readBytes(path);
    auto r = run(autoplay(1, dir.path().string()));
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(lines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.err.rfind("warning: the progress store " + path, 0), 0u) << r.err;
    std::vector<std::string> aside;
    for (const std::string& name : dir.list())
      if (name.rfind("progress.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos)
        aside.push_back(name);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(r.err.find(aside[0]), std::string::npos) << r.err;
    EXPECT_EQ(robustness::readBytes(dir.file(aside[0])), before) << "the old file was changed";
    EXPECT_EQ(openOk(dir.path().string())->getInt("lvl"), 1)
        << "the fresh store keeps the level played";
  }
}

TEST(BadInput, AStoreHeldByAnotherProgramIsWaitedForOrNamedInUse) {
  for (bool released : {true, false}) {
    SCOPED_TRACE(released ? "held for a moment" : "held throughout");
    TempDir dir, outputs;
    auto holder = openOk(dir.path().string());
    holder->beginGroup();
    // A key the two levels played never write: no shop comes before the third.
    holder->setString("Special_6", "Special_6");
    Child game(autoplay(2, dir.path().string()), outputs);
    int status;
    if (released) {
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      holder->commitGroup();
      status = game.wait();
    } else {
      status = game.wait();
      holder->commitGroup();
    }
    holder.reset();
    auto store = openOk(dir.path().string());
    EXPECT_EQ(store->getString("Special_6"), "Special_6") << "the other program's write is kept";
    if (released) {
      EXPECT_EQ(status, 0) << game.err();
      EXPECT_EQ(store->getInt("lvl"), 2);
    } else {
      EXPECT_EQ(status, 1);
      ASSERT_EQ(lines(game.err()).size(), 1u) << game.err();
      EXPECT_NE(game.err().find("in use by another program"), std::string::npos) << game.err();
      EXPECT_EQ(store->getInt("lvl"), 0);
    }
  }
}

// A second copy of the game on one data folder would play on the same progress and make the
// level cycle drift: the first holds the folder, the second says so and stops, store commands
// wait a moment and then say the same, and a killed first copy leaves the folder free.
TEST(BadInput, ASecondCopyOnOneFolderSaysSoAndTheFirstPlaysOn) {
  TempDir dir, outA;
  const std::string d = dir.path().string();
  Child first(autoplay(100000, d), outA);
  // The first copy holds the folder once its lock file is locked.
  bool held = false;
  for (int i = 0; i < 200 && !held; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int fd = ::open(dir.file(app::kLockFileName).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!held) ::flock(fd, LOCK_UN);
    ::close(fd);
  }
  ASSERT_TRUE(held) << first.err();
  const std::string script = std::string(RELIC_SOURCE_DIR) + "/tests/scenarios/first_level_won.scn";
  const std::vector<std::vector<std::string>> commands = {
      autoplay(1, d),
      {"--headless", "--script", script, "--data-dir", d},
      {"--headless", "--data-dir", d},
      {"store", "list", "--data-dir", d},
      {"store", "set", "Coin", "5", "--data-dir", d},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    auto r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "relic-skirmish: another copy of the game is using the progress in " + d +
                         "; close it first\n");
  }
  EXPECT_TRUE(first.kill()) << "the first copy played on";
  auto after = run({"store", "get", "lvl", "--data-dir", d});
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_GT(std::stoi(after.out), 0) << "the first copy's wins are kept";
}

// Two games started at the same moment on a new data folder both find the file empty; the one
// that comes second must take the store the first one made, not fail on it.
TEST(BadInput, TwoStartsOnANewFolderBothOpenTheStore) {
  for (int round = 0; round < 40; ++round) {
    TempDir dir;
    const std::string path = app::storePath(dir.path().string());
    eng::StoreOpenResult results[2];
    std::thread other([&] { results[1] = eng::openSqliteStore(path); });
    results[0] = eng::openSqliteStore(path);
    other.join();
    for (auto& r : results) {
      ASSERT_NE(r.store, nullptr) << "round " << round << ": " << r.error;
      EXPECT_TRUE(r.warnings.empty()) << r.warnings[0];
    }
    results[0].store->setInt("lvl", 4);
    EXPECT_EQ(results[1].store->getInt("lvl"), 4);
  }
}

// Each bad_*.scn of the scenarios, run by the binary: one line naming the file and line, exit
// status 1, and in the store exactly what the lines before it did.
TEST(BadInput, AFailingScriptLineNamesItselfAndLeavesOnlyWhatRan) {
  struct Case {
    const char* file;
    int line;
    const char* reason;
    int32_t coin;  // -1: the script was refused before the game started; no store was made
  } cases[] = {
      {"bad_unknown_command.scn", 6, "unknown command jump", -1},
      {"bad_malformed_line.scn", 5, "unterminated quote", -1},
      {"bad_wrong_kind.scn", 4, "store key lvl takes an integer", -1},
      {"bad_no_such_object.scn", 7, "no active object NoSuchButton with a button", 500},
      {"bad_timed_out.scn", 5, "timed out after 2 s: WinPanel is not active", 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    const std::string script = std::string(RELIC_SOURCE_DIR) + "/tests/scenarios/" + c.file;
    auto r = run({"--headless", "--script", script, "--data-dir", dir.path().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, script + ":" + std::to_string(c.line) + ": " + c.reason + "\n");
    const bool stored = std::filesystem::exists(app::storePath(dir.path().string()));
    if (c.coin < 0) {
      EXPECT_FALSE(stored);
    } else {
      ASSERT_TRUE(stored);
      auto store = openOk(dir.path().string());
      EXPECT_EQ(store->getInt("Coin"), c.coin);
      EXPECT_EQ(store->getInt("lvl"), 0);
    }
  }
}

}  // namespace
