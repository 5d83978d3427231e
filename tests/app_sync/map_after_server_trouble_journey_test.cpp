// A Map overlay whose first tiles fail for now: the tile server on loopback sends broken tiles or
// lets the first asks run out of time, then answers. The map asks again and fills in instead of
// staying "Offline".
#include <condition_variable>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <mutex>

#include "app/state/tile_map_state.h"
#include "app_editor/journey_editor.h"
#include "app_editor/journey_steps.h"
#include "app_editor/menu_driving.h"
#include "common/loopback_server.h"
#include "fake_tiles.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;
using test::LoopbackServer;

enum class Trouble {
    BrokenFirst,    // every tile's first answer is a PNG that does not decode
    FirstAsksHang,  // the first three asks get no answer before the client gives up on them
};

class TroubledTileServer {
public:
    explicit TroubledTileServer(Trouble trouble) : trouble_(trouble) {
        server.respond([this](const LoopbackServer::Seen& seen) { return answer(seen); });
        ::setenv("MAPBOX_API_KEY", "pk.loopback-test", 1);
        ::setenv("MAPBOX_API_HOST", server.base().c_str(), 1);
    }
    ~TroubledTileServer() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        held_.notify_all();
        ::unsetenv("MAPBOX_API_KEY");
        ::unsetenv("MAPBOX_API_HOST");
    }
    TroubledTileServer(const TroubledTileServer&) = delete;
    TroubledTileServer& operator=(const TroubledTileServer&) = delete;

    // Tiles that the troubled first answer did not give and that were asked for again.
    [[nodiscard]] std::size_t asked_again() const {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const auto& path : troubled_) n += asks_.at(path) > 1;
        return n;
    }

    LoopbackServer server;

private:
    LoopbackServer::Reply answer(const LoopbackServer::Seen& seen) {
        const LoopbackServer::Reply tile{200, *sync_testing::small_png_tile(), {}, "image/png"};
        std::unique_lock lock(mutex_);
        const int ask = ++asks_[seen.path];
        if (ask > 1) return tile;
        if (trouble_ == Trouble::BrokenFirst) {
            troubled_.push_back(seen.path);
            return {200, tile.body.substr(0, 40), {}, "image/png"};
        }
        if (troubled_.size() >= 3) return tile;
        troubled_.push_back(seen.path);
        // Held until the test ends; the bound only keeps a broken test from hanging for ever.
        held_.wait_for(lock, 120s, [this] { return released_; });
        return tile;
    }

    const Trouble trouble_;
    mutable std::mutex mutex_;
    std::condition_variable held_;
    bool released_ = false;                // guarded by mutex_
    std::map<std::string, int> asks_;      // guarded by mutex_
    std::vector<std::string> troubled_;    // guarded by mutex_
};

void map_fills_in_after(Trouble trouble, const std::string& name, std::chrono::seconds limit) {
    TroubledTileServer tiles(trouble);
    auto opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    JourneyDriver d(journey_editor(opener));
    open_clip_and_ride(d, zenity, make_clip(name + ".mp4", 1), make_gpx(name + ".gpx", 60));
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(add_from_drawer(d, "Map"));
    ASSERT_FALSE(d.state().is_playing());
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.overlay_canvas.tile_cache.empty(); }, limit))
        << "the map stayed without tiles";
    EXPECT_GT(tiles.asked_again(), 0u);
    EXPECT_TRUE(run_until(d, [](const AppState& s) { return !s.tile_map.requests_pending; }, 10s));
}

TEST(MapAfterServerTrouble, TilesThatCameBrokenAreAskedAgainAndTheMapFillsIn) {
    map_fills_in_after(Trouble::BrokenFirst, "undecodable_tiles", 60s);
}

// The client gives a tile up after 15 s on the wire; the map asks for it again.
TEST(MapAfterServerTrouble, TilesThatRanOutOfTimeAreAskedAgainAndTheMapFillsIn) {
    map_fills_in_after(Trouble::FirstAsksHang, "hanging_tiles", 120s);
}

}  // namespace
}  // namespace corvanta::app
