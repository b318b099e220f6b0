// `store list | get | set` as the command line runs it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/store_command.h"
#include "platform/store/store.h"
#include "temp_dir.h"

namespace {

using eng::StoreEntry;
using eng::StoreKind;

// A table of command lines is run in-process through runStoreCommand, each against a new memory
// store filled by preset, and the status, both output streams and the whole store are compared
// with the row. Rows with status 2 are refused command lines and expect the store unchanged. Two
// further tests cover what the table cannot: entries the command does not know or whose kind is
// not the key's own, and a SQLite store that refuses the write because another connection holds
// it.
struct CommandCase {
  const char* what;
  // The words that follow `store` on the command line.
  std::vector<std::string> args;
  // 0 when done and 2 when the command line is refused; a store that fails gives 1, which the last
  // test checks.
  int status;
  std::string out;
  bool errorLine;                 // exactly one line on err
  std::vector<StoreEntry> after;  // the whole store afterwards
};

// Every case starts from this store.
void preset(eng::ProgressStore& s) {
  s.setInt("lvl", 7);
  s.setString("Weapon", "Hammer_2");
  s.setString("Hammer_2", "Hammer_2");
}

// What entries() returns after preset, in key order; a change to one has to be made in the other.
const std::vector<StoreEntry> kPreset = {
    {"Hammer_2", StoreKind::String, 0, "Hammer_2"},
    {"Weapon", StoreKind::String, 0, "Hammer_2"},
    {"lvl", StoreKind::Int, 7, ""},
};

// The preset with e added, or put in place of the entry with the same key: Coin makes four
// entries, a new Weapon leaves three.
std::vector<StoreEntry> presetWith(StoreEntry e) {
  std::vector<StoreEntry> out;
  for (const auto& p : kPreset)
    if (p.key != e.key) out.push_back(p);
  out.push_back(e);
  // The vectors are compared position by position, so e has to move from the end to where
  // entries() lists it.
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.key < b.key; });
  return out;
}

// Built during static initialisation by calls that read kPreset, so it must stay below it in this
// file. The key's kind, not the look of the value, decides what set accepts: "12" is stored as
// text under Weapon, while "12a" is refused under lvl. An unwritten text key still prints its line
// end.
const std::vector<CommandCase> kCases = {
    {"list", {"list"}, 0, "Hammer_2 Hammer_2\nWeapon Hammer_2\nlvl 7\n", false, kPreset},
    {"get int", {"get", "lvl"}, 0, "7\n", false, kPreset},
    {"get string", {"get", "Weapon"}, 0, "Hammer_2\n", false, kPreset},
    {"get unwritten int", {"get", "Coin"}, 0, "0\n", false, kPreset},
    {"get unwritten string", {"get", "Sword_1"}, 0, "\n", false, kPreset},
    {"set int",
     {"set", "Coin", "1350"},
     0,
     "",
     false,
     presetWith({"Coin", StoreKind::Int, 1350, ""})},
    {"set negative int",
     {"set", "Coin", "-5"},
     0,
     "",
     false,
     presetWith({"Coin", StoreKind::Int, -5, ""})},
    {"set lowest int",
     {"set", "lvl", "-2147483648"},
     0,
     "",
     false,
     presetWith({"lvl", StoreKind::Int, INT32_MIN, ""})},
    {"set highest int",
     {"set", "lvl", "2147483647"},
     0,
     "",
     false,
     presetWith({"lvl", StoreKind::Int, INT32_MAX, ""})},
    {"set string",
     {"set", "Weapon", "Spear_4"},
     0,
     "",
     false,
     presetWith({"Weapon", StoreKind::String, 0, "Spear_4"})},
    {"set string with spaces",
     {"set", "Weapon", "a b"},
     0,
     "",
     false,
     presetWith({"Weapon", StoreKind::String, 0, "a b"})},
    {"set digits into a string key",
     {"set", "Weapon", "12"},
     0,
     "",
     false,
     presetWith({"Weapon", StoreKind::String, 0, "12"})},
    {"no command", {}, 2, "", true, kPreset},
    {"unknown command", {"delete", "lvl"}, 2, "", true, kPreset},
    {"get unknown key", {"get", "coin"}, 2, "", true, kPreset},
    {"get without key", {"get"}, 2, "", true, kPreset},
    {"set unknown key", {"set", "Gold", "5"}, 2, "", true, kPreset},
    {"set without value", {"set", "lvl"}, 2, "", true, kPreset},
    {"set extra word", {"set", "lvl", "1", "2"}, 2, "", true, kPreset},
    {"list extra word", {"list", "lvl"}, 2, "", true, kPreset},
    {"fraction", {"set", "lvl", "1.5"}, 2, "", true, kPreset},
    {"trailing letters", {"set", "lvl", "12a"}, 2, "", true, kPreset},
    {"leading space", {"set", "lvl", " 12"}, 2, "", true, kPreset},
    {"hex", {"set", "lvl", "0x10"}, 2, "", true, kPreset},
    {"empty value for an int", {"set", "lvl", ""}, 2, "", true, kPreset},
    {"sign only", {"set", "lvl", "-"}, 2, "", true, kPreset},
    {"above 32 bits", {"set", "lvl", "2147483648"}, 2, "", true, kPreset},
    {"below 32 bits", {"set", "lvl", "-2147483649"}, 2, "", true, kPreset},
};

TEST(StoreCommand, StatusOutputAndStoreForEachCase) {
  for (const CommandCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // New for each case, so that one row's set cannot show up in the next.
    eng::MemoryStore store;
    preset(store);
    std::ostringstream out, err;
    EXPECT_EQ(app::runStoreCommand(c.args, store, out, err), c.status);
    EXPECT_EQ(out.str(), c.out);
    if (c.errorLine) {
      // Kept in a variable because each str() call returns a new string, and begin and end must
      // come from the same one.
      const std::string e = err.str();
      EXPECT_FALSE(e.empty());
      EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    } else {
      EXPECT_EQ(err.str(), "");
    }
    // Checked for refused commands too, which shows they wrote nothing before giving up.
    EXPECT_EQ(store.entries(), c.after);
  }
}

TEST(StoreCommand, ListShowsKeysOutsideTheGamesSetToo) {
  // A key from elsewhere is still in the file; list hides nothing.
  eng::MemoryStore store;
  store.setInt("zz_other", 1);
  // Text under a key whose own kind is integer, so that list and get have to differ.
  store.setString("Coin", "text");
  std::ostringstream out, err;
  EXPECT_EQ(app::runStoreCommand({"list"}, store, out, err), 0);
  EXPECT_EQ(out.str(), "Coin text\nzz_other 1\n");
  // get of a known key reads it with the key's own kind.
  std::ostringstream out2;
  EXPECT_EQ(app::runStoreCommand({"get", "Coin"}, store, out2, err), 0);
  // The stored text does not count as an integer, so get prints the default 0 where list showed
  // "text".
  EXPECT_EQ(out2.str(), "0\n");
}

TEST(StoreCommand, AFailingStoreFailsTheCommand) {
  store_test::TempDir dir;
  const std::string path = dir.file("progress.db");
  auto holder = eng::openSqliteStore(path);
  // A second connection to the same file, with a short wait for a lock so that the refused write
  // below fails quickly.
  auto r = eng::openSqliteStore(path, {.busyTimeoutMs = 20,
                                       .readOnly = false,
                                       .kindOf = {},
                                       .salvageStep = {},
                                       .journalPath = {},
                                       .copiedPath = {}});
  ASSERT_NE(r.store, nullptr) << r.error;
  bool ownHandlerCalled = false;
  r.store->onError = [&](const std::string&) { ownHandlerCalled = true; };

  holder.store->beginGroup();
  // The uncommitted write keeps SQLite's single write lock with holder, so the other connection
  // cannot write until the commit below.
  holder.store->setInt("lvl", 1);
  std::ostringstream out, err;
  // Status 1 rather than 2: the words are valid and it is the store that fails.
  EXPECT_EQ(app::runStoreCommand({"set", "Coin", "5"}, *r.store, out, err), 1);
  EXPECT_NE(err.str().find("Coin"), std::string::npos) << err.str();
  holder.store->commitGroup();

  // The command's own reporting ends with it.
  EXPECT_FALSE(ownHandlerCalled);
  // No group is open here, so this commit is reported as an error, which shows that the caller's
  // handler is back in place after the command.
  r.store->commitGroup();
  EXPECT_TRUE(ownHandlerCalled);
}

}  // namespace
