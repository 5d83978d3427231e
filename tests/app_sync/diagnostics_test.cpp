// The telemetry diagnostics document: keys, nulls, integers, edges, the primary track's fallback
// and the clip a track's video is.
#include "app/handlers/telemetry/diagnostics.h"

#include <gtest/gtest.h>

#include "core/json/value.h"
#include "sync_fixtures.h"

namespace corvanta::app {
namespace {

using namespace sync_testing;
using editor_testing::editor_state;
namespace tracks = handlers::telemetry::tracks;

// Builds an editor state, asks for its diagnostics document and reads the JSON values back by key.
// The cases go from a state with no tracks, through one track with awkward samples and gaps, to
// tracks with and without a clip behind them. Absent things must appear as null under their key
// instead of being left out, since find() results are dereferenced directly. The first case also
// pins the full list of top-level keys and their order, so adding, removing or moving a key means
// changing that list.
TEST(TelemetryDiagnostics, WithoutTracks) {
    AppState s = editor_state();
    const json::Value doc = tracks::telemetry_diagnostics_document(s);
    EXPECT_EQ(doc.find("schema")->as_string(), "corvanta.telemetry-diagnostics.v1");
    EXPECT_TRUE(doc.find("primary_track")->is_null());
    EXPECT_TRUE(doc.find("active_track")->is_null());
    EXPECT_TRUE(doc.find("pre_merge_tracks")->is_null());
    const json::Value* runtime = doc.find("runtime_tracks");
    EXPECT_EQ(runtime->find("len")->as_uint(), 0u);
    EXPECT_TRUE(runtime->find("primary_track")->is_null());
    EXPECT_TRUE(runtime->find("active_track")->is_null());
    EXPECT_TRUE(runtime->find("tracks")->as_array().empty());
    std::vector<std::string> keys;
    for (const auto& m : doc.as_object()) keys.push_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"schema", "telemetry_auto_merged", "position_seconds", "duration_seconds",
                                              "selected_telemetry_track", "primary_track", "active_track", "timeline_clips",
                                              "runtime_tracks", "pre_merge_tracks"}));
}

TEST(TelemetryDiagnostics, SamplesEdgesAndPrimaryFallback) {
    AppState s = editor_state();
    std::vector<telemetry::TelemetryPoint> points = ride_points(utc(1'700'000'000), 900);
    // A value below zero shows that temperature is written as a signed integer. It is read back
    // with as_int, unlike the indexes and counts.
    points[3].temperature_c = -3;
    // JSON has no NaN, so this latitude has to come out as null while the sample itself stays in
    // the list.
    points[7].latitude = std::nan("");
    auto track = telemetry::TelemetryTrack::from_points(std::move(points));
    // An edge needs a sample on both sides of the gap. Gap 0 has nothing before it and gap 900
    // lies past the last index, 899, so only gap 5 gives an edge, between samples 4 and 5. The
    // gaps are set after from_points so that the track holds exactly these.
    track.gaps = {0, 5, 900};
    const auto id = add_ride_track(s, std::move(track));
    // The primary id now matches no track, so the document must name the one track that exists
    // instead of the stale id.
    s.document.track_manager.primary_track_id = telemetry::TelemetryTrackId::new_v4();  // gone from the list
    const json::Value doc = tracks::telemetry_diagnostics_document(s);
    EXPECT_EQ(doc.find("primary_track")->as_string(), id.to_string());

    const json::Value& entry = doc.find("runtime_tracks")->find("tracks")->as_array()[0];
    EXPECT_TRUE(entry.find("drift_correction")->is_null());
    const json::Value& t = *entry.find("track");
    EXPECT_EQ(t.find("point_count")->as_uint(), 900u);
    const auto& edges = t.find("segment_edges")->as_array();
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0].find("segment_start_index")->as_uint(), 5u);
    EXPECT_EQ(edges[0].find("before")->find("index")->as_uint(), 4u);
    EXPECT_EQ(edges[0].find("after")->find("index")->as_uint(), 5u);
    const auto& samples = t.find("points")->as_array();
    // The points are written in full, with no thinning, so sample indexes match point indexes.
    ASSERT_EQ(samples.size(), 900u);
    EXPECT_EQ(samples[3].find("temperature")->as_int(), -3);
    EXPECT_TRUE(samples[7].find("latitude")->is_null());
    EXPECT_EQ(samples[0].find("timestamp")->as_string(), "2023-11-14T22:13:20+00:00");
}

TEST(TelemetryDiagnostics, ATrackFromAClipsVideoNamesThatClip) {
    AppState s = editor_state();
    // An unrelated clip comes first, so a link that just took the first clip would fail the test.
    add_clip(s, "other.mp4", 10);
    const ClipId clip = add_clip(s, "ride.mp4", 10);
    using Source = telemetry::ProjectTelemetryTrackSource;
    const auto video = editor_testing::test_home() / "ride.mp4";
    // The entry is given no clip id, only the path of the video its points came from. The expected
    // link to the second clip therefore has to be worked out from that source.
    auto embedded = telemetry::TelemetryTrackEntry::create(ride(utc(1'700'000'000), 10),
                                                           Source{Source::EmbeddedVideo{video.string(), "gopro_gpmf"}});
    s.document.track_manager.add_track(std::move(embedded));
    // This track does not come from a video, so its clip link must be null even though it covers
    // the same time as the other.
    add_ride_track(s, ride(utc(1'700'000'000), 10));
    const json::Value doc = tracks::telemetry_diagnostics_document(s);
    const auto& entries = doc.find("runtime_tracks")->find("tracks")->as_array();
    ASSERT_EQ(entries.size(), 2u);
    // The track at index 0 links to the clip at index 1, which shows that the link does not go by
    // position.
    EXPECT_EQ(entries[0].find("linked_clip_id")->as_uint(), clip);
    EXPECT_TRUE(entries[1].find("linked_clip_id")->is_null());  // a file of its own
    const auto& clips = doc.find("timeline_clips")->as_array();
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[1].find("id")->as_uint(), clip);
    EXPECT_EQ(clips[1].find("filename")->as_string(), "ride.mp4");
}

}  // namespace
}  // namespace corvanta::app
