#pragma once
// Keeps the pixels of a whole overlay element whose picture changes only with its values (a
// readout, a lap table): while it draws the same operations, frame after frame, its pixels are put
// back with one copy instead of drawing its panel, texts and casings again. Each drawing thread
// keeps its own. Kept pixels go back only over transparent pixels, so the frame is the same as
// drawn afresh; anywhere else the element is drawn as it is.
#include <cstddef>
#include <functional>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/legible_frame.h"

namespace corvanta::compositor::drawing {

// Elements are kept on this thread while one lives: a drawing worker of an export, which draws
// frame after frame of one layout, holds one. Not nested.
class KeepWholeElements {
public:
    KeepWholeElements();
    ~KeepWholeElements();
    KeepWholeElements(const KeepWholeElements&) = delete;
    KeepWholeElements& operator=(const KeepWholeElements&) = delete;
};

// As draw_legibly(frame, legibility, draw), keeping the element's pixels while it draws the same
// on a thread that keeps them (KeepWholeElements). `slot` tells the elements of a layout apart
// (its place in the layout).
void draw_legibly_kept(DrawTarget& frame, const Legibility& legibility, std::size_t slot,
                       const std::function<void(DrawTarget&)>& draw);

}  // namespace corvanta::compositor::drawing
