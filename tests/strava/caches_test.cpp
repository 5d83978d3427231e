// The cache handles: private folders, expiry by the injected clock, and clearing.
#include "strava/cache/caches.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/log_capture.h"
#include "strava/clock.h"
#include "strava/temp_dir.h"

namespace corvanta::strava {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// lstat describes the name itself, not a link's target. If it fails, the zeroed struct gives mode
// 0, which matches none of the expected modes. The mask drops the file type bits.
unsigned mode_of(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 0777;
}

// The installed function reads through the pointer on every call, so advancing the caller's
// variable moves the clock. That variable must outlive this object, whose destructor installs an
// empty function.
struct ClockAt {
    explicit ClockAt(system_clock::time_point* t) {
        set_clock_for_testing([t] { return *t; });
    }
    ~ClockAt() { set_clock_for_testing({}); }
};

TEST(StravaCaches, FoldersArePrivateAndEntriesExpireByTheirAge) {
    test::LogCapture logs;
    const auto& efforts = SegmentEffortsCache::instance();
    const fs::path folder = testing::state_home() / "corvanta" / "segment-efforts";
    EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_EQ(mode_of(folder.parent_path()), 0700u);

    system_clock::time_point t = sys_days{year{2024} / 3 / 5} + hours(10);
    ClockAt clock(&t);
    SegmentEffortSummary e;
    e.effort_id = 9;
    e.elapsed_time = 300;
    // No time is passed in: the entry is stamped from the injected clock.
    efforts.store(7, {e});
    EXPECT_EQ(mode_of(folder / "7.json"), 0600u);

    // Exactly 86,400 seconds old is still a hit; the one second added below makes it 86,401, which
    // logs once and deletes the file.
    t += seconds(86'400);
    auto hit = efforts.get(7);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->at(0).effort_id, 9);
    t += seconds(1);
    EXPECT_FALSE(efforts.get(7));
    EXPECT_EQ(logs.with_message("[EFFORTS CACHE EXPIRED] Entry older than 24 hours").size(), 1u);
    EXPECT_FALSE(fs::exists(folder / "7.json"));

    const auto& activities = ActivityStreamsCache::instance();
    ActivityStreams s;
    s.time = std::vector<std::int32_t>{0, 1};
    activities.store(3, s);
    t += seconds(604'801);
    EXPECT_FALSE(activities.get(3));
    EXPECT_EQ(logs.with_message("[ACTIVITY CACHE EXPIRED] Entry older than 7 days").size(), 1u);

    const auto& segments = SegmentStreamsCache::instance();
    segments.store(5, SegmentStreams{std::nullopt, std::vector<double>{1, 2}, std::nullopt});
    // About ten years on, the entry is still returned, since segment streams have no age limit.
    t += hours(24 * 3650);
    EXPECT_EQ(segments.get(5), (SegmentStreams{std::nullopt, std::vector<double>{1, 2}, std::nullopt}));
}

TEST(StravaCaches, ClearRemovesOnlyRegularJsonFiles) {
    testing::ScratchDir dir;
    testing::ScratchDir elsewhere;
    const fs::path victim = elsewhere.path() / "victim.json";
    std::ofstream(victim) << "{}";
    // Only the last extension counts, and case matters: a.b.json qualifies and x.JSON does not. A
    // bare .json is a name without an extension to std::filesystem.
    for (const char* name : {"1.json", "a.b.json", "notes.txt", "x.JSON", ".json"}) std::ofstream(dir.path() / name) << "{}";
    fs::create_symlink(victim, dir.path() / "link.json");
    fs::create_directory(dir.path() / "sub.json");

    test::LogCapture logs;
    const SegmentStreamsCache cache(dir.path());
    ASSERT_TRUE(cache.clear());
    for (const char* gone : {"1.json", "a.b.json"}) EXPECT_FALSE(fs::exists(dir.path() / gone)) << gone;
    for (const char* kept : {"notes.txt", "x.JSON", ".json", "sub.json"}) EXPECT_TRUE(fs::exists(dir.path() / kept)) << kept;
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.json"));
    EXPECT_TRUE(fs::exists(victim));
    // Counts 1.json and a.b.json; the link and the folder have the right ending but are not
    // regular files.
    EXPECT_EQ(logs.with_message("Cleared segment streams cache").at(0).field("count"), "2");
}

// With no folder, a store is dropped silently, a lookup misses, and clearing nothing still
// succeeds.
TEST(StravaCaches, WithoutAFolderEveryLookUpMisses) {
    const ActivityStreamsCache none(std::nullopt);
    none.store(1, ActivityStreams{});
    EXPECT_FALSE(none.get(1));
    EXPECT_TRUE(none.clear());
}

TEST(StravaCaches, ClearAllReportsWhatItCleared) {
    test::LogCapture logs;
    clear_all_caches();
    auto done = logs.with_message("Cleared all Strava caches");
    ASSERT_EQ(done.size(), 1u);
    // The 3 matches the three kinds of cache used in the tests above.
    EXPECT_EQ(done[0].field("cleared"), "3");
}

}  // namespace
}  // namespace corvanta::strava
