/*
 * Checks how telemetry and animation records are read from and written to JSON, and how the track
 * store hands out names, colours, ids and clip positions. Records may arrive with keys in any
 * order or as positional arrays, but are written in one fixed order, which is why expected texts
 * differ in layout from the inputs. The store tests build their state through add_track and
 * add_clip, since ids and order depend on the calls made before.
 */
#include "project/animation_tracks.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace corvanta::project {
namespace {

using testing::pretty;
using testing::read_message;
using testing::write_text;

TEST(SmallRecords, DriftCapabilitiesAudioAndColour) {
    using telemetry::TelemetryDriftCorrection;
    using telemetry::TelemetryTrackCapabilities;
    // Whole numbers are accepted for the float fields and gain a decimal part when written: 10
    // comes back as 10.0.
    auto d = json::read_document<TelemetryDriftCorrection>(
        R"({"start_timeline_seconds": 10, "end_timeline_seconds": 70, "end_adjustment_seconds": -1.5})");
    ASSERT_TRUE(d);
    EXPECT_EQ(write_text(*d),
              pretty(R"({"start_timeline_seconds": 10.0, "end_timeline_seconds": 70.0, "end_adjustment_seconds": -1.5})"));
    EXPECT_EQ(read_message<TelemetryDriftCorrection>(R"({"start_timeline_seconds": 10, "end_timeline_seconds": 70})"),
              "missing field `end_adjustment_seconds`");

    // Flags that are false are left out when written, so a record with none set is an empty
    // object.
    auto none = json::read_document<TelemetryTrackCapabilities>("{}");
    ASSERT_TRUE(none);
    EXPECT_EQ(write_text(*none), "{}");
    TelemetryTrackCapabilities two;
    // Heading is set before GPS on purpose: the output lists has_gps first, following the record's
    // order and not the order of assignment.
    two.has_heading = true;
    two.has_gps = true;
    EXPECT_EQ(write_text(two), pretty(R"({"has_gps": true, "has_heading": true})"));
    EXPECT_EQ(read_message<TelemetryTrackCapabilities>(R"({"has_speed": true, "has_speed": false})"),
              "duplicate field `has_speed`");
    // The functions that build a JSON value must give the same text as writing the record
    // directly, so the two ways cannot drift apart.
    EXPECT_EQ(json::to_text(capabilities_value(two)), write_text(two));
    EXPECT_EQ(json::to_text(drift_correction_value(*d)), write_text(*d));

    auto audio = json::read_document<AudioSettings>(R"({"muted": true})");
    ASSERT_TRUE(audio);
    EXPECT_EQ(*audio, (AudioSettings{1.0F, true}));
    // A positional array may stop early here, as these fields have defaults. A colour has none, so
    // two elements or a missing `b` are errors.
    EXPECT_EQ(json::read_document<AudioSettings>("[0.5]")->volume, 0.5F);
    EXPECT_EQ(write_text(AudioSettings{}), pretty(R"({"volume": 1.0, "muted": false})"));

    EXPECT_TRUE(json::read_document<TrackColor>("[0.2, 0.6, 1.0]"));
    EXPECT_EQ(read_message<TrackColor>("[0.2, 0.6]"), "invalid length 2, expected struct TrackColor with 3 elements");
    EXPECT_EQ(read_message<TrackColor>("[0.2, 0.6, 1.0, 0.5]"), "trailing characters");
    EXPECT_EQ(read_message<TrackColor>(R"({"r": 1, "g": 1})"), "missing field `b`");
    auto pos = json::read_document<NormalizedPosition>(R"({"y": 0.25, "x": 0.5})");
    ASSERT_TRUE(pos);
    EXPECT_EQ(write_text(*pos), pretty(R"({"x": 0.5, "y": 0.25})"));
}

// Keys in reverse table order.
constexpr const char* kClip =
    R"({"fade_out": 0.3, "fade_in": 0.6, "opacity": 1.5, "playback_mode": {"ping_pong": null}, "speed": 2,
        "size": 0.15, "position": {"y": 0.5, "x": 0.5}, "duration": 3, "start_time": 10,
        "animation_id": "confetti", "id": 18446744073709551615})";

TEST(AnimationRecords, ClipReadsAndWritesInTableOrder) {
    auto c = json::read_document<AnimationClip>(kClip);
    ASSERT_TRUE(c) << c.error().to_string();
    // The largest 64-bit unsigned value, 2^64 - 1. A reader that passed ids through a double would
    // round it.
    EXPECT_EQ(c->id, 18446744073709551615ULL);
    EXPECT_EQ(c->speed, 2.0F);
    EXPECT_EQ(c->playback_mode, LottiePlaybackMode::PingPong);
    auto again = json::read_document<AnimationClip>(write_text(*c));
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *c);
    // An opacity of 1.5 is kept without a limit, and the object form of the playback mode is
    // written back as the plain string.
    EXPECT_EQ(write_text(*c),
              pretty(R"({"id": 18446744073709551615, "animation_id": "confetti", "start_time": 10.0, "duration": 3.0,
                         "position": {"x": 0.5, "y": 0.5}, "size": 0.15, "speed": 2.0, "playback_mode": "ping_pong",
                         "opacity": 1.5, "fade_in": 0.6, "fade_out": 0.3})"));
}

TEST(AnimationRecords, ReadErrors) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::string clip = kClip;
    // Apart from the first case, these texts lack most fields, yet the message is about the bad
    // value: it is reported as soon as it is reached, before absent fields are looked for.
    const Case clip_cases[] = {
        {R"({"id": 1, "animation_id": "a", "start_time": 0, "duration": 1, "position": {"x": 0, "y": 0},
            "size": 1, "speed": 1, "playback_mode": "loop", "opacity": 1, "fade_in": 0})",
         "missing field `fade_out`"},
        {R"({"id": -1})", "invalid value: integer `-1`, expected u64"},
        {R"({"id": 3.0})", "invalid type: floating point `3.0`, expected u64"},
        {R"({"playback_mode": "Loop"})",
         "unknown variant `Loop`, expected one of `loop`, `clamp_to_end`, `play_once`, `ping_pong`"},
        {R"({"playback_mode": null})", "expected value"},
    };
    for (const auto& c : clip_cases) EXPECT_EQ(read_message<AnimationClip>(c.text), c.message) << c.text;

    // The positional form of a track needs all six elements, and its colour may be an array too. A
    // successful read is reported as "ok".
    const Case track_cases[] = {
        {R"({"id": 1, "name": "T", "color": {"r": 1, "g": 1, "b": 1}, "visible": true, "clips": []})", "missing field `locked`"},
        {R"([1, "T", [1, 1, 1], true, false])", "invalid length 5, expected struct AnimationTrack with 6 elements"},
        {R"([1, "T", [1, 1, 1], true, false, []])", "ok"},
    };
    for (const auto& c : track_cases) EXPECT_EQ(read_message<AnimationTrack>(c.text), c.message) << c.text;
}

TEST(AnimationTrackStore, TrackNamesColoursAndIds) {
    AnimationTrackStore store;
    for (int i = 0; i < 9; ++i) store.add_track();
    EXPECT_EQ(store.tracks[8].name, "Track 9");
    // The ninth track has the first one's colour again, so the palette repeats after eight.
    EXPECT_EQ(store.tracks[8].color, store.tracks[0].color);
    EXPECT_EQ(store.tracks[7].color, (TrackColor{0.9F, 0.3F, 0.3F}));

    // After removing one, names follow the count while ids keep rising.
    store.tracks.erase(store.tracks.begin());
    const auto& t = store.add_track();
    // Eight tracks remain, so the new one is named for the ninth place, a name the last remaining
    // track already has. Only ids tell tracks apart: 0 to 8 were used, and the removed one is not
    // given out again.
    EXPECT_EQ(t.name, "Track 9");
    EXPECT_EQ(t.id, 9u);
}

TEST(AnimationTrackStore, ClipInsertionAndIds) {
    AnimationTrackStore store;
    const auto track = store.add_track().id;
    for (double s : {2.0, 5.0, 8.0}) ASSERT_TRUE(store.add_clip(track, "a", s));
    auto id = store.add_clip(track, "new", 5.0);
    ASSERT_TRUE(id);
    const auto& clips = store.tracks[0].clips;
    ASSERT_EQ(clips.size(), 4u);
    // The starts are 2, 5, 5 and 8. A clip with the same start as an existing one goes after it,
    // so the new clip lands at index 2.
    EXPECT_EQ(clips[2].animation_id, "new");
    EXPECT_EQ(clips[2].duration, 3.0);
    EXPECT_EQ(clips[2].fade_in, 0.6F);
    EXPECT_EQ(clips[2].playback_mode, LottiePlaybackMode::Loop);

    EXPECT_FALSE(store.add_clip(99, "x", 0.0));
    // The failed call for the unknown track 99 still used up an id, which is why this clip's id is
    // two above the last successful one.
    EXPECT_EQ(store.add_clip(track, "y", 0.0), *id + 2);
    EXPECT_EQ(store.tracks[0].clips.front().animation_id, "y");
}

TEST(AnimationClip, VisibleWithBothEndsIncluded) {
    AnimationClip c;
    c.start_time = 10.0;
    c.duration = 3.0;
    // Starting at 10 and lasting 3 seconds, the clip still shows at exactly 13.0, so two clips
    // laid end to end are both visible at the moment they meet.
    EXPECT_TRUE(c.is_visible_at(10.0));
    EXPECT_TRUE(c.is_visible_at(13.0));
    EXPECT_FALSE(c.is_visible_at(9.999));
    EXPECT_FALSE(c.is_visible_at(13.001));
}

}  // namespace
}  // namespace corvanta::project
