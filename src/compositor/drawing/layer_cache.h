#pragma once
// Keeps the pixels of a drawing that repeats unchanged frame after frame (a result card or a
// banner held on screen) and puts them back with one composite instead of drawing every shape again.
// When the same shapes come in other colours (a card fading out), they are put back from their
// measured coverage instead (see ShapeCoverage). Where nothing lies underneath, the pixels are
// those of drawing shape by shape; over other ink the drawing blends as one layer, which may
// round a channel by one or two. Not thread-safe: one cache per drawing thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "compositor/drawing/recording_frame.h"

namespace corvanta::compositor::drawing {

class CairoFrame;

class LayerCache {
public:
    // At most `max_entries` drawings and `max_bytes` of kept pixels and runs.
    explicit LayerCache(std::size_t max_entries = 4, std::size_t max_bytes = std::size_t{64} << 20);
    ~LayerCache();
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    // Draws on the frame what `draw` draws. The operations are recorded first and are the key: on
    // a Cairo frame, a drawing whose operations match one drawn before on a frame of the same size
    // and scale, equally cleared or not, is kept as pixels from its second time on and composited
    // from then on; one whose shapes match but not its colours is composited from the shapes'
    // coverage, measured the first time. The same new colours twice running are kept as pixels in
    // their turn. Other targets get the operations themselves; a drawing with images is drawn
    // directly (`draw` then runs twice).
    void draw(DrawTarget& frame, const std::function<void(DrawTarget&)>& draw);

    // Times kept pixels were composited instead of drawing.
    [[nodiscard]] std::uint64_t reuses() const { return reuses_; }
    // Times kept shapes were composited in new colours instead of drawing.
    [[nodiscard]] std::uint64_t recolours() const { return recolours_; }

private:
    struct Entry;
    // The operations (and the print with their colours) become the kept ones; the pixels go.
    static void adopt(Entry& entry, std::vector<DrawOp> ops, std::uint64_t print);
    // Puts back the drawing in its kept colours, keeping its pixels first if needed.
    void hold(CairoFrame& frame, Entry& entry);
    // Puts back the kept shapes in the colours of `ops`, measuring them first if needed.
    void recolour(CairoFrame& frame, Entry& entry, const std::vector<DrawOp>& ops);
    bool keep(Entry& entry);
    void fit_budget(const Entry& entry);
    static void give_up_pixels(Entry& entry);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::size_t max_entries_;
    std::size_t max_bytes_;
    std::uint64_t clock_ = 0;
    std::uint64_t reuses_ = 0;
    std::uint64_t recolours_ = 0;
};

}  // namespace corvanta::compositor::drawing
