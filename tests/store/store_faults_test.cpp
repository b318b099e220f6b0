// Faults of a real store: rows that break their keys' rules, a store that is only looked at,
// and a disk that fills up under a running game (a small tmpfs, where the machine lets the test
// mount one).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/data_dir.h"
#include "app/save_report.h"
#include "app/scenario.h"
#include "data/keys.h"
#include "data/scene_names.h"
#include "platform/engine/engine.h"
#include "scenes/scenes.h"
#include "store_fixture.h"

namespace {

using eng::StoreEntry;
using eng::StoreKind;
using store_test::rawSql;
using store_test::readBytes;
using store_test::TempDir;
using store_test::writeBytes;

// A value as another program reads it from the file ("" for no row).
std::string fileValue(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT coalesce(ivalue, svalue) FROM progress WHERE key = ?1", -1, &st,
                       nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

std::vector<std::string> asideFiles(const TempDir& dir) {
  std::vector<std::string> out;
  for (const auto& name : dir.list())
    if (name.starts_with("progress.db.corrupt-") && !name.ends_with("-wal") &&
        !name.ends_with("-shm"))
      out.push_back(name);
  return out;
}

// A store of ours with three good rows and four that break their key's rules, each in its own
// way; written past the table's CHECK, as an editing program could.
void brokenRowsStore(const std::string& path) {
  {
    auto s = eng::openSqliteStore(path);
    ASSERT_NE(s.store, nullptr) << s.error;
    s.store->setInt("lvl_counter", 4);
    s.store->setInt("Perfecthit", 2);
    s.store->setString("Sword_1", "Sword_1");
  }
  rawSql(path,
         "PRAGMA ignore_check_constraints=ON;"
         "INSERT INTO progress VALUES('lvl', 0, 'abc', NULL);"         // text in an integer row
         "INSERT INTO progress VALUES('Coin', 0, 99999999999, NULL);"  // beyond 32 bits
         "INSERT INTO progress VALUES('Weapon', 0, 3, NULL);"          // a number in a text key
         "INSERT INTO progress VALUES('lvl_fake', 1, NULL, 'seven');"  // a text in an integer key
         "PRAGMA wal_checkpoint(TRUNCATE);");
}

TEST(StoreFaults, RowsThatBreakTheirKeysRulesAreResetAndTheRestKept) {
  TempDir dir;
  const std::string path = app::storePath(dir.path().string());
  brokenRowsStore(path);
  const std::string original = readBytes(path);

  auto r = app::openProgressStore(dir.path().string());
  ASSERT_NE(r.store, nullptr) << r.error;
  ASSERT_EQ(r.warnings.size(), 1u);
  const std::string& w = r.warnings[0];
  for (const char* named : {"Coin (outside the 32-bit range)", "Weapon (a number where a text",
                            "lvl (not an integer)", "lvl_fake (a text where an integer"})
    EXPECT_NE(w.find(named), std::string::npos) << named << " in: " << w;
  EXPECT_EQ(r.store->entries(),
            (std::vector<StoreEntry>{{"Perfecthit", StoreKind::Int, 2, ""},
                                     {"Sword_1", StoreKind::String, 0, "Sword_1"},
                                     {"lvl_counter", StoreKind::Int, 4, ""}}));
  const auto aside = asideFiles(dir);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_NE(w.find(aside[0]), std::string::npos) << w;
  EXPECT_EQ(readBytes(dir.file(aside[0])), original) << "the original is kept as it was";
}

// The store tool's list and get only look: a file that would need repair or moving aside is
// an error, and nothing in the folder changes; a folder without a store stays without one.
TEST(StoreFaults, ListAndGetNeverChangeTheStore) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    int status;
    const char* message;
  } cases[] = {
      {"rows that break their rules", brokenRowsStore, 1, "values that break their keys' rules"},
      {"garbage", [](const std::string& p) { writeBytes(p, "not a store\n"); }, 1,
       "it cannot be read"},
      {"no store yet", [](const std::string&) {}, 0, ""},
  };
  for (const Case& c : cases) {
    for (const char* command : {"list", "get lvl"}) {
      SCOPED_TRACE(std::string(c.what) + ": " + command);
      TempDir dir;
      const std::string path = app::storePath(dir.path().string());
      c.make(path);
      const auto before = dir.list();
      const std::string bytes = std::filesystem::exists(path) ? readBytes(path) : "";
      const std::string err = dir.path().string() + "/../err-" + std::to_string(getpid());
      const std::string line = std::string(RELIC_BINARY) + " store " + command + " --data-dir " +
                               dir.path().string() + " >/dev/null 2>" + err;
      int status = std::system(line.c_str());
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), c.status);
      const std::string text = readBytes(err);
      std::remove(err.c_str());
      EXPECT_NE(text.find(c.message), std::string::npos) << text;
      auto after = dir.list();
      std::erase(after, std::string(app::kLockFileName));
      EXPECT_EQ(after, before);
      if (!bytes.empty()) EXPECT_EQ(readBytes(path), bytes);
    }
  }
}

// What a crash leaves: a store whose last writes are still in its log. Looking at it changes no
// byte of the file or the log (a read-only connection never folds one into the other), and what
// it shows includes the log's values.
TEST(StoreFaults, LookingAtAStoreWithItsLogChangesNoFile) {
  TempDir dir;
  const std::string path = app::storePath(dir.path().string());
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto s = app::openProgressStore(dir.path().string());
    if (!s.store) _exit(3);
    s.store->setInt("Coin", 77);
    _exit(0);  // as a kill would: no close, no checkpoint
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
  ASSERT_GT(std::filesystem::file_size(path + "-wal"), 0u);
  const auto before = dir.list();
  const std::string file = readBytes(path), log = readBytes(path + "-wal");
  for (const char* command : {"get Coin", "list"}) {
    SCOPED_TRACE(command);
    const std::string out = dir.path().string() + "/../out-" + std::to_string(getpid());
    const std::string line = std::string(RELIC_BINARY) + " store " + command + " --data-dir " +
                             dir.path().string() + " >" + out + " 2>&1";
    EXPECT_EQ(std::system(line.c_str()), 0);
    const std::string text = readBytes(out);
    std::remove(out.c_str());
    EXPECT_NE(text.find("77"), std::string::npos) << text;
    auto after = dir.list();
    std::erase(after, std::string(app::kLockFileName));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(readBytes(path) == file) << "the file changed";
    EXPECT_TRUE(readBytes(path + "-wal") == log) << "the log changed";
  }
}

// A kill at any step of a salvage, or in the middle of building its copy, and a start after it:
// every good row and every other table of the file are there, and the original is kept aside.
TEST(StoreFaults, AKillAtAnyStepOfTheSalvageKeepsEveryGoodRow) {
  const char* steps[] = {"mid-build", "built", "ready", "moved-aside", "swapped", ""};
  for (const char* stop : steps) {
    SCOPED_TRACE(*stop ? stop : "no kill");
    TempDir dir;
    const std::string path = app::storePath(dir.path().string());
    brokenRowsStore(path);
    // A table of the file's own beside the keys, with an index, as later versions keep.
    rawSql(path,
           "CREATE TABLE extra(name TEXT PRIMARY KEY, value INTEGER);"
           "CREATE INDEX extra_value ON extra(value);"
           "INSERT INTO extra VALUES('best', 6), ('tries', 40);"
           "PRAGMA wal_checkpoint(TRUNCATE);");
    const std::string original = readBytes(path);
    if (std::string(stop) == "mid-build") writeBytes(path + ".salvage-part", "half a copy");
    eng::SqliteStoreOptions options;
    options.kindOf = [](const std::string& key) -> std::optional<StoreKind> {
      if (const data::KeyInfo* k = data::findKey(key)) return k->kind;
      return std::nullopt;
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      eng::SqliteStoreOptions killed = options;
      killed.salvageStep = [stop](const char* step) {
        if (std::string(step) == stop) _exit(0);
      };
      auto s = std::string(stop) == "mid-build" ? eng::StoreOpenResult{}
                                                : eng::openSqliteStore(path, killed);
      _exit(s.store ? 0 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    auto r = eng::openSqliteStore(path, options);
    ASSERT_NE(r.store, nullptr) << r.error;
    EXPECT_EQ(r.store->entries(),
              (std::vector<StoreEntry>{{"Perfecthit", StoreKind::Int, 2, ""},
                                       {"Sword_1", StoreKind::String, 0, "Sword_1"},
                                       {"lvl_counter", StoreKind::Int, 4, ""}}));
    r.store.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string rows;
    sqlite3_exec(
        db,
        "SELECT group_concat(name || '=' || value, ',') FROM (SELECT * FROM extra ORDER BY name)",
        [](void* out, int, char** v, char**) {
          *static_cast<std::string*>(out) = v[0] ? v[0] : "";
          return 0;
        },
        &rows, nullptr);
    std::string index;
    sqlite3_exec(
        db, "SELECT name FROM sqlite_schema WHERE type = 'index' AND name = 'extra_value'",
        [](void* out, int, char** v, char**) {
          *static_cast<std::string*>(out) = v[0] ? v[0] : "";
          return 0;
        },
        &index, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(rows, "best=6,tries=40");
    EXPECT_EQ(index, "extra_value");
    const auto aside = asideFiles(dir);
    bool kept = false;
    for (const auto& a : aside) kept = kept || readBytes(dir.file(a)) == original;
    EXPECT_TRUE(kept) << "the original is kept aside";
    for (const auto& name : dir.list())
      EXPECT_EQ(name.find("salvage"), std::string::npos) << name << " left behind";
  }
}

// A tmpfs of its own, unmounted at the end; the test is skipped where mounting is not allowed.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& size) {
    mounted_ = ::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    if (!mounted_) why_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  std::string path(const std::string& name) const { return dir_.file(name); }
  // Takes every free byte, then gives `keepBytes` back.
  void fill(size_t keepBytes = 0) {
    const std::string filler = path("filler");
    std::FILE* f = std::fopen(filler.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::setvbuf(f, nullptr, _IONBF, 0);
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    std::fclose(f);
    const auto size = std::filesystem::file_size(filler);
    std::filesystem::resize_file(filler, size > keepBytes ? size - keepBytes : 0);
  }
  void free() { std::remove(path("filler").c_str()); }
  bool makeReadOnly() {
    return ::mount(nullptr, dir_.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string why_;
};

#define REQUIRE_SMALL_DISK(disk)                                           \
  if (!(disk).mounted())                                                   \
  GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << (disk).why() \
               << "); the full-disk case needs one"

// The win lands on a full disk: the file keeps its old values, the journal says so, the game
// keeps the win in memory, and once space is freed the next save point saves it.
TEST(StoreFaults, AWinOnAFullDiskIsKeptAndSavedOnceThereIsRoom) {
  SmallDisk disk("2m");
  REQUIRE_SMALL_DISK(disk);
  const std::string path = disk.path("progress.db");
  auto opened = eng::openSqliteStore(path);
  ASSERT_NE(opened.store, nullptr) << opened.error;
  eng::ProgressStore& store = *opened.store;
  std::vector<std::string> errors;
  store.onError = [&](const std::string& m) { errors.push_back(m); };
  {
    eng::Engine engine(store, eng::EngineConfig{1, ""});
    engine.physics.simulateParticles = false;
    scenes::registerAll(engine.runtime.scenes);
    std::vector<eng::Json> rollbacks, saved;
    engine.runtime.journal.subscribe([&](const std::string& type, const eng::Json& f) {
      if (type == "store-rollback") rollbacks.push_back(f);
      if (type == "store-saved") saved.push_back(f);
    });
    app::ScenarioRunner runner(engine, {[&] { engine.frame(1.0 / 60, true); }, {}, {}, {}, {}}, 60);
    auto play = [&](const std::string& lines) {
      app::Script script;
      if (auto e = app::parseScript(lines, "inline", script)) return *e;
      return runner.run(script).value_or("");
    };
    engine.boot(data::scene::kBoot);
    ASSERT_EQ(play("wait-for active StartButton 5\nclick StartButton\nwait-for attack-bar 15"), "");

    disk.fill();
    ASSERT_EQ(play("tap right\nwait-for active WinPanel 10\nexpect save-failed"), "");
    ASSERT_FALSE(rollbacks.empty());
    EXPECT_EQ(rollbacks.back()["reason"], "the disk is full");
    const eng::Json keys = rollbacks.back()["keys"];
    EXPECT_NE(std::find(keys.begin(), keys.end(), eng::Json::array({"lvl", 0})), keys.end())
        << keys.dump();
    EXPECT_EQ(store.getInt("lvl"), 1) << "the game keeps the win in memory";
    EXPECT_EQ(fileValue(path, "lvl"), "");
    EXPECT_TRUE(store.hasUnsaved());
    EXPECT_FALSE(errors.empty());
    for (const auto& e : errors) EXPECT_NE(e.find("the disk is full"), std::string::npos) << e;

    // The run's last save point tries again; with the disk still full it says what is lost.
    std::ostringstream lost;
    app::SaveFailureReport report(engine, lost);
    EXPECT_FALSE(report.saveAtEnd(store));
    EXPECT_NE(lost.str().find("lvl"), std::string::npos) << lost.str();

    disk.free();
    ASSERT_EQ(play("click NextLevelButton\nwait-for active StartButton 10"), "");
    EXPECT_FALSE(store.hasUnsaved());
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(fileValue(path, "lvl"), "1");
    EXPECT_EQ(fileValue(path, "Coin"), std::to_string(store.getInt("Coin")));
  }
}

// The game binary on a full disk: opening says the disk is full; a save that fails during a
// scripted run is said once on standard error and fails the run; a script that expects it still
// fails when the run's last save point cannot save what was kept in memory, and says which values
// were not kept.
TEST(StoreFaults, AFullDiskIsNamedAndFailsAScriptedRunThatDidNotExpectIt) {
  const std::string level =
      "wait-for active StartButton 5\nclick StartButton\nwait-for attack-bar 15\n"
      "tap right\nwait-for active WinPanel 10\nwait 3\n";
  struct Case {
    const char* what;
    size_t freeBytes;
    std::string script;
    int status;
    const char* message;
    int lines;
  } cases[] = {
      {"no room to open", 0, level, 1, "cannot open the progress store", 1},
      {"room to open, not to save", 40 * 1024, level, 1, "progress could not be saved", 2},
      {"a script that expects it", 40 * 1024, level + "expect save-failed\n", 1,
       "at the end of the run either: Coin, Enemykilled, Perfecthit", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SmallDisk disk("1m");
    REQUIRE_SMALL_DISK(disk);
    TempDir outputs;
    {
      auto s = eng::openSqliteStore(disk.path("progress.db"));
      ASSERT_NE(s.store, nullptr) << s.error;
      s.store->setInt("UnlockAmount", 10);
    }
    disk.fill(c.freeBytes);
    writeBytes(outputs.file("level.scn"), c.script);
    const std::string line = std::string(RELIC_BINARY) + " --headless --script " +
                             outputs.file("level.scn") + " --data-dir " + disk.path("") +
                             " --trace " + outputs.file("trace") + " 2>" + outputs.file("err");
    int status = std::system(line.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    const std::string err = readBytes(outputs.file("err"));
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_NE(err.find("the disk is full"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.lines) << "said once: " << err;
    if (c.freeBytes > 0)
      EXPECT_NE(readBytes(outputs.file("trace")).find("\"type\":\"store-rollback\""),
                std::string::npos);
  }
}

// The lock: a lock file that cannot be used is named as the culprit, not the folder; two folders
// whose stores are links to one file cannot both play on it; and a folder nobody can write is
// looked at without one.
TEST(StoreFaults, TheLockNamesItselfHoldsTheStoresFileAndIsNotNeededToLook) {
  auto tool = [](const std::string& dir, const std::string& command) {
    TempDir outputs;
    const std::string line = std::string(RELIC_BINARY) + " store " + command + " --data-dir " +
                             dir + " >" + outputs.file("out") + " 2>" + outputs.file("err");
    int status = std::system(line.c_str());
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                          readBytes(outputs.file("out")) + readBytes(outputs.file("err")));
  };
  const struct {
    const char* what;
    std::function<void(const std::string& lock)> make;
  } bad[] = {
      {"a folder", [](const std::string& l) { std::filesystem::create_directory(l); }},
      {"a dangling link",
       [](const std::string& l) { std::filesystem::create_symlink("/nonexistent/lock", l); }},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string lock = dir.file(app::kLockFileName);
    c.make(lock);
    auto [status, text] = tool(dir.path().string(), "set Coin 1");
    EXPECT_EQ(status, 1);
    EXPECT_NE(text.find("cannot use the lock file " + lock), std::string::npos) << text;
  }

  TempDir a, b;
  ASSERT_EQ(tool(a.path().string(), "set Coin 4").first, 0);
  std::filesystem::create_symlink(a.file("progress.db"), b.file("progress.db"));
  {
    auto held = app::lockDataDir(a.path().string());
    ASSERT_NE(held.lock, nullptr) << held.error;
    auto second = app::lockDataDir(b.path().string());
    EXPECT_EQ(second.lock, nullptr);
    EXPECT_NE(second.error.find("another copy of the game"), std::string::npos) << second.error;
  }
  EXPECT_NE(app::lockDataDir(b.path().string()).lock, nullptr) << "free once the first let go";

  SmallDisk disk("1m");
  REQUIRE_SMALL_DISK(disk);
  const std::string folder = disk.path("");
  ASSERT_EQ(tool(folder, "set Coin 5").first, 0);
  ASSERT_TRUE(disk.makeReadOnly()) << std::strerror(errno);
  EXPECT_EQ(tool(folder, "get Coin"), std::make_pair(0, std::string("5\n")));
  EXPECT_EQ(tool(folder, "list"), std::make_pair(0, std::string("Coin 5\n")));
}

}  // namespace
