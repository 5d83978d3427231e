#pragma once
// Keeps the pixels of a drawing that repeats unchanged frame after frame (a result card or a
// banner held on screen) and puts them back with one composite instead of drawing every shape again.
// Where nothing lies underneath, the pixels are exactly those of drawing shape by shape; over other
// ink the drawing blends as one layer, which may round a channel by one or two. Not thread-safe:
// one cache per drawing thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing {

class CairoFrame;
struct PixelView;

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
    // from then on. Other targets get the operations themselves; a drawing with images is drawn
    // directly (`draw` then runs twice).
    void draw(DrawTarget& frame, const std::function<void(DrawTarget&)>& draw);

    // Times kept pixels were composited instead of drawing.
    [[nodiscard]] std::uint64_t reuses() const { return reuses_; }

private:
    struct Entry;
    bool keep(Entry& entry);
    // False when the runs would exceed `max_bytes`.
    static bool split_into_runs(Entry& entry, const PixelView& px, std::size_t max_bytes);
    static void put_back(CairoFrame& frame, const Entry& entry);
    void give_up_pixels(Entry& entry);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::size_t max_entries_;
    std::size_t max_bytes_;
    std::uint64_t clock_ = 0;
    std::uint64_t reuses_ = 0;
};

}  // namespace corvanta::compositor::drawing
