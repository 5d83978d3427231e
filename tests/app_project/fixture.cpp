// The project fixture's bodies, compiled once for the folder's tests: inline in the header, each
// test file paid about a quarter of a gigabyte and six seconds for them.
#include "fixture.h"

#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "app/state/defaults.h"
#include "app/state/playback_session.h"
#include "common/process_temp_dir.h"
#include "common/scripted_player.h"
#include "compositor/layout/overlay_layout.h"
#include "core/json/json.h"
#include "project/conversions.h"
#include "telemetry/importers/parse_telemetry_file.h"

namespace corvanta::app::testing {

// Builds the folders, rides, projects and editor states that the folder's tests share. Everything
// on disk lies under one process folder, whose static owner lives until the process exits.
// make_fixture_project writes the media files first, fills a project that refers to them, saves it
// and returns the same project; applied() runs a project through apply_project on a new state
// whose players are scripted. fresh_state() redirects the home folders itself, while applied()
// leaves home_for_test to its caller.
const fs::path& process_dir() {
    static const corvanta::testing::ProcessTempDir dir("cv_app_project_");
    return dir.path();
}

// Preferences, autosaves and logs of the test process go to a folder of its own.
void home_for_test() {
    // The static's initialiser runs on the first call only, so later calls change nothing. The
    // variables replace values already set in the environment, and must be set before the code
    // under test looks up its folders.
    static const bool once = [] {
        const auto dir = process_dir() / "home";
        fs::create_directories(dir);
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        return true;
    }();
    (void)once;
}

// The counter keeps folders of the same name apart: two calls with "clips" might give "0_clips"
// and "1_clips".
fs::path temp_folder(const std::string& name) {
    static int counter = 0;
    auto dir = process_dir() / (std::to_string(counter++) + "_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The temporary stream closes at the end of the statement, so the text is in the file when this
// returns. The parent folder must exist, as a stream does not create it.
void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string gpx_text() {
    std::string s =
        R"(<?xml version="1.0" encoding="UTF-8"?><gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>)";
    // The index is pasted in as one digit: i = 3 gives latitude 46.03, elevation 1003 and second
    // 03. Ten or more points would break the time format. The five points span four seconds, the
    // length document_numbers_test clamps a legacy trim to.
    for (int i = 0; i < 5; ++i)
        s += "<trkpt lat=\"46.0" + std::to_string(i) + "\" lon=\"7.0" + std::to_string(i) + "\"><ele>" +
             std::to_string(1000 + i) + "</ele><time>2024-05-01T10:00:0" + std::to_string(i) + "Z</time></trkpt>";
    return s + "</trkseg></trk></gpx>";
}

telemetry::TelemetryTrack strava_track() {
    std::vector<telemetry::TelemetryPoint> points;
    for (int i = 0; i < 4; ++i) {
        telemetry::TelemetryPoint p;
        // Points lie one second apart, so the ride lasts three seconds; the segment in
        // make_fixture_project, from 1 to 3, fits inside it.
        p.timestamp = json::DateTime{} + std::chrono::seconds(1714557600 + i);
        p.latitude = 46.1 + i * 0.001;
        p.longitude = 7.1;
        p.heart_rate_bpm = static_cast<std::uint8_t>(120 + i);
        points.push_back(p);
    }
    return telemetry::TelemetryTrack::from_points(std::move(points));
}

// Leaves timeline_start at its default: the gap does not move the clip, and callers set the start
// themselves.
project::ProjectClip clip_record(std::uint64_t id, const fs::path& path, double duration, double gap) {
    project::ProjectClip c;
    c.id = id;
    c.path = path;
    c.filename = path.filename().string();
    c.resolution = {1920, 1080};
    c.fps = 30.0;
    c.duration = duration;
    c.gap_before = gap;
    return c;
}

// The returned reference points into the clips vector, so a later add may invalidate it; finish
// changing one clip before adding the next.
project::ProjectClip& ClipsProject::add(const std::string& name, double duration, double start, double gap) {
    const auto path = folder / name;
    // A search from position 0 matches only at the start: "missing.mp4" gets a record but no file,
    // while "a_missing.mp4" gets both.
    if (name.rfind("missing", 0) != 0) write_file(path, "video");
    // Ids follow the number of clips, 100 and then 101, and stay unique as long as none is removed
    // between adds.
    auto clip = clip_record(project.timeline.clips.size() + 100, path, duration, gap);
    clip.timeline_start = start;
    project.timeline.clips.push_back(clip);
    return project.timeline.clips.back();
}

FixtureProject make_fixture_project() {
    FixtureProject f;
    f.folder = temp_folder("fixture");
    f.file = f.folder / "ride.cvproj";
    write_file(f.folder / "a.mp4", "clip a");
    write_file(f.folder / "b.mp4", "clip b");
    write_file(f.folder / "ride.gpx", gpx_text());

    project::Project p = project::Project::create();
    p.name = "ride";
    auto a = clip_record(10, f.folder / "a.mp4", 10, 0);
    auto b = clip_record(11, f.folder / "b.mp4", 20, 5);
    // The first clip's 10 seconds plus this clip's gap of 5 give 15; its own 20 seconds end at 35,
    // where the missing clip starts.
    b.timeline_start = 15;
    b.telemetry_sync_time = 3.5;
    b.gps_latitude = 46.5;
    b.gps_longitude = 7.5;
    b.recording_time_utc = "2024-05-01T10:00:00Z";
    // No c.mp4 is written above, so fake_services refuses to open this clip.
    auto missing = clip_record(12, f.folder / "c.mp4", 8, 0);
    missing.timeline_start = 35;
    p.timeline.clips = {a, b, missing};
    // The members are the ids of the two clips that exist and must change along with them.
    p.timeline.groups.push_back({4, "Group 1", std::string("#4DB3F2"), 2.0, {10, 11}});
    p.timeline.active_clip_id = 0;
    p.timeline.last_position = 7.5;  // inside the first clip: a reopen keeps it where it was
    p.timeline.video_trim = project::VideoTrim{1.0, 30.0};

    telemetry::TrackManager manager;
    auto gpx = telemetry::parse_telemetry_file(f.folder / "ride.gpx");
    auto gpx_entry = telemetry::TelemetryTrackEntry::create(
        std::move(*gpx), {telemetry::ProjectTelemetryTrackSource::File{(f.folder / "ride.gpx").string(), "gpx"}});
    gpx_entry.offset_seconds = 1.5;
    // The switch points and the Strava segment below refer to tracks by the ids add_track returns,
    // so both tracks are added before those records are filled.
    const auto gpx_id = manager.add_track(std::move(gpx_entry));
    auto strava_entry = telemetry::TelemetryTrackEntry::create(
        strava_track(), {telemetry::ProjectTelemetryTrackSource::Strava{123, "Morning Ride"}});
    const auto strava_id = manager.add_track(std::move(strava_entry));
    p.telemetry_v2 = project::conversions::build_telemetry_v2(manager);
    p.telemetry_v2->rider_switchpoints = {{5.0, gpx_id.to_string()}, {20.0, strava_id.to_string()}};

    compositor::overlay_records::ProjectOverlay overlay;
    overlay.layout = compositor::layout::overlay_layout::cycling_default_layout();
    // Keeps the first half of the default elements. The layout must not become empty, because
    // apply_project fills an empty one with the default.
    overlay.layout.elements.resize(overlay.layout.elements.size() / 2);
    overlay.active_aspect = project::AspectRatio::Portrait9x16;
    // Copies the layout after it was halved, and under another aspect than the active portrait
    // one, so the two are stored separately.
    overlay.aspect_layouts[project::AspectRatio::Square1x1] = {overlay.layout, {0.25f, 0.75f}};
    overlay.styles.accent_color = "#00D8FF";
    overlay.styles.custom_accent_color = "#112233";
    overlay.styles.minimap_rotation = 12.34f;
    overlay.styles.snap_config.threshold = 0.04f;
    compositor::overlay_records::ProjectKelvoOverlayConfig kelvo;
    kelvo.id = "k1";
    kelvo.name = "Gauge";
    kelvo.definition.schema_version = 1;
    kelvo.definition.metadata.name = "Gauge";
    overlay.kelvo_overlays.items.push_back(kelvo);
    p.overlay = overlay;

    p.display.ftp = 280;
    p.display.sidebar_widths = {300.0f, 260.0f};

    strava::ProjectStrava strava;
    strava.activity_id = 123;
    strava.athlete = strava::ProjectStravaAthlete{7, "Ada", "Rider"};
    strava::ProjectSegment seg;
    seg.segment_id = 99;
    seg.name = "Col";
    seg.visible = true;
    seg.source_track_id = strava_id.to_string();
    seg.start_time_seconds = 1;
    seg.end_time_seconds = 3;
    seg.second_best_time = 2;
    seg.gradient_profile = std::vector<float>{1.0f, 2.5f};
    strava.segments.push_back(seg);
    strava.segment_filter = project::SegmentFilter::PrOnly;
    strava.segments_collapsed = true;
    p.strava = strava;

    compositor::segment_overlay::ProjectSegmentOverlay segment_overlay;
    segment_overlay.theme_type = compositor::segment_overlay::ThemeType::Gradient;
    segment_overlay.result_hold_duration = 6.0f;
    p.segment_overlay = segment_overlay;

    project::AnimationTrack track;
    track.id = 3;
    track.name = "Confetti";
    project::AnimationClip clip;
    clip.id = 8;
    clip.animation_id = "confetti";
    clip.start_time = 2;
    clip.duration = 1.5;
    track.clips.push_back(clip);
    p.animation_tracks.push_back(track);
    p.audio = {0.5f, true};
    p.sport = telemetry::SportType::Cycling;

    auto saved = p.save(f.file);
    // Throws because gtest's ASSERT macros need a function that returns void; an exception still
    // fails the calling test at once.
    if (!saved) throw std::runtime_error(saved.error().display());
    f.project = std::move(p);
    return f;
}

// Opens every regular file as a paused player.
project_io::ApplyServices fake_services() {
    // Only the opening of clips is replaced; the other services stay the defaults.
    auto s = project_io::ApplyServices::defaults();
    s.open_clip = [](const project_io::ClipOpenRequest& r) -> Result<VideoPlayer> {
        // The fixture's clips hold a few words of text, not video, so being a plain file is all
        // that is asked of them.
        if (!project_io::is_plain_file(r.path)) return tl::unexpected(Error("cannot open"));
        return corvanta::testing::scripted_video_player(false, 1920, 1080);
    };
    return s;
}

namespace {
// The editor's own preview player, scripted: the clip under the playhead opens through it.
void script_preview_player(AppState& s) {
    s.playback.open_player = [](const PlayerOpenRequest&) -> Result<VideoPlayer> {
        return corvanta::testing::scripted_video_player(true, 1920, 1080, 3600);
    };
}
}  // namespace

// The state a project leaves when applied to a fresh editor.
AppState applied(project::Project p, const project_io::ApplyServices& services, preferences::AppPreferences prefs) {
    AppState s = state::defaults::build_initial_state_from(std::move(prefs), false);
    // Scripted before the project is applied, so that a preview opened along the way does not try
    // to decode the text files.
    script_preview_player(s);
    // The project is moved in; a caller that still needs its own passes a copy.
    project_io::apply_project(s, std::move(p), services);
    return s;
}

AppState fresh_state() {
    // Comes before the state is built, so that folders looked up while building it are already the
    // test's own.
    home_for_test();
    AppState s = state::defaults::build_initial_state_from({}, false);
    script_preview_player(s);
    return s;
}

}  // namespace corvanta::app::testing
