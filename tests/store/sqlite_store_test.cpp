// The SQLite store's file: what survives a reopen, what happens to a file that is not a store,
// and the paths it cannot use.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/store/store.h"
#include "store_fixture.h"

namespace {

using eng::StoreEntry;
using eng::StoreKind;
using store_test::HeldFile;
using store_test::rawQuery;
using store_test::rawSql;
using store_test::readBytes;
using store_test::TempDir;
using store_test::writeBytes;

// Opens a store that must open without error or warning. It uses EXPECT because the ASSERT macros
// return void and cannot stand in a function with a result.
std::unique_ptr<eng::ProgressStore> openOk(const std::string& path) {
  auto r = eng::openSqliteStore(path);
  EXPECT_EQ(r.error, "");
  // The message is evaluated only when the check fails, so front() is not reached on an empty
  // list.
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
  // The store is a member of a local result, which a return does not move by itself, and a
  // unique_ptr cannot be copied.
  return std::move(r.store);
}

// A store of ours with a fair number of keys (several pages), closed.
void fillStore(const std::string& path) {
  // The store closes when this function returns. SQLite by default folds the log into the main
  // file when the last connection closes, so callers can copy the main file alone and have every
  // page.
  auto store = openOk(path);
  for (int i = 0; i < 300; ++i) store->setInt("key_" + std::to_string(i), i);
  store->setString("Weapon", std::string(3000, 'w'));
}

// The rows are compared as a whole list, taken before the close and again after reopening. The
// count is 5 although there are six writes, because lvl is written twice and keeps only 13; Axe_1
// counts as a key even though its text is empty.
TEST(SqliteStore, EveryKeySurvivesReopening) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  std::vector<StoreEntry> written;
  {
    auto store = openOk(path);
    store->setInt("lvl", 12);
    store->setInt("Coin", -1);
    store->setString("Weapon", "Special_6");
    store->setString("Special_6", "Special_6");
    store->setInt("lvl", 13);
    store->setString("Axe_1", "");
    written = store->entries();
  }
  auto store = openOk(path);
  EXPECT_EQ(store->entries(), written);
  EXPECT_EQ(store->getInt("lvl"), 13);
  EXPECT_EQ(store->getString("Weapon"), "Special_6");
  EXPECT_EQ(store->getString("Axe_1"), "");
  EXPECT_EQ(written.size(), 5u);
}

TEST(SqliteStore, FileIsInWriteAheadLogMode) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  // The store is a temporary and closes at the end of this statement. Write-ahead mode is recorded
  // in the file itself, so the separate connection of rawQuery still sees it.
  openOk(path)->setInt("lvl", 1);
  EXPECT_EQ(rawQuery(path, "PRAGMA journal_mode"), "wal");
}

TEST(SqliteStore, ReadsSeeWritesOfAnotherConnection) {
  // Two runs of the game at once: each read goes to the file, so neither holds a stale copy.
  TempDir dir;
  const std::string path = dir.file("progress.db");
  auto a = openOk(path);
  auto b = openOk(path);
  // Read once before the other connection writes: a store that cached this 0 would fail the next
  // read.
  EXPECT_EQ(b->getInt("Coin"), 0);
  a->setInt("Coin", 250);
  EXPECT_EQ(b->getInt("Coin"), 250);
  b->setString("Weapon", "Axe_3");
  EXPECT_EQ(a->getString("Weapon"), "Axe_3");
}

// The holder's open group keeps the file locked for writing, so the store's own write fails. The
// value is then kept in memory, read back from there, and saved by the next write that succeeds.
TEST(SqliteStore, ABusyFileIsReportedAndLeftAsItWas) {
  HeldFile f;
  ASSERT_TRUE(f.holder && f.store);
  f.holder->beginGroup();
  f.holder->setInt("Coin", 1);
  f.store->setInt("Coin", 2);
  ASSERT_EQ(f.errors.size(), 1u);
  EXPECT_NE(f.errors[0].find("in use by another program"), std::string::npos) << f.errors[0];
  EXPECT_NE(f.errors[0].find("Coin"), std::string::npos) << f.errors[0];
  ASSERT_EQ(f.rollbacks.size(), 1u);
  EXPECT_EQ(f.rollbacks[0].reason, "the file is in use by another program");
  // The rollback lists what the file holds for the key, not what the game wrote. The holder's 1 is
  // not committed yet, so Coin still reads as the default 0.
  EXPECT_EQ(f.rollbacks[0].restored, (std::vector<StoreEntry>{{"Coin", StoreKind::Int, 0, ""}}));
  f.holder->commitGroup();

  // The file holds the other program's value; the game still reads its own, unsaved.
  EXPECT_EQ(f.holder->getInt("Coin"), 1);
  EXPECT_EQ(f.store->getInt("Coin"), 2);
  EXPECT_TRUE(f.store->hasUnsaved());
  // The file is free now, so this write lands and clears the unsaved state. The error count stays
  // at the one from before.
  f.store->setInt("Coin", 3);
  EXPECT_EQ(f.errors.size(), 1u);
  EXPECT_FALSE(f.store->hasUnsaved());
  EXPECT_EQ(f.holder->getInt("Coin"), 3);
}

// A group whose beginning failed is never saved in part, even if the file becomes free while it is
// open. Its writes stay in memory, its commit reports a rollback, and the next save point outside
// it saves them together.
TEST(SqliteStore, AGroupThatCannotBeginIsKeptWholeForTheNextSavePoint) {
  HeldFile f;
  ASSERT_TRUE(f.holder && f.store);
  std::vector<StoreEntry> late;
  f.store->onLateSave = [&](const std::vector<StoreEntry>& saved) { late = saved; };
  // Gives the file a value other than the default, so that the rollback below must report lvl as 4
  // and not 0.
  f.holder->setInt("lvl", 4);

  f.holder->beginGroup();
  // Order matters here: the group begins while the holder has the file, and the holder lets go
  // only afterwards, so the failure lies in the beginning and not in the writes.
  f.store->beginGroup();
  f.holder->commitGroup();
  // The file is free again, but the group already lost its all-or-nothing footing.
  f.store->setInt("lvl", 5);
  f.store->setInt("Coin", 300);
  EXPECT_EQ(f.store->getInt("lvl"), 5) << "the group reads its own writes";
  f.store->commitGroup();
  EXPECT_FALSE(f.errors.empty());
  // One rollback for the whole group, with both keys at their values in the file: Coin was never
  // saved and reads 0, lvl is the holder's 4.
  ASSERT_EQ(f.rollbacks.size(), 1u);
  EXPECT_EQ(f.rollbacks[0].restored, (std::vector<StoreEntry>{{"Coin", StoreKind::Int, 0, ""},
                                                              {"lvl", StoreKind::Int, 4, ""}}));
  EXPECT_EQ(f.holder->getInt("lvl"), 4);
  EXPECT_EQ(f.holder->getInt("Coin"), 0);
  EXPECT_EQ(f.store->getInt("lvl"), 5);

  // The next save point saves the whole group with its own write.
  f.errors.clear();
  f.store->setString("Weapon", "Axe_1");
  EXPECT_TRUE(f.errors.empty());
  // The late save names only the rows that had been waiting. Weapon belongs to the write that
  // triggered it and is not among them.
  EXPECT_EQ(late, (std::vector<StoreEntry>{{"Coin", StoreKind::Int, 300, ""},
                                           {"lvl", StoreKind::Int, 5, ""}}));
  EXPECT_EQ(f.holder->getInt("lvl"), 5);
  EXPECT_EQ(f.holder->getInt("Coin"), 300);
  EXPECT_EQ(f.holder->getString("Weapon"), "Axe_1");
}

// Builds a file that is not a readable store of ours, in the folder, at path.
struct BadFile {
  const char* what;
  // Called with a new folder for each case. It may leave helper files there, such as whole.db,
  // besides the bad file at path.
  std::function<void(const TempDir& dir, const std::string& path)> make;
};

const std::vector<BadFile>& badFiles() {
  static const std::vector<BadFile> cases = {
      {"random bytes",
       [](const TempDir&, const std::string& path) {
         // A fixed seed gives the same bytes on each run, so a failure can be repeated.
         std::mt19937 rng(7);
         std::string bytes(8192, '\0');
         for (char& c : bytes) c = static_cast<char>(rng());
         writeBytes(path, bytes);
       }},
      {"a short text file",
       [](const TempDir&, const std::string& p) { writeBytes(p, "Coin=200\n"); }},
      {"a header and nothing else",
       [](const TempDir&, const std::string& p) {
         // The length is given because the literal contains a zero byte: the 16 bytes of the
         // header end with it, and a plain string would stop at 15.
         writeBytes(p, std::string("SQLite format 3\0", 16));
       }},
      {"a store cut inside its first page",
       [](const TempDir& dir, const std::string& p) {
         fillStore(dir.file("whole.db"));
         writeBytes(p, readBytes(dir.file("whole.db")).substr(0, 1000));
       }},
      {"a store cut after its first page",
       [](const TempDir& dir, const std::string& p) {
         fillStore(dir.file("whole.db"));
         writeBytes(p, readBytes(dir.file("whole.db")).substr(0, 4096));
       }},
      {"a store cut in half",
       [](const TempDir& dir, const std::string& p) {
         fillStore(dir.file("whole.db"));
         std::string bytes = readBytes(dir.file("whole.db"));
         writeBytes(p, bytes.substr(0, bytes.size() / 2));
       }},
      {"a store missing the end of its last page",
       [](const TempDir& dir, const std::string& p) {
         fillStore(dir.file("whole.db"));
         std::string bytes = readBytes(dir.file("whole.db"));
         // The file no longer ends on a page boundary, while its first page is whole.
         writeBytes(p, bytes.substr(0, bytes.size() - 512));
       }},
      {"a store with a page overwritten",
       [](const TempDir& dir, const std::string& p) {
         fillStore(dir.file("whole.db"));
         std::string bytes = readBytes(dir.file("whole.db"));
         // Replaces the second 4096 bytes with as many others: the size and the first page stay
         // right, so the damage shows only to a check that looks beyond the header.
         bytes.replace(4096, 4096, std::string(4096, '\x5a'));
         writeBytes(p, bytes);
       }},
      {"another program's database",
       [](const TempDir&, const std::string& p) {
         rawSql(p,
                "CREATE TABLE scores(name TEXT, points INTEGER);"
                "INSERT INTO scores VALUES('lvl', 3);");
       }},
      {"another program's table of the same name",
       [](const TempDir&, const std::string& p) {
         // The table's name matches, but plain SQL leaves the application id and user version
         // unset, which a store of ours has.
         rawSql(p,
                "CREATE TABLE progress(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ivalue INTEGER,"
                " svalue TEXT) WITHOUT ROWID; INSERT INTO progress VALUES('Coin', 0, 5, NULL);");
       }},
      {"another program's database with its log",
       [](const TempDir& dir, const std::string& p) {
         // Copied while the other program has it open, so the log holds pages the main
         // file lacks: reading must not fold them in.
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(dir.file("foreign.db").c_str(), &db), SQLITE_OK);
         sqlite3_exec(db,
                      "PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES(1);"
                      "INSERT INTO t VALUES(2);",
                      nullptr, nullptr, nullptr);
         // Both files are copied before the close below, because closing the last connection would
         // fold the log into the main file and delete it.
         writeBytes(p, readBytes(dir.file("foreign.db")));
         writeBytes(p + "-wal", readBytes(dir.file("foreign.db-wal")));
         sqlite3_close(db);
         std::remove(dir.file("foreign.db").c_str());
       }},
      {"a store of a later format",
       [](const TempDir&, const std::string& p) {
         { openOk(p)->setInt("Coin", 9); }
         // A store of ours has user version 1. Only this number changes, so the rest of the file
         // is sound and still has to go aside.
         rawSql(p, "PRAGMA user_version=2");
       }},
  };
  return cases;
}

// "progress.db.corrupt-YYYYMMDD-HHMMSS", with "-N" after it when that name was taken.
bool isAsideName(const std::string& name) {
  const std::string prefix = "progress.db.corrupt-";
  // After the prefix, "20270102-030405" is 15 characters: eight digits, a dash at 8, six digits
  // from 9. With "-2" behind it, the dash is at 15 and the digits start at 16. A log's "-wal"
  // ending fails the digit test, so logs are not counted as copies.
  if (!name.starts_with(prefix)) return false;
  const std::string rest = name.substr(prefix.size());
  auto digits = [&](size_t from, size_t n) {
    // The range is checked first, so a short name gives false instead of an index past its end.
    if (from + n > rest.size()) return false;
    for (size_t i = from; i < from + n; ++i)
      if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return false;
    return true;
  };
  if (!digits(0, 8) || rest.size() < 15 || rest[8] != '-' || !digits(9, 6)) return false;
  if (rest.size() == 15) return true;
  // The size check demands at least one digit after the dash, since a run of zero digits would
  // pass.
  return rest[15] == '-' && rest.size() > 16 && digits(16, rest.size() - 16);
}

TEST(SqliteStore, AFileThatIsNotAStoreIsMovedAsideUnchanged) {
  for (const BadFile& bad : badFiles()) {
    SCOPED_TRACE(bad.what);
    TempDir dir;
    const std::string path = dir.file("progress.db");
    bad.make(dir, path);
    // Some cases leave no such file; the result of the removal is ignored.
    std::remove(dir.file("whole.db").c_str());
    // The bytes of the file and its log are taken before the opening, which moves both away from
    // this path.
    const std::string original = readBytes(path);
    const bool hasLog = std::filesystem::exists(path + "-wal");
    const std::string originalLog = hasLog ? readBytes(path + "-wal") : "";
    ASSERT_FALSE(original.empty());

    auto r = eng::openSqliteStore(path);
    ASSERT_EQ(r.error, "");
    ASSERT_NE(r.store, nullptr);
    ASSERT_EQ(r.warnings.size(), 1u);

    std::vector<std::string> aside;
    for (const auto& name : dir.list())
      if (isAsideName(name)) aside.push_back(name);
    ASSERT_EQ(aside.size(), 1u);
    // Compared inside EXPECT_TRUE, so a failure does not print thousands of raw bytes.
    EXPECT_TRUE(readBytes(dir.file(aside[0])) == original) << "the file moved aside changed";
    if (hasLog) {
      EXPECT_TRUE(readBytes(dir.file(aside[0] + "-wal")) == originalLog) << "its log changed";
    }
    EXPECT_NE(r.warnings[0].find(aside[0]), std::string::npos) << r.warnings[0];

    // The fresh store is empty, works, and is ours on the next open.
    EXPECT_TRUE(r.store->entries().empty());
    r.store->setInt("Coin", 200);
    r.store.reset();
    // openOk also demands that there be no warning, so the fresh file must be accepted as a store
    // and not moved aside again.
    auto again = openOk(path);
    EXPECT_EQ(again->getInt("Coin"), 200);
  }
}

TEST(SqliteStore, ALeftoverLogGoesAsideWithItsFile) {
  // The log belongs to the damaged file: it travels with it, and the fresh store neither
  // replays it nor deletes it.
  TempDir dir;
  const std::string path = dir.file("progress.db");
  // Neither file has a valid SQLite header, and the two differ in size and content, so a mix-up of
  // main file and log would show.
  const std::string main(4096, '\x01'), wal(3000, '\x02');
  writeBytes(path, main);
  writeBytes(path + "-wal", wal);

  auto r = eng::openSqliteStore(path);
  ASSERT_NE(r.store, nullptr) << r.error;
  EXPECT_TRUE(r.store->entries().empty());
  std::string asideMain, asideWal;
  for (const auto& name : dir.list()) {
    if (isAsideName(name)) asideMain = name;
    if (name.find(".corrupt-") != std::string::npos && name.ends_with("-wal")) asideWal = name;
  }
  ASSERT_FALSE(asideMain.empty());
  // The log takes the full new name of its main file, with any number suffix, since SQLite finds a
  // log by adding "-wal" to the file's name.
  EXPECT_EQ(asideWal, asideMain + "-wal");
  EXPECT_TRUE(readBytes(dir.file(asideMain)) == main);
  EXPECT_TRUE(readBytes(dir.file(asideWal)) == wal);
}

// The three openings can fall within one second and so ask for the same time stamp; the number
// after the name then has to keep the copies apart.
TEST(SqliteStore, RepeatedDamageNeverOverwritesAnEarlierCopy) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  const std::vector<std::string> garbage = {std::string(2048, 'a'), std::string(2048, 'b'),
                                            std::string(2048, 'c')};
  for (const std::string& g : garbage) {
    writeBytes(path, g);
    // The store closes at the end of each round, before the next garbage is written over its file.
    auto r = eng::openSqliteStore(path);
    ASSERT_NE(r.store, nullptr) << r.error;
  }
  std::vector<std::string> kept;
  for (const auto& name : dir.list())
    if (isAsideName(name)) kept.push_back(readBytes(dir.file(name)));
  // The garbage is listed in ascending order, so sorting the copies makes the comparison
  // independent of their names.
  std::sort(kept.begin(), kept.end());
  EXPECT_TRUE(kept == garbage) << kept.size() << " copies kept";
}

// No store can be made at these paths, so the result has no store and a one-line error naming the
// path. The missing folder is not created, as the listing at the end shows.
TEST(SqliteStore, APathThatCannotHoldAStoreGivesAnError) {
  TempDir dir;
  writeBytes(dir.file("plain-file"), "x");
  std::filesystem::create_directory(dir.file("folder"));
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"folder missing", dir.file("missing/progress.db")},
      {"under a plain file", dir.file("plain-file/progress.db")},
      {"a folder", dir.file("folder")},
  };
  for (const auto& [what, path] : cases) {
    SCOPED_TRACE(what);
    auto r = eng::openSqliteStore(path);
    EXPECT_EQ(r.store, nullptr);
    EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
  // Nothing that was there was touched.
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"folder", "plain-file"}));
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("folder")));
}

TEST(SqliteStore, AnUnwritableFolderGivesAnError) {
  // Root may write regardless of the mode set below, so the opening would succeed.
  if (geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
  TempDir dir;
  const std::string sub = dir.file("locked");
  std::filesystem::create_directory(sub);
  chmod(sub.c_str(), 0555);
  auto r = eng::openSqliteStore(sub + "/progress.db");
  // The mode is put back before the checks, so the folder is writable again whatever they find.
  chmod(sub.c_str(), 0755);
  EXPECT_EQ(r.store, nullptr);
  EXPECT_FALSE(r.error.empty());
}

}  // namespace
