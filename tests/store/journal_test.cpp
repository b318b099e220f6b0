// The browser's journal of commits, applied by the store at a start before the game reads it:
// whole or not at all, only the commits after the one the whole copy holds, never stopping the
// game, and written back as it was read.
#include "platform/store/journal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/data_dir.h"
#include "temp_dir.h"

namespace {

using store_test::TempDir;

// The stream is a temporary, so the file is flushed and closed before the next statement runs.
// Binary mode keeps the bytes as given, which the case with CR line ends needs.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The folder's values as "lvl Coin Weapon #Wins".
std::string values(eng::ProgressStore& s) {
  return std::to_string(s.getInt("lvl")) + " " + std::to_string(s.getInt("Coin")) + " " +
         s.getString("Weapon") + " #" + std::to_string(s.getRecordInt("Wins"));
}

// Two commits that follow a copy holding commit 3. Coin goes to 150 and then 140, so the later
// commit must win, and the escapes %20, %25 and %C3%A9 decode to a space, a percent sign and the
// two bytes of one UTF-8 letter.
constexpr const char* kGood =
    "relic-journal 1\n"
    "seq 4\nkey lvl int 4\nkey Coin int 150\nend 4\n"
    "seq 5\nkey Coin int 140\nkey Weapon text Axe%20of%25%C3%A9\nrecord Wins int 2\nend 5\n";

// The copied number decides which commits count. With kGood, 3 applies commits 4 and 5, 4 applies
// only 5 and leaves lvl at 3, 5 applies none, and 2 refuses the journal because commit 3 is
// missing. No copied file counts as commit 0, so a journal must then begin at 1. A fault in a
// later commit refuses the good ones before it too, and the store still opens, with one warning.
TEST(Journal, AppliedWholeOrNotAtAllAfterTheCopiedCommit) {
  // What values() gives for the rows saved below; a refused or stale journal must leave exactly
  // this.
  const std::string before = "3 100 Sword #1";
  struct Case {
    const char* name;
    std::string journal;
    const char* copied;  // null: no copied file
    std::string after;
    const char* warning;  // a part of the warning; null: none
  } cases[] = {
      {"good", kGood, "3\n", "4 140 Axe of%\xC3\xA9 #2", nullptr},
      {"the first commits of a new folder",
       "relic-journal 1\nseq 1\nkey Coin int 7\nend 1\nseq 2\nkey lvl int 1\nend 2\n", nullptr,
       "1 7 Sword #1", nullptr},
      {"the copy holds the first", kGood, "4", "3 140 Axe of%\xC3\xA9 #2", nullptr},
      {"stale: the copy holds both", kGood, "5\n", before, nullptr},
      {"empty journal", "relic-journal 1\n", "3\n", before, nullptr},
      {"torn: the last commit has no end",
       "relic-journal 1\nseq 4\nkey lvl int 4\nend 4\nseq 5\nkey Coin int 1\n", "3", before,
       "line 6: commit 5 has no end"},
      {"torn mid-line", "relic-journal 1\nseq 4\nkey lvl int 4\nend 4\nseq 5\nkey Co", "3", before,
       "line 6: cut off"},
      {"empty file", "", "3", before, "line 1: empty"},
      {"another format", "relic-journal 2\nseq 4\nkey lvl int 4\nend 4\n", "3", before,
       "line 1: not a journal"},
      {"numbers going down",
       "relic-journal 1\nseq 5\nkey lvl int 4\nend 5\nseq 4\nkey lvl int 9\nend 4\n", "3", before,
       "line 5: commit 4 does not follow commit 5"},
      {"a commit missing between two",
       "relic-journal 1\nseq 4\nkey lvl int 4\nend 4\nseq 6\nkey Coin int 9\nend 6\n", "3", before,
       "line 5: commit 6 does not follow commit 4"},
      {"commits missing after the copy", kGood, "2\n", before,
       "the whole copy holds commit 2 and the journal begins at 4"},
      {"a journal of a copy that is gone", kGood, nullptr, before, "holds commit 0"},
      {"an integer key holding text", "relic-journal 1\nseq 4\nkey lvl text 4\nend 4\n", "3",
       before, "line 3: a value of the other kind for lvl"},
      {"beyond 32 bits", "relic-journal 1\nseq 4\nkey lvl int 4\nkey Coin int 2147483648\nend 4\n",
       "3", before, "line 4: not a 32-bit integer: Coin"},
      {"a line break in a text", "relic-journal 1\nseq 4\nkey Weapon text A%0AB\nend 4\n", "3",
       before, "line 3: a text a store cannot hold"},
      {"a raw space in a row", "relic-journal 1\nseq 4\nkey Weapon text A B\nend 4\n", "3", before,
       "line 3: a row out of shape"},
      {"a bad escape", "relic-journal 1\nseq 4\nkey Weapon text A%4\nend 4\n", "3", before,
       "line 3: a text a store cannot hold"},
      {"a row outside a commit", "relic-journal 1\nkey lvl int 4\n", "3", before,
       "line 2: a row outside a commit"},
      {"an end of another commit", "relic-journal 1\nseq 4\nkey lvl int 4\nend 3\n", "3", before,
       "line 4: an end of commit 3"},
      {"CR line ends", "relic-journal 1\r\nseq 4\r\nkey lvl int 4\r\nend 4\r\n", "3", before,
       "line 1: not a journal"},
      {"a copied file holding no number", kGood, "3x\n", before, "does not hold a commit's number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string journal = dir.file(app::kJournalFileName);
    const std::string copied = dir.file(app::kCopiedFileName);
    {
      // The starting values are saved and the store closed before the journal is written, because
      // an opening takes in the journal and removes it.
      auto r = app::openProgressStore(dir.path().string());
      ASSERT_NE(r.store, nullptr) << r.error;
      eng::StoreGroup g(*r.store);
      r.store->setInt("lvl", 3);
      r.store->setInt("Coin", 100);
      r.store->setString("Weapon", "Sword");
      r.store->setRecordInt("Wins", 1);
    }
    writeFile(journal, c.journal);
    if (c.copied) writeFile(copied, c.copied);

    auto r = app::openProgressStore(dir.path().string());
    ASSERT_NE(r.store, nullptr) << r.error;
    EXPECT_EQ(values(*r.store), c.after);
    if (c.warning) {
      // ASSERT, so that a missing warning ends the test before the lines below index the list.
      ASSERT_EQ(r.warnings.size(), 1u);
      EXPECT_NE(r.warnings[0].find(c.warning), std::string::npos) << r.warnings[0];
      EXPECT_NE(r.warnings[0].find(journal), std::string::npos) << "the journal is named";
    } else {
      // Comparing with an empty list, instead of asking empty(), prints the unexpected warnings on
      // failure.
      EXPECT_EQ(r.warnings, std::vector<std::string>{});
    }
    // This holds for refused journals as well as applied ones.
    EXPECT_FALSE(std::filesystem::exists(journal)) << "read once, then gone";
    // Closed first, and the journal is gone by now, so the second opening can only take the values
    // from the store's own file.
    r.store.reset();
    auto again = app::openProgressStore(dir.path().string());
    ASSERT_NE(again.store, nullptr) << again.error;
    EXPECT_EQ(values(*again.store), c.after) << "what was applied is in the file";
  }
}

// What the watch hands the page reads back as the same rows, whatever the names and texts hold.
TEST(Journal, RowsReadBackAsWritten) {
  eng::LandedRows rows;
  // The smallest 32-bit integer, written as a subtraction because 2147483648 alone does not fit an
  // int. The name in the next row holds a bare %2 and spaces: unescaped, they would read back as a
  // bad escape and a row out of shape.
  rows.keys = {{"lvl", eng::StoreKind::Int, -2147483647 - 1, {}},
               {"a key %2 with spaces", eng::StoreKind::String, 0, "\xE2\x9C\x93 100% sure"},
               {"Empty", eng::StoreKind::String, 0, ""}};
  rows.records = {{"Wins", eng::StoreKind::Int, 2147483647, {}}};
  // journalRows gives the rows alone; the heading, seq and end lines around them are supplied
  // here.
  std::string text = "relic-journal 1\nseq 12\n" + eng::journalRows(rows) + "end 12\n";
  eng::ParsedJournal parsed = eng::parseJournal(text, {});
  ASSERT_EQ(parsed.error, "");
  ASSERT_EQ(parsed.entries.size(), 1u);
  EXPECT_EQ(parsed.entries[0].seq, 12u);
  EXPECT_EQ(parsed.entries[0].rows.keys, rows.keys);
  EXPECT_EQ(parsed.entries[0].rows.records, rows.records);
}

}  // namespace
