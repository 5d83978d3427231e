#pragma once
// The raster map-tile service: a thread "raster-tile-service" that fetches missing tiles side by
// side, accepts only PNG or JPEG answers, keeps the encoded tiles in a shared cache of 256 tiles
// and 64 MB and answers over a bounded result channel. Callers look tiles up in the cache first; a
// result comes only for `Request` keys, and a tile that arrives as a result is already cached.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <tl/expected.hpp>

#include "core/answer_budget.h"
#include "core/channel.h"
#include "maps/map_error.h"
#include "maps/raster_tile.h"
#include "maps/tile_lru.h"

namespace corvanta::maps::raster_service {

inline constexpr std::size_t kCommandCapacity = 128;
inline constexpr std::size_t kResultCapacity = 64;
// A larger tile body is refused as an invalid response (an image: its values are not counted).
inline constexpr std::size_t kMaxTileBodyBytes = 8u * 1024u * 1024u;
inline constexpr AnswerBudget kTileBudget{"raster tile", kMaxTileBodyBytes, 0};

class RasterTileService {
public:
    RasterTileService();
    // Stops the thread: running fetches are abandoned and deliver nothing.
    ~RasterTileService();
    RasterTileService(const RasterTileService&) = delete;
    RasterTileService& operator=(const RasterTileService&) = delete;

    [[nodiscard]] TileBytes cached_tile(std::uint8_t zoom, std::uint32_t x, std::uint32_t y, TileMapStyle style,
                                        bool high_dpi) const;
    // Waits while 128 commands are queued; false once the thread has ended (callers may ignore it).
    bool send(RasterTileCommand command) const;
    // Never waits.
    [[nodiscard]] std::optional<RasterTileResult> try_result() const;

    ChannelPtr<RasterTileCommand> commands = make_channel<RasterTileCommand>(kCommandCapacity);
    ChannelPtr<RasterTileResult> results = make_channel<RasterTileResult>(kResultCapacity);
    std::shared_ptr<TileLru> cache = std::make_shared<TileLru>(kTileCacheCapacity);
    std::shared_ptr<std::atomic<bool>> running = std::make_shared<std::atomic<bool>>(false);
    std::thread thread;
};

// Starts the service thread. Without a configured access token the thread ends after a WARN:
// lookups still work on the empty cache and no result ever arrives.
[[nodiscard]] tl::expected<std::unique_ptr<RasterTileService>, MapError> spawn_raster_tile_service();

}  // namespace corvanta::maps::raster_service

namespace corvanta::maps {
using raster_service::RasterTileService;
using raster_service::spawn_raster_tile_service;
}  // namespace corvanta::maps
