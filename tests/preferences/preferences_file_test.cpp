/*
 * Runs loading and saving of preferences against real files, folders, sockets, pipes and devices
 * in temporary folders. Most tests use the fixture's path and hand the reader or writer function
 * to load_preferences_from and save_preferences_to, while others set XDG_CONFIG_HOME and go
 * through load_preferences and save_preferences. A failed load leaves the damaged file in place,
 * and it is the next save that sets a copy aside before replacing it. Further tests cover the list
 * of recent projects and the file modes. XDG_CONFIG_HOME belongs to the whole process, so the
 * tests that set it also unset it.
 */
#include "preferences/preferences_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "logging/capture_sink.h"
#include "platform/files.h"

namespace corvanta::preferences {
namespace {

using Prefs = AppPreferences;
// Loading and saving take the conversion as an argument, which lets a test put in one that fails.
constexpr auto read_prefs = &read_preferences;
constexpr auto write_prefs = &write_preferences;

// Reads in binary mode so the bytes can be compared exactly. A file that cannot be opened gives an
// empty string, the same as an empty file, so tests that care about presence ask the filesystem
// separately.
std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class PreferencesFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders.
        // Anything left from an earlier run with the same id is cleared before use.
        dir_ = std::filesystem::temp_directory_path() / ("cv_prefs_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "corvanta");
        // The same place preferences_path() arrives at once XDG_CONFIG_HOME points at dir_, so
        // tests may use either route to the same file.
        path_ = dir_ / "corvanta" / "preferences.json";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // closed before the next line runs. Earlier content is replaced.
    void put(std::string_view text) { std::ofstream(path_, std::ios::binary) << text; }

    std::filesystem::path dir_;
    std::filesystem::path path_;
};

// One starting state of the file, with the version and left width expected in the record and the
// messages the load must log.
struct LoadCase {
    const char* name;
    std::optional<const char*> file;  // none: no file
    std::uint32_t version;
    float left;
    std::vector<std::string> messages;  // events logged, in order
};

TEST_F(PreferencesFileTest, LoadTable) {
    const LoadCase cases[] = {
        {"no file", std::nullopt, 10, 280, {"No preferences file found, using defaults"}},
        {"empty object", "{}", 10, 280, {"Loaded preferences"}},
        {"older version",
         R"({"version": 7, "ui": {"left_sidebar_width": 300}})",
         7,
         300,
         {"Migrating preferences", "Loaded preferences"}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so the file of the case before must go, or the case without a
        // file would find it.
        std::filesystem::remove(path_);
        if (c.file) put(*c.file);
        // Started anew for each case and just before the load, so the list holds the events of
        // this load alone.
        testing::ScopedCapture capture;
        auto prefs = load_preferences_from<Prefs>(path_, read_prefs);
        ASSERT_TRUE(prefs) << prefs.error().display();
        EXPECT_EQ(prefs->version, c.version);
        EXPECT_EQ(prefs->ui.left_sidebar_width, c.left);
        std::vector<std::string> messages;
        for (const auto& e : capture.events()) messages.push_back(e.message);
        EXPECT_EQ(messages, c.messages);
        const auto events = capture.events();
        // Migration is logged as going from 7 to 10, yet the record still says version 7. The
        // right width is logged as 240 because the file gives the left one only.
        if (c.version == 7) {
            EXPECT_EQ(events[0].field("old_version"), "7");
            EXPECT_EQ(events[0].field("new_version"), "10");
            EXPECT_EQ(events[1].field("left"), "300");
            EXPECT_EQ(events[1].field("right"), "240");
        }
    }
}

TEST_F(PreferencesFileTest, BrokenFileGivesParseErrorAndIsKeptOnceAsBad) {
    // The comma before the closing brace is what makes this invalid JSON.
    const std::string broken = "{\"version\": 10,}";
    put(broken);
    auto prefs = load_preferences_from<Prefs>(path_, read_prefs);
    ASSERT_FALSE(prefs);
    EXPECT_EQ(prefs.error().kind, PreferencesError::Kind::Parse);
    EXPECT_TRUE(prefs.error().display().starts_with("Parse error: ")) << prefs.error().display();
    EXPECT_EQ(read_all(path_), broken) << "a failed load leaves the file alone";
    EXPECT_FALSE(std::filesystem::exists(bad_copy_path(path_)));

    // Saving over an unreadable file first keeps its bytes under bad_copy_path, then writes the
    // new record in its place.
    ASSERT_TRUE(save_preferences_to(path_, Prefs{}, write_prefs));
    EXPECT_EQ(read_all(bad_copy_path(path_)), broken);
    EXPECT_EQ(read_all(path_), *write_preferences(Prefs{}));

    // By now the file on disk is readable, so this save must not put it over the copy of the
    // damaged one.
    Prefs changed;
    changed.version = 11;
    ASSERT_TRUE(save_preferences_to(path_, changed, write_prefs));
    EXPECT_EQ(read_all(bad_copy_path(path_)), broken) << "only the damaged file is kept, once";
    EXPECT_TRUE(load_preferences_from<Prefs>(path_, read_prefs));
}

TEST_F(PreferencesFileTest, SaveErrors) {
    // The folder cannot be created: its parent is a file.
    std::ofstream(dir_ / "plain_file") << "x";
    auto no_dir = save_preferences_to(dir_ / "plain_file" / "corvanta" / "preferences.json", Prefs{}, write_prefs);
    ASSERT_FALSE(no_dir);
    EXPECT_TRUE(no_dir.error().display().starts_with("File error: Failed to create directory: ")) << no_dir.error().display();

    // The writer's own failure is passed on as a serialization error. The path held nothing
    // before, so the check below shows that not even an empty file is left behind.
    auto serialize =
        save_preferences_to(path_, Prefs{}, [](const Prefs&) -> Result<std::string> { return fail("path is not UTF-8"); });
    ASSERT_FALSE(serialize);
    EXPECT_EQ(serialize.error().display(), "Serialization error: path is not UTF-8");
    EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(PreferencesFileTest, InterruptedSaveKeepsPreviousFile) {
    ASSERT_TRUE(save_preferences_to(path_, Prefs{}, write_prefs));
    const std::string before = read_all(path_);
    // Armed only after the first save, because it hits whichever atomic write comes next.
    platform::test_hooks::fail_next_atomic_write_before_rename();
    Prefs changed;
    // A different version makes the new text differ from the old, so the comparison at the end can
    // tell which of them is on disk.
    changed.version = 12;
    auto r = save_preferences_to(path_, changed, write_prefs);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().display().starts_with("File error: Failed to write " + path_.string() + ": "));
    // The new text replaces the old only at the rename. A stop before that step leaves the
    // previous file whole.
    EXPECT_EQ(read_all(path_), before);
}

TEST_F(PreferencesFileTest, UnreadableFileIsAnIoError) {
    std::filesystem::create_directories(path_);  // a folder where the file should be
    auto r = load_preferences_from<Prefs>(path_, read_prefs);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "File error: Failed to read " + path_.string() + ": Is a directory");

    // A socket cannot be opened as a file, even by root: the path is named once, then the reason.
    std::filesystem::remove_all(path_);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path is a short fixed array. The strict comparison leaves room for the terminating zero
    // that strcpy adds.
    ASSERT_LT(path_.native().size(), sizeof(addr.sun_path));
    std::strcpy(addr.sun_path, path_.c_str());
    // Binding is what creates the socket's name in the folder. Closing the descriptor does not
    // take that name away, hence the explicit removal after the check.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    auto sock = load_preferences_from<Prefs>(path_, read_prefs);
    ::close(fd);
    ASSERT_FALSE(sock);
    EXPECT_EQ(sock.error().display(), "File error: Failed to read " + path_.string() + ": No such device or address");
    std::filesystem::remove(path_);

    // A FIFO with no writer is refused at once instead of blocking the boot, and an endless device
    // is refused before anything is read from it.
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    auto fifo = load_preferences_from<Prefs>(path_, read_prefs);
    ASSERT_FALSE(fifo);
    EXPECT_EQ(fifo.error().display(), "File error: Failed to read " + path_.string() + ": Not a regular file");
    std::filesystem::remove(path_);
    // Reading this device never reaches an end, so a loader that read first and checked afterwards
    // would not return.
    std::filesystem::create_symlink("/dev/zero", path_);
    auto zero = load_preferences_from<Prefs>(path_, read_prefs);
    ASSERT_FALSE(zero);
    EXPECT_EQ(zero.error().display(), "File error: Failed to read " + path_.string() + ": Not a regular file");
    std::filesystem::remove(path_);

    // A huge file is refused by its size.
    {
        // Writing one byte at offset N makes a file of N + 1 bytes, here the smallest size over
        // the limit. The inner scope closes the stream, so the size is final before the load.
        std::ofstream big(path_, std::ios::binary);
        big.seekp(static_cast<std::streamoff>(kMaxPreferencesFileBytes));
        big.put('}');
    }
    auto large = load_preferences_from<Prefs>(path_, read_prefs);
    ASSERT_FALSE(large);
    EXPECT_EQ(large.error().display(), "File error: Failed to read " + path_.string() + ": file too large (" +
                                           std::to_string(kMaxPreferencesFileBytes + 1) + " bytes; limit " +
                                           std::to_string(kMaxPreferencesFileBytes) + ")");
}

TEST_F(PreferencesFileTest, PathIsInConfigFolder) {
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    EXPECT_EQ(preferences_path(), path_);
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ((PreferencesError{PreferencesError::Kind::ConfigDir, {}}.display()), "Could not determine config directory");
}

// Uses the functions without a path argument, so finding the folder is part of each load and save
// here.
TEST_F(PreferencesFileTest, RecordEdgeCasesThroughConfigFolder) {
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    // No file, and a file holding {}: the same default record.
    std::filesystem::remove(path_);
    auto missing = load_preferences();
    ASSERT_TRUE(missing);
    EXPECT_EQ(*missing, AppPreferences{});
    EXPECT_EQ(missing->ui.left_sidebar_width, 280.0f);
    EXPECT_EQ(missing->ui.right_sidebar_width, 240.0f);
    EXPECT_EQ(missing->ui.unit_system, project::DisplayUnitSystem::Imperial);
    EXPECT_TRUE(missing->ui.auto_enable_strava_segments_on_import);
    put("{}");
    EXPECT_EQ(*load_preferences(), AppPreferences{});

    // Only ui.unit_system given: everything else keeps its default.
    put(R"({"ui": {"unit_system": "metric"}})");
    auto metric = load_preferences();
    ASSERT_TRUE(metric) << metric.error().display();
    // Starts from the defaults and changes one field, so comparing whole records also proves that
    // the other fields were left alone.
    AppPreferences expected;
    expected.ui.unit_system = project::DisplayUnitSystem::Metric;
    EXPECT_EQ(*metric, expected);

    // An older version loads as it is and a later save still writes it.
    put(R"({"version": 7})");
    auto old = load_preferences();
    ASSERT_TRUE(old);
    EXPECT_EQ(old->version, 7u);
    // Saving does not raise the version either, so a file marked 7 stays marked 7 after a load and
    // a save.
    ASSERT_TRUE(save_preferences(*old));
    EXPECT_NE(read_all(path_).find("\"version\": 7,"), std::string::npos) << read_all(path_);
    EXPECT_EQ(*load_preferences(), *old);
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(RecentProjects, KeepsTenNewestFirstWithoutDuplicates) {
    AppPreferences prefs;
    const json::DateTime t0{};
    // Eleven projects go into a list that holds ten. ride0, the oldest, drops off the end, leaving
    // ride10 at the front and ride1 at the back.
    for (int i = 0; i < 11; ++i)
        add_recent_project(prefs, "/videos/ride" + std::to_string(i) + ".cvproj", t0 + std::chrono::seconds(i));
    ASSERT_EQ(prefs.recent_projects.size(), 10u);
    EXPECT_EQ(prefs.recent_projects.front().name, "ride10");
    EXPECT_EQ(prefs.recent_projects.back().name, "ride1");
    EXPECT_EQ(prefs.recent_projects.front().last_opened, t0 + std::chrono::seconds(10));

    // Opening a listed project again moves its entry to the front. The list was full, but nothing
    // is pushed out, since the old entry for the same path goes.
    add_recent_project(prefs, "/videos/ride5.cvproj", t0 + std::chrono::seconds(20));
    ASSERT_EQ(prefs.recent_projects.size(), 10u);
    EXPECT_EQ(prefs.recent_projects.front().path, "/videos/ride5.cvproj");
    EXPECT_EQ(std::count_if(prefs.recent_projects.begin(), prefs.recent_projects.end(),
                            [](const RecentProject& r) { return r.name == "ride5"; }),
              1);
}

TEST(RecentProjects, DisplayNames) {
    struct Case {
        const char* path;
        const char* name;
    };
    // The name is the last part of the path without its final extension: `alps.tar.cvproj` gives
    // `alps.tar`, and a trailing slash is ignored. A path with no such part becomes "Untitled".
    // The byte 0xff is not valid UTF-8 and is shown as the replacement character U+FFFD, whose
    // bytes are EF BF BD.
    for (Case c : {Case{"/", "Untitled"}, Case{"/a/alps.tar.cvproj", "alps.tar"}, Case{"/a/b/", "b"},
                   Case{"/a/bad\xff.cvproj", "bad\xEF\xBF\xBD"}, Case{"noext", "noext"}}) {
        AppPreferences prefs;
        add_recent_project(prefs, c.path);
        EXPECT_EQ(prefs.recent_projects.front().name, c.name) << c.path;
    }
}

}  // namespace
}  // namespace corvanta::preferences

namespace corvanta::preferences {
namespace {

// Gives the permission bits without the file type, and of a link itself rather than its target.
// Failure gives 0, so a missing file cannot pass for one with mode 0600.
unsigned mode_of(const std::filesystem::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The file names the projects the user opened: it is theirs alone, in a folder that is theirs
// alone, also where an earlier version left both open, and so is the copy of a damaged one.
TEST(PreferencesPrivacy, TheFileItsFolderAndItsDamagedCopyAreTheUsersAlone) {
    const auto config = std::filesystem::temp_directory_path() / ("cv_prefs_private_" + std::to_string(::getpid()));
    std::filesystem::remove_all(config);
    // The umask may strip bits from a newly made folder, so the mode is set outright afterwards to
    // give the later check a known value.
    std::filesystem::create_directories(config);
    ::chmod(config.c_str(), 0755);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const auto path = *preferences_path();
    AppPreferences prefs;
    add_recent_project(prefs, "/home/rider/Secret Route.cvproj");
    ASSERT_TRUE(save_preferences(prefs));
    EXPECT_EQ(mode_of(path), 0600u);
    EXPECT_EQ(mode_of(path.parent_path()), 0700u);
    EXPECT_EQ(mode_of(config), 0755u) << "the configuration folder itself is the user's to set";

    // As an earlier version left them.
    ::chmod(path.c_str(), 0644);
    ::chmod(path.parent_path().c_str(), 0755);
    // Saving over an existing file and folder has to tighten both again, not only set the modes
    // when it creates them.
    ASSERT_TRUE(save_preferences(prefs));
    EXPECT_EQ(mode_of(path), 0600u);
    EXPECT_EQ(mode_of(path.parent_path()), 0700u);

    // A damaged file of an earlier version is kept once, privately.
    std::ofstream(path, std::ios::trunc) << "{ damaged";
    ::chmod(path.c_str(), 0644);
    ASSERT_FALSE(load_preferences());
    ASSERT_TRUE(save_preferences(prefs));
    EXPECT_EQ(read_all(bad_copy_path(path)), "{ damaged");
    // The copy is 0600 although the damaged file was 0644: it does not inherit the wider mode of
    // its source.
    EXPECT_EQ(mode_of(bad_copy_path(path)), 0600u);
    EXPECT_EQ(mode_of(path), 0600u);
    ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(config);
}

}  // namespace
}  // namespace corvanta::preferences
