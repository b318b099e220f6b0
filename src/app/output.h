#pragma once
// Output that could not be written is a failure, not a success with a short file: every stream
// a run writes is flushed and closed with its result checked.
#include <string>

namespace app {

// Flushes and closes standard output. False, with the reason, when anything written to it
// (now or earlier) did not arrive: a full disk, a closed pipe.
bool finishStandardOutput(std::string& error);

}  // namespace app
