#pragma once
// The shared in-memory tile cache: least recently used tiles leave first, counted in tiles.
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "maps/raster_tile.h"

namespace corvanta::maps {

inline constexpr std::size_t kTileCacheCapacity = 256;

class TileLru {
public:
    explicit TileLru(std::size_t capacity = kTileCacheCapacity) : capacity_(capacity) {}

    // A hit becomes the most recently used entry. A poisoned cache answers nothing.
    [[nodiscard]] TileBytes get(const RasterTileKey& key);
    // Stores as the most recently used entry; skipped when poisoned.
    void put(const RasterTileKey& key, TileBytes bytes);
    [[nodiscard]] std::size_t size() const;
    // A failure while the lock was held leaves the cache unusable, as with a poisoned lock.
    void poison();

private:
    using Order = std::list<std::pair<RasterTileKey, TileBytes>>;
    const std::size_t capacity_;
    mutable std::mutex mutex_;  // guards everything below
    Order order_;               // most recently used first
    std::unordered_map<RasterTileKey, Order::iterator, RasterTileKeyHash> index_;
    bool poisoned_ = false;
};

}  // namespace corvanta::maps
