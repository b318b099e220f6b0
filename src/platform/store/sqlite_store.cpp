// The SQLite back end: one row per key with its kind, in WAL mode with synchronous=NORMAL, so a
// write that returned survives a killed process and a power cut cannot corrupt the file (it may
// only lose the last writes).
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <string_view>
#include <utility>

#include "platform/store/journal.h"
#include "platform/store/store.h"

namespace eng {

namespace {

// Marks a file as ours: "RSK" and the format generation. Another program's SQLite file, or a
// file of a format we do not know, is not read as ours.
constexpr int32_t kApplicationId = 0x52534b01;
constexpr int kFormatVersion = 1;

// The CHECK keeps every row in a shape that the readers can trust: an integer row holds a 32-bit
// value and no text, a string row holds text and no integer.
constexpr const char* kCreateTable =
    "CREATE TABLE progress("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind INTEGER NOT NULL, "
    "ivalue INTEGER, "
    "svalue TEXT, "
    "CHECK ((kind = 0 AND typeof(ivalue) = 'integer' "
    "AND ivalue BETWEEN -2147483648 AND 2147483647 AND svalue IS NULL) "
    "OR (kind = 1 AND ivalue IS NULL AND typeof(svalue) = 'text'))"
    ") WITHOUT ROWID";

// The records: the same shape of row by name, in a table of their own with its own format
// version, so that neither the progress table nor the file's version changes and an older build
// still opens the file.
constexpr const char* kCreateRecords =
    "CREATE TABLE records("
    "name TEXT PRIMARY KEY NOT NULL, "
    "kind INTEGER NOT NULL, "
    "ivalue INTEGER, "
    "svalue TEXT, "
    "CHECK ((kind = 0 AND typeof(ivalue) = 'integer' "
    "AND ivalue BETWEEN -2147483648 AND 2147483647 AND svalue IS NULL) "
    "OR (kind = 1 AND ivalue IS NULL AND typeof(svalue) = 'text'))"
    ") WITHOUT ROWID";
constexpr const char* kCreateRecordsVersion =
    "CREATE TABLE records_version(version INTEGER NOT NULL)";
constexpr int kRecordsVersion = 1;

constexpr int kKindInt = 0;
constexpr int kKindString = 1;

bool isCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

bool isBusy(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string describe(sqlite3* db, int rc) {
  if (isBusy(rc)) return "the file is in use by another program";
  // SQLite reports a full disk as a plain I/O error on some paths (the log's shared memory,
  // a read that must first write): the system's own code tells.
  const int sys = db ? sqlite3_system_errno(db) : 0;
  if ((rc & 0xff) == SQLITE_FULL ||
      ((rc & 0xff) == SQLITE_IOERR && (sys == ENOSPC || sys == EDQUOT)))
    return "the disk is full";
  const char* msg = db ? sqlite3_errmsg(db) : nullptr;
  return msg && *msg ? msg : sqlite3_errstr(rc);
}

// A prepared statement, reset whenever a use ends so that no read transaction stays open (an
// open one would pin an old snapshot and keep the WAL from being checkpointed).
class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int prepare(sqlite3* db, const char* sql) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

class Use {
 public:
  explicit Use(const Statement& s) : stmt_(s.get()) {}
  ~Use() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  sqlite3_stmt* operator*() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

// Runs SQL that returns at most one interesting value (pragmas); the first column of the first
// row goes to `first` when given.
int run(sqlite3* db, const char* sql, std::string* first = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool haveFirst = false;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (first && !haveFirst) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      *first = text ? reinterpret_cast<const char*>(text) : "";
      haveFirst = true;
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Runs SQL and gathers the first column of every row.
int runLines(sqlite3* db, const char* sql, std::vector<std::string>& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { close(); }
  void close() {
    sqlite3_close_v2(db);
    db = nullptr;
  }
};

enum class Verdict { Ours, Empty, NotAStore, Failed };

struct Inspection {
  Verdict verdict = Verdict::Failed;
  std::string reason;
};

// Decides whether an open file is a store of ours, without changing it: the connection must
// not checkpoint on close, so that a foreign WAL database keeps its bytes as they were.
Inspection inspectSnapshot(sqlite3* db) {
  auto fail = [&](int rc) {
    // A plain error while reading the schema means that SQLite cannot make sense of the file
    // (an unknown schema format number, say): as unreadable as a damaged one.
    if (isCorruption(rc) || (rc & 0xff) == SQLITE_ERROR)
      return Inspection{Verdict::NotAStore, describe(db, rc)};
    return Inspection{Verdict::Failed, describe(db, rc)};
  };
  std::string objects, appId, version;
  if (int rc = run(db, "SELECT count(*) FROM sqlite_schema", &objects); rc != SQLITE_OK)
    return fail(rc);
  if (int rc = run(db, "PRAGMA application_id", &appId); rc != SQLITE_OK) return fail(rc);
  if (int rc = run(db, "PRAGMA user_version", &version); rc != SQLITE_OK) return fail(rc);
  if (objects == "0" && appId == "0" && version == "0") return {Verdict::Empty, {}};
  if (appId != std::to_string(kApplicationId))
    return {Verdict::NotAStore, "it is not a progress store"};
  if (version != std::to_string(kFormatVersion))
    return {Verdict::NotAStore, "unknown store format " + version};

  std::string sql;
  if (int rc =
          run(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'progress'", &sql);
      rc != SQLITE_OK)
    return fail(rc);
  if (sql != kCreateTable) return {Verdict::NotAStore, "its progress table has another shape"};

  // Rows that break the table's CHECK are a matter of single values, which the caller sorts out
  // row by row; anything else the check finds is damage to the file itself.
  std::vector<std::string> problems;
  if (int rc = runLines(db, "PRAGMA quick_check", problems); rc != SQLITE_OK) return fail(rc);
  for (const std::string& line : problems)
    if (line != "ok" && !line.starts_with("CHECK constraint failed"))
      return {Verdict::NotAStore, "damaged: " + line};
  return {Verdict::Ours, {}};
}

// All in one read transaction: read piecemeal, a store that another game sets up at that very
// moment could look half made and be taken for another program's file.
Inspection inspect(sqlite3* db) {
  if (int rc = run(db, "BEGIN"); rc != SQLITE_OK) return {Verdict::Failed, describe(db, rc)};
  Inspection found = inspectSnapshot(db);
  if (!sqlite3_get_autocommit(db)) run(db, "ROLLBACK");
  return found;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

uint32_t bigEndian(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}

// SQLite reads a missing tail of the file as zeros, and a check of the b-trees does not notice
// when what is missing is the inside of a page or a long value's overflow page. The header says
// how long the file must be. While a WAL holds pages the main file may be legitimately shorter
// (a checkpoint cut off half-way), so only a file with no log is judged.
std::string cutShort(const std::string& path) {
  struct stat st;
  if (::stat((path + "-wal").c_str(), &st) == 0 && st.st_size > 0) return {};
  if (::stat(path.c_str(), &st) != 0 || st.st_size == 0) return {};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  std::array<unsigned char, 100> h{};
  size_t got = std::fread(h.data(), 1, h.size(), f);
  std::fclose(f);
  static constexpr char kMagic[] = "SQLite format 3";
  if (got < h.size() || std::memcmp(h.data(), kMagic, sizeof kMagic) != 0) return {};
  uint64_t pageSize = bigEndian(&h[16], 2);
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512) return {};
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size % pageSize != 0) return "the file ends inside a page";
  // The page count in the header holds only when the change counter matches its stamp.
  bool countValid = bigEndian(&h[24], 4) == bigEndian(&h[92], 4);
  uint64_t pages = bigEndian(&h[28], 4);
  if (countValid && pages * pageSize > size) return "the file is cut short";
  return {};
}

// Renames without ever replacing an existing file.
int renameNoReplace(const std::string& from, const std::string& to) {
#if defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // A file system without the flag: a hard link fails on an existing name just the same.
  if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str());
  if (errno == EEXIST) return -1;
  if (exists(to)) {
    errno = EEXIST;
    return -1;
  }
  return std::rename(from.c_str(), to.c_str());
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Moves the file at path aside, with its WAL and shared-memory companions: a WAL left behind
// would be replayed into the fresh store that takes the old name.
bool moveAside(const std::string& path, std::string& target, std::string& error) {
  const std::string base = path + ".corrupt-" + timestamp();
  for (int n = 1;; ++n) {
    target = n == 1 ? base : base + "-" + std::to_string(n);
    if (renameNoReplace(path, target) == 0) break;
    if (errno != EEXIST || n >= 1000) {
      error = "cannot move it aside: " + std::string(std::strerror(errno));
      return false;
    }
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::string from = path + suffix;
    if (!exists(from)) continue;
    if (renameNoReplace(from, target + suffix) != 0) {
      error = "cannot move " + from + " aside: " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

// Binds a row (key, kind, integer, text) to a statement's ?1 to ?4; the entry must outlive the
// statement's step.
void bindEntry(sqlite3_stmt* st, const StoreEntry& e) {
  sqlite3_bind_text(st, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_STATIC);
  if (e.kind == StoreKind::Int) {
    sqlite3_bind_int(st, 2, kKindInt);
    sqlite3_bind_int(st, 3, e.intValue);
    sqlite3_bind_null(st, 4);
  } else {
    sqlite3_bind_int(st, 2, kKindString);
    sqlite3_bind_null(st, 3);
    sqlite3_bind_text(st, 4, e.stringValue.data(), static_cast<int>(e.stringValue.size()),
                      SQLITE_STATIC);
  }
}

// A salvage's copy beside the store: built under the first name, renamed to the second once it
// is whole on disk, and renamed over the store's own name last. A start that finds the second
// finishes the swap; one that finds the first throws that half-built copy away and starts over
// from the original, which is untouched until the copy is whole.
std::string partName(const std::string& path) { return path + ".salvage-part"; }
std::string builtName(const std::string& path) { return path + ".salvaged"; }

// A rename or a removal in the store's folder that must survive a power cut.
void syncFolder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool folderWritable(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash);
  return ::access(dir.c_str(), W_OK) == 0;
}

void removeWithCompanions(const std::string& path) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((path + suffix).c_str());
}

std::string quoted(const std::string& name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Writes the good rows of the store at `from`, and every other table of it as it is, into a new
// file at `to`, whole and synced when this returns true; on false nothing is left at `to`.
bool buildSalvaged(const std::string& from, const std::string& to,
                   const std::vector<StoreEntry>& good, std::string& error) {
  removeWithCompanions(to);
  Connection out;
  int rc =
      sqlite3_open_v2(to.c_str(), &out.db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  auto failed = [&](int code) {
    error = describe(out.db, code);
    out.close();
    removeWithCompanions(to);
    return false;
  };
  if (rc != SQLITE_OK) return failed(rc);
  sqlite3_extended_result_codes(out.db, 1);
  // The original's log stays where it is: it goes aside with its file.
  sqlite3_db_config(out.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // A rollback journal synced in full while it is built: the commit puts the whole file on disk.
  if ((rc = run(out.db, "PRAGMA synchronous=FULL"))) return failed(rc);
  {
    sqlite3_stmt* attach = nullptr;
    rc = sqlite3_prepare_v2(out.db, "ATTACH DATABASE ?1 AS src", -1, &attach, nullptr);
    if (rc == SQLITE_OK) sqlite3_bind_text(attach, 1, from.c_str(), -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK && (rc = sqlite3_step(attach)) == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_finalize(attach);
    if (rc != SQLITE_OK) return failed(rc);
  }
  if ((rc = run(out.db, "BEGIN IMMEDIATE"))) return failed(rc);
  const std::string setup = std::string(kCreateTable) +
                            "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                            "; PRAGMA user_version=" + std::to_string(kFormatVersion);
  if ((rc = sqlite3_exec(out.db, setup.c_str(), nullptr, nullptr, nullptr))) return failed(rc);
  {
    Statement insert;
    if ((rc = insert.prepare(out.db,
                             "INSERT INTO main.progress(key, kind, ivalue, svalue) "
                             "VALUES (?1, ?2, ?3, ?4)")))
      return failed(rc);
    for (const StoreEntry& e : good) {
      Use use(insert);
      bindEntry(*use, e);
      if ((rc = sqlite3_step(*use)) != SQLITE_DONE) return failed(rc);
    }
  }
  // Every other table comes over as it is (a row its own rules refuse is left behind), then the
  // indexes, triggers and views that go with them.
  std::vector<std::string> tables, objects;
  if ((rc = runLines(
           out.db,
           "SELECT name FROM src.sqlite_schema WHERE type = 'table' AND sql IS NOT NULL "
           "AND name <> 'progress' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name",
           tables)))
    return failed(rc);
  if ((rc = runLines(out.db,
                     "SELECT sql FROM src.sqlite_schema WHERE type IN ('index', 'trigger', 'view') "
                     "AND sql IS NOT NULL AND tbl_name <> 'progress' ORDER BY type, name",
                     objects)))
    return failed(rc);
  for (const std::string& table : tables) {
    std::vector<std::string> create;
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(out.db, "SELECT sql FROM src.sqlite_schema WHERE name = ?1", -1, &st,
                            nullptr);
    if (rc == SQLITE_OK) sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    std::string sql;
    if (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) return failed(rc);
    if ((rc = sqlite3_exec(out.db, sql.c_str(), nullptr, nullptr, nullptr))) return failed(rc);
    const std::string copy =
        "INSERT OR IGNORE INTO main." + quoted(table) + " SELECT * FROM src." + quoted(table);
    if ((rc = sqlite3_exec(out.db, copy.c_str(), nullptr, nullptr, nullptr))) return failed(rc);
  }
  for (const std::string& sql : objects)
    if ((rc = sqlite3_exec(out.db, sql.c_str(), nullptr, nullptr, nullptr))) return failed(rc);
  if ((rc = run(out.db, "COMMIT"))) return failed(rc);
  if ((rc = run(out.db, "DETACH DATABASE src"))) return failed(rc);
  if ((rc = sqlite3_close(out.db)) != SQLITE_OK) return failed(rc);
  out.db = nullptr;
  syncFolder(to);
  return true;
}

// Reads the value of a row (its kind, integer and text columns, from col on) into e. Returns
// why the readers cannot trust it (only a file edited by hand holds such a row), or null.
const char* decodeValue(sqlite3_stmt* stmt, int col, StoreEntry& e) {
  // The types are taken before any value: reading one may convert it.
  const int kind = sqlite3_column_int(stmt, col);
  const int itype = sqlite3_column_type(stmt, col + 1), stype = sqlite3_column_type(stmt, col + 2);
  if (kind == kKindInt) {
    const sqlite3_int64 v = sqlite3_column_int64(stmt, col + 1);
    e.kind = StoreKind::Int;
    e.intValue = static_cast<int32_t>(v);
    if (itype != SQLITE_INTEGER || stype != SQLITE_NULL) return "not an integer";
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      return "outside the 32-bit range";
    return nullptr;
  }
  if (kind == kKindString) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col + 2));
    e.kind = StoreKind::String;
    e.stringValue.assign(text ? text : "", sqlite3_column_bytes(stmt, col + 2));
    return stype != SQLITE_TEXT || itype != SQLITE_NULL ? "not a text" : nullptr;
  }
  return "of no known kind";
}

// A row's key (its first column) and value; false for a value the readers cannot trust.
bool decodeRow(sqlite3_stmt* stmt, StoreEntry& e, const char** why = nullptr) {
  const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  e.key.assign(key ? key : "", sqlite3_column_bytes(stmt, 0));
  const char* problem = decodeValue(stmt, 1, e);
  if (why) *why = problem;
  return !problem;
}

// The rows of one table and the writes to it that a group holds or a failed save left behind.
struct Rows {
  Statement select, upsert, list;
  // Records of a format this build does not know: never read, never written.
  bool off = false;
  // The open group's writes, and those a failed save left in memory, by name.
  std::map<std::string, StoreEntry, std::less<>> groupWrites, unsaved;
};

class SqliteStore : public ProgressStore {
 public:
  // Runs once the connection has closed (declared before it, so destroyed after it).
  struct AfterClose {
    std::function<void()> run;
    ~AfterClose() {
      if (run) run();
    }
  } afterClose;
  SqliteStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) { conn_.db = db; }
  ~SqliteStore() override {
    // A group still open never completed: it must not land half-way.
    if (groupDepth_ > 0 && !sqlite3_get_autocommit(db_)) run(db_, "ROLLBACK");
  }

  // recordsOff: the file has no records table this build can use (a look-only store of a file
  // made before records existed, or a newer format).
  int prepare(bool recordsOff = false) {
    int rc = SQLITE_OK;
    if ((rc =
             keys_.select.prepare(db_, "SELECT kind, ivalue, svalue FROM progress WHERE key = ?1")))
      return rc;
    if ((rc = keys_.upsert.prepare(db_,
                                   "INSERT OR REPLACE INTO progress(key, kind, ivalue, svalue) "
                                   "VALUES (?1, ?2, ?3, ?4)")))
      return rc;
    if ((rc = keys_.list.prepare(db_,
                                 "SELECT key, kind, ivalue, svalue FROM progress ORDER BY key")))
      return rc;
    records_.off = recordsOff;
    if (!recordsOff) {
      if ((rc = records_.select.prepare(
               db_, "SELECT kind, ivalue, svalue FROM records WHERE name = ?1")))
        return rc;
      if ((rc =
               records_.upsert.prepare(db_,
                                       "INSERT OR REPLACE INTO records(name, kind, ivalue, svalue) "
                                       "VALUES (?1, ?2, ?3, ?4)")))
        return rc;
      if ((rc = records_.list.prepare(
               db_, "SELECT name, kind, ivalue, svalue FROM records ORDER BY name")))
        return rc;
    }
    if ((rc = begin_.prepare(db_, "BEGIN IMMEDIATE"))) return rc;
    if ((rc = commit_.prepare(db_, "COMMIT"))) return rc;
    return rollback_.prepare(db_, "ROLLBACK");
  }

  int32_t getInt(const std::string& key) override { return intOf(keys_, key); }
  std::string getString(const std::string& key) override { return stringOf(keys_, key); }

  std::optional<StoreEntry> find(const std::string& key) override {
    StoreEntry e;
    if (!read(keys_, key, e)) return std::nullopt;
    e.key = key;
    return e;
  }

  void setInt(const std::string& key, int32_t value) override {
    write(keys_, StoreEntry{key, StoreKind::Int, value, {}});
  }

  void setString(const std::string& key, const std::string& value) override {
    write(keys_, StoreEntry{key, StoreKind::String, 0, value});
  }

  std::vector<StoreEntry> entries() override { return list(keys_); }

  int32_t getRecordInt(const std::string& name) override { return intOf(records_, name); }
  std::string getRecordString(const std::string& name) override { return stringOf(records_, name); }

  void setRecordInt(const std::string& name, int32_t value) override {
    write(records_, StoreEntry{name, StoreKind::Int, value, {}});
  }

  void setRecordString(const std::string& name, const std::string& value) override {
    write(records_, StoreEntry{name, StoreKind::String, 0, value});
  }

  std::vector<StoreEntry> records() override {
    if (records_.off) return {};
    std::vector<StoreEntry> out = list(records_);
    // What the file holds, with what the game wrote that is still waiting to be saved.
    std::map<std::string, StoreEntry, std::less<>> all;
    for (auto& e : out) all[e.key] = std::move(e);
    for (const auto* layer : {&records_.unsaved, &records_.groupWrites})
      for (const auto& [name, e] : *layer) all[name] = e;
    out.clear();
    for (auto& [name, e] : all) out.push_back(std::move(e));
    return out;
  }

  void beginGroup() override {
    if (groupDepth_++ > 0) return;
    groupFailed_ = false;
    keys_.groupWrites.clear();
    records_.groupWrites.clear();
    Use use(begin_);
    if (int rc = sqlite3_step(*use); rc != SQLITE_DONE) {
      // Writing the group's keys one by one would break its all-or-nothing promise: they wait
      // in memory for the next save point instead.
      groupFailed_ = true;
      failReason_ = describe(db_, rc);
      failure(single_.empty() ? "cannot begin a group of writes" : single_ + " not saved", rc);
      return;
    }
    // Writes kept from a failed save go first, so this group saves them with its own.
    for (Rows* rows : {&keys_, &records_}) {
      for (const auto& [key, e] : rows->unsaved) {
        if (int rc = upsert(*rows, e); rc != SQLITE_DONE) {
          failure("cannot save " + key, rc);
          abandonGroup(rc);
          return;
        }
      }
    }
  }

  void commitGroup() override {
    if (groupDepth_ == 0) {
      reportError("progress store: commit without a group");
      return;
    }
    if (--groupDepth_ > 0) return;
    if (!groupFailed_) {
      Use use(commit_);
      int rc = sqlite3_step(*use);
      if (rc == SQLITE_DONE) {
        keys_.groupWrites.clear();
        records_.groupWrites.clear();
        records_.unsaved.clear();
        if (!keys_.unsaved.empty()) {
          std::vector<StoreEntry> saved;
          for (auto& [key, e] : keys_.unsaved) saved.push_back(std::move(e));
          keys_.unsaved.clear();
          if (onLateSave) onLateSave(saved);
        }
        return;
      }
      failure(single_.empty() ? "cannot commit a group of writes" : single_ + " not saved", rc);
      abandonGroup(rc);
    }
    // The file went back to its values before the group; the game keeps its own in memory.
    for (Rows* rows : {&keys_, &records_}) {
      for (auto& [key, e] : rows->groupWrites) rows->unsaved[key] = std::move(e);
      rows->groupWrites.clear();
    }
    groupFailed_ = false;
    StoreRollback r;
    r.reason = failReason_;
    for (const auto& [key, e] : keys_.unsaved) {
      StoreEntry kept{key, e.kind, 0, {}};
      StoreEntry onFile;
      if (readFile(keys_, key, onFile) && onFile.kind == e.kind) {
        kept = std::move(onFile);
        kept.key = key;
      }
      r.restored.push_back(std::move(kept));
    }
    if (onRollback) onRollback(r);
  }

  bool saveUnsaved() override {
    if (groupDepth_ > 0) return !hasUnsaved();
    if (hasUnsaved()) {
      beginGroup();
      commitGroup();
    }
    return !hasUnsaved();
  }

  bool hasUnsaved() const override { return !keys_.unsaved.empty() || !records_.unsaved.empty(); }
  std::vector<std::string> unsavedKeys() const override {
    std::vector<std::string> keys;
    for (const auto& [key, entry] : keys_.unsaved) keys.push_back(key);
    return keys;
  }

 private:
  // A value of the other kind, like a missing one, reads as 0 or "".
  int32_t intOf(Rows& rows, const std::string& key) {
    StoreEntry e;
    return read(rows, key, e) && e.kind == StoreKind::Int ? e.intValue : 0;
  }
  std::string stringOf(Rows& rows, const std::string& key) {
    StoreEntry e;
    return read(rows, key, e) && e.kind == StoreKind::String ? e.stringValue : std::string();
  }

  std::vector<StoreEntry> list(Rows& rows) {
    std::vector<StoreEntry> out;
    Use use(rows.list);
    int rc;
    while ((rc = sqlite3_step(*use)) == SQLITE_ROW) {
      StoreEntry e;
      if (decodeRow(*use, e)) out.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) failure("cannot list the keys", rc);
    return out;
  }

  // What the game sees: its own writes not yet saved, else the file. A live group has the
  // unsaved writes in its transaction already.
  bool read(Rows& rows, const std::string& key, StoreEntry& e) {
    if (rows.off) return false;
    const std::map<std::string, StoreEntry, std::less<>>* layers[] = {
        groupFailed_ ? &rows.groupWrites : nullptr,
        groupDepth_ == 0 || groupFailed_ ? &rows.unsaved : nullptr};
    for (const auto* layer : layers)
      if (layer)
        if (auto it = layer->find(key); it != layer->end()) {
          e = it->second;
          return true;
        }
    return readFile(rows, key, e);
  }

  bool readFile(Rows& rows, const std::string& key, StoreEntry& e) {
    Use use(rows.select);
    sqlite3_bind_text(*use, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(*use);
    // A row the readers cannot trust reads as never written.
    if (rc == SQLITE_ROW) return !decodeValue(*use, 0, e);
    if (rc != SQLITE_DONE) failure("cannot read " + key, rc);
    return false;
  }

  int upsert(Rows& rows, const StoreEntry& e) {
    Use use(rows.upsert);
    bindEntry(*use, e);
    return sqlite3_step(*use);
  }

  void write(Rows& rows, const StoreEntry& e) {
    if (rows.off) return;
    if (groupDepth_ == 0) {
      // A single write is a group of one: it saves what an earlier failure left unsaved too,
      // and a failure keeps it in memory the same way.
      single_ = e.key;
      beginGroup();
      write(rows, e);
      commitGroup();
      single_.clear();
      return;
    }
    rows.groupWrites[e.key] = e;
    // The newer value supersedes one left unsaved; a failure puts it back with the group's.
    rows.unsaved.erase(e.key);
    if (!groupFailed_) {
      if (int rc = upsert(rows, e); rc != SQLITE_DONE) {
        failure(e.key + " not saved", rc);
        abandonGroup(rc);
      }
    }
    // The game made the write: it reads it back from now on, saved or not.
    if (&rows == &keys_) reportWrite(e);
  }

  void abandonGroup(int rc) {
    groupFailed_ = true;
    failReason_ = describe(db_, rc);
    if (!sqlite3_get_autocommit(db_)) {
      Use use(rollback_);
      sqlite3_step(*use);
    }
  }

  void failure(const std::string& what, int rc) {
    reportError("progress store " + path_ + ": " + what + ": " + describe(db_, rc));
  }

  // Declared first so that it closes after the statements are finalized.
  Connection conn_;
  sqlite3* db_;
  std::string path_;
  Rows keys_, records_;
  Statement begin_, commit_, rollback_;
  int groupDepth_ = 0;
  bool groupFailed_ = false;
  std::string failReason_;
  std::string single_;  // the key of a single write in progress, for its messages
};

// Opens path and says what it holds. On Failed the error is set and no connection is kept.
enum class OpenMode { Create, ReadOnly };

Inspection openAndInspect(const std::string& path, int busyTimeoutMs, Connection& conn,
                          OpenMode mode = OpenMode::Create) {
  int flags = mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY
                                         : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  std::string name = path;
  if (mode == OpenMode::ReadOnly && !exists(path + "-wal") && !folderWritable(path)) {
    // A folder nobody can write (a read-only disk) has no room for the log's companions, and
    // with no log there is nothing in one to miss: the file is read as it stands.
    name = "file:";
    for (char c : path) {
      static const char hex[] = "0123456789ABCDEF";
      if (c == '%' || c == '?' || c == '#')
        name += {'%', hex[(c >> 4) & 15], hex[c & 15]};
      else
        name += c;
    }
    name += "?immutable=1";
    flags |= SQLITE_OPEN_URI;
  }
  int rc = sqlite3_open_v2(name.c_str(), &conn.db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return {Verdict::Failed, describe(conn.db, rc)};
  sqlite3_extended_result_codes(conn.db, 1);
  sqlite3_busy_timeout(conn.db, busyTimeoutMs);
  sqlite3_db_config(conn.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // A file we may not write opens read-only without complaint; the game could not save.
  if (mode != OpenMode::ReadOnly && sqlite3_db_readonly(conn.db, "main") == 1)
    return {Verdict::Failed, "the file is read-only"};
  Inspection found = inspect(conn.db);
  if (found.verdict == Verdict::Ours || found.verdict == Verdict::Empty) {
    if (std::string why = cutShort(path); !why.empty()) return {Verdict::NotAStore, why};
  }
  return found;
}

// Sets the file up for use: WAL, the sync level, and the table for an empty file.
int configure(sqlite3* db, bool empty, int busyTimeoutMs, std::string& error) {
  std::string mode;
  // Two games switching one new file at the same moment: SQLite refuses one of them at once
  // rather than have both wait on each other, so the refused one tries again for the busy time.
  int rc = run(db, "PRAGMA journal_mode=WAL", &mode);
  for (int waited = 0; isBusy(rc) && waited < busyTimeoutMs; waited += 5) {
    sqlite3_sleep(5);
    rc = run(db, "PRAGMA journal_mode=WAL", &mode);
  }
  if (rc == SQLITE_OK && mode != "wal") {
    error = "cannot switch to write-ahead logging (journal mode " + mode + ")";
    return SQLITE_ERROR;
  }
  // NORMAL is the default under WAL in some builds only; say it.
  if (rc == SQLITE_OK) rc = run(db, "PRAGMA synchronous=NORMAL");
  if (rc == SQLITE_OK && empty) {
    // Another game starting at the same moment may have set the file up since it was inspected:
    // the immediate transaction waits for it, and the table is made only if still missing.
    std::string objects;
    rc = run(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = run(db, "SELECT count(*) FROM sqlite_schema", &objects);
    if (rc == SQLITE_OK && objects == "0") {
      std::string setup = std::string(kCreateTable) +
                          "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                          "; PRAGMA user_version=" + std::to_string(kFormatVersion);
      rc = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = run(db, "COMMIT");
    if (rc == SQLITE_OK && objects != "0" && inspect(db).verdict != Verdict::Ours) {
      error = "another program set the file up at the same moment";
      return SQLITE_ERROR;
    }
  }
  // The message is taken before a rollback, which would replace it.
  if (rc != SQLITE_OK) error = describe(db, rc);
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) run(db, "ROLLBACK");
  if (rc == SQLITE_OK) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return rc;
}

enum class RecordsTable { Usable, Missing, Unknown };

// Whether the file holds a records table this build reads and writes.
RecordsTable recordsTable(sqlite3* db, std::string& why) {
  std::string sql, version;
  run(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'records'", &sql);
  if (sql.empty()) return RecordsTable::Missing;
  run(db, "SELECT version FROM records_version", &version);
  if (sql != kCreateRecords || version != std::to_string(kRecordsVersion)) {
    why = version.empty() ? "of another shape" : "of format " + version;
    return RecordsTable::Unknown;
  }
  return RecordsTable::Usable;
}

// Makes the records table where the file has none. A table of a format this build does not
// know is left as it is: off is set and the warning says so.
int setUpRecords(sqlite3* db, const std::string& path, bool& off,
                 std::vector<std::string>& warnings) {
  int rc = run(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return rc;
  std::string why;
  switch (recordsTable(db, why)) {
    case RecordsTable::Usable:
      break;
    case RecordsTable::Missing: {
      std::string setup = std::string(kCreateRecords) + "; " + kCreateRecordsVersion +
                          "; INSERT INTO records_version VALUES (" +
                          std::to_string(kRecordsVersion) + ")";
      rc = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
      break;
    }
    case RecordsTable::Unknown:
      off = true;
      warnings.push_back("the progress store " + path + " has a records table " + why +
                         ", which this version does not know: records are not kept");
      break;
  }
  if (rc == SQLITE_OK) rc = run(db, "COMMIT");
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) run(db, "ROLLBACK");
  return rc;
}

}  // namespace

namespace {

struct RowCheck {
  std::vector<StoreEntry> good;
  std::vector<std::string> reset;  // "KEY (why)"
  int rc = SQLITE_OK;
};

// Sorts every row into those that pass their key's rules and those that do not.
RowCheck checkRows(sqlite3* db, const SqliteStoreOptions& options) {
  RowCheck out;
  sqlite3_stmt* stmt = nullptr;
  out.rc = sqlite3_prepare_v2(db, "SELECT key, kind, ivalue, svalue FROM progress ORDER BY key", -1,
                              &stmt, nullptr);
  if (out.rc != SQLITE_OK) return out;
  while ((out.rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    StoreEntry e;
    const char* problem = nullptr;
    decodeRow(stmt, e, &problem);
    std::string why = problem ? problem : "";
    if (why.empty() && options.kindOf) {
      auto want = options.kindOf(e.key);
      if (want && *want != e.kind)
        why = *want == StoreKind::Int ? "a text where an integer belongs"
                                      : "a number where a text belongs";
    }
    if (why.empty())
      out.good.push_back(std::move(e));
    else
      out.reset.push_back(e.key + " (" + why + ")");
  }
  sqlite3_finalize(stmt);
  if (out.rc == SQLITE_DONE) out.rc = SQLITE_OK;
  return out;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

// The last step of either way in: the store takes the connection over and prepares its
// statements; afterClose runs once it has closed the file.
std::string adopt(Connection& conn, const std::string& path, bool recordsOff,
                  StoreOpenResult& result, std::function<void()> afterClose = {}) {
  auto store = std::make_unique<SqliteStore>(conn.db, path);
  conn.db = nullptr;
  if (int rc = store->prepare(recordsOff); rc != SQLITE_OK) return sqlite3_errstr(rc);
  store->afterClose.run = std::move(afterClose);
  result.store = std::move(store);
  return {};
}

// Looking at a store (the store tool, a second copy of the game): what the file holds, read
// without changing it or its folder. Returns why it cannot be read, or nothing.
std::string look(const std::string& path, const SqliteStoreOptions& options,
                 StoreOpenResult& result) {
  // Looking creates nothing: a folder the game never saved in holds no progress.
  if (!exists(path)) {
    result.store = std::make_unique<MemoryStore>();
    return {};
  }
  // Opening a log-mode file makes its companions; those that were not there before go again,
  // so that looking leaves the folder as it found it.
  std::vector<std::string> made;
  for (const char* suffix : {"-wal", "-shm"})
    if (!exists(path + suffix)) made.push_back(path + suffix);
  Connection conn;
  auto removeMade = [path, made] {
    struct stat wal;
    if (::stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0) return;
    for (const std::string& f : made) ::unlink(f.c_str());
  };
  auto tidy = [&] {
    conn.close();
    removeMade();
  };
  struct Tidy {
    std::function<void()> run;
    ~Tidy() {
      if (run) run();
    }
  } tidyOnFailure{tidy};
  // A read-only connection never folds the log into the file, however it closes: looking
  // changes neither, and the values read include the log's.
  Inspection found = openAndInspect(path, options.busyTimeoutMs, conn, OpenMode::ReadOnly);
  if (found.verdict == Verdict::NotAStore)
    return "it cannot be read (" + found.reason +
           "); the game moves it aside and starts afresh when it is next played";
  if (found.verdict == Verdict::Failed) return found.reason;
  if (found.verdict == Verdict::Empty) {
    result.store = std::make_unique<MemoryStore>();
    return {};
  }
  RowCheck rows = checkRows(conn.db, options);
  if (rows.rc != SQLITE_OK) return describe(conn.db, rows.rc);
  if (!rows.reset.empty())
    return "values that break their keys' rules: " + joined(rows.reset) +
           "; the game resets them to their defaults when it is next played";
  tidyOnFailure.run = nullptr;
  std::string why;
  const bool recordsOff = recordsTable(conn.db, why) != RecordsTable::Usable;
  return adopt(conn, path, recordsOff, result, removeMade);
}

// A salvage that a kill cut short once its copy was whole: the swap is finished; a copy cut
// short before it was whole is thrown away.
std::string finishCutRepair(const std::string& path, StoreOpenResult& result) {
  const std::string part = partName(path), built = builtName(path);
  if (exists(built)) {
    std::string target, error;
    if (exists(path)) {
      if (!moveAside(path, target, error)) return "cannot finish repairing it; " + error;
      result.warnings.push_back("the progress store " + path +
                                " was being repaired when the game stopped; the repair was "
                                "finished and the original file moved to " +
                                target);
    }
    if (std::rename(built.c_str(), path.c_str()) != 0)
      return "cannot finish repairing it: " + std::string(std::strerror(errno));
    syncFolder(path);
  }
  if (exists(part)) removeWithCompanions(part);
  return {};
}

// A file that is not a store of ours is moved aside and a fresh one started in its place; a
// table that reads but holds rows breaking their keys' rules has its good rows carried over to
// a fresh store, so one bad value does not cost the rest of the progress. On return, found
// and conn describe the file now at path.
std::string salvageOrStartAfresh(const std::string& path, const SqliteStoreOptions& options,
                                 Connection& conn, Inspection& found, StoreOpenResult& result) {
  auto step = [&](const char* name) {
    if (options.salvageStep) options.salvageStep(name);
  };
  const std::string part = partName(path), built = builtName(path);
  RowCheck salvage;
  if (found.verdict == Verdict::Ours) {
    salvage = checkRows(conn.db, options);
    if (salvage.rc != SQLITE_OK) return describe(conn.db, salvage.rc);
  }
  const bool brokenRows = !salvage.reset.empty();
  if (found.verdict != Verdict::NotAStore && !brokenRows) return {};
  std::string target, error;
  const std::string reason =
      brokenRows ? "values that break their keys' rules: " + joined(salvage.reset) : found.reason;
  if (brokenRows) {
    // The copy is made whole beside the original before anything of the original moves, so a
    // kill at any step leaves a start either the original or the whole copy.
    if (!buildSalvaged(path, part, salvage.good, error))
      return reason + "; cannot carry the good rows over: " + error;
    step("built");
    conn.close();
    if (std::rename(part.c_str(), built.c_str()) != 0)
      return reason + "; cannot carry the good rows over: " + std::strerror(errno);
    syncFolder(built);
    step("ready");
  } else {
    conn.close();
  }
  if (!moveAside(path, target, error)) return reason + "; " + error;
  if (brokenRows) {
    step("moved-aside");
    if (std::rename(built.c_str(), path.c_str()) != 0)
      return reason + "; cannot put the repaired store in place: " + std::strerror(errno);
    syncFolder(path);
    step("swapped");
    result.warnings.push_back("the progress store " + path + " held " + reason +
                              "; those keys were reset to their defaults, the rest was kept, "
                              "and the original file was moved to " +
                              target);
  } else {
    result.warnings.push_back("the progress store " + path + " could not be read (" + reason +
                              "); it was moved to " + target + " and a fresh store was started");
  }
  found = openAndInspect(path, options.busyTimeoutMs, conn);
  if (found.verdict == Verdict::NotAStore) return found.reason;
  return {};
}

// The file set up for play: the log, its table if it was empty, a check that no other program
// holds it for writing, and the records table.
std::string setUpForPlay(sqlite3* db, const std::string& path, bool empty,
                         const SqliteStoreOptions& options, bool& recordsOff,
                         StoreOpenResult& result) {
  std::string error;
  if (configure(db, empty, options.busyTimeoutMs, error) != SQLITE_OK) return error;
  // Reads go on while another process holds the file for writing, so only a write shows whether
  // it is held beyond the busy timeout, in which case every later write would wait and fail.
  if (int rc = run(db, "BEGIN IMMEDIATE"); rc != SQLITE_OK) return describe(db, rc);
  run(db, "COMMIT");
  if (int rc = setUpRecords(db, path, recordsOff, result.warnings); rc != SQLITE_OK)
    return describe(db, rc);
  return {};
}

// Opening a store to play on it. Returns why it cannot be played on, or nothing.
std::string openToPlay(const std::string& path, const SqliteStoreOptions& options,
                       StoreOpenResult& result) {
  if (std::string error = finishCutRepair(path, result); !error.empty()) return error;
  Connection conn;
  Inspection found = openAndInspect(path, options.busyTimeoutMs, conn);
  if (std::string error = salvageOrStartAfresh(path, options, conn, found, result); !error.empty())
    return error;
  if (found.verdict == Verdict::Failed) return found.reason;
  bool recordsOff = false;
  if (std::string error =
          setUpForPlay(conn.db, path, found.verdict == Verdict::Empty, options, recordsOff, result);
      !error.empty())
    return error;
  if (std::string error = adopt(conn, path, recordsOff, result); !error.empty()) return error;
  // The browser's commits after its last whole copy, before anyone reads the store.
  applyJournal(*result.store, options.journalPath, options.copiedPath, options.kindOf,
               result.warnings);
  return {};
}

}  // namespace

StoreOpenResult openSqliteStore(const std::string& path, const SqliteStoreOptions& options) {
  StoreOpenResult result;
  struct stat st;
  std::string error;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = "not a regular file";
  } else if (options.readOnly && exists(builtName(path))) {
    // A repair cut short once its copy was whole: that copy is what the next start plays on.
    StoreOpenResult copy = openSqliteStore(builtName(path), options);
    if (!copy.store) copy.error = "cannot open the progress store " + path + ": " + copy.error;
    return copy;
  } else {
    error = options.readOnly ? look(path, options, result) : openToPlay(path, options, result);
  }
  if (!error.empty()) result.error = "cannot open the progress store " + path + ": " + error;
  return result;
}

}  // namespace eng
