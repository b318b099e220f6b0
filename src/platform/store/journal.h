#pragma once
// The journal of landed commits. In the browser the whole data folder is copied to the browser's
// storage after each commit, which takes tens of milliseconds; a tab closed meanwhile would lose
// the commit. So the page also keeps each commit's rows, numbered, in a small storage transaction
// of its own, and every whole copy of the folder carries the number of the last commit it holds
// (the copied file). At the next start the page writes the entries numbered after it to the
// journal file beside the store, and the store applies them in one group before the game reads it.
//
// The journal file, one line each (LF ends), names and texts percent-encoded (every byte outside
// '!'..'~', and '%'):
//   relic-journal 1
//   seq 7
//   key lvl int 5
//   record BestCombo int 12
//   key Name text A%20B
//   end 7
// Entries are numbered one after another; an entry's rows are its keys' and records' values after
// its commit, so applying entries in order leaves the values of the last.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/store.h"

namespace eng {

// What one commit landed: the value of each key and record it changed.
struct LandedRows {
  std::vector<StoreEntry> keys, records;
  bool empty() const { return keys.empty() && records.empty(); }
};

// An entry's rows as the journal's lines, without its numbering lines (the page numbers it).
std::string journalRows(const LandedRows& rows);

struct JournalEntry {
  uint64_t seq = 0;
  LandedRows rows;
};

struct ParsedJournal {
  std::vector<JournalEntry> entries;
  std::string error;  // "line N: why"; empty when the whole text reads
};

// Reads a journal's text whole or not at all: any fault (a torn last entry, a line out of shape,
// a number that does not follow the one before, a value a key of the given kind cannot hold, a text
// with a control character) gives the error and no entries.
ParsedJournal parseJournal(
    const std::string& text,
    const std::function<std::optional<StoreKind>(const std::string&)>& kindOf);

// The journal file's entries numbered after the copied file's number (0 when there is no copied
// file) are applied to store in one group, and the journal file is removed. A journal or copied
// file that cannot be read, or a journal whose first such entry is not the one right after the
// copy's, is named in a warning and the journal is not applied at all; a group
// that cannot be saved stays in memory, as any failed save does, and is saved at the next save
// point. Nothing here stops the game from starting. No journal file: nothing happens.
void applyJournal(ProgressStore& store, const std::string& journalPath,
                  const std::string& copiedPath,
                  const std::function<std::optional<StoreKind>(const std::string&)>& kindOf,
                  std::vector<std::string>& warnings);

}  // namespace eng
