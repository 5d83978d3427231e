/*
 * Turns an element's normalised size, anchor and position into rectangles, and works out its
 * opacity over time. The shape comes from effective_aspect_ratio, sized_box turns it into a width
 * and height, and pixel_rect places that box by the anchor. rect_in_video builds on pixel_rect by
 * fitting the video picture into the canvas first. clamp_position repeats the sizing in frame
 * fractions, so a change to the sizing rules in sized_box or pixel_rect has to be matched there. A
 * measured size, when present, replaces the computed one in both pixel_rect and clamp_position.
 */
#include "compositor/layout/overlay_element.h"

#include <cmath>

#include "core/numeric.h"

namespace corvanta::compositor::layout {

namespace {

using style::MetricStyle;
using style::SpeedometerStyle;

// Width over height for each gauge style. The final return covers a value that matches no
// enumerator.
float speed_gauge_aspect(SpeedometerStyle s) {
    switch (s) {
        case SpeedometerStyle::Cyberpunk: return 3.13f;
        case SpeedometerStyle::Editorial: return 1.15f;
        case SpeedometerStyle::RaceBroadcast: return 0.77f;
        case SpeedometerStyle::VoxelLuxe:
        case SpeedometerStyle::PixelGlow: return 2.05f;
        case SpeedometerStyle::FlightCorridor: return 1.4f;
        case SpeedometerStyle::Minimal:
        case SpeedometerStyle::ApexChronograph:
        case SpeedometerStyle::Modern:
        case SpeedometerStyle::GradientRing:
        case SpeedometerStyle::SegmentedLed: return 1.0f;
    }
    return 1.0f;
}

bool in_center_column(Anchor a) { return a == Anchor::TopCenter || a == Anchor::Center || a == Anchor::BottomCenter; }
bool in_right_column(Anchor a) { return a == Anchor::TopRight || a == Anchor::CenterRight || a == Anchor::BottomRight; }
bool in_middle_row(Anchor a) { return a == Anchor::CenterLeft || a == Anchor::Center || a == Anchor::CenterRight; }
bool in_bottom_row(Anchor a) { return a == Anchor::BottomLeft || a == Anchor::BottomCenter || a == Anchor::BottomRight; }

float non_negative(float v) { return std::isnan(v) ? 0.0f : std::fmax(v, 0.0f); }

// A route map's box takes the shape of its route up to this far from square either way: a ride
// going straight north or east still leaves its line and marker room across.
constexpr float kRouteShapeLimit = 4.0f;

bool is_route_map(OverlayType k) { return k == OverlayType::MiniMap || k == OverlayType::TrackMap; }

// A route map without a stored height takes the shape of the route it draws, whatever brought
// the ride, or the shape a ride gave it when there is no route to draw.
bool shaped_by_route(const OverlayElement& e) {
    // NormalizedSize starts with a height of 0.15, so an element fresh from create does not take
    // its route's shape until that height is unset.
    return is_route_map(e.overlay_type) && (e.drawn_route_shape.value || e.aspect_ratio_override) && !e.size.height;
}

}  // namespace

// Everything but the id and kind comes from the member initializers, so changing one of those also
// changes new elements.
OverlayElement OverlayElement::create(OverlayType kind) {
    OverlayElement e;
    e.id = ElementId::new_v4();
    e.overlay_type = kind;
    return e;
}

// The first matching rule wins, so the order is the precedence: a speed gauge with a known style
// returns before aspect_ratio_override is read, and that override in turn beats the metric style
// rules below it.
float OverlayElement::effective_aspect_ratio(std::optional<SpeedometerStyle> speedometer,
                                             std::optional<MetricStyle> metric) const {
    using enum OverlayType;
    const OverlayType k = overlay_type;
    // The caller's resolved metric style comes first; the element's own override fills in when
    // none is passed.
    const std::optional<MetricStyle> m = metric ? metric : override_metric_style(*this);

    if ((k == SpeedGauge || k == Power) && has_angular_side_gauge_override(*this)) return 0.52f;
    if (k == SpeedGauge && speedometer) return speed_gauge_aspect(*speedometer);
    if (is_route_map(k) && drawn_route_shape.value) return *drawn_route_shape.value;
    if (aspect_ratio_override) return *aspect_ratio_override;
    // Either source is enough, and Anime is tested before Apex: a graph whose metric is Apex but
    // whose own graph style is Anime gets 1.5.
    if (k == ElevationGraph && (m == MetricStyle::Anime || style.elevation_graph_style == style::ElevationGraphStyle::Anime))
        return 1.5f;
    // Taller than the model, so that a band under it holds its title at a legible size.
    if (k == ElevationGraph && (m == MetricStyle::Apex || style.elevation_graph_style == style::ElevationGraphStyle::Apex))
        return 2.6f;
    if (m == MetricStyle::Apex) {
        // Taller than the models, so that a band under each holds its title at a legible size.
        if (k == Power || k == Cadence) return 0.78f;
        if (k == HeartRate) return 1.25f;
    } else if (m == MetricStyle::Anime && (k == HeartRate || k == Power || k == Cadence)) {
        return 1.5f;
    }
    if (is_single_value_metric(k) && (m == MetricStyle::RaceBroadcast || ((k == AverageSpeed || k == SectionAvgSpeed) &&
                                                                          speedometer == SpeedometerStyle::RaceBroadcast)))
        return 0.77f;
    if (k == SegmentProgress && override_segment_theme(*this) == segment_overlay::ThemeType::RetroPixel) return 1.66f;
    return default_aspect_ratio(k);
}

drawing::SizeF OverlayElement::sized_box(float width, float height, std::optional<SpeedometerStyle> speedometer,
                                         std::optional<MetricStyle> metric) const {
    const float w = size.width * width;
    if (size.height) return {w, *size.height * height};
    if (!shaped_by_route(*this)) return {w, w / effective_aspect_ratio(speedometer, metric)};
    // The route's shape inside the box the width gives at the kind's own shape, and inside the
    // frame: a tall, thin ride's height from the width alone would run far past both.
    const float room_w = std::fmin(w, width);
    // With a width of 384 px, a kind shape of 1 and a 1080 px high frame, the room is 384 x 384. A
    // route shape of 2 then gives 384 x 192, and a shape of 0.1, limited to 0.25, gives 96 x 384.
    const float room_h = std::fmin(w / default_aspect_ratio(overlay_type), height);
    float shape = drawn_route_shape.value ? *drawn_route_shape.value : *aspect_ratio_override;
    // Zero, negative, NaN and infinite shapes fall back to the kind's own shape. This has to
    // precede the clamp, which would otherwise treat zero or infinity as an extremely thin or wide
    // route.
    if (!(shape > 0.0f) || !std::isfinite(shape)) shape = default_aspect_ratio(overlay_type);
    shape = clamp_to(shape, 1.0f / kRouteShapeLimit, kRouteShapeLimit);
    const float h = std::fmin(room_h, room_w / shape);
    return {h * shape, h};
}

drawing::RectF OverlayElement::pixel_rect(float width, float height, std::optional<SpeedometerStyle> speedometer,
                                          std::optional<MetricStyle> metric) const {
    float w = 0.0f;
    float h = 0.0f;
    if (const auto& measured = measured_size.value) {
        w = measured->first * width;
        h = measured->second * height;
    } else {
        const auto box = sized_box(width, height, speedometer, metric);
        w = box.w;
        h = box.h;
    }
    const float px = position.x * width;
    const float py = position.y * height;
    // The position is the element's centre in a centred column, the gap to the right edge in a
    // right column, and the left edge otherwise. For x = 0.1, a 1000 px frame and a 200 px
    // element, the left edge lands at 0, 700 or 100 respectively. Rows work the same way.
    const float x = in_center_column(anchor) ? px - w / 2.0f : in_right_column(anchor) ? width - px - w : px;
    const float y = in_middle_row(anchor) ? py - h / 2.0f : in_bottom_row(anchor) ? height - py - h : py;
    return {x, y, w, h};
}

NormalizedPosition OverlayElement::clamp_position(NormalizedPosition proposed, float frame_aspect,
                                                  std::optional<SpeedometerStyle> speedometer,
                                                  std::optional<MetricStyle> metric) const {
    float w = 0.0f;
    float h = 0.0f;
    if (const auto& measured = measured_size.value) {
        w = measured->first;
        h = measured->second;
    } else if (shaped_by_route(*this) && frame_aspect > 0.0f) {
        // Sized in a frame frame_aspect wide and 1 high: the height is a fraction already.
        const auto box = sized_box(frame_aspect, 1.0f, speedometer, metric);
        w = box.w / frame_aspect;
        h = box.h;
    } else {
        w = size.width;
        // Multiplying by frame_aspect turns a fraction of the width into one of the height: width
        // 0.2 at 16:9 with aspect 2 gives about 0.178, the same as 192 px of 1080.
        h = size.height ? *size.height : size.width * frame_aspect / effective_aspect_ratio(speedometer, metric);
    }
    // std::fmax ignores a NaN operand, as the bounds must.
    const auto bounds = [](float extent, bool centred) {
        // An extent of 0.2 allows 0 to 0.8 from an edge, or 0.1 to 0.9 when centred. For an
        // element larger than the frame the upper bound is raised to the lower one, which pins it
        // to a single position.
        return centred ? std::pair{extent / 2.0f, std::fmax(extent / 2.0f, 1.0f - extent / 2.0f)}
                       : std::pair{0.0f, std::fmax(0.0f, 1.0f - extent)};
    };
    const auto [xlo, xhi] = bounds(w, in_center_column(anchor));
    const auto [ylo, yhi] = bounds(h, in_middle_row(anchor));
    // A NaN coordinate ends up at the lower bound.
    return {std::fmin(xhi, std::fmax(xlo, proposed.x)), std::fmin(yhi, std::fmax(ylo, proposed.y))};
}

drawing::RectF OverlayElement::rect_in_video(float canvas_width, float canvas_height, float video_aspect,
                                             std::optional<VideoCrop> crop, std::optional<SpeedometerStyle> speedometer,
                                             std::optional<MetricStyle> metric) const {
    constexpr float kDefaultAspect = 16.0f / 9.0f;
    const float cw = non_negative(canvas_width);
    const float ch = non_negative(canvas_height);
    const float a = (std::isfinite(video_aspect) && video_aspect > 0.0f) ? video_aspect : kDefaultAspect;

    float vw = 0.0f;
    float vh = 0.0f;
    float ox = 0.0f;
    float oy = 0.0f;
    // An empty canvas leaves the picture at 0 x 0 and avoids dividing by a zero height.
    if (cw > 0.0f && ch > 0.0f) {
        // A picture wider than the canvas fills its width and is centred vertically: aspect 2 in
        // 1000 x 1000 gives 1000 x 500 with oy = 250.
        if (a > cw / ch) {
            vw = cw;
            vh = cw / a;
            oy = (ch - vh) / 2.0f;
        } else {
            vw = a * ch;
            vh = ch;
            ox = (cw - vw) / 2.0f;
        }
    }
    drawing::RectF r = pixel_rect(vw, vh, speedometer, metric);
    // The letterbox offsets apply just here; a cropped picture covers the whole canvas and has no
    // bars.
    if (!crop) return {r.x + ox, r.y + oy, r.w, r.h};

    const float ratio = vh > 0.0f ? vw / vh : kDefaultAspect;
    const float out = crop->output_aspect;
    float frac_x = 1.0f, frac_y = 1.0f, start_x = 0.0f, start_y = 0.0f;
    // The crop trims one axis. A 1600 x 900 picture cropped to aspect 1 keeps 0.5625 of its width,
    // and focus 0.5 starts it at 0.21875, or 350 px. Focus 0 keeps the left edge and 1 the right.
    if (ratio > out) {
        frac_x = out / ratio;
        start_x = (1.0f - frac_x) * crop->focus_x;
    } else if (out > ratio) {
        frac_y = ratio / out;
        start_y = (1.0f - frac_y) * crop->focus_y;
    }
    // The floors of 1 px keep the divisors below from being zero.
    const float pw = std::fmax(vw, 1.0f);
    const float ph = std::fmax(vh, 1.0f);
    const float dx = std::fmax(pw * frac_x, 1.0f);
    const float dy = std::fmax(ph * frac_y, 1.0f);
    const float offx = pw * start_x;
    const float offy = ph * start_y;
    return {(r.x - offx) * cw / dx, (r.y - offy) * ch / dy, r.w * cw / dx, r.h * ch / dy};
}

// ---- style override --------------------------------------------------------------------------

std::optional<style::MetricStyle> override_metric_style(const OverlayElement& e) {
    if (!e.style_override) return std::nullopt;
    // get_if yields null when the payload holds another alternative, so a different sort of
    // override reads as none.
    if (const auto* m = std::get_if<style::MetricStyle>(&e.style_override->payload)) return *m;
    return std::nullopt;
}

std::optional<segment_overlay::ThemeType> override_segment_theme(const OverlayElement& e) {
    if (!e.style_override) return std::nullopt;
    if (const auto* t = std::get_if<segment_overlay::ThemeType>(&e.style_override->payload)) return *t;
    return std::nullopt;
}

bool has_angular_side_gauge_override(const OverlayElement& e) {
    return e.style_override && e.style_override->kind() == style::StyleOverrideKind::AngularSideGauge;
}

// The fade-in lies inside the window, while the fade-out follows end, so the element stays partly
// visible until end + fade_out. A fade of zero length makes its branch unreachable, which also
// avoids dividing by zero.
float VisibilityWindow::opacity_at(double t) const {
    const double in = fade_in;
    const double out = fade_out;
    if (t < start) return 0.0f;
    if (t < start + in) {
        const float u = clamp_to(static_cast<float>((t - start) / in), 0.0f, 1.0f);
        const float v = 1.0f - u;
        // Halfway through the fade-in, v is 0.5 and the opacity is already 0.875.
        return 1.0f - v * v * v;
    }
    if (t < end) return 1.0f;
    if (t < end + out) {
        const float u = clamp_to(static_cast<float>((t - end) / out), 0.0f, 1.0f);
        const float v = 1.0f - u;
        // This falls from 1 at end, quickly at first: halfway through the fade-out it is 0.125.
        return (v * v * v - 1.0f) + 1.0f;
    }
    return 0.0f;
}

}  // namespace corvanta::compositor::layout
