#include "StorageFixture.h"

#include "storage/StorageStartup.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using storage_testing::CounterStorage;
using storage_testing::StorageTest;
using testing_support::WriteFile;

namespace {

// What a committing child reports through its pipe.
struct Report {
    enum Kind : int { LOADED, COMMITTED, FAILED } kind;
    int value;
    // Since the child was started.
    int microseconds;
};

std::chrono::steady_clock::time_point childStarted;

void Send(int fd, Report::Kind kind, int value)
{
    auto elapsed = std::chrono::steady_clock::now() - childStarted;
    Report report{kind, value,
                  static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count())};
    if (::write(fd, &report, sizeof(report)) != static_cast<ssize_t>(sizeof(report))) {
        ::_exit(3);
    }
}

// The child: start as the program does, then commit a growing counter until
// it is killed.
[[noreturn]] void CommitForever(int fd)
{
    try {
        Core::CopyFirstRunFiles();
        Core::LoadStorage();
        if (!PermanentStorage::IsLoaded()) {
            ::_exit(4);
        }
        int value = PermanentStorage::GetGlobalInt("counter");
        Send(fd, Report::LOADED, value);
        for (;;) {
            PermanentStorage::SetGlobalInt("counter", ++value);
            Send(fd, PermanentStorage::Commit() ? Report::COMMITTED : Report::FAILED, value);
        }
    } catch (...) {
        ::_exit(5);
    }
}

} // namespace

namespace {

// One committing child and the read end of its pipe.
struct Child {
    pid_t pid;
    int fd;
};

Child StartChild()
{
    int fds[2];
    if (::pipe(fds) != 0) {
        return {-1, -1};
    }
    childStarted = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        CommitForever(fds[1]);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Kills the child; answers whether it was still running (not ended by itself).
bool Kill(const Child& child)
{
    ::kill(child.pid, SIGKILL);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    return WIFSIGNALED(status);
}

// A folder in memory when the system has one: a kill does not depend on what
// reached the disk, and the rounds are many times faster there.
std::string CrashFolder(const std::string& fallback)
{
    char pattern[] = "/dev/shm/game-storage-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    return folder ? std::string(folder) + "/" : fallback;
}

} // namespace

// A kill at any moment of a commit (or of the start-up that follows the
// previous kill) leaves a store that loads with the last committed counter or
// the one being committed, never the defaults.
TEST_F(StorageTest, KilledCommitsNeverLoseTheLastGoodCopy)
{
    std::string program = testing_support::MakeTempFolder("program");
    WriteFile(program + "StorageDefault.xml", CounterStorage(0));
    WriteFile(program + "GameInfo.xml", "<GameInfo><ActivePlayer name=\"Anna\"/></GameInfo>");
    std::string folder = CrashFolder(_folder);
    Core::SetDataFolder(folder);
    WriteFile(folder + "Storage.xml", CounterStorage(1));
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(::chdir(program.c_str()), 0);

    // How long start-up and a commit take here: the kills are spread over
    // start-up and the next two commits.
    int committed = 1;
    Child calibration = StartChild();
    ASSERT_GT(calibration.pid, 0);
    int loadTime = 0;
    int commitTime = 0;
    Report report;
    for (int commits = 0; commits < 5 && ::read(calibration.fd, &report, sizeof(report)) == sizeof(report);) {
        if (report.kind == Report::LOADED) {
            loadTime = report.microseconds;
            ASSERT_EQ(report.value, 1);
        } else {
            ASSERT_EQ(report.kind, Report::COMMITTED);
            committed = report.value;
            commitTime = (report.microseconds - loadTime) / ++commits;
        }
    }
    EXPECT_TRUE(Kill(calibration));
    while (::read(calibration.fd, &report, sizeof(report)) == sizeof(report)) {
        committed = report.value;
    }
    ::close(calibration.fd);
    // Every other kill lands in start-up, the others in the commits that
    // follow a completed load.
    std::uniform_int_distribution<int> duringStartup(0, loadTime * 3 / 2);
    std::uniform_int_distribution<int> duringCommits(0, 3 * commitTime);
    auto check = [&committed](int round, const Report& report) {
        if (report.kind == Report::LOADED) {
            EXPECT_TRUE(report.value == committed || report.value == committed + 1)
                << "round " << round << ": loaded " << report.value << " after committing " << committed;
            committed = report.value;
        } else if (report.kind == Report::COMMITTED) {
            committed = report.value;
        } else {
            ADD_FAILURE() << "round " << round << ": a commit failed";
        }
    };

    std::mt19937 random(20261214);
    const int kills = 200;
    int loads = 0;
    for (int round = 0; round < kills && !HasFailure(); ++round) {
        Child child = StartChild();
        ASSERT_GT(child.pid, 0);
        if (round % 2 == 0) {
            ::usleep(static_cast<useconds_t>(duringStartup(random)));
        } else {
            ASSERT_EQ(::read(child.fd, &report, sizeof(report)), static_cast<ssize_t>(sizeof(report)));
            ASSERT_EQ(report.kind, Report::LOADED);
            ++loads;
            check(round, report);
            ::usleep(static_cast<useconds_t>(duringCommits(random)));
        }
        EXPECT_TRUE(Kill(child)) << "round " << round << ": the child ended by itself";
        while (::read(child.fd, &report, sizeof(report)) == static_cast<ssize_t>(sizeof(report))) {
            loads += report.kind == Report::LOADED;
            check(round, report);
        }
        ::close(child.fd);
    }

    Core::CopyFirstRunFiles();
    Core::LoadStorage();
    ASSERT_EQ(::chdir(previous), 0);
    ASSERT_TRUE(PermanentStorage::IsLoaded());
    int last = PermanentStorage::GetGlobalInt("counter");
    EXPECT_TRUE(last == committed || last == committed + 1) << last << " after committing " << committed;
    PermanentStorage::Shutdown();
    if (folder != _folder) {
        std::filesystem::remove_all(folder);
    }
    std::printf("%d kills (start-up %.2f ms, commit %.2f ms): %d loads, %d commits\n", kills, loadTime / 1e3,
                commitTime / 1e3, loads, last);
}
