#include "crash/crash_marker.h"

#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <sstream>

namespace corvanta::crash {
namespace {

std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class CrashMarkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        state_ = std::filesystem::temp_directory_path() / ("cv_marker_" + std::to_string(::getpid()));
        std::filesystem::remove_all(state_);
        ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_STATE_HOME");
        std::filesystem::remove_all(state_);
    }
    std::filesystem::path state_;
};

TEST_F(CrashMarkerTest, PathUnderLocalDataFolder) { EXPECT_EQ(crash_lock_path(), state_ / "corvanta" / ".crash_lock"); }

TEST_F(CrashMarkerTest, KilledRunIsReportedOnceAndCleanCloseIsNot) {
    // First start on a machine: no notice; the marker now says "running".
    EXPECT_FALSE(check_and_set_crash_marker());
    EXPECT_EQ(read_all(*crash_lock_path()), "running");

    // A running instance killed with SIGKILL leaves its marker behind.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        check_and_set_crash_marker();
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);  // the child has started and written its marker
    ::close(ready[0]);
    ::close(ready[1]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(read_all(*crash_lock_path()), "running");

    EXPECT_TRUE(check_and_set_crash_marker());  // the next start shows the notice
    remove_crash_lock();                        // and closes cleanly
    EXPECT_FALSE(std::filesystem::exists(*crash_lock_path()));
    EXPECT_FALSE(check_and_set_crash_marker());  // so the start after that does not
}

TEST_F(CrashMarkerTest, FailuresAreIgnored) {
    const std::filesystem::path blocked = state_ / "file_not_dir";
    std::filesystem::create_directories(state_);
    std::ofstream(blocked) << "x";
    write_crash_lock(blocked / "corvanta" / ".crash_lock");  // parent is a file: nothing happens
    remove_crash_lock(state_ / "missing");
    EXPECT_FALSE(take_crash_lock(state_ / "missing"));
}

}  // namespace
}  // namespace corvanta::crash
