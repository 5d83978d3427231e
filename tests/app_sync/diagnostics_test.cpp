// The telemetry diagnostics document: keys, nulls, integers, edges and the written text.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/handlers/telemetry.h"
#include "app/handlers/telemetry/diagnostics.h"
#include "core/json/value.h"
#include "sync_fixtures.h"

namespace corvanta::app {
namespace {

using namespace sync_testing;
using editor_testing::editor_state;
using editor_testing::test_home;
namespace tracks = handlers::telemetry::tracks;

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
                                              "selected_telemetry_track", "primary_track", "active_track",
                                              "timeline_clips", "runtime_tracks", "pre_merge_tracks"}));
}

TEST(TelemetryDiagnostics, SamplesEdgesAndPrimaryFallback) {
    AppState s = editor_state();
    std::vector<telemetry::TelemetryPoint> points = ride_points(utc(1'700'000'000), 900);
    points[3].temperature_c = -3;
    points[7].latitude = std::nan("");
    auto track = telemetry::TelemetryTrack::from_points(std::move(points));
    track.gaps = {0, 5, 900};
    const auto id = add_ride_track(s, std::move(track));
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
    ASSERT_EQ(samples.size(), 900u);
    EXPECT_EQ(samples[3].find("temperature")->as_int(), -3);
    EXPECT_TRUE(samples[7].find("latitude")->is_null());
    EXPECT_EQ(samples[0].find("timestamp")->as_string(), "2023-11-14T22:13:20+00:00");
}

TEST(TelemetryDiagnostics, WrittenTextAndOutcomes) {
    AppState s = editor_state();
    add_ride_track(s, ride(utc(1'700'000'000), 10));
    tracks::write_telemetry_diagnostics(s, std::nullopt);
    EXPECT_FALSE(s.editor.status_notice);
    const auto out = test_home() / "diag.json";
    tracks::write_telemetry_diagnostics(s, out);
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_EQ(s.editor.status_notice->text, "Exported telemetry diagnostics to " + out.string());
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    ASSERT_FALSE(text.str().empty());
    EXPECT_EQ(text.str().back(), '}');  // no final newline
    EXPECT_NE(text.str().find("\n  \"schema\": \"corvanta.telemetry-diagnostics.v1\""), std::string::npos);

    const auto bad = test_home() / "no-such-folder" / "diag.json";
    tracks::write_telemetry_diagnostics(s, bad);
    EXPECT_EQ(s.editor.status_notice->kind, NoticeKind::Error);
    EXPECT_EQ(s.editor.status_notice->text.rfind("Failed to export telemetry diagnostics: ", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(bad));
}

}  // namespace
}  // namespace corvanta::app
