#pragma once
// On a small upright or square file the GPU instruments stand larger: their texts, raised to the
// file's least size, keep the share of the instrument they have at 1080 lines, where an 8 px
// capital in a 72 px dial had no room. On an upright file a centred instrument of the bottom row
// that then meets the corners' rises a row above them; on a square one, whose middle holds other
// elements, the row keeps to one line and grows as far as it holds, but for a narrow square file
// (540 to 720 wide), where one line held them at two thirds of their size: there it takes two
// lines as an upright file does. The preview and the file work it out alike, at the file's size.
#include <cstdint>
#include <optional>
#include <span>

#include "compositor/drawing/geometry.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/style/style_enums.h"

namespace corvanta::compositor::overlay {
class OverlayCanvas;
}

namespace corvanta::compositor::renders {

// How much larger the instruments stand laid out in a window of `window` pixels of a file of `file`
// pixels (the whole file, or the picture of a clip of another shape between bars): the least
// capital the file keeps there over the capital in proportion to the window. 1 on wide windows and
// on upright and square ones whose texts stay in proportion (1080 wide and more, or too small to be
// raised).
[[nodiscard]] float instrument_growth(drawing::SizeF window, drawing::SizeF file);
// The same for elements laid out on the whole file.
[[nodiscard]] float instrument_growth(drawing::SizeF file);

// How much larger the apex speed dial and the flight corridor stand there. Their texts read at a
// file 720 wide's least capital in the dial laid out there; on a narrower upright or square file,
// whose least capital is the same, it grows as far as the file is narrower, and stands as large as
// there. 1 elsewhere.
[[nodiscard]] float dial_growth(drawing::SizeF window, drawing::SizeF file);

// Whether an element drawn by a GPU primitive of that kind grows where its texts are raised: shown
// and drawn as an instrument that fills its rect, wherever it stands.
[[nodiscard]] bool grows_in_room(const layout::OverlayElement& e, std::uint8_t gpu_kind);
// Whether it grows in the bottom row: that, and anchored at the frame's foot.
[[nodiscard]] bool grows_in_bottom_row(const layout::OverlayElement& e, std::uint8_t gpu_kind);
// How much an element drawn by a GPU primitive of that kind (a speedometer in the look `speedometer`)
// grows in that window of that file: an instrument that grows_in_room by instrument_growth, a shown
// apex speed dial or flight corridor by dial_growth, the rest not at all (1).
[[nodiscard]] float room_growth(const layout::OverlayElement& e, std::uint8_t gpu_kind,
                                std::optional<style::SpeedometerStyle> speedometer, drawing::SizeF window, drawing::SizeF file);
// Whether it is shown anchored at the frame's foot (what a square window's row is laid out around
// where it does not grow).
[[nodiscard]] bool stands_at_foot(const layout::OverlayElement& e);

// An element of the bottom row, with its rect as laid out in the file: one that grows, or one that
// stands still at the foot.
struct RowPlace {
    const layout::OverlayElement* element = nullptr;
    drawing::RectF rect;
    bool grows = true;
    // A still one the canvas draws, which steps clear along its row of the corners' grown
    // instruments itself (not of a centred one).
    bool gives_way = false;
    // How much one that grows grows (room_growth).
    float growth = 1.0f;
    // A dial grown for its own texts rather than with the row's instruments (dial_growth).
    bool dial = false;
};
// A still place of the row for an element drawn by a GPU primitive of that kind.
[[nodiscard]] RowPlace still_in_row(const layout::OverlayElement& e, const drawing::RectF& rect, std::uint8_t gpu_kind);

// Where `e` (an element that grows_in_room, or a dial that dial_growth grows), laid out at `rect` in a window of
// `window` pixels of a file of `file` pixels (rects from the window's top-left corner), draws among
// `row` (every element that grows in the bottom row, and those standing still at the foot): grown
// by `growth` (its room_growth) about its anchor's corner or edge of the window, its distance from the edges with it, a centred
// one in place along its side. In an upright window a centred one of the row that then meets the
// corners' rises to stand a capital's height above them. A square window has other elements above
// its row: the row stays one line, a centred one moved along it into the room its neighbours
// leave, all grown by as much of that growth as keeps them apart, a corner's dial at its own growth
// where so grown it stands as clear of them as they then stand; where the window is a narrow
// square file's and one line does not hold them all at their own growth, they stand as in an
// upright window, but a centred one that meets none of the corners' stays in its place. Standing
// so, a corner's dial that its grown distance from its edge takes onto the other corner's
// instruments steps back towards its edge, clear of them. `rect` itself where nothing grows.
[[nodiscard]] drawing::RectF instrument_room(const layout::OverlayElement& e, const drawing::RectF& rect, float growth,
                                             drawing::SizeF window, drawing::SizeF file, std::span<const RowPlace> row);

// The window of the file the canvas's elements are laid out in, in the file's pixels, as the file
// lays them out: the picture of the clip shown, between bars where its shape is not the file's;
// the whole file at a chosen output aspect.
[[nodiscard]] drawing::SizeF canvas_layout_window(const overlay::OverlayCanvas& c, drawing::SizeF file);

// A GPU instrument that fills its rect, where it stands in a window: of a corner's column of
// them (shares_column) stacked up from the edge in their look's size, each a card's gap clear of
// those nearer the edge.
struct ColumnInstrument {
    const layout::OverlayElement* element = nullptr;
    drawing::RectF rect;
};
// Where `e`, standing at `rect` among `column` (the other GPU instruments of its column that fill
// their rects, each where it stands), draws: the members of its column stepped away from
// the edge, the nearest it first, each by the least whole-pixel step at which it clears those
// nearer the edge by a card's gap. The column steps as one: where that would take any member out
// of the window, every member stands where it is, as it does where none meets another.
[[nodiscard]] drawing::RectF instrument_column(const layout::OverlayElement& e, const drawing::RectF& rect,
                                               std::span<const ColumnInstrument> column, drawing::SizeF window);

// Whether `other` is a segment card that an instrument standing at the middle of the window's foot
// (`e`) keeps under: shown, laid out in the middle column and not at the foot.
[[nodiscard]] bool keeps_under(const layout::OverlayElement& other, const layout::OverlayElement& e);
// Where `e`, a GPU instrument that fills its rect standing at `rect` at the middle of the window's
// foot, draws under `cards` (the rects of the cards it keeps_under): an anime or apex elevation
// instrument is much taller than the graph a layout leaves room for, and rose into the card above
// it. Where it meets one, it is shrunk about the middle of its foot to the largest whole-pixel
// height that stands a card's gap under the lowest it meets; `rect` where it meets none, where no
// room is left, or on a `file` under 1080 lines, whose cards step clear of it themselves.
[[nodiscard]] drawing::RectF instrument_under_cards(const layout::OverlayElement& e, const drawing::RectF& rect,
                                                    std::span<const drawing::RectF> cards, drawing::SizeF window,
                                                    drawing::SizeF file);

// `e` placed at `rect` of a `frame` (anchored as it is, its size given): laid out on a frame of any
// size it stands at `rect` scaled.
[[nodiscard]] layout::OverlayElement placed_at(const layout::OverlayElement& e, const drawing::RectF& rect, drawing::SizeF frame);

// The canvas's element as the picture of the file it shows places it: a GPU instrument of a small
// upright file placed where the file draws it (instrument_room at the file's size), one of a
// corner's column stacked clear of the others, one at the middle of the foot kept under the cards
// above it, as a share of the picture; `e` itself elsewhere.
[[nodiscard]] layout::OverlayElement canvas_instrument_in_room(const overlay::OverlayCanvas& c, const layout::OverlayElement& e);

// The canvas's element as the picture of the file it shows places it, grown in its room where
// `grows` (canvas_instrument_in_room) and, a GPU instrument of a corner's column, stacked clear of
// the others there (instrument_column), one at the middle of the foot kept under the cards above it
// (instrument_under_cards), on the file's frame or, with none known, on one of 1080 lines of the
// canvas's shape; `e` itself where none of these moves it.
[[nodiscard]] layout::OverlayElement canvas_instrument_stacked(const overlay::OverlayCanvas& c, const layout::OverlayElement& e,
                                                               bool grows);

}  // namespace corvanta::compositor::renders
