// Sync to map through the real runtime, router and tile service, with tiles from a loopback
// server: the overview map arrives, and "Sync" places the clip at ride time minus video time.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/editor_window.h"
#include "app/app.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "common/loopback_server.h"
#include "fake_tiles.h"
#include "sync_fixtures.h"
#include "ui/testing/harness.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using Driver = ui::testing::AppDriver<AppState, Message>;

ui::Application<AppState, Message> application() {
    auto app = corvanta::testing::editor_application();
    app.boot = [] {
        auto opener = std::make_shared<ScriptedOpener>();
        opener->duration = 25;
        AppState s = editor_state(opener);
        s.show_legal_dialog = false;
        s.tour_manager.mark_completed("editor");
        s.tour_manager.mark_completed("sync");
        return std::pair{std::move(s), Task::none()};
    };
    return app;
}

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

TEST(SyncMapFlow, OverviewFromTheTileServerThenSyncPlacesTheClip) {
    TileServerEnv tiles;
    const fs::path clip = make_clip("sync_flow.mp4", 25);
    ASSERT_FALSE(clip.empty());
    Driver d(application(), {1400, 900});
    d.send(Message::VideoFilesSelected{PathList{clip}});
    d.send(Message::TelemetryFileSelected{make_gpx("sync_flow_ride.gpx", 600)});
    while (d.state().track_manager.entries.empty() && d.settle()) {}  // parsed off the UI thread
    ASSERT_EQ(d.state().timeline.clips.size(), 1u);
    const ClipId id = d.state().timeline.clips[0].id;

    d.send(Message::Timeline{TimelineMessage{TimelineMessage::SyncClipToMap{id}}});
    ASSERT_TRUE(d.state().sync_modal_open);
    EXPECT_TRUE(d.find("Sync sync_flow.mp4 \u2192 sync_flow_ride.gpx"));
    for (int i = 0; i < 200 && !d.state().sync_overview_image; ++i) {
        d.advance(std::chrono::milliseconds(50), std::chrono::milliseconds(50));
        d.settle(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(d.state().sync_overview_image);
    EXPECT_FALSE(d.state().sync_map_loading);
    EXPECT_EQ(d.state().sync_overview_image->image.zoom, d.state().sync_map_zoom);
    bool tile_path_seen = false;
    for (const auto& r : tiles.server.requests())
        tile_path_seen = tile_path_seen || r.path.find("/tiles/512/") != std::string::npos;
    EXPECT_TRUE(tile_path_seen);

    d.send(Message::Sync{SyncMessage{SyncMessage::SetRideTime{125.0}}});
    d.send(Message::Sync{SyncMessage{SyncMessage::SeekVideo{20.0}}});
    ASSERT_TRUE(d.click("sync_modal.sync"));
    const timeline::Clip& placed = d.state().timeline.clips[0];
    EXPECT_DOUBLE_EQ(placed.telemetry_sync_time.value_or(-1), 105.0);
    EXPECT_DOUBLE_EQ(placed.timeline_start, 105.0);
    EXPECT_FALSE(d.state().sync_modal_open);
    EXPECT_FALSE(d.state().sync_tile_service);
    EXPECT_DOUBLE_EQ(d.state().playhead_time, 125.0);
}

}  // namespace
}  // namespace corvanta::app
