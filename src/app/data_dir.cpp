/*
 * Finds the folder for saved progress, makes it usable, and guards it against a second running
 * copy. prepareDataDir comes first, since neither the lock nor the store creates the folder they
 * work in. Failures come back as text in the result, ready to show to the player.
 */
#include "app/data_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "data/keys.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr char kFolderName[] = "relic-skirmish";

// The entry's strings live in buf, so the path is copied into the returned string. An unknown user
// is not an error for getpwuid_r: it returns 0 and leaves found null.
std::string accountHome() {
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

// Creates and removes a file in dir: the only sure test of writing (permission bits say nothing
// for root, read-only mounts or full disks).
std::string tryWrite(const std::string& dir) {
  // mkstemp replaces the X's in place, so the string must be writable and afterwards holds the
  // name to unlink. The unique name keeps two copies from colliding.
  std::string pattern = (fs::path(dir) / ".write-test-XXXXXX").string();
  int fd = mkstemp(pattern.data());
  if (fd < 0) return std::strerror(errno);
  close(fd);
  unlink(pattern.c_str());
  return {};
}

}  // namespace

EnvLookup processEnv() {
  return [](const char* name) { return std::getenv(name); };
}

std::string resolveDataDir(const std::string& option, const EnvLookup& env) {
  if (!option.empty()) return option;
  const char* xdg = env("XDG_DATA_HOME");
  // "/data" gives /data/relic-skirmish, while a relative or empty value falls through to HOME.
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / kFolderName).string();
  const char* homeVar = env("HOME");
  // An empty HOME is treated like an unset one.
  std::string home = homeVar && *homeVar ? homeVar : accountHome();
  if (home.empty()) return {};
  return (fs::path(home) / ".local" / "share" / kFolderName).string();
}

DataDirResult prepareDataDir(const std::string& option, const EnvLookup& env) {
  DataDirResult r;
  r.path = resolveDataDir(option, env);
  if (r.path.empty()) {
    r.error = "no data folder: HOME is not set; choose one with --data-dir DIR";
    return r;
  }
  // The path stays filled in on failure; callers tell success by the empty error.
  auto fail = [&](const std::string& reason) {
    r.error = "cannot use the data folder " + r.path + ": " + reason;
    return r;
  };
  std::error_code ec;
  // A folder that already exists is not an error here.
  fs::create_directories(r.path, ec);
  if (ec) return fail(ec.message());
  if (!fs::is_directory(r.path, ec)) return fail("not a folder");
  if (std::string why = tryWrite(r.path); !why.empty()) return fail(why);
  return r;
}

std::string storePath(const std::string& dataDir) {
  return (fs::path(dataDir) / kStoreFileName).string();
}

eng::StoreOpenResult openProgressStore(const std::string& dataDir, bool readOnly) {
  eng::SqliteStoreOptions options;
  options.readOnly = readOnly;
  options.kindOf = [](const std::string& key) -> std::optional<eng::StoreKind> {
    if (const data::KeyInfo* k = data::findKey(key)) return k->kind;
    return std::nullopt;
  };
  return eng::openSqliteStore(storePath(dataDir), options);
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

// Tries without blocking every 50 ms, so the wait can be bounded. With waitMs 120 it tries at 0,
// 50, 100 and 150 ms and then gives up; with 0 it tries once.
DataDirLockResult lockDataDir(const std::string& dataDir, int waitMs) {
  DataDirLockResult r;
  const std::string path = (fs::path(dataDir) / kLockFileName).string();
  // O_CLOEXEC keeps a program started by the game from inheriting the descriptor and holding the
  // lock after the game has ended.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    r.error = "cannot use the data folder " + dataDir + ": " + std::strerror(errno);
    return r;
  }
  for (int waited = 0;; waited += 50) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    // Saved at once, because close() may overwrite errno before the message is built.
    const int e = errno;
    if (e == EINTR) continue;
    if (e != EWOULDBLOCK) {
      // A file system without locks (some network mounts): play on, as before there was one.
      if (e == ENOLCK || e == EINVAL || e == ENOSYS || e == EOPNOTSUPP) break;
      ::close(fd);
      r.error = "cannot use the data folder " + dataDir + ": " + std::strerror(e);
      return r;
    }
    if (waited >= waitMs) {
      ::close(fd);
      r.error = "another copy of the game is using the progress in " + dataDir + "; close it first";
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // From here the lock object owns the descriptor. It is also returned when the file system has no
  // locks, so a non-null lock does not prove exclusive use.
  r.lock = std::make_unique<DataDirLock>(fd);
  return r;
}

}  // namespace app
