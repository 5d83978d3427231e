#pragma once
// On a small upright file the GPU instruments of the bottom row stand larger: their texts, raised
// to the file's least size, keep the share of the instrument they have at 1080 lines, where an
// 8 px capital in a 72 px dial had no room. A centred instrument that then meets the corners' rises
// a row above them. The preview and the file work it out alike, at the file's size.
#include <cstdint>
#include <span>

#include "compositor/drawing/geometry.h"
#include "compositor/layout/overlay_element.h"

namespace corvanta::compositor::overlay {
class OverlayCanvas;
}

namespace corvanta::compositor::renders {

// How much larger the instruments stand on a file of that size: the file's least capital over the
// capital in proportion to its lines. 1 on wide and square files and on upright ones whose texts
// stay in proportion (1080 wide and more, or too small to be raised).
[[nodiscard]] float instrument_growth(drawing::SizeF file);

// Whether an element drawn by a GPU primitive of that kind grows in the bottom row: shown, anchored
// at the frame's foot and drawn as an instrument that fills its rect.
[[nodiscard]] bool grows_in_bottom_row(const layout::OverlayElement& e, std::uint8_t gpu_kind);

// An element of the bottom row that grows, with its rect as laid out in the file.
struct RowPlace {
    const layout::OverlayElement* element = nullptr;
    drawing::RectF rect;
};

// Where `e`, laid out at `rect` in a file of `file` pixels, draws among `row` (every element that
// grows in the bottom row, `e` among them): grown by instrument_growth about its corner of the
// frame, its distance from the edges with it, a centred one in place along the foot; a centred one
// that then meets the corners' risen to stand a capital's height above them. `rect` itself for an
// element not in `row` or on a file where nothing grows.
[[nodiscard]] drawing::RectF instrument_room(const layout::OverlayElement& e, const drawing::RectF& rect, drawing::SizeF file,
                                             std::span<const RowPlace> row);

// `e` placed at `rect` of a `frame` (anchored as it is, its size given): laid out on a frame of any
// size it stands at `rect` scaled.
[[nodiscard]] layout::OverlayElement placed_at(const layout::OverlayElement& e, const drawing::RectF& rect, drawing::SizeF frame);

// The canvas's element as the picture of the file it shows places it: a GPU instrument of a small
// upright file's bottom row placed where the file draws it (instrument_room at the file's size), as
// a share of the picture; `e` itself elsewhere or with no file known.
[[nodiscard]] layout::OverlayElement canvas_instrument_in_room(const overlay::OverlayCanvas& c, const layout::OverlayElement& e);

}  // namespace corvanta::compositor::renders
