// A process killed at any moment loses no write that had returned, and no group lands half-way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/store/store.h"
#include "temp_dir.h"

namespace {

using store_test::TempDir;

// A child process that runs `work` against the store at path and reports numbers back through
// a pipe. The parent reads reports until `enough` says so, then kills the child with SIGKILL and
// collects whatever reports were still in the pipe.
class Child {
 public:
  Child(const std::string& path,
        std::function<void(eng::ProgressStore&, const std::function<void(int32_t)>&)> work) {
    int fds[2];
    if (pipe(fds) != 0) ADD_FAILURE() << "pipe";
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      auto r = eng::openSqliteStore(path);
      if (!r.store) _exit(3);
      auto report = [fd = fds[1]](int32_t v) {
        if (write(fd, &v, sizeof v) != sizeof v) _exit(4);
      };
      work(*r.store, report);
      _exit(0);
    }
    close(fds[1]);
    readFd_ = fds[0];
  }
  ~Child() {
    if (readFd_ >= 0) close(readFd_);
  }

  // Next report; false when the pipe is closed.
  bool next(int32_t& v) {
    size_t got = 0;
    auto* p = reinterpret_cast<char*>(&v);
    while (got < sizeof v) {
      ssize_t n = read(readFd_, p + got, sizeof v - got);
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
    }
    reports.push_back(v);
    return true;
  }

  // Kills the child, reaps it, and takes in the reports it managed to send before dying.
  void kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child ended on its own, status " << status;
    int32_t v;
    while (next(v)) {
    }
  }

  std::vector<int32_t> reports;

 private:
  pid_t pid_ = -1;
  int readFd_ = -1;
};

std::string keyOf(int32_t i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "k%06d", i);
  return buf;
}

TEST(StoreCrash, KillMidStreamLosesNoReturnedWrite) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  constexpr int32_t kLimit = 1'000'000;  // far more than the child gets through
  Child child(path, [](eng::ProgressStore& store, const auto& report) {
    for (int32_t i = 1; i < kLimit; ++i) {
      store.setInt(keyOf(i), i);
      store.setInt("Coin", i);
      report(i);
    }
  });
  int32_t v;
  while (child.reports.size() < 500 && child.next(v)) {
  }
  child.kill();
  ASSERT_GE(child.reports.size(), 500u);
  const int32_t lastAcked = child.reports.back();

  auto r = eng::openSqliteStore(path);
  ASSERT_NE(r.store, nullptr) << r.error;
  EXPECT_TRUE(r.warnings.empty());
  for (int32_t i = 1; i <= lastAcked; ++i) ASSERT_EQ(r.store->getInt(keyOf(i)), i) << keyOf(i);
  // The write after the last report may or may not have landed; none beyond it can have.
  EXPECT_EQ(r.store->getInt(keyOf(lastAcked + 2)), 0);
  const int32_t coin = r.store->getInt("Coin");
  EXPECT_TRUE(coin == lastAcked || coin == lastAcked + 1) << coin << " after " << lastAcked;
}

TEST(StoreCrash, KillInsideAGroupKeepsNoneOfIt) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  Child child(path, [](eng::ProgressStore& store, const auto& report) {
    store.setInt("lvl", 3);
    store.setInt("Coin", 500);
    store.beginGroup();
    store.setInt("Coin", 0);
    store.setString("Weapon", "Axe_4");
    store.setString("Axe_4", "Axe_4");
    store.beginGroup();
    store.setInt("lvl", 4);
    store.commitGroup();  // inner: nothing lands yet
    report(1);
    pause();
  });
  int32_t v;
  ASSERT_TRUE(child.next(v));
  child.kill();

  auto r = eng::openSqliteStore(path);
  ASSERT_NE(r.store, nullptr) << r.error;
  const std::vector<eng::StoreEntry> expected = {
      {"Coin", eng::StoreKind::Int, 500, ""},
      {"lvl", eng::StoreKind::Int, 3, ""},
  };
  EXPECT_EQ(r.store->entries(), expected);
}

TEST(StoreCrash, KillAmidGroupsLeavesEachWholeOrAbsent) {
  // Each group moves a coin from one key to another; a torn group would change the sum.
  TempDir dir;
  const std::string path = dir.file("progress.db");
  constexpr int32_t kTotal = 1'000'000;
  {
    auto r = eng::openSqliteStore(path);
    ASSERT_NE(r.store, nullptr) << r.error;
    r.store->setInt("Coin", kTotal);
  }
  Child child(path, [](eng::ProgressStore& store, const auto& report) {
    for (int32_t i = 1; i < kTotal; ++i) {
      {
        eng::StoreGroup group(store);
        store.setInt("Coin", store.getInt("Coin") - 1);
        store.setInt("Spent", store.getInt("Spent") + 1);
      }
      report(i);
    }
  });
  int32_t v;
  while (child.reports.size() < 300 && child.next(v)) {
  }
  child.kill();
  ASSERT_GE(child.reports.size(), 300u);
  const int32_t lastAcked = child.reports.back();

  auto r = eng::openSqliteStore(path);
  ASSERT_NE(r.store, nullptr) << r.error;
  const int32_t spent = r.store->getInt("Spent");
  EXPECT_EQ(r.store->getInt("Coin") + spent, kTotal);
  EXPECT_TRUE(spent == lastAcked || spent == lastAcked + 1) << spent << " after " << lastAcked;
}

}  // namespace
