// The temporary an export writes: as open as the export will be from the moment it is made, never
// made through a link, and, when a kill -9 leaves it behind, cleared away at the next start with
// nothing else of the folder.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/process_watch.h"
#include "export/service/export_thread/output_container.h"
#include "export/service/output_checks.h"

namespace corvanta::export_::service {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

unsigned mode_of(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string text_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Folder {
    fs::path path = fs::temp_directory_path() / ("cv_partial_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
};

TEST(PartialOutput, TakesTheModeAskedForAndIsNeverMadeThroughALink) {
    Folder d;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const fs::path outside = d.path / "outside.txt";
    std::ofstream(outside) << "someone else's";
    struct Case {
        const char* name;
        std::optional<unsigned> mode;
        bool link_first;
        unsigned made;
    };
    const Case cases[] = {
        {"a private project's", 0600u, false, 0600u},
        {"a group's project's", 0640u, false, 0640u & ~mask},
        {"an unsaved project's", std::nullopt, false, 0666u & ~mask},
        {"over a link left at the name", 0600u, true, 0600u},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = d.path / ("ride" + std::to_string(n++) + ".mp4");
        if (c.link_first) fs::create_symlink(outside, partial_output_path(target));
        auto guard = export_thread::job::create_output(target, c.mode);
        ASSERT_TRUE(guard) << guard.error().display();
        EXPECT_FALSE(fs::is_symlink(guard->write_path()));
        EXPECT_EQ(mode_of(guard->write_path()), c.made);
        EXPECT_EQ(guard->file_mode(), c.mode);
    }
    EXPECT_EQ(text_of(outside), "someone else's");
    EXPECT_EQ(mode_of(outside), 0666u & ~mask);
}

// A child process that starts an export into the folder and is killed in the middle of it.
fs::path killed_export(const fs::path& target) {
    // The output stays open in the child until it is killed.
    std::optional<decltype(export_thread::job::create_output(target, 0600u))> output;
    const auto child = corvanta::testing::child_holding([&] {
        output.emplace(export_thread::job::create_output(target, 0600u));
        return bool(*output);
    });
    if (child.pid < 0) return {};
    ::kill(child.pid, SIGKILL);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    return child.held ? partial_output_path(target) : fs::path();
}

TEST(PartialOutput, TheNextStartRemovesWhatKilledExportsLeftAndNothingElse) {
    Folder d;
    const fs::path killed = killed_export(d.path / "killed.mp4");
    ASSERT_FALSE(killed.empty());
    ASSERT_TRUE(fs::exists(killed)) << "a kill -9 leaves the temporary";
    const fs::path earlier = partial_output_path(d.path / "earlier version.mov");
    std::ofstream(earlier) << "an unlocked temporary of an earlier version";
    auto made = export_thread::job::create_output(d.path / "running.mp4");
    ASSERT_TRUE(made);
    std::optional<utils::OutputContextGuard> running = std::move(*made);
    const fs::path outside = d.path.parent_path() / ("cv_partial_outside_" + std::to_string(::getpid()));
    std::ofstream(outside) << "someone else's";
    fs::create_symlink(outside, partial_output_path(d.path / "link.mp4"));
    fs::create_directory(partial_output_path(d.path / "folder.mp4"));
    std::ofstream(d.path / "ride.mp4") << "a finished export";
    std::ofstream(d.path / "notes.cvexport.tmp.txt") << "the user's";
    std::ofstream(d.path / ".cvexport.tmp") << "no target name";

    // The next editor starts; an export of its own begins after that.
    const auto started = std::chrono::system_clock::now() + 10ms;
    std::this_thread::sleep_for(20ms);
    const fs::path fresh = partial_output_path(d.path / "fresh.mp4");
    std::ofstream(fresh) << "written after the start";

    const auto left = remove_leftover_partial_outputs(d.path, started);
    std::vector<fs::path> removed = left.removed;
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<fs::path>{earlier, killed}));
    EXPECT_TRUE(left.kept.empty());
    for (const fs::path& p : {running->write_path(), partial_output_path(d.path / "folder.mp4"), d.path / "ride.mp4",
                              d.path / "notes.cvexport.tmp.txt", d.path / ".cvexport.tmp", fresh})
        EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::is_symlink(partial_output_path(d.path / "link.mp4")));
    EXPECT_EQ(text_of(outside), "someone else's");
    fs::remove(outside);

    // Once the running export is gone too, a later start takes its temporary as well.
    const fs::path was_running = running->write_path();
    running.reset();
    const auto later = remove_leftover_partial_outputs(d.path, std::chrono::system_clock::now() + 1s);
    EXPECT_EQ(std::count(later.removed.begin(), later.removed.end(), was_running), 1);
}

// A second export to the file another is still writing is refused and leaves that one's
// temporary alone; once the first is done, the name is free again.
TEST(PartialOutput, ATemporaryAnotherExportHoldsIsLeftToIt) {
    Folder d;
    const fs::path target = d.path / "same.mp4";
    auto first = export_thread::job::create_output(target);
    ASSERT_TRUE(first);
    const fs::path held = first->write_path();
    auto second = export_thread::job::create_output(target);
    ASSERT_FALSE(second);
    EXPECT_NE(second.error().display().find("being written by another export"), std::string::npos) << second.error().display();
    EXPECT_TRUE(fs::exists(held)) << "the running export's temporary stays";
    { auto done = std::move(*first); }
    EXPECT_TRUE(export_thread::job::create_output(target));
}

}  // namespace
}  // namespace corvanta::export_::service
