#include "crash/crash_marker.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>

#include "child_process.h"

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

// A child process that starts as the editor does and waits to be killed.
pid_t running_editor() {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        check_and_set_crash_marker();
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    (void)!::read(ready[0], &c, 1);  // the child has started and written its marker
    ::close(ready[0]);
    ::close(ready[1]);
    return pid;
}

void kill_editor(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

TEST_F(CrashMarkerTest, KilledRunIsReportedOnceAndCleanCloseIsNot) {
    // First start on a machine: no notice; the marker now says "running"; a clean close.
    EXPECT_FALSE(check_and_set_crash_marker());
    EXPECT_EQ(read_all(*crash_lock_path()), "running");
    remove_crash_lock();
    EXPECT_FALSE(std::filesystem::exists(*crash_lock_path()));

    // A running instance killed with SIGKILL leaves its marker behind.
    const pid_t pid = running_editor();
    ASSERT_GT(pid, 0);
    kill_editor(pid);
    EXPECT_EQ(read_all(*crash_lock_path()), "running");

    EXPECT_TRUE(check_and_set_crash_marker());  // the next start shows the notice
    remove_crash_lock();                        // and closes cleanly
    EXPECT_FALSE(std::filesystem::exists(*crash_lock_path()));
    EXPECT_FALSE(check_and_set_crash_marker());  // so the start after that does not
    remove_crash_lock();
}

// A second editor started while one runs: no crash is told, its clean close leaves the first
// one's marker, and the first one killed later is still told at the next start.
TEST_F(CrashMarkerTest, ASecondEditorBesideARunningOneNeitherReportsNorRemovesItsMarker) {
    const pid_t first = running_editor();
    ASSERT_GT(first, 0);
    EXPECT_FALSE(check_and_set_crash_marker()) << "the running editor was taken for a crash";
    EXPECT_EQ(read_all(*crash_lock_path()), "running");
    const auto own = crash_lock_path()->parent_path() / (".crash_lock-" + std::to_string(::getpid()));
    EXPECT_EQ(read_all(own), "running");
    remove_crash_lock();  // the second editor's clean close
    EXPECT_FALSE(std::filesystem::exists(own));
    EXPECT_TRUE(std::filesystem::exists(*crash_lock_path())) << "the running editor's marker was removed";

    kill_editor(first);
    EXPECT_TRUE(check_and_set_crash_marker());
    remove_crash_lock();
    EXPECT_FALSE(std::filesystem::exists(*crash_lock_path()));
}

// A second editor that was killed while the first ran is told at the next start too.
TEST_F(CrashMarkerTest, AKilledSecondEditorIsToldAtTheNextStart) {
    const pid_t first = running_editor();
    ASSERT_GT(first, 0);
    const pid_t second = running_editor();
    ASSERT_GT(second, 0);
    kill_editor(second);
    EXPECT_TRUE(check_and_set_crash_marker()) << "the second editor's own marker";
    EXPECT_TRUE(std::filesystem::exists(*crash_lock_path())) << "the first is still running";
    remove_crash_lock();
    kill_editor(first);
    EXPECT_TRUE(check_and_set_crash_marker());
    remove_crash_lock();
}

unsigned mode_of(const std::filesystem::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The marker's folder holds the user's autosaves and logs: it is theirs alone, and where it is a
// link out of the state folder no marker is written where it leads (as no autosave is).
TEST_F(CrashMarkerTest, TheMarkerIsPrivateAndNeverWrittenThroughALinkOutOfTheStateFolder) {
    std::filesystem::create_directories(state_);
    write_crash_lock();
    const auto marker = *crash_lock_path();
    EXPECT_EQ(read_all(marker), "running");
    EXPECT_EQ(mode_of(marker), 0600u);
    EXPECT_EQ(mode_of(marker.parent_path()), 0700u);
    remove_crash_lock();

    const auto elsewhere = std::filesystem::temp_directory_path() / ("cv_marker_elsewhere_" + std::to_string(::getpid()));
    std::filesystem::remove_all(elsewhere);
    std::filesystem::create_directories(elsewhere);
    std::filesystem::remove_all(marker.parent_path());
    std::filesystem::create_directory_symlink(elsewhere, marker.parent_path());
    write_crash_lock();
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    remove_crash_lock();
    std::filesystem::remove_all(elsewhere);
}

// What was put at a marker's name that is no marker (a pipe, a link to a device, a folder), at the
// marker's own name or a second editor's, tells of no crash and never holds the start: each is set
// aside with a line on standard error naming it, and the run still keeps a marker.
TEST_F(CrashMarkerTest, APlantedMarkerNeitherHoldsTheStartNorTellsOfACrash) {
    namespace fs = std::filesystem;
    const fs::path folder = state_ / "corvanta";
    const struct {
        const char* name;
        const char* planted;  // file name in the state folder
        std::function<void(const fs::path&)> plant;
        bool stays;  // a folder is left where it is
    } cases[] = {
        {"a pipe", ".crash_lock", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
        {"a second editor's pipe", ".crash_lock-4242", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
        {"a link to a device", ".crash_lock", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false},
        {"a folder", ".crash_lock", [](const fs::path& p) { fs::create_directories(p / "inside"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(state_);
        fs::create_directories(folder);
        ::chmod(folder.c_str(), 0700);
        const fs::path planted = folder / c.planted;
        c.plant(planted);
        auto run = testing::run_child([] {
            ::alarm(10);  // a start held by the pipe ends here, as a failure
            const bool crashed = check_and_set_crash_marker();
            // This run's marker: the usual one, or its own while a folder holds the name.
            const auto own = crash_lock_path()->parent_path() / (".crash_lock-" + std::to_string(::getpid()));
            const bool marked = read_all(*crash_lock_path()) == "running" || read_all(own) == "running";
            remove_crash_lock();
            ::_exit(crashed ? 30 : marked ? 0 : 31);
        });
        ASSERT_TRUE(run.exited_with(0)) << run.status << " " << run.stderr_text;
        EXPECT_EQ(run.stderr_text, "Note: " + planted.string() +
                                       " is not a regular file (a pipe, a device, a folder or a link); it is set aside\n");
        EXPECT_EQ(fs::exists(fs::symlink_status(planted)), c.stays);
        EXPECT_TRUE(fs::exists("/dev/zero"));
    }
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
