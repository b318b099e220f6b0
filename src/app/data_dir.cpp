#include "app/data_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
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

DataDirResult prepareDataDir(const std::string& option, const EnvLookup& env, LockUse use) {
  DataDirResult r;
  r.path = resolveDataDir(option, env);
  if (r.path.empty()) {
    r.error = "no data folder: HOME is not set; choose one with --data-dir DIR";
    return r;
  }
  auto fail = [&](const std::string& reason) {
    r.error = "cannot use the data folder " + r.path + ": " + reason;
    return r;
  };
  std::error_code ec;
  if (use == LockUse::Look) {
    // Looking needs a folder to read, not one to write in; a missing one holds no progress.
    struct stat st;
    if (::stat(r.path.c_str(), &st) != 0) {
      if (errno != ENOENT) return fail(std::strerror(errno));
      r.missing = true;
    } else if (!S_ISDIR(st.st_mode)) {
      return fail("not a folder");
    }
    return r;
  }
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
  options.journalPath = (fs::path(dataDir) / kJournalFileName).string();
  options.copiedPath = (fs::path(dataDir) / kCopiedFileName).string();
  options.kindOf = [](const std::string& key) -> std::optional<eng::StoreKind> {
    if (const data::KeyInfo* k = data::findKey(key)) return k->kind;
    return std::nullopt;
  };
  return eng::openSqliteStore(storePath(dataDir), options);
}

DataDirLock::~DataDirLock() {
  // The store's descriptor goes last, after the store itself has closed (its owner closes it
  // first): closing a descriptor of the file would drop SQLite's own locks on it.
  if (fd_ >= 0) ::close(fd_);
  if (storeFd_ >= 0) ::close(storeFd_);
}

namespace {

enum class Held { Taken, Busy, NoLocks, Failed };

// Takes an exclusive lock on fd, waiting up to waitMs while another process holds it.
Held takeLock(int fd, int waitMs, int& error) {
  for (int waited = 0;; waited += 50) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Held::Taken;
    error = errno;
    if (error == EINTR) continue;
    // A file system without locks (some network mounts): play on, as before there was one.
    if (error == ENOLCK || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
      return Held::NoLocks;
    if (error != EWOULDBLOCK) return Held::Failed;
    if (waited >= waitMs) return Held::Busy;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

DataDirLockResult lockDataDir(const std::string& dataDir, int waitMs, LockUse use) {
  DataDirLockResult r;
  const std::string path = (fs::path(dataDir) / kLockFileName).string();
  const std::string busy =
      "another copy of the game is using the progress in " + dataDir + "; close it first";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 && use == LockUse::Look && (errno == EROFS || errno == EACCES) &&
      ::access(dataDir.c_str(), W_OK) != 0) {
    // A folder nobody here can write: no game can be saving in it, and looking needs no lock.
    r.lock = std::make_unique<DataDirLock>(-1);
    return r;
  }
  if (fd < 0) {
    r.error = "cannot use the lock file " + path + ": " + std::strerror(errno);
    return r;
  }
  int error = 0;
  switch (takeLock(fd, waitMs, error)) {
    case Held::Taken:
    case Held::NoLocks:
      break;
    case Held::Busy:
      ::close(fd);
      r.error = busy;
      return r;
    case Held::Failed:
      ::close(fd);
      r.error = "cannot use the lock file " + path + ": " + std::strerror(error);
      return r;
  }
  auto lock = std::make_unique<DataDirLock>(fd);
  // Two folders whose stores are links to one file would each hold their own lock file: the
  // store's own file is locked as well, whatever name it is reached by.
  const std::string store = storePath(dataDir);
  int storeFd = ::open(store.c_str(), O_RDONLY | O_CLOEXEC);
  if (storeFd >= 0) {
    switch (takeLock(storeFd, waitMs, error)) {
      case Held::Taken:
      case Held::NoLocks:
        lock->holdAlso(storeFd);
        break;
      case Held::Busy:
        ::close(storeFd);
        r.error = busy + " (its progress store " + store + " is the file another copy plays on)";
        return r;
      case Held::Failed:
        ::close(storeFd);
        r.error = "cannot lock the progress store " + store + ": " + std::strerror(error);
        return r;
    }
  }
  r.lock = std::move(lock);
  return r;
}

}  // namespace app
