// The export's tile prefetch against the real raster tile service, talking to a loopback tile
// server: composed maps land under the key the tile-map drawing looks up.
#include "export/service/tiles/raster_backend.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include "common/loopback_server.h"
#include "compositor/renders/graph_renders.h"
#include "maps/raster_compose.h"

namespace corvanta::export_::service::tiles {
namespace {

using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using namespace std::chrono_literals;
using test::LoopbackServer;

// A solid 512-pixel tile for every tile address, or the given status with a text body.
struct TileServer {
    LoopbackServer server;
    // Encodes the tile once and answers every request with it. The handler captures the PNG and
    // status by value because it runs after this constructor has returned.
    explicit TileServer(int status = 200) {
        std::vector<std::uint8_t> px(512u * 512u * 4u);
        for (std::size_t i = 0; i < px.size(); i += 4) px[i] = 200, px[i + 1] = 40, px[i + 2] = 160, px[i + 3] = 255;
        const std::string png = *maps::encode_rgba_png(px.data(), 512, 512);
        server.respond([png, status](const LoopbackServer::Seen&) {
            if (status != 200) return LoopbackServer::Reply{status, "Invalid API key", {}, "text/plain"};
            return LoopbackServer::Reply{200, png, {}, "image/png"};
        });
        // The key and host reach the backend through the process environment, so this object has
        // to be alive for the whole prefetch.
        setenv("MAPBOX_API_KEY", "pk.test-token", 1);
        setenv("MAPBOX_API_HOST", server.base().c_str(), 1);
    }
    // The body runs before the server member is destroyed, so the environment stops naming the
    // server before it goes away.
    ~TileServer() {
        unsetenv("MAPBOX_API_KEY");
        unsetenv("MAPBOX_API_HOST");
    }
};

// 21 points, one per second, heading east at 45 degrees north. A step of 1e-4 degrees of longitude
// is about 7.9 m there, in line with the 8 m/s given, and the whole ride covers under 160 m, short
// enough for one map.
telemetry::TelemetryTrack ride() {
    std::vector<telemetry::TelemetryPoint> pts;
    const auto t0 = telemetry::UtcTime{std::chrono::seconds(1'700'000'000)};
    for (int i = 0; i <= 20; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = t0 + std::chrono::seconds(i);
        p.latitude = 45.0;
        p.longitude = 7.0 + 1e-4 * i;
        p.speed_mps = 8.0;
        pts.push_back(p);
    }
    return telemetry::TelemetryTrack::from_points(std::move(pts));
}

struct Prefetched {
    std::map<compositor::overlay::TileKey, std::vector<compositor::drawing::tilemap::ComposedTileMap>> maps;
    std::vector<ExportEvent> events;
};

Prefetched prefetch(const std::vector<OverlayElement>& elements, const compositor::style::OverlayStyles& styles) {
    RasterTileBackend backend;
    // Nothing reads the pipe until prefetch_tile_composites has returned on this same thread, so
    // its capacity must hold all the events of a run. They are then drained with try_recv, since
    // tx is still alive and a blocking recv would wait forever after the last one.
    auto [tx, rx] = make_pipe<ExportEvent>(1000);
    Prefetched p;
    const auto track = ride();
    // The window spans the 20 seconds of the ride. Its sampler refers to the local track, which
    // therefore has to outlive the prefetch call.
    const RideWindow whole[] = {{0.0, 20.0, [&track](double t) { return track.sample_at(t); }}};
    p.maps = prefetch_tile_composites(elements, styles, whole, std::nullopt, backend, tx, nullptr,
                                      PrefetchLimits{.wait_per_point = 5000ms, .poll = 1ms});
    while (auto e = rx.try_recv()) p.events.push_back(std::move(*e));
    return p;
}

std::vector<std::string> warnings(const Prefetched& p) {
    std::vector<std::string> out;
    for (const auto& e : p.events)
        if (const auto* w = e.get_if<ExportEvent::Warning>()) out.push_back(w->message);
    return out;
}

bool done(const Prefetched& p) {
    // The lambda's parameter is generic, so the template keyword is needed for is<...> to parse as
    // a template call.
    return std::any_of(p.events.begin(), p.events.end(),
                       [](const auto& e) { return e.template is<ExportEvent::TilePrefetchDone>(); });
}

TEST(RasterBackend, ComposedMapsLandUnderTheDrawingsKey) {
    TileServer tiles;
    compositor::style::OverlayStyles styles;
    auto e = OverlayElement::create(OverlayType::TileMap);
    e.size = {0.2f, std::nullopt};
    const auto p = prefetch({e, e}, styles);  // equal views prefetched once
    EXPECT_TRUE(warnings(p).empty());
    ASSERT_TRUE(done(p));
    // The key comes from the drawing side's own function, not from the prefetch result, so a map
    // filed under any other key fails the lookup below.
    const auto key = compositor::renders::tile_key_of(styles, e);
    ASSERT_EQ(p.maps.size(), 1u);
    const auto it = p.maps.find(key);
    ASSERT_NE(it, p.maps.end());
    ASSERT_EQ(it->second.size(), 1u) << "a short ride stays inside one map";
    const auto& map = it->second.front();
    ASSERT_TRUE(map.png);
    EXPECT_EQ(map.canvas_width, 384u + 1024u);
    const auto pixels = compositor::drawing::tilemap::decode_map_png(*map.png, map.canvas_width, map.canvas_height);
    ASSERT_TRUE(pixels) << pixels.error().message;
    // The centre shows the tiles' colour (premultiplied B, G, R, A of an opaque pixel).
    const auto* centre =
        pixels->pixels.data() + (static_cast<std::size_t>(map.canvas_height / 2) * map.canvas_width + map.canvas_width / 2) * 4;
    // The tile is red 200, green 40, blue 160, and full alpha leaves those values unchanged by
    // premultiplying. Red and blue differ, so swapped channels would show 160 here.
    EXPECT_EQ(centre[2], 200);
    EXPECT_EQ(centre[1], 40);
    EXPECT_EQ(centre[0], 160);
}

TEST(RasterBackend, MissingOrRejectedKeysAreWarningsWithoutMaps) {
    auto e = OverlayElement::create(OverlayType::TileMap);
    e.size = {0.2f, std::nullopt};
    {
        // The variable may be set in the environment the tests were started from, so it is cleared
        // explicitly.
        unsetenv("MAPBOX_API_KEY");
        const auto p = prefetch({e}, {});
        EXPECT_TRUE(p.maps.empty());
        EXPECT_EQ(warnings(p),
                  (std::vector<std::string>{"Mapbox API key not configured: Missing environment variable: MAPBOX_API_KEY"}));
    }
    {
        // The server answers 401 to every request, yet the exact comparison below allows just one
        // warning, however many tiles were asked for. A rejected key also means no
        // TilePrefetchDone event.
        TileServer rejecting(401);
        const auto p = prefetch({e}, {});
        EXPECT_TRUE(p.maps.empty());
        EXPECT_EQ(warnings(p), (std::vector<std::string>{"Invalid Mapbox API key"}));
        EXPECT_FALSE(done(p));
    }
}

}  // namespace
}  // namespace corvanta::export_::service::tiles
