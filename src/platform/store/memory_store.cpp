/*
 * Holds the event helpers that the stores share and a store that lives only in memory. MemoryStore
 * keeps keys and records in two separate maps, so a key and a record may have the same name. A
 * write takes effect at once, inside a group or not, and the group calls only keep a count. Key
 * writes are reported through onWrite, record writes are not.
 */
#include "platform/core/log.h"
#include "platform/store/store.h"

namespace eng {

void ProgressStore::reportWrite(const StoreEntry& entry) {
  if (onWrite) onWrite(entry);
}

// Without a handler the message goes to the log, so an error is not lost.
void ProgressStore::reportError(const std::string& message) {
  if (onError)
    onError(message);
  else
    Log::warning(message);
}

// Looks the key up with find(), since operator[] would add an entry just by reading. A key holding
// a text reads as 0 here, though find() still returns its entry.
int32_t MemoryStore::getInt(const std::string& key) {
  auto it = entries_.find(key);
  return it != entries_.end() && it->second.kind == StoreKind::Int ? it->second.intValue : 0;
}

void MemoryStore::setInt(const std::string& key, int32_t value) {
  StoreEntry& e = entries_[key];
  // Replaces the whole entry, kind included, so a text held before is gone. The report comes
  // after, so a handler that reads the key back gets the new value.
  e = StoreEntry{key, StoreKind::Int, value, {}};
  reportWrite(e);
}

std::string MemoryStore::getString(const std::string& key) {
  auto it = entries_.find(key);
  return it != entries_.end() && it->second.kind == StoreKind::String ? it->second.stringValue
                                                                      : std::string();
}

void MemoryStore::setString(const std::string& key, const std::string& value) {
  StoreEntry& e = entries_[key];
  e = StoreEntry{key, StoreKind::String, 0, value};
  reportWrite(e);
}

std::optional<StoreEntry> MemoryStore::find(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

std::vector<StoreEntry> MemoryStore::entries() {
  std::vector<StoreEntry> out;
  out.reserve(entries_.size());
  for (const auto& [key, e] : entries_) out.push_back(e);
  return out;
}

int32_t MemoryStore::getRecordInt(const std::string& name) {
  auto it = records_.find(name);
  return it != records_.end() && it->second.kind == StoreKind::Int ? it->second.intValue : 0;
}

std::string MemoryStore::getRecordString(const std::string& name) {
  auto it = records_.find(name);
  return it != records_.end() && it->second.kind == StoreKind::String ? it->second.stringValue
                                                                      : std::string();
}

void MemoryStore::setRecordInt(const std::string& name, int32_t value) {
  records_[name] = StoreEntry{name, StoreKind::Int, value, {}};
}

void MemoryStore::setRecordString(const std::string& name, const std::string& value) {
  records_[name] = StoreEntry{name, StoreKind::String, 0, value};
}

std::vector<StoreEntry> MemoryStore::records() {
  std::vector<StoreEntry> out;
  out.reserve(records_.size());
  for (const auto& [name, e] : records_) out.push_back(e);
  return out;
}

// Nothing in memory outlives the process, so a group needs no undo: it only has to balance.
void MemoryStore::beginGroup() { ++groupDepth_; }

void MemoryStore::commitGroup() {
  // Leaves the count at 0; going below would make the next group's balance wrong.
  if (groupDepth_ == 0) {
    reportError("progress store: commit without a group");
    return;
  }
  --groupDepth_;
}

}  // namespace eng
