#include "timeline/telemetry_time.h"

#include <gtest/gtest.h>

#include "timeline/operations.h"

using namespace corvanta::timeline;
namespace ops = corvanta::timeline::operations;

namespace {

// A 10 s at 0 (synced to 100), B 10 s at 10 (grouped, offset 5), C 10 s at 20, gap, D 10 s at 32.
Timeline fixture() {
    Timeline tl;
    for (int i = 0; i < 4; ++i) ops::timeline_append(tl, "v.mp4", "v", 1, 1, 30, 10, 0, false, false);
    tl.clips[0].telemetry_sync_time = 100.0;
    tl.clips[3].gap_before = 2.0;
    tl.clips[3].telemetry_sync_time = 7.0;
    ops::recompute_positions(tl);
    tl.groups.push_back({"Group 1", {1, 3}, std::nullopt, 0, 5.0});
    tl.groups.push_back({"Group 2", {2, 1}, std::nullopt, 1, 0.0005});
    return tl;
}

}  // namespace

TEST(TelemetryTimeAt, Table) {
    const Timeline tl = fixture();
    struct Case {
        double t, offset, expected;
    } cases[] = {
        {4.0, 0.0, 104.0},  // sync time wins
        {0.0, 9.0, 100.0},  // sync time ignores every offset
        {12.0, 0.0, 7.0},   // group offset 5
        {12.0, 1.5, 8.5},   // minus (group offset - timeline offset)
        {25.0, 3.0, 25.0},  // no group: the time itself
        {31.0, 3.0, 31.0},  // in the gap
        {35.0, 0.0, 10.0},  // grouped but synced: the sync time decides
        {99.0, 0.0, 99.0},  // past the end
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(telemetry_time_at(tl, c.t, c.offset), c.expected) << c.t;
}

TEST(TelemetryTimeAt, TinyGroupOffsetIsIgnored) {
    Timeline tl = fixture();
    tl.groups.erase(tl.groups.begin());  // clip B is now only in Group 2 with 0.5 ms
    EXPECT_EQ(telemetry_time_at(tl, 12.0, 4.0), 12.0);
}
