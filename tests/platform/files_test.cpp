#include "platform/files.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "common/created_file_modes.h"

namespace fs = std::filesystem;
using namespace corvanta::platform;

namespace {
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("cv_files_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};
std::string slurp(const fs::path& p) { return read_file(p).value_or("<unreadable>"); }
}  // namespace

TEST(AtomicWrite, ReplacesContentAndLeavesNoTemporary) {
    TempDir d;
    auto f = d.path / "project.cvproj";
    ASSERT_TRUE(atomic_write(f, "first"));
    ASSERT_TRUE(atomic_write(f, "second", ".cvproj.tmp"));
    EXPECT_EQ(slurp(f), "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator{}), 1);
}

// A private file stays private, a link stays a link (also one whose file does not exist yet),
// and the temporary carries this host's name beside the pid.
TEST(AtomicWrite, KeepsTheModeAndWritesThroughALink) {
    TempDir d;
    const auto f = d.path / "prefs.json";
    ASSERT_TRUE(atomic_write(f, "one"));
    fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("prefs.json", d.path / "link.json");
    fs::create_symlink("missing.json", d.path / "dangling.json");
    ASSERT_TRUE(atomic_write(d.path / "link.json", "two"));
    ASSERT_TRUE(atomic_write(d.path / "dangling.json", "three"));
    EXPECT_EQ(slurp(f), "two");
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::is_symlink(d.path / "link.json"));
    EXPECT_TRUE(fs::is_symlink(d.path / "dangling.json"));
    EXPECT_EQ(slurp(d.path / "missing.json"), "three");
    const auto name = atomic_temp_path(f, ".tmp", 7).filename().string();
    EXPECT_EQ(name, "prefs.json.tmp." + temp_host_name() + "." + std::to_string(::getpid()) + ".7");
    EXPECT_EQ(temp_host_name().find_first_of("./"), std::string::npos);
}

// The temporary of a private file is private from the moment it appears, not only once it has
// been written: a killed write leaves nothing others may read. Owner and group come along too.
TEST(AtomicWrite, TheTemporaryIsNeverMoreOpenThanTheFileItReplaces) {
    TempDir d;
    const fs::path f = d.path / "secret.json";
    ASSERT_TRUE(atomic_write(f, "old"));
    for (const unsigned mode : {0600u, 0640u, 0444u}) {
        ASSERT_EQ(::chmod(f.c_str(), mode), 0);
        corvanta::testing::CreatedFileModes created(d.path);
        ASSERT_TRUE(atomic_write(f, std::string(32u << 20, 'x')));  // long enough to be seen half-written
        const auto seen = created.stop();
        ASSERT_FALSE(seen.empty());
        // Never readable or writable by anyone the file itself keeps out.
        for (const auto& [name, bits] : seen) EXPECT_EQ(bits & 077 & ~mode, 0u) << name << " " << std::oct << bits;
        struct stat st {};
        ASSERT_EQ(::stat(f.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(st.st_uid, ::getuid());
    }
    // A private write of the program's own files is private whatever the umask allows.
    corvanta::testing::CreatedFileModes created(d.path);
    ASSERT_TRUE(atomic_write_private(d.path / "cache.json", std::string(8u << 20, 'y')));
    for (const auto& [name, bits] : created.stop()) EXPECT_EQ(bits & 077, 0u) << name << " " << std::oct << bits;
}

TEST(AtomicWrite, InjectedFailureKeepsOldContent) {
    TempDir d;
    auto f = d.path / "prefs.json";
    ASSERT_TRUE(atomic_write(f, "old"));
    test_hooks::fail_next_atomic_write_before_rename();
    auto r = atomic_write(f, "new");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message.find("prefs.json"), std::string::npos);
    EXPECT_EQ(slurp(f), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator{}), 1) << "temporary left";
}

TEST(AtomicWrite, EntriesAtTemporaryNamesAreNeitherFollowedNorRemoved) {
    TempDir d;
    auto f = d.path / "data.json";
    auto victim = d.path / "victim.txt";
    { std::ofstream(victim) << "precious"; }
    const auto next = test_hooks::next_atomic_temp_number();
    const auto link = atomic_temp_path(f, ".tmp", next);
    const auto leftover = atomic_temp_path(f, ".tmp", next + 1);
    fs::create_symlink(victim, link);
    { std::ofstream(leftover) << "another writer's half"; }
    ASSERT_TRUE(atomic_write(f, "payload"));
    EXPECT_EQ(slurp(f), "payload");
    EXPECT_EQ(slurp(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(slurp(leftover), "another writer's half");
}

TEST(AtomicWrite, ConcurrentWritersOfOneTargetNeverMixTheirFiles) {
    TempDir d;
    auto f = d.path / "preferences.json";
    const std::string a(200000, 'a'), b(100, 'b');
    std::atomic<int> failures{0};
    auto writer = [&](const std::string& text) {
        for (int i = 0; i < 100; ++i)
            if (!atomic_write(f, text)) ++failures;
    };
    {
        std::jthread one(writer, std::cref(a));
        std::jthread two(writer, std::cref(b));
    }
    EXPECT_EQ(failures.load(), 0);
    const std::string last = slurp(f);
    EXPECT_TRUE(last == a || last == b) << last.size();
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator{}), 1) << "temporary left";
}

TEST(AtomicWrite, MissingFolderIsAnError) {
    TempDir d;
    auto r = atomic_write(d.path / "no" / "such" / "file", "x");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message.find("Failed to create"), std::string::npos);
}

TEST(FreeDiskSpace, ReportsForExistingAndNotYetExistingPaths) {
    TempDir d;
    auto a = free_disk_space(d.path);
    auto b = free_disk_space(d.path / "not" / "yet" / "out.mp4");
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_GT(*a, 0u);
}
