#pragma once
// What the store tests do to a file as another program would: run SQL on it, read a query's
// rows; and two stores on one file, one holding it while the other tries to save.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/store/store.h"
#include "temp_dir.h"

namespace store_test {

// Runs SQL on the file directly.
inline void rawSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* msg = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
  sqlite3_free(msg);
  sqlite3_close(db);
}

// The first column of every row of a query, joined by "|".
inline std::string rawQuery(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::string out;
  sqlite3_exec(
      db, sql.c_str(),
      [](void* p, int, char** values, char**) {
        auto& s = *static_cast<std::string*>(p);
        if (!s.empty()) s += '|';
        s += values[0] ? values[0] : "";
        return 0;
      },
      &out, nullptr);
  sqlite3_close(db);
  return out;
}

// A store file with two stores open on it: the holder, as a second copy of the game would
// hold it, and the game's own, which waits only 50 ms for a busy file and gathers its errors
// and rollbacks.
struct HeldFile {
  TempDir dir;
  std::string path = dir.file("progress.db");
  std::unique_ptr<eng::ProgressStore> holder;
  std::unique_ptr<eng::ProgressStore> store;
  std::vector<std::string> errors;
  std::vector<eng::StoreRollback> rollbacks;

  HeldFile() {
    auto h = eng::openSqliteStore(path);
    EXPECT_EQ(h.error, "");
    EXPECT_TRUE(h.warnings.empty());
    holder = std::move(h.store);
    eng::SqliteStoreOptions quick;
    quick.busyTimeoutMs = 50;
    auto r = eng::openSqliteStore(path, quick);
    EXPECT_EQ(r.error, "");
    store = std::move(r.store);
    if (!holder || !store) return;
    store->onError = [this](const std::string& m) { errors.push_back(m); };
    store->onRollback = [this](const eng::StoreRollback& rb) { rollbacks.push_back(rb); };
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
};

}  // namespace store_test
