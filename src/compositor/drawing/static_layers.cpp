#include "compositor/drawing/static_layers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/layer_cache.h"
#include "compositor/drawing/legible_frame.h"

namespace corvanta::compositor::drawing {

namespace {

// A few per kind: a layout may hold a mini map and a track map, or several dials and panels. Kept
// pixels go back only over transparent ones: a widget looks the same drawn or put back.
constexpr std::size_t kEntriesPerLayer = 6;
constexpr std::size_t kBytesPerLayer = std::size_t{24} << 20;
// Every readout of a layout draws a rule, kept for its casing pass and its ink pass apart: a
// layout of eight readouts, with room to spare.
constexpr std::size_t kRuleEntries = 20;

LayerCache& layers_of(StaticLayer layer) {
    constexpr auto kinds = static_cast<std::size_t>(StaticLayer::Count);
    thread_local std::vector<std::unique_ptr<LayerCache>> caches = [] {
        std::vector<std::unique_ptr<LayerCache>> v;
        for (std::size_t i = 0; i < kinds; ++i)
            v.push_back(std::make_unique<LayerCache>(
                i == static_cast<std::size_t>(StaticLayer::Rule) ? kRuleEntries : kEntriesPerLayer, kBytesPerLayer, true));
        return v;
    }();
    return *caches[static_cast<std::size_t>(layer)];
}

}  // namespace

void draw_static_layer(DrawTarget& frame, StaticLayer layer, const std::function<void(DrawTarget&)>& draw) {
    layers_of(layer).draw(frame, draw);
}

bool draw_static_layer_between(DrawTarget& frame, StaticLayer layer, float from_x, float to_x, const RectF& reach,
                               const std::function<void(DrawTarget&)>& draw) {
    auto* legible = dynamic_cast<LegibleFrame*>(&frame);
    auto* cairo = dynamic_cast<CairoFrame*>(legible ? &legible->inner() : &frame);
    if (!cairo) return false;
    // What the layer draws outside the columns is taken back: the pixels there are kept first,
    // once the layer may write there: a kept layer is put back only between them.
    const PixelView px = cairo->pixels();
    const PixelBox box = device_box(reach, 0.0, cairo->device_scale(), px.width, px.height);
    const auto column = [&](float x) {
        const double d = std::round(static_cast<double>(x) * cairo->device_scale());
        return static_cast<std::uint32_t>(
            std::clamp(std::isfinite(d) ? d : 0.0, static_cast<double>(box.x0), static_cast<double>(box.x1)));
    };
    const std::uint32_t c0 = column(from_x), c1 = std::max(c0, column(to_x));
    const std::uint32_t left = c0 - box.x0, right = box.x1 - c1;
    // Only grown, never shrunk: the two sides of a split take turns, and growing fills with zeros.
    thread_local std::vector<std::uint32_t> kept;
    const auto row = [&](std::uint32_t y) { return reinterpret_cast<std::uint32_t*>(px.data + std::size_t{y} * px.stride); };
    // Kept whole (no columns outside), there is nothing to keep or put back.
    bool saved = false;
    const std::function<void()> keep_sides = [&] {
        if (left + right == 0) return;
        if (const std::size_t n = std::size_t{left + right} * (box.y1 - box.y0); kept.size() < n) kept.resize(n);
        auto* k = kept.data();
        for (std::uint32_t y = box.y0; y < box.y1; ++y) {
            k = std::copy_n(row(y) + box.x0, left, k);
            k = std::copy_n(row(y) + c1, right, k);
        }
        saved = true;
    };
    if (legible) {
        // Its casing in the casing pass and its ink in the ink pass, each kept apart on the frame
        // underneath: a line drawn in several passes (a glow, a rim, the line) keeps every casing
        // under every pass's ink, as drawn directly. The cache is exact, so ink put back over the
        // casing is what drawing it there gives.
        const Legibility legibility = legible->legibility();
        const LegibleFrame::Pass pass = legible->pass();
        layers_of(layer).draw_between(
            *cairo, c0, c1,
            [&](DrawTarget& target) {
                LegibleFrame through(target, legibility, pass);
                draw(through);
            },
            keep_sides);
    } else {
        layers_of(layer).draw_between(frame, c0, c1, draw, keep_sides);
    }
    const PixelView after = cairo->pixels();
    const auto* k = kept.data();
    for (std::uint32_t y = box.y0; saved && y < box.y1; ++y) {
        auto* r = reinterpret_cast<std::uint32_t*>(after.data + std::size_t{y} * after.stride);
        std::copy_n(k, left, r + box.x0);
        k += left;
        std::copy_n(k, right, r + c1);
        k += right;
    }
    cairo->mark_dirty(box);
    return true;
}

bool draw_static_layer_whole(DrawTarget& frame, StaticLayer layer, const RectF& reach,
                             const std::function<void(DrawTarget&)>& draw) {
    // A few pixels to spare around it, and columns past both sides: nothing it draws is taken back.
    constexpr float spare = 8.0f;
    const RectF box{reach.x - spare, reach.y - spare, reach.w + 2.0f * spare, reach.h + 2.0f * spare};
    return draw_static_layer_between(frame, layer, box.x - spare, box.x + box.w + spare, box, draw);
}

}  // namespace corvanta::compositor::drawing
