// An export with a Map overlay whose tile server has no tiles: the video draws the map without
// them, and the completion card says so instead of a bare "Export Complete".
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/state/export_session_state.h"
#include "common/loopback_server.h"
#include "export_driving.h"
#include "journey_steps.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using test::LoopbackServer;

// Exports a two-second clip with a Map overlay while a loopback server answers each request with
// 404, then checks the completion card and the paths that server recorded. The map's key and host
// reach the app through process-wide environment variables, so the struct sets them on
// construction and clears them on destruction. The test declares it before the driver, which means
// the variables and the server outlast the editor that uses them.
struct MissingTilesServer {
    LoopbackServer server{[](const LoopbackServer::Seen&) { return LoopbackServer::Reply{404, "Not Found", {}, "text/plain"}; }};
    MissingTilesServer() {
        ::setenv("MAPBOX_API_KEY", "pk.loopback-test", 1);
        ::setenv("MAPBOX_API_HOST", server.base().c_str(), 1);
    }
    ~MissingTilesServer() {
        ::unsetenv("MAPBOX_API_KEY");
        ::unsetenv("MAPBOX_API_HOST");
    }
};

TEST(MapTilesExportJourney, AnExportWhoseTilesAreMissingSaysTheMapWasDrawnWithoutThem) {
    MissingTilesServer tiles;
    constexpr int kSeconds = 2;
    const fs::path clip = grey_clip("missing_tiles.mp4", kSeconds);
    ASSERT_FALSE(clip.empty());
    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = kSeconds;
    opener->width = 640, opener->height = 360;
    FakeZenity zenity;
    JourneyDriver d(journey_editor(opener, quick_exports_into(test_home() / "missing_tiles_exports")));
    open_clip_and_ride(d, zenity, clip, make_gpx("missing_tiles.gpx", 60));
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(add_from_drawer(d, "Map"));

    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    ASSERT_TRUE(d.find("Include map tiles"));
    // The export must really include the map; with it switched off, no tile would be requested and
    // the card would have nothing to report.
    ASSERT_TRUE(d.state().export_session.dialog->include_map);
    const fs::path made = export_from_dialog(d);
    ASSERT_FALSE(made.empty());
    d.pump();
    EXPECT_TRUE(d.find("Export Complete"));
    EXPECT_TRUE(d.find("The map was drawn without tiles: Server error: 404"));
    bool tile_asked = false;
    // The 404 text alone could stem from another request, so this looks for a tile path among
    // those the server received.
    for (const auto& r : tiles.server.requests()) tile_asked = tile_asked || r.path.find("/tiles/512/") != std::string::npos;
    EXPECT_TRUE(tile_asked);
}

}  // namespace
}  // namespace corvanta::app
