#pragma once
// A store that says when its writes have landed: after every write made outside a group and
// after every outermost commit. The browser build copies the data folder to the browser's own
// storage at that moment, so a tab closed right after a win keeps it.
#include <functional>
#include <memory>

#include "platform/store/store.h"

namespace eng {

std::unique_ptr<ProgressStore> watchCommits(std::unique_ptr<ProgressStore> store,
                                            std::function<void()> afterCommit);

}  // namespace eng
