// A writer process killed with SIGKILL at random moments, again and again for a fixed time: after
// every kill the store opens, passes SQLite's integrity check and holds every write the writer
// acknowledged (it acknowledges a write once set returned and the store says it is saved).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/Settings.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using engine::Settings;
using support::TempFolder;

namespace {

constexpr double kSeconds = 20;

// The child: writes "r<round>-<i>" = i for i = 0, 1, ... and acknowledges each on the pipe.
[[noreturn]] void writer(const std::string& dir, int round, int ack) {
  Settings& s = Settings::instance();
  s.open(dir);
  for (int32_t i = 0;; ++i) {
    s.setInt("r" + std::to_string(round) + "-" + std::to_string(i), i);
    if (i % 7 == 0) s.setString("blob", std::string(static_cast<size_t>(i % 3000), 'z'));
    if (!s.isSaved()) _exit(3);
    if (::write(ack, &i, sizeof i) != sizeof i) _exit(4);
  }
}

std::string integrity(const std::string& file) {
  sqlite3* db = nullptr;
  std::string out;
  // Read-write: a journal the killed writer left behind is rolled back first.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    out = std::string("cannot open: ") + sqlite3_errmsg(db);
  } else {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      out += t ? reinterpret_cast<const char*>(t) : "";
      rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) out += std::string(" (") + sqlite3_errmsg(db) + ")";
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

TEST(SettingsKill, EveryAcknowledgedWriteSurvivesAKill) {
  TempFolder tmp;
  Settings::instance().close();  // the child opens its own
  std::mt19937 random(20270101);
  std::vector<int32_t> acknowledged;  // by round: the last i acknowledged, -1 for none
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kSeconds);
  while (std::chrono::steady_clock::now() < end) {
    int round = static_cast<int>(acknowledged.size());
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      writer(tmp.path(), round, fds[1]);
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended by itself, status " << status;
    int32_t last = -1, got = 0;
    while (::read(fds[0], &got, sizeof got) == sizeof got) last = got;
    ::close(fds[0]);
    acknowledged.push_back(last);

    // A writer killed before it made the file leaves nothing (or an empty file) to check.
    struct stat st;
    if (::stat((tmp / "settings.db").c_str(), &st) == 0 && st.st_size > 0) {
      ASSERT_EQ(integrity(tmp / "settings.db"), "ok") << "after kill " << acknowledged.size();
    }
    Settings& s = Settings::instance();
    s.open(tmp.path());
    ASSERT_EQ(s.path(), tmp / "settings.db") << "the store was not usable after a kill";
    for (int32_t i = 0; i <= last; ++i)
      ASSERT_EQ(s.getInt("r" + std::to_string(round) + "-" + std::to_string(i), -1), i)
          << "round " << round << " lost acknowledged write " << i << " of " << last;
    s.close();
  }
  // Every earlier round still whole at the end.
  Settings& s = Settings::instance();
  s.open(tmp.path());
  for (size_t r = 0; r < acknowledged.size(); ++r)
    for (int32_t i = 0; i <= acknowledged[r]; ++i)
      ASSERT_EQ(s.getInt("r" + std::to_string(r) + "-" + std::to_string(i), -1), i) << r;
  s.close();
  int32_t writes = 0;
  for (int32_t a : acknowledged) writes += a + 1;
  std::printf("writer killed %zu times in %.0f s; %d acknowledged writes all present\n",
              acknowledged.size(), kSeconds, writes);
  EXPECT_GT(acknowledged.size(), 0u);
}

// Two processes start on a new folder at the same moment, again and again: the first to open it
// makes the file while the other may already look at it. Neither may take the other's new store
// for a broken one: after both end the store passes the integrity check, nothing was moved
// aside, and every write either acknowledged is in it.
[[noreturn]] void racer(const std::string& dir, int who, int go, int ack) {
  char c;
  if (::read(go, &c, 1) != 1) _exit(5);
  Settings& s = Settings::instance();
  s.open(dir);
  for (int32_t i = 0; i < 20; ++i) {
    s.setInt("w" + std::to_string(who) + "-" + std::to_string(i), i);
    if (!s.isSaved()) continue;  // kept in memory: not acknowledged
    if (::write(ack, &i, sizeof i) != sizeof i) _exit(4);
  }
  s.close();
  _exit(0);
}

TEST(SettingsTwoProcesses, TwoWritersOnANewFolderKeepEveryAcknowledgedWrite) {
  Settings::instance().close();  // the children open their own
  constexpr int kRounds = 60;
  int corrupt = 0, movedAside = 0, lost = 0, writes = 0;
  for (int round = 0; round < kRounds; ++round) {
    TempFolder tmp;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t pids[2];
    int acks[2];
    for (int who = 0; who < 2; ++who) {
      int fds[2];
      ASSERT_EQ(::pipe(fds), 0);
      pids[who] = ::fork();
      ASSERT_GE(pids[who], 0);
      if (pids[who] == 0) {
        ::close(fds[0]);
        ::close(go[1]);
        racer(tmp.path(), who, go[0], fds[1]);
      }
      ::close(fds[1]);
      acks[who] = fds[0];
    }
    ::close(go[0]);
    ASSERT_EQ(::write(go[1], "gg", 2), 2);  // both start at once
    ::close(go[1]);
    std::vector<int32_t> acknowledged[2];
    for (int who = 0; who < 2; ++who) {
      int32_t got = 0;
      while (::read(acks[who], &got, sizeof got) == sizeof got) acknowledged[who].push_back(got);
      ::close(acks[who]);
      int status = 0;
      ASSERT_EQ(::waitpid(pids[who], &status, 0), pids[who]);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    struct stat st;
    movedAside += ::stat((tmp / "settings.db.broken-1").c_str(), &st) == 0;
    std::string check = integrity(tmp / "settings.db");
    if (check != "ok") {
      ++corrupt;
      ADD_FAILURE() << "round " << round << ": " << check;
      continue;
    }
    Settings& s = Settings::instance();
    s.open(tmp.path());
    for (int who = 0; who < 2; ++who)
      for (int32_t i : acknowledged[who]) {
        ++writes;
        if (s.getInt("w" + std::to_string(who) + "-" + std::to_string(i), -1) != i) {
          ++lost;
          ADD_FAILURE() << "round " << round << ": writer " << who << " lost write " << i;
        }
      }
    s.close();
  }
  std::printf(
      "%d rounds of two writers on a new folder: %d corrupt, %d moved aside, %d of %d "
      "acknowledged writes lost\n",
      kRounds, corrupt, movedAside, lost, writes);
  EXPECT_EQ(corrupt, 0);
  EXPECT_EQ(movedAside, 0);
  EXPECT_EQ(lost, 0);
}

}  // namespace
