// A Map overlay added while the preview is paused asks for the tiles of the rider's place at once:
// the user does not have to play or seek before the map shows.
#include <gtest/gtest.h>

#include "app/state/tile_map_state.h"
#include "app_editor/journey_editor.h"
#include "app_editor/journey_steps.h"
#include "app_editor/menu_driving.h"
#include "fake_tiles.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using sync_testing::FakeTileService;

TEST(PausedMapJourney, AMapOverlayAddedWhilePausedAsksForItsTilesAtOnce) {
    FakeTileService tiles;
    auto opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    JourneyDriver d(journey_editor(opener));
    open_clip_and_ride(d, zenity, make_clip("paused_map.mp4", 1), make_gpx("paused_map.gpx", 60));
    ASSERT_FALSE(d.state().is_playing());
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(add_from_drawer(d, "Map"));
    d.pump();
    ASSERT_FALSE(d.state().is_playing());
    ASSERT_EQ(tiles.spawned(), 1u) << "no tiles were asked for while paused";
    const auto sent = tiles.drain();
    EXPECT_FALSE(sent.requests.empty());
    EXPECT_TRUE(d.state().tile_map.requests_pending);
}

}  // namespace
}  // namespace corvanta::app
