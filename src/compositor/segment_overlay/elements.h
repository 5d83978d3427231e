#pragma once
// The element dispatch of the three segment kinds: which segments show, how far their animation
// has run, and the theme to draw them with. Animation timings always come from the state's theme,
// also when the element draws with a theme of its own.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "compositor/drawing/draw_target.h"
#include "compositor/segment_overlay/components/theme_dispatch.h"
#include "compositor/segment_overlay/state.h"

namespace corvanta::compositor::drawing {

// 0..5: the element's own theme type; anything else: the state's theme.
inline constexpr std::uint8_t kStateThemeChoice = 6;

// The colours and font the three dispatchers pass on to the painters.
struct SegmentDrawStyle {
    Rgba accent;
    Rgba gradient_accent;  // the kind's override, else the global gradient accent
    std::optional<Font> text_font;
};

// How far a banner has slid in (m) and its alpha before the element opacity; none when it is not
// shown at t. Timings from the state's banner settings.
struct BannerAnimation {
    float progress = 0.0f;
    float alpha = 0.0f;
};
[[nodiscard]] std::optional<BannerAnimation> banner_animation(const segment_overlay::state::SegmentOverlayEntry& entry,
                                                              const segment_overlay::BannerConfig& banner, double t);

// A result card's pop-in scale and fade at `since_finish` seconds; none once its time is over.
struct ResultCardAnimation {
    float scale = 1.0f;
    float fade = 0.0f;
};
[[nodiscard]] std::optional<ResultCardAnimation> result_animation(const segment_overlay::ResultConfig& result,
                                                                  float since_finish);

// The theme an element draws with.
[[nodiscard]] const segment_overlay::SegmentOverlayTheme& segment_draw_theme(
    const segment_overlay::state::SegmentOverlayState& state, std::uint8_t theme_choice);

// A progress card below a banner as it stands before it steps: `rect` its element's laid-out
// rect, `card` the box of its ink there, `giving_way` the boxes of the elements that give way to
// it, unmoved.
struct CardBelow {
    RectF rect;
    RectF card;
    std::vector<RectF> giving_way;
    bool operator==(const CardBelow&) const = default;
};

// `keep_clear`: the boxes of the other elements shown, which a banner grown on a small upright or
// square file moves down (or up) clear of. `below`: the progress cards below it, for which one
// grown on a small wide file rises where they would find no room under it. `giving_way`: the boxes
// of the elements that move clear of it in turn, as they stand unmoved, which one grown on a small
// square file keeps clear of too where it finds a place that does.
void draw_segment_banner(DrawTarget& frame, const segment_overlay::state::SegmentOverlayState& state, const RectF& rect, double t,
                         bool metric, float opacity, std::uint8_t theme_choice, const SegmentDrawStyle& style,
                         std::span<const RectF> keep_clear = {}, std::span<const CardBelow> below = {},
                         std::span<const RectF> giving_way = {});

// `keep_clear`: the boxes of the other elements shown, which a card grown on a small file moves clear
// of; `giving_way`: those of the elements that move clear of it in turn, up or down, as they stand
// unmoved. The card takes a step only where they still find room; else it keeps clear of them too.
void draw_segment_progress(DrawTarget& frame, const segment_overlay::state::SegmentOverlayState& state, const RectF& rect,
                           double t, std::optional<double> current_distance, bool metric, float opacity,
                           std::uint8_t theme_choice, const SegmentDrawStyle& style, std::span<const RectF> keep_clear = {},
                           std::span<const RectF> giving_way = {});

// `keep_clear`: the boxes of the other elements shown, which a card grown on a small frame keeps clear of.
void draw_segment_result(DrawTarget& frame, const segment_overlay::state::SegmentOverlayState& state, const RectF& rect, double t,
                         float opacity, const CelebrationPlayer* celebration, std::uint8_t theme_choice,
                         const SegmentDrawStyle& style, std::span<const RectF> keep_clear = {});

}  // namespace corvanta::compositor::drawing
