#pragma once
// Places a segment banner or result card in its element for the current animation and hands it
// to the painters of the theme's look. A banner or card that stays unchanged from frame to frame is
// put back from pixels each drawing thread keeps (see LayerCache); the celebration is always drawn.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <tuple>

#include "compositor/drawing/draw_target.h"
#include "compositor/segment_overlay/state.h"

namespace corvanta::compositor::drawing {

// A font as the key of an answer a drawing thread keeps: a font names its family by a view, the key
// keeps the name itself.
using FontKey = std::optional<std::tuple<std::size_t, GenericFamily, std::string, FontWeight, FontStyle>>;
[[nodiscard]] FontKey font_key(const std::optional<Font>& font);

// The celebration player of the result cards (the Lottie cache of the drawing target).
struct CelebrationPlayer;

struct BannerPlacement {
    RectF banner;   // the moved element rectangle
    RectF content;  // 2 % in from each side
    bool operator==(const BannerPlacement&) const = default;
};

// Slides by (1 - progress) x h from above (Top) or below (Bottom); Left and Right stay in place.
[[nodiscard]] BannerPlacement banner_placement(const RectF& rect, float progress, segment_overlay::SlideDirection slide_from);
// The shortest whole-pixel step (dx, dy) that moves `box` clear of every rectangle of `keep_clear`
// by `gap`, staying inside `room`: ring by ring outwards, the nearest step first, none farther
// than `reach` px; up or down alone with `upright`. (0, 0) when the box is clear where it is; none
// when no step within reach is.
[[nodiscard]] std::optional<PointF> clear_step(const RectF& box, std::span<const RectF> keep_clear, const RectF& room, float gap,
                                               int reach, bool upright = false);
// The step of an element that gives way to the segment cards: up or down its column where that
// clears them, else the nearest step any way (a column too full for it on a small file).
[[nodiscard]] std::optional<PointF> giving_way_step(const RectF& box, std::span<const RectF> keep_clear, const RectF& room,
                                                    float gap);
// As giving_way_step, but in a column too full for the element to stand a gap clear of everything
// around it (a small wide file with every element shown), it takes the nearest step clear of them
// by half the gap: the inks still a word's space apart.
[[nodiscard]] std::optional<PointF> squeezed_giving_way_step(const RectF& box, std::span<const RectF> keep_clear,
                                                             const RectF& room, float gap);
// Whether the segment cards and what gives way to them may close up to half a gap where a column
// holds no more: on a square file whose texts are raised, too full for whole gaps all down it.
[[nodiscard]] bool column_closes_up(const DrawTarget& frame);

// Whether the texts `draw` draws in `card` on a frame of `size` keep apart at their readable sizes,
// off the card's bars and markers and inside its height.
[[nodiscard]] bool texts_apart(SizeF size, const RectF& card, const std::function<void(DrawTarget&)>& draw);

// The card scaled by `scale` and centred in the element.
[[nodiscard]] RectF result_card_rect(const RectF& rect, const segment_overlay::ResultConfig& config, float scale);

void draw_segment_banner_theme(DrawTarget& frame, const segment_overlay::state::SegmentOverlayEntry& segment,
                               const segment_overlay::BannerConfig& banner, const segment_overlay::SegmentColors& colours,
                               const RectF& rect, float progress, float alpha, bool metric, segment_overlay::ThemeType type,
                               const Rgba& accent, const Rgba& gradient_accent, const std::optional<Font>& text_font);

void draw_segment_result_theme(DrawTarget& frame, const segment_overlay::state::SegmentOverlayEntry& segment,
                               const segment_overlay::state::SegmentResult& result, const segment_overlay::ResultConfig& config,
                               const segment_overlay::SegmentColors& colours, const RectF& rect, float scale, float alpha,
                               segment_overlay::ThemeType type, const CelebrationPlayer* celebration, double since_finish,
                               const Rgba& accent, const Rgba& gradient_accent, const std::optional<Font>& text_font,
                               std::span<const RectF> keep_clear = {});

}  // namespace corvanta::compositor::drawing
