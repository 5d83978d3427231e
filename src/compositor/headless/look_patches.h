#pragma once
// The GPU looks of one export frame as pixels: each look is drawn on the GL thread into a
// transparent frame-sized target and only the rectangle it covered is read back. The canvas is
// then drawn on any thread, each patch laid over it in its step of the render plan, so the looks
// sit between the canvas elements exactly where the plan puts them.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/headless/overlay_drawing.h"

namespace corvanta::compositor::headless {

struct LookPatch {
    std::uint64_t element = 0;  // index of the look's element in the frame's elements
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    // Premultiplied B, G, R, A rows of 4 x width bytes, as the canvas holds them.
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;
};

// Lays the patch over the frame's pixels (premultiplied "over", rounded to the nearest byte).
// A patch that does not fit the frame, or whose pixels are short, is clipped to what fits.
void lay_look_patch(drawing::CairoFrame& frame, const LookPatch& patch);

// The GPU step drawer that lays the patches of `patches` for the step's element.
[[nodiscard]] GpuStepDraw look_patch_steps(drawing::CairoFrame& frame, std::span<const LookPatch> patches);

}  // namespace corvanta::compositor::headless
