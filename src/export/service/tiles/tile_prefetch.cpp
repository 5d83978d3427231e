/*
 * Decides which map images an export needs and composes them one after another on the calling
 * thread. tile_map_views reduces the layout to distinct views, prefetch_points turns ride samples
 * into map centres, prefetch_tiles fetches and composes a map per centre, and nearest_tile_map
 * picks one of them for a position. A centre that fails leaves no gap in the result, so an index
 * into the maps is not an index into the points. Progress and problems go out as events.
 */
#include "export/service/tiles/tile_prefetch.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

#include "core/numeric.h"

namespace corvanta::export_::service::tiles {

namespace {

using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using project::VisibilityMode;

// Shown at some time of the export: a map first shown later needs its images as much as one
// shown from the start.
bool shown_during(const OverlayElement& e, std::optional<TimelineRange> range) {
    if (!e.visible) return false;
    switch (e.visibility_mode) {
        case VisibilityMode::AlwaysOn: return true;
        case VisibilityMode::Hidden: return false;
        case VisibilityMode::Timed: {
            if (!e.visibility_window) return true;
            const auto& w = *e.visibility_window;
            // The map still shows while it fades: a window of 10 to 20 s with a 2 s fade lasts
            // until 22, so a range starting at 21 needs it and one starting at 22 does not.
            const double until = w.end + static_cast<double>(w.fade_out);
            if (!(until > w.start)) return false;
            if (!range) return true;
            return w.start <= range->end && until > range->start;
        }
    }
    return false;
}

// Keeps a side within 200 to 640 pixels: 96 becomes 200 and 960 becomes 640.
std::uint32_t view_side(double pixels) { return std::clamp<std::uint32_t>(count_sat_u32(pixels), 200, 640); }

void send(const Sender<ExportEvent>& events, ExportEvent event) {
    (void)events.send(std::move(event));  // a receiver that is gone is ignored
}

}  // namespace

std::vector<TileMapView> tile_map_views(std::span<const OverlayElement> elements, const compositor::style::OverlayStyles& styles,
                                        std::optional<TimelineRange> range) {
    std::vector<TileMapView> views;
    for (const auto& e : elements) {
        if (e.overlay_type != OverlayType::TileMap || !shown_during(e, range)) continue;
        // Element sizes are fractions of a 1920 by 1080 frame; a width of 0.25 gives 480 pixels.
        const double width_px = static_cast<double>(e.size.width) * 1920.0;
        TileMapView view;
        view.width = view_side(width_px);
        // without a height the map is square (its default aspect ratio is 1)
        view.height = view_side(e.size.height ? static_cast<double>(*e.size.height) * 1080.0 : width_px);
        view.zoom_offset = clamp_to<std::int8_t>(e.style.tilemap_zoom_offset.value_or(styles.tilemap_zoom_offset), -5, 5);
        view.style = e.style.tilemap_style.value_or(styles.tilemap_style);
        // Compared after clamping, so widths of 0.4 and 0.5, which are 768 and 960 pixels, both
        // end at 640 and can share one view.
        if (std::find(views.begin(), views.end(), view) == views.end()) views.push_back(view);
    }
    return views;
}

void prefetch_points(std::vector<PrefetchPoint>& points, const RideSampler& sample_at, double start, double end,
                     std::int8_t zoom_offset) {
    namespace tilemap = compositor::drawing::tilemap;
    // A usable sample at x and its zoom.
    const auto place_at = [&](double x) -> std::optional<PrefetchPoint> {
        const auto s = sample_at(x);
        if (!s || !s->is_fix()) return std::nullopt;
        return PrefetchPoint{*s->longitude, *s->latitude, tilemap::follow_zoom(s->speed_mps, zoom_offset)};
    };
    // A map of this zoom already kept, of an earlier window too, that reaches the place: a rider
    // whose speed hovers at a zoom's edge, or a clip showing a stretch another clip shows, goes back
    // to it instead of adding one.
    const auto reached = [&](const PrefetchPoint& p) {
        return std::any_of(points.begin(), points.end(), [&](const PrefetchPoint& kept) {
            return kept.zoom == p.zoom &&
                   tilemap::within_map_reach(p.longitude, p.latitude, kept.longitude, kept.latitude, p.zoom);
        });
    };
    // Steps counted, not accumulated, so long windows do not drift. Places are thinned every 5 s;
    // the zoom is looked at every second, so a map of a new zoom starts about where it is first shown.
    for (std::uint64_t i = 0;; ++i) {
        const double x = start + static_cast<double>(i);
        // The end second is included, and a NaN end stops at once instead of looping forever.
        if (!(x <= end)) break;
        const auto p = place_at(x);
        if (!p) continue;
        // With one zoom, seconds 0, 5 and 10 are looked at. If the zoom changes at second 7, that
        // second is tried too, and 8 and 9 are skipped once its point is kept. If an earlier map
        // already reaches it, nothing is added and the last point keeps its old zoom, so the
        // following seconds are tried as well.
        if (!points.empty() && p->zoom == points.back().zoom && i % 5 != 0) continue;
        if (reached(*p)) continue;
        points.push_back(*p);
    }
}

// Works through the points in order, finishing one map before asking for the next.
// TilePrefetchDone follows the loop, also after a cancel; no points, a failed open or an invalid
// key return before it.
std::vector<ComposedMap> prefetch_tiles(std::span<const PrefetchPoint> points, TileMapStyle style, std::uint32_t width,
                                        std::uint32_t height, TileBackend& backend, const Sender<ExportEvent>& events,
                                        const SharedFlag& cancel, const PrefetchLimits& limits) {
    std::vector<ComposedMap> maps;
    if (points.empty()) return maps;
    auto opened = backend.open();
    if (!opened) {
        const auto& e = opened.error();
        send(events, ExportEvent::Warning{(e.stage == TileSetupError::Stage::Config ? "Mapbox API key not configured: "
                                                                                    : "Failed to initialize tile service: ") +
                                          e.text});
        return maps;
    }
    TileSession& session = **opened;
    const auto cancelled = [&] { return cancel && cancel->load(); };
    const std::uint64_t total = points.size();
    std::uint64_t failed = 0;
    std::uint32_t consecutive = 0;
    std::string last_failure;  // why the last tile did not come
    std::uint64_t n = 0;
    for (; n < total; ++n) {
        if (cancelled()) break;
        // With the default limit of 4, the fifth failure in a row stops the loop: if the first 5
        // of 20 points fail, the 15 untried ones bring failed to 20.
        if (consecutive > limits.max_consecutive_failures) {
            failed += total - n;  // the untried points
            break;
        }
        send(events, ExportEvent::TilePrefetchProgress{n + 1, total});
        auto composition = session.start_composition(points[n], width, height, style);
        std::uint64_t pending = 0;
        for (const auto& key : composition->tiles_needed()) {
            if (auto bytes = session.cached(key)) {
                composition->add_tile(key, *bytes);
            } else {
                session.request(key);
                ++pending;
            }
        }
        // One deadline covers the whole point, not each tile, and starts once its requests are
        // sent.
        const auto deadline = std::chrono::steady_clock::now() + limits.wait_per_point;
        while (pending > 0 && !composition->complete() && !cancelled()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                last_failure = "the tile server did not answer in time";
                break;
            }
            auto answer = session.try_receive();
            if (!answer) {
                std::this_thread::sleep_for(limits.poll);
                continue;
            }
            if (!*answer) {
                // A rejected key would fail the later requests too, so the whole prefetch ends
                // here with the maps made so far.
                if (answer->error().find("Invalid API key") != std::string::npos) {
                    send(events, ExportEvent::Warning{"Invalid Mapbox API key"});
                    return maps;
                }
                last_failure = answer->error();
                // A failed tile is settled as well; left pending, it would hold the point until
                // the deadline.
                --pending;
                continue;
            }
            const auto& tile = **answer;
            if (tile.key.zoom != points[n].zoom || tile.key.style != style) continue;  // left over from another view
            composition->add_tile(tile.key, tile.bytes);
            --pending;
        }
        // Also tried after a timeout or a cancel: the tiles that did arrive can still give a map,
        // and only a point without one counts as failed.
        if (auto map = composition->compose()) {
            maps.push_back(std::move(*map));
            consecutive = 0;
        } else {
            ++failed;
            ++consecutive;
        }
    }
    // The video shows the "Offline" map there: the completion says so, and why.
    if (failed > 0 && !cancelled()) {
        if (last_failure.empty()) last_failure = "no tile arrived";
        send(events, ExportEvent::Warning{(maps.empty() ? "The map was drawn without tiles: "
                                                        : "Part of the map was drawn without tiles: ") +
                                          last_failure});
    }
    // After a cancel, maps and failures can add up to less than the total.
    send(events, ExportEvent::TilePrefetchDone{total, maps.size(), failed});
    return maps;
}

namespace {

template <class Map>
std::size_t nearest_of(std::span<const Map> maps, std::size_t hint, double lon, double lat) {
    if (maps.empty()) return 0;
    // Staying on the hint while it covers the position keeps the picture from jumping between
    // overlapping maps whose centres are about equally near.
    if (hint < maps.size()) {
        const auto& m = maps[hint];
        // At zoom 15 a pixel is about 0.00002146 degrees of longitude, so a 1664 pixel canvas with
        // a margin of 512 has an inner width of 640 and reaches about 0.0069 degrees to each side.
        const double degrees_per_px = 360.0 / (512.0 * std::ldexp(1.0, m.zoom));
        const double inner_w = std::fmax(static_cast<double>(m.canvas_width) - 2.0 * m.margin, 0.0);
        const double inner_h = std::fmax(static_cast<double>(m.canvas_height) - 2.0 * m.margin, 0.0);
        const double half_w = inner_w / 2.0 * degrees_per_px;
        // Mercator pixels span fewer degrees of latitude away from the equator: at 60 degrees,
        // half as many.
        const double half_h = inner_h / 2.0 * degrees_per_px * std::cos(m.center_lat * std::numbers::pi / 180.0);
        if (std::fabs(lon - m.center_lon) <= half_w && std::fabs(lat - m.center_lat) <= half_h) return hint;
    }
    std::size_t best = 0;
    double best_d = INFINITY;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const double dx = lon - maps[i].center_lon;
        const double dy = lat - maps[i].center_lat;
        const double d = dx * dx + dy * dy;
        // Strictly less, so the first of equal centres wins; a NaN position is never less and
        // gives index 0.
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

}  // namespace

std::size_t nearest_tile_map(std::span<const ComposedMap> maps, std::size_t hint, double lon, double lat) {
    return nearest_of(maps, hint, lon, lat);
}

std::size_t nearest_tile_map(std::span<const compositor::drawing::tilemap::ComposedTileMap> maps, std::size_t hint, double lon,
                             double lat) {
    return nearest_of(maps, hint, lon, lat);
}

}  // namespace corvanta::export_::service::tiles
