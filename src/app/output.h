#pragma once
// Output that could not be written is a failure, not a success with a short file: every stream
// a run writes is flushed and closed with its result checked.
#include <string>

#include "app/options.h"

namespace app {

// Flushes and closes standard output. False, with the reason, when anything written to it
// (now or earlier) did not arrive: a full disk, a closed pipe.
bool finishStandardOutput(std::string& error);

// False, with a message naming both files, when --trace or --record names a file the run reads
// or keeps (the store and its companions, the lock, the analytics file, the script) or each
// other: such a run is refused before anything is written.
bool checkOutputs(const Options& options, std::string& error);

}  // namespace app
