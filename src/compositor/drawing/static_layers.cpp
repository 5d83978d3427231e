#include "compositor/drawing/static_layers.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "compositor/drawing/layer_cache.h"

namespace corvanta::compositor::drawing {

namespace {

// A few per kind: a layout may hold a mini map and a track map, or several dials and panels. Kept
// pixels go back only over transparent ones: a widget looks the same drawn or put back.
constexpr std::size_t kEntriesPerLayer = 6;
constexpr std::size_t kBytesPerLayer = std::size_t{24} << 20;

LayerCache& layers_of(StaticLayer layer) {
    constexpr auto kinds = static_cast<std::size_t>(StaticLayer::Count);
    thread_local std::vector<std::unique_ptr<LayerCache>> caches = [] {
        std::vector<std::unique_ptr<LayerCache>> v;
        for (std::size_t i = 0; i < kinds; ++i) v.push_back(std::make_unique<LayerCache>(kEntriesPerLayer, kBytesPerLayer, true));
        return v;
    }();
    return *caches[static_cast<std::size_t>(layer)];
}

}  // namespace

void draw_static_layer(DrawTarget& frame, StaticLayer layer, const std::function<void(DrawTarget&)>& draw) {
    layers_of(layer).draw(frame, draw);
}

}  // namespace corvanta::compositor::drawing
