// Video and telemetry files become clips, tracks and overlays; bad files only leave a notice.
#include <array>
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/handlers/document_views.h"
#include "app/handlers/refresh.h"
#include "app/handlers/telemetry_import.h"
#include "app/handlers/undo.h"
#include "app/handlers/video_import.h"
#include "app/player/media_probe.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "common/import_ride.h"
#include "common/unsaved_mark.h"
#include "editor_fixtures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// The lengths checked here come from the scripted players, not from the one-second files on disk:
// at 10 s each, the second clip starts at 10.0 and the timeline and the export range end at 20.0.
TEST(VideoImport, FirstClipBecomesThePreviewAndLaterOnesAppend) {
    auto opener = std::make_shared<ScriptedOpener>();
    AppState s = editor_state(opener);
    const fs::path a = make_clip("ride_a.mp4", 1), b = make_clip("ride_b.mp4", 1);
    ASSERT_FALSE(a.empty());
    // Marks the empty project as saved first, so that the unsaved mark checked at the end can only
    // come from the import.
    corvanta::testing::take_as_saved(s);
    video_loading::handle_video_files_selected(s, PathList{a, b});
    handlers::show_document(s);  // as the end of the message does

    ASSERT_EQ(s.document.timeline.clips.size(), 2u);
    ASSERT_TRUE(s.playback.player);
    // The first clip stays active although another was added after it in the same batch; the
    // window title names it for the same reason.
    EXPECT_EQ(s.document.active_clip, s.document.timeline.clips[0].id);
    EXPECT_EQ(s.screen, Screen::Editor);
    EXPECT_EQ(s.playback.state, PlaybackState::Paused);
    EXPECT_DOUBLE_EQ(s.document.timeline.clips[1].timeline_start, 10.0);
    EXPECT_DOUBLE_EQ(s.duration_seconds, 20.0);
    EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.export_end, 20.0);
    EXPECT_TRUE(corvanta::testing::unsaved_after(s));
    EXPECT_EQ(window_title(s), "Untitled \u2022 \u2014 ride_a.mp4 \u2014 Corvanta");
}

TEST(VideoImport, FailuresLeaveANoticeAndTheBatchGoesOn) {
    AppState s = editor_state();
    const fs::path good = make_clip("ride_c.mp4", 1);
    // Moves the in point off zero before the import. Without this, the export start of 0.0 checked
    // below would hold even if the import never reset the range.
    handlers::set_in_out(s.document, 1, s.document.out_point);
    video_loading::handle_video_files_selected(s, PathList{test_home() / "broken.mp4", good});
    // The first file failed, so the second is the first clip and the preview.
    ASSERT_EQ(s.document.timeline.clips.size(), 1u);
    EXPECT_TRUE(s.playback.player);
    // The notice of the failed first file has to outlive the successful import that follows it in
    // the batch.
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_EQ(s.editor.status_notice->text, "Failed to open video: Invalid data found when processing input");
    EXPECT_EQ(s.editor.status_notice->kind, NoticeKind::Error);
    EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.export_start, 0.0);  // the whole timeline after a batch that added clips

    AppState untouched = editor_state();
    // No list at all and a list in which nothing opens must both leave the project as it was: no
    // clip, and nothing to save.
    video_loading::handle_video_files_selected(untouched, std::nullopt);
    video_loading::handle_video_files_selected(untouched, PathList{test_home() / "broken.mp4"});
    EXPECT_TRUE(untouched.document.timeline.clips.empty());
    EXPECT_FALSE(untouched.lifecycle.has_unsaved_changes);
}

// The same preview path is imported twice, first without its original and then with it, so the
// only thing that differs between refusal and success is the file next to it.
TEST(VideoImport, APreviewFileOpensItsFullRecordingOrIsRefusedWithoutIt) {
    AppState s = editor_state();
    const fs::path dir = test_home() / "camera_card";
    fs::create_directories(dir);
    // The two names share the date, the time and the last number, but differ in the prefix, the
    // middle number (01 against 00) and the extension. The import has to get from one to the other
    // by name.
    const fs::path preview = dir / "LRV_20240101_120000_01_001.lrv";
    const fs::path original = dir / "VID_20240101_120000_00_001.insv";
    // The content is a real, readable clip, so the refusal below is about what kind of file it is
    // and not about a failed read.
    fs::copy_file(make_clip("card_preview.mp4", 1), preview, fs::copy_options::overwrite_existing);

    video_loading::handle_video_files_selected(s, PathList{preview});
    EXPECT_TRUE(s.document.timeline.clips.empty());
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_EQ(s.editor.status_notice->text,
              "\"LRV_20240101_120000_01_001.lrv\" is a preview file. Its original (VID_\u2026insv) needs to be next to it.");
    EXPECT_EQ(s.editor.status_notice->kind, NoticeKind::Error);

    // The original may only appear after the first import has been checked; copied any earlier, it
    // would let that import succeed.
    fs::copy_file(make_clip("card_original.mp4", 1), original, fs::copy_options::overwrite_existing);
    video_loading::handle_video_files_selected(s, PathList{preview});
    ASSERT_EQ(s.document.timeline.clips.size(), 1u);
    // The clip must point at the original even though the preview was the path handed in.
    EXPECT_EQ(s.document.timeline.clips[0].path, original);
    EXPECT_TRUE(s.document.timeline.clips[0].reframe);
}

TEST(VideoImport, NonUtf8NamesAreRefused) {
    AppState s = editor_state();
    // The byte 0xff never occurs in valid UTF-8, yet a Linux file name may hold it. The hex escape
    // ends at the dot; a hex digit right after it would be taken into the escape.
    video_loading::handle_video_files_selected(s, PathList{test_home() / "ride\xff.mp4"});
    EXPECT_TRUE(s.document.timeline.clips.empty());
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_EQ(s.editor.status_notice->kind, NoticeKind::Error);
}

// A few hundred bytes whose sample table declares 40 million samples: FFmpeg would build an
// index of nearly a gigabyte from it. The import refuses it before any probe or player opens it.
TEST(VideoImport, SampleCountsTheFileCannotHoldAreRefusedBeforeOpening) {
    // Writes a number as four bytes, highest first, as MP4 boxes store them: 40,000,000 is
    // 0x02625A00 and becomes 02 62 5A 00. The string is built from a list of characters, so zero
    // bytes are kept and do not end it.
    const auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // A box's size counts its own eight bytes of size and type, so the 12-byte stsz payload below
    // gives a box of 20.
    const auto box = [&](const char* type, const std::string& payload) {
        return be32(static_cast<std::uint32_t>(8 + payload.size())) + type + payload;
    };
    // Version and flags, then a sample size of 1 shared by all samples, then the count. With a
    // shared size no table of sizes follows, so these 12 bytes are a complete box that can declare
    // any count.
    const std::string stsz = box("stsz", be32(0) + be32(1) + be32(40'000'000));
    const std::string moov = box("moov", box("trak", box("mdia", box("minf", box("stbl", stsz)))));
    // The mdat box carries 64 bytes, so at one byte a sample the file has room for 64 samples, not
    // 40 million.
    const fs::path crafted =
        write_text("forty_million.mp4", box("ftyp", "isom" + be32(0) + "isommp41") + moov + box("mdat", std::string(64, '\0')));

    auto probe = player::probe_clip(crafted);
    ASSERT_FALSE(probe);
    EXPECT_NE(probe.error().message.find("declares 40000000 samples"), std::string::npos) << probe.error().message;
    // These two return a plain value and have no way to report an error, so a refused file reads
    // as unturned and not HDR.
    EXPECT_EQ(player::detect_video_transform(crafted), 0);
    EXPECT_FALSE(player::probe_is_hdr(crafted));

    auto opener = std::make_shared<ScriptedOpener>();
    AppState s = editor_state(opener);
    video_loading::handle_video_files_selected(s, PathList{crafted});
    EXPECT_TRUE(s.document.timeline.clips.empty());
    // The count of opens is what proves the order: a player that was tried and failed would leave
    // the timeline just as empty.
    EXPECT_EQ(opener->opened, 0);
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_NE(s.editor.status_notice->text.find("\"forty_million.mp4\" is not a video file the editor can read."),
              std::string::npos)
        << s.editor.status_notice->text;
}

TEST(ClipProbe, RealClipAndUnreadableFile) {
    const fs::path clip = make_clip("probe.mp4", 2);
    auto probe = player::probe_clip(clip);
    ASSERT_TRUE(probe) << probe.error().message;
    EXPECT_EQ(probe->width, 320u);
    EXPECT_EQ(probe->height, 240u);
    // The tolerance of 0.1 s is three frames at 30 fps, room for a container length that is not
    // exactly two seconds.
    EXPECT_NEAR(probe->duration, 2.0, 0.1);
    EXPECT_NEAR(probe->fps, 30.0, 0.01);
    EXPECT_FALSE(player::probe_clip(write_text("not_video.mp4", "hello")));
}

TEST(RotationProbe, RotateTagTexts) {
    // The whole text must be a number: a leading space, a trailing degree sign, a lone minus or no
    // text gives 0. A plus sign is accepted, 450 comes back without being reduced to 90, and
    // 99999999999 gives 0 because it does not fit a 32-bit int.
    const std::pair<const char*, int> cases[] = {{"90", 90}, {"+90", 90}, {"-90", -90}, {"450", 450},      {" 90", 0},
                                                 {"90°", 0}, {"-", 0},    {"", 0},      {"99999999999", 0}};
    for (const auto& [text, want] : cases) EXPECT_EQ(player::parse_rotate_tag(text), want) << text;
}

TEST(RotationProbe, DisplayMatrixSnapsToQuarterTurns) {
    // A matrix rotating by `deg` counter-clockwise, as FFmpeg builds it.
    auto matrix = [](double deg) {
        const double r = deg * M_PI / 180.0;
        // The four turning terms are 16.16 fixed point, where 65536 stands for 1, and the last
        // term is 2.30, where 1 << 30 does. For 90 degrees, m[0] and m[4] are 0, m[1] is -65536
        // and m[3] is 65536.
        std::array<std::int32_t, 9> m{};
        m[0] = static_cast<std::int32_t>(std::lround(std::cos(r) * 65536));
        m[1] = static_cast<std::int32_t>(std::lround(-std::sin(r) * 65536));
        m[3] = static_cast<std::int32_t>(std::lround(std::sin(r) * 65536));
        m[4] = static_cast<std::int32_t>(std::lround(std::cos(r) * 65536));
        m[8] = 1 << 30;
        return m;
    };
    // Clockwise r = -ccw; boundaries of the snapping: 44 -> 0, 45 -> 90, 135 -> 180, 225 -> 270, 316 -> 0.
    const std::pair<double, int> cases[] = {{0, 0},      {90, 270},   {-90, 90},   {-44, 0},    {-45, 90}, {-134, 90},
                                            {-135, 180}, {-224, 180}, {-225, 270}, {-315, 270}, {-316, 0}};
    // The input turns counter-clockwise and the answer clockwise, so 90 becomes -90, which is 270.
    // Clockwise, 45 to 134 gives 90, 135 to 224 gives 180 and 225 to 315 gives 270; the rest gives
    // 0.
    for (const auto& [ccw, want] : cases) EXPECT_EQ(player::rotation_from_display_matrix(matrix(ccw)), want) << ccw;
}

TEST(RotationProbe, RotatedClipAndFilesWithoutVideo) {
    const fs::path upright = make_clip("upright.mp4", 1);
    // The muxer turns the tag into a display matrix that turns the picture a quarter counter-clockwise
    // (ffprobe: rotation=90), which is three quarters clockwise.
    const fs::path rotated = test_home() / "rotated.mp4";
    // Copying the stream leaves the pictures as they are, so the turn exists only in the
    // container's metadata. The test needs the ffmpeg program on the path.
    const std::string cmd =
        "ffmpeg -v error -y -i '" + upright.string() + "' -c copy -metadata:s:v:0 rotate=90 '" + rotated.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(player::detect_video_transform(rotated), 270);
    EXPECT_EQ(player::detect_video_transform(upright), 0);
    // A file without video and a missing file both answer 0, the same as an upright clip, so a
    // caller cannot tell them apart by this value.
    EXPECT_EQ(player::detect_video_transform(write_text("text.mp4", "not a video")), 0);
    EXPECT_EQ(player::detect_video_transform(test_home() / "missing.mp4"), 0);
    // A turn held only in the pictures (a quarter counter-clockwise in the stream's display
    // orientation) is read from the first one, also where the decoder holds pictures back for a
    // camera's B-frames before it gives the first.
    for (const std::string preset : {"ultrafast", "medium"}) {
        const fs::path stored = test_home() / ("stored_" + preset + ".mp4");
        const fs::path turned = test_home() / ("turned_in_pictures_" + preset + ".mp4");
        // The first command encodes an upright clip; the second copies it and writes the turn into
        // the H.264 stream itself. x264 uses no B-frames with ultrafast but does with medium,
        // which covers both decoder behaviours.
        const std::string make = "ffmpeg -v error -y -f lavfi -i testsrc=size=320x180:rate=30 -t 1 -c:v libx264 -preset " +
                                 preset + " -pix_fmt yuv420p '" + stored.string() + "' && ffmpeg -v error -y -i '" +
                                 stored.string() + "' -c copy -bsf:v h264_metadata=display_orientation=insert:rotate=90 '" +
                                 turned.string() + "'";
        ASSERT_EQ(std::system(make.c_str()), 0);
        EXPECT_EQ(player::detect_video_transform(turned), 270) << preset;
    }
}

TEST(TelemetryImport, GpxFeedsTheCanvasWithTheSportsOverlays) {
    AppState s = editor_state();
    corvanta::testing::import_ride(s, make_gpx("ride.gpx", 120));
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    EXPECT_EQ(s.document.track_manager.primary_track_id, s.document.track_manager.entries[0].id);
    EXPECT_EQ(s.document.primary_telemetry_name, "ride.gpx");
    EXPECT_EQ(s.screen, Screen::Editor);
    // A ride of 120 points one second apart spans 119 seconds, one less than its number of points.
    EXPECT_NEAR(s.duration_seconds, 119.0, 1e-6);  // no video: the ride's length
    ASSERT_TRUE(s.overlay_canvas.current_sample);
    EXPECT_EQ(s.overlay_canvas.current_sample->heart_rate_bpm, 120);
    EXPECT_TRUE(s.overlay_canvas.route_series);
    int visible = 0;
    for (const auto& e : s.document.overlay.layout.elements) visible += e.visible;
    EXPECT_GT(visible, 0);
    EXPECT_FALSE(s.lifecycle.undo_manager.can_undo());  // nothing was replaced
}

TEST(TelemetryImport, BadFilesKeepTheTracks) {
    AppState s = editor_state();
    corvanta::testing::import_ride(s, make_gpx("kept.gpx", 30));
    // Kept to compare by id: a failed import that swapped the track for another would still leave
    // a count of one.
    const auto kept = s.document.track_manager.entries[0].id;
    const std::pair<fs::path, const char*> cases[] = {
        {test_home() / "gone.gpx", "Couldn't read this telemetry file. Check that it still exists and try again."},
        {write_text("ride.xyz", "x"),
         "This telemetry file type is not supported. Import a GPX, FIT, or GPS-bearing DJI SRT file."},
    };
    // The state is shared by the cases, so a notice may be left over from the one before;
    // comparing the text shows that each file got its own.
    for (const auto& [path, text] : cases) {
        corvanta::testing::import_ride(s, path);
        ASSERT_TRUE(s.editor.status_notice) << path;
        EXPECT_EQ(s.editor.status_notice->text, text);
        ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
        EXPECT_EQ(s.document.track_manager.entries[0].id, kept);
    }
}

TEST(TelemetryImport, ReplacingTracksCanBeUndone) {
    AppState s = editor_state();
    corvanta::testing::import_ride(s, make_gpx("first.gpx", 30));
    const auto first = s.document.track_manager.entries[0].id;
    corvanta::testing::import_ride(s, make_gpx("second.gpx", 60));
    // Only an import that replaces a track leaves an undo step, so this label belongs to the
    // second ride.
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Import Telemetry");
    handlers::undo::undo(s);
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    EXPECT_EQ(s.document.track_manager.entries[0].id, first);
}

TEST(TelemetryImport, OffsetNudgeIsUndoableAndRefusesNaN) {
    AppState s = editor_state();
    corvanta::testing::import_ride(s, make_gpx("nudge.gpx", 30));
    handlers::telemetry::nudge_offset(s, 0.1);
    // Adding NaN would turn the offset into NaN for good. The nudge must be dropped whole, which
    // is why the undo depth below stays at one.
    handlers::telemetry::nudge_offset(s, std::nan(""));
    EXPECT_DOUBLE_EQ(s.document.telemetry_offset, 0.1);
    // The offset is held both in the document and in the track's entry; a nudge and its undo have
    // to move the two together.
    EXPECT_DOUBLE_EQ(s.document.track_manager.entries[0].offset_seconds, 0.1);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), 1u);
    handlers::undo::undo(s);
    EXPECT_DOUBLE_EQ(s.document.telemetry_offset, 0.0);
    EXPECT_DOUBLE_EQ(s.document.track_manager.entries[0].offset_seconds, 0.0);
}

}  // namespace
}  // namespace corvanta::app
#include "app/views/editor_views.h"
#include "compositor/renders/canvas_registration.h"
#include "ui/overlay_canvas/canvas_layer_programs.h"

namespace corvanta::app {
namespace {

// The ride's default overlays reach the preview as a canvas layer that draws real pixels.
TEST(PreviewLayers, DefaultOverlaysOfTheRideDraw) {
    using namespace editor_testing;
    compositor::renders::register_readout_renders();
    AppState s = editor_state();
    video_loading::handle_video_files_selected(s, PathList{make_clip("layers.mp4", 1)});
    corvanta::testing::import_ride(s, make_gpx("layers.gpx", 60));
    const auto layers = views::video::preview_layers(s);
    ASSERT_FALSE(layers.empty());
    // The buffer starts zeroed, so a pixel has a non-zero alpha only if the layer drew there.
    std::vector<std::uint8_t> px(640 * 360 * 4);
    ui::PixelBuffer buf{px.data(), 640, 360, 640 * 4, 1};
    // Covers the elements from 0 up to the layout's size, so one layer draws the whole layout.
    ui::overlay_canvas::CanvasRunLayer layer(s.overlay_canvas, 0, s.document.overlay.layout.elements.size());
    layer.draw(layer.create_state(), buf, {640, 360}, std::nullopt, ui::Theme{});
    int lit = 0;
    // Starts at byte 3 and steps by 4 to look at the alpha of each pixel alone.
    for (std::size_t i = 3; i < px.size(); i += 4) lit += px[i] != 0;
    // A low floor, under half a percent of the 230,400 pixels: it tells drawn overlays from an
    // empty layer without depending on their exact shapes.
    EXPECT_GT(lit, 1000);
}

}  // namespace
}  // namespace corvanta::app
