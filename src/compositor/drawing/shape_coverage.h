#pragma once
// A drawing's shapes measured once, to be put back in any colours: a card fading out keeps its
// shapes and changes only its alpha from frame to frame. Each pixel of the drawing is kept as the
// stack of the shapes that touch it, with how much of the pixel each covers. Putting the drawing
// back blends each distinct stack once, in the shapes' new colours and with Cairo's own rounding
// for each kind of shape, and writes the pixels from those few colours; on a transparent frame it
// gives the pixels of drawing the shapes one by one. Not thread-safe.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "compositor/drawing/pixel_runs.h"
#include "compositor/drawing/recording_frame.h"

namespace corvanta::compositor::drawing {

class ShapeCoverage {
public:
    // Draws each operation alone on `scratch`: transparent, of the target's size and scale, and
    // left transparent. Null for images, when the coverage would exceed `max_bytes`, or
    // when putting the drawing back in the colours of `ops` would not give exactly what Cairo
    // paints (checked on the scratch).
    [[nodiscard]] static std::unique_ptr<ShapeCoverage> measure(const std::vector<DrawOp>& ops, CairoFrame& scratch,
                                                                std::size_t max_bytes);

    // Puts the drawing on the frame in the colours of `ops`, whose shapes must be those measured,
    // moved down by `dy` device pixels.
    void put(CairoFrame& frame, const std::vector<DrawOp>& ops, std::int32_t dy = 0);
    // As put, unmoved, in the colours the shapes were measured in, over whatever the frame holds:
    // each pixel the shapes touch gets them blended over it one by one as Cairo paints them, so
    // over other ink too the pixels are those of drawing the shapes one by one. False, with
    // nothing put, for operations in other colours. Only device columns [from_x, to_x) are put.
    [[nodiscard]] bool put_over(CairoFrame& frame, const std::vector<DrawOp>& ops, std::uint32_t from_x = 0,
                                std::uint32_t to_x = UINT32_MAX);
    [[nodiscard]] std::size_t bytes() const;

private:
    struct Stack {
        std::uint32_t below = 0;     // the stack this one adds a shape to
        std::uint32_t shape = 0;     // the operation's index
        std::uint32_t coverage = 0;  // 1..255
    };
    [[nodiscard]] std::vector<std::uint32_t> colours_of(const std::vector<DrawOp>& ops) const;
    void blend_stacks(const std::vector<std::uint32_t>& colours);

    std::vector<Stack> stacks_;            // [0] is empty; each comes after the one below it
    std::vector<std::uint8_t> spans_;      // per operation: filled as spans (a path), not as glyphs
    std::vector<std::uint8_t> painted_;    // per operation: covers some pixel
    PixelRuns runs_;                       // the box, each pixel's stack
    std::vector<std::uint32_t> colours_;   // of the last put
    std::vector<std::uint32_t> measured_;  // the colours the measure was checked in
    std::vector<std::uint32_t> pixels_;    // each stack's pixel in those colours
    std::vector<std::uint8_t> covers_;     // each stack's pixel hides what lies under it
    // Each literal of `runs_` as its stack's pixel in the measured colours: where the frame is
    // transparent, put_over copies these.
    std::vector<std::uint32_t> literal_pixels_;
    // put_over's last blends of a pixel under a stack, kept from call to call: it blends only in the
    // measured colours, so a kept answer stays right.
    struct Blended {
        std::uint32_t under = 0;  // never a looked-up one: the pixel under is not transparent
        std::uint32_t stack = 0;
        std::uint32_t pixel = 0;
    };
    std::vector<Blended> memo_;
    // put_over's last blend at each literal: the pixel it found under it and the one it left. Frame
    // after frame a drawing's edges mostly lie over the same ink (a route over its panel).
    std::vector<std::uint32_t> literal_under_;
    std::vector<std::uint32_t> literal_left_;
};

}  // namespace corvanta::compositor::drawing
