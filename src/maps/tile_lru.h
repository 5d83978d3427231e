#pragma once
// The shared in-memory tile cache: least recently used tiles leave first, counted in tiles and in
// bytes (one answer may be as large as the tile body limit, so 256 of them could be 2 GB).
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "maps/raster_tile.h"

namespace corvanta::maps {

inline constexpr std::size_t kTileCacheCapacity = 256;
inline constexpr std::size_t kTileCacheBytes = 64u * 1024u * 1024u;

class TileLru {
public:
    explicit TileLru(std::size_t capacity = kTileCacheCapacity, std::size_t max_bytes = kTileCacheBytes)
        : capacity_(capacity), max_bytes_(max_bytes) {}

    // A hit becomes the most recently used entry. A poisoned cache answers nothing.
    [[nodiscard]] TileBytes get(const RasterTileKey& key);
    // Stores as the most recently used entry; skipped when poisoned, and for a tile larger than the
    // whole byte budget.
    void put(const RasterTileKey& key, TileBytes bytes);
    [[nodiscard]] std::size_t size() const;
    // A failure while the lock was held leaves the cache unusable, as with a poisoned lock.
    void poison();

private:
    using Order = std::list<std::pair<RasterTileKey, TileBytes>>;
    const std::size_t capacity_;
    const std::size_t max_bytes_;
    mutable std::mutex mutex_;  // guards everything below
    std::size_t bytes_ = 0;
    Order order_;  // most recently used first
    std::unordered_map<RasterTileKey, Order::iterator, RasterTileKeyHash> index_;
    bool poisoned_ = false;
};

}  // namespace corvanta::maps
