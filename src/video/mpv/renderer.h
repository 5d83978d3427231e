#pragma once
// The two render back-ends of the preview player. Each owns the libmpv player handle and turns its
// video output into a frame buffer of width x height BGRA pixels, rows tightly packed, top first.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"
#include "video/mpv/player_options.h"

struct mpv_handle;
struct mpv_render_context;

namespace corvanta::video::mpv {

class HeadlessGlContext;

enum class RendererKind : std::uint8_t { OpenGl, Software };

struct MpvHandleDeleter {
    void operator()(mpv_handle* h) const noexcept;
};
using MpvHandlePtr = std::unique_ptr<mpv_handle, MpvHandleDeleter>;

// A player handle with the preview's options set, initialised, without a file.
[[nodiscard]] Result<MpvHandlePtr> init_mpv_player(bool hwdec_off, const PlayerOptions& options);

// libmpv's error text for a return code, naming the code.
[[nodiscard]] std::string mpv_error_text(int code);

// Raised on libmpv's threads: a new frame to render (the render context's update callback) or new
// events to read (the client's wake-up callback). A listener hears of both at once; it must not
// call into libmpv from there.
class UpdateSignal {
public:
    void frame() {
        frame_ready_.store(true);
        changed();
    }
    void changed() {
        std::lock_guard lock(mutex_);
        if (listener_) listener_();
    }
    void listen(std::function<void()> listener) {
        std::lock_guard lock(mutex_);
        listener_ = std::move(listener);
    }
    [[nodiscard]] bool frame_ready() const { return frame_ready_.load(); }
    bool take_frame_ready() { return frame_ready_.exchange(false); }

private:
    std::atomic<bool> frame_ready_{false};
    std::mutex mutex_;
    std::function<void()> listener_;  // guarded by mutex_
};

class RenderBackend {
public:
    virtual ~RenderBackend();
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    [[nodiscard]] virtual RendererKind kind() const = 0;
    // True when the player had a new frame and it is now in the frame buffer; false when it had none.
    [[nodiscard]] virtual Result<bool> render() = 0;
    [[nodiscard]] virtual Status resize(std::uint32_t width, std::uint32_t height) = 0;

    [[nodiscard]] mpv_handle* player() const { return player_.get(); }
    [[nodiscard]] const std::vector<std::uint8_t>& frame() const { return frame_; }
    // Puts the frame buffer's picture into `out` (whatever it held before).
    virtual void take_frame(std::vector<std::uint8_t>& out) { out.assign(frame_.begin(), frame_.end()); }
    // The picture's size as the player outputs it.
    [[nodiscard]] std::uint32_t width() const { return width_; }
    [[nodiscard]] std::uint32_t height() const { return height_; }
    // The size of the frame in the buffer, which a renderer may draw smaller than the picture.
    [[nodiscard]] std::uint32_t frame_width() const { return frame_width_ ? frame_width_ : width_; }
    [[nodiscard]] std::uint32_t frame_height() const { return frame_height_ ? frame_height_ : height_; }
    [[nodiscard]] std::optional<double> frame_position() const { return frame_position_; }
    // Read without clearing.
    [[nodiscard]] bool frame_ready() const { return signal_->frame_ready(); }
    // Called on libmpv's threads whenever a frame or an event may be waiting.
    void listen(std::function<void()> listener) { signal_->listen(std::move(listener)); }
    [[nodiscard]] bool hwdec_off() const { return hwdec_off_; }

protected:
    RenderBackend(std::uint32_t width, std::uint32_t height, bool hwdec_off);
    // Takes the flag down; true when it was up.
    bool take_frame_ready() { return signal_->take_frame_ready(); }
    void register_update_callback();
    std::optional<double> read_time_pos() const;
    void stop_player(const char* what);

    // Raised by libmpv's threads through its callbacks; declared before the handles so that it
    // outlives them.
    std::unique_ptr<UpdateSignal> signal_;
    MpvHandlePtr player_;
    mpv_render_context* render_ctx_ = nullptr;
    std::vector<std::uint8_t> frame_;
    std::uint32_t width_ = 0, height_ = 0;
    std::uint32_t frame_width_ = 0, frame_height_ = 0;  // 0: the picture's size
    std::optional<double> frame_position_;
    bool hwdec_off_ = false;
};

// How a fence wait ended (tests inject outcomes to reach the timeout branch).
enum class FenceOutcome : std::uint8_t { Signalled, TimedOut, Failed };

class MpvRenderer final : public RenderBackend {
public:
    [[nodiscard]] static Result<std::unique_ptr<MpvRenderer>> create(std::uint32_t width, std::uint32_t height, bool hwdec_off,
                                                                     const PlayerOptions& options = {});
    ~MpvRenderer() override;
    [[nodiscard]] RendererKind kind() const override { return RendererKind::OpenGl; }
    [[nodiscard]] Result<bool> render() override;
    [[nodiscard]] Status resize(std::uint32_t width, std::uint32_t height) override;
    [[nodiscard]] std::uint64_t render_count() const { return render_count_; }
    // Test seam: replaces the next fence waits' outcome (none: really wait).
    void inject_fence_outcome(std::optional<FenceOutcome> outcome) { injected_fence_ = outcome; }
    [[nodiscard]] const HeadlessGlContext& gl_context() const { return *gl_; }

private:
    MpvRenderer(std::uint32_t width, std::uint32_t height, bool hwdec_off);
    Status create_targets();
    void delete_targets();
    Status read_back_sync(std::optional<double> position);
    Status read_back_async(std::optional<double> position);
    FenceOutcome wait_fence(void* fence);

    std::unique_ptr<HeadlessGlContext> gl_;
    unsigned framebuffer_ = 0, texture_ = 0;
    unsigned pack_buffers_[3] = {0, 0, 0};
    void* fences_[3] = {nullptr, nullptr, nullptr};
    std::optional<double> pack_positions_[3];
    unsigned ring_ = 0;
    std::uint64_t render_count_ = 0;
    std::optional<FenceOutcome> injected_fence_;
};

class SoftwareRenderer final : public RenderBackend {
public:
    [[nodiscard]] static Result<std::unique_ptr<SoftwareRenderer>> create(std::uint32_t width, std::uint32_t height,
                                                                          bool hwdec_off, const PlayerOptions& options = {});
    ~SoftwareRenderer() override;
    [[nodiscard]] RendererKind kind() const override { return RendererKind::Software; }
    [[nodiscard]] Result<bool> render() override;
    // Never fails.
    [[nodiscard]] Status resize(std::uint32_t width, std::uint32_t height) override;
    [[nodiscard]] std::size_t stride() const { return stride_; }
    // Every render writes the whole buffer, so the picture is handed over by swapping buffers.
    void take_frame(std::vector<std::uint8_t>& out) override;
    // The clip's pictures turned clockwise by `degrees` (a multiple of 90; else none) here, as
    // they are copied out of libmpv's target: libmpv's software renderer aborts the process on a
    // turned picture, so the player is told to turn nothing. Before the file is loaded.
    [[nodiscard]] Status turn_pictures(int degrees);

private:
    SoftwareRenderer(std::uint32_t width, std::uint32_t height, bool hwdec_off);
    // Sizes the target and the frame buffer for frames of width x height.
    void allocate_target(std::uint32_t width, std::uint32_t height);
    // The size libmpv draws at for a frame of width x height: the frame's before the turn.
    [[nodiscard]] std::pair<std::uint32_t, std::uint32_t> drawn_size(std::uint32_t width, std::uint32_t height) const;

    std::vector<std::uint8_t> target_;
    std::size_t target_offset_ = 0;
    std::size_t stride_ = 0;
    int turn_ = 0;  // 0, 90, 180 or 270
};

// Bytes per row of the software render target: width x 4 rounded up to 64.
[[nodiscard]] std::size_t software_stride(std::uint32_t width);

}  // namespace corvanta::video::mpv
