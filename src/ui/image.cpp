/*
 * Builds the shared, read-only data behind the handles and assigns ids. Images count up, one id
 * per call, while SVG ids are text hashes with the top bit set, which keeps them clear of the
 * image ids.
 */
#include "ui/image.h"

#include <atomic>
#include <functional>

namespace corvanta::ui {
namespace {
// Starts at 1 because an empty handle reports 0.
std::atomic<std::uint64_t> next_image_id{1};
}

ImageHandle ImageHandle::from_rgba(int width, int height, std::vector<std::uint8_t> rgba) {
    auto d = std::make_shared<ImageData>();
    d->id = next_image_id.fetch_add(1);
    d->width = width;
    d->height = height;
    d->rgba = std::move(rgba);
    ImageHandle h;
    h.data_ = std::move(d);
    return h;
}

SvgHandle SvgHandle::from_text(std::string svg_text) {
    auto d = std::make_shared<SvgData>();
    // Content-derived id: icons rebuilt by every view share one raster cache entry.
    d->id = std::hash<std::string>{}(svg_text) | 1ull << 63;
    d->text = std::move(svg_text);
    SvgHandle h;
    h.data_ = std::move(d);
    return h;
}

}  // namespace corvanta::ui
