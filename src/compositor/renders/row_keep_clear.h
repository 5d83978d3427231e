// Readouts laid out side by side in a corner keep apart on small files, where their raised texts
// grow each past its box: one stands a step farther from the corner than the
// neighbour nearer it reaches.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "compositor/drawing/draw_target.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/style/style_enums.h"

namespace corvanta::compositor::renders {

// Whether `e` keeps clear of `other` along its row: both shown, anchored in the same side corner,
// `other` nearer that side, their laid-out boxes (`other_rect`, `rect`) sharing rows of pixels.
[[nodiscard]] bool keeps_row_clear_of(const layout::OverlayElement& other, const drawing::RectF& other_rect,
                                      const layout::OverlayElement& e, const drawing::RectF& rect);

// Whether `other` stands in `e`'s row, either side of it: both shown readouts of rows anchored in
// the same side corner, their laid-out boxes (`other_rect`, `rect`) sharing rows of pixels.
[[nodiscard]] bool shares_row(const layout::OverlayElement& other, const drawing::RectF& other_rect,
                              const layout::OverlayElement& e, const drawing::RectF& rect);

// Whether `e` is a graph in the middle of the top or bottom edge, between the corners' readouts:
// it steps the shorter way along the row, clear of them.
[[nodiscard]] bool centred_in_row(const layout::OverlayElement& e);

// Whether `e` is drawn as a graph and keeps to its row: a centred graph, or a route map or compass
// in a corner.
[[nodiscard]] bool graph_steps_in_row(const layout::OverlayElement& e);

// Whether `e`, a grade profile laid out at `rect`, keeps what it draws under `other` laid out at
// `other_rect`: a shown readout of a row standing above its top and over part of its width, whose
// plate grown for its texts may reach down past the profile's top.
[[nodiscard]] bool keeps_under(const layout::OverlayElement& other, const drawing::RectF& other_rect,
                               const layout::OverlayElement& e, const drawing::RectF& rect);

// While one lives, a grade profile drawn on this thread weighs nothing standing above it: the
// readouts it keeps under are being measured, none of which waits on where it draws.
class UnderMeasuring {
public:
    UnderMeasuring();
    ~UnderMeasuring();
    UnderMeasuring(const UnderMeasuring&) = delete;
    UnderMeasuring& operator=(const UnderMeasuring&) = delete;
};
// Whether one lives on this thread.
[[nodiscard]] bool under_measuring_now();

// Whether the frame being drawn is a small file's (under 1080 lines), where rows keep apart.
[[nodiscard]] bool rows_keep_apart();

// Whether `e`, a graph that keeps to its row (graph_steps_in_row), steps clear along it on the
// frame being drawn: on a small file, and a corner's compass or route map on any, where a look
// that fills their boxes with plates drew the two laid out edge to edge as one.
[[nodiscard]] bool graph_keeps_row_apart(const layout::OverlayElement& e);

// What a readout steps clear of for a row neighbour laid out at `rect` drawing `ink` on that frame:
// on an upright or square file its rect and its ink; on a wide one its ink alone, where the texts
// stand well apart in their own boxes and only ink grown past a box reaches a neighbour.
[[nodiscard]] drawing::RectF row_neighbour_box(const drawing::DrawTarget& frame, const drawing::RectF& rect,
                                               const std::optional<drawing::RectF>& ink);

// Whether `e`, a readout in a side corner's row, steps back towards its corner clear of `other`
// laid out at `other_rect`: a graph centred on the same edge beside it. The caller takes only one
// that stands where it is laid out (a GPU-drawn one, seen by its rect), which never steps clear
// of the corners' readouts itself.
[[nodiscard]] bool steps_back_from(const layout::OverlayElement& other, const drawing::RectF& other_rect,
                                   const layout::OverlayElement& e, const drawing::RectF& rect);

// Whether `other` laid out at `other_rect` is a readout of `e`'s row farther from its corner (one
// that keeps its row clear of `e`) which `e` weighs where it stands back from those instruments:
// a plain readout, which draws standing without weighing any neighbour of its own.
[[nodiscard]] bool stands_back_beyond(const layout::OverlayElement& other, const drawing::RectF& other_rect,
                                      const layout::OverlayElement& e, const drawing::RectF& rect);

// Whether the readouts of a row step back from a centred instrument on that frame: a small wide
// file's. (On upright and square ones the instruments grow in their row and rise above it.)
[[nodiscard]] bool rows_step_back(const drawing::DrawTarget& frame);

// While one lives, no element steps along its row on this thread: a readout weighs where one
// farther from its corner stands as laid out, and that one waits in turn on where it stands.
class RowStanding {
public:
    RowStanding();
    ~RowStanding();
    RowStanding(const RowStanding&) = delete;
    RowStanding& operator=(const RowStanding&) = delete;
};
// Whether one lives on this thread.
[[nodiscard]] bool row_standing_now();
// `e` under another id, for caches of what it draws standing, apart from what it draws stepped.
[[nodiscard]] layout::OverlayElement row_standing(const layout::OverlayElement& e);

// What a readout of a side corner's row on a small wide file steps back from: the instruments
// centred on its edge beside it (steps_back_from, each by its rect), the readouts farther from
// its corner (stands_back_beyond, each the box of its ink drawn standing where it is laid out),
// and, to keep clear of as it steps back, its row neighbours nearer the corner, each as its
// keep_clear has it but a dial by where it draws (dial_drawn).
struct RowBehind {
    std::vector<drawing::RectF> centred, farther, nearer;
};

// Where an element drawn by a GPU primitive of that kind, seen by `seen`, draws: a flight corridor
// speed dial (`look`) nothing in the top 6 % of its canvas, its nearest gate fading out whole
// before its top, glow and casing reach there; `seen` itself for the rest.
[[nodiscard]] drawing::RectF dial_drawn(const drawing::RectF& seen, std::uint8_t gpu_kind, style::SpeedometerStyle look);

// `rect` moved along its row, away from its corner, by the least whole-pixel step at which what
// `draw` draws there clears `keep_clear` by a reader's gap, found on a probe; unmoved where it
// already does or where no step inside the room does. Where it then lies on `behind`'s centred
// instruments, or on where a farther readout stands back from them in turn, it steps back towards
// its corner as far as clears them all and still clears `behind`'s nearer ones, else stays: a row
// too long for the room beside the instrument moves back as one. Along the row it keeps at least
// `least_gap` from what it clears (the readings' gap it and they ask). Each drawing thread keeps
// its last answers.
[[nodiscard]] drawing::RectF row_step(const drawing::DrawTarget& frame, const layout::OverlayElement& e,
                                      const drawing::RectF& rect, std::span<const drawing::RectF> keep_clear,
                                      const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw,
                                      const RowBehind& behind = {}, float least_gap = 0.0f);

// Whether `e` steps along its column, away from its edge, clear of what stands nearer that edge on
// a small file: the power zone card, whose grown plate reaches down into the instruments under it;
// the animation, which the compass grown above it reaches into; and the distances and the ride's
// duration above a corner's instruments, which a centred GPU instrument risen above those on a
// narrow upright file reaches; and on a narrow file the altitude, which it and the vertical speed
// laid out under its row, both raised, reach into: it steps towards its edge clear of that.
[[nodiscard]] bool steps_in_column(const layout::OverlayElement& e);

// Whether `e` steps clear of `other` laid out at `other_rect` along its column: both shown, anchored
// on the same top or bottom edge, `other` reaching nearer it, and a readout, graph or map standing
// along that edge or one that `stands_still` (a GPU-drawn one, seen by its rect); for the distances
// and the ride's duration, only a centred graph that stands still. The cards, and a readout or graph
// that keeps its row clear of `e`, wait on where `e` stands and keep clear themselves.
[[nodiscard]] bool column_keeps_clear_of(const layout::OverlayElement& other, const drawing::RectF& other_rect,
                                         const layout::OverlayElement& e, const drawing::RectF& rect, bool stands_still);

// Whether `e`, stepping along its column, keeps clear of `other` standing farther from its edge: a
// readout in a row of another edge or of the middle, or the vertical speed under the altitude's
// row, which never waits on where `e` stands.
[[nodiscard]] bool column_keeps_clear_above(const layout::OverlayElement& other, const drawing::RectF& other_rect,
                                            const layout::OverlayElement& e, const drawing::RectF& rect);

// Whether `e`, a distance on a narrow upright file stepped along its row, steps down its column
// clear of `other`: the power zone card of the other corner of its edge, grown and stepped along the
// same row clear of its own corner's readouts, standing farther from the edge.
[[nodiscard]] bool steps_clear_of_card(const layout::OverlayElement& other, const drawing::RectF& other_rect,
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

// Whether `e` stands in a column of its corner above `other`: both shown plain readouts anchored in
// the same side corner of the top or bottom edge at the same distance from the side, `other`
// nearer the edge. A look's readout may stand taller than the column's step: `e` then steps along
// the column clear of it, at any file size.
[[nodiscard]] bool stacks_in_column(const layout::OverlayElement& other, const drawing::RectF& other_rect,
                                    const layout::OverlayElement& e, const drawing::RectF& rect);

// Whether `e`, a plain readout of a column in a side corner of the top or bottom edge, stands clear
// of `other` laid out at `other_rect`: shown in the same side's corner of the other edge, where its
// column stacks its instruments up towards `e` (the apex cadence dial of the full dashboard, stacked
// over its power and heart rate at 960 x 540, stood against the foot of the clock). The caller takes
// only a GPU-drawn one, seen by its rect where its column stacks it.
[[nodiscard]] bool stands_clear_of_risen(const layout::OverlayElement& other, const drawing::RectF& other_rect,
                                         const layout::OverlayElement& e, const drawing::RectF& rect);

// `rect` stepped towards its edge along its column, as column_step steps it (by the least
// whole-pixel step that clears `risen` by the column's gap, still clear of `nearer`, what stands
// nearer the edge), where `risen` (stands_clear_of_risen) lies on what `draw` draws there; unmoved
// where none does, or where no such step clears them.
[[nodiscard]] drawing::RectF stand_clear_of_risen(const drawing::DrawTarget& frame, const layout::OverlayElement& e,
                                                  const drawing::RectF& rect, std::span<const drawing::RectF> nearer,
                                                  const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw,
                                                  std::span<const drawing::RectF> risen);

// Whether `a` and `b` are plain readouts of one column: anchored in the same side corner of the top
// or bottom edge at the same distance from the side.
[[nodiscard]] bool shares_column(const layout::OverlayElement& a, const layout::OverlayElement& b);

// An element shown on the frame as a column's neighbour sees it: laid out at `rect`, drawing `boxes`;
// `still` where it is GPU-drawn and stands where it is laid out. A segment card, which steps clear of
// the corners' readouts itself and may stand far from its rect, also gives where it draws (`inked`).
struct ColumnPlaced {
    const layout::OverlayElement* element = nullptr;
    drawing::RectF rect;
    std::vector<drawing::RectF> boxes;
    bool still = false;
    std::optional<drawing::RectF> inked;
};

// Whether a column weighs `e` by where it draws (ColumnPlaced::inked): a segment card.
[[nodiscard]] bool weighed_where_drawn(const layout::OverlayElement& e);

// Where `e`'s column has it stand: `nearer`, the readouts of its column nearer the edge once each
// has stepped clear of those below it (column_step takes `e` clear of them), or `at`, where `e`'s
// own box goes in a column standing in rows side by side (column_place takes it there).
struct ColumnStack {
    std::vector<drawing::RectF> nearer;
    std::optional<drawing::RectF> at;
};

// Where `e`'s column steps, by the least whole-pixel step at which each member clears those below
// it by the column's gap; none where `e` itself stays where it is laid out. `own` is `e`'s box
// there as its neighbours see it (row_neighbour_box), `column` the other members of its column
// (shares_column), and `rest` gives every other element shown, asked for only where `e` steps or
// its column meets itself. A GPU-drawn member (`still`) stands fixed where its own column stacks
// it and the 2-D ones step clear of it. The column steps as one: where any member's
// step would leave the room or take it onto what stands outside the column (another column as far
// as that one steps), the whole column stands as laid out. But a column whose members meet where
// laid out, all drawn in 2-D, weighs the segment cards where they draw (they step clear of it
// themselves), and where it cannot fold so (one taller than its room, or one whose fold runs onto
// such a card) it stands in rows side by side along
// its edge: the fewest members to a row that keep inside the room and clear of the rest, and that
// leave another such column of the frame a way to stand too. The frame's columns are decided one
// after another, in one order, each clear of where those before it stand; where no row keeps
// clear, the column stands as laid out.
[[nodiscard]] std::optional<ColumnStack> stacked_nearer(const drawing::DrawTarget& frame, const layout::OverlayElement& e,
                                                        const drawing::RectF& own, std::span<const ColumnPlaced> column,
                                                        const std::function<std::vector<ColumnPlaced>()>& rest);

// Whether `e` is a training card in the middle of a side (Time in Zones, the power zone card),
// which a tall readout on the bottom edge under it may reach into.
[[nodiscard]] bool lifts_in_middle(const layout::OverlayElement& e);

// Where `e`'s box goes, `e` laid out at `own` (as its neighbours see it) among `others` (every
// other element shown): where it meets what stands on the bottom edge, it and the cards of its
// side's middle column above it rise as one, each by the least whole-pixel step that clears what
// stands under it by the column's gap; none where that would leave the room or meet anything
// else, or where it meets nothing there.
[[nodiscard]] std::optional<drawing::RectF> lifted_clear(const drawing::DrawTarget& frame, const layout::OverlayElement& e,
                                                         const drawing::RectF& own, std::span<const ColumnPlaced> others);

// `rect` moved so that what `draw` draws there, whose box laid out at `rect` is `own`, takes the
// box `at` (a whole-pixel move of `own`), found on a probe. Each drawing thread keeps its last
// answers.
[[nodiscard]] drawing::RectF column_place(const drawing::DrawTarget& frame, const layout::OverlayElement& e,
                                          const drawing::RectF& rect, const drawing::RectF& own, const drawing::RectF& at,
                                          const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw);

// What an animation is seen as where it stands, by the preview and the file alike: its whole box,
// whatever its players draw inside it.
void animation_box(drawing::DrawTarget& probe, const drawing::RectF& at);

}  // namespace corvanta::compositor::renders
