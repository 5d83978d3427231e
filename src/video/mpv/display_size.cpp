#include "video/mpv/display_size.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace corvanta::video::mpv {

namespace {
// Width in the high half, height in the low; 0 for none. Written on the UI thread, read wherever
// the player renders.
std::atomic<std::uint64_t> g_shown{0};
}  // namespace

void note_preview_display_size(std::optional<DisplaySize> size) {
    const std::uint64_t packed = size ? (std::uint64_t{size->width} << 32) | size->height : 0;
    g_shown.store(packed, std::memory_order_relaxed);
}

std::optional<DisplaySize> preview_display_size() {
    const std::uint64_t packed = g_shown.load(std::memory_order_relaxed);
    if (packed == 0) return std::nullopt;
    return DisplaySize{static_cast<std::uint32_t>(packed >> 32), static_cast<std::uint32_t>(packed & 0xFFFFFFFFu)};
}

DisplaySize render_size_for(DisplaySize source, std::optional<DisplaySize> shown) {
    constexpr std::uint32_t kSmallest = 16;
    if (!shown || source.width == 0 || source.height == 0 || shown->width == 0 || shown->height == 0) return source;
    // The shown box may be a pixel off the source's shape; the width decides, the shape is kept.
    const double scale =
        std::min(static_cast<double>(shown->width) / source.width, static_cast<double>(shown->height) / source.height);
    if (scale >= 1.0) return source;
    auto whole = [](double v) { return static_cast<std::uint32_t>(std::lround(v)); };
    const std::uint32_t w = std::max(kSmallest, whole(source.width * scale));
    const std::uint32_t h = std::max(kSmallest, whole(source.height * scale));
    if (w >= source.width || h >= source.height) return source;
    return {w, h};
}

}  // namespace corvanta::video::mpv
