/*
 * Keeps loaded animations by key and renders their frames, either at the loaded size or at the
 * size a box needs. Loading goes through a registered loader, and the resulting player sits in an
 * entry that outlives its unloading. Both render calls look the entry up, then hold one shared
 * in-use flag while the player draws. Shrunk copies live in a separate table, matched by key, size
 * and the source frame's id.
 */
#include "compositor/canvas/lottie_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "compositor/canvas/overlay_routines.h"
#include "compositor/drawing/cairo_frame.h"
#include "core/log.h"
#include "core/panic.h"

namespace corvanta::compositor::overlay {

LottieCache& LottieCache::operator=(const LottieCache& other) {
    if (this != &other) entries_.clear();
    return *this;
}

Result<std::string> LottieCache::load(const std::string& key, const std::string& bytes, std::uint32_t width,
                                      std::uint32_t height) {
    const auto& loader = overlay_routines().load_lottie;
    if (!loader) return fail("Lottie player not available");
    // The player may keep this copy after the caller's string is gone.
    auto shared = std::make_shared<const std::string>(bytes);
    auto animation = loader(std::move(shared), width, height);
    if (!animation) return tl::unexpected(animation.error());
    if (!*animation) return fail("Lottie player returned no animation");
    const double duration = (*animation)->duration_seconds();
    // Taken before the entry is replaced, so an animation being reloaded counts here with its old
    // size.
    const std::uint64_t before = frame_bytes();
    // The player's buffer and its last full-opacity copy.
    const std::uint64_t bytes_held = std::uint64_t{width} * height * 4 * 2;
    entries_[key] = LottieEntry{std::move(*animation), duration, bytes_held};
    const std::uint64_t after = frame_bytes();
    // Logs only on the load that crosses the limit. At 1920 x 1080 an entry counts 16,588,800
    // bytes: 16 of them make 265,420,800, below the limit of 268,435,456; the 17th logs, and the
    // 18th stays quiet because the total was already above.
    if (after > kLottieFrameBytesWarning && before <= kLottieFrameBytesWarning)
        log::event(log::Level::Warn, "corvanta::compositor::overlay", "Lottie animations hold many frame buffers",
                   {{"frame_bytes", after}, {"animations", entries_.size()}});
    return key;
}

std::uint64_t LottieCache::frame_bytes() const {
    std::uint64_t total = 0;
    // Unloaded entries keep their byte count but have no animation, so they are skipped.
    for (const auto& [key, entry] : entries_)
        if (entry.animation) total += entry.frame_bytes;
    return total;
}

std::optional<LottieFrame> LottieCache::scaled_frame(const std::string& key, const LottieFrame& frame, std::uint32_t width,
                                                     std::uint32_t height) {
    if (!frame.pixels || width == 0 || height == 0) return std::nullopt;
    ScaledKey k{key, width, height};
    // A new source frame has another id, so it misses here and its shrunk copy replaces the old
    // one under the same key and size.
    if (const auto it = scaled_.find(k); it != scaled_.end() && it->second.id == frame.id) return it->second;
    auto target = drawing::PreviewFrame::create(width, height);
    if (!target) return std::nullopt;
    target->clear();
    const drawing::ImageRef source{frame.pixels->data(), frame.width, frame.height, frame.width * 4,
                                   drawing::PixelFormat::Bgra8Premultiplied};
    target->draw_image(source, {0, 0, static_cast<float>(width), static_cast<float>(height)}, drawing::ImageOptions{});
    const drawing::PixelView view = target->pixels();
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(std::size_t{width} * height * 4);
    // Copied row by row, because the drawing surface's stride can be wider than the width * 4 that
    // a LottieFrame promises.
    for (std::uint32_t y = 0; y < height; ++y)
        std::memcpy(pixels->data() + std::size_t{y} * width * 4, view.data + std::size_t{y} * view.stride,
                    std::size_t{width} * 4);
    // Sizes change while a clip is resized: keep the table small.
    if (scaled_.size() >= 64) scaled_.clear();
    // Carries the source's id, which the lookup above compares on the next call.
    LottieFrame scaled{width, height, std::move(pixels), frame.id};
    scaled_[std::move(k)] = scaled;
    return scaled;
}

void LottieCache::invalidate_cached_frame(const std::string& key) {
    const auto it = entries_.find(key);
    if (it != entries_.end() && it->second.animation) it->second.animation->invalidate_cached_frame();
}

// Read from the entry, not the player, so it still answers after unload.
std::optional<double> LottieCache::duration(const std::string& key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second.duration_s;
}

void LottieCache::unload(const std::string& key) {
    const auto it = entries_.find(key);
    if (it != entries_.end()) it->second.animation.reset();
}

std::optional<LottieFrame> LottieCache::render_from_cache(const std::string& key, double t, std::uint8_t mode, float opacity) {
    if (in_use_) panic("Lottie cache borrowed twice");
    const auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.animation) return std::nullopt;
    // Raised only after the lookup, so a missing key returns without leaving the flag set; a
    // render that comes back into this cache meanwhile panics.
    in_use_ = true;
    auto frame = it->second.animation->render_frame(t, mode, opacity);
    in_use_ = false;
    return frame;
}

std::optional<LottieFrame> LottieCache::render_fitted(const std::string& key, double t, std::uint8_t mode, float opacity,
                                                      float box_width, float box_height) {
    if (in_use_) panic("Lottie cache borrowed twice");
    const auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.animation) return std::nullopt;
    auto& animation = *it->second.animation;
    const auto [cw, ch] = animation.content_size();
    in_use_ = true;
    std::optional<LottieFrame> frame;
    // Without a known shape or a finite, positive box there is no scale to work out, so the player
    // draws at its loaded size. The negated comparisons also catch NaN.
    if (cw == 0 || ch == 0 || !(box_width > 0.0f) || !(box_height > 0.0f) || !std::isfinite(box_width) ||
        !std::isfinite(box_height)) {
        frame = animation.render_frame(t, mode, opacity);
    } else {
        // The tighter side decides, and 1.0 stops enlargement: content of 800 x 400 in a 200 x 200
        // box gives min(0.25, 0.5, 1.0) = 0.25, so 200 x 100 is drawn.
        const double k = std::min({static_cast<double>(box_width) / cw, static_cast<double>(box_height) / ch, 1.0});
        const auto side = [&](std::uint32_t n) {
            // Rounding can reach zero on a thin shape: 2 px at k = 0.1 rounds to 0 and is raised
            // to 1, so neither side vanishes.
            return static_cast<std::uint32_t>(std::clamp(std::lround(n * k), 1L, static_cast<long>(n)));
        };
        frame = animation.render_frame_at(t, mode, opacity, side(cw), side(ch));
    }
    in_use_ = false;
    return frame;
}

}  // namespace corvanta::compositor::overlay

namespace corvanta::compositor::lottie::animation {

Result<std::shared_ptr<const std::string>> load_from_bytes(overlay::LottieCache& cache, std::string_view key,
                                                           const std::string& bytes, std::uint32_t width, std::uint32_t height) {
    // The shared key is made first and serves both as the cache key and as the result; on failure
    // it is dropped and the loader's error is passed on.
    auto shared = std::make_shared<const std::string>(key);
    auto loaded = cache.load(*shared, bytes, width, height);
    if (!loaded) return tl::unexpected(loaded.error());
    return shared;
}

std::optional<overlay::LottieFrame> render_from_cache(overlay::LottieCache& cache, const std::string& key, double t,
                                                      std::uint8_t mode, float opacity) {
    return cache.render_from_cache(key, t, mode, opacity);
}

void invalidate_cached_frame(overlay::LottieCache& cache, const std::string& key) { cache.invalidate_cached_frame(key); }

}  // namespace corvanta::compositor::lottie::animation
