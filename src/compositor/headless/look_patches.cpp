/*
 * Blends the looks' read-back pixels over the canvas on the CPU. look_patch_steps makes a callback
 * that picks a plan step's patches, and lay_look_patch clips and blends each one.
 */
#include "compositor/headless/look_patches.h"

#include <algorithm>

namespace corvanta::compositor::headless {

namespace {

// x / 255 rounded to the nearest integer, for x up to 255 * 255.
inline std::uint32_t div255(std::uint32_t x) {
    // Exact rounding without a division: 25400 / 255 is 99.6, and here 25528 + 99 = 25627, shifted
    // right by 8, gives 100.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

}  // namespace

void lay_look_patch(drawing::CairoFrame& frame, const LookPatch& patch) {
    if (!patch.pixels || patch.width == 0 || patch.height == 0) return;
    const auto view = frame.pixels();
    // Must come before the subtractions below, which would wrap for a patch starting outside the
    // frame.
    if (patch.x >= view.width || patch.y >= view.height) return;
    const std::uint32_t w = std::min(patch.width, view.width - patch.x);
    std::uint32_t h = std::min(patch.height, view.height - patch.y);
    const std::size_t row_bytes = static_cast<std::size_t>(patch.width) * 4;
    h = std::min<std::uint32_t>(h, static_cast<std::uint32_t>(patch.pixels->size() / row_bytes));
    if (h == 0) return;
    for (std::uint32_t r = 0; r < h; ++r) {
        const std::uint8_t* s = patch.pixels->data() + r * row_bytes;
        std::uint8_t* d = view.data + static_cast<std::size_t>(patch.y + r) * view.stride + static_cast<std::size_t>(patch.x) * 4;
        for (std::uint32_t x = 0; x < w; ++x, s += 4, d += 4) {
            const std::uint32_t a = s[3];
            if (a == 0) {
                // Premultiplied: nothing but a fully transparent pixel of the look leaves the canvas as it is.
                if ((s[0] | s[1] | s[2]) == 0) continue;
            }
            // For s = 60, a = 128 and d = 200, keep is 127 and the result 60 + 100 = 160. With a =
            // 0 and some colour, keep is 255 and the colour is added to the canvas, capped at 255.
            const std::uint32_t keep = 255 - a;
            for (int c = 0; c < 4; ++c)
                d[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, s[c] + div255(d[c] * keep)));
        }
    }
    frame.mark_dirty(drawing::PixelBox{patch.x, patch.y, patch.x + w, patch.y + h});
}

GpuStepDraw look_patch_steps(drawing::CairoFrame& frame, std::span<const LookPatch> patches) {
    // The callback refers to the frame and the patches without owning them, so both must outlive
    // it. Several patches of one element are laid in list order.
    return [&frame, patches](const RenderPlanStep& step) {
        for (const auto& p : patches)
            if (p.element == step.first) lay_look_patch(frame, p);
    };
}

}  // namespace corvanta::compositor::headless
