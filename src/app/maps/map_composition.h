#pragma once
// The map views that wait for raster tiles (the sync-to-map modal's map, the tile-map overlays):
// where the view is, which tiles it needs and the encoded tiles received so far. The UI thread
// only collects the shared tile bytes; decoding and composing run on a worker task.
#include <chrono>
#include <cstdint>
#include <future>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "compositor/graphs/composed_tile_map.h"
#include "maps/raster_compose.h"
#include "maps/raster_tile.h"

namespace corvanta::app {

using TileXY = std::pair<std::uint32_t, std::uint32_t>;

struct PendingMapComposition {
    maps::RasterComposer view;  // centre, zoom, style, sizes; its tile set stays empty
    std::vector<TileXY> needed;
    std::map<TileXY, maps::TileBytes> tiles;
    std::uint64_t generation = 0;  // tells a fresh composition from an older one of the same map
    // Tiles whose fetch failed for a passing reason: how often each failed, and the poll ticks
    // left before those not yet asked again are.
    std::map<TileXY, std::uint32_t> failures;
    std::map<TileXY, std::uint32_t> retry_waits;
    // Set once every tile is at hand: the composition running on its worker.
    std::future<std::optional<compositor::drawing::tilemap::ComposedTileMap>> composing;

    [[nodiscard]] bool needs(TileXY xy) const;
    [[nodiscard]] bool complete() const;
    // A tile is on its way: neither at hand nor waiting to be asked again.
    [[nodiscard]] bool fetching() const;
};

// Decodes the tiles into the view and pastes them: the composed map, or none when nothing could be
// composed. Tiles that do not decode are logged and left uncovered. Runs off the UI thread.
[[nodiscard]] std::optional<compositor::drawing::tilemap::ComposedTileMap> compose_map(const PendingMapComposition& pending);

// An eased two-state transition sampled by time: 0 on its off side, 1 on its on side.
struct ModalTransition {
    using Clock = std::chrono::steady_clock;
    bool on = false;  // the side it heads for
    std::optional<Clock::time_point> started;
    std::chrono::milliseconds duration{200};

    void start(bool to_on, Clock::time_point now) {
        on = to_on;
        started = now;
    }
    [[nodiscard]] bool heads_on() const { return on; }
    // Eased with a cubic ease-out.
    [[nodiscard]] float value_at(Clock::time_point now) const {
        if (!started || duration.count() <= 0) return on ? 1.0f : 0.0f;
        const double t = std::chrono::duration<double>(now - *started).count() / std::chrono::duration<double>(duration).count();
        const double x = t <= 0 ? 0.0 : t >= 1 ? 1.0 : t;
        const double eased = 1.0 - (1.0 - x) * (1.0 - x) * (1.0 - x);
        return static_cast<float>(on ? eased : 1.0 - eased);
    }
    [[nodiscard]] bool is_moving_at(Clock::time_point now) const {
        return started && now >= *started && now - *started < duration;
    }
    [[nodiscard]] bool is_moving() const { return is_moving_at(Clock::now()); }
};

// The visual zoom of the sync map between a zoom change and the image composed for it.
struct SyncZoomTransition {
    bool active = false;
    float anchor_x = 0.5f, anchor_y = 0.5f;
    float scale = 1.0f;
    ModalTransition transition;

    [[nodiscard]] bool is_moving() const { return transition.is_moving(); }
};

}  // namespace corvanta::app
