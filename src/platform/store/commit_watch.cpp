/*
 * Wraps another store and passes calls through to it, noting each written row in one of two maps
 * just before the write goes on. When no group is open, landed() hands the noted rows to the
 * callback and empties the maps; while the wrapped store still has unsaved writes, the callback
 * gets no rows and they stay noted. The wrapped store's events go on to the handlers set on the
 * wrapper, and its late save also counts as a landing.
 */
#include "platform/store/commit_watch.h"

#include <map>
#include <string>
#include <utility>

namespace eng {

namespace {

class CommitWatchedStore : public ProgressStore {
 public:
  CommitWatchedStore(std::unique_ptr<ProgressStore> inner,
                     std::function<void(const LandedRows&)> afterCommit)
      : inner_(std::move(inner)), afterCommit_(std::move(afterCommit)) {
    // These look up the wrapper's own handlers when an event comes, so a handler set after
    // construction is still called.
    inner_->onWrite = [this](const StoreEntry& e) { reportWrite(e); };
    inner_->onError = [this](const std::string& m) { reportError(m); };
    inner_->onRollback = [this](const StoreRollback& r) {
      if (onRollback) onRollback(r);
    };
    inner_->onLateSave = [this](const std::vector<StoreEntry>& saved) {
      if (onLateSave) onLateSave(saved);
      // This can run inside the wrapped store's setter. The new row was noted before that call, so
      // it lands here together with the late ones, and the setter's own landed() then finds the
      // maps empty.
      landed();
    };
  }

  int32_t getInt(const std::string& key) override { return inner_->getInt(key); }
  std::string getString(const std::string& key) override { return inner_->getString(key); }
  std::optional<StoreEntry> find(const std::string& key) override { return inner_->find(key); }
  std::vector<StoreEntry> entries() override { return inner_->entries(); }
  void setInt(const std::string& key, int32_t value) override {
    keys_[key] = StoreEntry{key, StoreKind::Int, value, {}};
    inner_->setInt(key, value);
    landed();
  }
  void setString(const std::string& key, const std::string& value) override {
    keys_[key] = StoreEntry{key, StoreKind::String, 0, value};
    inner_->setString(key, value);
    landed();
  }
  int32_t getRecordInt(const std::string& name) override { return inner_->getRecordInt(name); }
  std::string getRecordString(const std::string& name) override {
    return inner_->getRecordString(name);
  }
  void setRecordInt(const std::string& name, int32_t value) override {
    records_[name] = StoreEntry{name, StoreKind::Int, value, {}};
    inner_->setRecordInt(name, value);
    landed();
  }
  void setRecordString(const std::string& name, const std::string& value) override {
    records_[name] = StoreEntry{name, StoreKind::String, 0, value};
    inner_->setRecordString(name, value);
    landed();
  }
  std::vector<StoreEntry> records() override { return inner_->records(); }
  bool saveUnsaved() override {
    bool had = inner_->hasUnsaved();
    bool saved = inner_->saveUnsaved();
    // Covers a save of records alone too, for which SqliteStore gives no late-save event.
    if (had && saved) landed();
    return saved;
  }
  bool hasUnsaved() const override { return inner_->hasUnsaved(); }
  std::vector<std::string> unsavedKeys() const override { return inner_->unsavedKeys(); }
  void beginGroup() override {
    ++depth_;
    inner_->beginGroup();
  }
  void commitGroup() override {
    // depth_ still counts this group here, so a late save during the commit does not land by
    // itself: its rows go out with the group's below.
    inner_->commitGroup();
    if (depth_ == 0) return;  // a commit without a group: the wrapped store reports it
    --depth_;
    landed();
  }

 private:
  void landed() {
    if (depth_ > 0 || !afterCommit_) return;
    LandedRows rows;
    // While any write waits in memory the file holds none of those since the last landing (a
    // group lands whole or not at all, and the waiting writes go with the next one).
    if (!inner_->hasUnsaved()) {
      for (auto& [key, e] : keys_) rows.keys.push_back(std::move(e));
      for (auto& [name, e] : records_) rows.records.push_back(std::move(e));
      // Emptied before the callback runs, so a write made from inside it is noted for the next
      // landing.
      keys_.clear();
      records_.clear();
    }
    afterCommit_(rows);
  }

  std::unique_ptr<ProgressStore> inner_;
  std::function<void(const LandedRows&)> afterCommit_;
  // Written since the last landing, by name: the value each has now.
  std::map<std::string, StoreEntry, std::less<>> keys_, records_;
  int depth_ = 0;
};

}  // namespace

std::unique_ptr<ProgressStore> watchCommits(std::unique_ptr<ProgressStore> store,
                                            std::function<void(const LandedRows&)> afterCommit) {
  return std::make_unique<CommitWatchedStore>(std::move(store), std::move(afterCommit));
}

}  // namespace eng
