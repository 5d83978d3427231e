#pragma once
// One overlay placed on the video: kind, anchor, normalised position and size, visibility, and
// the geometry every drawing target shares (aspect rules, pixel rectangle, clamping, the
// rectangle inside a letterboxed or cropped picture). Plain data; copies are deep.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "compositor/drawing/geometry.h"
#include "compositor/layout/overlay_type.h"
#include "compositor/style/style_enums.h"
#include "compositor/style_records/instance_style.h"
#include "compositor/style_records/style_override.h"
#include "project/project_enums.h"
#include "telemetry/track_id.h"

namespace corvanta::compositor::layout {

using project::Anchor;

// A value the canvas works out for drawing and keeps on the element: never written and not part of
// what the element is, so elements alike but for it are equal.
template <typename T>
struct DrawingOnly {
    T value{};
    bool operator==(const DrawingOnly&) const { return true; }
};
using project::LottiePlaybackMode;
using project::VisibilityMode;
using ElementId = telemetry::Uuid;

// Fractions of the frame, read through the anchor (see pixel_rect).
struct NormalizedPosition {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const NormalizedPosition&) const = default;
};

// Width as a fraction of the frame width; without a height the height follows from the width and
// the element's effective aspect ratio.
struct NormalizedSize {
    float width = 0.15f;
    std::optional<float> height = 0.15f;
    bool operator==(const NormalizedSize&) const = default;
};

// Time span of a timed element (seconds of playhead time). The initializers are the file
// reader's defaults for missing fades.
struct VisibilityWindow {
    double start = 0.0;
    double end = 0.0;
    float fade_in = 0.3f;
    float fade_out = 0.3f;
    bool operator==(const VisibilityWindow&) const = default;

    // The fade factor at timeline time t (0..1): an ease-out cubic from start, full until end, then
    // a cubic fade over fade_out after end.
    [[nodiscard]] float opacity_at(double t) const;
};

// Animation settings of a `lottie` element. The initializers are the file reader's defaults.
struct LottieConfig {
    std::string animation_id;
    LottiePlaybackMode playback_mode = LottiePlaybackMode::PlayOnce;
    float speed = 1.0f;
    double time_offset = 0.0;
    bool operator==(const LottieConfig&) const = default;
};

// The output crop of the export preview: output aspect and the crop focus (fractions 0..1).
struct VideoCrop {
    float output_aspect = 16.0f / 9.0f;
    float focus_x = 0.5f;
    float focus_y = 0.5f;
};

struct OverlayElement {
    ElementId id;
    OverlayType overlay_type = OverlayType::GhostDelta;
    bool visible = true;
    bool locked = false;
    NormalizedPosition position;
    Anchor anchor = Anchor::TopLeft;
    NormalizedSize size;
    float opacity = 1.0f;
    std::optional<LottieConfig> lottie_config;
    VisibilityMode visibility_mode = VisibilityMode::AlwaysOn;
    std::optional<VisibilityWindow> visibility_window;
    bool snap_disabled = false;
    std::optional<style::StyleOverride> style_override;
    std::optional<bool> bold_labels;
    std::optional<bool> icon_labels;
    std::optional<float> aspect_ratio_override;
    // The element's own style settings; every field unset by default.
    style::InstanceStyle style;
    // A measured normalised (width, height) that replaces `size` and the aspect rules.
    DrawingOnly<std::optional<std::pair<float, float>>> measured_size;
    // A route map's shape as drawn now (its route turned and cut to the range), in place of
    // `aspect_ratio_override`, which keeps the shape a Strava ride gave it when it was loaded.
    DrawingOnly<std::optional<float>> drawn_route_shape;

    // A new element of that kind with a fresh version-4 id, visible, unlocked, at (0, 0)
    // top-left, 0.15 x 0.15, opacity 1, always on, nothing else set.
    [[nodiscard]] static OverlayElement create(OverlayType kind);

    // Width over height used to derive a missing height. `speedometer` is the speed gauge style in
    // effect for the element; `metric` its resolved metric style.
    [[nodiscard]] float effective_aspect_ratio(std::optional<style::SpeedometerStyle> speedometer,
                                               std::optional<style::MetricStyle> metric) const;

    // The element's size in a frame of width x height pixels from its own size alone (no measured
    // size): its width, and its height or the one its aspect gives. A route map whose route set its
    // aspect takes that shape inside the box its width gives at the kind's own shape, and inside
    // the frame.
    [[nodiscard]] drawing::SizeF sized_box(float width, float height, std::optional<style::SpeedometerStyle> speedometer,
                                           std::optional<style::MetricStyle> metric) const;

    // The element's rectangle in a frame of width x height pixels, top-left origin.
    [[nodiscard]] drawing::RectF pixel_rect(float width, float height, std::optional<style::SpeedometerStyle> speedometer,
                                            std::optional<style::MetricStyle> metric) const;

    // A proposed position moved so that the element stays inside the frame; `frame_aspect` is the
    // frame's width over its height.
    [[nodiscard]] NormalizedPosition clamp_position(NormalizedPosition proposed, float frame_aspect,
                                                    std::optional<style::SpeedometerStyle> speedometer,
                                                    std::optional<style::MetricStyle> metric) const;

    // The element's rectangle in canvas pixels when the video picture (aspect `video_aspect`, 16:9
    // when unknown or invalid) is fitted into the canvas; with a crop, the visible part of the
    // picture is stretched over the whole canvas.
    [[nodiscard]] drawing::RectF rect_in_video(float canvas_width, float canvas_height, float video_aspect,
                                               std::optional<VideoCrop> crop, std::optional<style::SpeedometerStyle> speedometer,
                                               std::optional<style::MetricStyle> metric) const;

    bool operator==(const OverlayElement&) const = default;
};

// The metric style and segment theme an element's override names, if any.
[[nodiscard]] std::optional<style::MetricStyle> override_metric_style(const OverlayElement& e);
[[nodiscard]] std::optional<segment_overlay::ThemeType> override_segment_theme(const OverlayElement& e);
[[nodiscard]] bool has_angular_side_gauge_override(const OverlayElement& e);

}  // namespace corvanta::compositor::layout
