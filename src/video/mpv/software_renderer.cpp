/*
 * Draws the player's pictures on the CPU through libmpv's software render API and hands them out
 * as opaque, tightly packed BGRA. Once create() has made the player and its render context, each
 * render() lets libmpv draw into target_, then copies or turns the result into frame_, which
 * take_frame() gives away. target_ has padded, aligned rows in the drawn orientation, while frame_
 * has tight rows in the shown one. allocate_target() sizes both together, so it has to follow any
 * change to turn_ or to the frame's size.
 */
#include <bit>
#include <cstring>
#include <fmt/format.h>
#include <mpv/client.h>
#include <mpv/render.h>

#include "video/mpv/display_size.h"
#include "video/mpv/filters.h"
#include "video/mpv/renderer.h"

namespace corvanta::video::mpv {

static_assert(std::endian::native == std::endian::little, "the alpha byte is the top byte of a pixel word");

// Padded rows let libmpv draw with aligned vector code. A width of 1366 gives 5464 bytes, rounded
// up to 5504; 1920 gives 7680, already a multiple of 64.
std::size_t software_stride(std::uint32_t width) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    return (row + 63) / 64 * 64;
}

SoftwareRenderer::SoftwareRenderer(std::uint32_t width, std::uint32_t height, bool hwdec_off)
    : RenderBackend(width, height, hwdec_off) {}

Result<std::unique_ptr<SoftwareRenderer>> SoftwareRenderer::create(std::uint32_t width, std::uint32_t height, bool hwdec_off,
                                                                   const PlayerOptions& options) {
    std::unique_ptr<SoftwareRenderer> r(new SoftwareRenderer(width, height, hwdec_off));
    auto player = init_mpv_player(hwdec_off, options);
    if (!player) return fail("Failed to create software mpv instance: " + player.error().message);
    r->player_ = std::move(*player);
    char api[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    int rc = mpv_render_context_create(&r->render_ctx_, r->player_.get(), params);
    // With the player reset and render_ctx_ null, the destructor that runs on return has nothing
    // left to stop or free.
    if (rc < 0 || !r->render_ctx_) {
        r->render_ctx_ = nullptr;
        r->player_.reset();
        return fail(fmt::format("Failed to create software render context: mpv error {}", rc));
    }
    r->register_update_callback();
    r->allocate_target(width, height);
    return r;
}

// A 1080x1920 frame with a turn of 90 is drawn by libmpv at 1920x1080; a half turn keeps the sides
// as they are.
std::pair<std::uint32_t, std::uint32_t> SoftwareRenderer::drawn_size(std::uint32_t width, std::uint32_t height) const {
    return turn_ == 90 || turn_ == 270 ? std::pair{height, width} : std::pair{width, height};
}

Status SoftwareRenderer::turn_pictures(int degrees) {
    // Any other angle is none a player shows.
    const int turn = normalise_rotation(degrees) % 90 == 0 ? normalise_rotation(degrees) : 0;
    if (int rc = mpv_set_property_string(player_.get(), "video-rotate", "no"); rc < 0)
        return fail(fmt::format("Failed to keep mpv from turning the pictures: mpv error {}", rc));
    // Set once mpv has accepted the property, then both buffers are remade, because a quarter turn
    // swaps the sides of target_ and changes its stride.
    turn_ = turn;
    allocate_target(frame_width_, frame_height_);
    return ok();
}

void SoftwareRenderer::allocate_target(std::uint32_t width, std::uint32_t height) {
    frame_width_ = width;
    frame_height_ = height;
    // Fresh buffers: the first picture is drawn at the size the preview shows, and buffers
    // assigned in place would keep the source's size (33 MB each for 4K) for the player's life.
    frame_ = std::vector<std::uint8_t>(static_cast<std::size_t>(width) * 4 * height);
    const auto [drawn_width, drawn_height] = drawn_size(width, height);
    stride_ = software_stride(drawn_width);
    // The 64 spare bytes leave room to move the start up to a 64-byte boundary: an address that is
    // 16 past one gets an offset of 48.
    target_ = std::vector<std::uint8_t>(static_cast<std::size_t>(drawn_height) * stride_ + 64);
    const auto addr = reinterpret_cast<std::uintptr_t>(target_.data());
    target_offset_ = addr % 64 == 0 ? 0 : 64 - addr % 64;
}

SoftwareRenderer::~SoftwareRenderer() {
    stop_player("software renderer");
    // The render context has to be freed while its player still exists, so player_ is reset last;
    // the callback is detached before either goes.
    if (render_ctx_) {
        mpv_render_context_set_update_callback(render_ctx_, nullptr, nullptr);
        mpv_render_context_free(render_ctx_);
        render_ctx_ = nullptr;
    }
    player_.reset();
}

Result<bool> SoftwareRenderer::render() {
    // The flag is cleared before drawing, so a frame announced during the draw raises it again and
    // is picked up by the next call.
    if (!take_frame_ready()) return false;
    mpv_render_context_update(render_ctx_);
    auto position = read_time_pos();
    // Drawn at the size the preview shows it: the converter scales in the same pass, and every
    // later step (copy, upload, the window's draw) touches only the pixels that are seen.
    const DisplaySize target = render_size_for({width_, height_}, preview_display_size());
    if (target.width != frame_width_ || target.height != frame_height_) allocate_target(target.width, target.height);
    const auto [drawn_width, drawn_height] = drawn_size(frame_width_, frame_height_);
    int size[2] = {static_cast<int>(drawn_width), static_cast<int>(drawn_height)};
    char format[] = "bgr0";
    std::size_t stride = stride_;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, target_.data() + target_offset_},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (int rc = mpv_render_context_render(render_ctx_, params); rc < 0)
        return fail(fmt::format("software mpv render failed: mpv error {}", rc));
    const std::size_t row = static_cast<std::size_t>(frame_width_) * 4;
    const std::uint8_t* src = target_.data() + target_offset_;
    frame_.resize(row * frame_height_);
    if (turn_ != 0) {
        // Pixel (x, y) of the drawn picture, turned clockwise into the frame.
        auto* out = reinterpret_cast<std::uint32_t*>(frame_.data());
        const std::size_t w = drawn_width, h = drawn_height;
        for (std::size_t y = 0; y < h; ++y, src += stride_)
            for (std::size_t x = 0; x < w; ++x) {
                std::uint32_t px;
                std::memcpy(&px, src + x * 4, 4);
                // Index in the turned frame, whose rows are h pixels long for a quarter turn. With
                // w = 3 and h = 2, the top left pixel goes to 1 (top right) at 90, to 5 (bottom
                // right) at 180 and to 4 (bottom left) at 270.
                const std::size_t at = turn_ == 90    ? x * h + (h - 1 - y)
                                       : turn_ == 180 ? (h - 1 - y) * w + (w - 1 - x)
                                                      : (w - 1 - x) * h + y;
                out[at] = px | 0xFF000000u;
            }
        frame_position_ = position;
        return true;
    }
    std::uint8_t* dst = frame_.data();
    for (std::uint32_t r = 0; r < frame_height_; ++r, src += stride_, dst += row) {
        // Copy and make opaque in one pass, a pixel at a time (vectorised by the compiler).
        for (std::size_t x = 0; x < row; x += 4) {
            std::uint32_t px;
            std::memcpy(&px, src + x, 4);
            px |= 0xFF000000u;  // byte 3: alpha
            std::memcpy(dst + x, &px, 4);
        }
    }
    frame_position_ = position;
    return true;
}

// After the swap frame_ holds the caller's old buffer, so frame() no longer shows the picture
// until the next successful render().
void SoftwareRenderer::take_frame(std::vector<std::uint8_t>& out) {
    frame_.swap(out);
    // A buffer back from the pool may be of a larger picture than is drawn now.
    const std::size_t size = static_cast<std::size_t>(frame_width_) * 4 * frame_height_;
    // Shrinking with resize() would keep the capacity: a 3840x2160 buffer of about 33 MB would
    // stay that big for a 1280x720 frame needing 3.7 MB.
    if (frame_.capacity() > size) frame_ = std::vector<std::uint8_t>(size);
    frame_.resize(size, 0);
}

Status SoftwareRenderer::resize(std::uint32_t width, std::uint32_t height) {
    if (width == width_ && height == height_) return ok();
    width_ = width;
    height_ = height;
    // Allocated at the picture's full size; the next render() reallocates if the preview shows it
    // at another.
    allocate_target(width, height);
    return ok();
}

}  // namespace corvanta::video::mpv
