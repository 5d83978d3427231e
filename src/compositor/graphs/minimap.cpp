/*
 * Draws a route as a small map with the travelled part and the current position marked.
 * draw_minimap checks the arguments, paints the backdrop, replaces a missing route with a message,
 * turns the route if asked and picks the look. Each look fits a box of the route's proportions
 * into the plot and places everything through it, so outline, trail and marker coincide. The layer
 * argument splits the work: one value leaves out the marker, another everything but the marker.
 * The outline is kept between frames, while trail and marker follow the progress and are drawn
 * anew.
 */
#include "compositor/graphs/minimap.h"

#include <cmath>
#include <vector>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/static_layers.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/graphs/elevation_graph.h"
#include "compositor/palettes/accent_palette.h"
#include "compositor/palettes/palette_table.h"

namespace corvanta::compositor::drawing::minimap {

namespace {

// Round caps also hide the seams where a trail is stroked piece by piece.
Stroke route_stroke(Rgba c, float w) { return Stroke{c, w, LineCap::Round, LineJoin::Miter}; }
// Replaces the alpha; callers that want the colour's own alpha multiply it in.
Rgba rgb(const Rgba& c, float a) { return {c.r, c.g, c.b, a}; }
// A drop shadow beside a line of width w: faint light lines stay visible over bright or mid-grey
// footage, where the look's own colours alone disappear. It is offset, not under the line, so the
// line itself keeps its contrast over dark footage and dark panels. Widths and offsets are px of
// a 1080-line frame, in proportion to the frame drawn (legible_px): a preview drawn smaller is the
// file's frame scaled down, its line no heavier.
constexpr float kShadowOffset = 2.0f;
// One scaled pixel wider than the line it belongs to, so a rim shows beside it.
Stroke shadow_stroke(float w, float opacity) { return route_stroke({0, 0, 0, 0.34f * opacity}, w + legible_px(1.0f)); }
// Only moved, never resized, so the shadow's path has exactly the shape of the line's.
RectF shadow_box(const RectF& b) {
    const float d = legible_px(kShadowOffset);
    return {b.x + d, b.y + d, b.w, b.h};
}
// On the looks' dark panel a shadow shows nothing: a faint light glow under the line lifts it.
Stroke panel_glow(float w, float opacity) { return route_stroke({1, 1, 1, 0.1f * opacity}, w + legible_px(3.0f)); }
// The route's width factor in px of the frame drawn.
float line_scale(const MinimapArgs& a) { return a.width_factor * legible_px(1.0f); }

// The whole route is the same every frame: kept once and put back.
void stroke_outlines(DrawTarget& f, const RouteProfile& r, const RectF& box, std::optional<Stroke> shadow,
                     std::initializer_list<Stroke> strokes) {
    // A single point has no outline to stroke.
    if (r.points.size() < 2) return;
    // Nothing that depends on the progress may be drawn inside, as the layer outlives the frame.
    draw_static_layer(f, StaticLayer::RouteOutline, [&](DrawTarget& target) {
        if (shadow) target.stroke(outline_path(r, shadow_box(box)), *shadow);
        const Path path = outline_path(r, box);
        // Painted in the order given, so callers list the wide faint stroke before the narrow one.
        for (const auto& s : strokes) target.stroke(path, s);
    });
}

// At progress 0 nothing has been travelled and nothing is stroked. Looks call this twice, first
// wide and faint, then narrow and strong, to get a glowing line.
void stroke_progress(DrawTarget& f, const RouteProfile& r, const RectF& box, float progress, Rgba c, float w) {
    if (progress > 0.0f && r.points.size() >= 2) f.stroke(travelled_route_path(r, box, progress), route_stroke(c, w));
}

// Has to come before the trail's own strokes, or it would darken them.
void shadow_progress(DrawTarget& f, const RouteProfile& r, const RectF& box, float progress, float w, float opacity) {
    if (progress > 0.0f && r.points.size() >= 2)
        f.stroke(travelled_route_path(r, shadow_box(box), progress), shadow_stroke(w, opacity));
}

void draw_position_marker(DrawTarget& f, const RouteProfile& r, const RectF& box, float progress, Rgba dot, float radius,
                          std::optional<Rgba> halo) {
    // The position is in fractions of the route's box, so it must get the same box as the outline.
    // A route that gives no position gets no marker.
    const auto p = r.point_at_fraction(progress);
    if (!p) return;
    const PointF c{box.x + p->first * box.w, box.y + p->second * box.h};
    // The discs go from large to small: a halo of twice the radius, the dot, then a white core of
    // 0.4 of it.
    if (halo) f.fill(Path::circle(c, 2.0f * radius), *halo);
    f.fill(Path::circle(c, radius), dot);
    f.fill(Path::circle(c, 0.4f * radius), {1, 1, 1, 1});
}

bool draws_route(const MinimapArgs& a) { return a.layer != MinimapLayer::Marker; }
// The marker needs a known position as well as a layer that includes it.
bool draws_marker(const MinimapArgs& a) { return a.layer != MinimapLayer::Route && a.has_position; }

void draw_modern(DrawTarget& f, const MinimapArgs& a, const RouteProfile& r) {
    const float o = a.opacity, k = line_scale(a);
    const Rgba base = a.base_colour ? *a.base_colour : Rgba{1, 1, 1, 1};
    const Rgba travel = a.progress_colour ? *a.progress_colour : a.context->accent_color;
    // The aspect is read from r, the route as turned, so a rotated map is fitted by its new
    // proportions.
    const RectF box = fit_route_box(plot_box(a.rect, 0.05f), r.aspect);
    if (draws_route(a)) {
        // The route ahead a muted tint of the base colour, opaque enough to carry the dark casing: at
        // a quarter of its alpha it was the grey of grey footage and vanished there.
        const Rgba ahead{0.72f * base.r, 0.72f * base.g, 0.72f * base.b, 0.9f * o};
        // The faint stroke of 4 k lies under the line of 1.5 k as a soft edge; the shadow goes
        // beneath both.
        stroke_outlines(f, r, box, shadow_stroke(1.5f * k, o),
                        {route_stroke(rgb(base, 0.08f * o), 4.0f * k), route_stroke(ahead, 1.5f * k)});
        // Drawn after the outline so that the travelled part covers the route ahead.
        if (a.show_trail) {
            shadow_progress(f, r, box, a.progress, 2.0f * k, o);
            stroke_progress(f, r, box, a.progress, rgb(travel, 0.2f * o), 5.0f * k);
            stroke_progress(f, r, box, a.progress, rgb(travel, 0.9f * o), 2.0f * k);
        }
    }
    if (draws_marker(a)) {
        const Rgba dot = a.dot_colour ? *a.dot_colour : travel;
        draw_position_marker(f, r, box, a.progress, rgb(dot, o), a.dot_scale * 0.025f * a.rect.w, rgb(dot, 0.3f * o));
    }
}

// Colours the trail by blending between two ends along the travelled part, which is why it is
// stroked one segment at a time instead of as one path.
void draw_gradient_fill(DrawTarget& f, const MinimapArgs& a, const RouteProfile& r) {
    const float o = a.opacity, k = line_scale(a);
    const auto pal = AccentPalette::from_accent(a.context->gradient_accent_color);
    // A chosen progress colour fills both ends, so the trail is then of one colour.
    const Rgba end0 = a.progress_colour ? *a.progress_colour : pal.accent;
    const Rgba end1 = a.progress_colour ? *a.progress_colour : pal.accent_secondary;
    const Rgba route = a.base_colour ? *a.base_colour : a.context->secondary_text_color;
    const RectF box = fit_route_box(plot_box(a.rect, 0.02f), r.aspect);
    const Stroke line = route_stroke(rgb(route, 0.3f * o * route.a), 2.0f * k);
    if (draws_route(a)) {
        // On the dark backdrop the light glow takes the place of the shadow; the trail below
        // leaves its shadow out for the same reason.
        if (a.show_background)
            stroke_outlines(f, r, box, std::nullopt, {panel_glow(2.0f * k, o), line});
        else
            stroke_outlines(f, r, box, shadow_stroke(2.0f * k, o), {line});
    }
    const auto& pts = r.points;
    if (draws_route(a) && a.show_trail && !a.show_background) shadow_progress(f, r, box, a.progress, 2.5f * k, o);
    if (draws_route(a) && a.show_trail && a.progress > 0.0f) {
        struct Item {
            // The route point this item stands for, kept so that a break in the route can be
            // recognised once the items are lined up.
            std::size_t index;
            PointF point;
            float fraction;
        };
        std::vector<Item> items;
        auto place = [&](float px, float py) { return PointF{box.x + px * box.w, box.y + py * box.h}; };
        // Takes the points up to the progress and stops at the first one beyond it, which relies
        // on progress rising along the route.
        for (std::size_t i = 0; i < pts.size() && !(pts[i].progress > a.progress); ++i)
            items.push_back({i, place(pts[i].x, pts[i].y), pts[i].progress});
        // The trail ends at the interpolated position, under the marker, rather than at the last
        // point passed.
        if (const auto p = r.point_at_fraction(a.progress)) {
            // The end takes the index of the point it is heading for. Between points 2 and 3 that
            // is 3, so a break at 3 is recognised for this last piece too.
            std::size_t j = 0;
            while (j < pts.size() && pts[j].progress < a.progress) ++j;
            // With every point behind the progress the index would run past the end, so the last
            // point is used.
            if (j == pts.size()) j = pts.size() - 1;
            items.push_back({j, place(p->first, p->second), a.progress});
        }
        for (std::size_t i = 1; i < items.size(); ++i) {
            const auto& p0 = items[i - 1];
            const auto& p1 = items[i];
            // A break at index 3 means that no line joins points 2 and 3. Equal indices occur when
            // the progress falls exactly on a point, and then there is no gap to skip. The search
            // needs the breaks in ascending order.
            if (p1.index != p0.index && std::binary_search(r.breaks.begin(), r.breaks.end(), p1.index)) continue;
            // Measured against the travelled part, not the whole route: at progress 0.5 a segment
            // starting at 0.25 gets t = 0.5. The trail's condition above keeps the divisor
            // positive.
            const float t = p0.fraction / a.progress;
            const Rgba c{end0.r + (end1.r - end0.r) * t, end0.g + (end1.g - end0.g) * t, end0.b + (end1.b - end0.b) * t,
                         0.9f * o};
            f.stroke(Path::line(p0.point, p1.point), route_stroke(c, 2.5f * k));
        }
    }
    if (draws_marker(a)) {
        const Rgba dot = a.dot_colour ? *a.dot_colour : end1;
        draw_position_marker(f, r, box, a.progress, rgb(dot, o * dot.a), 0.025f * a.rect.w * a.dot_scale, std::nullopt);
    }
}

// Shows the route as 50 separate dots at equal steps of progress, so there is no outline to keep
// between frames.
void draw_led(DrawTarget& f, const MinimapArgs& a, const RouteProfile& r) {
    const float o = a.opacity;
    // The route still to ride reads over dark footage too: the dim green of the lit cells, not a
    // shade of the panel; the element's casing sets both off over bright footage.
    const Rgba unlit = a.base_colour ? *a.base_colour : Rgba{0.5f, 0.7f, 0.6f, 0.9f};
    const Rgba lit = a.progress_colour ? *a.progress_colour : Rgba{0.3f, 1.0f, 0.6f, 1.0f};
    const Rgba dot = a.dot_colour ? *a.dot_colour : Rgba{0.3f, 1.0f, 0.6f, 1.0f};
    const RectF box = fit_route_box(plot_box(a.rect, 0.05f), r.aspect);
    // The dots' radius comes from the element's width and the width factor, not from the line
    // scale of the other looks.
    const float A = 0.012f * a.rect.w * a.width_factor;
    // The steps run from 0 to 0.98. The layer test in the condition skips all the dots when only
    // the marker is wanted.
    for (int i = 0; i < 50 && draws_route(a); ++i) {
        const float fr = static_cast<float>(i) / 50.0f;
        const auto p = r.point_at_fraction(fr);
        if (!p) continue;
        const PointF c{box.x + p->first * box.w, box.y + p->second * box.h};
        // A dot lights once the progress reaches it: at 0.5 these are dots 0 to 25. With the trail
        // off they all stay unlit.
        if (a.show_trail && fr <= a.progress) {
            f.fill(Path::circle(c, 2.0f * A), rgb(lit, 0.2f * o * lit.a));
            f.fill(Path::circle(c, A), rgb(lit, lit.a * o));
        } else {
            // Unlit dots are smaller and have no glow, so the two kinds differ in more than
            // colour.
            f.fill(Path::circle(c, 0.8f * A), rgb(unlit, unlit.a * o));
        }
    }
    // This marker is left out at progress 0 and beyond 1, a test that draw_position_marker does
    // not make.
    if (!(a.progress > 0.0f && a.progress <= 1.0f) || !draws_marker(a)) return;
    const auto p = r.point_at_fraction(a.progress);
    if (!p) return;
    const PointF c{box.x + p->first * box.w, box.y + p->second * box.h};
    const float rr = a.dot_scale * 0.025f * a.rect.w;
    // Largest disc first, so that each smaller and stronger one stays visible on top.
    f.fill(Path::circle(c, 3.0f * rr), rgb(dot, 0.15f * o * 0.4f));
    f.fill(Path::circle(c, 2.0f * rr), rgb(dot, 0.3f * o * 0.4f));
    f.fill(Path::circle(c, 1.3f * rr), rgb(dot, 0.5f * o * dot.a));
    f.fill(Path::circle(c, rr), rgb(dot, dot.a * o));
    f.fill(Path::circle(c, 0.4f * rr), {1, 1, 1, 0.9f * o});
}

Rgba cyberpunk_travel(const MinimapArgs& a) {
    // A chosen progress colour wins over the palette of the context. The result also colours the
    // marker when no dot colour is set.
    if (a.progress_colour) return *a.progress_colour;
    return elevation::cyberpunk_colour(*a.context, 0.75f, {0.769f, 0.314f, 0.188f, 1.0f});
}

void draw_cyberpunk(DrawTarget& f, const MinimapArgs& a, const RouteProfile& r) {
    const float o = a.opacity, k = line_scale(a);
    const Rgba travel = cyberpunk_travel(a);
    const Rgba base = a.base_colour ? *a.base_colour : Rgba{1, 1, 1, 1};
    const RectF box = fit_route_box(plot_box(a.rect, 0.05f), r.aspect);
    const Stroke line = route_stroke(rgb(base, 0.15f * o), 1.5f * k);
    if (draws_route(a)) {
        // As in the gradient look, the backdrop decides between glow and shadow.
        if (a.show_background)
            stroke_outlines(f, r, box, std::nullopt, {panel_glow(1.5f * k, o), line});
        else
            stroke_outlines(f, r, box, shadow_stroke(1.5f * k, o), {line});
        if (a.show_trail) {
            if (!a.show_background) shadow_progress(f, r, box, a.progress, 2.0f * k, o);
            stroke_progress(f, r, box, a.progress, rgb(travel, 0.25f * o), 5.0f * k);
            stroke_progress(f, r, box, a.progress, rgb(travel, 0.9f * o), 2.0f * k);
        }
    }
    // Trail and marker are separate choices: with the trail off the dot still shows the position.
    if (draws_marker(a)) {
        const Rgba dot = a.dot_colour ? *a.dot_colour : travel;
        draw_position_marker(f, r, box, a.progress, rgb(dot, o * dot.a), 0.025f * a.rect.w * a.dot_scale,
                             rgb(dot, o * 0.4f * dot.a));
    }
}

}  // namespace

RectF plot_box(const RectF& rect, float k) {
    // The margin comes from the width: a wide, low element would get a negative plot height.
    const float m = k * rect.w;
    // A box of 400 by 30 with k = 0.05 has a margin of 20, and the height of -10 becomes 0;
    // fit_route_box then returns the box as it is.
    return {rect.x + m, rect.y + m, rect.w - 2.0f * m, std::fmax(rect.h - 2.0f * m, 0.0f)};
}

// Gives the largest box of the route's proportions that fits, centred. The aspect is width over
// height: in 200 by 100 an aspect of 1 gives 100 by 100 moved 50 right, and an aspect of 4 gives
// 200 by 50 moved 25 down.
RectF fit_route_box(const RectF& box, float aspect) {
    // A route without width, an aspect that is not finite or an empty box cannot be scaled, so the
    // box is used whole. The negated tests catch NaN too.
    if (!(aspect > 1e-6f) || !std::isfinite(aspect) || !(box.w > 0.0f) || !(box.h > 0.0f)) return box;
    const float scale = std::fmin(box.w / aspect, box.h);  // plot pixels per unit of route height
    const float w = aspect * scale, h = scale;
    return {box.x + 0.5f * (box.w - w), box.y + 0.5f * (box.h - h), w, h};
}

void draw_minimap(DrawTarget& frame, const MinimapArgs& a) {
    // The looks use the context unchecked, and the negated test also rejects a NaN size.
    if (!(a.rect.w >= 1.0f && a.rect.h >= 1.0f) || !a.context) return;
    using enum style::MiniMapStyle;
    // Left out for the marker layer, where it would cover a route drawn by an earlier call.
    const bool backdrop =
        a.layer != MinimapLayer::Marker && a.show_background && (a.style == GradientFill || a.style == Cyberpunk);
    if (backdrop) frame.fill(Path::rectangle(a.rect), {0, 0, 0, 0.55f * a.opacity});
    // The cyberpunk look words its messages in the built-in style.
    static const ElementStyleContext builtin = ElementStyleContext::default_context();
    const ElementStyleContext& message_style = a.style == Cyberpunk ? builtin : *a.context;
    // A call for the marker alone stays silent, so that drawing the layers one after the other
    // does not write the message twice.
    const bool words = a.layer != MinimapLayer::Marker;
    if (!a.route) return words ? draw_centered_message(frame, a.rect, "No data", a.opacity, message_style) : void();
    // The looks are entered with at least two points.
    if (a.route->points.size() < 2)
        return words ? draw_centered_message(frame, a.rect, "No GPS", a.opacity, message_style) : void();
    // Holds the turned copy for as long as r refers to it, so it must live until the look has been
    // drawn.
    std::optional<RouteProfile> turned;
    // A rotation this close to 0 is ignored, which spares the copy.
    if (std::fabs(a.rotation) > 0.001f) turned = a.route->rotated(a.rotation);
    const RouteProfile& r = turned ? *turned : *a.route;
    switch (a.style) {
        case GradientFill: return draw_gradient_fill(frame, a, r);
        case Led: return draw_led(frame, a, r);
        case Cyberpunk: return draw_cyberpunk(frame, a, r);
        default: return draw_modern(frame, a, r);
    }
}

}  // namespace corvanta::compositor::drawing::minimap
