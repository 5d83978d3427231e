// The tile-map overlays follow the rider: a new map view is asked for when the rider has moved
// most of a tile away from the last one, centred a few seconds ahead, and composed off the UI
// thread once its tiles are in.
#include <algorithm>
#include <cmath>

#include "app/handlers/playback_controls.h"
#include "app/handlers/tilemap.h"
#include "app/state/tile_map_state.h"
#include "core/log.h"
#include "core/numeric.h"
#include "maps/slippy.h"

namespace corvanta::app::handlers::tilemap {

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::tilemap";
using compositor::overlay::TileKey;
using compositor::layout::OverlayType;
using maps::RasterTileCommand;
using maps::RasterTileKey;

constexpr double kLookAheadSeconds = 3.0;
// A tile that failed for a passing reason is asked again after 1 s at the 50 ms poll, then 2, 4,
// 8 and 16 s; after that its map is given up.
constexpr std::uint32_t kFirstRetryTicks = 20;
constexpr std::uint32_t kTileRetries = 5;

std::uint32_t view_side(double pixels) {
    const auto v = saturating_cast<std::int64_t>(pixels);  // NaN and negatives give 0
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 200, 640));
}

void send(const maps::RasterTileService& service, bool prefetch, const RasterTileKey& key) {
    if (prefetch)
        (void)service.send(RasterTileCommand{RasterTileCommand::Prefetch{key}});
    else
        (void)service.send(RasterTileCommand{RasterTileCommand::Request{key}});
}

// Starts composing a map whose tiles are all at hand.
void start_composing(PendingMapComposition& pending) {
    if (pending.composing.valid()) return;
    PendingMapComposition copy;
    copy.view = pending.view;
    copy.needed = pending.needed;
    copy.tiles = pending.tiles;
    pending.composing = std::async(std::launch::async, [copy = std::move(copy)] { return compose_map(copy); });
}

bool composed(const PendingMapComposition& pending) {
    return pending.composing.valid() && pending.composing.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void update_poll_flags(TileMapState& maps) { maps.requests_pending = !maps.pending.empty(); }

// A map whose tiles are on their way, or being composed, holds new requests back; one that only
// waits to ask again for failed tiles gives way to a rider who has moved on.
bool busy(const TileMapState& maps) {
    return std::any_of(maps.pending.begin(), maps.pending.end(),
                       [](const auto& kv) { return kv.second.composing.valid() || kv.second.fetching(); });
}

// Keeps the maps that need a failed tile waiting to ask for it again, or gives them up (the last
// image stays) when the failure is for good or has come too often.
void tile_failed(TileMapState& maps, const maps::RasterTileResult& result, const maps::RasterTileResult::Failure& failure) {
    const TileXY xy{result.x, result.y};
    for (auto it = maps.pending.begin(); it != maps.pending.end();) {
        auto& p = it->second;
        if (p.composing.valid() || p.view.zoom != result.zoom || p.view.style != result.style || !p.needs(xy) ||
            p.tiles.contains(xy) || p.retry_waits.contains(xy)) {
            ++it;
            continue;
        }
        const std::uint32_t failed = ++p.failures[xy];
        if (!failure.passing || failed > kTileRetries) {
            it = maps.pending.erase(it);
            continue;
        }
        p.retry_waits[xy] = kFirstRetryTicks << (failed - 1);
        log::debug(kTarget, "raster tile z={} ({}, {}) asked again in {} s", result.zoom, result.x, result.y,
                   (kFirstRetryTicks << (failed - 1)) / 20);
        ++it;
    }
}

// One poll tick of the waits: a tile whose wait is over is asked for again.
void ask_again_when_due(const maps::RasterTileService& service, PendingMapComposition& p) {
    for (auto w = p.retry_waits.begin(); w != p.retry_waits.end();) {
        if (p.tiles.contains(w->first)) {
            w = p.retry_waits.erase(w);
        } else if (w->second > 1) {
            --w->second;
            ++w;
        } else {
            send(service, false, {p.view.zoom, w->first.first, w->first.second, p.view.style, false});
            w = p.retry_waits.erase(w);
        }
    }
}
}  // namespace

TileServiceSpawner& tile_service_spawner() {
    static TileServiceSpawner spawner = [] { return maps::spawn_raster_tile_service(); };
    return spawner;
}

std::uint8_t base_zoom_for_speed(std::optional<double> speed_mps) {
    return compositor::drawing::tilemap::base_zoom_for_speed(speed_mps);
}

std::vector<TileMapRequest> tile_map_requests(const AppState& state) {
    std::vector<TileMapRequest> out;
    const auto& styles = state.document.overlay.styles;
    const auto& sample = state.overlay_canvas.current_sample;
    const auto speed = sample ? sample->speed_mps : std::nullopt;
    for (const auto& e : state.document.overlay.layout.elements) {
        if (e.overlay_type != OverlayType::TileMap || !e.visible) continue;
        const auto w_raw = std::max<std::int64_t>(0, saturating_cast<std::int64_t>(e.size.width * 1920.0));
        const double h_pixels = e.size.height
                                    ? *e.size.height * 1080.0
                                    : static_cast<double>(w_raw) / compositor::layout::default_aspect_ratio(OverlayType::TileMap);
        TileMapRequest r;
        r.key.width_px = view_side(static_cast<double>(w_raw));
        r.key.height_px = view_side(h_pixels);
        r.key.zoom_offset =
            static_cast<std::int8_t>(std::clamp<int>(e.style.tilemap_zoom_offset.value_or(styles.tilemap_zoom_offset), -5, 5));
        r.key.style = e.style.tilemap_style.value_or(styles.tilemap_style);
        r.zoom = compositor::drawing::tilemap::follow_zoom(speed, r.key.zoom_offset);
        out.push_back(r);
    }
    return out;
}

void request_tiles(AppState& state) {
    if (busy(state.tile_map)) return;
    const auto requests = tile_map_requests(state);
    const auto& sample = state.overlay_canvas.current_sample;
    if (requests.empty() || !sample || !sample->latitude || !sample->longitude) return;
    const double lon0 = *sample->longitude, lat0 = *sample->latitude;

    double lon_c = lon0, lat_c = lat0;
    const double ahead = playback::telemetry::telemetry_time_at(state.document, state.playhead_time + kLookAheadSeconds);
    if (auto p = state.document.track_manager.merged_point_at(ahead); p && p->latitude && p->longitude) {
        lon_c = *p->longitude;
        lat_c = *p->latitude;
    }

    const TileMapRequest* wanted = nullptr;
    for (const auto& r : requests) {
        const auto last = state.tile_map.last_request.find(r.key);
        if (last != state.tile_map.last_request.end()) {
            const auto& [lon, lat, z] = last->second;
            const double tile = 360.0 / std::ldexp(1.0, r.zoom);
            if (z == r.zoom && std::fabs(lon0 - lon) <= 0.7 * tile &&
                std::fabs(lat0 - lat) <= 0.7 * tile * std::cos(lat0 * M_PI / 180.0))
                continue;
        }
        wanted = &r;
        break;
    }
    if (!wanted) return;
    const std::uint8_t z = wanted->zoom;
    if (const auto last = state.tile_map.last_request.find(wanted->key); last != state.tile_map.last_request.end()) {
        const auto& [lon, lat, lz] = last->second;
        const double tile = 360.0 / std::ldexp(1.0, z);
        if (lz == z && std::fabs(lon_c - lon) < 0.01 * tile && std::fabs(lat_c - lat) < 0.01 * tile) return;
    }

    if (!state.tile_map.service) {
        auto service = tile_service_spawner()();
        if (!service) {
            log::error(kTarget, "failed to create raster tile service: {}", service.error().display());
            return;
        }
        state.tile_map.service = std::move(*service);
    }
    const auto& service = *state.tile_map.service;
    const TileKey key = wanted->key;

    PendingMapComposition pending;
    pending.view.center_lon = lon_c;
    pending.view.center_lat = lat_c;
    pending.view.zoom = z;
    pending.view.style = key.style;
    pending.view.scale_shift = 0;
    pending.view.tile_size = 512;
    pending.view.width = key.width_px;
    pending.view.height = key.height_px;
    pending.generation = ++state.tile_map.generation;
    const std::uint32_t span_w = key.width_px + 1024, span_h = key.height_px + 1024;
    pending.needed = maps::slippy::tiles_covering_view(lon_c, lat_c, z, span_w, span_h, 512, 0);
    for (const auto& xy : pending.needed) {
        if (auto bytes = service.cached_tile(z, xy.first, xy.second, key.style, false))
            pending.tiles.emplace(xy, bytes);
        else
            send(service, false, {z, xy.first, xy.second, key.style, false});
    }
    for (const auto& xy : maps::slippy::tiles_covering_view(lon_c, lat_c, z, span_w, span_h, 512, 1))
        if (!pending.needs(xy)) send(service, true, {z, xy.first, xy.second, key.style, false});
    if (z <= 17)
        for (const auto& xy : maps::slippy::tiles_covering_view(lon_c, lat_c, z + 1, span_w, span_h, 512, 0))
            send(service, true, {static_cast<std::uint8_t>(z + 1), xy.first, xy.second, key.style, false});
    if (z >= 2)
        for (const auto& xy : maps::slippy::tiles_covering_view(lon_c, lat_c, z - 1, span_w, span_h, 512, 0))
            send(service, true, {static_cast<std::uint8_t>(z - 1), xy.first, xy.second, key.style, false});

    state.tile_map.last_request[key] = std::tuple{lon_c, lat_c, z};
    // Composing waits for the poll even when every tile was cached: the UI thread never composes.
    if (pending.complete()) start_composing(pending);
    state.tile_map.pending.insert_or_assign(key, std::move(pending));
    state.tile_map.requests_pending = true;
}

// Whole state: the composed maps are handed to the preview canvas.
void handle_tile_result(AppState& state) {
    if (!state.tile_map.service) return;
    const auto& service = *state.tile_map.service;
    while (auto result = service.try_result()) {
        if (const auto* failure = result->failure()) {
            log::warn(kTarget, "raster tile fetch failed z={} ({}, {}): {}", result->zoom, result->x, result->y,
                      failure->message);
            tile_failed(state.tile_map, *result, *failure);
            continue;
        }
        const auto* tile = result->tile();
        for (auto& [key, p] : state.tile_map.pending)
            if (!p.composing.valid() && p.view.zoom == result->zoom && p.view.style == result->style &&
                p.needs({result->x, result->y}))
                p.tiles.insert_or_assign(TileXY{result->x, result->y}, tile->bytes);
    }
    for (auto it = state.tile_map.pending.begin(); it != state.tile_map.pending.end();) {
        auto& p = it->second;
        if (!p.composing.valid()) {
            // A result the full channel could not take is in the service's cache all the same.
            for (const auto& xy : p.needed)
                if (!p.tiles.contains(xy))
                    if (auto bytes = service.cached_tile(p.view.zoom, xy.first, xy.second, p.view.style, false))
                        p.tiles.emplace(xy, std::move(bytes));
            ask_again_when_due(service, p);
            if (p.complete()) start_composing(p);
            ++it;
            continue;
        }
        if (!composed(p)) {
            ++it;
            continue;
        }
        if (auto map = p.composing.get())
            state.overlay_canvas.store_tile_map_image(it->first, *map);
        else
            log::error(kTarget, "compose_to_tilemap returned None despite complete set");
        it = state.tile_map.pending.erase(it);
    }
    update_poll_flags(state.tile_map);
}

}  // namespace corvanta::app::handlers::tilemap
