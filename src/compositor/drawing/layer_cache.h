#pragma once
// Keeps the pixels of a drawing that repeats unchanged frame after frame (a result card or a
// banner held on screen) and puts them back with one composite instead of drawing every shape again.
// When the same shapes come in other colours (a card fading out), they are put back from their
// measured coverage instead (see ShapeCoverage). Where nothing lies underneath, the pixels are
// those of drawing shape by shape; over other ink the drawing blends as one layer, which may
// round a channel by one or two. Not thread-safe: one cache per drawing thread.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compositor/drawing/recording_frame.h"

namespace corvanta::compositor::drawing {

class CairoFrame;
class ExportFrame;

// A thread's scratch frame and which of its pages have been written.
struct ScratchFrame {
    std::unique_ptr<ExportFrame> frame;
    std::vector<bool> written;
};
// The scratch made or reused as a transparent frame of the given size and scale, its pages under
// `ops` written through first: only where its last drawing reached is wiped, so keeping a drawing
// neither faults in a frame of fresh pages nor reads zero pages before writing them. Null when it
// cannot be made.
[[nodiscard]] CairoFrame* transparent_scratch(ScratchFrame& scratch, std::uint32_t width, std::uint32_t height, float scale,
                                              const std::vector<DrawOp>& ops);
// A font only borrows its family name: kept operations take theirs into `names`.
void own_family_names(std::vector<DrawOp>& ops, std::deque<std::string>& names);

class LayerCache {
public:
    // At most `max_entries` drawings and `max_bytes` of kept pixels and runs. With `exact`, kept
    // pixels are put back only where the frame under them is transparent, so they are always the
    // pixels of drawing shape by shape; over other ink the shapes' coverage, measured once, is
    // blended over it shape by shape, or the drawing is drawn again where it cannot be measured.
    explicit LayerCache(std::size_t max_entries = 4, std::size_t max_bytes = std::size_t{64} << 20, bool exact = false);
    ~LayerCache();
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    // Draws on the frame what `draw` draws. The operations are recorded first and are the key: on
    // a Cairo frame, a drawing whose operations match one drawn before on a frame of the same size
    // and scale is kept as pixels from its second time on and composited
    // from then on; one whose shapes match but not its colours is composited from the shapes'
    // coverage, measured the first time. The same new colours twice running are kept as pixels in
    // their turn. Other targets get the operations themselves; a drawing with images is drawn
    // directly (`draw` then runs twice).
    void draw(DrawTarget& frame, const std::function<void(DrawTarget&)>& draw);

    // As draw, for a drawing that moves up or down from frame to frame (a banner sliding in):
    // `draw` draws it moved down by the amount it is given. The move is rounded to whole device
    // pixels (whole units on other targets), so on a Cairo frame the drawing is recorded at rest,
    // kept, and put back moved; one with ink at rest past the edge it moves away from (which the
    // move would bring into view) is drawn moved instead.
    void draw_moved(DrawTarget& frame, float dy, const std::function<void(DrawTarget&, float dy)>& draw);

    // As draw, for a caller that puts back itself what the frame held outside device columns
    // [from_x, to_x): the kept drawing is put back only between them, and anything may be left
    // outside. `before_outside`, when given, is called once before anything is written that may
    // reach outside them (a drawing drawn, not put back); a caller it is not called for has
    // nothing to put back.
    void draw_between(DrawTarget& frame, std::uint32_t from_x, std::uint32_t to_x, const std::function<void(DrawTarget&)>& draw,
                      const std::function<void()>& before_outside = {});

    // Times kept pixels were composited instead of drawing.
    [[nodiscard]] std::uint64_t reuses() const { return reuses_; }
    // Times kept shapes were composited in new colours instead of drawing.
    [[nodiscard]] std::uint64_t recolours() const { return recolours_; }

private:
    struct Entry;
    // The operations (and the print with their colours) become the kept ones; the pixels go.
    static void adopt(Entry& entry, std::vector<DrawOp> ops, std::uint64_t print);
    // Where a drawing is put: moved down by `pixels` device pixels, `units` in the frame's units.
    struct Move {
        std::int32_t pixels = 0;
        float units = 0.0f;
    };
    // Puts back the drawing in its kept colours, keeping its pixels first if needed.
    void hold(CairoFrame& frame, Entry& entry, Move move);
    // In an exact cache, puts back the kept drawing where other ink lies under it from its shapes'
    // coverage, measuring them first if needed; false when they cannot be measured.
    bool put_over_ink(CairoFrame& frame, Entry& entry);
    // Puts back the kept shapes in the colours of `ops`, measuring them first if needed.
    void recolour(CairoFrame& frame, Entry& entry, const std::vector<DrawOp>& ops, Move move);
    bool keep(Entry& entry);
    // Moving the drawing's pixels shows all of it: no ink at rest beyond the edge it moves away from.
    static bool movable(Entry& entry, Move move);
    void fit_budget(const Entry& entry);
    static void give_up_pixels(Entry& entry);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::size_t max_entries_;
    std::size_t max_bytes_;
    bool exact_ = false;
    std::uint64_t clock_ = 0;
    std::uint64_t reuses_ = 0;
    std::uint64_t recolours_ = 0;
    // The device columns that matter while draw_between runs, and what it calls before writing
    // outside them (none once called).
    std::uint32_t from_x_ = 0, to_x_ = UINT32_MAX;
    const std::function<void()>* before_outside_ = nullptr;
    // Anything written next may reach outside the columns.
    void writing_outside();
};

}  // namespace corvanta::compositor::drawing
