#pragma once
// The looks of the segment banner that announces a segment while the rider is on it. Every routine
// draws one entry and keeps nothing between frames.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "compositor/drawing/draw_target.h"
#include "compositor/palettes/accent_palette.h"
#include "compositor/segment_overlay/state.h"

namespace corvanta::compositor::segment_overlay::components::banner {

using drawing::DrawTarget;
using drawing::RectF;
using drawing::Rgba;
using state::SegmentOverlayEntry;

// The details line: distance and "6.4% avg", each when switched on, joined by three spaces.
[[nodiscard]] std::string details_text(const SegmentOverlayEntry& entry, const BannerConfig& config, bool metric);
// A profile longer than twice `columns` reduced to the lowest and highest sample of each column, in
// the order they occur; shorter profiles come back unchanged. Not-a-number samples become `fill`.
[[nodiscard]] std::vector<float> reduce_profile(std::span<const float> profile, float columns, float fill);

namespace gradient {
// The grade colour of the gradient look for an average grade in percent.
[[nodiscard]] Rgba grade_colour(float grade, float alpha);
void draw_gradient_banner_background(DrawTarget& frame, const RectF& rect, float alpha, const drawing::AccentPalette& palette);
void draw_gradient_banner(DrawTarget& frame, const SegmentOverlayEntry& entry, const BannerConfig& config, float x, float y,
                          float w, float h, float alpha, bool metric, const drawing::AccentPalette& palette);
}  // namespace gradient

namespace modern {
[[nodiscard]] Rgba grade_colour(float grade, float alpha);
void draw_modern_banner_background(DrawTarget& frame, const RectF& rect, float alpha);
void draw_modern_banner(DrawTarget& frame, const SegmentOverlayEntry& entry, const BannerConfig& config, float x, float y,
                        float w, float h, float alpha, bool metric, const Rgba& accent);
}  // namespace modern

}  // namespace corvanta::compositor::segment_overlay::components::banner

namespace corvanta::compositor::segment_overlay::components::banner::cyberpunk {

// The dark panel with two cut corners, its orange outline and the accent strip down the left edge.
void draw_cyberpunk_banner_backdrop(DrawTarget& frame, const RectF& rect, float alpha);
// Dashes 2 px high of width 0.0119 s every 0.0191 s across `width`.
void draw_dash_row(DrawTarget& frame, float x, float y, float width, float s, float alpha, const Rgba& colour);
// "CAT 4" .. "CAT 1", "HC" for categories 1..5; empty otherwise.
[[nodiscard]] std::string_view category_text(std::uint8_t category);
void draw_cyberpunk_banner(DrawTarget& frame, const SegmentOverlayEntry& entry, const BannerConfig& config, float x, float y,
                           float w, float h, float alpha, bool metric, const std::optional<drawing::Font>& font);

}  // namespace corvanta::compositor::segment_overlay::components::banner::cyberpunk

namespace corvanta::compositor::segment_overlay::components::banner::led {

// "CAT4" .. "HC" from the average grade (above 3 %); empty otherwise.
[[nodiscard]] std::string_view category_from_grade(float grade);
// At most 28 characters whole, else the first 25 and "...".
[[nodiscard]] std::string banner_name(std::string_view name);
void draw_led_banner_background(DrawTarget& frame, const RectF& rect, const SegmentColors& colours, float alpha);
void draw_led_banner(DrawTarget& frame, const SegmentOverlayEntry& entry, const BannerConfig& config,
                     const SegmentColors& colours, float x, float y, float w, float h, float alpha, bool metric);

}  // namespace corvanta::compositor::segment_overlay::components::banner::led
