#pragma once
// The looks of the segment result card shown when a segment is finished. Every routine draws one
// card into its rectangle and keeps nothing between frames.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compositor/drawing/draw_target.h"
#include "compositor/palettes/accent_palette.h"
#include "compositor/segment_overlay/state.h"

namespace corvanta::compositor::segment_overlay::components::result {

using drawing::DrawTarget;
using drawing::Font;
using drawing::RectF;
using drawing::Rgba;
using state::SegmentOverlayEntry;
using state::SegmentResult;

// Our icons: one path each on a 256-unit box.
extern const std::string_view kCrownIcon;
extern const std::string_view kTrophyIcon;
extern const std::string_view kTargetIcon;
extern const std::string_view kRocketIcon;

// The comparison pill a result shows, if any.
struct Pill {
    enum class Kind { Delta, Matched, FirstAttempt } kind = Kind::Delta;
    std::string_view label;  // "vs KOM" / "vs PR" for a delta pill
    float delta = 0.0f;
    bool operator==(const Pill&) const = default;
};
// KOM delta for a KOM when known, else the PR delta, else the first attempt; below a millisecond is a match.
[[nodiscard]] std::optional<Pill> choose_pill(const SegmentResult& result);
// A row value with no decimals (ties to even); the delta form leads positive values with "+".
[[nodiscard]] std::string whole_text(float v);
[[nodiscard]] std::string whole_delta_text(float d);

void draw_gradient_result(DrawTarget& frame, const SegmentOverlayEntry& entry, const SegmentResult& result,
                          const ResultConfig& config, const RectF& card, float opacity, const drawing::AccentPalette& palette,
                          const std::optional<Font>& font);

void draw_modern_result(DrawTarget& frame, const SegmentOverlayEntry& entry, const SegmentResult& result,
                        const ResultConfig& config, const RectF& card, float opacity, const Rgba& accent,
                        const std::optional<Font>& font);

}  // namespace corvanta::compositor::segment_overlay::components::result

namespace corvanta::compositor::segment_overlay::components::result::cyberpunk {

struct StatBar {
    enum class Kind { Comparison, Gradient, Fraction } kind = Kind::Comparison;
    float value = 0.0f;      // Comparison: this effort; Gradient: the grade; Fraction: 0..1
    float reference = 0.0f;  // Comparison only
    bool operator==(const StatBar&) const = default;
};

struct CyberpunkStat {
    std::string value;
    std::string sub_text;
    std::string_view label;
    std::string_view unit;
    StatBar bar;
    bool operator==(const CyberpunkStat&) const = default;
};

// POWER, GRADIENT and ELEV GAIN. The gain is estimated from average grade x distance and is always
// shown in feet, with metres below.
[[nodiscard]] std::vector<CyberpunkStat> build_stat_columns(const SegmentOverlayEntry& entry, const SegmentResult& result);
// The card fitted to 1.75 : 1 and centred in the rectangle.
[[nodiscard]] RectF fit_card(const RectF& rect);
// Dashes 5 s long every 8 s, 2 px high; no partial dash at the end.
void draw_dashed_line(DrawTarget& frame, float x, float y, float length, float s, float alpha, const Rgba& colour);
// The card in one wide row for a frame with no room for it as laid out: the headline, name and
// time at the left, the stat columns beside them, each as wide as on the card and at its sizes.
// `rect` is the rectangle the card is laid out in; the row stands centred on it.
[[nodiscard]] RectF wide_card(const RectF& rect);
// `wide`: drawn in the rectangle wide_card gives, as that one row, only as tall as its texts need.
// `squash` under 1: `rect` is the card's rectangle drawn shorter by it about its middle; the card
// keeps the width it has in the whole rectangle and draws its rows closer, to its height.
void draw_cyberpunk_result(DrawTarget& frame, const SegmentOverlayEntry& entry, const SegmentResult& result, const RectF& rect,
                           float alpha, const std::optional<Font>& font, bool wide = false, float squash = 1.0f);

}  // namespace corvanta::compositor::segment_overlay::components::result::cyberpunk

namespace corvanta::compositor::segment_overlay::components::result {

// The run three times lower by 1.8, 1.2 and 0.6 px in fading copies (0.08, 0.15, 0.25 x glow x alpha),
// then itself at its own alpha x alpha.
void draw_glow_text(DrawTarget& frame, std::string_view text, float x, float y, const Rgba& colour, float size, float alpha,
                    drawing::HAlign align, const Font& font, float glow);

void draw_led_result(DrawTarget& frame, const SegmentOverlayEntry& entry, const SegmentResult& result, const ResultConfig& config,
                     const RectF& card, float opacity, const std::optional<Font>& font);

}  // namespace corvanta::compositor::segment_overlay::components::result
