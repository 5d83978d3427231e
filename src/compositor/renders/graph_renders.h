#pragma once
// The graph, map and compass renders: what each kind reads of the canvas (or of the export's
// inputs) resolved into the arguments of its widget routine. The preview and the export fill one
// GraphInputs and go through the same resolvers, so both targets draw the same picture.
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "compositor/canvas/canvas_records.h"
#include "compositor/graphs/compass.h"
#include "compositor/graphs/elevation_graph.h"
#include "compositor/graphs/hr_graph.h"
#include "compositor/graphs/minimap.h"
#include "compositor/graphs/power_graph.h"
#include "compositor/graphs/speed_graph.h"
#include "compositor/graphs/tile_map.h"
#include "compositor/layout/route_profile.h"
#include "compositor/renders/readout_inputs.h"
#include "telemetry/sparkline.h"

namespace corvanta::compositor::overlay {
class OverlayCanvas;
}

namespace corvanta::compositor::renders {

// A compared rider whose route is known.
struct ComparedRoute {
    telemetry::TelemetryTrackId track_id;
    drawing::Rgba colour;
    const overlay::profiles::RouteProfile* route = nullptr;
    double total_distance_m = 0.0;
};

// The layout-wide route-map colours, each optional.
struct RouteMapColours {
    std::optional<drawing::Rgba> dot;
    std::optional<drawing::Rgba> base;
    std::optional<drawing::Rgba> progress;
};

struct GraphInputs {
    ReadoutInputs readout;  // styles, units, samples
    float ride_progress = 0.0f;
    drawing::elevation::ExportRangeSpan export_range;
    const telemetry::ElevationSparkline* elevation = nullptr;
    const telemetry::PowerSparkline* power = nullptr;
    const telemetry::HeartRateSparkline* heart_rate = nullptr;
    const telemetry::SpeedSparkline* speed = nullptr;
    const overlay::profiles::RouteProfile* route = nullptr;
    const overlay::profiles::RouteProfile* track_outline = nullptr;
    RouteMapColours route_colours;
    // Riders compared on the map: how many are listed, and those of them with a route.
    std::size_t compared_riders = 0;
    std::vector<ComparedRoute> compared_routes;
    // Compass: the heading the texts show and the one the card is turned to.
    std::optional<double> heading;
    double display_heading = 0.0;
    // The composed map for a tile key and the rider's place (longitude, latitude); null for none.
    std::function<const overlay::ComposedTileMap*(const overlay::TileKey&, std::optional<std::pair<double, double>>)> tile_map;
    // Whether the tile maps glide after the rider from frame to frame (the preview while it plays)
    // or stand where the rider is (a still preview, the export).
    bool tile_map_glides = true;
    // Grade profile: the boxes of the readouts standing above it that it keeps under (keeps_under).
    std::vector<drawing::RectF> under;
};

// What the graphs read of the preview canvas; valid while the canvas lives unchanged.
[[nodiscard]] GraphInputs canvas_graph_inputs(const overlay::OverlayCanvas& c);

// The key a tile map element's composed map is stored under: its size at a 1920 x 1080 reference
// (each side 200..640 pixels), zoom offset and style.
[[nodiscard]] overlay::TileKey tile_key_of(const style::OverlayStyles& styles, const layout::OverlayElement& element);

[[nodiscard]] drawing::tilemap::TileMapArgs resolve_tile_map(const GraphInputs& in, const layout::OverlayElement& element,
                                                             const drawing::RectF& rect, float opacity,
                                                             const drawing::ElementStyleContext& context);

// Moves the needle towards the heading by the time since its last step (at most 0.25 s); the
// first step puts it on the heading at rest. True while the needle still moves.
bool step_compass_needle(overlay::CompassAnimation& needle, std::optional<double> heading,
                         std::chrono::steady_clock::time_point now);

[[nodiscard]] drawing::CompassArgs resolve_compass(const GraphInputs& in, const layout::OverlayElement& element,
                                                   const drawing::RectF& rect, float opacity,
                                                   const drawing::ElementStyleContext& context);

// The elevation graph's arguments; `context` must outlive the result.
[[nodiscard]] drawing::elevation::ElevationGraphArgs resolve_elevation_graph(const GraphInputs& in,
                                                                             const layout::OverlayElement& element,
                                                                             const drawing::RectF& rect, float opacity,
                                                                             const drawing::ElementStyleContext& context);
// The grade profile: the race-broadcast look over the whole ride at scale 1, no dark background,
// with the playhead sample.
[[nodiscard]] drawing::elevation::ElevationGraphArgs resolve_grade_profile(const GraphInputs& in,
                                                                           const layout::OverlayElement& element,
                                                                           const drawing::RectF& rect, float opacity,
                                                                           const drawing::ElementStyleContext& context);

[[nodiscard]] drawing::power_graph::PowerGraphArgs resolve_power_graph(const GraphInputs& in,
                                                                       const layout::OverlayElement& element,
                                                                       const drawing::RectF& rect, float opacity,
                                                                       const drawing::ElementStyleContext& context);
[[nodiscard]] drawing::hr_graph::HrGraphArgs resolve_hr_graph(const GraphInputs& in, const layout::OverlayElement& element,
                                                              const drawing::RectF& rect, float opacity,
                                                              const drawing::ElementStyleContext& context);
[[nodiscard]] drawing::speed_graph::SpeedGraphArgs resolve_speed_graph(const GraphInputs& in,
                                                                       const layout::OverlayElement& element,
                                                                       const drawing::RectF& rect, float opacity,
                                                                       const drawing::ElementStyleContext& context);

// The routes cut to the export range that a mini map's calls point into: the ride's first, then
// the compared riders' (a deque: the calls keep pointers into it).
using TrimmedRoutes = std::deque<overlay::profiles::RouteProfile>;

// The mini map's calls: the ride first, then each compared rider. Cut to the export range, every
// rider's route is cut to the same stretch of distance as the ride's and placed by its distance
// from that stretch's start, as the ride is.
[[nodiscard]] std::vector<drawing::minimap::MinimapArgs> resolve_mini_map(const GraphInputs& in,
                                                                          const layout::OverlayElement& element,
                                                                          const drawing::RectF& rect, float opacity,
                                                                          const drawing::ElementStyleContext& context,
                                                                          TrimmedRoutes& trimmed);
[[nodiscard]] drawing::minimap::MinimapArgs resolve_track_map(const GraphInputs& in, const layout::OverlayElement& element,
                                                              const drawing::RectF& rect, float opacity,
                                                              const drawing::ElementStyleContext& context);

// Draws a graph, map or compass kind; false for other kinds. `kind_context` is the canvas context
// with the kind's gradient accent and palette.
bool render_graph(drawing::DrawTarget& frame, const GraphInputs& in, const layout::OverlayElement& element,
                  const drawing::RectF& rect, float opacity, const drawing::ElementStyleContext& kind_context);

// Registers the canvas renders of the graph kinds.
void register_graph_renders();

}  // namespace corvanta::compositor::renders
