#include "app/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace app {

bool finishStandardOutput(std::string& error) {
  errno = 0;
  std::cout.flush();
  bool ok = !std::cout.fail();
  if (std::fflush(stdout) != 0) ok = false;
  int flushErrno = errno;
  if (std::ferror(stdout)) ok = false;
  // The close is the last chance for the system to report a lost write (a file on a network
  // disk reports it only here).
  if (std::fclose(stdout) != 0) ok = false;
  if (!ok) {
    int e = flushErrno ? flushErrno : errno;
    error = e ? std::strerror(e) : "the write failed";
  }
  return ok;
}

}  // namespace app
