// Composing the map of a 1080p tile-map view (2944 x 2104 canvas from 24 decoded 512-px tiles),
// a cached tile lookup, and queuing one analytics event on the calling thread.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>

#include "analytics/analytics.h"
#include "analytics/ids.h"
#include "maps/raster_compose.h"
#include "maps/slippy.h"
#include "maps/tile_lru.h"

namespace corvanta {
namespace {

// A tile with the texture of a street map: flat areas, roads, and a little noise.
maps::TileImage map_like_tile(std::uint32_t seed) {
    maps::TileImage t{512, 512, std::vector<std::uint8_t>(512u * 512u * 4u)};
    // Seeding per tile makes a given seed produce the same pixels in every run, so timings stay
    // comparable.
    std::mt19937 rng(seed);
    for (std::uint32_t y = 0; y < 512; ++y)
        for (std::uint32_t x = 0; x < 512; ++x) {
            std::uint8_t* p = &t.rgba[(y * 512u + x) * 4u];
            // Roads are 6 px wide every 97 columns and 5 px high every 131 rows. The seed shifts
            // both patterns so that tiles differ: with seed 1 a vertical road covers x = 60 to 65,
            // because 60 + 37 = 97.
            const bool road = (x + seed * 37) % 97 < 6 || (y + seed * 53) % 131 < 5;
            const bool park = ((x / 64) + (y / 48) + seed) % 7 == 0;
            // Drawn for every pixel, even on roads, which ignore it. The noise is 0 to 3, so the
            // largest sum is 236 + 3 = 239 and the casts below lose nothing.
            const std::uint8_t n = static_cast<std::uint8_t>(rng() % 4);
            p[0] = road ? 255 : park ? static_cast<std::uint8_t>(200 + n) : static_cast<std::uint8_t>(236 + n);
            p[1] = road ? 255 : park ? static_cast<std::uint8_t>(226 + n) : static_cast<std::uint8_t>(232 + n);
            p[2] = road ? 250 : park ? static_cast<std::uint8_t>(190 + n) : static_cast<std::uint8_t>(224 + n);
            p[3] = 255;
        }
    return t;
}

maps::RasterComposer full_hd_view() {
    maps::RasterComposer c;
    c.center_lon = 7.4474;
    c.center_lat = 46.948;
    c.zoom = 14;
    c.width = 1920;
    c.height = 1080;
    std::uint32_t seed = 0;
    // The tiles have to cover the whole canvas, which is larger than the 1920 x 1080 view, so the
    // canvas size is passed here. Each tile gets the next seed.
    for (const auto& xy : maps::slippy::tiles_covering_view(c.center_lon, c.center_lat, c.zoom, c.canvas_width(),
                                                            c.canvas_height(), c.tile_size, 0))
        c.tiles.insert_or_assign(xy, map_like_tile(seed++));
    return c;
}

void BM_PasteFullHdCanvas(benchmark::State& state) {
    const auto c = full_hd_view();
    state.counters["tiles"] = static_cast<double>(c.tiles.size());
    for (auto _ : state) benchmark::DoNotOptimize(c.paste_canvas());
}
BENCHMARK(BM_PasteFullHdCanvas)->Unit(benchmark::kMillisecond);

void BM_ComposeFullHdTileMap(benchmark::State& state) {
    const auto c = full_hd_view();
    std::size_t png_bytes = 0;
    for (auto _ : state) {
        auto m = c.compose_to_tilemap();
        // Overwritten on each pass, so the counter reports the last one; a compose that returns
        // nothing shows up as 0 KiB.
        png_bytes = m ? m->png->size() : 0;
        benchmark::DoNotOptimize(m);
    }
    state.counters["png_kib"] = static_cast<double>(png_bytes) / 1024.0;
}
BENCHMARK(BM_ComposeFullHdTileMap)->Unit(benchmark::kMillisecond);

void BM_CachedTileLookup(benchmark::State& state) {
    maps::TileLru cache;
    auto bytes = std::make_shared<const std::string>(4096, 'x');
    for (std::uint32_t i = 0; i < 256; ++i) cache.put({14, 8000 + i, 5000, maps::TileMapStyle::Streets, false}, bytes);
    std::uint32_t i = 0;
    // The mask keeps the key within the 256 that were put, also after the unsigned counter wraps:
    // i = 300 gives 300 & 255 = 44, so the key holds 8044.
    for (auto _ : state) benchmark::DoNotOptimize(cache.get({14, 8000 + (i++ & 255), 5000, maps::TileMapStyle::Streets, false}));
}
BENCHMARK(BM_CachedTileLookup);

void BM_AnalyticsTrack(benchmark::State& state) {
    // No worker: the queue is drained outside the timed part, as the worker would.
    auto events = make_channel<analytics::AnalyticsEvent>();
    auto facts = std::make_shared<analytics::SharedSystemInfo>();
    facts->info = analytics::system_info();
    facts->info.gpu_adapter_name = "llvmpipe (LLVM 15.0.6, 256 bits)";
    facts->info.gpu_backend = "Gl";
    analytics::Analytics client(events, std::make_shared<const std::string>(analytics::uuid_v4()), facts);
    std::size_t n = 0;
    for (auto _ : state) {
        // Building the properties is part of the timed work, as a caller has to do it for each
        // event.
        json::Value p = json::Value::object();
        p.set("overlay_type", "speedometer");
        p.set("enabled", true);
        client.track("overlay_toggled", std::move(p));
        // Draining once per 4,096 events keeps the queue from growing without limit, and spreads
        // the cost of pausing and resuming the timer, which would swamp so short a call if paid on
        // each iteration.
        if (++n % 4096 == 0) {
            state.PauseTiming();
            while (events->try_recv()) {}
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AnalyticsTrack)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvanta
