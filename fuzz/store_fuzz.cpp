// The store's file loading on arbitrary bytes: whatever the file holds (and whatever a log
// beside it holds), opening never crashes; a file that is not a store of ours is moved aside
// with its bytes unchanged and a fresh store takes its place; the store that opens works and
// opens again cleanly.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/store/store.h"

namespace fs = std::filesystem;

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

const fs::path& folder() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "relic-fuzz-store-XXXXXX").string();
    check(mkdtemp(pattern.data()) != nullptr);
    return fs::path(pattern);
  }();
  return dir;
}

void writeFile(const fs::path& p, const uint8_t* data, size_t size) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path dir = folder();
  for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
  const fs::path db = dir / "progress.db";

  // The first byte, when odd, splits the rest into the file and a log left beside it.
  size_t fileSize = size;
  const uint8_t* file = data;
  if (size >= 2 && (data[0] & 1)) {
    file = data + 2;
    fileSize = (size - 2) * data[1] / 255;
    writeFile(dir / "progress.db-wal", file + fileSize, size - 2 - fileSize);
  }
  writeFile(db, file, fileSize);
  const std::string original(reinterpret_cast<const char*>(file), fileSize);

  {
    auto opened =
        eng::openSqliteStore(db.string(), {.busyTimeoutMs = 0, .readOnly = false, .kindOf = {}});
    if (!opened.store) std::fprintf(stderr, "no store: %s\n", opened.error.c_str());
    check(opened.store != nullptr);
    eng::ProgressStore& s = *opened.store;
    s.onError = [](const std::string&) {};
    if (!opened.warnings.empty()) {
      int moved = 0;
      for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("progress.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos && name.find("-journal") == std::string::npos) {
          check(readFile(e.path()) == original);
          ++moved;
        }
      }
      check(moved == 1);
      check(s.entries().empty());
    }
    for (const eng::StoreEntry& e : s.entries()) {
      if (e.kind == eng::StoreKind::Int)
        check(s.getInt(e.key) == e.intValue);
      else
        check(s.getString(e.key) == e.stringValue);
    }
    {
      eng::StoreGroup group(s);
      s.setInt("Coin", s.getInt("Coin") + 1);
      s.setString("Weapon", "Axe_2");
    }
  }
  auto again =
      eng::openSqliteStore(db.string(), {.busyTimeoutMs = 0, .readOnly = false, .kindOf = {}});
  if (!again.store || !again.warnings.empty())
    std::fprintf(stderr, "reopening: %s\n",
                 again.store ? again.warnings[0].c_str() : again.error.c_str());
  check(again.store != nullptr && again.warnings.empty());
  check(again.store->getString("Weapon") == "Axe_2");
  return 0;
}
