// A project large enough that its points are read and written in parts on several threads: the
// file's bytes stay those of earlier versions, a load gives back what was saved, and a save that
// cannot finish leaves the old file.
#include <csignal>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "project/project.h"
#include "telemetry/track.h"
#include "temp_dir.h"

namespace corvanta::project {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::read_bytes;
using testing::write_bytes;

json::DateTime at(std::string_view text) { return *json::parse_rfc3339(text); }

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

// Only exact arithmetic (no library functions), so the numbers and their texts are the same on
// every machine: long shortest-digit forms, exponents, negatives, gaps in the channels, a few
// untimed points, times with fractions, drone and lap blocks.
telemetry::PointBuffer points(int count, int seed) {
    std::vector<telemetry::TelemetryPoint> out(static_cast<std::size_t>(count));
    const auto start = at("2024-05-01T06:00:00Z");
    for (int i = 0; i < count; ++i) {
        auto& p = out[static_cast<std::size_t>(i)];
        if (i % 997 != 5) p.timestamp = start + std::chrono::milliseconds(1000LL * i + (i % 7 == 0 ? 250 : 0) + seed);
        p.latitude = 45.0 + 1.37e-5 * i + seed * 0.001;
        p.longitude = -6.0 - 2.1e-5 * i;
        if (i % 13 != 0) p.elevation_m = 1200.0 + 0.25 * (i % 400) - 0.125 * seed;
        p.speed_mps = 8.0 + (i % 37) / 9.0;
        p.heading_deg = (i * 7) % 360 + 0.5;
        if (i % 5 == 0) p.vertical_speed_mps = -1e-7 * i;
        if (i % 11 != 3) p.heart_rate_bpm = static_cast<std::uint8_t>(100 + i % 90);
        p.cadence_rpm = static_cast<std::uint8_t>(i % 120);
        p.power_w = static_cast<std::uint16_t>((i * 31) % 1500);
        p.temperature_c = static_cast<std::int8_t>(i % 40 - 10);
        p.distance_m = 8.5 * i + 1e16 * (i == count - 1);
        if (i % 3 == 0) p.distance_home_m = 3.0 * i;
        p.gradient_pct = ((i % 200) - 100) / 16.0;
        if (seed == 2 && i % 10 == 0) {
            telemetry::DroneTelemetry d;
            d.gimbal_yaw = -0.5 * (i % 720);
            d.aircraft_pitch = 1.0 / 3.0;
            p.drone = d;
        }
        if (seed == 2) {
            telemetry::MotorsportTelemetry m;
            m.lap_number = static_cast<std::uint16_t>(1 + i / 1500);
            m.lean_angle = (i % 90) - 45.0;
            p.motorsport = m;
        }
    }
    return telemetry::TelemetryTrack::from_points(std::move(out)).points;
}

ProjectTelemetryTrack embedded_track(std::string id, std::string name, ProjectTelemetryTrackSource source, int count, int seed) {
    ProjectTelemetryTrack t;
    t.id = std::move(id);
    t.name = name;
    t.source = std::move(source);
    t.offset_seconds = 1.5 * seed;
    t.capabilities = telemetry::TelemetryTrackCapabilities{.has_gps = true, .has_speed = true};
    t.embedded_data = EmbeddedTelemetry{name, 1000 + seed, "2024-05-01T06:00:00+00:00", points(count, seed)};
    return t;
}

// Several long tracks (a drone flight and a lapped session among them), an empty one, one kept
// as a file, Strava segments and names with quotes, tabs, accents and bytes that are not UTF-8.
Project large_project(const fs::path& folder) {
    // The layout's elements get fresh ids when made; they are not what is looked at here.
    Project p = Project::create(at("2024-05-01T10:00:00Z"));
    p.overlay.layout.elements.clear();
    p.name = "Tour \"de\" l'\xc3\xa9t\xc3\xa9\t\xe9";
    for (std::uint64_t i = 0; i < 3; ++i) {
        ProjectClip c;
        c.id = i;
        c.filename = "GX0" + std::to_string(i) + " \xe2\x82\xac.MP4";
        c.path = folder / "media" / c.filename;
        c.resolution = {3840, 2160};
        c.fps = 59.94;
        c.duration = 30.0;
        c.timeline_start = 30.0 * static_cast<double>(i);
        p.timeline.clips.push_back(std::move(c));
    }
    ProjectTelemetryV2 v2;
    v2.tracks.push_back(embedded_track("a1", "Morning \"loop\"", {ProjectTelemetryTrackSource::Strava{77, "Ride\t1"}}, 9000, 0));
    v2.tracks.push_back(embedded_track("b2", "Col d'\xc3\xa9t\xc3\xa9",
                                       {ProjectTelemetryTrackSource::EmbeddedVideo{(folder / "GX01\xe9.MP4").string(), "gpmf"}},
                                       6000, 1));
    v2.tracks.push_back(embedded_track(
        "c3", "Laps & drone", {ProjectTelemetryTrackSource::DjiMp4Metadata{(folder / "DJI_0001.MP4").string()}}, 5000, 2));
    v2.tracks.push_back(embedded_track("d4", "Empty", {ProjectTelemetryTrackSource::Strava{78, ""}}, 0, 3));
    ProjectTelemetryTrack file_track;
    file_track.id = "e5";
    file_track.name = "From a file \\ with a backslash";
    file_track.source.kind = ProjectTelemetryTrackSource::File{(folder / "gpx" / "ride.gpx").string(), "gpx"};
    v2.tracks.push_back(file_track);
    v2.primary_track_id = "a1";
    p.telemetry_v2 = std::move(v2);

    strava::ProjectSegment climb;
    climb.segment_id = 9;
    climb.name = "C\xc3\xb4te \"du\" test";
    climb.source_track_id = "a1";
    climb.start_time_seconds = 120.25;
    climb.end_time_seconds = 900.5;
    climb.distance = 2400.0F;
    climb.average_grade = 6.5F;
    climb.gradient_profile = std::vector<float>{4.0F, 7.5F, 9.25F};
    strava::ProjectSegment sprint = climb;
    sprint.segment_id = 10;
    sprint.name = "Sprint\n2";
    sprint.is_pr = true;
    p.strava = strava::ProjectStrava{.activity_id = 77, .segments = {climb, sprint}};
    return p;
}

// Bytes of this project as saved before its points were written in parts (and their hash), so
// any change to the file's text shows here.
constexpr std::size_t kSavedBytes = 9'393'146;
constexpr std::uint64_t kSavedHash = 15529372463485134377ull;

TEST(LargeProjectFile, SavedBytesStayAndLoadGivesBackWhatWasSaved) {
    TempDir dir;
    const fs::path target = dir / "large.cvproj";
    Project p = large_project(dir.path());
    ASSERT_TRUE(p.save(target, at("2025-03-05T15:07:00.250Z")));
    const std::string bytes = read_bytes(target);
    EXPECT_EQ(bytes.size(), kSavedBytes);
    EXPECT_EQ(fnv1a(bytes), kSavedHash);

    auto loaded = Project::load(target);
    ASSERT_TRUE(loaded) << loaded.error().display();
    EXPECT_TRUE(loaded->project == p);
    ASSERT_TRUE(loaded->project.save(dir / "again.cvproj", p.modified_at));
    EXPECT_TRUE(read_bytes(dir / "again.cvproj") == bytes);  // (no diff of megabytes printed)
}

// A save that cannot write the whole file (here: the file-size limit stops it part way, as a full
// disk would) reports why and leaves the old file as it was, with no temporary beside it.
TEST(LargeProjectFile, SaveStoppedPartWayLeavesTheOldFile) {
    TempDir dir;
    const fs::path target = dir / "large.cvproj";
    write_bytes(target, "old");
    Project p = large_project(dir.path());

    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    auto saved = p.save(target);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, old_handler);

    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().display(), "File error: File too large");
    EXPECT_EQ(read_bytes(target), "old");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"large.cvproj"});
}

}  // namespace
}  // namespace corvanta::project
