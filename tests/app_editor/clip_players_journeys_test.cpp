// The preview after clip edits and their undo and redo, gap clicks and the In/Out range, driven the
// user's way: pointer on the timeline and the views, keys through the installed menu bar, the
// replacement file answered by a stand-in zenity, the imports by the open dialog's answer.
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/handlers/export_start.h"
#include "app/player/media_probe.h"
#include "app/project_io/apply_project.h"
#include "app/state/auto_sync_runs.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app_editor/editor_fixtures.h"
#include "app_editor/menu_driving.h"
#include "core/json/date_time.h"
#include "timeline/timeline.h"
#include "ui/traverse.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

class ClipJourney : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity_;
    std::unique_ptr<Driver> d;

    // The editor as at a real start, with `clips` imported through the open dialog's answer.
    void open_editor(const std::vector<fs::path>& clips) {
        // Tall enough that the clip inspector's Replace button is on screen without scrolling.
        d = std::make_unique<Driver>(menu_application(opener, [](AppState&) {}), ui::Size{1400, 2400});
        d->advance(150ms, 10ms);  // the first message installs the menu bar
        // The open dialog answers with the clips; a test's own answer for a later dialog stays.
        const char* later = std::getenv("CV_ZENITY_VIDEO");
        const std::string kept = later ? later : "";
        zenity_.answer_videos(clips);
        ASSERT_TRUE(d->click("Open Video"));
        ASSERT_TRUE(run_until(*d, [&](const AppState& s) { return s.document.timeline.clips.size() == clips.size(); }));
        ::setenv("CV_ZENITY_VIDEO", kept.c_str(), 1);
        d->advance(100ms, 10ms);
    }

    const AppState& state() const { return d->state(); }
    const ui::timeline::TimelineCanvas& canvas() const { return state().editor.timeline_canvas; }

    // A point of the timeline widget, in window coordinates, from its own coordinates.
    ui::Point at(float x, float y) {
        ui::Node* widget = d->find("timeline.widget");
        EXPECT_TRUE(widget);
        if (!widget) return {};
        const auto chain = ui::locate(d->runtime().tree(), widget->path, d->runtime().widgets(), {0, 0, 1e6f, 1e6f});
        EXPECT_FALSE(chain.empty());
        if (chain.empty()) return {};
        return {chain.back().rect.x + x, chain.back().rect.y + y};
    }
    ui::Point on_video_row(double t) { return at(canvas().x_of(t), 48); }
    ui::Point on_ruler(double t) { return at(canvas().x_of(t), 10); }

    void click_ruler(double t) {
        d->click(on_ruler(t));
        d->advance(100ms, 10ms);
    }
    void drag(ui::Point from, ui::Point to, int steps = 10) {
        d->move(from);
        d->input(ui::PointerPressed{from, ui::MouseButton::Left});
        for (int i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            d->move({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        d->input(ui::PointerReleased{to, ui::MouseButton::Left});
        d->advance(100ms, 10ms);
    }
    // Right click on the clip, "Delete Clip", then "Remove" in the confirmation.
    void delete_clip(std::size_t index) {
        const auto& c = state().document.timeline.clips.at(index);
        d->click(on_video_row(c.timeline_start + c.duration / 2), ui::MouseButton::Right);
        ASSERT_TRUE(d->click("Delete Clip"));
        ASSERT_TRUE(d->click("Remove"));
        d->advance(100ms, 10ms);
    }
    std::string header_range() {
        ui::Node* n = d->find("header.range");
        if (!n) return "<absent>";
        std::string text;
        ui::visit(*n, [&](ui::Node& c) {
            if (c.kind == ui::Kind::Text) text += c.text.content;
            return true;
        });
        return text;
    }
};

// What the preview must show after a restore: the clip under the playhead in a player opened on
// that clip's file, playing exactly when playback was.
void expect_preview_on_playhead(const AppState& s, bool playing, const std::string& at) {
    const auto* under = timeline::clip_at_time(s.document.timeline, s.playhead_time);
    ASSERT_TRUE(under) << at;
    ASSERT_TRUE(s.playback.player) << at;
    ASSERT_TRUE(s.document.active_clip) << at;
    EXPECT_EQ(*s.document.active_clip, under->id) << at;
    ASSERT_TRUE(s.active_video_path) << at;
    EXPECT_EQ(*s.active_video_path, under->path) << at;
    EXPECT_EQ(s.is_playing(), playing) << at;
    EXPECT_EQ(s.playback.player->paused(), !playing) << at;
    EXPECT_FALSE(s.playback.seek.in_flight) << at;  // the seek to the playhead has settled
}

TEST_F(ClipJourney, UndoAndRedoOfClipEditsGiveThePreviewBackPausedAndPlaying) {
    const fs::path a = make_clip("restore_a.mp4", 1), b = make_clip("restore_b.mp4", 1), c = make_clip("restore_c.mp4", 1);
    ASSERT_FALSE(a.empty() || b.empty() || c.empty());
    enum class Edit { DeleteOnlyClip, DeleteClipUnderPlayhead, DeleteOtherClip, ReplaceClipUnderPlayhead };
    struct Case {
        const char* name;
        Edit edit;
        bool play;
    };
    const Case cases[] = {
        {"delete the only clip", Edit::DeleteOnlyClip, false},
        {"delete the only clip, playing", Edit::DeleteOnlyClip, true},
        {"delete the clip under the playhead", Edit::DeleteClipUnderPlayhead, false},
        {"delete the clip under the playhead, playing", Edit::DeleteClipUnderPlayhead, true},
        {"delete another clip, playing", Edit::DeleteOtherClip, true},
        {"replace the clip under the playhead", Edit::ReplaceClipUnderPlayhead, false},
        {"replace the clip under the playhead, playing", Edit::ReplaceClipUnderPlayhead, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FakeZenity zenity;
        zenity.answer_video(c);
        open_editor(k.edit == Edit::DeleteOnlyClip ? std::vector<fs::path>{a} : std::vector<fs::path>{a, b});
        if (HasFatalFailure()) return;
        click_ruler(2.0);
        const auto edited = state().document.timeline;
        switch (k.edit) {
            case Edit::DeleteOnlyClip:
            case Edit::DeleteClipUnderPlayhead: delete_clip(0); break;
            case Edit::DeleteOtherClip: delete_clip(1); break;
            case Edit::ReplaceClipUnderPlayhead:
                d->click(on_video_row(5.0));
                ASSERT_TRUE(d->click("Replace"));
                ASSERT_TRUE(run_until(*d, [&](const AppState& s) { return s.document.timeline.clips[0].path == c; }));
                break;
        }
        if (HasFatalFailure()) return;
        ASSERT_NE(state().document.timeline, edited);
        // Playback started after the edit, where there is still something to play.
        if (k.play && !state().is_playing()) press(*d, ' ');
        const bool playing = state().is_playing();
        if (k.edit != Edit::DeleteOnlyClip) {
            EXPECT_EQ(playing, k.play);
        }
        opener->log->volume = -1;

        press(*d, 'z', true);
        d->advance(100ms, 10ms);
        if (state().document.timeline != edited) {
            auto& t = state().document.timeline;
            fprintf(stderr, "DBG next %llu %llu groups %zu %zu\n", (unsigned long long)t.next_clip_id,
                    (unsigned long long)edited.next_clip_id, t.groups.size(), edited.groups.size());
            for (size_t i = 0; i < t.clips.size() && i < edited.clips.size(); ++i) {
                auto& x = t.clips[i];
                auto& y = edited.clips[i];
                fprintf(stderr,
                        "DBG %zu id %d/%d path %d fn %d res %d fps %g/%g dur %g/%g ts %d gap %d rot %d fl %d %d sync %d trk %d "
                        "hdr %d in %d out %d rf %d\n",
                        i, x.id == y.id, 1, x.path == y.path, x.filename == y.filename, x.resolution == y.resolution, x.fps,
                        y.fps, x.duration, y.duration, x.timeline_start == y.timeline_start, x.gap_before == y.gap_before,
                        x.rotation == y.rotation, x.flip_horizontal == y.flip_horizontal, x.flip_vertical == y.flip_vertical,
                        x.telemetry_sync_time == y.telemetry_sync_time, x.telemetry_sync_track_id == y.telemetry_sync_track_id,
                        x.is_hdr == y.is_hdr, x.source_in == y.source_in, x.source_out == y.source_out, x.reframe == y.reframe);
            }
        }
        ASSERT_EQ(state().document.timeline, edited);
        expect_preview_on_playhead(state(), playing, "after undo");
        if (k.edit != Edit::DeleteOtherClip) {
            EXPECT_GE(opener->log->volume, 0) << "the reopened player has the sound";
        }
        const auto edit_undone = state().document.timeline;

        press(*d, 'z', true, true);
        d->advance(100ms, 10ms);
        ASSERT_NE(state().document.timeline, edit_undone);
        if (k.edit == Edit::DeleteOnlyClip) {
            EXPECT_FALSE(state().playback.player);
            EXPECT_FALSE(state().playback.current_video_frame);
        } else {
            expect_preview_on_playhead(state(), state().is_playing(), "after redo");
        }
        press(*d, 'z', true);
        d->advance(100ms, 10ms);
        expect_preview_on_playhead(state(), state().is_playing(), "after a second undo");
    }
}

// A recording cut short keeps the length its file declares (30 s) while its data ends after a few
// seconds; the player lands at the declared end on a seek past the data. A ruler click there puts
// the playhead at the last readable instant, and the ruler and play keep working.
TEST_F(ClipJourney, ARulerClickPastTheClipsDataLandsAtItsLastReadableInstant) {
    const fs::path whole = make_clip("cut_short_whole.mp4", 30, "-movflags +faststart");
    ASSERT_FALSE(whole.empty());
    const fs::path cut = test_home() / "cut_short.mp4";
    fs::copy_file(whole, cut, fs::copy_options::overwrite_existing);
    fs::resize_file(cut, fs::file_size(cut) * 3 / 10);
    EXPECT_FALSE(player::readable_media_end(whole));
    const auto end = player::readable_media_end(cut);
    ASSERT_TRUE(end);
    ASSERT_GT(*end, 2.0);
    ASSERT_LT(*end, 15.0);
    opener->duration = 30;
    opener->readable_end = *end;
    open_editor({cut});
    if (HasFatalFailure()) return;

    click_ruler(20.0);
    d->advance(200ms, 10ms);
    EXPECT_FALSE(state().playback.seek.in_flight);
    EXPECT_DOUBLE_EQ(state().playhead_time, *end);
    EXPECT_DOUBLE_EQ(canvas().position, *end);
    ASSERT_GE(opener->log->seeks.size(), 2u);
    EXPECT_DOUBLE_EQ(opener->log->seeks.back(), *end);

    click_ruler(1.0);
    EXPECT_FALSE(state().playback.seek.in_flight);
    EXPECT_DOUBLE_EQ(state().playhead_time, 1.0);
    EXPECT_DOUBLE_EQ(opener->log->seeks.back(), 1.0);
    press(*d, ' ');
    EXPECT_TRUE(state().is_playing());
}

// A target just past the data stops the player a frame short of it without the end reached: the
// seek still settles at the last readable instant, and the ruler and play keep working.
TEST_F(ClipJourney, ARulerClickJustPastTheClipsDataSettlesAtItsLastReadableInstant) {
    const fs::path whole = make_clip("cut_near_whole.mp4", 30, "-movflags +faststart");
    ASSERT_FALSE(whole.empty());
    const fs::path cut = test_home() / "cut_near.mp4";
    fs::copy_file(whole, cut, fs::copy_options::overwrite_existing);
    fs::resize_file(cut, fs::file_size(cut) * 3 / 10);
    const auto end = player::readable_media_end(cut);
    ASSERT_TRUE(end);
    opener->duration = 30;
    opener->readable_end = *end;
    opener->stops_short_within = 0.3;
    open_editor({cut});
    if (HasFatalFailure()) return;

    // Dragged along the ruler and let go there: the exact seek of the release.
    for (double past : {0.04, 0.15}) {
        drag(on_ruler(1.0), on_ruler(*end + past));
        d->advance(200ms, 10ms);
        EXPECT_FALSE(state().playback.seek.in_flight) << past;
        EXPECT_NEAR(state().playhead_time, *end, 1e-9) << past;
        EXPECT_NEAR(canvas().position, *end, 1e-9) << past;

        click_ruler(1.0);
        d->advance(200ms, 10ms);
        EXPECT_FALSE(state().playback.seek.in_flight) << past;
        EXPECT_NEAR(state().playhead_time, 1.0, 0.02) << past;
    }
    press(*d, ' ');
    EXPECT_TRUE(state().is_playing());
}

// A ruler click in a gap lands on the clip after the gap: the ruler, the readouts and the seek are
// at the instant the picture shows, and the seek settles so that play works.
TEST_F(ClipJourney, ARulerClickInAGapShowsOneInstant) {
    const fs::path a = make_clip("gap_a.mp4", 1), b = make_clip("gap_b.mp4", 1);
    ASSERT_FALSE(a.empty() || b.empty());
    open_editor({a, b});
    if (HasFatalFailure()) return;
    // The second clip dragged 6 s later: a gap from 10 s to 16 s.
    drag(on_video_row(12.0), on_video_row(18.0), 16);
    const auto& second = state().document.timeline.clips.at(1);
    ASSERT_GT(second.gap_before, 4.0);
    const double start = second.timeline_start;

    click_ruler(start - 2.0);
    EXPECT_DOUBLE_EQ(state().playhead_time, start);
    EXPECT_DOUBLE_EQ(canvas().position, start);
    EXPECT_DOUBLE_EQ(state().overlay_canvas.current_time, start);
    EXPECT_EQ(state().document.active_clip, second.id);
    ASSERT_FALSE(opener->log->seeks.empty());
    EXPECT_DOUBLE_EQ(opener->log->seeks.back(), 0.0);  // the second clip's first frame
    d->advance(200ms, 10ms);
    EXPECT_FALSE(state().playback.seek.in_flight);
    EXPECT_DOUBLE_EQ(state().playhead_time, start);

    press(*d, ' ');
    ASSERT_TRUE(state().is_playing());
    corvanta::testing::scripted(*const_cast<AppState&>(state()).playback.player).pos = 1.0;  // the player plays on
    d->advance(200ms, 10ms);
    EXPECT_NEAR(state().playhead_time, start + 1.0, 1e-9);
}

// Clip edits keep the user's In/Out range (limited to what the timeline still covers), a split's
// second piece stays synced, and a replaced clip keeps its mirroring.
TEST_F(ClipJourney, ClipEditsKeepWhatTheyDoNotTouch) {
    const fs::path a = make_clip("keep_a.mp4", 1), b = make_clip("keep_b.mp4", 1), c = make_clip("keep_c.mp4", 1);
    ASSERT_FALSE(a.empty() || b.empty() || c.empty());
    FakeZenity zenity;
    zenity.answer_video(c);
    open_editor({a, b});
    if (HasFatalFailure()) return;
    click_ruler(3.0);
    press(*d, 'i');
    click_ruler(15.0);
    press(*d, 'o');
    ASSERT_DOUBLE_EQ(canvas().export_start, 3.0);
    ASSERT_DOUBLE_EQ(canvas().export_end, 15.0);

    click_ruler(5.0);
    press(*d, 'b');  // split the first clip at 5 s
    ASSERT_EQ(state().document.timeline.clips.size(), 3u);
    EXPECT_DOUBLE_EQ(canvas().export_start, 3.0);
    EXPECT_DOUBLE_EQ(canvas().export_end, 15.0);

    // The last clip dragged 2 s later: the range stays where the user put it.
    drag(on_video_row(14.0), on_video_row(16.0), 12);
    ASSERT_GT(state().document.timeline.clips.back().gap_before, 1.0);
    EXPECT_DOUBLE_EQ(canvas().export_start, 3.0);
    EXPECT_DOUBLE_EQ(canvas().export_end, 15.0);
    const auto saved = project_io::build_project(state());
    ASSERT_TRUE(saved.timeline.video_trim);
    EXPECT_DOUBLE_EQ(saved.timeline.video_trim->in_point, 3.0);
    EXPECT_DOUBLE_EQ(saved.timeline.video_trim->out_point, 15.0);

    // A mirrored clip replaced by another file stays mirrored, in the timeline and in the player.
    d->click(on_video_row(1.0));
    ASSERT_TRUE(d->click("Flip Horizontal"));
    ASSERT_TRUE(state().document.timeline.clips[0].flip_horizontal);
    ASSERT_TRUE(d->click("Replace"));
    ASSERT_TRUE(run_until(
        *d, [&](const AppState& s) { return s.document.timeline.clips[0].path == c; }, 3s))
        << zenity.calls() << " notice " << (state().editor.status_notice ? state().editor.status_notice->text : "");
    EXPECT_TRUE(state().document.timeline.clips[0].flip_horizontal);
    EXPECT_DOUBLE_EQ(canvas().export_start, 3.0);
}

// A split clip's second piece is the same recording: it keeps the camera's recording time (of its
// own first frame), so Auto Sync places it, and the saved project writes that time.
TEST_F(ClipJourney, TheSecondPieceOfASplitStillSyncsByItsRecordingTime) {
    // The ride starts at 2023-11-14T22:13:20Z; the camera started 10 s into it.
    const fs::path clip = make_clip("split_sync.mp4", 1, "-metadata creation_time=2023-11-14T22:13:30Z");
    ASSERT_FALSE(clip.empty());
    open_editor({clip});
    if (HasFatalFailure()) return;
    zenity_.answer_telemetry(make_gpx("split_sync.gpx", 60));
    ASSERT_TRUE(click_menu(*d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(*d, [](const AppState& s) { return !s.document.track_manager.entries.empty() && s.auto_sync.idle(); }));
    // The whole ride in view, so that the clip stays in reach where the sync puts it.
    d->pump();
    ASSERT_TRUE(d->click("zoom.fit"));
    const auto auto_sync = [&](std::size_t index) {
        const auto& c = state().document.timeline.clips.at(index);
        d->click(on_video_row(c.timeline_start + c.duration / 2), ui::MouseButton::Right);
        ASSERT_TRUE(d->click("Auto Sync This Clip"));
        // The clips are matched on the worker pool; the answer places the clip.
        ASSERT_TRUE(run_until(*d, [](const AppState& s) { return s.auto_sync.idle(); }));
    };
    auto_sync(0);
    ASSERT_EQ(state().document.timeline.clips[0].telemetry_sync_time, 10.0);
    ASSERT_DOUBLE_EQ(state().document.timeline.clips[0].timeline_start, 10.0);

    click_ruler(15.0);
    press(*d, 'b');
    ASSERT_EQ(state().document.timeline.clips.size(), 2u);
    const auto second = state().document.timeline.clips[1];
    const double into = *second.source_in;  // where the split fell, in the recording
    ASSERT_GT(into, 1.0);

    auto_sync(1);
    const auto* synced = state().find_clip(second.id);
    ASSERT_TRUE(synced);
    EXPECT_NE(state().document.clip_sync_status.at(second.id), timeline::SyncConfidence::Unsynced);
    ASSERT_TRUE(synced->telemetry_sync_time);
    EXPECT_NEAR(*synced->telemetry_sync_time, 10.0 + into, 1e-6);
    EXPECT_NEAR(synced->timeline_start, 10.0 + into, 1e-6);

    const auto saved = project_io::build_project(state());
    ASSERT_EQ(saved.timeline.clips.size(), 2u);
    ASSERT_TRUE(saved.timeline.clips[1].recording_time_utc);
    const auto recorded = json::parse_rfc3339(*saved.timeline.clips[1].recording_time_utc);
    ASSERT_TRUE(recorded);
    const auto camera_start = json::parse_rfc3339("2023-11-14T22:13:30Z");
    EXPECT_NEAR(std::chrono::duration<double>(*recorded - *camera_start).count(), into, 1e-6);
    ASSERT_TRUE(saved.timeline.clips[0].recording_time_utc);
    EXPECT_EQ(json::parse_rfc3339(*saved.timeline.clips[0].recording_time_utc), camera_start);
}

// With a gap inside In/Out the header, the export dialog and the export itself agree on the
// length: the seconds of video in the range, since gaps are not rendered.
TEST_F(ClipJourney, TheRangesLengthIsOneNumber) {
    const fs::path a = make_clip("length_a.mp4", 1), b = make_clip("length_b.mp4", 1);
    ASSERT_FALSE(a.empty() || b.empty());
    open_editor({a, b});
    if (HasFatalFailure()) return;
    drag(on_video_row(12.0), on_video_row(17.0), 16);  // a gap of about 5 s after the first clip
    const auto& second = state().document.timeline.clips.at(1);
    ASSERT_GT(second.gap_before, 3.0);
    click_ruler(4.0);
    press(*d, 'i');
    click_ruler(second.timeline_start + 4.0);
    press(*d, 'o');
    const double in = canvas().export_start, out = canvas().export_end;
    ASSERT_DOUBLE_EQ(in, 4.0);
    const double video = (10.0 - in) + (out - second.timeline_start);  // 6 s and 4 s of the clips
    ASSERT_NEAR(video, 10.0, 0.05);
    EXPECT_EQ(header_range().substr(header_range().find('(')), fmt::format("({:.1f}s)", video));

    press(*d, 'e', true);  // Export Video...
    ASSERT_TRUE(state().export_session.dialog);
    ASSERT_TRUE(state().export_session.dialog->use_trim_points);
    EXPECT_TRUE(d->find("0:10")) << "the dialog's duration";
    // What the export job is given lasts as long.
    double exported = 0;
    for (const auto& c :
         handlers::export_::execution::export_clips(state().document.timeline, state().document.telemetry_offset, in, out))
        exported += c.source_end - c.source_start;
    EXPECT_NEAR(exported, video, 1e-9);
}

TEST(RangeLength, CountsTheClipsInsideTheRange) {
    struct Row {
        double timeline_start, duration;
    };
    const std::vector<Row> rows = {{0, 10}, {40, 10}};
    struct Case {
        double a, b, length;
    };
    const Case cases[] = {{0, 50, 20}, {4, 46, 12}, {12, 38, 0}, {-5, 100, 20}, {45, 45, 0}, {8, 42, 4}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(timeline::range_length(rows, c.a, c.b), c.length) << c.a << ".." << c.b;
    // Without clips the range is all there is (an overlay-only project).
    EXPECT_DOUBLE_EQ(timeline::range_length(std::vector<Row>{}, 3, 8), 5.0);
    EXPECT_DOUBLE_EQ(timeline::range_length(std::vector<Row>{}, 8, 3), 0.0);
}

}  // namespace
}  // namespace corvanta::app
