/*
 * Turns overlay elements of the preview canvas into GPU primitives that fill the area they are
 * placed in. For one step of a render plan, gpu_step_layer finds the element, works out its
 * opacity and builds either an angular gauge or a speed trail from the current telemetry sample.
 * An empty result means that the step has nothing to draw here. A second kind of layer, from
 * gauge_prune_layer, carries the ids of the gauges still in the layout, and goes with the gauge
 * layers through the slot number.
 */
#include "app/views/gpu_layers.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "compositor/canvas/render_pass.h"
#include "compositor/canvas/render_plan.h"
#include "compositor/gpu_effects/preview_primitives.h"
#include "compositor/headless/effect_inputs.h"

namespace corvanta::app::views::video {

namespace {

namespace fx = compositor::gpu_effects;
namespace render_plan = compositor::overlay::render_plan;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

// The look has to come from the style override, and the type has to be speed or power. Visibility
// is not asked, so a hidden gauge still counts as one.
bool is_gauge(const OverlayElement& e) {
    return (e.overlay_type == OverlayType::SpeedGauge || e.overlay_type == OverlayType::Power) && e.style_override &&
           std::holds_alternative<compositor::style::AngularSideGaugeLook>(e.style_override->payload);
}

// A stored configuration is used whole. Without one the side depends on the type: power goes to
// the right and speed to the left, so a pair of new gauges does not face the same way.
compositor::style::AngularSideGaugeConfig config_of(const OverlayElement& e) {
    if (e.style.angular_side_gauge) return *e.style.angular_side_gauge;
    compositor::style::AngularSideGaugeConfig c;
    c.handedness = e.overlay_type == OverlayType::Power ? compositor::style::GaugeHandedness::Right
                                                        : compositor::style::GaugeHandedness::Left;
    return c;
}

// The element's own opacity is clamped before it is multiplied by the visibility at the current
// time: 1.4 with a visibility of 0.5 gives 0.5, not 0.7.
float element_opacity(const compositor::overlay::OverlayCanvas& canvas, const OverlayElement& e) {
    return compositor::overlay::visibility_factor(e, canvas.current_time) * std::clamp(e.opacity, 0.0f, 1.0f);
}

float aspect_of(const compositor::overlay::OverlayCanvas& canvas) { return canvas.video_aspect.value_or(16.0f / 9.0f); }

std::array<float, 3> rgb(const compositor::drawing::Rgba& c) { return {c.r, c.g, c.b}; }

// Gathers what the gauge needs for one frame. With no usable reading the value stays unset and the
// frame is marked as not valid, but the maximum, fill and effect settings are still filled in.
fx::GaugeFrame gauge_frame(const compositor::overlay::OverlayCanvas& canvas, const OverlayElement& e, float opacity) {
    const auto config = config_of(e);
    const bool power = e.overlay_type == OverlayType::Power;
    const bool imperial = canvas.unit_system == 1;
    const auto& sample = canvas.current_sample;
    fx::GaugeFrame f;
    f.metric = power ? 1 : 0;
    // Power has a unit of its own, so the unit system matters for speed only.
    f.unit = power ? 5 : (imperial ? 1 : 0);
    f.handedness = static_cast<std::uint8_t>(config.handedness);
    f.variant = static_cast<std::uint8_t>(config.variant);
    f.opacity = opacity;
    // Speeds are stored in metres per second. The factors turn them into miles or kilometres per
    // hour: 10 becomes about 22.4 or exactly 36.
    const double to_unit = imperial ? 2.2369362920544 : 3.6;
    // The fallback equals 100 km/h, so an unset maximum reads 100 in metric units and about 62.1
    // in imperial ones.
    const double max_mps = canvas.styles.speed_gauge_max_mps.value_or(100.0 / 3.6);
    if (power) {
        f.maximum = static_cast<float>(canvas.styles.max_power_display);
        if (sample && sample->power_w) {
            f.value = static_cast<float>(*sample->power_w);
            f.power_w = *f.value;
        }
    } else {
        f.maximum = static_cast<float>(max_mps * to_unit);
        // A speed that is NaN or infinite is treated like a missing one, which keeps it out of the
        // value and the ratio.
        if (sample && sample->speed_mps && std::isfinite(*sample->speed_mps)) {
            f.speed_mps = static_cast<float>(*sample->speed_mps);
            f.value = static_cast<float>(*sample->speed_mps * to_unit);
        }
    }
    f.valid = f.value.has_value();
    // The test on the maximum prevents a division by zero. With the fallback maximum in metric
    // units, 20 m/s is 72 of 100 and gives 0.72, while 30 m/s is 108 and is held at 1.
    if (f.value && f.maximum > 0.0f) f.ratio = std::clamp(*f.value / f.maximum, 0.0f, 1.0f);
    if (sample) {
        f.sample_time = canvas.telemetry_time;
        f.distance_m = sample->distance_m;
    }
    const auto fill = compositor::headless::resolve_gauge_fill(config);
    f.fill_mode = static_cast<std::uint8_t>(fill.mode);
    f.fill_direction = static_cast<std::uint8_t>(fill.direction);
    f.fill_start_color = rgb(fill.start);
    f.fill_end_color = rgb(fill.end);
    f.fill_opacity = fill.opacity;
    // Options left unset take their defaults here: reaction, sparks and border flash are on,
    // continuous neon and power surge are off.
    f.reaction_enabled = config.reaction_enabled.value_or(true);
    f.sparks_enabled = config.sparks_enabled.value_or(true);
    f.border_flash_enabled = config.border_flash_enabled.value_or(true);
    f.reaction_intensity = config.reaction_intensity.value_or(1.0f);
    f.continuous_neon_enabled = config.continuous_neon_enabled.value_or(false);
    f.continuous_neon_threshold_mps = static_cast<float>(config.continuous_neon_threshold_mps.value_or(0.0));
    f.power_surge_enabled = config.power_surge_enabled.value_or(false);
    f.power_surge_threshold_watts = config.power_surge_threshold_watts.value_or(0.0f);
    return f;
}

ui::Element full(std::shared_ptr<ui::GpuPrimitive> p, std::string id) {
    auto el = ui::primitive(std::move(p));
    el.width(ui::Length::fill()).height(ui::Length::fill()).id(std::move(id));
    return el;
}

}  // namespace

std::optional<ui::Element> gpu_step_layer(const compositor::overlay::OverlayCanvas& canvas, std::uint8_t kind,
                                          std::size_t index, std::uint8_t slot) {
    if (index >= canvas.layout.elements.size()) return std::nullopt;
    const OverlayElement& e = canvas.layout.elements[index];
    const float opacity = element_opacity(canvas, e);
    // Written as a negated comparison so that a NaN opacity is turned away together with zero.
    if (!e.visible || !(opacity > 0.0f)) return std::nullopt;
    const auto ctx = fx::frame_ctx_at(canvas.current_time);
    if (kind == render_plan::kAngularSideGauge) {
        fx::AngularSideGaugePrimitive::Draw d{gauge_frame(canvas, e, opacity), e, ctx, aspect_of(canvas), slot};
        return full(std::make_shared<fx::AngularSideGaugePrimitive>(std::move(d)),
                    fmt::format("preview.gauge.{}", e.id.to_string()));
    }
    if (kind == render_plan::kSpeedTrail) {
        const auto& sample = canvas.current_sample;
        // A trail needs a finite speed and is left out without one, whereas the gauge above is
        // still drawn with no value.
        if (!sample || !sample->speed_mps || !std::isfinite(*sample->speed_mps)) return std::nullopt;
        const double max_mps = canvas.styles.speed_gauge_max_mps.value_or(100.0 / 3.6);
        // Both speeds are in metres per second, so the ratio needs no unit conversion. The floor
        // of 0.1 keeps a maximum of zero from dividing by zero.
        const float ratio = static_cast<float>(std::clamp(*sample->speed_mps / std::max(max_mps, 0.1), 0.0, 1.0));
        fx::SpeedTrailPrimitive::Draw d{e, ctx, ratio, ratio, opacity, aspect_of(canvas)};
        return full(std::make_shared<fx::SpeedTrailPrimitive>(std::move(d)), fmt::format("preview.trail.{}", e.id.to_string()));
    }
    return std::nullopt;
}

std::optional<ui::Element> gauge_prune_layer(const compositor::overlay::OverlayCanvas& canvas, std::uint8_t slot) {
    // Held by a shared pointer because the primitive keeps using the list after this function has
    // returned.
    auto live = std::make_shared<std::vector<telemetry::Uuid>>();
    for (const auto& e : canvas.layout.elements)
        if (is_gauge(e)) live->push_back(e.id);
    // With no gauge in the layout there is no layer at all, not a layer with an empty list.
    if (live->empty()) return std::nullopt;
    return full(std::make_shared<fx::AngularSideGaugePrunePrimitive>(slot, std::move(live)),
                fmt::format("preview.gauge_prune.{}", slot));
}

}  // namespace corvanta::app::views::video
