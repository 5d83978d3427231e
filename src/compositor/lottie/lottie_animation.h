#pragma once
// One Lottie animation turned into RGBA frames for a time on the timeline: the time-to-frame
// mapping of the play modes, the fade opacity, the cache of the last full-opacity frame and the
// fallbacks when the player fails. One thread at a time per animation.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <tl/expected.hpp>
#include <vector>

namespace corvanta::compositor::lottie::animation {

enum class AnimationPlaybackMode : std::uint8_t { Loop = 0, ClampToEnd = 1, ClampToStart = 2, PlayOnce = 3, PingPong = 4 };

// Documents larger than this are refused before the player sees them.
inline constexpr std::size_t max_document_bytes = 32u * 1024u * 1024u;

// A frame ready to draw: premultiplied, bytes B, G, R, A (Cairo's ARGB32 and rlottie's own
// layout, so nothing is converted on the way to the screen), row-major, stride width * 4. The id
// changes with every freshly rendered frame; a cache hit hands back the same id and pixels.
struct LottieImage {
    std::uint64_t id = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;
    // The part of the frame the document covers: the player keeps the document's own shape and
    // centres it in the frame. The whole frame when the document's size is not known.
    std::uint32_t content_x = 0;
    std::uint32_t content_y = 0;
    std::uint32_t content_width = 0;
    std::uint32_t content_height = 0;
};

// "Failed to load animation data" (and why), or an empty text when the animation has no frames.
struct LottieLoadError {
    std::string message;
};

// What the animation needs of a Lottie player.
class LottiePlayer {
public:
    virtual ~LottiePlayer() = default;
    [[nodiscard]] virtual double total_frames() const = 0;
    [[nodiscard]] virtual double duration() const = 0;
    // Renders the frame into width x height premultiplied ARGB32 pixels (native order); false when
    // the player refused.
    virtual bool render(std::uint64_t frame, std::span<std::uint32_t> pixels, std::uint32_t width, std::uint32_t height) = 0;
    // The document's own width and height; zeros when not known.
    [[nodiscard]] virtual std::pair<double, double> document_size() const { return {0.0, 0.0}; }
};

// The part of a width x height frame a document of the given size covers, fitted and centred as
// the player draws it; the whole frame for an unknown size.
struct ContentBox {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
};
[[nodiscard]] ContentBox content_box(std::uint32_t width, std::uint32_t height, double document_width, double document_height);

// The frame number shown at x = time x fps. Saturating: NaN gives 0.
[[nodiscard]] std::uint64_t frame_number(double time, double fps, std::uint64_t total_frames, AnimationPlaybackMode mode);

class LottieAnimation {
public:
    // Checks the document (size cap, well-formed JSON) before handing it to rlottie.
    [[nodiscard]] static tl::expected<LottieAnimation, LottieLoadError> from_data(std::string_view data, std::uint32_t width,
                                                                                  std::uint32_t height);
    // The same over any player (tests use a scripted one).
    [[nodiscard]] static tl::expected<LottieAnimation, LottieLoadError> from_player(std::unique_ptr<LottiePlayer> player,
                                                                                    std::uint32_t width, std::uint32_t height);

    // Never fails: a refused frame gives the last full-opacity frame at the fade's alpha, or a
    // transparent image.
    [[nodiscard]] LottieImage render_frame(double time, AnimationPlaybackMode mode, float opacity);
    // The same frame drawn at width x height (the document fitted and centred in it), each size
    // with its own last frame kept: a small box costs a small picture, not the loaded size shrunk.
    [[nodiscard]] LottieImage render_frame_at(double time, AnimationPlaybackMode mode, float opacity, std::uint32_t width,
                                              std::uint32_t height);
    // The next render draws afresh even for the same frame number.
    void drop_cached_frame();
    // The part of the loaded width x height frame the document covers.
    [[nodiscard]] ContentBox content() const { return content_; }

    [[nodiscard]] std::uint64_t total_frames() const { return total_frames_; }
    [[nodiscard]] double fps() const { return fps_; }
    [[nodiscard]] double duration() const { return duration_; }
    [[nodiscard]] std::uint32_t width() const { return width_; }
    [[nodiscard]] std::uint32_t height() const { return height_; }

private:
    // One size drawn at: the player's buffer (made on the first render) and the last full-opacity frame.
    struct Sized {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        ContentBox content;
        std::vector<std::uint32_t> pixels;
        std::optional<LottieImage> cached;
        std::uint64_t cached_frame = 0;
    };
    LottieAnimation() = default;
    [[nodiscard]] Sized& sized(std::uint32_t width, std::uint32_t height);
    [[nodiscard]] static LottieImage fallback(const Sized& s, float opacity, std::string_view reason);
    [[nodiscard]] static LottieImage transparent(const Sized& s);
    [[nodiscard]] static LottieImage image_of(const Sized& s, std::vector<std::uint8_t> bgra);

    std::unique_ptr<LottiePlayer> player_;
    std::vector<Sized> sizes_;  // the most recently drawn first
    std::uint64_t total_frames_ = 1;
    double fps_ = 30.0;
    double duration_ = 0.0;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    double document_width_ = 0.0;
    double document_height_ = 0.0;
    ContentBox content_;
};

}  // namespace corvanta::compositor::lottie::animation
