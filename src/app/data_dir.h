#pragma once
// The data folder: where the progress store and the run's files live.
#include <functional>
#include <memory>
#include <string>

#include "platform/store/store.h"

namespace app {

// Reads an environment variable; null when unset. Tests pass their own.
using EnvLookup = std::function<const char*(const char*)>;
EnvLookup processEnv();

// The folder to use: `option` (--data-dir) when given, else $XDG_DATA_HOME/relic-skirmish (an
// absolute XDG_DATA_HOME only, as relative ones are to be ignored), else
// $HOME/.local/share/relic-skirmish (the account's home when HOME is unset). Empty when no
// home can be found either. Touches no file.
std::string resolveDataDir(const std::string& option, const EnvLookup& env = processEnv());

struct DataDirResult {
  std::string path;
  std::string error;     // one line; empty on success
  bool missing = false;  // looking only: the folder does not exist (and holds no progress)
};

// What a copy of the game does with the folder: plays (and writes), or only looks.
enum class LockUse { Write, Look };

// Resolves the folder, creates it with its parents, and checks that a file can be created in it;
// to look, only that it is a folder where it exists.
DataDirResult prepareDataDir(const std::string& option, const EnvLookup& env = processEnv(),
                             LockUse use = LockUse::Write);

inline constexpr char kStoreFileName[] = "progress.db";
// Beside the store, in the browser only: the journal of commits the page hands back at a start,
// and the number of the last commit the browser's whole copy of the folder holds. The page
// (web/page.js) spells them too.
inline constexpr char kJournalFileName[] = "progress.journal";
inline constexpr char kCopiedFileName[] = "progress.copied";
std::string storePath(const std::string& dataDir);

// The progress store of a prepared data folder, with the game's key set: a row of a known key
// in the other kind breaks its key's rules. readOnly: only look (see SqliteStoreOptions).
eng::StoreOpenResult openProgressStore(const std::string& dataDir, bool readOnly = false);

// The data folder held by one copy of the game: an advisory lock on a file beside the store,
// which the system releases when the process ends, however it ends, so a killed game never
// locks the player out. A second copy would play on the same progress and make the level
// cycle drift.
class DataDirLock {
 public:
  explicit DataDirLock(int fd) : fd_(fd) {}
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  void holdAlso(int fd) { storeFd_ = fd; }

 private:
  int fd_;
  int storeFd_ = -1;
};

inline constexpr char kLockFileName[] = "progress.lock";

struct DataDirLockResult {
  std::unique_ptr<DataDirLock> lock;  // null when error is set
  std::string error;                  // one line
};

// Takes the folder's lock, and the store file's own, waiting up to waitMs for another copy to
// let go. Looking in a folder nobody can write needs no lock.
DataDirLockResult lockDataDir(const std::string& dataDir, int waitMs = 0,
                              LockUse use = LockUse::Write);

}  // namespace app
