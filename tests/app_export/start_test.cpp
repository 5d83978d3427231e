/*
 * These tests drive the step from the export dialog's settings to a running export, with no real
 * encoder involved. The ExportJobMapping tests call the mapping functions directly and compare the
 * resulting job, clip windows, telemetry clocks and animation sources with hand-worked values. The
 * ExportStart tests go through start_export, which either leaves a failure message in the session
 * and the dialog or hands a job to the session's service. Where a job has to arrive, a FakeService
 * is put into the session first, and the test waits for the job before reading it, because the
 * service works apart from the test. The last test checks that stopping the service returns even
 * while its job is stuck.
 */
#include <fstream>
#include <gtest/gtest.h>

#include "app/handlers/export_start.h"
#include "app/state/camera_edit_state.h"
#include "app/state/export_session_state.h"
#include "export_fixture.h"
#include "preferences/preferences_file.h"

namespace corvanta::app {
namespace {

using namespace testing;
using handlers::export_::execution::build_export_job;
using handlers::export_::execution::encoding_choice;
using handlers::export_::execution::export_clips;
using handlers::export_::execution::start_export;
using Kind = export_::ExportResolution::Kind;

// A row is one combination of dialog settings with the encoding it must give. The Ultra4K rows
// differ in a single setting from the plain H.264 one: that one gets preset 5, while H.265, ProRes
// and H.264 with HDR kept get 6. The HDR row agrees with the H.265 row because keeping HDR turns
// the job into H.265.
TEST(ExportJobMapping, QualityGivesResolutionTierPresetAndBitrateScale) {
    struct Case {
        ExportQuality quality;
        ExportFormat format;
        bool hdr;
        ExportQualityLevel level;
        // True in the Balanced row alone, so its 0.7 is the scale for Balanced with a 360 clip in
        // the export.
        bool has_360;
        Kind kind;
        std::uint8_t tier, preset;
        double scale;
    } cases[] = {
        {ExportQuality::Low720p, ExportFormat::Mp4H264, false, ExportQualityLevel::Maximum, false, Kind::Custom, 0, 0, 1.0},
        {ExportQuality::Medium1080p, ExportFormat::Mp4H264, false, ExportQualityLevel::Smallest, false, Kind::Fhd1080, 1, 3, 0.2},
        {ExportQuality::High1080p, ExportFormat::Mp4H264, false, ExportQualityLevel::Small, false, Kind::Fhd1080, 2, 6, 0.32},
        {ExportQuality::High1440p, ExportFormat::Mp4H264, false, ExportQualityLevel::High, false, Kind::Qhd1440, 2, 6, 0.72},
        {ExportQuality::Ultra4K, ExportFormat::Mp4H264, false, ExportQualityLevel::Maximum, false, Kind::Uhd2160, 2, 5, 1.0},
        {ExportQuality::Ultra4K, ExportFormat::Mp4H265, false, ExportQualityLevel::Maximum, false, Kind::Uhd2160, 2, 6, 1.0},
        {ExportQuality::Ultra4K, ExportFormat::MovProRes, false, ExportQualityLevel::Maximum, false, Kind::Uhd2160, 2, 6, 1.0},
        {ExportQuality::Ultra4K, ExportFormat::Mp4H264, true, ExportQualityLevel::Maximum, false, Kind::Uhd2160, 2, 6, 1.0},
        {ExportQuality::High1080p, ExportFormat::Mp4H264, false, ExportQualityLevel::Balanced, true, Kind::Fhd1080, 2, 6, 0.7},
    };
    for (const auto& c : cases) {
        ExportDialogState d;
        d.quality = c.quality;
        d.format = c.format;
        d.preserve_hdr = c.hdr;
        d.quality_level = c.level;
        const auto e = encoding_choice(d, c.has_360);
        EXPECT_EQ(e.resolution.kind, c.kind) << static_cast<int>(c.quality);
        EXPECT_EQ(e.quality_tier, c.tier) << static_cast<int>(c.quality);
        EXPECT_EQ(e.nvenc_preset, c.preset) << static_cast<int>(c.quality) << " " << static_cast<int>(c.format);
        // The scale is worked out in floating point, so it is compared within a tolerance, unlike
        // the tier and the preset.
        EXPECT_NEAR(e.bitrate_scale, c.scale, 1e-12);
        // A Custom resolution has to carry its own width and height; for the named kinds the kind
        // is what the test compares. Low720p is the row that comes out as Custom, 1280 by 720.
        if (c.kind == Kind::Custom) {
            EXPECT_EQ(std::pair(e.resolution.width, e.resolution.height), std::pair(1280u, 720u));
        }
    }
}

// The range is 4 to 15. Clip a covers 0 to 10 and is cut at its front, b covers 12 to 22 and is
// cut at its end, and the third, from 30 to 35, is dropped.
TEST(ExportJobMapping, ClipSourceWindowsFollowTheRange) {
    auto a = clip_at(0, 10);
    // An in-point other than zero keeps source time and timeline time apart: with 0 here, a mix-up
    // of the two would give the same numbers.
    a.source_in = 2.0;
    auto b = clip_at(12, 10);
    auto outside = clip_at(30, 5);
    timeline::Timeline tl;
    tl.clips = {a, b, outside};
    const auto clips = export_clips(tl, 0, 4, 15);
    ASSERT_EQ(clips.size(), 2u);
    // Starts before the range: the source start moves in by (range start - clip start).
    EXPECT_DOUBLE_EQ(clips[0].source_start, 2.0 + 4.0);
    // The clip ends at 10, inside the range, so its source end stays at the full 12. The window
    // from 6 to 12 is as long as the piece shown from 4 to 10.
    EXPECT_DOUBLE_EQ(clips[0].source_end, 2.0 + 10.0);
    EXPECT_DOUBLE_EQ(clips[0].timeline_start, 4.0);
    // Ends after the range: the source end is in-point + (range end - clip start).
    EXPECT_DOUBLE_EQ(clips[1].source_start, 0.0);
    // The range ends 3 seconds after this clip starts (15 - 12), and its in-point is 0.
    EXPECT_DOUBLE_EQ(clips[1].source_end, 3.0);
    EXPECT_DOUBLE_EQ(clips[1].timeline_start, 12.0);
    // Touching ends do not overlap.
    tl.clips = {a};
    // The clip ends at 10, exactly where the range begins. Counting that as an overlap would
    // export a clip of zero length.
    EXPECT_TRUE(export_clips(tl, 0, 10, 20).empty());
}

// Each exported clip carries the clock the preview reads it on: its sync time, else its group's
// offset (above a millisecond) less the timeline's telemetry offset, else none.
TEST(ExportJobMapping, ClipsCarryTheirSyncTimeOrTheirGroupsOffset) {
    timeline::Timeline tl;
    const timeline::TelemetryTrackId track{{1}};
    auto synced = clip_at(0, 10);
    // The sync time is the telemetry time at the clip's start on the timeline, so this clip maps 0
    // to 100.
    synced.telemetry_sync_time = 100.0;
    synced.telemetry_sync_track_id = track;
    auto grouped = clip_at(10, 10);
    grouped.telemetry_sync_track_id = track;  // a track id without a sync time binds nothing
    auto grouped_synced = clip_at(20, 10);
    // This clip also sits in Group 1; its own sync time has to win over the group's 2.5.
    grouped_synced.telemetry_sync_time = 7.0;
    auto barely = clip_at(30, 10);
    auto plain = clip_at(40, 10);
    tl.clips = {synced, grouped, grouped_synced, barely, plain};
    tl.groups.push_back({"Group 1", {grouped.id, grouped_synced.id}, std::nullopt, 0, 2.5});
    // Half a millisecond is under the threshold, so neither clip of this group gets a mapping.
    tl.groups.push_back({"Group 2", {barely.id, plain.id}, std::nullopt, 1, 0.0005});

    // The timeline's telemetry offset is 1.0 here. The range from 5 to 45 touches all five clips,
    // so the results line up with the order in which the clips were added.
    const auto clips = export_clips(tl, 1.0, 5, 45);
    ASSERT_EQ(clips.size(), 5u);
    using Mapping = std::optional<export_::ClipTelemetryMapping>;
    // The grouped clip starts at 10 and its net offset is 2.5 - 1.0 = 1.5, which puts its
    // telemetry time at 10 - 1.5 = 8.5.
    const Mapping want[] = {export_::ClipTelemetryMapping{0, 100}, export_::ClipTelemetryMapping{10, 8.5},
                            export_::ClipTelemetryMapping{20, 7}, std::nullopt, std::nullopt};
    for (std::size_t i = 0; i < clips.size(); ++i) EXPECT_EQ(clips[i].telemetry_mapping, want[i]) << i;
    // The range cuts the first clip at 5; its clock stays anchored at its own start.
    EXPECT_DOUBLE_EQ(clips[0].timeline_start, 5.0);
    // Five seconds after the anchor at 0 the clock reads 100 + 5. Had the anchor moved to the cut
    // at 5, this would read 100 and the telemetry would lag the picture by the length cut off.
    EXPECT_DOUBLE_EQ(clips[0].telemetry_mapping->telemetry_time_at(5), 105.0);
    // Two seconds into the grouped clip: 8.5 + 2.
    EXPECT_DOUBLE_EQ(clips[1].telemetry_mapping->telemetry_time_at(12), 10.5);
    // A bound track takes both a sync time and a track id. The first clip has both, the second has
    // the id alone.
    EXPECT_TRUE(clips[0].bound_track);
    EXPECT_FALSE(clips[1].bound_track);
}

// The job can differ from what the dialog holds: a sped-up export loses its sound, and keeping HDR
// replaces the chosen H.264 by H.265.
TEST(ExportJobMapping, SpeedMutesAndHdrForcesHevc) {
    AppState s = base_state();
    s.document.timeline.clips.push_back(clip_at(0, 10));
    ExportDialogState d;
    // This is the index of a speed choice, not a factor: index 1 stands for 2x.
    d.speed = 1;
    d.preserve_hdr = true;
    d.format = ExportFormat::Mp4H264;
    const auto job = build_export_job(s, d, 0, 10);
    EXPECT_DOUBLE_EQ(job.speed_multiplier, 2.0);
    EXPECT_TRUE(job.audio_muted);
    EXPECT_EQ(job.format, ExportFormat::Mp4H265);
    // A format with a video layer leaves the overlay frame rate unset.
    EXPECT_FALSE(job.overlay_fps);

    // The same dialog is now switched to an overlay-only format, where the chosen frame rate does
    // reach the job.
    d.format = ExportFormat::OverlayOnlyProRes4444;
    d.preserve_hdr = false;
    d.overlay_fps = OverlayFps::Fps50;
    const auto overlay = build_export_job(s, d, 0, 10);
    EXPECT_TRUE(overlay.overlay_only);
    EXPECT_EQ(overlay.overlay_fps, 50.0);
}

// An animation counts once however often it is placed, in the order of first use, with the
// celebration's after those of the tracks. Ids that the catalogue does not have are left out
// without an error.
TEST(ExportJobMapping, AnimationSourcesAreTheCatalogueDocumentsInUseEachOnce) {
    using handlers::export_::execution::export_animation_sources;
    namespace so = compositor::segment_overlay;
    auto track_with = [](std::vector<std::string> ids) {
        project::AnimationTrack t;
        for (auto& id : ids) {
            project::AnimationClip c;
            c.animation_id = std::move(id);
            t.clips.push_back(c);
        }
        return t;
    };
    so::CelebrationMode lottie;
    lottie.kind = so::CelebrationMode::Kind::Lottie;
    // The celebration uses an animation that the second track also uses, so the list must not hold
    // it twice.
    lottie.lottie = so::LottieCelebrationConfig{"success", {}, 1.0f};
    const std::vector<project::AnimationTrack> tracks{track_with({"star", "not-in-catalogue", "star"}),
                                                      track_with({"confetti", "success"})};
    const auto sources = export_animation_sources(tracks, lottie, {});
    std::vector<std::string> keys;
    for (const auto& s : sources) {
        keys.push_back(s.key);
        // The bytes are held by pointer, so this check has to stop the test before the next line
        // reads through it.
        ASSERT_TRUE(s.bytes);
        EXPECT_FALSE(s.bytes->empty());
        EXPECT_EQ(std::pair(s.width, s.height), std::pair(1024u, 1024u));
    }
    // Six uses come down to three sources: the second star and the second success are repeats, and
    // the unknown id is dropped.
    EXPECT_EQ(keys, (std::vector<std::string>{"star", "confetti", "success"}));
    // The celebration alone, and nothing without a Lottie celebration.
    EXPECT_EQ(export_animation_sources({}, lottie, {}).size(), 1u);
    // A celebration of another kind brings no document, and with no tracks either the list is
    // empty.
    EXPECT_TRUE(export_animation_sources({}, so::CelebrationMode{so::CelebrationMode::Kind::Full, std::nullopt}, {}).empty());
}

// Here the sources come from overlay elements through the whole job build. An element counts if it
// can be seen at some time in the export, which rules out the invisible, the Hidden and the fully
// transparent ones.
TEST(ExportJobMapping, AnimationSourcesHoldTheShownAnimationElementsDocuments) {
    using compositor::layout::OverlayType;
    using compositor::layout::VisibilityMode;
    // Builds a visible animation element and then lets the caller alter it. The order matters: the
    // change runs last, so a case can turn off the visibility set here. A null id leaves the
    // element's animation settings as create made them.
    const auto animation = [](const char* id, auto change) {
        auto e = compositor::layout::OverlayElement::create(OverlayType::Lottie);
        e.visible = true;
        if (id) e.lottie_config = compositor::layout::LottieConfig{id, project::LottiePlaybackMode::Loop, 1.0f, 0.0};
        change(e);
        return e;
    };
    const auto as_laid = [](auto&) {};
    AppState s = base_state();
    s.document.timeline.clips.push_back(clip_at(0, 10));
    // The star in the result can come from the Timed element alone, as the other star is
    // invisible. Both success elements are out, one Hidden and one with opacity 0, so that id must
    // be missing.
    s.document.overlay.layout.elements = {
        animation("confetti", as_laid),
        animation("confetti", as_laid),
        animation("not-in-catalogue", as_laid),
        animation(nullptr, as_laid),
        animation("star", [](auto& e) { e.visible = false; }),
        animation("success", [](auto& e) { e.visibility_mode = VisibilityMode::Hidden; }),
        animation("success", [](auto& e) { e.opacity = 0.0f; }),
        animation("star", [](auto& e) {
            // The window from 2 to 4 lies inside the exported 0 to 10, so this element is seen for
            // part of the export.
            e.visibility_mode = VisibilityMode::Timed;
            e.visibility_window = compositor::layout::VisibilityWindow{2.0, 4.0, 0.3f, 0.3f};
        }),
    };
    const auto job = build_export_job(s, ExportDialogState{}, 0, 10);
    std::vector<std::string> keys;
    for (const auto& source : job.animation_sources) {
        keys.push_back(source.key);
        ASSERT_TRUE(source.bytes);
        EXPECT_EQ(std::pair(source.width, source.height), std::pair(1024u, 1024u));
    }
    // The ones the file shows, each once: the preview's placeholder stands for the rest.
    EXPECT_EQ(keys, (std::vector<std::string>{"confetti", "star"}));
}

// The job takes over what the preview's canvas already holds. It is built twice, before and after
// the canvas has an outline and a range start, to show that both stay unset in the job until the
// canvas has them.
TEST(ExportJobMapping, RidersClimbLeanRangeRouteAndRangeStartGoToTheDrawing) {
    AppState s = base_state();
    s.document.timeline.clips.push_back(clip_at(0, 10));
    auto& c = s.overlay_canvas;
    compositor::overlay::AthleteRow a;
    a.name = "Anna";
    a.track_id = telemetry::TelemetryTrackId::new_v4();
    // The same rider is put in twice, with one track id, and both rows must arrive: rows are
    // passed on as they are, not merged by track.
    c.athlete_rows = {a, a};
    c.climb_profile_points = {{0, 100, 0}, {1000, 150, 5}};
    c.max_abs_lean_angle = 38.0;
    // Eleven points due north, 100 m apart by their distance field, make a route of 1000 m with
    // known distances.
    std::vector<telemetry::TelemetryPoint> points(11);
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].latitude = 50.0 + 0.001 * static_cast<double>(i);
        points[i].longitude = 6.0;
        points[i].distance_m = 100.0 * static_cast<double>(i);
    }
    c.route_series = std::make_shared<const compositor::overlay::profiles::RouteProfile>(
        *compositor::overlay::profiles::RouteProfile::build(points, {}));
    ExportDialogState d;
    auto job = build_export_job(s, d, 0, 10);
    EXPECT_EQ(job.overlay_drawing.athletes.size(), 2u);
    EXPECT_EQ(job.overlay_drawing.climb_profile_points.size(), 2u);
    EXPECT_EQ(job.overlay_drawing.max_abs_lean_angle, 38.0);
    EXPECT_FALSE(job.overlay_drawing.series.track_outline) << "no lap outline: the track map draws the route";
    EXPECT_FALSE(job.overlay_drawing.export_start);
    c.export_range_fraction = {true, 0.5f, 1.0f};
    c.export_range_start = compositor::overlay::ExportRangeStart{12.5, 480.0};
    c.track_outline = c.route_series;
    // The job is built anew because it takes the canvas values at the time of the call; the first
    // job would not show the changes above.
    job = build_export_job(s, d, 0, 10);
    // The track map draws the preview's outline, whole: never trimmed to the range.
    EXPECT_EQ(job.overlay_drawing.series.track_outline, c.track_outline);
    // The two sides are shared pointers, so this compares addresses: the job refers to the
    // preview's own route object, not to one built again from the points.
    EXPECT_EQ(job.overlay_drawing.series.route, c.route_series);
    // The Exported Range scopes count from the same In point values as the preview.
    ASSERT_TRUE(job.overlay_drawing.export_start);
    EXPECT_EQ(job.overlay_drawing.export_start->elapsed_s, 12.5);
    EXPECT_EQ(job.overlay_drawing.export_start->distance_m, 480.0);
}

// A state with an open dialog writing into `dir`.
AppState dialog_state(const fs::path& dir, ExportFormat format = ExportFormat::Mp4H264) {
    AppState s = base_state();
    ExportDialogState d;
    d.output_folder = dir;
    d.format = format;
    // This has to come last. The folder and the format are set as plain fields, and it is this
    // call that puts the output path together from them, such as ride.mov in the folder for ProRes
    // 4444.
    d.set_file_name("ride");
    s.export_session.dialog = d;
    return s;
}

// A start that fails must cost the user nothing they set: the dialog stays open with its choices,
// the message is found both in the session's status and in the dialog, and the settings are stored
// for the next time.
TEST(ExportStart, FailuresLeaveTheDialogWithItsSettingsAndTheSettingsSaved) {
    const fs::path dir = scratch("start_fail");
    const std::string no_clips =
        "No video clips in selected export range. Please adjust your in/out points to include a video clip.";
    struct Case {
        const char* what;
        std::vector<timeline::Clip> clips;
        double in, out;
        std::string message;
    } cases[] = {
        {"no clips", {}, 0, 10, no_clips},
        {"range over a gap", {clip_at(0, 8, dir / "a.mp4"), clip_at(12, 8, dir / "b.mp4")}, 8.5, 11.5, no_clips},
        {"first missing file in timeline order",
         {clip_at(0, 5, "/gone/first.mp4"), clip_at(5, 5, "/gone/second.mp4")},
         0,
         10,
         "Video file not found: \"first.mp4\". The file may have been moved, renamed, or the drive may not be connected."},
    };
    for (const auto& c : cases) {
        AppState s = dialog_state(dir);
        s.document.timeline.clips = c.clips;
        set_timeline(s, 20, c.in, c.out);
        // Makes the In and Out points set above count as the export range; the gap case depends on
        // it, since the timeline as a whole does contain clips.
        s.export_session.dialog->use_trim_points = true;
        // A value to recognise later, both in the dialog that is kept and in the preferences that
        // are read back.
        s.export_session.dialog->quality = ExportQuality::Low720p;
        start_export(s);
        ASSERT_TRUE(s.export_session.dialog) << c.what;
        EXPECT_EQ(s.export_session.status, ExportRunStatus(ExportRunStatus::Failed{c.message})) << c.what;
        EXPECT_EQ(s.export_session.dialog->job_state, ExportJobState(ExportJobState::Failed{c.message})) << c.what;
        EXPECT_EQ(s.export_session.dialog->quality, ExportQuality::Low720p) << c.what;
        // The refusal comes before a service is created, so there is nothing to shut down
        // afterwards.
        EXPECT_FALSE(s.export_session.service) << c.what;
        // Reads the stored preferences anew rather than looking at the state in memory, which
        // shows that the failed start did save them.
        auto prefs = preferences::load_preferences();
        ASSERT_TRUE(prefs && prefs->export_.last_settings) << c.what;
        EXPECT_EQ(prefs->export_.last_settings->quality, ExportQuality::Low720p) << c.what;
    }
}

// The camera state already knows that this recording could not be read. The start must use that
// knowledge and refuse with the cause, without launching an export.
TEST(ExportStart, A360RecordingWhoseCameraDataCouldNotBeReadIsRefusedAtOnceByNameAndCause) {
    const fs::path dir = scratch("start_360");
    const fs::path recording = dir / "VID_20240601_101500_00_007.insv";
    // The file has to exist, or the start could be refused for a missing video instead. The
    // temporary stream closes at the end of the statement, so the text is on disk before the
    // export is tried.
    std::ofstream(recording) << "not a recording";
    AppState s = dialog_state(dir);
    auto clip = clip_at(0, 5, recording);
    clip.reframe = timeline::ClipReframe{recording, {}, true, std::nullopt, {}};
    s.document.timeline.clips = {clip};
    set_timeline(s, 5, 0, 5);
    s.camera.failed_recordings.insert(recording);
    // The cause is kept under the same path as the entry in the failed set, and its text must
    // appear word for word in the message.
    s.camera.recording_failures[recording] = "EOF while parsing a list at line 1 column 27";
    start_export(s);
    const std::string want =
        "Can't export the 360 clip \"VID_20240601_101500_00_007.insv\": its camera data couldn't be read "
        "(EOF while parsing a list at line 1 column 27).";
    EXPECT_EQ(s.export_session.status, ExportRunStatus(ExportRunStatus::Failed{want}));
    EXPECT_FALSE(s.export_session.service) << "no export was started";
}

// An empty file name leaves the dialog without an output path. That is no failure: no message is
// set, and both states stay Idle.
TEST(ExportStart, WithoutOutputPathNothingHappens) {
    AppState s = dialog_state(scratch("no_path"));
    s.export_session.dialog->set_file_name("");
    start_export(s);
    EXPECT_TRUE(s.export_session.status.is<ExportRunStatus::Idle>());
    EXPECT_TRUE(s.export_session.dialog->job_state.is<ExportJobState::Idle>());
}

// An overlay needs no video, so a timeline without clips is enough here, while a format with a
// video layer would be refused for it.
TEST(ExportStart, OverlayOnlyWithoutClipsStartsAndASecondExportReusesTheService) {
    const fs::path dir = scratch("start_ok");
    FakeService fake;
    AppState s = dialog_state(dir, ExportFormat::OverlayOnlyProRes4444);
    set_timeline(s, 12);
    auto analytics = std::make_shared<RecordingAnalytics>();
    analytics->adapter = "llvmpipe";
    s.export_session.analytics = analytics;
    // The fake goes in before the start, so the export runs on it instead of creating a real
    // service.
    s.export_session.service = fake.spawn();
    // Kept to compare addresses after the second start: an equal pointer means the service was not
    // replaced.
    auto* service = s.export_session.service.get();
    // Samples left from an earlier run; a new start has to clear them, or they would mix into its
    // speed figures.
    s.export_session.perf.fps_samples = {10, 20};

    start_export(s);
    EXPECT_EQ(s.export_session.status, ExportRunStatus(ExportRunStatus::Running{std::nullopt, 0, 0}));
    EXPECT_EQ(s.export_session.dialog->job_state, ExportJobState(ExportJobState::Running{std::nullopt, 0, 0, 0.0}));
    EXPECT_TRUE(s.export_session.perf.fps_samples.empty());
    // The job reaches the fake on its own time, so the test waits for the first one before asking
    // for it.
    ASSERT_TRUE(fake.wait_for(1));
    const auto job = fake.job(0);
    EXPECT_TRUE(job.clips.empty());
    EXPECT_TRUE(job.overlay_only);
    EXPECT_EQ(job.output_path, dir / "ride.mov");
    EXPECT_EQ(job.adapter_name, "llvmpipe");
    const json::Value* started = analytics->last("export_started");
    ASSERT_TRUE(started);
    // The comparison covers the order of the keys too, so adding, renaming or moving a field of
    // this event means changing this list.
    EXPECT_EQ(keys_of(*started), (std::vector<std::string>{"format", "format_name", "quality", "overlay_only", "has_video",
                                                           "export_graphics_backend_preference", "source_resolution",
                                                           "source_fps", "clip_count", "overlay_count", "has_map", "has_segments",
                                                           "has_telemetry", "telemetry_track_count", "output_fps_bucket"}));
    EXPECT_EQ(started->find("output_fps_bucket")->as_string(), "30");
    EXPECT_EQ(started->find("export_graphics_backend_preference")->as_string(), "auto");

    // A sample is put back so that the check below proves the second start clears the list again.
    s.export_session.perf.fps_samples = {5};
    start_export(s);
    EXPECT_EQ(s.export_session.service.get(), service);
    EXPECT_TRUE(s.export_session.perf.fps_samples.empty());
    EXPECT_TRUE(fake.wait_for(2));
}

// The adapter name comes from the override if there is one, else from the analytics, else it is
// left unset.
TEST(ExportStart, WithoutAnalyticsNoAdapterNameUnlessOverridden) {
    FakeService fake;
    AppState s = dialog_state(scratch("adapter"), ExportFormat::OverlayOnlyPngSequence);
    set_timeline(s, 5);
    s.export_session.service = fake.spawn();
    start_export(s);
    start_export(s, std::string("Override GPU"));
    // Both jobs must have arrived before either is read; they are numbered in the order of the two
    // starts.
    ASSERT_TRUE(fake.wait_for(2));
    EXPECT_FALSE(fake.job(0).adapter_name);
    EXPECT_EQ(fake.job(1).adapter_name, "Override GPU");
}

}  // namespace
}  // namespace corvanta::app

namespace corvanta::app {
namespace {

using namespace testing;

// A job that floods the event channel (nobody polls) or sits paused: stopping must still return.
TEST(StopExportService, ReturnsWithAJobBlockedOnAFullChannelOrPaused) {
    // The two ways for a job to be stuck when the stop arrives: held in a send that nobody
    // receives, or idling in its pause loop.
    for (const bool paused : {false, true}) {
        FakeService fake;
        AppState s = base_state();
        s.export_session.service =
            fake.spawn([](export_::ExportJob&, const export_::service::EventSender& ev,
                          const export_::service::SharedFlag& cancel, const export_::service::SharedFlag& pause) {
                // The job never finishes by itself. It leaves the loop when cancel is raised or
                // when a send reports failure, and the stop has to bring about one of the two.
                while (!cancel->load()) {
                    if (pause->load()) {
                        // The pause loop keeps checking cancel about every millisecond, so a
                        // paused job can still be ended without being resumed.
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        continue;
                    }
                    if (!ev.send(export_::service::ExportEvent::Progress{std::nullopt, 1, 2, 30.0})) break;
                }
                return export_::ExportResult(export_fail(export_::ExportError::cancelled()));
            });
        if (paused) s.export_session.service->set_paused(true);
        // An empty job will do, as the function above ignores it.
        ASSERT_TRUE(s.export_session.service->start_export(export_::ExportJob{}));
        // Without this wait the stop could come before the job has begun, and the blocked case
        // would not be tested.
        ASSERT_TRUE(fake.wait_for(1));
        // The service was started directly, past start_export, so the running status has to be set
        // by hand for the change to Cancelled to mean anything.
        s.export_session.status = ExportRunStatus::Running{};
        handlers::export_::execution::stop_export_service(s.export_session);
        EXPECT_FALSE(s.export_session.service);
        EXPECT_TRUE(s.export_session.status.is<ExportRunStatus::Cancelled>());
    }
}

}  // namespace
}  // namespace corvanta::app
