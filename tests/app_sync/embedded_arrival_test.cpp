// GPS decoded from a clip's own video becomes a track placed on the clip; stale results are dropped.
#include <gtest/gtest.h>

#include "app/embedded_telemetry/track_entries.h"
#include "app/handlers/embedded_telemetry.h"
#include "app/state/editor_view_state.h"
#include "common/log_capture.h"
#include "common/unsaved_mark.h"
#include "sync_fixtures.h"

namespace corvanta::app {
namespace {

using namespace sync_testing;
using editor_testing::editor_state;

// Stands in for the decoder's result, so the handler runs without a video file. The arguments
// reach ride_points in another order: length first, then the wait for the first fix, which may be
// negative. The recording start is stored beside the points because the track's offset is worked
// out from the gap between the two. No warnings are set, so an import from it has none to report.
DecodedEmbeddedTelemetry gopro_gps(UtcTime recording_start, int first_fix_after, int seconds = 30) {
    DecodedEmbeddedTelemetry d;
    d.points = ride_points(recording_start, seconds, first_fix_after);
    d.recording_start = recording_start;
    d.source = telemetry::EmbeddedTelemetrySource::GoproGpmf;
    return d;
}

TEST(EmbeddedArrival, GoproTrackIsNamedColouredAndPrimary) {
    AppState s = editor_state();
    const ClipId clip = add_clip(s, "GX010123.MP4", 60);
    const Path path = s.find_clip(clip)->path;
    // The path has to be the one the clip holds now, or the result is dropped as stale before a
    // track is made.
    auto task = embedded_telemetry::handle_embedded_gps_result(s, clip, path, gopro_gps(utc(1'700'000'000), 0));
    // GPS was found, so there is no follow-up work; the same call with no GPS hands back the DJI
    // probe as a task.
    EXPECT_TRUE(task.is_none());
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    const auto& e = s.document.track_manager.entries[0];
    EXPECT_EQ(e.name, "GoPro embedded telemetry from GX010123.MP4");
    EXPECT_EQ(e.color, (telemetry::TrackColor{0xF2 / 255.0F, 0x8C / 255.0F, 0x3F / 255.0F, 1.0F}));  // #F28C3F, as saved
    // The project had no track, so this one takes the primary role as well as the active one.
    // Later arrivals leave the primary as it is.
    EXPECT_EQ(s.document.track_manager.primary_track_id, e.id);
    EXPECT_EQ(s.document.track_manager.active_track_id, e.id);
    EXPECT_EQ(s.document.primary_telemetry_name, e.name);
    EXPECT_TRUE(s.document.embedded_gps_tracks.contains(clip));
    EXPECT_NE(e.track.sport, telemetry::SportType::Drone);
}

// A usable wait is added to the clip's start: a first fix 3 s into the recording gives 60 + 3 =
// 63. A fix 2 s before the recording does not pull the track to 58, and a wait of 40 s is left out
// entirely rather than cut to a limit; both give 60. The cases do not pin down where between 3 and
// 40 the limit lies.
TEST(EmbeddedArrival, OffsetIsClipStartPlusTheWaitForTheFirstFix) {
    struct Case {
        int first_fix_after;  // seconds after the recording start (negative: before it)
        int seconds;
        double want;
    };
    // The clip under test starts at timeline second 60.
    const Case cases[] = {{3, 30, 63.0}, {0, 30, 60.0}, {-2, 30, 60.0}, {40, 30, 60.0}};
    for (const auto& c : cases) {
        // A fresh editor for each case, so that entries[0] is the track of this case and not of
        // the one before.
        AppState s = editor_state();
        // The leading clip gives the tested one a start other than zero; without it an offset that
        // forgot the clip's start would still pass.
        add_clip(s, "first.mp4", 60);
        const ClipId clip = add_clip(s, "second.mp4", 60);
        const auto start = utc(1'700'000'000);
        auto gps = gopro_gps(start, c.first_fix_after, c.seconds);
        embedded_telemetry::handle_embedded_gps_result(s, clip, s.find_clip(clip)->path, std::move(gps));
        ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
        EXPECT_DOUBLE_EQ(s.document.track_manager.entries[0].offset_seconds, c.want) << c.first_fix_after;
    }
}

TEST(EmbeddedArrival, ResultsForGoneOrReplacedClipsAreDropped) {
    AppState s = editor_state();
    const ClipId clip = add_clip(s, "a.mp4", 20);
    // Capturing has to begin before the handlers run, since the log is the one place where a drop
    // shows.
    test::LogCapture log;
    // Only the id is wrong here; in the next call the id is good and only the path differs, so
    // each call meets its own check.
    embedded_telemetry::handle_embedded_gps_result(s, clip + 99, "/v/a.mp4", gopro_gps(utc(1'700'000'000), 0));
    embedded_telemetry::handle_embedded_gps_result(s, clip, "/v/other.mp4", gopro_gps(utc(1'700'000'000), 0));
    embedded_telemetry::handle_dji_mp4_probe_result(s, clip + 99, "/v/a.mp4", DjiMetadata{});
    EXPECT_TRUE(s.document.track_manager.entries.empty());
    // A drop is silent for the user. For a current clip the bare DjiMetadata above would have
    // raised a warning, so this also shows that the probe result went no further.
    EXPECT_FALSE(s.editor.status_notice);
    const auto gone = log.with_message("Embedded GPS result dropped: clip no longer in timeline");
    ASSERT_EQ(gone.size(), 1u);
    // The log carries the file name alone, without the folder that was passed in.
    EXPECT_EQ(gone[0].field("path"), "a.mp4");
    const auto replaced = log.with_message("Embedded GPS result dropped: clip file was replaced");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0].field("path"), "other.mp4");
    EXPECT_EQ(replaced[0].field("current_path"), "a.mp4");
    EXPECT_EQ(log.with_message("DJI MP4 probe result dropped: clip no longer in timeline").size(), 1u);
}

// The probe read the file the clip had when it started; the clip has another file now.
TEST(EmbeddedArrival, DjiProbeOfAReplacedFileIsDropped) {
    AppState s = editor_state();
    const ClipId clip = add_clip(s, "a.mp4", 20);
    test::LogCapture log;
    DjiRoute route;
    route.points = ride_points(utc(1'700'000'000), 30);
    // Both kinds of probe result must meet the path check first: this one would otherwise add a
    // track, the next one would put up a warning.
    embedded_telemetry::handle_dji_mp4_probe_result(s, clip, "/v/other.mp4", route);
    embedded_telemetry::handle_dji_mp4_probe_result(s, clip, "/v/other.mp4", DjiMetadata{});
    EXPECT_TRUE(s.document.track_manager.entries.empty());
    EXPECT_FALSE(s.document.embedded_gps_tracks.contains(clip));
    EXPECT_FALSE(s.editor.status_notice);
    const auto replaced = log.with_message("DJI MP4 probe result dropped: clip file was replaced");
    ASSERT_EQ(replaced.size(), 2u);
    EXPECT_EQ(replaced[0].field("path"), "other.mp4");
    EXPECT_EQ(replaced[0].field("current_path"), "a.mp4");
}

TEST(EmbeddedArrival, NoGpsStartsTheDjiProbeForACurrentClip) {
    AppState s = editor_state();
    const ClipId clip = add_clip(s, "a.mp4", 20);
    // An empty optional means the video was read and held no GPS. The returned task is only
    // checked for being there; the test does not run it.
    auto task = embedded_telemetry::handle_embedded_gps_result(s, clip, s.find_clip(clip)->path, std::nullopt);
    EXPECT_FALSE(task.is_none());
    EXPECT_TRUE(s.document.track_manager.entries.empty());
}

TEST(EmbeddedArrival, DroneRecordingsGetTheDroneSportAndOsmoOnesDoNot) {
    {
        AppState s = editor_state();
        const ClipId clip = add_clip(s, "DJI_0001.MP4", 60);
        DecodedEmbeddedTelemetry d;
        d.points = ride_points(utc(1'700'000'000), 30);
        d.source = telemetry::EmbeddedTelemetrySource::DjiSrt;
        // Taken just before the handler, so that the unsaved mark checked below comes from the
        // import and not from adding the clip.
        corvanta::testing::take_as_saved(s);
        embedded_telemetry::handle_embedded_gps_result(s, clip, s.find_clip(clip)->path, std::move(d));
        ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
        const auto& e = s.document.track_manager.entries[0];
        EXPECT_EQ(e.name, "DJI embedded telemetry from DJI_0001.MP4");
        EXPECT_EQ(e.track.sport, telemetry::SportType::Drone);
        // The sport is set on the project too, not just on the track.
        EXPECT_EQ(s.document.project_sport_type, telemetry::SportType::Drone);
        EXPECT_TRUE(corvanta::testing::unsaved_after(s));  // the drone preset was merged in
    }
    for (const bool osmo : {false, true}) {
        AppState s = editor_state();
        // The odd length makes the expected offset of 12.5 recognisable as the clip's start.
        add_clip(s, "lead.mp4", 12.5);
        const ClipId clip = add_clip(s, "DJI_0002.MP4", 60);
        DjiRoute route;
        route.points = ride_points(utc(1'700'000'000), 30);
        route.is_osmo = osmo;
        embedded_telemetry::handle_dji_mp4_probe_result(s, clip, s.find_clip(clip)->path, route);
        ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
        const auto& e = s.document.track_manager.entries[0];
        EXPECT_EQ(e.name, "DJI MP4 metadata from DJI_0002.MP4");
        EXPECT_DOUBLE_EQ(e.offset_seconds, 12.5);
        // One check for both rounds: without the Osmo flag the sport must be Drone, with it
        // anything else.
        EXPECT_EQ(e.track.sport == telemetry::SportType::Drone, !osmo);
    }
}

// A sidecar read in part: the track is placed all the same and the user is told what was left.
TEST(EmbeddedArrival, SubtitleDatesThatWereOverlookedAreTheImportsNotice) {
    AppState s = editor_state();
    const ClipId clip = add_clip(s, "DJI_0004.MP4", 60);
    DecodedEmbeddedTelemetry d;
    d.points = ride_points(utc(1'700'000'000), 30);
    d.source = telemetry::EmbeddedTelemetrySource::DjiSrt;
    // The handler puts its own prefix before this text to form the notice.
    d.warnings = {"20 subtitle dates could not be read"};
    embedded_telemetry::handle_embedded_gps_result(s, clip, s.find_clip(clip)->path, std::move(d));
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_EQ(s.editor.status_notice->kind, NoticeKind::Warning);
    EXPECT_EQ(s.editor.status_notice->text, "Telemetry imported with a warning: 20 subtitle dates could not be read");
}

TEST(EmbeddedArrival, MetadataWithoutRouteWarnsAndAddsNothing) {
    AppState s = editor_state();
    const ClipId clip = add_clip(s, "DJI_0003.MP4", 60);
    // Id and path are current, so this is not a stale result: the probe found metadata streams but
    // no route in them.
    embedded_telemetry::handle_dji_mp4_probe_result(s, clip, s.find_clip(clip)->path, DjiMetadata{});
    EXPECT_TRUE(s.document.track_manager.entries.empty());
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_EQ(s.editor.status_notice->kind, NoticeKind::Warning);
    EXPECT_EQ(s.editor.status_notice->text,
              "DJI MP4 metadata streams were present, but no supported GPS or altitude route fields were decoded. "
              "Import a matching GPX file or GPS-bearing DJI SRT for drone overlays.");
}

TEST(EmbeddedArrival, SevenTracksTakeThePaletteInTurnAndOnlyTheFirstIsPrimary) {
    AppState s = editor_state();
    std::vector<ClipId> clips;
    // Seven clips are one more than the six colours, so the last track has to wrap round: 6 % 6 =
    // 0.
    for (int i = 0; i < 7; ++i) clips.push_back(add_clip(s, "c" + std::to_string(i) + ".mp4", 10));
    for (const ClipId c : clips)
        embedded_telemetry::handle_embedded_gps_result(s, c, s.find_clip(c)->path, gopro_gps(utc(1'700'000'000), 0));
    ASSERT_EQ(s.document.track_manager.entries.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(s.document.track_manager.entries[i].color, embedded_telemetry::palette_color(i % 6)) << i;
    // Compares the tracks directly, so the wrap is proved without relying on palette_color.
    EXPECT_EQ(s.document.track_manager.entries[6].color, s.document.track_manager.entries[0].color);
    EXPECT_EQ(s.document.track_manager.primary_track_id, s.document.track_manager.entries[0].id);
}

// The merged ride is saved by the tracks it was made of: the video's track joins them, switched
// off there so that the load's merge leaves it out, and the merge stays.
TEST(EmbeddedArrival, InstallingKeepsAMergeAndJoinsTheTracksBeforeIt) {
    AppState s = editor_state();
    const ClipId clip = add_clip(s, "a.mp4", 20);
    s.document.tracks_merged = true;
    // An empty set from before the merge, so whatever is in it afterwards was put there by the
    // handler.
    s.document.pre_merge_snapshot = std::make_shared<const telemetry::TrackManager>();
    // A second owner keeps the old set alive after the document's pointer is replaced, which lets
    // the test see that it was not changed.
    const auto held = s.document.pre_merge_snapshot;
    embedded_telemetry::handle_embedded_gps_result(s, clip, s.find_clip(clip)->path, gopro_gps(utc(1'700'000'000), 0));
    EXPECT_TRUE(s.document.tracks_merged);
    ASSERT_TRUE(s.document.pre_merge_snapshot);
    EXPECT_TRUE(held->entries.empty());  // the shared set is copied, not edited
    ASSERT_EQ(s.document.pre_merge_snapshot->entries.size(), 1u);
    // The same track sits in both sets under one id, and only the enabled flag differs: off in the
    // saved set, on in the live one.
    EXPECT_EQ(s.document.pre_merge_snapshot->entries[0].id, s.document.track_manager.entries.back().id);
    EXPECT_FALSE(s.document.pre_merge_snapshot->entries[0].enabled);
    EXPECT_TRUE(s.document.track_manager.entries.back().enabled);
}

}  // namespace
}  // namespace corvanta::app
