// The browser build copies the data folder out after each landed write: the watch must say so
// after every write outside a group and after the outermost commit only, and pass every write
// and error through as the store it wraps reports them.
#include "platform/store/commit_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommitWatch, ToldOncePerLandedWrite) {
  int landed = 0;
  auto store = eng::watchCommits(std::make_unique<eng::MemoryStore>(), [&] { ++landed; });
  std::vector<std::string> writes;
  store->onWrite = [&](const eng::StoreEntry& e) { writes.push_back(e.key); };

  store->setInt("Coin", 5);
  EXPECT_EQ(landed, 1);
  store->setString("Name", "x");
  EXPECT_EQ(landed, 2);
  {
    eng::StoreGroup outer(*store);
    store->setInt("lvl", 1);
    {
      eng::StoreGroup inner(*store);
      store->setInt("Coin", 9);
    }
    EXPECT_EQ(landed, 2) << "nothing has landed before the outermost commit";
    EXPECT_EQ(store->getInt("Coin"), 9);
  }
  EXPECT_EQ(landed, 3);
  EXPECT_EQ(writes, (std::vector<std::string>{"Coin", "Name", "lvl", "Coin"}));
  EXPECT_EQ(store->entries().size(), 3u);

  std::vector<std::string> errors;
  store->onError = [&](const std::string& m) { errors.push_back(m); };
  store->commitGroup();  // a commit without a group is the wrapped store's error to report
  EXPECT_EQ(errors.size(), 1u);
  store->setInt("Coin", 1);
  EXPECT_EQ(landed, 4) << "an unmatched commit lands nothing and opens no group";
}

}  // namespace
