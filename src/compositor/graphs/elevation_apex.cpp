/*
 * Prepares the elevation line and its playhead for the 3-D instruments. The line is cut first to
 * the export range and then to the view window, and each cut also moves the playhead into the new
 * 0..1 range. L and S follow along as the length and start of what is shown, in metres, and give
 * the axis labels at the end. Heights are scaled last, around the playhead.
 */
#include "compositor/graphs/elevation_apex.h"

#include <algorithm>
#include <cmath>

#include "compositor/graphs/elevation_windowing.h"
#include "compositor/layout/route_mapping.h"

namespace corvanta::compositor::drawing::elevation::apex {

namespace {

constexpr double kMetresPerMile = 1609.344;
constexpr double kFeetPerMetre = 3.280839895;

double window_metres(style::ElevationViewRange range) {
    switch (range) {
        case style::ElevationViewRange::Window1km: return 1000.0;
        case style::ElevationViewRange::Window5km: return 5000.0;
        case style::ElevationViewRange::Window10km: return 10000.0;
        default: return 2000.0;
    }
}

bool is_gap(const telemetry::ElevationSparkline& line, std::size_t i) {
    return std::find(line.breaks.begin(), line.breaks.end(), i) != line.breaks.end();
}

}  // namespace

ApexElevationFrame instrument_input(const std::optional<telemetry::ElevationSparkline>& source, float playhead,
                                    bool has_elevation, double elevation_m, bool imperial, float elevation_scale,
                                    style::ElevationViewRange view_range, bool export_length, ExportRange export_range,
                                    std::size_t label_count) {
    telemetry::ElevationSparkline line;
    line.distance_scale = 0.0;
    if (source) line = *source;
    // A playhead that is not finite counts as 0 for the cuts, but the original value is tested
    // again below, so no position is reported for it.
    float h = std::isfinite(playhead) ? std::clamp(playhead, 0.0f, 1.0f) : 0.0f;
    double L = std::max(0.0, line.distance_scale);
    double S = 0.0;

    if (export_length) {
        const auto& r = export_range;
        if (r.valid && r.start <= r.end && std::isfinite(r.start) && std::isfinite(r.end)) {
            const float s = std::clamp(r.start, 0.0f, 1.0f);
            const float e = std::clamp(r.end, 0.0f, 1.0f);
            // S must be taken before L shrinks. A 10000 m track cut to 0.2..0.5 starts at 2000 m
            // and is 3000 m long.
            S = s * L;
            L = L * std::max(0.0f, e - s);
            if (auto cut = windowing::window_profile(line, h, s, e)) {
                line = std::move(cut->line);
                h = cut->playhead;
            }
        } else {
            // An unusable range empties the line instead of falling back to the whole track.
            line.points.clear();
            line.breaks.clear();
            L = S = 0.0;
        }
    }

    if (view_range != style::ElevationViewRange::FullRide) {
        // For imperial units the window is the same number of miles: 5 km becomes 5 miles, or
        // 8046.72 m.
        const double V = window_metres(view_range) * (imperial ? kMetresPerMile / 1000.0 : 1.0);
        const double X = line.distance_scale;
        if (V > 0.0 && L > V && X > 0.0 && line.points.size() > 1) {
            const auto w = static_cast<float>(std::min(1.0, V / X));
            // The playhead sits a quarter of the way into the window. With w = 0.2, a playhead at
            // 0.5 shows 0.45..0.65. Near the end the window is slid back to keep its width: at
            // 0.95 it shows 0.8..1.
            float start = std::max(0.0f, h - 0.25f * w);
            const float end = std::min(1.0f, start + w);
            if (w > end - start) start = std::max(0.0f, end - w);
            if (w < 1.0f) {
                if (auto cut = windowing::window_profile_at(line, h, start, end, X)) {
                    // The start needs the playhead from before the cut, and h is overwritten two
                    // lines on.
                    const double before = h;
                    line = std::move(cut->line);
                    h = cut->playhead;
                    // Uses the old L, so it has to come before L = V. With L = 10000, V = 2000 and
                    // the playhead at 0.5, S grows by 4500 m. The min stops the start where the
                    // window meets the end.
                    S += L * std::min(1.0 - V / L, std::max(0.0, before - 0.25 * V / L));
                    L = V;
                }
            }
        }
    }

    const float y_play = windowing::sample_at(line, h);
    const float k = std::isfinite(elevation_scale) ? std::clamp(elevation_scale, 0.25f, 2.0f) : 1.0f;
    bool in_gap = false;
    // A break at g separates points g - 1 and g. The playhead is in the gap only strictly between
    // them; on either point it still lies on the line.
    for (const auto g : line.breaks)
        if (g > 0 && g < line.points.size() && line.points[g - 1].x < h && h < line.points[g].x) in_gap = true;

    ApexElevationFrame f;
    bool dropped = false;
    for (std::size_t i = 0; i < line.points.size(); ++i) {
        const auto& p = line.points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            dropped = true;
            continue;
        }
        // A dropped point splits the line as a break does. The index counts the points kept so
        // far, since dropped ones shift the numbering, and the first point gets no entry.
        if ((dropped || is_gap(line, i)) && !f.points.empty()) f.segment_starts.push_back(f.points.size());
        dropped = false;
        // Stretching around y_play keeps the marker's height unchanged: with y_play 0.4 and k = 2,
        // a point at 0.5 moves to 0.6. The clamp flattens what leaves 0..1.
        f.points.emplace_back(std::clamp(p.x, 0.0f, 1.0f), std::clamp(y_play + (p.y - y_play) * k, 0.0f, 1.0f));
    }
    f.elevation_unit = imperial ? "FT" : "M";
    f.distance_unit = imperial ? "MI" : "KM";
    f.axis_labels = scale_labels(L, S, imperial ? kMetresPerMile : 1000.0, 0, static_cast<int>(label_count) - 1);
    if (std::isfinite(playhead) && !in_gap && f.points.size() > 1) f.position = h;
    f.progress = h;
    f.marker_height = std::isfinite(y_play) ? std::clamp(y_play, 0.0f, 1.0f) : 0.0f;
    if (has_elevation && std::isfinite(elevation_m))
        f.elevation = static_cast<float>(imperial ? elevation_m * kFeetPerMetre : elevation_m);
    return f;
}

speedometer::voxel_luxe::VoxelLuxeControls elevation_instrument_controls(const layout::OverlayElement& element) {
    auto c = speedometer::voxel_luxe::VoxelLuxeControls::from_element(element);
    // Set after from_element, which builds the whole set of controls.
    c.label_color = element.style.voxel_luxe_elevation_label_color;
    return c;
}

}  // namespace corvanta::compositor::drawing::elevation::apex
