#include "maps/raster_service.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

#include "common/log_capture.h"
#include "common/loopback_server.h"
#include "maps/config.h"
#include "maps/tile_fixtures.h"

namespace corvanta::maps {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;

constexpr const char* kToken = "pk.test-token-4f2a";

// A tile server on loopback: every tile path answers with a small PNG unless the test says
// otherwise; each answer can be held back so that requests overlap.
struct TileServer {
    LoopbackServer server;
    std::atomic<int> delay_ms{0};

    explicit TileServer(LoopbackServer::Responder r = {}) {
        const std::string png = testing::solid_tile_png(8, 10, 200, 10);
        server.respond([this, png, r](const LoopbackServer::Seen& s) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms.load()));
            if (r) return r(s);
            return LoopbackServer::Reply{200, png, {}, "image/png"};
        });
        setenv("MAPBOX_API_KEY", kToken, 1);
        setenv("MAPBOX_API_HOST", server.base().c_str(), 1);
    }
    ~TileServer() {
        unsetenv("MAPBOX_API_KEY");
        unsetenv("MAPBOX_API_HOST");
    }
};

std::unique_ptr<RasterTileService> spawn() {
    auto s = spawn_raster_tile_service();
    EXPECT_TRUE(s);
    return std::move(*s);
}

RasterTileCommand request(RasterTileKey k) { return {RasterTileCommand::Request{k}}; }
RasterTileCommand prefetch(RasterTileKey k) { return {RasterTileCommand::Prefetch{k}}; }

// Waits up to two seconds for the next result.
std::optional<RasterTileResult> next_result(const RasterTileService& s, std::chrono::milliseconds limit = 2000ms) {
    return s.results->recv_timeout(limit);
}

// Waits until the condition holds (two seconds at most).
template <class F>
bool eventually(F f) {
    for (int i = 0; i < 400; ++i) {
        if (f()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return f();
}

TEST(RasterTileService, OneFetchPerKeyWhileItRuns) {
    TileServer tiles;
    tiles.delay_ms = 150;
    const RasterTileKey key{12, 2100, 1400, TileMapStyle::Streets, false};
    struct Case {
        const char* name;
        RasterTileCommand first;
    };
    for (const Case& c : {Case{"request twice", request(key)}, Case{"prefetch then request", prefetch(key)}}) {
        tiles.server.forget();
        auto s = spawn();
        s->send(c.first);
        s->send(request(key));
        const auto r = next_result(*s);
        ASSERT_TRUE(r) << c.name;
        ASSERT_TRUE(r->tile()) << c.name;
        EXPECT_EQ(r->zoom, 12);
        EXPECT_EQ(r->x, 2100u);
        EXPECT_EQ(r->y, 1400u);
        EXPECT_EQ(s->cached_tile(12, 2100, 1400, TileMapStyle::Streets, false), r->tile()->bytes);
        EXPECT_FALSE(next_result(*s, 300ms)) << c.name;
        EXPECT_EQ(tiles.server.requests().size(), 1u) << c.name;
    }
}

TEST(RasterTileService, CachedKeysAnswerWithoutTheNetwork) {
    TileServer tiles;
    auto s = spawn();
    const RasterTileKey key{3, 1, 2, TileMapStyle::Outdoors, false};
    s->send(request(key));
    ASSERT_TRUE(next_result(*s));
    s->send(prefetch(key));  // nothing to do
    s->send(request(key));
    const auto again = next_result(*s);
    ASSERT_TRUE(again && again->tile());
    EXPECT_FALSE(next_result(*s, 200ms));
    EXPECT_EQ(tiles.server.requests().size(), 1u);
}

TEST(RasterTileService, AddressesNameTheStyleTheResolutionAndTheToken) {
    TileServer tiles;
    auto s = spawn();
    s->send(request({7, 65, 43, TileMapStyle::Dark, true}));
    ASSERT_TRUE(next_result(*s));
    s->send(request({0, 0, 0, TileMapStyle::Satellite, false}));
    ASSERT_TRUE(next_result(*s));
    const auto seen = tiles.server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].target, std::string("/styles/v1/mapbox/dark-v11/tiles/512/7/65/43@2x?access_token=") + kToken);
    EXPECT_EQ(seen[1].target, std::string("/styles/v1/mapbox/satellite-streets-v12/tiles/512/0/0/0?access_token=") + kToken);
    EXPECT_EQ(seen[0].method, "GET");
}

TEST(RasterTileService, FailuresReachOnlyTheRequesterAndAreNeverCached) {
    const std::string png = testing::solid_tile_png(4, 1, 1, 1);
    struct Case {
        int status;
        std::string body;
        std::string message;
        bool passing;  // asking again later may bring the tile
    };
    const Case cases[] = {
        {200, "<html><body>Service page</body></html>", "Invalid response: raster tile response is neither PNG nor JPEG", true},
        // The signature of a PNG and no picture after it: cut short on the wire, or broken.
        {200, png.substr(0, 40), "Invalid response: raster tile does not decode: ", true},
        // Read no further than the budget of a tile.
        {200, png + std::string(raster_service::kMaxTileBodyBytes, '\0'),
         "Invalid response: the raster tile answer is larger than 8388608 bytes", true},
        {401, "{}", "Invalid API key", false},
        {404, "{}", "Server error: 404", false},
        {429, "{}", "Rate limited - too many requests", true},
        {500, "{}", "Server error: 500", true},
    };
    for (const Case& c : cases) {
        TileServer tiles([&](const LoopbackServer::Seen&) { return LoopbackServer::Reply{c.status, c.body, {}, "text/html"}; });
        test::LogCapture logs;
        auto s = spawn();
        const RasterTileKey key{5, 9, 11, TileMapStyle::Streets, false};
        s->send(prefetch({5, 1, 1, TileMapStyle::Streets, false}));
        s->send(request(key));
        const auto r = next_result(*s);
        ASSERT_TRUE(r && r->failure()) << c.status;
        EXPECT_TRUE(r->failure()->message.starts_with(c.message)) << r->failure()->message;
        EXPECT_EQ(r->failure()->passing, c.passing) << c.status;
        EXPECT_EQ(r->x, 9u);
        EXPECT_EQ(s->cached_tile(5, 9, 11, TileMapStyle::Streets, false), nullptr);
        EXPECT_EQ(s->cached_tile(5, 1, 1, TileMapStyle::Streets, false), nullptr);
        ASSERT_TRUE(eventually([&] { return tiles.server.requests().size() == 2u; }));
        EXPECT_FALSE(next_result(*s, 200ms)) << "the failed prefetch delivers nothing";
        EXPECT_EQ(logs.starting_with("raster tile fetch failed z=5 (9, 11): " + c.message).size(), 1u);
        EXPECT_EQ(logs.starting_with("raster tile fetch failed z=5 (1, 1)").size(), 0u);
    }
}

TEST(RasterTileService, TheTokenNeverReachesTheLog) {
    test::LogCapture logs;
    {
        TileServer tiles;
        setenv("MAPBOX_API_KEY", "sk.secret-token-9bd1", 1);  // not a public token: warned about
        auto s = spawn();
        s->send(request({1, 0, 0, TileMapStyle::Streets, false}));
        ASSERT_TRUE(next_result(*s));
    }
    {
        // A host that refuses connections: the transport error is logged.
        setenv("MAPBOX_API_KEY", "sk.secret-token-9bd1", 1);
        setenv("MAPBOX_API_HOST", "http://127.0.0.1:1", 1);
        auto s = spawn();
        s->send(request({1, 1, 0, TileMapStyle::Streets, false}));
        const auto r = next_result(*s, 10s);
        ASSERT_TRUE(r && r->failure());
        EXPECT_EQ(r->failure()->message.rfind("HTTP request failed: ", 0), 0u);
        unsetenv("MAPBOX_API_KEY");
        unsetenv("MAPBOX_API_HOST");
    }
    EXPECT_EQ(logs.starting_with("MAPBOX_API_KEY does not start with 'pk.'").size(), 2u);
    EXPECT_EQ(logs.starting_with("raster tile fetch failed z=1 (1, 0): HTTP request failed: ").size(), 1u);
    for (const auto& e : logs.events()) {
        EXPECT_EQ(e.message.find("secret-token"), std::string::npos) << e.message;
        for (const auto& [k, v] : e.fields) EXPECT_EQ(v.find("secret-token"), std::string::npos) << k;
    }
}

TEST(RasterTileService, WithoutATokenTheThreadEndsAndLookupsStayEmpty) {
    unsetenv("MAPBOX_API_KEY");
    test::LogCapture logs;
    auto s = spawn();
    ASSERT_TRUE(eventually([&] { return s->commands->is_closed(); }));
    EXPECT_FALSE(s->send(request({1, 0, 0, TileMapStyle::Streets, false})));
    EXPECT_EQ(s->cached_tile(1, 0, 0, TileMapStyle::Streets, false), nullptr);
    EXPECT_FALSE(s->try_result());
    EXPECT_EQ(logs.with_message("raster-tile-service: mapbox config: Missing environment variable: MAPBOX_API_KEY").size(), 1u);
}

TEST(RasterTileService, DroppingTheHandleAbandonsRunningFetches) {
    TileServer tiles;
    tiles.delay_ms = 1500;
    auto s = spawn();
    auto results = s->results;
    for (std::uint32_t x = 0; x < 4; ++x) s->send(request({4, x, 0, TileMapStyle::Streets, false}));
    ASSERT_TRUE(eventually([&] { return !tiles.server.requests().empty(); }));
    const auto start = std::chrono::steady_clock::now();
    s.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_FALSE(results->try_recv());
}

TEST(TileLru, TheLeastRecentlyUsedTileLeavesFirst) {
    TileLru cache;
    auto bytes = std::make_shared<const std::string>("tile");
    const auto key = [](std::uint32_t i) { return RasterTileKey{10, i, 0, TileMapStyle::Streets, false}; };
    for (std::uint32_t i = 0; i < 256; ++i) cache.put(key(i), bytes);
    ASSERT_TRUE(cache.get(key(1)));  // used again: not the oldest any more
    cache.put(key(256), bytes);
    EXPECT_EQ(cache.size(), 256u);
    EXPECT_FALSE(cache.get(key(0)));
    EXPECT_TRUE(cache.get(key(1)));
    cache.put(key(257), bytes);
    EXPECT_FALSE(cache.get(key(2)));
    EXPECT_TRUE(cache.get(key(1)));
    cache.poison();
    EXPECT_FALSE(cache.get(key(1)));
}

// Tiles of the sizes an answer may have, up to the body limit: the cache holds at most 64 MB
// whatever they weigh, the least recently used leave first, and a tile larger than the whole
// budget is not kept (the one it replaces goes).
TEST(TileLru, TheCacheIsBoundedByBytesAsWellAsByTiles) {
    const auto key = [](std::uint32_t i) { return RasterTileKey{12, i, 7, TileMapStyle::Satellite, true}; };
    const auto tile = [](std::size_t n) { return std::make_shared<const std::string>(n, 'p'); };
    constexpr std::size_t MB = 1u << 20;
    const struct {
        const char* name;
        std::size_t tile_bytes;
        std::uint32_t puts;
        std::size_t held;
    } cases[] = {
        {"small tiles", 20 * 1024, 300, 256},
        {"tiles of a megabyte", MB, 300, 64},
        {"tiles at the body limit", raster_service::kMaxTileBodyBytes, 300, 8},
        {"tiles just under the budget", 64 * MB - 1, 5, 1},
        {"tiles over the budget", 64 * MB + 1, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TileLru cache;
        for (std::uint32_t i = 0; i < c.puts; ++i) {
            cache.put(key(i), tile(c.tile_bytes));
            ASSERT_LE(cache.size() * c.tile_bytes, 64 * MB);
        }
        EXPECT_EQ(cache.size(), c.held);
        if (c.held == 0) continue;
        EXPECT_TRUE(cache.get(key(c.puts - 1)));
        EXPECT_FALSE(cache.get(key(c.puts - 1 - static_cast<std::uint32_t>(c.held))));
    }
    // A tile answered again replaces its bytes; an oversized answer drops the one it replaces.
    TileLru cache;
    for (std::uint32_t i = 0; i < 7; ++i) cache.put(key(i), tile(8 * MB));
    cache.put(key(0), tile(MB));  // 49 MB now: seven more megabytes fit beside them
    for (std::uint32_t i = 10; i < 17; ++i) cache.put(key(i), tile(MB));
    EXPECT_EQ(cache.size(), 14u);
    cache.put(key(0), tile(64 * MB + 1));
    EXPECT_EQ(cache.size(), 13u);
    EXPECT_FALSE(cache.get(key(0)));
}

}  // namespace
}  // namespace corvanta::maps

namespace corvanta::maps {
namespace {

TEST(MapboxConfig, TheTokenIsRequiredAndTheHostMustBeSafe) {
    unsetenv("MAPBOX_API_KEY");
    unsetenv("MAPBOX_API_HOST");
    auto missing = config::mapbox_config();
    ASSERT_FALSE(missing);
    EXPECT_EQ(MapError{MapError::Configuration{missing.error()}}.display(),
              "Configuration error: Missing environment variable: MAPBOX_API_KEY");

    setenv("MAPBOX_API_KEY", "pk.abc", 1);
    auto defaults = config::mapbox_config();
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->api_host, "https://api.mapbox.com");

    // The token rides in every address: a plain-http host elsewhere would show it to the network.
    setenv("MAPBOX_API_HOST", "http://tiles.example.com/", 1);
    auto plain = config::mapbox_config();
    ASSERT_FALSE(plain);
    EXPECT_EQ(plain.error().display().rfind("Invalid configuration: MAPBOX_API_HOST: ", 0), 0u);

    // The export's check creates the (unused) disk folder and keeps the configuration.
    const auto state = std::filesystem::temp_directory_path() / ("cv-maps-state-" + std::to_string(::getpid()));
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    setenv("MAPBOX_API_HOST", "https://tiles.example.com/", 1);
    auto service = MapboxService::create(*config::mapbox_config());
    ASSERT_TRUE(service);
    EXPECT_EQ(service->config.api_host, "https://tiles.example.com");
    EXPECT_TRUE(std::filesystem::is_directory(state / "corvanta" / "map-tiles"));
    std::filesystem::remove_all(state);
    unsetenv("XDG_STATE_HOME");
    unsetenv("MAPBOX_API_KEY");
    unsetenv("MAPBOX_API_HOST");
}

}  // namespace
}  // namespace corvanta::maps
