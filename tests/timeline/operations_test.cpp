/*
 * Checks the edits on a timeline: append, remove, split, move and clear, together with the choice
 * of a usable frame rate and the lookup of a clip by time. Most tests build a timeline from pairs
 * of duration and gap, run an edit and compare order, starts and gaps. A clip starts at the end of
 * the one before it plus its own gap, and the edits keep that rule for the clips that follow. Ids
 * come from counters inside the timeline, so copying it also copies the numbering.
 */
#include "timeline/operations.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "log_capture.h"
#include "timeline/groups.h"
#include "timeline/video_fps.h"

using namespace corvanta::timeline;
namespace ops = corvanta::timeline::operations;

namespace {

constexpr double nan_v = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_v = std::numeric_limits<double>::infinity();

// The name also becomes filename, which the tests use to tell clips apart. The default rate is a
// usable one, so it logs no warning.
ClipId append(Timeline& tl, const std::string& name, double duration, double fps = 25.0) {
    return ops::timeline_append(tl, "/videos/" + name + ".mp4", name, 1920, 1080, fps, duration, 0, false, false);
}

// Builds clips named A, B, C... with the given durations and gaps, positions recomputed.
Timeline make(const std::vector<std::pair<double, double>>& duration_gap) {
    Timeline tl;
    char name = 'A';
    for (auto [d, g] : duration_gap) {
        const ClipId id = append(tl, std::string(1, name++), d);
        // The gap is set after the append has already placed the clip, so the starts are stale
        // until recompute_positions runs below. With {10, 0} and {5, 2}, B then moves from 10 to
        // 12.
        find_clip(tl, id)->gap_before = g;
    }
    ops::recompute_positions(tl);
    return tl;
}

// The part of a clip that a move or removal can change, reduced to what a table of expected
// results needs.
struct Placed {
    std::string name;
    double start;
    double gap;
    friend bool operator==(const Placed&, const Placed&) = default;
};

std::vector<Placed> layout(const Timeline& tl) {
    std::vector<Placed> out;
    for (const Clip& c : tl.clips) out.push_back({c.filename, c.timeline_start, c.gap_before});
    return out;
}

// GoogleTest finds this by argument-dependent lookup and prints readable clips when a comparison
// fails.
void PrintTo(const Placed& p, std::ostream* os) { *os << p.name << "@" << p.start << " gap " << p.gap; }

}  // namespace

TEST(TimelineAppend, IdsAndStartsFollowTheEnd) {
    Timeline tl;
    EXPECT_EQ(append(tl, "A", 10.0), 0u);
    EXPECT_EQ(append(tl, "B", 5.0), 1u);
    ASSERT_EQ(tl.clips.size(), 2u);
    EXPECT_EQ(tl.clips[0].timeline_start, 0.0);
    EXPECT_EQ(tl.clips[1].timeline_start, 10.0);
    EXPECT_EQ(tl.clips[1].gap_before, 0.0);
    EXPECT_FALSE(tl.clips[1].source_in);
    EXPECT_FALSE(tl.clips[1].reframe);
    EXPECT_EQ(tl.next_clip_id, 2u);
    EXPECT_EQ(video_duration(tl), 15.0);
}

class AppendFps : public ::testing::TestWithParam<double> {};

// The warning has to appear exactly once for a bad rate, and it names the caller that supplied it.
TEST_P(AppendFps, UnusableRateFallsBackTo30WithOneWarning) {
    corvanta::testing::LogCapture log;
    Timeline tl;
    append(tl, "A", 1.0, GetParam());
    EXPECT_EQ(tl.clips[0].fps, 30.0);
    EXPECT_EQ(log.count_containing("Invalid video FPS; using fallback"), 1);
    EXPECT_EQ(log.count_containing("source=timeline_append"), 1);
}

// Machine epsilon, about 2.2e-16, is itself refused: a rate has to be finite and above it.
INSTANTIATE_TEST_SUITE_P(Table, AppendFps, ::testing::Values(0.0, -25.0, inf_v, nan_v, std::numeric_limits<double>::epsilon()));

TEST(TimelineAppend, UsableRateIsKeptSilently) {
    corvanta::testing::LogCapture log;
    Timeline tl;
    // Absurdly low but still above epsilon, so it is kept as given and nothing is logged.
    append(tl, "A", 1.0, 1e-15);
    EXPECT_EQ(tl.clips[0].fps, 1e-15);
    EXPECT_EQ(log.count_containing("Invalid video FPS"), 0);
}

TEST(ValidFps, ChoiceRecordsWhereTheRateCameFrom) {
    using corvanta::timeline::fps::FpsChoice;
    using corvanta::timeline::fps::valid_fps_or_fallback;
    corvanta::testing::LogCapture log;
    // The values are the raw rate, the source, the rate to use and whether it was replaced.
    EXPECT_EQ(valid_fps_or_fallback(59.94, "project_clip"), (FpsChoice{59.94, "project_clip", 59.94, false}));
    const FpsChoice bad = valid_fps_or_fallback(0.0, "video_pipeline");
    EXPECT_EQ(bad, (FpsChoice{0.0, "fallback_default", 30.0, true}));
    // NaN is not equal to itself, so comparing a whole FpsChoice that holds it would fail; the
    // fields are checked one by one.
    const FpsChoice nan_choice = valid_fps_or_fallback(nan_v, "x");
    EXPECT_TRUE(nan_choice.sanitized);
    EXPECT_EQ(nan_choice.fps, 30.0);
    EXPECT_EQ(log.count_containing("Invalid video FPS; using fallback"), 2);
    for (const double invalid : {-1.0, 1e-17, std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(valid_fps_or_fallback(invalid, "x").sanitized) << invalid;
}

// A stream's stated rates: the average when usable, else the real base rate, else the fallback
// with its warning.
TEST(ValidFps, StreamRatesPreferTheAverageThenTheBaseRate) {
    using corvanta::timeline::fps::fps_from_stream_rates;
    using corvanta::timeline::fps::StreamRate;
    using R = std::optional<StreamRate>;
    struct Case {
        R average, real_base;
        const char* source;
        double fps;
    };
    // A zero or negative denominator makes a rate unusable, as 30/0 and 24/-1 show, and so does a
    // negative result such as -30/1. A usable average wins even when the base rate differs.
    const Case cases[] = {
        {StreamRate{0, 0}, StreamRate{30000, 1001}, "ffmpeg_r_frame_rate", 30000.0 / 1001.0},
        {StreamRate{30000, 1001}, StreamRate{60, 1}, "ffmpeg_avg_frame_rate", 30000.0 / 1001.0},
        {std::nullopt, StreamRate{25, 1}, "ffmpeg_r_frame_rate", 25.0},
        {StreamRate{30, 0}, StreamRate{24, -1}, "fallback_default", 30.0},
        {StreamRate{-30, 1}, std::nullopt, "fallback_default", 30.0},
        {std::nullopt, std::nullopt, "fallback_default", 30.0},
    };
    for (const Case& c : cases) {
        // A new capture in each round, so the count below covers this case alone.
        corvanta::testing::LogCapture log;
        const auto choice = fps_from_stream_rates(c.average, c.real_base);
        EXPECT_EQ(choice.source, c.source);
        EXPECT_DOUBLE_EQ(choice.fps, c.fps);
        const bool fallback = std::string(c.source) == "fallback_default";
        EXPECT_EQ(choice.sanitized, fallback);
        // With no usable rate from the stream, raw stays empty, unlike valid_fps_or_fallback,
        // which keeps the refused number.
        EXPECT_EQ(choice.raw.has_value(), !fallback);
        EXPECT_EQ(log.count_containing("Video metadata did not include a valid FPS; using fallback"), fallback ? 1 : 0)
            << c.source;
    }
}

// A is 0 to 10, B 12 to 17 and C 18 to 22. B takes its gap of 2 along, so C starts at 10 + 1 = 11.
TEST(RemoveClip, LaterClipsCloseUpKeepingTheirGaps) {
    Timeline tl = make({{10, 0}, {5, 2}, {4, 1}});
    const auto removed = ops::remove_clip(tl, 1);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->filename, "B");
    EXPECT_EQ(layout(tl), (std::vector<Placed>{{"A", 0, 0}, {"C", 11, 1}}));
}

TEST(RemoveClip, UnknownIdAndLastClip) {
    Timeline tl = make({{10, 3}});
    EXPECT_FALSE(ops::remove_clip(tl, 42));
    EXPECT_EQ(tl.clips.size(), 1u);
    EXPECT_TRUE(ops::remove_clip(tl, 0));
    EXPECT_TRUE(tl.clips.empty());
    EXPECT_EQ(video_duration(tl), 0.0);
}

TEST(RemoveClip, LeavesItsGroupFirst) {
    Timeline tl = make({{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}});
    tl.groups.push_back({"Group 1", {0, 1}, "#4DB3F2", 0, 0.0});
    tl.groups.push_back({"Group 2", {2, 3, 4}, "#B373E6", 1, 0.0});
    tl.next_group_id = 2;
    // Clip 1 would be left alone in its group. The second removal leaves 2 and 4, which is enough
    // for that group to stay.
    ops::remove_clip(tl, 0);  // two members: the group dissolves
    ops::remove_clip(tl, 3);  // three members: two are left
    ASSERT_EQ(tl.groups.size(), 1u);
    EXPECT_EQ(tl.groups[0].name, "Group 2");
    EXPECT_EQ(tl.groups[0].clip_ids, (std::vector<ClipId>{2, 4}));
}

TEST(SplitClip, TwoPartsMeetAtTheSplitTime) {
    // B runs from 3 to 13, so a split at 7 cuts it 4 s in. Without a source_in the source counts
    // from 0, which makes 4 the cut in source seconds too.
    Timeline tl = make({{3, 0}, {10, 0}});
    Clip& c = tl.clips[1];
    c.telemetry_sync_time = 100.0;
    c.is_hdr = true;
    c.reframe = ClipReframe{};
    c.reframe->level_horizon = true;
    CameraShot shot;
    shot.name = "Me";
    c.reframe->shots.push_back(shot);
    shot.name = "Behind";
    shot.at = 6.0;  // source seconds: after the cut at 4
    c.reframe->shots.push_back(shot);
    ASSERT_TRUE(ops::split_clip(tl, 1, 7.0));

    ASSERT_EQ(tl.clips.size(), 3u);
    // Taken afresh after the split, because inserting a clip can move the others and c may no
    // longer refer to the same one.
    const Clip& first = tl.clips[1];
    const Clip& second = tl.clips[2];
    EXPECT_EQ(first.id, 1u);
    EXPECT_EQ(first.duration, 4.0);
    EXPECT_EQ(first.source_out, 4.0);
    EXPECT_FALSE(first.source_in);
    ASSERT_TRUE(first.reframe);
    ASSERT_EQ(first.reframe->shots.size(), 1u);
    EXPECT_EQ(first.reframe->shots[0].name, "Me");
    EXPECT_EQ(second.id, 2u);
    EXPECT_EQ(tl.next_clip_id, 3u);
    EXPECT_EQ(second.duration, 6.0);
    EXPECT_EQ(second.source_in, 4.0);
    EXPECT_FALSE(second.source_out);  // copied from the original, which had none
    // The second part begins 4 s later in the recording, so its sync time moves along: 100 + 4 =
    // 104.
    EXPECT_EQ(second.telemetry_sync_time, 104.0);
    EXPECT_TRUE(second.is_hdr);
    // The second piece is still the 360 recording, with the Shot that arrives in it.
    ASSERT_TRUE(second.reframe);
    EXPECT_TRUE(second.reframe->level_horizon);
    ASSERT_EQ(second.reframe->shots.size(), 1u);
    EXPECT_EQ(second.reframe->shots[0].name, "Behind");
    EXPECT_EQ(second.timeline_start, 7.0);
    EXPECT_EQ(second.gap_before, 0.0);
}

// The cut lies at 20 + 2.5 = 22.5 in the source. It becomes the first part's out point and the
// second part's in point, so no footage is lost or repeated.
TEST(SplitClip, TrimmedClipKeepsItsOutPointOnTheSecondPart) {
    Timeline tl = make({{10, 0}});
    tl.clips[0].source_in = 20.0;
    tl.clips[0].source_out = 30.0;
    ASSERT_TRUE(ops::split_clip(tl, 0, 2.5));
    EXPECT_EQ(tl.clips[0].source_out, 22.5);
    EXPECT_EQ(tl.clips[1].source_in, 22.5);
    EXPECT_EQ(tl.clips[1].source_out, 30.0);
}

TEST(SplitClip, RefusalsLeaveTheTimelineUnchanged) {
    const Timeline before = make({{3, 2}, {10, 0}});
    // B runs from 5 to 15. Cutting at either edge would leave an empty part, and the other times
    // lie outside the clip or are not finite. Comparing whole timelines also shows that no id was
    // used up.
    for (double t : {5.0, 15.0, 4.0, 100.0, -1.0, nan_v, inf_v}) {
        Timeline tl = before;
        EXPECT_FALSE(ops::split_clip(tl, 1, t)) << t;
        EXPECT_EQ(tl, before) << t;
    }
    Timeline tl = before;
    EXPECT_FALSE(ops::split_clip(tl, 9, 6.0));
    EXPECT_EQ(tl, before);
}

// The new part gets id 2 and goes to the end of the group's list, not next to the clip it was cut
// from.
TEST(SplitClip, NewPartJoinsTheGroupLastAndLeavesAgain) {
    Timeline tl = make({{10, 0}, {10, 0}});
    tl.groups.push_back({"Group 1", {0, 1}, "#4DB3F2", 0, 0.0});
    ASSERT_TRUE(ops::split_clip(tl, 0, 4.0));
    EXPECT_EQ(tl.groups[0].clip_ids, (std::vector<ClipId>{0, 1, 2}));
    ops::remove_clip(tl, 2);
    EXPECT_EQ(tl.groups[0].clip_ids, (std::vector<ClipId>{0, 1}));
}

struct IndexCase {
    ClipId id;
    std::size_t target;
    std::string order;
};

class MoveToIndex : public ::testing::TestWithParam<IndexCase> {};

// The target is the index the clip has afterwards: A to 1 gives BAC. Index 3 is past the end of
// three clips, and like the unknown id 7 it changes nothing.
TEST_P(MoveToIndex, Order) {
    Timeline tl = make({{10, 1}, {5, 0}, {4, 2}});
    ops::move_clip_to_index(tl, GetParam().id, GetParam().target);
    std::string order;
    for (const Clip& c : tl.clips) order += c.filename;
    EXPECT_EQ(order, GetParam().order);
    // gaps travel with their clips and positions follow
    double s = 0;
    for (const Clip& c : tl.clips) {
        s += c.gap_before;
        // Exact comparison works because these durations and gaps are whole numbers, which a
        // double adds without rounding.
        EXPECT_EQ(c.timeline_start, s);
        s += c.duration;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MoveToIndex,
                         ::testing::Values(IndexCase{0, 1, "BAC"}, IndexCase{0, 2, "BCA"}, IndexCase{0, 3, "ABC"},
                                           IndexCase{2, 0, "CAB"}, IndexCase{1, 1, "ABC"}, IndexCase{7, 0, "ABC"}));

namespace {

struct TimeCase {
    std::vector<std::pair<double, double>> clips;
    ClipId id;
    double t;
    std::vector<Placed> expected;
};

}  // namespace

class MoveToTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(MoveToTime, Placement) {
    Timeline tl = make(GetParam().clips);
    ops::move_clip_to_time(tl, GetParam().id, GetParam().t);
    EXPECT_EQ(layout(tl), GetParam().expected);
}

// The drop time is compared with the middles of the other clips as they lie before the move. B
// dropped at 4 is ahead of A's middle at 5, so it goes first with a gap of 4. C dropped at 6 lands
// between A and B, but A ends at 10, so it starts there with no gap. A dropped at 20 follows B,
// which has closed up to 0 to 5, and gets a gap of 15.
INSTANTIATE_TEST_SUITE_P(Table, MoveToTime,
                         ::testing::Values(TimeCase{{{10, 0}, {5, 0}}, 0, 20.0, {{"B", 0, 0}, {"A", 20, 15}}},
                                           TimeCase{{{10, 0}, {5, 0}}, 0, 3.0, {{"A", 3, 3}, {"B", 13, 0}}},
                                           TimeCase{{{10, 0}, {5, 0}}, 1, 4.0, {{"B", 4, 4}, {"A", 9, 0}}},
                                           TimeCase{{{10, 0}, {5, 0}, {5, 0}}, 2, 6.0, {{"A", 0, 0}, {"C", 10, 0}, {"B", 15, 0}}},
                                           TimeCase{{{8, 0}}, 0, 12.0, {{"A", 12, 12}}},
                                           // a clip already in its slot only takes its gap, the clips after it follow
                                           TimeCase{
                                               {{10, 0}, {5, 0}, {5, 0}}, 1, 12.0, {{"A", 0, 0}, {"B", 12, 2}, {"C", 17, 0}}},
                                           TimeCase{{{8, 4}}, 0, -3.0, {{"A", 0, 0}}},
                                           // a drop time that is not a number takes the last slot, straight after the others
                                           TimeCase{{{10, 0}, {5, 2}}, 0, nan_v, {{"B", 2, 2}, {"A", 7, 0}}},
                                           TimeCase{{{10, 0}, {5, 0}}, 9, 1.0, {{"A", 0, 0}, {"B", 10, 0}}}));

namespace {

// changes is the expected answer both for the real move and for the check that predicts it.
struct ChangeCase {
    ClipId id;
    double t;
    bool grouped;
    bool changes;
};

}  // namespace

class MoveToTimeChanges : public ::testing::TestWithParam<ChangeCase> {};

// The check must agree with the move itself, with or without a group around the clips.
TEST_P(MoveToTimeChanges, AgreesWithTheMove) {
    Timeline tl = make({{10, 0}, {5, 2}, {4, 0}});  // A 0-10, B 12-17, C 17-21
    if (GetParam().grouped) tl.groups.push_back({"Group 1", {0, 1}, std::nullopt, 0, 1.5});
    // The move runs on a copy, so tl stays as it was for the prediction below.
    Timeline moved = tl;
    ops::move_clip_to_time(moved, GetParam().id, GetParam().t);
    EXPECT_EQ(moved != tl, GetParam().changes);
    EXPECT_EQ(ops::move_to_time_changes(tl, GetParam().id, GetParam().t), GetParam().changes);
}

// B dropped at 11 stays between the middles 5 and 19, but its gap falls from 2 to 1, which counts
// as a change. C dropped at 17 already starts there with no gap.
INSTANTIATE_TEST_SUITE_P(
    Table, MoveToTimeChanges,
    ::testing::Values(
        // at its own start: nothing to do
        ChangeCase{1, 12.0, false, false}, ChangeCase{1, 12.0, true, false},
        // same slot, another gap
        ChangeCase{1, 11.0, false, true}, ChangeCase{1, 11.0, true, true},
        // before the clip ahead of it, or after the one behind it
        ChangeCase{1, 1.0, false, true}, ChangeCase{1, 1.0, true, true}, ChangeCase{1, 30.0, false, true},
        ChangeCase{1, 30.0, true, true},
        // the first clip asked to start earlier than 0 stays; later than its neighbour's middle moves
        ChangeCase{0, -4.0, false, false}, ChangeCase{0, -4.0, true, false}, ChangeCase{0, 16.0, true, true},
        // the last clip: straight after the others already, or past them
        ChangeCase{2, 17.0, false, false}, ChangeCase{2, 25.0, true, true}, ChangeCase{2, 0.0, false, true},
        // an unknown clip never moves
        ChangeCase{9, 3.0, false, false}, ChangeCase{9, 3.0, true, false}));

TEST(MoveClip, GroupsAreUntouched) {
    Timeline tl = make({{10, 0}, {5, 0}, {5, 0}});
    // The list is not in timeline order on purpose: groups hold ids, so moving clips must not
    // reorder it.
    tl.groups.push_back({"Group 1", {2, 0}, std::nullopt, 0, 1.5});
    const auto groups_before = tl.groups;
    ops::move_clip_to_time(tl, 2, 0.0);
    ops::move_clip_to_index(tl, 0, 2);
    EXPECT_EQ(tl.groups, groups_before);
}

TEST(ClearTimeline, RestartsBothCounters) {
    Timeline tl = make({{10, 0}, {5, 0}});
    tl.groups.push_back({"Group 1", {0, 1}, std::nullopt, 0, 0.0});
    tl.next_group_id = 1;
    ops::clear_timeline(tl);
    // Equality with a new Timeline covers clips, groups and both counters, so the next append
    // hands out id 0 again.
    EXPECT_EQ(tl, Timeline{});
    EXPECT_EQ(append(tl, "X", 1.0), 0u);
}

TEST(TimelineValue, UndoCopyPutsBackCountersToo) {
    Timeline tl = make({{10, 0}, {5, 0}});
    const Timeline snapshot = tl;
    // This split hands out id 2. Restoring the copy sets the counter back to 2, so an id
    // remembered from before an undo may later mean another clip.
    ops::split_clip(tl, 0, 5.0);
    ops::remove_clip(tl, 1);
    tl = snapshot;
    EXPECT_EQ(tl.next_clip_id, 2u);
    // an id handed out after the undo may equal one that existed only in the undone edit
    EXPECT_EQ(append(tl, "C", 1.0), 2u);
}

// A covers 0 up to but not including 10, and B 12 up to but not including 17. With the end left
// out, two clips that touch do not both claim the same instant.
TEST(ClipAtTime, HalfOpenIntervals) {
    Timeline tl = make({{10, 0}, {5, 2}});
    EXPECT_EQ(clip_at_time(tl, 0.0)->filename, "A");
    EXPECT_EQ(clip_at_time(tl, 9.999)->filename, "A");
    EXPECT_EQ(clip_at_time(tl, 10.0), nullptr);  // in the gap
    EXPECT_EQ(clip_at_time(tl, 12.0)->filename, "B");
    EXPECT_EQ(clip_at_time(tl, 17.0), nullptr);
    EXPECT_EQ(clip_at_time(tl, nan_v), nullptr);
}
