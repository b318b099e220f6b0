// The browser build journals each landed commit's rows and copies the data folder out after it:
// the watch must say so after every write outside a group and after the outermost commit only,
// with the rows the file took since, and pass every write and error through as the store it
// wraps reports them.
#include "platform/store/commit_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Names and values of a landing's rows, keys then records: "lvl=1", "Name='x'", "#Taps=3".
std::vector<std::string> named(const eng::LandedRows& rows) {
  std::vector<std::string> out;
  for (const auto* list : {&rows.keys, &rows.records})
    for (const eng::StoreEntry& e : *list)
      out.push_back(
          (list == &rows.records ? "#" : "") + e.key + "=" +
          (e.kind == eng::StoreKind::Int ? std::to_string(e.intValue) : "'" + e.stringValue + "'"));
  return out;
}

TEST(CommitWatch, ToldOncePerLandedWriteWithItsRows) {
  std::vector<std::vector<std::string>> landed;
  auto store =
      eng::watchCommits(std::make_unique<eng::MemoryStore>(),
                        [&](const eng::LandedRows& rows) { landed.push_back(named(rows)); });
  std::vector<std::string> writes;
  store->onWrite = [&](const eng::StoreEntry& e) { writes.push_back(e.key); };

  store->setInt("Coin", 5);
  ASSERT_EQ(landed.size(), 1u);
  EXPECT_EQ(landed[0], (std::vector<std::string>{"Coin=5"}));
  store->setString("Name", "x");
  ASSERT_EQ(landed.size(), 2u);
  EXPECT_EQ(landed[1], (std::vector<std::string>{"Name='x'"}));
  {
    eng::StoreGroup outer(*store);
    store->setInt("lvl", 1);
    store->setRecordInt("Taps", 3);
    {
      eng::StoreGroup inner(*store);
      store->setInt("Coin", 7);
      store->setString("Coin", "seven");  // the latest kind and value go
    }
    EXPECT_EQ(landed.size(), 2u) << "nothing has landed before the outermost commit";
    EXPECT_EQ(store->getString("Coin"), "seven");
  }
  ASSERT_EQ(landed.size(), 3u);
  EXPECT_EQ(landed[2], (std::vector<std::string>{"Coin='seven'", "lvl=1", "#Taps=3"}));
  EXPECT_EQ(writes, (std::vector<std::string>{"Coin", "Name", "lvl", "Coin", "Coin"}));
  EXPECT_EQ(store->entries().size(), 3u);

  std::vector<std::string> errors;
  store->onError = [&](const std::string& m) { errors.push_back(m); };
  store->commitGroup();  // a commit without a group is the wrapped store's error to report
  EXPECT_EQ(errors.size(), 1u);
  store->setInt("Coin", 1);
  ASSERT_EQ(landed.size(), 4u) << "an unmatched commit lands nothing and opens no group";
  EXPECT_EQ(landed[3], (std::vector<std::string>{"Coin=1"}));
}

// A store whose file refuses writes while `full` is set: they wait in memory.
class FullDisk : public eng::MemoryStore {
 public:
  bool full = false;
  bool hasUnsaved() const override { return full; }
};

TEST(CommitWatch, WritesTheFileRefusedLandWithTheNextSave) {
  auto inner = std::make_unique<FullDisk>();
  FullDisk& disk = *inner;
  std::vector<std::vector<std::string>> landed;
  auto store = eng::watchCommits(
      std::move(inner), [&](const eng::LandedRows& rows) { landed.push_back(named(rows)); });
  disk.full = true;
  store->setInt("lvl", 2);
  store->setRecordInt("Wins", 1);
  disk.full = false;
  store->setInt("Coin", 9);
  ASSERT_EQ(landed.size(), 3u);
  EXPECT_TRUE(landed[0].empty() && landed[1].empty()) << "the file holds none of them";
  EXPECT_EQ(landed[2], (std::vector<std::string>{"Coin=9", "lvl=2", "#Wins=1"}));
}

}  // namespace
