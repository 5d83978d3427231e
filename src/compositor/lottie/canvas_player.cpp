/*
 * Puts the rlottie-backed animation behind the canvas's own Lottie interface. Registration stores
 * a loader in the shared overlay routines. When called, it parses the document and wraps the
 * result in an adapter, which turns the canvas's mode codes into play modes and repacks each
 * rendered image as a canvas frame.
 */
#include "compositor/lottie/canvas_player.h"

#include <utility>

#include "compositor/canvas/overlay_routines.h"
#include "compositor/lottie/lottie_animation.h"

namespace corvanta::compositor::lottie {

namespace {

using animation::AnimationPlaybackMode;

// The canvas passes play-mode codes; anything unknown plays as a loop.
AnimationPlaybackMode mode_of(std::uint8_t code) {
    // The test relies on PingPong, code 4, being the last enumerator: 3 becomes PlayOnce, 7
    // becomes Loop.
    return code <= static_cast<std::uint8_t>(AnimationPlaybackMode::PingPong) ? static_cast<AnimationPlaybackMode>(code)
                                                                              : AnimationPlaybackMode::Loop;
}

class CanvasAnimation final : public overlay::LottieAnimation {
public:
    explicit CanvasAnimation(animation::LottieAnimation a) : animation_(std::move(a)) {}
    double duration_seconds() const override { return animation_.duration(); }
    // The optional is filled on every call, because a refused frame already arrives as a faded or
    // transparent image.
    std::optional<overlay::LottieFrame> render_frame(double t, std::uint8_t mode, float opacity) override {
        return frame_of(animation_.render_frame(t, mode_of(mode), opacity));
    }
    std::optional<overlay::LottieFrame> render_frame_at(double t, std::uint8_t mode, float opacity, std::uint32_t width,
                                                        std::uint32_t height) override {
        return frame_of(animation_.render_frame_at(t, mode_of(mode), opacity, width, height));
    }
    // Describes the size given at load; frames from render_frame_at carry their own content box.
    std::pair<std::uint32_t, std::uint32_t> content_size() const override {
        const animation::ContentBox c = animation_.content();
        return {c.width, c.height};
    }
    void invalidate_cached_frame() override { animation_.drop_cached_frame(); }

private:
    static overlay::LottieFrame frame_of(animation::LottieImage image) {
        // Fields are matched by position, so the order here must follow LottieFrame's declaration.
        // The id passes through unchanged, which keeps a cache hit recognisable.
        return overlay::LottieFrame{image.width,     image.height,    std::move(image.pixels), image.id,
                                    image.content_x, image.content_y, image.content_width,     image.content_height};
    }

    animation::LottieAnimation animation_;
};

}  // namespace

void register_lottie_player() {
    overlay::overlay_routines_mut().load_lottie = [](std::shared_ptr<const std::string> bytes, std::uint32_t width,
                                                     std::uint32_t height) -> Result<std::shared_ptr<overlay::LottieAnimation>> {
        if (!bytes) return fail("Failed to load animation data");
        auto loaded = animation::LottieAnimation::from_data(*bytes, width, height);
        // An empty message is how the loader reports a document without frames, so it gets its
        // text here.
        if (!loaded) return fail(loaded.error().message.empty() ? "The animation has no frames" : loaded.error().message);
        return std::make_shared<CanvasAnimation>(std::move(*loaded));
    };
}

}  // namespace corvanta::compositor::lottie
