#include "app/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr char kFolderName[] = "relic-skirmish";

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
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / kFolderName).string();
  const char* homeVar = env("HOME");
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
  auto fail = [&](const std::string& reason) {
    r.error = "cannot use the data folder " + r.path + ": " + reason;
    return r;
  };
  std::error_code ec;
  fs::create_directories(r.path, ec);
  if (ec) return fail(ec.message());
  if (!fs::is_directory(r.path, ec)) return fail("not a folder");
  if (std::string why = tryWrite(r.path); !why.empty()) return fail(why);
  return r;
}

std::string storePath(const std::string& dataDir) {
  return (fs::path(dataDir) / kStoreFileName).string();
}

eng::StoreOpenResult openProgressStore(const std::string& dataDir) {
  return eng::openSqliteStore(storePath(dataDir));
}

}  // namespace app
