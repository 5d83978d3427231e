#include "platform/files.h"

#include <atomic>
#include <fcntl.h>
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

namespace {
unsigned mode_of(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}
}  // namespace

// The program's own folders of the user's work are made 0700, and those an earlier version left
// open to others are closed to them, but never the known folder they lie in or what is above it,
// and never through a link out of it.
TEST(PrivateFolders, AreMadeOrClosedBelowTheKnownFolderOnly) {
    TempDir d;
    const fs::path known = d.path / "state";
    ASSERT_EQ(::mkdir(known.c_str(), 0755), 0);
    const fs::path ours = known / "corvanta" / "logs";
    ASSERT_TRUE(make_private_folders(ours, known));
    EXPECT_EQ(mode_of(known / "corvanta"), 0700u);
    EXPECT_EQ(mode_of(ours), 0700u);
    EXPECT_EQ(mode_of(known), 0755u);

    // As an earlier version left them.
    ASSERT_EQ(::chmod((known / "corvanta").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(ours.c_str(), 0775), 0);
    ASSERT_TRUE(make_private_folders(ours, known));
    EXPECT_EQ(mode_of(known / "corvanta"), 0700u);
    EXPECT_EQ(mode_of(ours), 0700u);
    EXPECT_EQ(mode_of(known), 0755u);

    // A link out of the known folder is refused and nothing is made or changed where it leads.
    const fs::path elsewhere = d.path / "elsewhere";
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
    fs::remove_all(known / "corvanta");
    fs::create_directory_symlink(elsewhere, known / "corvanta");
    const auto out = make_private_folders(ours, known);
    ASSERT_FALSE(out);
    EXPECT_NE(out.error().message.find("outside"), std::string::npos) << out.error().message;
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_EQ(mode_of(elsewhere), 0755u);
}

// A file of the user's work is opened only as a regular file at its own name: new ones get the
// mode asked for, one left more open by an earlier version is closed to others, and a link, a pipe
// or a folder at the name is refused without being followed or waited on.
TEST(WorkFiles, OpenOnlyARegularFileAtItsNameNoMoreOpenThanAsked) {
    TempDir d;
    const fs::path target = d.path / "target.txt";
    std::ofstream(target) << "someone else's";
    struct Case {
        const char* name;
        void (*make)(const fs::path& at, const fs::path& target);
        unsigned mode;
        bool opens;
        unsigned mode_after;
    };
    const Case cases[] = {
        {"new, private", [](const fs::path&, const fs::path&) {}, 0600, true, 0600},
        {"new, the project's 0640", [](const fs::path&, const fs::path&) {}, 0640, true, 0640},
        {"an earlier version's 0644",
         [](const fs::path& at, const fs::path&) {
             std::ofstream(at) << "old lines\n";
             ::chmod(at.c_str(), 0644);
         },
         0600, true, 0600},
        {"already private",
         [](const fs::path& at, const fs::path&) {
             std::ofstream(at) << "old lines\n";
             ::chmod(at.c_str(), 0600);
         },
         0640, true, 0600},
        {"a link", [](const fs::path& at, const fs::path& t) { fs::create_symlink(t, at); }, 0600, false, 0},
        {"a dangling link", [](const fs::path& at, const fs::path& t) { fs::create_symlink(t.parent_path() / "none", at); }, 0600,
         false, 0},
        {"a pipe", [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0600); }, 0600, false, 0},
        {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }, 0600, false, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path at = d.path / ("work" + std::to_string(n++) + ".log");
        c.make(at, target);
        auto opened = open_work_file(at, c.mode, O_APPEND);
        ASSERT_EQ(bool(opened), c.opens) << (opened ? "" : opened.error().message);
        if (!c.opens) continue;
        EXPECT_EQ(::write(opened->fd(), "x", 1), 1);
        EXPECT_EQ(mode_of(at), c.mode_after);
    }
    EXPECT_EQ(slurp(target), "someone else's");
    EXPECT_EQ(mode_of(d.path / "none"), 0u) << "nothing made where a dangling link leads";
}

// A whole private file and its folders, written through the shared helper.
TEST(WorkFiles, APrivateFileIsWrittenInPrivateFoldersOverALinkNotThroughIt) {
    TempDir d;
    const fs::path known = d.path / "config";
    fs::create_directories(known);
    const fs::path file = known / "corvanta" / "preferences.json";
    ASSERT_TRUE(write_private_file(file, "{}", known));
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_EQ(mode_of(file.parent_path()), 0700u);
    const fs::path target = d.path / "target.txt";
    std::ofstream(target) << "someone else's";
    fs::remove(file);
    fs::create_symlink(target, file);
    ASSERT_TRUE(write_private_file(file, "{\"v\":1}", known));
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(slurp(file), "{\"v\":1}");
    EXPECT_EQ(slurp(target), "someone else's");
}
