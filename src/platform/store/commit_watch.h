#pragma once
// A store that says when its writes have landed: after every write made outside a group and
// after every outermost commit, with the keys and records the file took since it last said so.
// The browser build keeps those rows in its journal and copies the data folder to the browser's
// own storage at that moment, so a tab closed right after a win keeps it.
#include <functional>
#include <memory>

#include "platform/store/journal.h"
#include "platform/store/store.h"

namespace eng {

// The rows are each key's and record's latest value. Writes the file could not take are held
// back until a later save point saves them (the rows are empty meanwhile, though the watch is
// still told).
std::unique_ptr<ProgressStore> watchCommits(std::unique_ptr<ProgressStore> store,
                                            std::function<void(const LandedRows&)> afterCommit);

}  // namespace eng
