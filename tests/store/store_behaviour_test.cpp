// What every progress store must do, run over both back ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/store.h"
#include "temp_dir.h"

namespace {

using eng::StoreEntry;
using eng::StoreKind;
using store_test::TempDir;

// Each test body runs once per entry of kBackends, with that entry's open function as the
// fixture's parameter. SetUp opens a store in the test's own folder and collects its onError
// messages in a list that TearDown requires to be empty, so a test that provokes an error has to
// check and clear the list itself. The bodies work through the ProgressStore interface alone,
// which holds both back ends to the same defaults, key matching, listing order, write notices and
// group handling.
struct Backend {
  // Ends the name of each test instance, so it has to be unique and made of characters GoogleTest
  // accepts in a test name.
  const char* name;
  // Opens a store kept in dir; for a persistent back end, the same store again each call.
  std::function<std::unique_ptr<eng::ProgressStore>(const TempDir& dir)> open;
};

const Backend kBackends[] = {
    {"Memory", [](const TempDir&) { return std::make_unique<eng::MemoryStore>(); }},
    {"Sqlite",
     [](const TempDir& dir) {
       auto r = eng::openSqliteStore(dir.file("progress.db"));
       // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda must
       // return a store. A failed open goes on to the null check in SetUp.
       EXPECT_EQ(r.error, "");
       EXPECT_TRUE(r.warnings.empty());
       // The move is spelled out because r.store is a member, not a local variable, and a
       // unique_ptr cannot be copied.
       return std::move(r.store);
     }},
};

class StoreBehaviour : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    store = GetParam().open(dir);
    // A fatal failure here makes GoogleTest skip the test body, so the bodies can use store
    // without a null check.
    ASSERT_NE(store, nullptr);
    store->onError = [this](const std::string& m) { errors.push_back(m); };
  }
  // The message is built only when the check fails, so front() is not called on an empty list.
  void TearDown() override { EXPECT_TRUE(errors.empty()) << errors.front(); }

  // Declared before store, so it is destroyed after the store whose file lies in it.
  TempDir dir;
  std::unique_ptr<eng::ProgressStore> store;
  std::vector<std::string> errors;
};

TEST_P(StoreBehaviour, UnwrittenKeysReadAsDefaults) {
  EXPECT_EQ(store->getInt("lvl"), 0);
  EXPECT_EQ(store->getString("Weapon"), "");
  // Asked after the two reads above, so a read that created its key would show up here.
  EXPECT_TRUE(store->entries().empty());
  EXPECT_FALSE(store->find("lvl"));
}

TEST_P(StoreBehaviour, FindTellsAWrittenKeyFromAnUnwrittenOne) {
  // Zero is also what an unwritten key reads as, so getInt could not tell the two apart; find has
  // to.
  store->setInt("lvl", 0);
  store->setString("Weapon", "Axe_2");
  EXPECT_EQ(store->find("lvl"), (StoreEntry{"lvl", StoreKind::Int, 0, {}}));
  EXPECT_EQ(store->find("Weapon"), (StoreEntry{"Weapon", StoreKind::String, 0, "Axe_2"}));
  EXPECT_FALSE(store->find("Coin"));
}

// Each case writes a sequence of values under one key and says what each kind then reads and
// which kind the key is listed with.
struct KindCase {
  const char* what;
  // May write more than once, to show that the last write decides both value and kind.
  std::function<void(eng::ProgressStore&, const std::string& key)> write;
  StoreKind listedAs;
  int32_t intReads;
  std::string stringReads;
};

TEST_P(StoreBehaviour, ValuesReadBackByKindOnly) {
  const int32_t kMin = std::numeric_limits<int32_t>::min();
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  // The length is given because the text holds a zero byte; without it the string would end after
  // "a". The six bytes are a, 0, b, ff, c3 and a9, and ff is never valid UTF-8.
  const std::string bytes("a\0b\xff\xc3\xa9", 6);
  const std::vector<KindCase> cases = {
      {"positive int", [](auto& s, auto& k) { s.setInt(k, 200); }, StoreKind::Int, 200, ""},
      {"lowest int", [&](auto& s, auto& k) { s.setInt(k, kMin); }, StoreKind::Int, kMin, ""},
      {"highest int", [&](auto& s, auto& k) { s.setInt(k, kMax); }, StoreKind::Int, kMax, ""},
      {"int zero", [](auto& s, auto& k) { s.setInt(k, 0); }, StoreKind::Int, 0, ""},
      {"string", [](auto& s, auto& k) { s.setString(k, "Sword_1"); }, StoreKind::String, 0,
       "Sword_1"},
      {"empty string", [](auto& s, auto& k) { s.setString(k, ""); }, StoreKind::String, 0, ""},
      {"digits in a string are no int", [](auto& s, auto& k) { s.setString(k, "42"); },
       StoreKind::String, 0, "42"},
      {"overwritten int", [](auto& s, auto& k) { s.setInt(k, 1), s.setInt(k, -7); }, StoreKind::Int,
       -7, ""},
      {"string replaces int", [](auto& s, auto& k) { s.setInt(k, 5), s.setString(k, "Axe_2"); },
       StoreKind::String, 0, "Axe_2"},
      {"int replaces string", [](auto& s, auto& k) { s.setString(k, "Axe_2"), s.setInt(k, 9); },
       StoreKind::Int, 9, ""},
      {"bytes kept as they are", [&](auto& s, auto& k) { s.setString(k, bytes); },
       StoreKind::String, 0, bytes},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const KindCase& c = cases[i];
    SCOPED_TRACE(c.what);
    // A key per case (k0, k1 and so on) lets the cases share one store without reading each
    // other's values.
    const std::string key = std::string("k").append(std::to_string(i));
    c.write(*store, key);
    EXPECT_EQ(store->getInt(key), c.intReads);
    EXPECT_EQ(store->getString(key), c.stringReads);
    auto all = store->entries();
    auto it = std::find_if(all.begin(), all.end(), [&](auto& e) { return e.key == key; });
    // Has to be fatal, since the next line dereferences the iterator.
    ASSERT_NE(it, all.end());
    EXPECT_EQ(it->kind, c.listedAs);
  }
}

TEST_P(StoreBehaviour, KeysAreCaseSensitiveAndTakenLiterally) {
  // Keys and values that would break SQL pasted together from strings.
  const std::vector<std::string> keys = {
      "Sword_1", "sword_1", "Sword_11", "it's", "x'); DROP TABLE progress; --", "", "%", "_"};
  // Values start at 1 because 0 would look like an unwritten key: "Sword_1" gets 1, "sword_1" gets
  // 2, and "_" gets 8.
  for (size_t i = 0; i < keys.size(); ++i) store->setInt(keys[i], static_cast<int32_t>(i + 1));
  store->setString("q", "'; DELETE FROM progress; --");
  // Read back only after all the writes, so two keys that shared a row would show the later value
  // under the earlier key.
  for (size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(store->getInt(keys[i]), static_cast<int32_t>(i + 1)) << keys[i];
  EXPECT_EQ(store->getString("q"), "'; DELETE FROM progress; --");
  EXPECT_EQ(store->getInt("SWORD_1"), 0);
  EXPECT_EQ(store->entries().size(), keys.size() + 1);
}

TEST_P(StoreBehaviour, EntriesListEveryKeySortedWithItsKind) {
  store->setString("Weapon", "Hammer_3");
  store->setInt("lvl", 4);
  store->setInt("Coin", 350);
  store->setString("Axe_1", "Axe_1");
  // A second write to the same key replaces its entry: lvl is listed once, with 5. It comes after
  // Weapon because capitals sort before small letters in byte order.
  store->setInt("lvl", 5);
  const std::vector<StoreEntry> expected = {
      {"Axe_1", StoreKind::String, 0, "Axe_1"},
      {"Coin", StoreKind::Int, 350, ""},
      {"Weapon", StoreKind::String, 0, "Hammer_3"},
      {"lvl", StoreKind::Int, 5, ""},
  };
  EXPECT_EQ(store->entries(), expected);
}

TEST_P(StoreBehaviour, OnWriteSeesEveryWriteInOrder) {
  std::vector<StoreEntry> seen;
  // For a string entry the check inside only asks that intValue is 0.
  store->onWrite = [&](const StoreEntry& e) {
    // The write has landed by the time the observer hears of it.
    EXPECT_EQ(e.kind == StoreKind::Int ? store->getInt(e.key) : 0, e.intValue);
    seen.push_back(e);
  };
  store->setInt("Coin", 200);
  {
    eng::StoreGroup group(*store);
    store->setString("Weapon", "Spear_6");
    store->setInt("Coin", 100);
  }
  // A read must not be reported, so seen stays at three entries. Both Coin writes are in it, 200
  // and then 100, not merged into one.
  store->getInt("Coin");
  const std::vector<StoreEntry> expected = {
      {"Coin", StoreKind::Int, 200, ""},
      {"Weapon", StoreKind::String, 0, "Spear_6"},
      {"Coin", StoreKind::Int, 100, ""},
  };
  EXPECT_EQ(seen, expected);
}

TEST_P(StoreBehaviour, NestedGroupsReadTheirOwnWritesAndCommitAtTheOutermost) {
  store->beginGroup();
  store->setInt("Coin", 50);
  store->beginGroup();
  // Reads the outer group's 50 from within the inner group and writes 30.
  store->setInt("Coin", store->getInt("Coin") - 20);
  store->commitGroup();
  EXPECT_EQ(store->getInt("Coin"), 30);
  // Still has a group to close. Had the inner commit ended both, this one would be unbalanced, and
  // the error it reports would fail TearDown.
  store->commitGroup();
  EXPECT_EQ(store->getInt("Coin"), 30);
  // After the groups, writes are single again and the store stays usable.
  store->setInt("Coin", 31);
  EXPECT_EQ(store->getInt("Coin"), 31);
}

TEST_P(StoreBehaviour, UnbalancedCommitIsReportedNotFatal) {
  store->commitGroup();
  ASSERT_EQ(errors.size(), 1u);
  // Without this, TearDown would fail the test for the error it has just asked for.
  errors.clear();
  store->setInt("lvl", 2);
  EXPECT_EQ(store->getInt("lvl"), 2);
}

// The last argument names instances after the back end, as in
// Backends/StoreBehaviour.UnwrittenKeysReadAsDefaults/Memory, instead of by index.
INSTANTIATE_TEST_SUITE_P(Backends, StoreBehaviour, testing::ValuesIn(kBackends),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
