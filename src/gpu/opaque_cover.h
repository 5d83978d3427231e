#pragma once
// A GPU primitive that paints every pixel of a box with opaque colour: whatever the window drew
// under it there is never seen, so the window need not draw it.
#include <optional>

#include "gpu/geometry.h"

namespace corvanta::gpu {

class OpaqueCover {
public:
    virtual ~OpaqueCover() = default;
    // The box, in framebuffer pixels from the top-left, whole pixels only, that the last `render`
    // after the last `prepare` paints completely; nothing when it may leave any pixel unpainted.
    [[nodiscard]] virtual std::optional<Rect> opaque_box() const = 0;
};

}  // namespace corvanta::gpu
