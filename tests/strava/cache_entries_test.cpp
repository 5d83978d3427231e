/*
 * Drives the on-disk cache of segment efforts, segment streams and activity streams, which holds
 * one JSON file per id in a folder the caller names. Entries are either planted byte by byte with
 * write_bytes or written by the store functions, then loaded. The checks look at both the Outcome
 * and the folder afterwards, because a load may delete the entry it refuses. A TempDir gives its
 * test a folder of its own, so ids can repeat between tests. The log sink and the entry limit are
 * not tied to a folder, so the code that sets them also has to reset them.
 */
#include "strava/cache/cache_entries.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "core/log.h"

namespace corvanta::strava::cache {
namespace {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "cv-strava-cache-XXXXXX").string();
        // mkdtemp replaces the X's inside tmpl itself, so path_ can be set only after the call. On
        // failure path_ stays empty and the destructor removes nothing.
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempDir() {
        // The error_code overload reports a failed removal without throwing from the destructor.
        // remove_all deletes a symlink itself and not its target, which matters because tests
        // plant links in here.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // A copy would share path_, and the first of the two destroyed would delete the folder under
    // the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The temporary stream is closed at the end of the statement, so the bytes are on file before a
// following load. Existing content is truncated.
void write_bytes(const fs::path& p, std::string_view bytes) { std::ofstream(p, std::ios::binary) << bytes; }
std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // istreambuf_iterator keeps whitespace, so the text can be compared byte for byte. A file that
    // cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps the messages logged while alive.
class Messages {
public:
    // A sink already installed is dropped here, and the destructor does not bring it back; it
    // leaves none installed.
    Messages() : sink_(std::make_shared<Recorder>()) {
        log::uninstall_sink();
        log::install_sink(sink_);
    }
    ~Messages() { log::uninstall_sink(); }
    // Matches the whole message text, not a part of it, and ignores anything else the record
    // carried.
    bool contains(std::string_view m) const {
        std::lock_guard lock(sink_->mutex);
        for (const auto& e : sink_->messages)
            if (e == m) return true;
        return false;
    }

private:
    struct Recorder : log::Sink {
        // Accepting every level means a message cannot be missed because of its severity.
        bool enabled(log::Level, std::string_view) const override { return true; }
        void write(const log::Record& r) override {
            std::lock_guard lock(mutex);
            messages.emplace_back(r.message);
        }
        mutable std::mutex mutex;
        std::vector<std::string> messages;
    };
    std::shared_ptr<Recorder> sink_;
};

// Passed to the loads as the current time, in seconds, so ages do not depend on the real clock.
constexpr std::uint64_t kNow = 1'700'000'000;

// Doubled braces are fmt's escape for literal ones: efforts_file(7, 5) gives {"segment_id": 7,
// "efforts": [], "cached_at": 5}.
std::string efforts_file(std::int64_t segment_id, std::uint64_t cached_at) {
    return fmt::format(R"({{"segment_id": {}, "efforts": [], "cached_at": {}}})", segment_id, cached_at);
}

// The last case is the lowest 64-bit id, whose sign cannot be flipped without overflow.
TEST(CacheEntries, FilesAreNamedBySignedId) {
    EXPECT_EQ(entry_file_name(12345), "12345.json");
    EXPECT_EQ(entry_file_name(-5), "-5.json");
    EXPECT_EQ(entry_path("/c/segment-efforts", INT64_MIN), fs::path("/c/segment-efforts/-9223372036854775808.json"));
}

TEST(CacheEntries, ExpiryByCachedAt) {
    struct Case {
        std::uint64_t cached_at;
        Outcome efforts;
        Outcome activity;
    };
    // Both limits are inclusive. Efforts last 86,400 seconds (24 hours), so an age of 86,400 hits
    // and 86,401 expires; activity streams last 604,800 seconds (7 days) in the same way. The last
    // row matters because the times are unsigned: a plain kNow - cached_at would wrap to a huge
    // age and look expired.
    const Case cases[] = {
        {kNow - 86'400, Outcome::Hit, Outcome::Hit},      {kNow - 86'401, Outcome::Expired, Outcome::Hit},
        {kNow - 604'800, Outcome::Expired, Outcome::Hit}, {kNow - 604'801, Outcome::Expired, Outcome::Expired},
        {kNow + 3'600, Outcome::Hit, Outcome::Hit},  // a future time counts as age 0
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_bytes(entry_path(dir.path(), 7), efforts_file(7, c.cached_at));
        write_bytes(entry_path(dir.path(), 8),
                    fmt::format(R"({{"activity_id": 8, "streams": {{}}, "cached_at": {}}})", c.cached_at));
        EXPECT_EQ(load_segment_efforts(dir.path(), 7, kNow).outcome, c.efforts) << c.cached_at;
        EXPECT_EQ(load_activity_streams(dir.path(), 8, kNow).outcome, c.activity) << c.cached_at;
        // Loading an expired entry also deletes its file, so the file is still there exactly when
        // the load was a hit.
        EXPECT_EQ(fs::exists(entry_path(dir.path(), 7)), c.efforts == Outcome::Hit);
        EXPECT_EQ(fs::exists(entry_path(dir.path(), 8)), c.activity == Outcome::Hit);
    }
    // Created after the loop, so only the load below can supply the expected message.
    Messages log;
    TempDir dir;
    write_bytes(entry_path(dir.path(), 7), efforts_file(7, kNow - 86'401));
    EXPECT_EQ(load_segment_efforts(dir.path(), 7, kNow).outcome, Outcome::Expired);
    EXPECT_TRUE(log.contains("[EFFORTS CACHE EXPIRED] Entry older than 24 hours"));

    // Segment streams never expire.
    write_bytes(entry_path(dir.path(), 9), R"({"segment_id": 9, "cached_at": 0})");
    auto streams = load_segment_streams(dir.path(), 9);
    EXPECT_EQ(streams.outcome, Outcome::Hit);
    // The file has no distance member at all, which reads as an empty optional and not as a parse
    // failure.
    EXPECT_FALSE(streams.entry->distance);
}

TEST(CacheEntries, BrokenEntriesAreDeletedAndMismatchesKept) {
    Messages log;
    TempDir dir;
    // In order: no cached_at, a negative value for an unsigned field, a second JSON value after a
    // complete entry, and text cut off in the middle of a key.
    const std::string broken[] = {
        R"({"segment_id": 7, "efforts": []})",
        R"({"segment_id": 7, "efforts": [], "cached_at": -1})",
        efforts_file(7, kNow) + " {}",
        "{\"segment_id\": 7, \"eff",
    };
    for (const auto& text : broken) {
        write_bytes(entry_path(dir.path(), 7), text);
        EXPECT_EQ(load_segment_efforts(dir.path(), 7, kNow).outcome, Outcome::Unparseable) << text;
        EXPECT_FALSE(fs::exists(fs::symlink_status(entry_path(dir.path(), 7)))) << text;
    }
    EXPECT_TRUE(log.contains("Failed to parse cached segment efforts, will re-fetch"));

    // The file named for id 7 says it holds id 6. It parses, so it is ignored but left in place,
    // unlike the broken ones above.
    write_bytes(entry_path(dir.path(), 7), efforts_file(6, kNow));
    EXPECT_EQ(load_segment_efforts(dir.path(), 7, kNow).outcome, Outcome::IdMismatch);
    EXPECT_TRUE(fs::exists(entry_path(dir.path(), 7)));
    EXPECT_TRUE(log.contains("Cache file segment ID mismatch, ignoring"));

    EXPECT_EQ(load_activity_streams(dir.path(), 1, kNow).outcome, Outcome::Missing);
    // The streams member is absent. The timestamp is also far past 7 days, yet the outcome is
    // Unparseable and not Expired: an entry must parse before its age counts.
    write_bytes(entry_path(dir.path(), 1), R"({"activity_id": 1, "cached_at": 1})");
    EXPECT_EQ(load_activity_streams(dir.path(), 1, kNow).outcome, Outcome::Unparseable);
    EXPECT_TRUE(log.contains("Failed to parse cached activity streams, will re-fetch"));
}

TEST(CacheEntries, DeletingABrokenLinkedEntryLeavesItsTargetAlone) {
    TempDir dir;
    const fs::path victim = dir.path() / "victim.txt";
    write_bytes(victim, "not json, but precious");
    // The load follows this link and fails to parse the text behind it. The deletion must then
    // take the link and not the file it leads to.
    fs::create_symlink(victim, entry_path(dir.path(), 3));
    EXPECT_EQ(load_segment_streams(dir.path(), 3).outcome, Outcome::Unparseable);
    // symlink_status looks at the name itself; a plain exists would follow the link and also
    // report false for one left dangling.
    EXPECT_FALSE(fs::exists(fs::symlink_status(entry_path(dir.path(), 3))));
    EXPECT_EQ(read_bytes(victim), "not json, but precious");

    EXPECT_TRUE(remove_entry(entry_path(dir.path(), 404)));  // nothing there is not an error
}

// What is no regular file of at most the cap at an entry's name (a pipe, /dev/zero behind a link,
// a file over the cap, a folder) is not read: the lookup ends at once as Unreadable and the name
// is removed, so the next load does not meet it again; a folder stays, and nothing a link leads
// to is touched.
TEST(CacheEntries, OnlyARegularFileIsReadAsAnEntryAndAnUnreadableOneGoes) {
    TempDir dir;
    const struct {
        const char* name;
        std::function<void(const fs::path&)> plant;
        bool stays;
    } cases[] = {
        {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
        {"link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false},
        {"over the cap",
         [](const fs::path& p) {
             // resize_file needs an existing file, so a small one is written first and then
             // stretched to one byte past the cap.
             std::ofstream(p) << "{}";
             fs::resize_file(p, kMaxEntryBytes + 1);  // sparse: no disk spent
         },
         false},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case goes through all three loaders, planted afresh each time because a load
        // normally removes it. Opening a pipe that has no writer can block and /dev/zero has no
        // end, so merely returning is part of what is checked.
        for (int lookup = 0; lookup < 3; ++lookup) {
            const fs::path entry = entry_path(dir.path(), 1);
            std::error_code ec;
            // The folder case survives its load and has to be cleared before the next planting.
            fs::remove_all(entry, ec);
            c.plant(entry);
            // Starts at a value the check rejects, so a round that called no loader would fail.
            Outcome outcome = Outcome::Hit;
            if (lookup == 0) outcome = load_activity_streams(dir.path(), 1, kNow).outcome;
            if (lookup == 1) outcome = load_segment_streams(dir.path(), 1).outcome;
            if (lookup == 2) outcome = load_segment_efforts(dir.path(), 1, kNow).outcome;
            EXPECT_EQ(outcome, Outcome::Unreadable) << lookup;
            EXPECT_EQ(fs::exists(fs::symlink_status(entry)), c.stays) << lookup;
        }
    }
    EXPECT_TRUE(fs::exists("/dev/zero"));
}

// The cache writes only what its reader takes back: an entry larger than the reader's cap is not
// written (the store says so) and leaves what was there. (The cap is made small here: at 256 MiB
// the test would hold gigabytes.)
TEST(CacheEntries, AnEntryTheReaderWouldRefuseIsNotWritten) {
    TempDir streams_dir, efforts_dir, activity_dir;
    test_hooks::set_entry_limit(4096);
    // Shares id 9 with the oversized segment streams below, so a refused store that still touched
    // the file would show up in the final load.
    CachedSegmentStreams kept{9, std::vector<double>{1, 2}, std::nullopt, std::nullopt, kNow};
    ASSERT_TRUE(store_segment_streams(streams_dir.path(), kept));
    const struct {
        const char* name;
        // Must stay a reference: the count below recognises the streams folder by comparing
        // addresses, and a copied path would never match.
        const fs::path& folder;
        std::function<Status()> store;
    } cases[] = {
        {"segment streams", streams_dir.path(),
         [&] {
             // 1000 values of 0.125 take at least 5 characters each, so over 5000 bytes against a
             // limit of 4096.
             return store_segment_streams(streams_dir.path(),
                                          {9, std::vector<double>(1000, 0.125), std::nullopt, std::nullopt, kNow});
         }},
        {"segment efforts", efforts_dir.path(),
         [&] {
             return store_segment_efforts(efforts_dir.path(), {9, std::vector<SegmentEffortSummary>(100), kNow});
         }},
        {"activity streams", activity_dir.path(),
         [&] {
             CachedActivityStreams a;
             a.activity_id = 9;
             a.cached_at = kNow;
             a.streams.time = std::vector<std::int32_t>(2000, 7);
             return store_activity_streams(activity_dir.path(), a);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto stored = c.store();
        ASSERT_FALSE(stored);
        EXPECT_NE(stored.error().message.find("not written"), std::string::npos) << stored.error().message;
        const auto left = fs::directory_iterator(c.folder);
        // Only the streams folder held an entry beforehand, so it must list 1 file and the others
        // 0. A leftover partial file would raise the count.
        EXPECT_EQ(std::distance(fs::begin(left), fs::end(left)), &c.folder == &streams_dir.path() ? 1 : 0);
    }
    EXPECT_EQ(load_segment_streams(streams_dir.path(), 9).entry, kept);
    // Reset only after the last load, so that load also shows the kept entry fits the small limit.
    test_hooks::set_entry_limit(0);
}

TEST(CacheEntries, StoresReplaceTheEntryAndReadBack) {
    TempDir dir;
    CachedSegmentStreams streams{12345, std::nullopt, std::nullopt, std::nullopt, kNow};
    ASSERT_TRUE(store_segment_streams(dir.path(), streams));
    // Pins the exact bytes: two-space indent, fixed member order, absent streams written as null,
    // and no newline at the end.
    EXPECT_EQ(read_bytes(dir.path() / "12345.json"),
              "{\n  \"segment_id\": 12345,\n  \"distance\": null,\n  \"altitude\": null,\n  \"grade_smooth\": null,\n"
              "  \"cached_at\": 1700000000\n}");
    EXPECT_EQ(load_segment_streams(dir.path(), 12345).entry, streams);

    // A link planted at the entry's name is replaced, never written through.
    const fs::path victim = dir.path() / "victim.txt";
    write_bytes(victim, "keep");
    // Opening this name for writing would follow the link and overwrite the victim. The checks
    // below want the victim unchanged and a regular file at the name.
    fs::create_symlink(victim, entry_path(dir.path(), 5));
    CachedEffortsFile efforts{5, {}, kNow};
    ASSERT_TRUE(store_segment_efforts(dir.path(), efforts));
    EXPECT_EQ(read_bytes(victim), "keep");
    EXPECT_FALSE(fs::is_symlink(entry_path(dir.path(), 5)));
    EXPECT_EQ(load_segment_efforts(dir.path(), 5, kNow).entry, efforts);

    CachedActivityStreams activity;
    activity.activity_id = 8;
    activity.cached_at = kNow;
    activity.streams.time = std::vector<std::int32_t>{0, 1};
    ASSERT_TRUE(store_activity_streams(dir.path(), activity));
    EXPECT_EQ(load_activity_streams(dir.path(), 8, kNow).entry, activity);

    // A store does not create its folder; it reports failure instead.
    EXPECT_FALSE(store_activity_streams(dir.path() / "missing-folder", activity));
}

}  // namespace
}  // namespace corvanta::strava::cache
