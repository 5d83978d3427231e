#pragma once
// A raster tile service without its thread: the test reads what the handlers asked for and
// answers with small generated PNG tiles or failures.
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "app/handlers/tilemap.h"
#include "maps/raster_compose.h"
#include "maps/raster_service.h"

namespace corvanta::app::sync_testing {

inline maps::TileBytes small_png_tile() {
    static const maps::TileBytes bytes = [] {
        std::vector<std::uint8_t> rgba(8 * 8 * 4, 200);
        return std::make_shared<const std::string>(*maps::encode_rgba_png(rgba.data(), 8, 8));
    }();
    return bytes;
}

class FakeTileService {
public:
    struct Sent {
        std::vector<maps::RasterTileKey> requests, prefetches;
    };

    FakeTileService() : saved_(handlers::tilemap::tile_service_spawner()) {
        handlers::tilemap::tile_service_spawner() = [this] {
            auto service = std::make_unique<maps::RasterTileService>();
            services_.push_back(service.get());
            return tl::expected<std::unique_ptr<maps::RasterTileService>, maps::MapError>(std::move(service));
        };
    }
    ~FakeTileService() { handlers::tilemap::tile_service_spawner() = saved_; }
    FakeTileService(const FakeTileService&) = delete;
    FakeTileService& operator=(const FakeTileService&) = delete;

    [[nodiscard]] std::size_t spawned() const { return services_.size(); }
    // The newest service (the handlers keep one at a time).
    [[nodiscard]] maps::RasterTileService& service() const { return *services_.back(); }

    // Everything sent since the last call.
    Sent drain() const {
        Sent out;
        while (auto c = service().commands->try_recv()) {
            if (const auto* r = std::get_if<maps::RasterTileCommand::Request>(&c->value)) out.requests.push_back(r->key);
            if (const auto* p = std::get_if<maps::RasterTileCommand::Prefetch>(&c->value)) out.prefetches.push_back(p->key);
        }
        return out;
    }
    void answer(const maps::RasterTileKey& k) const {
        service().results->try_send(
            maps::RasterTileResult{maps::RasterTileResult::Tile{small_png_tile()}, k.zoom, k.x, k.y, k.style});
    }
    // A failure for good (a missing tile) or, `passing`, one that asking again may cure (a time-out).
    void fail(const maps::RasterTileKey& k, bool passing = false) const {
        maps::RasterTileResult::Failure f{passing ? "HTTP request failed: Timeout was reached" : "Server error: 404", passing};
        service().results->try_send(maps::RasterTileResult{std::move(f), k.zoom, k.x, k.y, k.style});
    }
    void cache(const maps::RasterTileKey& k) const { service().cache->put(k, small_png_tile()); }

private:
    handlers::tilemap::TileServiceSpawner saved_;
    std::vector<maps::RasterTileService*> services_;
};

}  // namespace corvanta::app::sync_testing
