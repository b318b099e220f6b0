#pragma once
// `store list | get KEY | set KEY VALUE`: look at or change the progress store from the command
// line. Only the game's own keys, each with its own kind.
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/store/store.h"

namespace app {

// args: the words after "store", options already removed. list prints "KEY VALUE" a line for
// every stored key, sorted; get prints the bare value (0 or an empty line for a key never
// written); set writes. Returns 0 on success, 2 with one line on err for an unknown command or
// key, a missing or extra argument, or a value that is not a 32-bit integer for an integer key;
// nothing is written then. 1 when the store itself fails (a busy or broken file).
int runStoreCommand(const std::vector<std::string>& args, eng::ProgressStore& store,
                    std::ostream& out, std::ostream& err);

}  // namespace app
