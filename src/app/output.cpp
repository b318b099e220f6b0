#include "app/output.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <utility>
#include <vector>

#include "app/data_dir.h"
#include "platform/services/services.h"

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

namespace {

// Two names of one file: the same device and inode where the file exists (through links), the
// same absolute path where it does not yet.
bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  const bool haveA = ::stat(a.c_str(), &sa) == 0, haveB = ::stat(b.c_str(), &sb) == 0;
  if (haveA && haveB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (haveA != haveB) return false;
  std::error_code ea, eb;
  auto pa = std::filesystem::weakly_canonical(std::filesystem::absolute(a), ea);
  auto pb = std::filesystem::weakly_canonical(std::filesystem::absolute(b), eb);
  return !ea && !eb && pa == pb;
}

}  // namespace

bool checkOutputs(const Options& options, std::string& error) {
  std::vector<std::pair<std::string, std::string>> outputs;  // (option, file)
  if (!options.trace.empty() && options.trace != "-") outputs.push_back({"--trace", options.trace});
  if (!options.record.empty()) outputs.push_back({"--record", options.record});
  if (outputs.empty()) return true;

  // What a run reads or keeps: writing over any of these would lose progress or the script.
  std::vector<std::pair<std::string, std::string>> kept;  // (what, file)
  if (!options.script.empty()) kept.push_back({"the script", options.script});
  const std::string dir = resolveDataDir(options.dataDir);
  if (!dir.empty()) {
    const std::string store = storePath(dir);
    kept.push_back({"the progress store", store});
    kept.push_back({"the progress store's log", store + "-wal"});
    kept.push_back({"the progress store's shared memory", store + "-shm"});
    kept.push_back(
        {"the progress store's lock", (std::filesystem::path(dir) / kLockFileName).string()});
    kept.push_back(
        {"the analytics file", (std::filesystem::path(dir) / eng::kAnalyticsFileName).string()});
  }
  for (size_t i = 0; i < outputs.size(); ++i) {
    const auto& [option, file] = outputs[i];
    for (const auto& [what, path] : kept)
      if (sameFile(file, path)) {
        error = option + " " + file + " would write over " + what + " " + path +
                "; choose another file";
        return false;
      }
    for (size_t j = 0; j < i; ++j)
      if (sameFile(file, outputs[j].second)) {
        error = option + " " + file + " is the file " + outputs[j].first + " writes (" +
                outputs[j].second + "); choose another file";
        return false;
      }
  }
  return true;
}

}  // namespace app
