#pragma once
// The route minimap (mini map and track map): the whole route, the travelled part and the
// rider's dot, in one of four looks.
#include <optional>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/graphs/route_paths.h"
#include "compositor/style/style_enums.h"

namespace corvanta::compositor::drawing::minimap {

// What a call draws: everything, or only its route and trail, or only its position marker (riders
// on one map draw every route first and every marker over them).
enum class MinimapLayer { All, Route, Marker };

struct MinimapArgs {
    RectF rect;
    const RouteProfile* route = nullptr;
    float progress = 0.0f;
    bool has_position = false;
    float opacity = 1.0f;
    style::MiniMapStyle style = style::MiniMapStyle::Modern;
    const ElementStyleContext* context = nullptr;
    float rotation = 0.0f;  // degrees, 0..360
    bool show_background = true;
    std::optional<Rgba> dot_colour;
    float dot_scale = 1.0f;  // 0.7..1.4
    bool show_trail = true;
    std::optional<Rgba> base_colour;
    std::optional<Rgba> progress_colour;
    float width_factor = 1.0f;
    MinimapLayer layer = MinimapLayer::All;
};

void draw_minimap(DrawTarget& frame, const MinimapArgs& args);

// Plot box of a look: the rectangle inset by `k` times its width on every side.
[[nodiscard]] RectF plot_box(const RectF& rect, float k);

// The part of a plot box the route takes: one scale for both axes, so the route keeps its ground
// shape (`aspect` = width over height), its longer side fitting the box, centred.
[[nodiscard]] RectF fit_route_box(const RectF& box, float aspect);

}  // namespace corvanta::compositor::drawing::minimap
