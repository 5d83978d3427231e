/*
 * Checks how telemetry tracks pass between their stored project form and the live form the track
 * manager holds. Stored tracks go through load_telemetry_tracks or restore_telemetry_tracks, with
 * FakeServices in place of the file parser and the GPS extraction, and build_telemetry_v2 turns a
 * manager back into a stored section. Tracks that cannot be rebuilt travel beside the live ones
 * and are written back at the next save. Shorter tests cover colour and UUID texts and clip
 * groups.
 */
#include "project/conversions.h"

#include <gtest/gtest.h>

#include "core/json/date_time.h"
#include "temp_dir.h"

namespace corvanta::project::conversions {
namespace {

using telemetry::TelemetryPoint;
using telemetry::TelemetryTrack;
using telemetry::TrackColor;
using Source = ProjectTelemetryTrackSource;

// The text must be valid RFC 3339, since the parse result is dereferenced without a check.
json::DateTime at(std::string_view text) { return *json::parse_rfc3339(text); }

TEST(TrackConversions, ColourTexts) {
    // Both leading # signs are skipped, leaving six hex digits. 0x80 is 128, and 128 / 255 gives
    // the 0.50196 expected for green; alpha is not in the text and becomes 1.
    auto c = parse_color_text("##ff8000");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->r, 1.0F);
    EXPECT_NEAR(c->g, 0.50196F, 1e-5);
    EXPECT_EQ(c->b, 0.0F);
    EXPECT_EQ(c->a, 1.0F);
    // Five digits, eight digits, non-hex letters and no digits at all are refused.
    for (const char* bad : {"#ff800", "ff8000ff", "#gg0000", "", "#"}) EXPECT_FALSE(parse_color_text(bad)) << bad;
    // 0.5 * 255 is 127.5, which is cut to 127, or 7F; rounding to nearest would give 80.
    EXPECT_EQ(color_text({1.0F, 0.5F, 0.0F, 1.0F}), "#FF7F00");
    // Out-of-range channels are clamped, 2.0 to FF and -1.0 to 00, and NaN becomes 00.
    EXPECT_EQ(color_text({2.0F, -1.0F, std::nanf(""), 1.0F}), "#FF0000");
    // Exact equality works here because 0.4 * 255 lands on 102, and 102 / 255 gives the same float
    // back. A channel of 0.5 would return as 127 / 255.
    EXPECT_EQ(parse_color_text(color_text({0.2F, 0.4F, 1.0F, 1.0F}))->g, 0.4F);
}

TEST(TrackConversions, UuidTextForms) {
    const auto id = parse_uuid("67e55044-10b1-426f-9247-bb680e5fe0c8");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->to_string(), "67e55044-10b1-426f-9247-bb680e5fe0c8");
    // Upper case, missing hyphens, braces with or without hyphens, and the urn:uuid: prefix all
    // name the same id.
    for (const char* form :
         {"67E55044-10B1-426F-9247-BB680E5FE0C8", "67e5504410b1426f9247bb680e5fe0c8", "{67e55044-10b1-426f-9247-bb680e5fe0c8}",
          "{67e5504410b1426f9247bb680e5fe0c8}", "urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8"}) {
        EXPECT_EQ(parse_uuid(form), id) << form;
    }
    // The last two show limits of the longer forms: an opening brace needs its closing one, and
    // the urn form needs its hyphens, although the bare and braced forms do without.
    for (const char* bad : {"", "track-1", "67e55044-10b1-426f-9247-bb680e5fe0c", "67e55044x10b1-426f-9247-bb680e5fe0c8",
                            "{67e55044-10b1-426f-9247-bb680e5fe0c8", "urn:uuid:67e5504410b1426f9247bb680e5fe0c8"}) {
        EXPECT_FALSE(parse_uuid(bad)) << bad;
    }
}

// Leaves motion_distance_m and cadence_revolutions unset, as the stored form does not carry them;
// a test that needs them sets them itself.
TelemetryPoint full_point() {
    TelemetryPoint p;
    p.timestamp = at("2024-05-01T10:20:30.250Z");
    p.latitude = 45.5;
    p.longitude = 6.25;
    p.elevation_m = 1200.5;
    p.speed_mps = 8.0;
    p.heading_deg = 90.0;
    p.vertical_speed_mps = -0.5;
    p.heart_rate_bpm = 150;
    p.cadence_rpm = 90;
    p.power_w = 250;
    p.temperature_c = -5;
    p.distance_m = 1000.0;
    p.distance_home_m = 500.0;
    p.gradient_pct = 4.5;
    p.drone = telemetry::DroneTelemetry{.aircraft_yaw = 10.0, .camera_lateral_speed = 0.5};
    p.motorsport = telemetry::MotorsportTelemetry{.lap_number = 3, .gyro_z = 1.5};
    return p;
}

TEST(TrackConversions, StoredPointsKeepEveryStoredChannel) {
    TelemetryPoint p = full_point();
    p.motion_distance_m = 999.0;  // recomputed on load, never stored
    p.cadence_revolutions = 12.0;
    const auto s = StoredTelemetryPoint::from_point(p);
    // UTC is written as +00:00 rather than Z, and the milliseconds are kept.
    EXPECT_EQ(s.timestamp, "2024-05-01T10:20:30.250+00:00");
    TelemetryPoint back = s.to_point();
    EXPECT_FALSE(back.motion_distance_m);
    EXPECT_FALSE(back.cadence_revolutions);
    // Puts the two dropped values back, so the comparison below covers the rest of the point in
    // one go.
    back.motion_distance_m = p.motion_distance_m;
    back.cadence_revolutions = p.cadence_revolutions;
    EXPECT_EQ(back, p);

    StoredTelemetryPoint odd;
    // An unreadable time costs the point only its timestamp; the other channels must survive.
    odd.timestamp = "yesterday";
    odd.speed = 3.0;
    const auto q = odd.to_point();
    EXPECT_FALSE(q.timestamp);
    EXPECT_EQ(q.speed_mps, 3.0);
}

// The stored points read straight into a track's points: in time order, an unreadable time
// absent, the track sharing them; written back in the stored form.
TEST(TrackConversions, RecordingStartComesBackInUtcWithNumericOffset) {
    // The points come in as second 31, unreadable, second 30 and null. In time order they become
    // 30, 31, then the two untimed ones in the order they were given.
    auto e = json::read_document<EmbeddedTelemetry>(R"({"name": "Ride", "recording_start": "2024-05-01T12:20:30+02:00",
        "points": [{"timestamp": "2024-05-01T10:20:31+00:00", "speed": 2.0}, {"timestamp": "not a time", "speed": 1.0},
                   {"timestamp": "2024-05-01T10:20:30Z", "speed": 1.0}, {"timestamp": null, "hr": 90}]})");
    ASSERT_TRUE(e) << e.error().to_string();
    const TelemetryTrack track = e->to_track();
    ASSERT_EQ(track.points.size(), 4u);
    EXPECT_TRUE(track.points.shares_with(e->points));
    // 12:20:30 at +02:00 is the same instant as 10:20:30 UTC.
    EXPECT_EQ(track.recording_start, at("2024-05-01T10:20:30Z"));
    EXPECT_EQ(track.points[0].timestamp, at("2024-05-01T10:20:30Z"));  // ordered as from_points orders
    EXPECT_EQ(track.start_time, at("2024-05-01T10:20:30Z"));
    EXPECT_EQ(track.end_time, std::nullopt);  // the untimed points come last
    EXPECT_FALSE(track.points[2].timestamp);
    EXPECT_EQ(track.points[2].speed_mps, 1.0);
    // Running from_points over the points again must change nothing, which shows that reading them
    // already did its ordering and derived values.
    EXPECT_EQ(track.points, TelemetryTrack::from_points(track.points.vec()).points);  // the motion pass done

    telemetry::TelemetryTrackEntry entry = telemetry::TelemetryTrackEntry::create(track, {Source::DjiMp4Metadata{"/v.mp4"}});
    const auto stored = project_track_from_entry(entry, 0);
    ASSERT_TRUE(stored.embedded_data);
    EXPECT_EQ(stored.embedded_data->recording_start, "2024-05-01T10:20:30+00:00");
    // Storing the track shares the same points again instead of copying them.
    EXPECT_TRUE(stored.embedded_data->points.shares_with(track.points));
    const auto text = json::write_compact_document(*stored.embedded_data);
    ASSERT_TRUE(text);
    // Untimed points get no timestamp key: neither the null nor the unreadable text from the input
    // is written back.
    EXPECT_NE(text->find(R"("points":[{"timestamp":"2024-05-01T10:20:30+00:00","speed":1.0},)"
                         R"({"timestamp":"2024-05-01T10:20:31+00:00","speed":2.0},{"speed":1.0},{"hr":90}])"),
              std::string::npos)
        << *text;
}

// A recorded fake of the services a track rebuild uses.
struct FakeServices {
    std::vector<std::string> parsed;
    // Empty unless a test sets it, in which case extraction finds no GPS in the video.
    std::optional<EmbeddedGps> gps;
    bool import_fails = false;

    // Both callbacks capture this, so the fake must outlive the services it returns.
    TrackLoadServices services() {
        TrackLoadServices s;
        s.parse_file = [this](const std::filesystem::path& p) -> telemetry::ImportResult<TelemetryTrack> {
            // Recorded before the failure check, so a failed parse shows up in the list as well.
            parsed.push_back(p.string());
            if (import_fails) return telemetry::import_fail(telemetry::TelemetryImportError::parse_error("bad"));
            return TelemetryTrack::from_points({full_point()});
        };
        s.extract_embedded_gps = [this](const std::filesystem::path&) { return gps; };
        return s;
    }
};

// The id is a valid UUID, so it can be kept by the loaded entry. No embedded data is set: a test
// that wants samples in the record adds them.
ProjectTelemetryTrack stored_track(Source source) {
    ProjectTelemetryTrack t;
    t.id = "67e55044-10b1-426f-9247-bb680e5fe0c8";
    t.name = "Stored";
    t.source = std::move(source);
    return t;
}

EmbeddedTelemetry one_point_data() {
    return EmbeddedTelemetry{"x", std::nullopt, std::nullopt,
                             TelemetryTrack::from_points({TelemetryPoint{.latitude = 1.0, .longitude = 2.0}}).points};
}

TEST(TrackConversions, FileTrackReadsItsFileAndNormalisesTheFormat) {
    FakeServices fake;
    auto stored = stored_track({Source::File{"/rides/a.fit", "FIT"}});
    stored.embedded_data = one_point_data();  // ignored for file tracks
    stored.color = "#33CC66";
    stored.rider_id = "not-a-uuid";
    stored.sport_type = telemetry::SportType::Running;
    stored.offset_seconds = 12.5;
    stored.enabled = false;
    stored.priority = 7;
    auto entry = load_telemetry_tracks(stored, fake.services());
    ASSERT_TRUE(entry);
    EXPECT_EQ(fake.parsed, std::vector<std::string>{"/rides/a.fit"});
    // The stored "FIT" comes back as "gpx" although the path ends in .fit, so the extension does
    // not decide the format.
    EXPECT_EQ(std::get<Source::File>(entry->source.kind).format, "gpx");
    EXPECT_EQ(entry->id.to_string(), stored.id);
    EXPECT_EQ(entry->track.points.size(), 1u);
    EXPECT_EQ(entry->track.sport, telemetry::SportType::Running);
    EXPECT_EQ(entry->color, parse_color_text("#33CC66"));
    // A rider id that is not a UUID is dropped without failing the whole track.
    EXPECT_FALSE(entry->rider_id);
    EXPECT_TRUE(entry->capabilities.has_gps);  // computed: none stored
    EXPECT_EQ(entry->offset_seconds, 12.5);
    EXPECT_FALSE(entry->enabled);
    EXPECT_EQ(entry->name, "Stored");
}

TEST(TrackConversions, FileTrackFromARealFile) {
    testing::TempDir dir;
    testing::write_bytes(dir / "ride.gpx",
                         R"(<?xml version="1.0"?><gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">)"
                         R"(<trk><trkseg><trkpt lat="45.0" lon="6.0"><ele>100</ele><time>2024-05-01T10:00:00Z</time></trkpt>)"
                         R"(<trkpt lat="45.001" lon="6.0"><ele>101</ele><time>2024-05-01T10:00:10Z</time></trkpt>)"
                         R"(</trkseg></trk></gpx>)");
    // Without a services argument the loader uses its own parser, which reads the file just
    // written.
    auto entry = load_telemetry_tracks(stored_track({Source::File{(dir / "ride.gpx").string(), "gpx"}}));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->track.points.size(), 2u);
    // A file that is gone gives an empty result.
    EXPECT_FALSE(load_telemetry_tracks(stored_track({Source::File{(dir / "gone.gpx").string(), "gpx"}})));
}

TEST(TrackConversions, TracksThatCannotBeRebuiltAreKept) {
    FakeServices fake;
    fake.import_fails = true;
    ProjectTelemetryV2 section;
    // None of these carries embedded data, and the fake offers no replacement: its parser fails
    // and its GPS is empty. Only the fifth, given data below, can be rebuilt.
    section.tracks = {
        stored_track({Source::File{"/rides/a.gpx", "gpx"}}), stored_track({Source::Strava{5, "Lunch"}}),
        stored_track({Source::DjiMp4Metadata{"/v/d.mp4"}}),  stored_track({Source::EmbeddedVideo{"/v/g.mp4", "gopro_gpmf"}}),
        stored_track({Source::Strava{6, "Kept"}}),
    };
    section.tracks[4].embedded_data = one_point_data();
    section.tracks[4].id = "track-six";
    auto restored = restore_telemetry_tracks(section, fake.services());
    ASSERT_EQ(restored.entries.size(), 1u);
    EXPECT_NE(restored.entries[0].id.to_string(), "track-six");  // a fresh id for a non-UUID
    ASSERT_EQ(restored.kept.size(), 4u);
    // A kept track is the stored record unchanged, so saving the project loses none of its
    // settings.
    EXPECT_EQ(restored.kept[0], section.tracks[0]);

    // The next save writes the kept tracks back after the managed ones.
    telemetry::TrackManager manager;
    manager.add_track(restored.entries[0]);
    auto v2 = build_telemetry_v2(manager, {}, restored.kept);
    ASSERT_TRUE(v2);
    ASSERT_EQ(v2->tracks.size(), 5u);
    // Index 0 is the one managed track, so the four kept ones start at index 1.
    EXPECT_EQ(v2->tracks[1], section.tracks[0]);
}

TEST(TrackConversions, EmbeddedVideoTrackRebuiltFromTheVideo) {
    FakeServices fake;
    // Two points here against one in one_point_data, so the point count tells which source the
    // entry used.
    fake.gps = EmbeddedGps{{full_point(), full_point()}, EmbeddedGps::Source::DjiSrt};
    auto entry = load_telemetry_tracks(stored_track({Source::EmbeddedVideo{"/v/g.mp4", "mystery"}}), fake.services());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->track.points.size(), 2u);
    // After a rebuild from the video, the format names the GPS source that was found, replacing
    // the stored text.
    EXPECT_EQ(std::get<Source::EmbeddedVideo>(entry->source.kind).format, "dji_srt");

    auto with_data = stored_track({Source::EmbeddedVideo{"/v/g.mp4", "mystery"}});
    with_data.embedded_data = one_point_data();
    entry = load_telemetry_tracks(with_data, fake.services());
    ASSERT_TRUE(entry);
    // Embedded data takes precedence over the video's GPS. No source is detected then, and the
    // unrecognised "mystery" becomes "unknown".
    EXPECT_EQ(std::get<Source::EmbeddedVideo>(entry->source.kind).format, "unknown");
    EXPECT_EQ(entry->track.points.size(), 1u);
}

TEST(TrackConversions, BuildSectionFromTheManager) {
    telemetry::TrackManager empty;
    // A manager without tracks yields no section at all rather than an empty one.
    EXPECT_FALSE(build_telemetry_v2(empty));

    TelemetryTrack t = TelemetryTrack::from_points({full_point()});
    t.sport = telemetry::SportType::Cycling;
    telemetry::TrackManager manager;
    auto file = telemetry::TelemetryTrackEntry::create(t, {Source::File{"/r/a.fit", "fit"}});
    file.color = TrackColor{1.0F, 0.5F, 0.0F, 1.0F};
    auto strava = telemetry::TelemetryTrackEntry::create(t, {Source::Strava{-42, "Lunch"}});
    strava.rider_id = telemetry::Uuid::new_v4();
    manager.add_track(file);
    manager.add_track(strava);
    manager.primary_track_id = telemetry::Uuid::new_v4();  // names no track

    const auto rider = *strava.rider_id;
    auto v2 = build_telemetry_v2(manager, {{rider, RiderMetadata{.ftp = 250}}});
    ASSERT_TRUE(v2);
    ASSERT_EQ(v2->tracks.size(), 2u);
    // The primary id set above matches no track, so the first track takes its place. The active
    // track falls back the same way, while an unset speed source stays absent.
    EXPECT_EQ(v2->primary_track_id, file.id.to_string());
    EXPECT_EQ(v2->active_track_id, file.id.to_string());
    EXPECT_FALSE(v2->speed_source_track_id);
    EXPECT_EQ(v2->rider_metadata.at(rider.to_string()).ftp, 250);

    const auto& f = v2->tracks[0];
    EXPECT_EQ(f.color, "#FF7F00");
    // A file track stores no samples, since loading reads its file again; the Strava track below
    // has to carry its own.
    EXPECT_FALSE(f.embedded_data);
    EXPECT_EQ(f.priority, 0);
    EXPECT_EQ(f.sport_type, telemetry::SportType::Cycling);
    ASSERT_TRUE(f.capabilities);
    const auto& s = v2->tracks[1];
    // Priority follows the position in the manager: 0 for the file track, 1 for this one.
    EXPECT_EQ(s.priority, 1);
    ASSERT_TRUE(s.embedded_data);
    EXPECT_EQ(s.embedded_data->strava_activity_id, -42);
    EXPECT_EQ(s.embedded_data->name, "Lunch");
    EXPECT_EQ(s.rider_id, rider.to_string());

    // Back through the loader: the same settings and samples.
    auto again = load_telemetry_tracks(s);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, strava.id);
    EXPECT_EQ(again->rider_id, strava.rider_id);
    EXPECT_EQ(again->track.points.size(), 1u);
    EXPECT_EQ(again->track.points[0].heart_rate_bpm, 150);
}

TEST(TrackConversions, ClipGroupCopiesMembers) {
    ::corvanta::timeline::ClipGroup g{"Group 2", {4, 9}, "#B373E6", 11, -3.5};
    // The two records order their members differently, with the clip ids second in one and last in
    // the other, so these positional initialisers must follow any reordering.
    EXPECT_EQ(clip_group_to_project(g), (ProjectClipGroup{11, "Group 2", "#B373E6", -3.5, {4, 9}}));
}

}  // namespace
}  // namespace corvanta::project::conversions
