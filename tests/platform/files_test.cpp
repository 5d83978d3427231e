#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace corvanta::platform;

namespace {
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("cv_files_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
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

TEST(AtomicWrite, InjectedFailureKeepsOldContent) {
    TempDir d;
    auto f = d.path / "prefs.json";
    ASSERT_TRUE(atomic_write(f, "old"));
    test_hooks::fail_next_atomic_write_before_rename();
    auto r = atomic_write(f, "new");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message.find("prefs.json"), std::string::npos);
    EXPECT_EQ(slurp(f), "old");
    EXPECT_FALSE(fs::exists(atomic_temp_path(f)));
}

TEST(AtomicWrite, SymlinkAtTemporaryNameIsNotFollowed) {
    TempDir d;
    auto f = d.path / "data.json";
    auto victim = d.path / "victim.txt";
    { std::ofstream(victim) << "precious"; }
    fs::create_symlink(victim, atomic_temp_path(f));
    auto r = atomic_write(f, "payload");
    EXPECT_FALSE(r);
    EXPECT_EQ(slurp(victim), "precious");
    EXPECT_FALSE(fs::exists(f));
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
