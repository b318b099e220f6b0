#pragma once
// The progress store: everything the game remembers between runs, as 32-bit integers and strings
// by case-sensitive key. Two back ends: an in-memory one (tests, throwaway runs) and an SQLite
// file that survives a killed process.
//
// The game never checks a stored value and never handles an error, so nothing here throws:
// a failure at run time is reported through onError and the game carries on.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class StoreKind { Int, String };

struct StoreEntry {
  std::string key;
  StoreKind kind = StoreKind::Int;
  int32_t intValue = 0;
  std::string stringValue;

  bool operator==(const StoreEntry&) const = default;
};

// A group of writes (or a single write) that could not be saved: the file kept its old values.
struct StoreRollback {
  std::string reason;  // "the disk is full", "the file is in use by another program", ...
  // Every key whose written value is not in the file, with the value the file keeps (a key the
  // file does not hold reads 0 or empty, as never written).
  std::vector<StoreEntry> restored;
};

class ProgressStore {
 public:
  virtual ~ProgressStore() = default;

  // A key never written reads 0 / "". A key written with the other kind reads as the default
  // too; writing it with the other kind replaces the old value and kind.
  virtual int32_t getInt(const std::string& key) = 0;
  virtual void setInt(const std::string& key, int32_t value) = 0;
  virtual std::string getString(const std::string& key) = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;
  // The key's entry as a read sees it; nothing for a key never written. Only a key declared
  // with a default of its own needs to know.
  virtual std::optional<StoreEntry> find(const std::string& key) = 0;

  // Every stored key, sorted by key (byte order): what the file holds, without writes still
  // waiting to be saved.
  virtual std::vector<StoreEntry> entries() = 0;

  // Groups writes: they land together or not at all. Groups nest; only the outermost commit
  // makes them durable. Reads inside a group see the group's writes.
  virtual void beginGroup() = 0;
  virtual void commitGroup() = 0;

  // Writes that could not be saved are kept in memory (reads see them) and saved with the next
  // group or write, the next save point; this tries that at once. Whether nothing is left
  // unsaved.
  virtual bool saveUnsaved() { return true; }
  virtual bool hasUnsaved() const { return false; }
  // The keys whose writes are kept in memory only, sorted.
  virtual std::vector<std::string> unsavedKeys() const { return {}; }

  // Records: figures the game keeps about the player (taps, streaks, bosses), by name, in a table
  // of their own beside the keys. They follow the keys' rules (a name never written reads 0 or
  // "", the other kind reads as the default) and land in the same groups, so a group's records
  // and keys are saved together or not at all. Not reported to onWrite: the keys' writes are
  // the game's own interface, and the records are not among them.
  virtual int32_t getRecordInt(const std::string& name) = 0;
  virtual std::string getRecordString(const std::string& name) = 0;
  virtual void setRecordInt(const std::string& name, int32_t value) = 0;
  virtual void setRecordString(const std::string& name, const std::string& value) = 0;
  // Every record, sorted by name.
  virtual std::vector<StoreEntry> records() = 0;

  // Told after every successful write, in write order (the run's trace listens here).
  std::function<void(const StoreEntry&)> onWrite;
  // Told of every failure at run time, one line each. Empty: the failure goes to the game's log
  // as a warning.
  std::function<void(const std::string&)> onError;
  // Told when writes could not be saved and the file went back to its old values.
  std::function<void(const StoreRollback&)> onRollback;
  // Told when writes kept in memory after a failure were saved at a later save point.
  std::function<void(const std::vector<StoreEntry>&)> onLateSave;

 protected:
  void reportWrite(const StoreEntry& entry);
  void reportError(const std::string& message);
};

// Scoped group: begins in the constructor, commits in the destructor.
class StoreGroup {
 public:
  explicit StoreGroup(ProgressStore& store) : store_(store) { store_.beginGroup(); }
  ~StoreGroup() { store_.commitGroup(); }
  StoreGroup(const StoreGroup&) = delete;
  StoreGroup& operator=(const StoreGroup&) = delete;

 private:
  ProgressStore& store_;
};

class MemoryStore : public ProgressStore {
 public:
  int32_t getInt(const std::string& key) override;
  void setInt(const std::string& key, int32_t value) override;
  std::string getString(const std::string& key) override;
  void setString(const std::string& key, const std::string& value) override;
  std::optional<StoreEntry> find(const std::string& key) override;
  std::vector<StoreEntry> entries() override;
  void beginGroup() override;
  void commitGroup() override;
  int32_t getRecordInt(const std::string& name) override;
  std::string getRecordString(const std::string& name) override;
  void setRecordInt(const std::string& name, int32_t value) override;
  void setRecordString(const std::string& name, const std::string& value) override;
  std::vector<StoreEntry> records() override;

 private:
  std::map<std::string, StoreEntry, std::less<>> entries_, records_;
  int groupDepth_ = 0;
};

struct SqliteStoreOptions {
  // How long a write waits for another process holding the file before it gives up.
  int busyTimeoutMs = 3000;
  // Only look (the store tool's list and get): never create, set up, repair or move the file;
  // what would be repaired is an error instead. A missing file reads as an empty store.
  bool readOnly = false;
  // The kind a key's row must have, for the keys the caller knows; a row of another kind breaks
  // its key's rules. Empty: any kind.
  std::function<std::optional<StoreKind>(const std::string& key)> kindOf;
  // For tests: called after each step of a salvage ("built", "ready", "moved-aside",
  // "swapped"), where a test ends the process to see that a start after it loses nothing.
  std::function<void(const char* step)> salvageStep;
  // The browser's journal of commits and the file naming the last commit its whole copy of the
  // folder holds (platform/store/journal.h): applied once the store is open, before anyone reads
  // it. Empty: no journal.
  std::string journalPath, copiedPath;
};

struct StoreOpenResult {
  std::unique_ptr<ProgressStore> store;  // null when error is set
  std::string error;                     // one line
  std::vector<std::string> warnings;     // e.g. an unreadable file that was moved aside
};

// Opens the SQLite store at path, creating the file if needed (not its folder). The records live
// in a table of their own with its own format version, so the progress table and the file's
// version stay as older builds know them; a records table of a format this build does not know
// is left alone (its records read as never written and are not saved, with a warning). A store
// whose rows break their keys' rules (an integer key holding text, a value outside 32 bits, a key
// of the other kind) keeps every row that passes: a fresh store with the good rows and every other
// table of the file is built beside it, the file is moved aside as below, the fresh one takes its
// name, and a warning names the keys that were reset to their defaults; a start after a kill at
// any step of this finds every good row (it finishes or redoes the salvage). A file that
// is not a readable store of ours (garbage, truncated, another program's database) is renamed next
// to itself as "<name>.corrupt-YYYYMMDD-HHMMSS" (with "-2", "-3"... if that name is taken; never
// overwriting anything), a warning says so, and a fresh store is created. A path that cannot be
// created or written, or a file held by another process beyond the busy timeout, gives an error
// and no store.
StoreOpenResult openSqliteStore(const std::string& path, const SqliteStoreOptions& options = {});

}  // namespace eng
