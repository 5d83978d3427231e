/*
 * Cuts the elevation line to the stretch to be shown and hands it to one of the looks. The export
 * range is applied first and the view window is then taken out of what remains, with the playhead
 * mapped into each new line. The cut result stays in a local while the look draws, since the look
 * holds just a raw pointer to a line that result may own.
 */
#include "compositor/graphs/elevation_graph.h"

#include <algorithm>
#include <cmath>

#include "compositor/graphs/elevation_windowing.h"

namespace corvanta::compositor::drawing::elevation {

namespace {

// Zero stands for no window, and shown_profile then skips the second cut.
float window_km(style::ElevationViewRange r) {
    switch (r) {
        case style::ElevationViewRange::Window1km: return 1.0f;
        case style::ElevationViewRange::Window2km: return 2.0f;
        case style::ElevationViewRange::Window5km: return 5.0f;
        case style::ElevationViewRange::Window10km: return 10.0f;
        case style::ElevationViewRange::FullRide: break;
    }
    return 0.0f;
}

}  // namespace

ShownProfile shown_profile(const ElevationGraphArgs& a) {
    ShownProfile s;
    s.line = a.profile;
    s.progress = a.progress;
    const bool trim = a.element && a.element->style.elevation_trim_to_clip.value_or(false);
    if (trim && a.profile) {
        if (a.export_range.valid) {
            // If no window can be made, the whole profile and its progress stay as they are.
            if (auto w = windowing::window_profile(*a.profile, a.progress, a.export_range.start, a.export_range.end)) {
                s.owned = std::move(w->line);
                s.progress = w->playhead;
            }
        } else {
            // Trimming without a valid range gives an empty line, so the looks treat it as having
            // no data rather than showing the full profile.
            s.owned = telemetry::ElevationSparkline{{}, {}, 0.0, 0.0, 0.0};
        }
        if (s.owned) s.line = &*s.owned;
    }
    const float km = window_km(a.view_range);
    if (km > 0.0f && s.line && s.line->distance_scale > 0.0 && s.line->points.size() >= 2) {
        const float range = a.imperial ? km * 1.609344f : km;
        // The window's share of the line. 5 km of a 20 km line gives 0.25; at progress 0.5 it runs
        // from 0.4375 to 0.6875, a quarter of it behind the playhead.
        const float q = std::fmin(static_cast<float>(range / (s.line->distance_scale / 1000.0)), 1.0f);
        if (q < 1.0f) {
            float start = std::fmax(s.progress - 0.25f * q, 0.0f);
            const float end = std::fmin(start + q, 1.0f);
            // Near the finish the window slides back to keep its width: at progress 1 it becomes
            // 0.75 to 1.
            if (end - start < q) start = std::fmax(end - q, 0.0f);
            if (auto w = windowing::window_profile_at(*s.line, s.progress, start, end,
                                                      static_cast<double>(end - start) * s.line->distance_scale)) {
                // s.line may point into s.owned, so the new line is complete in w before the old
                // one is overwritten.
                s.owned = std::move(w->line);
                s.line = &*s.owned;
                s.progress = w->playhead;
            }
        }
    }
    return s;
}

void draw_elevation_graph(DrawTarget& frame, const ElevationGraphArgs& a) {
    // Rejects NaN sizes too, and a null context, which looks dereference without a test.
    if (!(a.rect.w >= 1.0f && a.rect.h >= 1.0f) || !a.context) return;
    using enum style::ElevationGraphStyle;
    if (a.style == Apex || a.style == Anime) return;
    const ShownProfile shown = shown_profile(a);
    // Filled by position, so the order must match the fields of ElevationLook.
    const ElevationLook look{a.rect,    shown.line, shown.progress,    a.sample, a.opacity,
                             a.context, a.imperial, a.dark_background, a.scale, a.under};
    switch (a.style) {
        case GradientFill: return draw_gradient_fill(frame, look);
        case Minimal: return draw_minimal(frame, look);
        case Cyberpunk: return draw_cyberpunk(frame, look);
        case SegmentedLed: return draw_segmented_led(frame, look);
        case RetroPixel: return draw_retro_pixel(frame, look, retro_pixel_colors(a.element));
        case VoxelLuxe: return draw_voxel_luxe(frame, look, voxel_luxe_colors(a.element));
        case RaceBroadcast: return draw_race_broadcast(frame, look);
        default: return draw_modern(frame, look);
    }
}

}  // namespace corvanta::compositor::drawing::elevation
