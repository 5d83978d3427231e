/*
 * Adapts the raster tile service and its composer to the interfaces that prefetch_tiles drives.
 * RasterTileBackend::open checks the configuration and starts a service, the session it returns
 * turns tile keys into service requests and results into answers, and each composition wraps one
 * composer for one point. prefetch_tile_composites sits on top: it finds the layout's views,
 * gathers the points of all windows for each view and keeps the drawing records of the resulting
 * maps. Views are prefetched one after another, and each one with points opens a session of its
 * own.
 */
#include "export/service/tiles/raster_backend.h"

#include <cmath>

#include "maps/config.h"
#include "maps/raster_compose.h"
#include "maps/raster_service.h"
#include "maps/slippy.h"

namespace corvanta::export_::service::tiles {

namespace {

// The service key has only a high density flag, so a scale above 0 becomes true; tiles_needed
// below uses 0 and so asks for normal tiles.
maps::RasterTileKey raster_key(const TileKey& k) { return {k.zoom, k.x, k.y, k.style, k.scale > 0}; }

std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

class RasterComposition final : public MapComposition {
public:
    RasterComposition(const PrefetchPoint& point, std::uint32_t width, std::uint32_t height, TileMapStyle style) {
        composer_.center_lon = point.longitude;
        composer_.center_lat = point.latitude;
        composer_.width = width;
        composer_.height = height;
        composer_.zoom = point.zoom;
        composer_.style = style;
    }

    [[nodiscard]] std::vector<TileKey> tiles_needed() const override {
        std::vector<TileKey> keys;
        // The composer's canvas size, not the view's width and height, decides which tiles are
        // needed.
        for (const auto& [x, y] :
             maps::slippy::tiles_covering_view(composer_.center_lon, composer_.center_lat, composer_.zoom,
                                               composer_.canvas_width(), composer_.canvas_height(), composer_.tile_size, 0))
            keys.push_back({composer_.zoom, x, y, composer_.style, 0});
        return keys;
    }

    // Only x and y of the key are used, so the caller has to pass tiles of this composition's zoom
    // and style; prefetch_tiles checks both on each answer.
    void add_tile(const TileKey& key, std::span<const std::uint8_t> bytes) override {
        // A broken image leaves its square grey.
        (void)composer_.add_encoded_tile(key.x, key.y, bytes);
    }

    [[nodiscard]] bool complete() const override { return composer_.is_complete(); }

    [[nodiscard]] std::optional<ComposedMap> compose() override {
        auto map = composer_.compose_to_tilemap();
        if (!map) return std::nullopt;
        ComposedMap out;
        out.center_lon = map->center_lon;
        out.center_lat = map->center_lat;
        out.canvas_width = map->canvas_width;
        out.canvas_height = map->canvas_height;
        out.margin = map->margin;
        out.zoom = map->zoom;
        // Moved last, since the fields above are read from it; rgba stays empty because the
        // drawing's own record is given instead.
        out.tile_map = std::move(*map);
        return out;
    }

private:
    maps::RasterComposer composer_;
};

class RasterSession final : public TileSession {
public:
    explicit RasterSession(std::unique_ptr<maps::RasterTileService> service) : service_(std::move(service)) {}

    [[nodiscard]] std::optional<std::vector<std::uint8_t>> cached(const TileKey& key) override {
        const auto k = raster_key(key);
        if (auto bytes = service_->cached_tile(k.zoom, k.x, k.y, k.style, k.high_dpi)) return bytes_of(*bytes);
        return std::nullopt;
    }

    void request(const TileKey& key) override {
        (void)service_->send(maps::RasterTileCommand{maps::RasterTileCommand::Request{raster_key(key)}});
    }

    // No value means nothing has arrived yet, and prefetch_tiles polls again; a failure is passed
    // on as an error answer, which lets it stop waiting for that tile.
    [[nodiscard]] std::optional<TileAnswer> try_receive() override {
        auto result = service_->try_result();
        if (!result) return std::nullopt;
        if (const auto* failure = result->failure()) return TileAnswer(tl::unexpected(failure->message));
        const auto* tile = result->tile();
        // A result without bytes is reported as an error too, so the request still gets an answer.
        if (!tile || !tile->bytes) return TileAnswer(tl::unexpected(std::string("empty tile")));
        // Scale is written as 0 because tiles_needed asks only with 0, so the key matches the
        // requested one.
        return TileAnswer(FetchedTile{{result->zoom, result->x, result->y, result->style, 0}, bytes_of(*tile->bytes)});
    }

    [[nodiscard]] std::unique_ptr<MapComposition> start_composition(const PrefetchPoint& point, std::uint32_t width,
                                                                    std::uint32_t height, TileMapStyle style) override {
        return std::make_unique<RasterComposition>(point, width, height, style);
    }

private:
    std::unique_ptr<maps::RasterTileService> service_;
};

}  // namespace

tl::expected<std::unique_ptr<TileSession>, TileSetupError> RasterTileBackend::open() {
    // Checked first: without a token the service would start and never answer.
    if (auto config = maps::config::mapbox_config(); !config)
        return tl::unexpected(TileSetupError{TileSetupError::Stage::Config, config.error().display()});
    auto service = maps::spawn_raster_tile_service();
    if (!service) return tl::unexpected(TileSetupError{TileSetupError::Stage::Service, service.error().display()});
    return std::make_unique<RasterSession>(std::move(*service));
}

std::map<compositor::overlay::TileKey, std::vector<compositor::drawing::tilemap::ComposedTileMap>> prefetch_tile_composites(
    std::span<const compositor::layout::OverlayElement> elements, const compositor::style::OverlayStyles& styles,
    std::span<const RideWindow> windows, std::optional<TimelineRange> range, TileBackend& backend,
    const Sender<ExportEvent>& events, const SharedFlag& cancel, const PrefetchLimits& limits) {
    std::map<compositor::overlay::TileKey, std::vector<compositor::drawing::tilemap::ComposedTileMap>> out;
    for (const auto& view : tile_map_views(elements, styles, range)) {
        // Cancelling between views keeps the maps finished so far; prefetch_tiles checks the same
        // flag within a view.
        if (cancel && cancel->load()) break;
        // one distance rule across the windows: clips that show the same stretch share its maps
        std::vector<PrefetchPoint> points;
        for (const auto& w : windows) prefetch_points(points, w.sample, w.start, w.end, view.zoom_offset);
        auto maps = prefetch_tiles(points, view.style, view.width, view.height, backend, events, cancel, limits);
        std::vector<compositor::drawing::tilemap::ComposedTileMap> drawn;
        for (auto& m : maps)
            if (m.tile_map) drawn.push_back(std::move(*m.tile_map));
        // Views are distinct and the key holds all four of their fields, so no entry overwrites
        // another.
        if (!drawn.empty()) out[{view.width, view.height, view.zoom_offset, view.style}] = std::move(drawn);
    }
    return out;
}

}  // namespace corvanta::export_::service::tiles
