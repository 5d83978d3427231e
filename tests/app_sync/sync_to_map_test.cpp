// The sync-to-map modal's handling: opening and closing, the map's fit, zoom and tiles, and the
// confirmation that gives a clip the ride time of its first frame.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "app/handlers/sidebar.h"
#include "app/handlers/sync.h"
#include "app/handlers/telemetry/primary_track.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/sync_view_state.h"
#include "app/views/sync_modal/sync_modal.h"
#include "app_tasks/task_runner.h"
#include "common/finish_tasks.h"
#include "common/unsaved_mark.h"
#include "fake_tiles.h"
#include "sync_fixtures.h"

namespace corvanta::app {
namespace {

using namespace sync_testing;
using editor_testing::editor_state;
using handlers::sync::handle_sync_message;
using tasks::test::run_jobs;
using timeline::SyncConfidence;

const UtcTime kRideStart = utc(1'700'000'000);

struct FakeClock {
    MonoClock::time_point t = MonoClock::time_point{} + std::chrono::hours(1);
    void install(AppState& s) {
        s.now = [this] { return t; };
    }
    void advance(std::chrono::milliseconds d) { t += d; }
};

AppState ride_state(FakeClock& clock) {
    AppState s = editor_state();
    clock.install(s);
    add_ride_track(s, ride(kRideStart, 600));
    s.document.track_manager.entries.front().name = "ride";
    handlers::telemetry::tracks::install_primary_copies(s);
    return s;
}

// The message through its handler; an auto-sync it asks for is matched and answered as the
// runtime would after the message.
Task send(AppState& s, SyncMessage m) {
    Task t = handle_sync_message(s, std::move(m));
    (void)corvanta::testing::finish_tasks(s, handlers::sync::start_waiting_auto_sync(s));
    return t;
}

// Answers every tile asked for, polls, and runs the composing task's message through the handler.
void deliver_all_tiles(AppState& s, const FakeTileService& tiles) {
    for (const auto& k : tiles.drain().requests) tiles.answer(k);
    Task composing = send(s, SyncMessage::TileTick{});
    for (auto& m : run_jobs(composing)) handle_sync_message(s, std::move(get_if<Message::Sync>(&m)->message));
}

// The editor with a ten-minute ride, the clock the test moves and the tile service the modal
// starts, stood in for.
class SyncToMap : public ::testing::Test {
protected:
    FakeTileService tiles;
    FakeClock clock;
    AppState s = ride_state(clock);

    void open(ClipId clip) { send(s, SyncMessage::EnterSyncMode{clip}); }
    // The modal open on a new one-minute clip.
    ClipId open_on_a_clip() {
        const ClipId clip = add_clip(s, "clip.mp4", 60);
        open(clip);
        return clip;
    }
    // The next case of a table starts from the ride alone.
    void start_over() { s = ride_state(clock); }
};

TEST(SyncToMapFit, RouteBoxGivesZoom) {
    const struct {
        double min_lon, max_lon, min_lat, max_lat;
        int zoom;
    } cases[] = {
        {8.00, 8.02, 47.00, 47.01, 13},  // at 14 the width would be 466 px
        {8.0, 8.0, 47.0, 47.0, 17},      // one point: the minimum width
        {8.0, 10.0, 47.0, 49.0, 6},
        {0.0, 0.001, 89.9, 90.0, 17},  // beyond the Mercator limit: held there, no NaN
    };
    for (const auto& c : cases)
        EXPECT_EQ(handlers::sync::overview_zoom(c.min_lon, c.max_lon, c.min_lat, c.max_lat), c.zoom) << c.min_lon;
}

TEST_F(SyncToMap, OpensOnlyWithTelemetryAndFetchesTheOverview) {
    AppState bare = editor_state();
    const ClipId lonely = add_clip(bare, "clip.mp4", 60);
    send(bare, SyncMessage::EnterSyncMode{lonely});
    EXPECT_FALSE(bare.sync_view.modal_open);
    EXPECT_EQ(tiles.spawned(), 0u);

    const ClipId clip = add_clip(s, "clip.mp4", 60);
    s.playhead_time = 12.5;
    s.playback.state = PlaybackState::Playing;
    open(clip);
    EXPECT_TRUE(s.sync_view.modal_open);
    EXPECT_EQ(s.sync_view.clip, clip);
    EXPECT_EQ(s.playback.state, PlaybackState::Paused);
    EXPECT_DOUBLE_EQ(s.sync_view.saved_playhead, 12.5);
    EXPECT_DOUBLE_EQ(s.sync_view.video_time, 12.5);
    EXPECT_DOUBLE_EQ(s.sync_view.ride_time, 0.0);
    ASSERT_TRUE(s.sync_view.map_center);
    EXPECT_DOUBLE_EQ(s.sync_view.map_center->first, 7.0);
    EXPECT_NEAR(s.sync_view.map_center->second, 46.0 + 599 * 0.00009 / 2, 1e-9);
    EXPECT_EQ(s.sync_view.map_zoom, handlers::sync::overview_zoom(7.0, 7.0, 46.0, 46.0 + 599 * 0.00009));
    EXPECT_TRUE(s.sync_view.map_loading);
    EXPECT_TRUE(s.sync_view.tile_requests_pending);
    const auto sent = tiles.drain();
    EXPECT_FALSE(sent.requests.empty());
    EXPECT_FALSE(sent.prefetches.empty());
    for (const auto& k : sent.requests) {
        EXPECT_EQ(k.zoom, s.sync_view.map_zoom);
        EXPECT_TRUE(k.high_dpi);
        EXPECT_EQ(k.style, s.sync_view.map_style);
    }
}

TEST_F(SyncToMap, TilesAreComposedOffTheUiThreadAndAFailedTileEndsLoading) {
    open_on_a_clip();
    const auto sent = tiles.drain();
    ASSERT_GT(sent.requests.size(), 1u);

    // All but one tile: still loading, nothing composed.
    for (std::size_t i = 1; i < sent.requests.size(); ++i) tiles.answer(sent.requests[i]);
    EXPECT_TRUE(send(s, SyncMessage::TileTick{}).is_none());
    EXPECT_TRUE(s.sync_view.map_loading);
    // The last one: the poll stops and hands the composition to a worker.
    tiles.answer(sent.requests[0]);
    Task composing = send(s, SyncMessage::TileTick{});
    EXPECT_FALSE(s.sync_view.tile_requests_pending);
    EXPECT_TRUE(s.sync_view.map_loading);
    EXPECT_FALSE(s.sync_view.overview_image);
    auto ready = run_jobs(composing);
    ASSERT_EQ(ready.size(), 1u);
    handle_sync_message(s, std::move(get_if<Message::Sync>(&ready[0])->message));
    ASSERT_TRUE(s.sync_view.overview_image);
    EXPECT_TRUE(s.sync_view.overview_image->image.png);
    EXPECT_EQ(s.sync_view.overview_image->image.zoom, s.sync_view.map_zoom);
    EXPECT_EQ(s.sync_view.overview_image->image.canvas_width, 3048u);
    EXPECT_FALSE(s.sync_view.map_loading);

    // A pan whose tile fails for good: the pending view is dropped, the old image stays and the
    // map stops loading (it would otherwise wait for the whole session).
    clock.advance(std::chrono::seconds(1));
    send(s, SyncMessage::PanTo{7.01, 46.01});
    const auto pan = tiles.drain();
    ASSERT_FALSE(pan.requests.empty());
    tiles.fail(pan.requests[0]);
    EXPECT_TRUE(send(s, SyncMessage::TileTick{}).is_none());
    EXPECT_FALSE(s.sync_view.map_loading);
    EXPECT_FALSE(s.sync_view.tile_requests_pending);
    EXPECT_FALSE(s.sync_view.pending_composer);
    EXPECT_TRUE(s.sync_view.overview_image);
}

TEST_F(SyncToMap, AnOlderCompositionNeverReplacesANewerImage) {
    open_on_a_clip();
    for (const auto& k : tiles.drain().requests) tiles.cache(k);
    Task first = send(s, SyncMessage::TileTick{});
    send(s, SyncMessage::SetMapStyle{TileMapStyle::Satellite});  // a newer fetch before the first lands
    for (const auto& k : tiles.drain().requests) tiles.answer(k);
    Task second = send(s, SyncMessage::TileTick{});
    auto newer = run_jobs(second), older = run_jobs(first);
    ASSERT_EQ(newer.size(), 1u);
    ASSERT_EQ(older.size(), 1u);
    handle_sync_message(s, std::move(get_if<Message::Sync>(&newer[0])->message));
    const auto newest = s.sync_view.overview_image->generation;
    handle_sync_message(s, std::move(get_if<Message::Sync>(&older[0])->message));
    EXPECT_EQ(s.sync_view.overview_image->generation, newest);
    EXPECT_FALSE(s.sync_view.map_loading);
}

TEST_F(SyncToMap, MapClicksZoomIntoThePointOnce) {
    const struct { std::uint8_t zoom_before, zoom_after; } cases[] = {{12, 15}, {17, 17}};
    for (const auto& c : cases) {
        start_over();
        open_on_a_clip();
        tiles.drain();
        s.sync_view.map_zoom = c.zoom_before;
        send(s, SyncMessage::MapClicked{200, 200.0});
        EXPECT_TRUE(s.sync_view.point_view);
        EXPECT_EQ(s.sync_view.map_zoom, c.zoom_after);
        EXPECT_DOUBLE_EQ(s.sync_view.ride_time, 200.0);
        const auto marker = views::sync_modal::ride_sample(s);
        ASSERT_TRUE(marker);
        EXPECT_NEAR(*marker->latitude, 46.0 + 200 * 0.00009, 1e-9);
        EXPECT_NEAR(s.sync_view.map_center->second, 46.0 + 200 * 0.00009, 1e-9);
        EXPECT_FALSE(tiles.drain().requests.empty());

        // In the point view a click only moves the ride time.
        const auto center = s.sync_view.map_center;
        const auto generation = s.sync_view.fetch_generation;
        send(s, SyncMessage::MapClicked{300, 300.0});
        EXPECT_DOUBLE_EQ(s.sync_view.ride_time, 300.0);
        EXPECT_EQ(s.sync_view.map_center, center);
        EXPECT_EQ(s.sync_view.fetch_generation, generation);
        EXPECT_EQ(s.sync_view.picked_point, (std::pair<std::size_t, double>{300, 300.0}));
    }
}

TEST_F(SyncToMap, ZoomLimitsWheelFractionsAndTheDebounce) {
    open_on_a_clip();
    tiles.drain();

    s.sync_view.map_zoom = 20;
    EXPECT_TRUE(send(s, SyncMessage::ZoomIn{}).is_none());
    EXPECT_EQ(s.sync_view.map_zoom, 20);
    s.sync_view.map_zoom = 1;
    EXPECT_TRUE(send(s, SyncMessage::ZoomOut{}).is_none());
    EXPECT_EQ(s.sync_view.map_zoom, 1);

    s.sync_view.map_zoom = 10;
    s.sync_view.map_zoom_fraction = 0;
    send(s, SyncMessage::WheelZoom{0.4f, 7.0, 46.0, 0.5, 0.5});
    EXPECT_EQ(s.sync_view.map_zoom, 10);
    send(s, SyncMessage::WheelZoom{0.7f, 7.0, 46.0, 0.5, 0.5});
    EXPECT_EQ(s.sync_view.map_zoom, 11);
    EXPECT_NEAR(s.sync_view.map_zoom_fraction, 0.1f, 1e-5);
    s.sync_view.map_zoom = 19;
    s.sync_view.map_zoom_fraction = 0;
    send(s, SyncMessage::WheelZoom{2.5f, 7.0, 46.0, 0.3, 0.6});
    EXPECT_EQ(s.sync_view.map_zoom, 20);
    EXPECT_EQ(s.sync_view.map_zoom_fraction, 0.0f);
    EXPECT_FLOAT_EQ(s.sync_view.map_zoom_anchor_x, 0.3f);

    // Three clicks 20 ms apart: the first two timers find the deadline ahead, the last fetches.
    s.sync_view.map_zoom = 12;
    const auto before = s.sync_view.fetch_generation;
    for (int i = 0; i < 3; ++i) {
        Task timer = send(s, SyncMessage::ZoomIn{});
        ASSERT_EQ(timer.actions().size(), 1u);
        EXPECT_EQ(timer.actions()[0].delay, std::chrono::milliseconds(80));
        clock.advance(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(s.sync_view.zoom_transition.active);
    clock.advance(std::chrono::milliseconds(20));  // 80 ms after the first click
    send(s, SyncMessage::ZoomSettled{});
    EXPECT_EQ(s.sync_view.fetch_generation, before);
    clock.advance(std::chrono::milliseconds(40));  // 80 ms after the last
    send(s, SyncMessage::ZoomSettled{});
    send(s, SyncMessage::ZoomSettled{});
    EXPECT_EQ(s.sync_view.fetch_generation, before + 1);
    const auto sent = tiles.drain();
    ASSERT_FALSE(sent.requests.empty());
    EXPECT_EQ(sent.requests.front().zoom, 15);
}

TEST_F(SyncToMap, AWholeWheelStepKeepsThePlaceUnderThePointer) {
    open_on_a_clip();
    s.sync_view.map_zoom = 14;
    const double lon = 7.003, lat = 46.01, fx = 0.2, fy = 0.8;
    s.sync_view.map_zoom_fraction = 0;
    send(s, SyncMessage::WheelZoom{1.0f, lon, lat, fx, fy});
    ASSERT_EQ(s.sync_view.map_zoom, 15);
    const auto& [clon, clat] = *s.sync_view.map_center;
    using handlers::sync::mercator_x;
    using handlers::sync::mercator_y;
    // The place lies (fx - 0.5, fy - 0.5) of the 500 px view from the centre, in 512 px tiles.
    EXPECT_NEAR(mercator_x(lon, 15) - mercator_x(clon, 15), (fx - 0.5) * 500.0 / 512.0, 1e-9);
    EXPECT_NEAR(mercator_y(lat, 15) - mercator_y(clat, 15), (fy - 0.5) * 500.0 / 512.0, 1e-9);
    EXPECT_FLOAT_EQ(s.sync_view.map_zoom_anchor_x, 0.2f);
    tiles.drain();
}

TEST_F(SyncToMap, PrefetchAtMostEvery300Ms) {
    open_on_a_clip();
    EXPECT_FALSE(tiles.drain().prefetches.empty());
    clock.advance(std::chrono::milliseconds(250));
    send(s, SyncMessage::PanTo{7.2, 46.2});
    auto sent = tiles.drain();
    EXPECT_FALSE(sent.requests.empty());
    EXPECT_TRUE(sent.prefetches.empty());
    clock.advance(std::chrono::milliseconds(300));
    send(s, SyncMessage::PanTo{7.4, 46.4});
    sent = tiles.drain();
    EXPECT_FALSE(sent.prefetches.empty());
    // Prefetching covers both neighbouring zoom levels.
    bool above = false, below = false;
    for (const auto& k : sent.prefetches) {
        above = above || k.zoom == s.sync_view.map_zoom + 1;
        below = below || k.zoom == s.sync_view.map_zoom - 1;
    }
    EXPECT_TRUE(above);
    EXPECT_TRUE(below);
}

TEST_F(SyncToMap, ConfirmGivesTheRideTimeOfTheFirstFrameAndMovesOn) {
    const ClipId first = add_clip(s, "a.mp4", 60);
    const ClipId second = add_clip(s, "b.mp4", 60);
    corvanta::testing::take_as_saved(s);
    open(first);
    send(s, SyncMessage::SetRideTime{125.0});
    send(s, SyncMessage::SeekVideo{20.0});
    send(s, SyncMessage::Confirm{});
    const timeline::Clip* a = s.find_clip(first);
    EXPECT_DOUBLE_EQ(a->telemetry_sync_time.value_or(-1), 105.0);
    EXPECT_DOUBLE_EQ(a->timeline_start, 105.0);
    EXPECT_EQ(s.document.clip_sync_status[first], SyncConfidence::Manual);
    EXPECT_EQ(a->telemetry_sync_track_id, timeline::TelemetryTrackId{s.document.track_manager.entries.front().id.bytes});
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Sync clip to telemetry");
    EXPECT_TRUE(corvanta::testing::unsaved_after(s));
    // Another clip has no ride time: the modal goes on with it, times kept.
    EXPECT_TRUE(s.sync_view.modal_open);
    EXPECT_EQ(s.sync_view.clip, second);
    EXPECT_DOUBLE_EQ(s.sync_view.ride_time, 125.0);

    send(s, SyncMessage::SetRideTime{300.0});
    send(s, SyncMessage::SeekVideo{10.0});
    send(s, SyncMessage::Confirm{});
    EXPECT_DOUBLE_EQ(s.find_clip(second)->timeline_start, 290.0);
    // The last clip: the modal closes and the playhead stands on the landmark.
    EXPECT_FALSE(s.sync_view.modal_open);
    EXPECT_FALSE(s.sync_view.tile_service);
    EXPECT_DOUBLE_EQ(s.playhead_time, 300.0);
}

// The view keeps "Sync" disabled at ride time 0; the handler itself takes what it is given, and
// the timeline cannot place a clip before 0.
TEST_F(SyncToMap, ConfirmAtTheStartingValuesIsAccepted) {
    const ClipId clip = add_clip(s, "clip.mp4", 60);
    s.playhead_time = 8.0;
    open(clip);
    send(s, SyncMessage::Confirm{});
    EXPECT_DOUBLE_EQ(s.find_clip(clip)->telemetry_sync_time.value_or(0), -8.0);
    EXPECT_DOUBLE_EQ(s.find_clip(clip)->timeline_start, 0.0);
}

// The two sliders start on the clip being lined up: its video at the playhead's place in the clip
// (its first frame when the playhead is elsewhere), the ride at the time its sync gives that frame.
TEST_F(SyncToMap, TheSlidersStartOnTheClipsOwnFrameAndItsSyncPoint) {
    const struct {
        const char* name;
        double playhead;
        std::optional<double> sync;
        double video, ride, playhead_after;
    } cases[] = {
        {"unsynced, playhead in the clip", 130.0, std::nullopt, 10.0, 0.0, 130.0},
        {"unsynced, playhead before the clip", 20.0, std::nullopt, 0.0, 0.0, 120.0},
        {"synced, playhead in the clip", 130.0, 300.0, 10.0, 310.0, 130.0},
        {"synced, playhead after the clip", 250.0, 300.0, 0.0, 300.0, 120.0},
        {"synced past the ride's end", 130.0, 650.0, 10.0, 599.0, 130.0},
        {"synced before the ride", 121.0, -30.0, 1.0, 0.0, 121.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_over();
        add_clip(s, "a.mp4", 120);
        const ClipId clip = add_clip(s, "b.mp4", 120);
        timeline::find_clip(s.document.timeline, clip)->telemetry_sync_time = c.sync;
        ASSERT_DOUBLE_EQ(s.find_clip(clip)->timeline_start, 120.0);
        s.editor.timeline_canvas.video_duration = 240;  // the ruler's length, as the import sets it
        s.playhead_time = c.playhead;
        open(clip);
        EXPECT_DOUBLE_EQ(s.sync_view.video_time, c.video);
        EXPECT_DOUBLE_EQ(s.sync_view.ride_time, c.ride);
        EXPECT_DOUBLE_EQ(s.playhead_time, c.playhead_after);
        EXPECT_DOUBLE_EQ(s.sync_view.saved_playhead, c.playhead);
        // Picked from the list of clips, the same seeds from the clip's start.
        send(s, SyncMessage::SelectClip{clip});
        EXPECT_DOUBLE_EQ(s.sync_view.video_time, 0.0);
        EXPECT_DOUBLE_EQ(s.sync_view.ride_time, c.sync ? std::clamp(*c.sync, 0.0, 599.0) : 0.0);
        tiles.drain();
    }
}

// A clip at 2:00 whose landmark is 20.2 s into it, seen at ride time 140.4 s: its first frame is
// at ride time 120.2 s, wherever the clip lies on the timeline.
TEST_F(SyncToMap, AClipNotAtTheStartGetsTheRideTimeOfItsOwnFirstFrame) {
    add_clip(s, "a.mp4", 120);
    const ClipId clip = add_clip(s, "b.mp4", 120);
    open(clip);
    send(s, SyncMessage::SeekVideo{20.2});
    send(s, SyncMessage::MapClicked{140, 140.4});
    send(s, SyncMessage::Confirm{});
    EXPECT_NEAR(s.find_clip(clip)->telemetry_sync_time.value_or(-1), 120.2, 1e-9);
    tiles.drain();
}

// Without a map the route is drawn alone: the user is told why, and a map that was shown stays.
TEST_F(SyncToMap, WithoutTilesTheReasonIsGivenAndLoadingEnds) {
    open_on_a_clip();
    ASSERT_TRUE(s.sync_view.map_loading);
    const auto sent = tiles.drain();
    ASSERT_FALSE(sent.requests.empty());
    tiles.fail(sent.requests[0]);
    EXPECT_TRUE(send(s, SyncMessage::TileTick{}).is_none());
    EXPECT_FALSE(s.sync_view.map_loading);
    ASSERT_TRUE(s.sync_view.map_unavailable);
    EXPECT_EQ(*s.sync_view.map_unavailable,
              "No map: the map tiles could not be loaded (Server error: 404). The route is shown without tiles.");

    // A service that ended (it found no map key) answers nothing: the poll stops waiting for it.
    clock.advance(std::chrono::seconds(1));
    send(s, SyncMessage::PanTo{7.01, 46.01});
    ASSERT_TRUE(s.sync_view.map_loading);
    tiles.service().commands->close();
    send(s, SyncMessage::TileTick{});
    EXPECT_FALSE(s.sync_view.map_loading);
    EXPECT_FALSE(s.sync_view.pending_composer);
    ASSERT_TRUE(s.sync_view.map_unavailable);
    EXPECT_EQ(s.sync_view.map_unavailable->rfind("No map: ", 0), 0u);

    send(s, SyncMessage::Cancel{});
    EXPECT_FALSE(s.sync_view.map_unavailable);
}

TEST_F(SyncToMap, CancelAndEscapeRestoreThePlayheadAndDropTheService) {
    for (const bool escape : {false, true}) {
        start_over();
        const ClipId clip = add_clip(s, "clip.mp4", 60);
        s.playhead_time = 30.0;
        open(clip);
        EXPECT_TRUE(s.editor.tour_manager.active());
        deliver_all_tiles(s, tiles);
        ASSERT_TRUE(s.sync_view.overview_image);
        send(s, SyncMessage::SelectClip{clip});
        EXPECT_DOUBLE_EQ(s.playhead_time, 0.0);
        EXPECT_FALSE(s.playback.is_scrubbing);  // the scrub ends with its seek
        send(s, SyncMessage::SetRideTime{50.0});

        if (escape)
            handlers::sidebar::escape_pressed(s);
        else
            send(s, SyncMessage::Cancel{});
        EXPECT_FALSE(s.sync_view.modal_open) << escape;
        EXPECT_DOUBLE_EQ(s.playhead_time, 30.0);
        EXPECT_FALSE(s.sync_view.tile_service);
        EXPECT_FALSE(s.sync_view.overview_image);
        EXPECT_FALSE(s.sync_view.map_loading);
        EXPECT_FALSE(s.sync_view.clip);
        EXPECT_DOUBLE_EQ(s.sync_view.ride_time, 0.0);
        EXPECT_FALSE(s.find_clip(clip)->telemetry_sync_time);
        EXPECT_FALSE(s.lifecycle.undo_manager.can_undo());
        // The sync tour ends with the modal and is remembered.
        EXPECT_FALSE(s.editor.tour_manager.active());
        EXPECT_TRUE(s.preferences.ui.sync_tour_completed);
    }
}

}  // namespace
}  // namespace corvanta::app
