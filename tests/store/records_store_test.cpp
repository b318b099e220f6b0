// The records table beside the progress keys: kept across reopening, saved with the keys of its
// group or not at all, carried over when a damaged store is rebuilt, and invisible to a build
// that only knows the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data_dir.h"
#include "platform/store/store.h"
#include "store_fixture.h"

namespace {

using eng::StoreEntry;
using eng::StoreKind;
using store_test::HeldFile;
using store_test::rawQuery;
using store_test::rawSql;
using store_test::TempDir;

// Both back ends keep records apart from the keys, by name and kind, as the keys are kept.
TEST(RecordsStore, RecordsAreKeptApartFromTheKeys) {
  TempDir dir;
  eng::MemoryStore memory;
  auto opened = eng::openSqliteStore(dir.file("progress.db"));
  ASSERT_NE(opened.store, nullptr) << opened.error;
  for (eng::ProgressStore* s : {static_cast<eng::ProgressStore*>(&memory), opened.store.get()}) {
    std::vector<StoreEntry> writes;
    s->onWrite = [&](const StoreEntry& e) { writes.push_back(e); };
    s->setInt("lvl", 3);
    s->setRecordInt("lvl", 9);
    s->setRecordString("daily.last", "2027-01-02");
    s->setRecordInt("attack.taps", 1);
    s->setRecordInt("attack.taps", 2);
    EXPECT_EQ(s->getInt("lvl"), 3);
    EXPECT_EQ(s->getRecordInt("lvl"), 9);
    EXPECT_EQ(s->getRecordInt("never"), 0);
    EXPECT_EQ(s->getRecordInt("daily.last"), 0) << "the other kind reads as the default";
    EXPECT_EQ(s->getRecordString("daily.last"), "2027-01-02");
    EXPECT_EQ(s->records(),
              (std::vector<StoreEntry>{{"attack.taps", StoreKind::Int, 2, ""},
                                       {"daily.last", StoreKind::String, 0, "2027-01-02"},
                                       {"lvl", StoreKind::Int, 9, ""}}));
    EXPECT_EQ(s->entries().size(), 1u);
    EXPECT_EQ(writes.size(), 1u) << "record writes are not key writes";
  }
  opened.store.reset();
  auto again = eng::openSqliteStore(dir.file("progress.db"));
  ASSERT_NE(again.store, nullptr) << again.error;
  EXPECT_TRUE(again.warnings.empty());
  EXPECT_EQ(again.store->getRecordInt("attack.taps"), 2);
  EXPECT_EQ(again.store->getRecordString("daily.last"), "2027-01-02");
}

// The file keeps the shape an older build checks: the same progress table, file version and
// application id; the records sit in their own table with their own version.
TEST(RecordsStore, TheFileKeepsTheShapeOlderBuildsRead) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  {
    auto r = eng::openSqliteStore(path);
    ASSERT_NE(r.store, nullptr) << r.error;
    r.store->setInt("lvl", 1);
    r.store->setRecordInt("won.easy", 1);
  }
  EXPECT_EQ(rawQuery(path, "PRAGMA user_version"), "1");
  EXPECT_EQ(rawQuery(path, "PRAGMA application_id"), std::to_string(0x52534b01));
  EXPECT_EQ(rawQuery(path, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"),
            "progress|records|records_version");
  EXPECT_EQ(rawQuery(path, "SELECT version FROM records_version"), "1");
  EXPECT_EQ(rawQuery(path, "SELECT count(*) FROM progress"), "1");
  EXPECT_EQ(rawQuery(path, "PRAGMA quick_check"), "ok");

  // A file made before the records existed gets the table at its next opening, its keys as
  // they were; looking at it only (the store tool) adds nothing.
  const std::string old = dir.file("old.db");
  {
    auto r = eng::openSqliteStore(old);
    ASSERT_NE(r.store, nullptr);
    r.store->setInt("Coin", 450);
  }
  rawSql(old, "DROP TABLE records; DROP TABLE records_version");
  {
    eng::SqliteStoreOptions onlyLook;
    onlyLook.readOnly = true;
    auto look = eng::openSqliteStore(old, onlyLook);
    ASSERT_NE(look.store, nullptr) << look.error;
    EXPECT_TRUE(look.store->records().empty());
    EXPECT_EQ(look.store->getRecordInt("won.easy"), 0);
  }
  EXPECT_EQ(rawQuery(old, "SELECT count(*) FROM sqlite_schema WHERE name = 'records'"), "0");
  auto r = eng::openSqliteStore(old);
  ASSERT_NE(r.store, nullptr) << r.error;
  EXPECT_EQ(r.store->getInt("Coin"), 450);
  r.store->setRecordInt("won.easy", 2);
  EXPECT_EQ(r.store->getRecordInt("won.easy"), 2);
}

// A group's records and keys land together or not at all, and the ones a failed save kept in
// memory are saved with the next save point.
TEST(RecordsStore, RecordsLandWithTheirGroup) {
  HeldFile f;
  ASSERT_TRUE(f.holder && f.store);

  f.holder->beginGroup();  // the file is held: the next group cannot be saved
  f.store->beginGroup();
  f.store->setInt("lvl", 1);
  f.store->setRecordInt("won.easy", 1);
  f.store->commitGroup();
  EXPECT_EQ(f.rollbacks.size(), 1u);
  EXPECT_EQ(f.holder->getRecordInt("won.easy"), 0);
  EXPECT_EQ(f.holder->getInt("lvl"), 0);
  EXPECT_EQ(f.store->getRecordInt("won.easy"), 1) << "the game reads what it wrote";
  EXPECT_TRUE(f.store->hasUnsaved());
  f.holder->commitGroup();

  EXPECT_TRUE(f.store->saveUnsaved());
  EXPECT_EQ(f.holder->getRecordInt("won.easy"), 1);
  EXPECT_EQ(f.holder->getInt("lvl"), 1);
}

// A store rebuilt because some key broke its rules keeps every record; one whose records
// table is of a format this build does not know keeps the table as it was and plays on.
TEST(RecordsStore, RebuildingAStoreKeepsItsRecords) {
  TempDir dir;
  const std::string path = app::storePath(dir.path().string());
  {
    auto r = eng::openSqliteStore(path);
    ASSERT_NE(r.store, nullptr);
    r.store->setInt("lvl", 7);
    r.store->setRecordInt("boss.5.attempts", 12);
    r.store->setRecordString("daily.last", "2027-01-01");
  }
  rawSql(path,
         "PRAGMA ignore_check_constraints=ON;"
         "INSERT INTO progress VALUES('Coin', 0, 'lots', NULL);"
         "INSERT INTO records VALUES('broken', 0, 'x', NULL);");
  auto r = app::openProgressStore(dir.path().string());
  ASSERT_NE(r.store, nullptr) << r.error;
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("Coin (not an integer)"), std::string::npos) << r.warnings[0];
  EXPECT_EQ(r.store->getInt("lvl"), 7);
  EXPECT_EQ(r.store->records(),
            (std::vector<StoreEntry>{{"boss.5.attempts", StoreKind::Int, 12, ""},
                                     {"daily.last", StoreKind::String, 0, "2027-01-01"}}));
  r.store.reset();

  rawSql(path, "UPDATE records_version SET version = 2");
  auto newer = eng::openSqliteStore(path);
  ASSERT_NE(newer.store, nullptr) << newer.error;
  ASSERT_EQ(newer.warnings.size(), 1u);
  EXPECT_NE(newer.warnings[0].find("records are not kept"), std::string::npos);
  EXPECT_EQ(newer.store->getInt("lvl"), 7);
  EXPECT_EQ(newer.store->getRecordInt("boss.5.attempts"), 0);
  newer.store->setRecordInt("boss.5.attempts", 13);
  newer.store.reset();
  EXPECT_EQ(rawQuery(path, "SELECT ivalue FROM records WHERE name = 'boss.5.attempts'"), "12");
}

}  // namespace
