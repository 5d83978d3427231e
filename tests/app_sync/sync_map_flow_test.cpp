// Sync to map through the real runtime, router and tile service, with tiles from a loopback
// server: the overview map arrives, and "Sync" places the clip at ride time minus video time.
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/state/auto_sync_runs.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/sync_view_state.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "app_editor/menu_driving.h"
#include "common/editor_window.h"
#include "common/loopback_server.h"
#include "fake_tiles.h"
#include "sync_fixtures.h"
#include "ui/testing/harness.h"
#include "ui/traverse.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

struct TileServerEnv {
    test::LoopbackServer server{[](const test::LoopbackServer::Seen&) {
        const auto& png = *sync_testing::small_png_tile();
        return test::LoopbackServer::Reply{200, png, {}, "image/png"};
    }};
    TileServerEnv() {
        ::setenv("MAPBOX_API_KEY", "pk.loopback-test", 1);
        ::setenv("MAPBOX_API_HOST", server.base().c_str(), 1);
    }
    ~TileServerEnv() {
        ::unsetenv("MAPBOX_API_KEY");
        ::unsetenv("MAPBOX_API_HOST");
    }
};

// A point at `fraction` of the width of the element with the id, in its middle row.
std::optional<ui::Rect> rect_of(Driver& d, std::string_view id) {
    ui::Node* n = d.find(id);
    if (!n) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), n->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    return chain.back().rect;
}

std::optional<ui::Point> across(Driver& d, std::string_view id, double fraction) {
    auto r = rect_of(d, id);
    if (!r) return std::nullopt;
    return ui::Point{r->x + static_cast<float>(fraction) * r->width, r->y + r->height / 2};
}

// Open Video and File > Import Telemetry... through the window, then Sync to Map from the first
// clip's menu on the timeline, pressed `into` seconds into the clip.
void open_sync_modal(Driver& d, double into) {
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(
        run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));  // parsed off the UI thread
    auto widget = rect_of(d, "timeline.widget");
    ASSERT_TRUE(widget);
    const auto& clip = d.state().document.timeline.clips[0];
    const float x = d.state().editor.timeline_canvas.x_of(clip.timeline_start + into);
    d.click(ui::Point{widget->x + x, widget->y + 48}, ui::MouseButton::Right);
    ASSERT_TRUE(d.click("Sync to Map"));
    ASSERT_TRUE(d.state().sync_view.modal_open);
}

// An editor whose players are scripted, with tiles from the loopback server, and a clip of 25 s
// and a ride of ten minutes that the stand-in zenity answers with.
struct FlowEditor {
    TileServerEnv tiles;
    std::shared_ptr<ScriptedOpener> opener = [] {
        auto o = std::make_shared<ScriptedOpener>();
        o->duration = 25;
        return o;
    }();
    FakeZenity zenity;
    JourneyDriver d{journey_editor(opener)};
    FlowEditor(const std::string& clip, const std::string& ride) {
        zenity.answer_video(make_clip(clip, 25));
        zenity.answer_telemetry(make_gpx(ride, 600));
    }
};

TEST(SyncMapFlow, OverviewFromTheTileServerThenSyncPlacesTheClip) {
    FlowEditor editor("sync_flow.mp4", "sync_flow_ride.gpx");
    JourneyDriver& d = editor.d;
    open_sync_modal(d, 12.5);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(d.find("Sync sync_flow.mp4 \u2192 sync_flow_ride.gpx"));
    for (int i = 0; i < 200 && !d.state().sync_view.overview_image; ++i) {
        d.advance(std::chrono::milliseconds(50), std::chrono::milliseconds(50));
        d.settle(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(d.state().sync_view.overview_image);
    EXPECT_FALSE(d.state().sync_view.map_loading);
    EXPECT_EQ(d.state().sync_view.overview_image->image.zoom, d.state().sync_view.map_zoom);
    bool tile_path_seen = false;
    for (const auto& r : editor.tiles.server.requests())
        tile_path_seen = tile_path_seen || r.path.find("/tiles/512/") != std::string::npos;
    EXPECT_TRUE(tile_path_seen);

    // The ride's scrub bar near 125 s of 600, the video's near 20 s of 25.
    auto ride_at = across(d, "sync_modal.ride_scrub", 125.0 / 600.0), video_at = across(d, "sync_modal.video_scrub", 0.8);
    ASSERT_TRUE(ride_at && video_at);
    d.click(*ride_at);
    d.click(*video_at);
    const double ride = d.state().sync_view.ride_time, video = d.state().sync_view.video_time;
    EXPECT_NEAR(ride, 125.0, 2.0);
    EXPECT_NEAR(video, 20.0, 0.5);
    ASSERT_TRUE(d.click("sync_modal.sync"));
    // The other clips are matched to this one on the worker pool; the answer closes the modal.
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.auto_sync.idle(); }));
    const timeline::Clip& placed = d.state().document.timeline.clips[0];
    EXPECT_DOUBLE_EQ(placed.telemetry_sync_time.value_or(-1), ride - video);
    EXPECT_DOUBLE_EQ(placed.timeline_start, ride - video);
    EXPECT_FALSE(d.state().sync_view.modal_open);
    EXPECT_FALSE(d.state().sync_view.tile_service);
    // The playhead on the lined-up frame (as the player counts it, to the microsecond), and kept
    // there by the paused player's clock, polled on.
    EXPECT_NEAR(d.state().playhead_time, ride, 1e-3);
    d.advance(std::chrono::milliseconds(400), std::chrono::milliseconds(50));
    EXPECT_NEAR(d.state().playhead_time, ride, 1e-3);
}

// Cancel puts the playhead back where the modal was opened, and the picture with it: the frames
// looked at in the modal do not pull the playhead off once the player's clock runs on.
TEST(SyncMapFlow, CancelLeavesThePlayheadAndThePictureWhereTheModalFoundThem) {
    FlowEditor editor("sync_cancel.mp4", "sync_cancel_ride.gpx");
    JourneyDriver& d = editor.d;
    open_sync_modal(d, 5.0);
    if (HasFatalFailure()) return;
    const timeline::Clip placed = d.state().document.timeline.clips[0];
    const double opened_at = d.state().playhead_time;

    auto video_at = across(d, "sync_modal.video_scrub", 0.8);
    ASSERT_TRUE(video_at);
    d.click(*video_at);
    ASSERT_NEAR(d.state().sync_view.video_time, 20.0, 0.5);
    ASSERT_TRUE(d.click("sync_modal.close"));
    EXPECT_FALSE(d.state().sync_view.modal_open);
    d.advance(std::chrono::milliseconds(400), std::chrono::milliseconds(50));
    EXPECT_NEAR(d.state().playhead_time, opened_at, 1e-3);
    ASSERT_TRUE(d.state().playback.player);
    EXPECT_NEAR(d.state().playback.player->position(), opened_at - placed.timeline_start, 0.05)
        << "the preview shows the frame at the playhead";
}

// The modal's own controls beyond the landmark: the clip picker of its header goes on with
// another clip, a double-click on the map zooms in about the place under the pointer and a right
// double-click out again, and "Whole route" leaves the view round a picked point.
TEST(SyncMapFlow, TheHeaderPicksAnotherClipAndTheMapZoomsAtThePointerAndBackToTheWholeRoute) {
    TileServerEnv tiles;
    const fs::path a = make_clip("sync_pick_a.mp4", 25), b = make_clip("sync_pick_b.mp4", 25);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = 25;
    FakeZenity zenity;
    zenity.answer_videos({a, b});
    zenity.answer_telemetry(make_gpx("sync_pick_ride.gpx", 600));
    JourneyDriver d(journey_editor(opener));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    const timeline::Clip first = d.state().document.timeline.clips[0], second = d.state().document.timeline.clips[1];

    auto widget = rect_of(d, "timeline.widget");
    ASSERT_TRUE(widget);
    const float x = d.state().editor.timeline_canvas.x_of(second.timeline_start + second.duration / 2);
    d.click(ui::Point{widget->x + x, widget->y + 48}, ui::MouseButton::Right);
    ASSERT_TRUE(d.click("Sync to Map"));
    ASSERT_TRUE(d.state().sync_view.modal_open);
    ASSERT_EQ(d.state().sync_view.clip, second.id);
    for (int i = 0; i < 200 && !d.state().sync_view.overview_image; ++i) {
        d.advance(std::chrono::milliseconds(50), std::chrono::milliseconds(50));
        d.settle(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(d.state().sync_view.overview_image);

    // The picker lists the timeline's clips by number and name; the first takes the modal and
    // the playhead to its start.
    ASSERT_TRUE(choose(d, "sync_modal.clip", "1. " + first.filename));
    EXPECT_EQ(d.state().sync_view.clip, first.id);
    EXPECT_DOUBLE_EQ(d.state().playhead_time, first.timeline_start);
    EXPECT_TRUE(d.find("Sync " + first.filename + " \u2192 sync_pick_ride.gpx"));

    // "Whole route" has nothing to do before a point is picked.
    ui::Node* overview = d.find("sync_modal.overview");
    ASSERT_TRUE(overview);
    EXPECT_FALSE(overview->on_press);

    // A click picks the point under the map's middle; clicked again at once, the map zooms in
    // one level with that place kept under the pointer.
    const auto map = rect_of(d, "sync_modal.map");
    ASSERT_TRUE(map);
    const ui::Point middle = map->center();
    d.click(middle);
    ASSERT_TRUE(d.state().sync_view.point_view);
    const std::uint8_t picked_zoom = d.state().sync_view.map_zoom;
    const auto picked = d.state().sync_view.picked_point;
    d.click(middle);
    EXPECT_EQ(d.state().sync_view.map_zoom, picked_zoom + 1);
    EXPECT_EQ(d.state().sync_view.picked_point, picked);  // the second click only zoomed
    // The right button's double-click zooms back out.
    d.click(middle, ui::MouseButton::Right);
    d.click(middle, ui::MouseButton::Right);
    EXPECT_EQ(d.state().sync_view.map_zoom, picked_zoom);
    EXPECT_FALSE(d.state().editor.timeline_context_menu);

    // Back to the whole route: the overview composed at the start is shown again.
    ASSERT_TRUE(d.click("sync_modal.overview"));
    EXPECT_FALSE(d.state().sync_view.point_view);
    EXPECT_TRUE(d.state().sync_view.overview_image);
}

}  // namespace
}  // namespace corvanta::app
