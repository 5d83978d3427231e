/*
 * Builds project records in memory, applies them to a fresh application state with fake services,
 * and checks which telemetry the state ends up with. The cases go down a chain of sources: stored
 * tracks first, then the single-track record, then GPS data embedded in a clip. Each case looks at
 * several places that must agree, such as the managed tracks, the current telemetry and the
 * timeline rows. Some also turn the state back into a project, to show that a save keeps what
 * could not be loaded.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/state/strava_session_state.h"
#include "common/log_capture.h"
#include "fixture.h"
#include "video/data_track_mp4.h"

namespace corvanta::app {
namespace {

using namespace testing;
using Source = telemetry::ProjectTelemetryTrackSource;

// The record is made by the same conversion that turns a live entry into its stored form, so it
// carries its points with it and needs no file. The id is then overwritten, because the tests have
// to name the track by a known text.
project::ProjectTelemetryTrack strava_stored(const std::string& id, std::int64_t activity) {
    auto entry = telemetry::TelemetryTrackEntry::create(strava_track(), {Source::Strava{activity, "Ride"}});
    auto stored = project::conversions::project_track_from_entry(entry, 0);
    stored.id = id;
    return stored;
}

// A record that cannot be loaded: it points at a path that does not exist and carries no points of
// its own. The name is what the notice to the user is expected to quote.
project::ProjectTelemetryTrack missing_file_stored(const std::string& id) {
    project::ProjectTelemetryTrack t;
    t.id = id;
    t.name = "gone.gpx";
    t.source = {Source::File{"/nonexistent/gone.gpx", "gpx"}};
    return t;
}

// Both must stay valid UUID texts, since the tests dereference the result of parse_uuid without
// checking it.
constexpr const char* kA = "11111111-1111-4111-8111-111111111111";
constexpr const char* kB = "22222222-2222-4222-8222-222222222222";

// The two ids are treated differently when their track fails to load: the primary id moves to a
// track that did load, while the active id is kept although no entry carries it.
TEST(RestoreTelemetry, UnloadablePrimaryFallsBackWhileTheActiveIdIsKept) {
    auto p = project::Project::create();
    p.telemetry_v2 = project::ProjectTelemetryV2{};
    // The failing track comes first on purpose. The loaded track is then second in the file but
    // first among the entries, so a fallback that simply took the first stored track would show up
    // here.
    p.telemetry_v2->tracks = {missing_file_stored(kA), strava_stored(kB, 5)};
    p.telemetry_v2->primary_track_id = kA;
    p.telemetry_v2->active_track_id = kA;
    AppState s = fresh_state();
    // The project is passed without std::move because its first track is compared with the rebuilt
    // one at the end.
    project_io::apply_project(s, p, fake_services());

    const auto b = *telemetry::parse_uuid(kB);
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    EXPECT_EQ(s.document.track_manager.primary_track_id, b);
    EXPECT_EQ(s.document.track_manager.active_track_id, telemetry::parse_uuid(kA));
    // The current telemetry is the first track that loaded.
    ASSERT_TRUE(s.document.telemetry_track);
    EXPECT_EQ(s.document.telemetry_source.strava_activity_id, 5);
    // The failed track is named and written back.
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_NE(s.editor.status_notice->text.find("\u201cgone.gpx\u201d"), std::string::npos);
    const auto rebuilt = project_io::build_project(s);
    ASSERT_TRUE(rebuilt.telemetry_v2);
    ASSERT_EQ(rebuilt.telemetry_v2->tracks.size(), 2u);
    // The failed record comes back unchanged but after the loaded track: it was at index 0 in the
    // stored list and is at index 1 in the rebuilt one.
    EXPECT_EQ(rebuilt.telemetry_v2->tracks[1], p.telemetry_v2->tracks[0]);
}

// With no stored track loaded, the single-track record is used instead. It becomes a managed entry
// that is both primary and active, and its offset of 4 s must reach the entry as well as the
// document.
TEST(RestoreTelemetry, EveryTrackFailingFallsBackToTheLegacyFile) {
    const auto folder = temp_folder("legacy");
    write_file(folder / "old.gpx", gpx_text());
    auto p = project::Project::create();
    p.telemetry_v2 = project::ProjectTelemetryV2{};
    p.telemetry_v2->tracks = {missing_file_stored(kA)};
    p.telemetry = project::ProjectTelemetry{};
    p.telemetry->file_path = folder / "old.gpx";
    p.telemetry->offset_seconds = 4;
    AppState s = fresh_state();
    project_io::apply_project(s, p, fake_services());
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    const auto& entry = s.document.track_manager.entries[0];
    EXPECT_EQ(s.document.track_manager.active_track_id, entry.id);
    EXPECT_EQ(s.document.track_manager.primary_track_id, entry.id);
    EXPECT_EQ(entry.offset_seconds, 4);
    EXPECT_EQ(std::get<Source::File>(entry.source.kind).format, "gpx");
    EXPECT_EQ(s.document.telemetry_source.display_name, "old.gpx");
    EXPECT_EQ(s.document.telemetry_offset, 4);
}

// Points are ordered by time, and equal times keep their stored order. From 30 A, 10 B, 10 A and 5
// with an unreadable id, the last is dropped and the rest become 10 B, 10 A, 30 A. An unstable
// sort could swap the two at 10.
TEST(RestoreTelemetry, SwitchPointsAreSortedStably) {
    auto p = project::Project::create();
    p.telemetry_v2 = project::ProjectTelemetryV2{};
    p.telemetry_v2->tracks = {strava_stored(kA, 1), strava_stored(kB, 2)};
    p.telemetry_v2->rider_switchpoints = {{30, kA}, {10, kB}, {10, kA}, {5, "not a uuid"}};
    AppState s = fresh_state();
    project_io::apply_project(s, p, fake_services());
    const auto a = *telemetry::parse_uuid(kA), b = *telemetry::parse_uuid(kB);
    EXPECT_EQ(s.document.rider_switchpoints, (std::vector<project_io::RiderSwitchPoint>{{10, b}, {10, a}, {30, a}}));
}

// Embedded points without an activity id still give the document its current telemetry, but no
// managed entry is made for them.
TEST(RestoreTelemetry, EmbeddedDataWithoutActivityFillsOnlyTheCurrentTelemetry) {
    auto p = project::Project::create();
    p.telemetry = project::ProjectTelemetry{};
    p.telemetry->source = project::ProjectTelemetrySource::Strava;
    project::EmbeddedTelemetry data;
    data.name = "Imported";
    data.points = strava_track().points;
    p.telemetry->embedded_data = data;
    AppState s = fresh_state();
    project_io::apply_project(s, p, fake_services());
    EXPECT_TRUE(s.document.telemetry_track);
    EXPECT_EQ(s.document.telemetry_source.display_name, "Imported");
    EXPECT_TRUE(s.document.track_manager.entries.empty());
    EXPECT_EQ(s.document.telemetry_duration, 3.0);
    // With no managed track the timeline shows the single track as its own row.
    ASSERT_TRUE(s.editor.timeline_canvas.legacy_telemetry);
    EXPECT_EQ(s.editor.timeline_canvas.legacy_telemetry->points.size(), data.points.size());
    EXPECT_EQ(s.editor.timeline_canvas.telemetry_duration, 3.0);

    // With an activity id a managed Strava track is made as well, and its row replaces that one.
    p.telemetry->embedded_data->strava_activity_id = 77;
    // Applied to the same state a second time, so this also checks that the row left by the first
    // pass is taken away rather than shown beside the new one.
    project_io::apply_project(s, p, fake_services());
    EXPECT_FALSE(s.editor.timeline_canvas.legacy_telemetry);
    ASSERT_EQ(s.editor.timeline_canvas.telemetry_tracks.size(), 1u);
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    EXPECT_EQ(std::get<Source::Strava>(s.document.track_manager.entries[0].source.kind).activity_id, 77);
}

// The stored track has activity 9, which is the id the enrichment request is later expected to
// carry.
project::Project with_segments(std::vector<strava::ProjectSegment> segments) {
    auto p = project::Project::create();
    p.telemetry_v2 = project::ProjectTelemetryV2{};
    p.telemetry_v2->tracks = {strava_stored(kA, 9)};
    strava::ProjectStrava section;
    section.segments = std::move(segments);
    p.strava = section;
    return p;
}

// A request needs both conditions at once. The rows cover a complete segment while connected, a
// lacking one while disconnected, and a lacking one while connected; the last alone sends a
// request.
TEST(RestoreTelemetry, EnrichmentOnlyWhenSomethingIsMissingAndStravaIsConnected) {
    strava::ProjectSegment complete;
    complete.gradient_profile = std::vector<float>{1.0f};
    complete.second_best_time = 100;
    // Copied from the complete segment with one field removed, which shows that a single absent
    // value is enough to ask for enrichment.
    strava::ProjectSegment lacking = complete;
    lacking.second_best_time.reset();
    struct Row {
        strava::ProjectSegment segment;
        bool connected;
        bool requested;
    } rows[] = {{complete, true, false}, {lacking, false, false}, {lacking, true, true}};
    for (const auto& r : rows) {
        int requests = 0;
        std::int64_t activity = 0;
        auto services = fake_services();
        // The fake counts the call, notes the activity and returns at once. Nothing answers the
        // request afterwards, so the loading flag is still set when it is checked below.
        services.enrich_segments = [&](std::span<const strava_types::StravaSegment>, std::int64_t id) -> Status {
            ++requests;
            activity = id;
            return {};
        };
        AppState s = fresh_state();
        // The connection has to be set before the project is applied, because the decision to send
        // a request is made during that call.
        if (r.connected) s.strava.connection.kind = StravaConnectionKind::Connected;
        test::LogCapture logs;
        project_io::apply_project(s, with_segments({r.segment}), services);
        EXPECT_EQ(requests, r.requested ? 1 : 0);
        EXPECT_EQ(logs.starting_with("[PROJECT LOAD]").size(), r.requested ? 1u : 0u);
        EXPECT_EQ(s.strava.loading, r.requested);
        if (r.requested) {
            EXPECT_EQ(activity, 9);
        }  // the current telemetry's activity
        ASSERT_EQ(s.document.segments.size(), 1u);
        // The enrichment's answers count the segments as sent: the list as it stands.
        EXPECT_EQ(s.document.segments[0].load_index, r.requested ? std::optional<std::size_t>(0) : std::nullopt);
    }
}

// The stored track fails to load, so the telemetry has to come from a clip. The second clip is the
// one with GPS data, which shows that the search does not stop at the first clip.
TEST(RestoreTelemetry, LaterClipsEmbeddedTrackBecomesTheTelemetry) {
    const auto folder = temp_folder("embedded");
    write_file(folder / "a.mp4", "a");
    write_file(folder / "b.mp4", "b");
    auto p = project::Project::create();
    p.timeline.clips = {clip_record(1, folder / "a.mp4", 12, 0), clip_record(2, folder / "b.mp4", 10, 3)};
    p.timeline.clips[1].has_embedded_gps = true;
    p.telemetry_v2 = project::ProjectTelemetryV2{};
    p.telemetry_v2->tracks = {missing_file_stored(kA)};
    auto services = fake_services();
    services.extract_embedded_gps = [](const Path& path) -> std::optional<project::conversions::EmbeddedGps> {
        if (path.filename() != "b.mp4") return std::nullopt;
        return project::conversions::EmbeddedGps{strava_track().points, {}};
    };
    test::LogCapture logs;
    AppState s = fresh_state();
    project_io::apply_project(s, p, services);
    EXPECT_EQ(s.document.embedded_gps_tracks.size(), 1u);
    const auto events = logs.with_message("telemetry taken from a clip's embedded GPS");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].field("filename"), "b.mp4");
    // The first clip lasts 12 s and the second follows after a gap of 3 s, so it starts at 12 + 3
    // = 15.
    EXPECT_EQ(events[0].field("offset_seconds"), "15");  // the clip's start, after its 3 s gap
    // has_embedded_gps is written back for the clip whose track was read.
    const auto rebuilt = project_io::build_project(s);
    EXPECT_EQ(rebuilt.timeline.clips[1].has_embedded_gps, true);
    EXPECT_FALSE(rebuilt.timeline.clips[0].has_embedded_gps);
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    EXPECT_EQ(s.document.track_manager.entries[0].name, "Embedded telemetry");

    // A DJI sidecar beside the clip names the track by its source.
    write_file(folder / "b.SRT", "1");
    // Project and services are the same as before, and the state is new. The sidecar on disk is
    // the one difference, so the changed name must come from it.
    AppState dji = fresh_state();
    project_io::apply_project(dji, p, services);
    ASSERT_EQ(dji.document.track_manager.entries.size(), 1u);
    EXPECT_EQ(dji.document.track_manager.entries[0].name, "DJI embedded telemetry");
}

// A DJI clip whose route is only in its metadata track: a project without telemetry of its own
// gets that route as the clip's track when it opens.
TEST(RestoreTelemetry, ADjiClipsMetadataTrackBecomesItsTrack) {
    using Bytes = std::vector<std::uint8_t>;
    // Protobuf varint: seven bits a byte, lowest first, with the high bit set while more follow.
    // 300 becomes 0xAC 0x02. The loop tests at its end so that 0 still writes one byte.
    const auto varint = [](Bytes& b, std::uint64_t v) {
        do {
            b.push_back(static_cast<std::uint8_t>((v & 0x7f) | (v >= 0x80 ? 0x80 : 0)));
            v >>= 7;
        } while (v);
    };
    // A length-delimited field: the tag is the field number times 8 plus wire type 2, then come
    // the body's length and the body. Nested messages are therefore built from the inside out.
    const auto message = [&](std::uint32_t n, const Bytes& body) {
        Bytes b;
        varint(b, n * 8 + 2);
        varint(b, body.size());
        b.insert(b.end(), body.begin(), body.end());
        return b;
    };
    // Wire type 1, eight raw bytes. The wire order is little-endian and memcpy copies the host's
    // order, so this relies on a little-endian host.
    const auto fixed64 = [&](std::uint32_t n, double d) {
        Bytes b;
        varint(b, n * 8 + 1);
        std::uint8_t raw[8];
        std::memcpy(raw, &d, 8);
        b.insert(b.end(), raw, raw + 8);
        return b;
    };
    std::vector<Bytes> packets;
    // Five packets, one second and 0.0001 degrees of latitude apart, with the longitude held
    // constant.
    for (int i = 0; i < 5; ++i) {
        Bytes coords = fixed64(2, 46.5 + i * 1e-4);
        const Bytes lon = fixed64(3, 7.4);
        coords.insert(coords.end(), lon.begin(), lon.end());
        Bytes position = message(1, coords);
        // Wire type 0 adds nothing to the tag, so field 7 is written as 7 * 8 and its value
        // follows as a plain varint.
        varint(position, 7 * 8);
        varint(position, 1717236900000ull + static_cast<std::uint64_t>(i) * 1000);  // GNSS time, ms
        packets.push_back(message(3, message(4, message(2, position))));
    }
    const auto folder = temp_folder("dji");
    const auto clip = folder / "DJI_0001.MOV";
    ASSERT_EQ(test::write_data_tracks(clip, {{"djmd", std::nullopt, packets}}, "mov"), "");
    auto p = project::Project::create();
    p.timeline.clips = {clip_record(1, clip, 5, 0)};
    p.timeline.clips[0].has_embedded_gps = true;
    AppState s = fresh_state();
    project_io::apply_project(s, p, fake_services());
    ASSERT_EQ(s.document.embedded_gps_tracks.size(), 1u);
    // One point for each of the five packets written above.
    EXPECT_EQ(s.document.embedded_gps_tracks.begin()->second.points.size(), 5u);
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
}

}  // namespace
}  // namespace corvanta::app
