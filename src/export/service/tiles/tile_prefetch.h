#pragma once
// Map images composed before an export starts: the compositor cannot wait for the network, so
// the job fetches tiles along the route first. Nothing here fails the export; problems become
// warnings and fewer maps.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "compositor/graphs/composed_tile_map.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/style/style_enums.h"
#include "compositor/style_records/overlay_styles.h"
#include "export/service/export_event.h"
#include "telemetry/track.h"

namespace corvanta::export_::service::tiles {

using compositor::style::TileMapStyle;

struct TileMapView {
    std::uint32_t width = 200;
    std::uint32_t height = 200;
    std::int8_t zoom_offset = 0;
    TileMapStyle style = TileMapStyle::Streets;
    bool operator==(const TileMapView&) const = default;
};

struct PrefetchPoint {
    double longitude = 0;
    double latitude = 0;
    std::uint8_t zoom = 15;
    bool operator==(const PrefetchPoint&) const = default;
};

struct ComposedMap {
    std::vector<std::uint8_t> rgba;  // empty when the backend gives the drawing's record instead
    double center_lon = 0;
    double center_lat = 0;
    std::uint32_t canvas_width = 0;
    std::uint32_t canvas_height = 0;
    std::uint32_t margin = 512;
    std::uint8_t zoom = 0;
    // The map as the tile-map drawing takes it, when the backend composed one.
    std::optional<compositor::drawing::tilemap::ComposedTileMap> tile_map{};
};

struct TileKey {
    std::uint8_t zoom = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    TileMapStyle style = TileMapStyle::Streets;
    std::uint8_t scale = 0;
    bool operator==(const TileKey&) const = default;
};

struct FetchedTile {
    TileKey key;
    std::vector<std::uint8_t> bytes;  // encoded image
};
// A fetched tile, or the service's error text.
using TileAnswer = tl::expected<FetchedTile, std::string>;

// One map being composed around a point.
class MapComposition {
public:
    virtual ~MapComposition() = default;
    [[nodiscard]] virtual std::vector<TileKey> tiles_needed() const = 0;
    virtual void add_tile(const TileKey& key, std::span<const std::uint8_t> bytes) = 0;  // broken images ignored
    [[nodiscard]] virtual bool complete() const = 0;
    [[nodiscard]] virtual std::optional<ComposedMap> compose() = 0;  // none when no tile arrived
};

// A running tile service: cached lookup, requests, and answers taken without blocking. It stops
// when destroyed.
class TileSession {
public:
    virtual ~TileSession() = default;
    [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> cached(const TileKey& key) = 0;
    virtual void request(const TileKey& key) = 0;
    [[nodiscard]] virtual std::optional<TileAnswer> try_receive() = 0;
    [[nodiscard]] virtual std::unique_ptr<MapComposition> start_composition(const PrefetchPoint& point, std::uint32_t width,
                                                                            std::uint32_t height, TileMapStyle style) = 0;
};

struct TileSetupError {
    enum class Stage : std::uint8_t { Config, Service };
    Stage stage = Stage::Config;
    std::string text;
};

// Where sessions come from: the raster tile service fills this; tests use a fake.
class TileBackend {
public:
    virtual ~TileBackend() = default;
    [[nodiscard]] virtual tl::expected<std::unique_ptr<TileSession>, TileSetupError> open() = 0;
};

// The export's timeline seconds, first clip's start to last clip's end.
struct TimelineRange {
    double start = 0;
    double end = 0;
};

// The distinct views of the visible tile maps shown at any time of the range (of the whole
// timeline without one), in layout order.
[[nodiscard]] std::vector<TileMapView> tile_map_views(std::span<const compositor::layout::OverlayElement> elements,
                                                      const compositor::style::OverlayStyles& styles,
                                                      std::optional<TimelineRange> range = std::nullopt);

// The ride's sample the frames show at a timeline time (none where there is no fix).
using RideSampler = std::function<std::optional<telemetry::TelemetryPoint>(double)>;

// Appends the places of timeline seconds start..end that need a map of their own, each at the zoom
// the preview shows the rider's speed there at: every 5 s, and the second the zoom changes, a place
// that no map of its zoom kept so far reaches. Points already in `points` count as kept, so
// windows that overlap share their maps.
void prefetch_points(std::vector<PrefetchPoint>& points, const RideSampler& sample_at, double start, double end,
                     std::int8_t zoom_offset);

struct PrefetchLimits {
    std::chrono::milliseconds wait_per_point{30000};
    std::chrono::milliseconds poll{10};
    std::uint32_t max_consecutive_failures = 4;  // stop once more than this many points fail in a row
};

[[nodiscard]] std::vector<ComposedMap> prefetch_tiles(std::span<const PrefetchPoint> points, TileMapStyle style,
                                                      std::uint32_t width, std::uint32_t height, TileBackend& backend,
                                                      const Sender<ExportEvent>& events, const SharedFlag& cancel,
                                                      const PrefetchLimits& limits = {});

// Index of the map to draw at a position: the hint while the position stays in its inner view,
// else the nearest centre (the earlier on a tie); 0 without maps.
[[nodiscard]] std::size_t nearest_tile_map(std::span<const ComposedMap> maps, std::size_t hint, double lon, double lat);
[[nodiscard]] std::size_t nearest_tile_map(std::span<const compositor::drawing::tilemap::ComposedTileMap> maps, std::size_t hint,
                                           double lon, double lat);

}  // namespace corvanta::export_::service::tiles
