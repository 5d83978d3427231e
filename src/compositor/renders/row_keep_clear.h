// Readouts laid out side by side in a corner keep apart on small files, where their raised texts
// grow each past its box: one stands a step farther from the corner than the
// neighbour nearer it reaches.
#pragma once

#include <functional>
#include <optional>
#include <span>

#include "compositor/drawing/draw_target.h"
#include "compositor/layout/overlay_element.h"

namespace corvanta::compositor::renders {

// Whether `e` keeps clear of `other` along its row: both shown, anchored in the same side corner,
// `other` nearer that side, their laid-out boxes (`other_rect`, `rect`) sharing rows of pixels.
[[nodiscard]] bool keeps_row_clear_of(const layout::OverlayElement& other, const drawing::RectF& other_rect,
                                      const layout::OverlayElement& e, const drawing::RectF& rect);

// Whether `e` is a graph in the middle of the top or bottom edge, between the corners' readouts:
// it steps the shorter way along the row, clear of them.
[[nodiscard]] bool centred_in_row(const layout::OverlayElement& e);

// Whether `e` is drawn as a graph and keeps to its row: a centred graph, or a route map or compass
// in a corner.
[[nodiscard]] bool graph_steps_in_row(const layout::OverlayElement& e);

// Whether the frame being drawn is a small file's (under 1080 lines), where rows keep apart.
[[nodiscard]] bool rows_keep_apart();

// What a readout steps clear of for a row neighbour laid out at `rect` drawing `ink` on that frame:
// on an upright or square file its rect and its ink; on a wide one its ink alone, where the texts
// stand well apart in their own boxes and only ink grown past a box reaches a neighbour.
[[nodiscard]] drawing::RectF row_neighbour_box(const drawing::DrawTarget& frame, const drawing::RectF& rect,
                                               const std::optional<drawing::RectF>& ink);

// `rect` moved along its row, away from its corner, by the least whole-pixel step at which what
// `draw` draws there clears `keep_clear` by a reader's gap, found on a probe; unmoved where it
// already does or where no step inside the room does. Each drawing thread keeps its last answers.
[[nodiscard]] drawing::RectF row_step(const drawing::DrawTarget& frame, const layout::OverlayElement& e,
                                      const drawing::RectF& rect, std::span<const drawing::RectF> keep_clear,
                                      const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw);

// Whether `e` steps along its column, away from its edge, clear of what stands nearer that edge on
// a small file: the power zone card, whose grown plate reaches down into the instruments under it;
// the animation, which the compass grown above it reaches into; and the distances and the ride's
// duration above a corner's instruments, which a centred GPU instrument risen above those on a
// narrow upright file reaches.
[[nodiscard]] bool steps_in_column(const layout::OverlayElement& e);

// Whether `e` steps clear of `other` laid out at `other_rect` along its column: both shown, anchored
// on the same top or bottom edge, `other` reaching nearer it, and a readout, graph or map standing
// along that edge or one that `stands_still` (a GPU-drawn one, seen by its rect); for the distances
// and the ride's duration, only a centred graph that stands still. The cards, and a readout or graph
// that keeps its row clear of `e`, wait on where `e` stands and keep clear themselves.
[[nodiscard]] bool column_keeps_clear_of(const layout::OverlayElement& other, const drawing::RectF& other_rect,
                                         const layout::OverlayElement& e, const drawing::RectF& rect, bool stands_still);

// Whether `e`, stepping along its column, keeps clear of `other` standing farther from its edge: a
// readout in a row of another edge or of the middle, which never waits on where `e` stands.
[[nodiscard]] bool column_keeps_clear_above(const layout::OverlayElement& other, const drawing::RectF& other_rect,
                                            const layout::OverlayElement& e, const drawing::RectF& rect);

// While one lives, no element steps along its column on this thread: what a stepping element weighs
// itself against never waits on where it steps to, however those neighbours find their own places.
class ColumnStepping {
public:
    ColumnStepping();
    ~ColumnStepping();
    ColumnStepping(const ColumnStepping&) = delete;
    ColumnStepping& operator=(const ColumnStepping&) = delete;
};
// Whether one lives on this thread.
[[nodiscard]] bool column_stepping_now();

// `rect` moved along its column, away from its edge, by the least whole-pixel step at which what
// `draw` draws there clears `nearer` (what stands nearer the edge) by a reader's gap, found on a
// probe; unmoved where it already does or where the step would take it out of the room. Where it
// clears `nearer` but lies on `farther` (what stands farther from the edge), it steps towards its
// edge as far as clears `farther` and still clears `nearer`, else stays. Each drawing thread keeps
// its last answers.
[[nodiscard]] drawing::RectF column_step(const drawing::DrawTarget& frame, const layout::OverlayElement& e,
                                         const drawing::RectF& rect, std::span<const drawing::RectF> nearer,
                                         const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw,
                                         std::span<const drawing::RectF> farther = {});

// What an animation is seen as where it stands, by the preview and the file alike: its whole box,
// whatever its players draw inside it.
void animation_box(drawing::DrawTarget& probe, const drawing::RectF& at);

}  // namespace corvanta::compositor::renders
