/*
 * Turns a Lottie document into premultiplied BGRA frames for given times, sizes and opacities.
 * Loading checks the document, wraps rlottie in a player and derives the frame rate that later
 * maps time to a frame number. A render picks the entry for its size, returns that entry's cached
 * image if the same frame is wanted at full opacity, and otherwise draws into the entry's buffer
 * and copies the bytes out. Only full-opacity results are cached, and they also serve as the
 * source when the player refuses a frame during a fade.
 */
#include "compositor/lottie/lottie_animation.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <rlottie.h>

#include "core/json/value.h"
#include "core/log.h"
#include "core/numeric.h"

namespace corvanta::compositor::lottie::animation {

namespace {

// The memcpy in render_frame_at yields B, G, R, A only on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "frames are kept in Cairo's little-endian ARGB32 layout");

constexpr std::string_view kTarget = "corvanta::compositor::lottie::animation";
// Opacities from here up count as full, so a fade ending a rounding error short of 1 still uses
// the cache.
constexpr float kFullOpacity = 0.999f;

// Shared by all animations, which may run on different threads, hence atomic. Relaxed order is
// enough because only uniqueness matters. Starting at 1 keeps 0 for a default LottieImage.
std::atomic<std::uint64_t> g_next_image_id{1};

// A plain cast of a negative, huge or NaN double would be undefined behaviour; this one saturates.
std::uint64_t trunc_u64(double x) { return saturating_cast<std::uint64_t>(x); }

class RlottiePlayer final : public LottiePlayer {
public:
    explicit RlottiePlayer(std::unique_ptr<rlottie::Animation> animation) : animation_(std::move(animation)) {}
    double total_frames() const override { return static_cast<double>(animation_->totalFrame()); }
    // rlottie's own duration counts one frame fewer than it renders; the frame count over the
    // frame rate keeps the animation at its authored speed.
    double duration() const override {
        const double rate = animation_->frameRate();
        // A rate of zero gives a duration of 0, which from_player answers with 30 fps.
        return rate > 0 ? static_cast<double>(animation_->totalFrame()) / rate : 0.0;
    }
    bool render(std::uint64_t frame, std::span<std::uint32_t> pixels, std::uint32_t width, std::uint32_t height) override {
        // Widening to size_t before multiplying keeps the product from wrapping at 32 bits.
        if (frame >= animation_->totalFrame() || pixels.size() < std::size_t{width} * height) return false;
        // The last argument is the stride in bytes, four per pixel, with no padding between rows.
        rlottie::Surface surface(pixels.data(), width, height, std::size_t{width} * 4);
        animation_->renderSync(frame, surface);
        return true;
    }
    std::pair<double, double> document_size() const override {
        std::size_t w = 0, h = 0;
        animation_->size(w, h);
        return {static_cast<double>(w), static_cast<double>(h)};
    }

private:
    std::unique_ptr<rlottie::Animation> animation_;
};

// Frames are premultiplied, so a fade scales the colour bytes with the alpha; scaling alpha alone
// would brighten a fading frame.
std::uint8_t scaled(std::uint32_t byte, float k) {
    // The cast drops the fraction: 255 at 0.5 is 127.5 and becomes 127.
    return static_cast<std::uint8_t>(clamp_to(static_cast<float>(byte) * k, 0.0f, 255.0f));
}

LottieImage make_image(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> bgra) {
    return LottieImage{g_next_image_id.fetch_add(1, std::memory_order_relaxed), width, height,
                       std::make_shared<const std::vector<std::uint8_t>>(std::move(bgra))};
}

}  // namespace

ContentBox content_box(std::uint32_t width, std::uint32_t height, double document_width, double document_height) {
    // Written as !(x > 0) so that a NaN size also takes the whole frame.
    if (!(document_width > 0) || !(document_height > 0) || width == 0 || height == 0) return {0, 0, width, height};
    // The smaller ratio makes the whole document fit. A 100 x 100 document in a 200 x 100 frame
    // has ratios 2 and 1, so k is 1 and the box is 100 x 100 at x 50, y 0.
    const double k = std::min(width / document_width, height / document_height);
    // Rounding can reach 0 for a very thin document, so each side keeps at least one pixel. The
    // upper clamp keeps the subtractions below from wrapping.
    const auto w = static_cast<std::uint32_t>(clamp_to(std::lround(document_width * k), 1L, static_cast<long>(width)));
    const auto h = static_cast<std::uint32_t>(clamp_to(std::lround(document_height * k), 1L, static_cast<long>(height)));
    return {(width - w) / 2, (height - h) / 2, w, h};
}

std::uint64_t frame_number(double time, double fps, std::uint64_t total, AnimationPlaybackMode mode) {
    if (total == 0) return 0;
    const double x = time * fps;
    switch (mode) {
        // Times before the start hold frame 0. With 10 frames, x = 23.7 gives 23 % 10 = 3.
        case AnimationPlaybackMode::Loop: return x < 0 ? 0 : trunc_u64(x) % total;
        case AnimationPlaybackMode::ClampToEnd:
        case AnimationPlaybackMode::PlayOnce:
            if (x < 0) return 0;
            // Holds the last frame once the end is reached: with 10 frames, x = 12 gives 9.
            return x >= static_cast<double>(total) ? total - 1 : trunc_u64(x);
        case AnimationPlaybackMode::ClampToStart:
            // Goes back to the first frame after the end: with 10 frames, x = 9.5 gives 9 and x =
            // 10 gives 0.
            if (x < 0 || x >= static_cast<double>(total)) return 0;
            return trunc_u64(x);
        case AnimationPlaybackMode::PingPong: {
            // One trip there and back, with neither end frame shown twice. Four frames give a
            // period of 6 and the order 0, 1, 2, 3, 2, 1; l = 4 maps to 6 - 4 = 2.
            const std::uint64_t p = 2 * total - 2;
            // A single frame has period 0, which must not reach the modulo.
            if (p == 0) return 0;
            const std::uint64_t l = trunc_u64(std::fabs(x)) % p;
            return l < total ? l : p - l;
        }
    }
    // Reached only by a mode value outside the enumerators.
    return 0;
}

tl::expected<LottieAnimation, LottieLoadError> LottieAnimation::from_data(std::string_view data, std::uint32_t width,
                                                                          std::uint32_t height) {
    // rlottie trusts its input: only a bounded, well-formed JSON document reaches it.
    if (data.size() > max_document_bytes)
        return tl::unexpected(LottieLoadError{"Failed to load animation data: the document is larger than 32 MiB"});
    // The parsed value is dropped; this only tests that the text is well formed, and rlottie then
    // parses it again.
    if (auto parsed = json::parse(data); !parsed)
        return tl::unexpected(LottieLoadError{"Failed to load animation data: " + parsed.error().to_string()});
    // The final false keeps the model out of rlottie's own cache.
    auto animation = rlottie::Animation::loadFromData(std::string(data), std::string(), std::string(), false);
    if (!animation) return tl::unexpected(LottieLoadError{"Failed to load animation data"});
    return from_player(std::make_unique<RlottiePlayer>(std::move(animation)), width, height);
}

tl::expected<LottieAnimation, LottieLoadError> LottieAnimation::from_player(std::unique_ptr<LottiePlayer> player,
                                                                            std::uint32_t width, std::uint32_t height) {
    if (!player) return tl::unexpected(LottieLoadError{"Failed to load animation data"});
    LottieAnimation a;
    const double frames = player->total_frames();
    a.total_frames_ = frames < 0 ? 0 : trunc_u64(frames);
    // The message stays empty on purpose: callers tell "no frames" from a failed load by it.
    if (a.total_frames_ == 0) return tl::unexpected(LottieLoadError{});
    a.duration_ = player->duration();
    // Derived from count and duration so the two agree: 60 frames over 2 seconds give 30 fps.
    // Without a usable duration it falls back to 30.
    a.fps_ = a.duration_ > 0 ? static_cast<double>(a.total_frames_) / a.duration_ : 30.0;
    a.width_ = width;
    a.height_ = height;
    const auto [dw, dh] = player->document_size();
    a.document_width_ = dw;
    a.document_height_ = dh;
    a.content_ = content_box(width, height, dw, dh);
    // Multiplied in 64 bits so the check sees the true count: 65536 x 65536 is one more than the
    // 32-bit maximum and is refused.
    const std::uint64_t count = std::uint64_t{width} * height;
    if (count > std::numeric_limits<std::uint32_t>::max())
        return tl::unexpected(LottieLoadError{"Failed to load animation data: the frame size is too large"});
    a.player_ = std::move(player);
    return a;
}

// Pixel buffers and size entries stay. Until the next full-opacity render, a refused frame in a
// fade has nothing to fall back on and comes out transparent.
void LottieAnimation::drop_cached_frame() {
    for (auto& s : sizes_) s.cached.reset();
}

// Finds or creates the entry for a size and moves it to the front. The reference points into
// sizes_, so it holds only until the next call, which may reorder or drop entries.
LottieAnimation::Sized& LottieAnimation::sized(std::uint32_t width, std::uint32_t height) {
    const auto it =
        std::find_if(sizes_.begin(), sizes_.end(), [&](const Sized& s) { return s.width == width && s.height == height; });
    if (it != sizes_.end()) {
        // Moves the hit forward and keeps the others in order: A, B, C with a hit on C becomes C,
        // A, B.
        std::rotate(sizes_.begin(), it, it + 1);
        return sizes_.front();
    }
    // A box being resized asks for a new size every step: only the few drawn last are kept.
    constexpr std::size_t kKeptSizes = 4;
    // The back entry is the one drawn longest ago. Images already handed out survive, since they
    // share ownership of their pixels.
    if (sizes_.size() >= kKeptSizes) sizes_.pop_back();
    Sized fresh;
    fresh.width = width;
    fresh.height = height;
    fresh.content = content_box(width, height, document_width_, document_height_);
    sizes_.insert(sizes_.begin(), std::move(fresh));
    return sizes_.front();
}

// All-zero bytes are fully transparent in premultiplied form. The image still gets a fresh id.
LottieImage LottieAnimation::transparent(const Sized& s) {
    return image_of(s, std::vector<std::uint8_t>(std::size_t{s.width} * s.height * 4, 0));
}

LottieImage LottieAnimation::image_of(const Sized& s, std::vector<std::uint8_t> bgra) {
    LottieImage image = make_image(s.width, s.height, std::move(bgra));
    image.content_x = s.content.x;
    image.content_y = s.content.y;
    image.content_width = s.content.width;
    image.content_height = s.content.height;
    return image;
}

// Reuses the cached frame only during a fade. At full opacity an older frame would be shown as if
// it were the current one, so the result is transparent instead.
LottieImage LottieAnimation::fallback(const Sized& s, float opacity, std::string_view reason) {
    if (opacity >= kFullOpacity || !s.cached) return transparent(s);
    log::event(log::Level::Debug, kTarget, reason, {{"cached_frame", s.cached_frame}, {"opacity", opacity}});
    const float k = clamp_to(opacity, 0.0f, 1.0f);
    // Works on a copy, because the cached pixels are shared with images already returned.
    std::vector<std::uint8_t> bytes = *s.cached->pixels;
    for (auto& b : bytes) b = scaled(b, k);
    return image_of(s, std::move(bytes));
}

LottieImage LottieAnimation::render_frame(double time, AnimationPlaybackMode mode, float opacity) {
    return render_frame_at(time, mode, opacity, width_, height_);
}

LottieImage LottieAnimation::render_frame_at(double time, AnimationPlaybackMode mode, float opacity, std::uint32_t width,
                                             std::uint32_t height) {
    // No size, or one past what a frame can hold, draws at the loaded size.
    constexpr std::uint32_t kLargestSide = 16384;
    // Both sides are replaced together, so a request of 0 x 50 uses the loaded width and height,
    // not a mix.
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) width = width_, height = height_;
    Sized& s = sized(width, height);
    const std::uint64_t n = frame_number(time, fps_, total_frames_, mode);
    const bool full = opacity >= kFullOpacity;
    if (!full && log::enabled(log::Level::Debug, kTarget))
        log::event(log::Level::Debug, kTarget, "Rendering frame with opacity",
                   {{"time_seconds", time},
                    {"playback_mode", static_cast<int>(mode)},
                    {"frame_number", n},
                    {"total_frames", total_frames_},
                    {"opacity", opacity},
                    {"use_cache", s.cached.has_value()}});
    // Faded requests skip this and are drawn again. The returned copy shares the cached pixels and
    // id.
    if (full && s.cached && s.cached_frame == n) return *s.cached;

    // An entry's size never changes, so this allocates on its first render and does nothing
    // afterwards.
    s.pixels.resize(std::size_t{s.width} * s.height);
    if (!player_->render(n, s.pixels, s.width, s.height)) {
        log::event(log::Level::Warn, kTarget, "Failed to render frame", {{"frame", n}});
        return fallback(s, opacity, "Using cached frame for fade effect after render failure");
    }
    // Happens when the loaded width or height is itself zero.
    if (s.pixels.empty()) {
        log::event(log::Level::Warn, kTarget, "Lottie player returned an empty buffer, using the fallback", {});
        return transparent(s);
    }
    const float k = clamp_to(opacity, 0.0f, 1.0f);
    std::vector<std::uint8_t> bytes(s.pixels.size() * 4);
    std::memcpy(bytes.data(), s.pixels.data(), bytes.size());  // native ARGB32: B, G, R, A on little-endian
    if (k < 1.0f)
        for (auto& b : bytes) b = scaled(b, k);
    LottieImage image = image_of(s, std::move(bytes));
    // Caching a faded frame would make fallback apply the opacity a second time.
    if (full) {
        s.cached = image;
        s.cached_frame = n;
    }
    return image;
}

}  // namespace corvanta::compositor::lottie::animation
