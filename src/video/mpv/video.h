#pragma once
// The preview player: one libmpv player for the active clip, rendered off-screen by the OpenGL or the
// software back-end into BGRA frames. Opens a clip paused; every call runs on the UI thread.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"
#include "video/mpv/player_options.h"

namespace corvanta::video::mpv {

class RenderBackend;
enum class RendererKind : std::uint8_t;

// DecodeError: a decoder met bad data since the last poll (the preview's, as a rule: FFmpeg's
// errors are told by no file, only by decoders nobody else watches).
enum class PlayerEvent : std::uint8_t { NewFrame, EndOfFile, DecodeError };

// width x height pixels of B, G, R, A bytes, rows tightly packed, top first; shared and immutable.
using FrameBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

class MpvVideo {
public:
    using Duration = std::chrono::nanoseconds;

    // Opens the clip at `url` (a file URL) paused, on the OpenGL back-end.
    [[nodiscard]] static Result<std::unique_ptr<MpvVideo>> create(std::string_view url, bool hwdec_off, int rotation,
                                                                  const PlayerOptions& options = {});
    // The same on libmpv's software renderer.
    [[nodiscard]] static Result<std::unique_ptr<MpvVideo>> create_software(std::string_view url, bool hwdec_off, int rotation,
                                                                           const PlayerOptions& options = {});
    // Opens a clip for the preview: the software renderer when this machine's driver needs it
    // (decided once per process), the clip's mirroring, and a render width of at most 2560.
    // Mirroring and the cap never fail the opening; the constructor's error text does.
    [[nodiscard]] static Result<std::unique_ptr<MpvVideo>> open_clip(const std::filesystem::path& path, bool flip_h, bool flip_v,
                                                                     int rotation, bool hwdec_off,
                                                                     const PlayerOptions& options = {});
    // The same, always on the software renderer with hardware decoding off.
    [[nodiscard]] static Result<std::unique_ptr<MpvVideo>> open_clip_software(const std::filesystem::path& path, bool flip_h,
                                                                              bool flip_v, int rotation,
                                                                              const PlayerOptions& options = {});
    ~MpvVideo();
    MpvVideo(const MpvVideo&) = delete;
    MpvVideo& operator=(const MpvVideo&) = delete;

    // Failures are logged; the paused state then stays as it was.
    void set_paused(bool paused);
    [[nodiscard]] Status set_speed(double speed);
    [[nodiscard]] std::optional<double> speed() const;
    // Exact seek; position() reports the target at once.
    [[nodiscard]] Status seek(Duration target);
    // True from a seek until the player reports playback restarted there (read by poll_events),
    // for at most a second so that a lost report cannot hold the next seek back for good.
    [[nodiscard]] bool seeking() const;
    // True while the player stands at the end of what it could read (after playback or a seek
    // ran past it), until the next seek; read by poll_events.
    [[nodiscard]] bool eof_reached() const { return eof_reached_; }
    [[nodiscard]] Duration position() const;
    [[nodiscard]] Duration duration() const;

    // The newest frame when the player produced one since the last call, else null.
    [[nodiscard]] Result<FrameBytes> render_frame();
    // Never blocks.
    [[nodiscard]] std::vector<PlayerEvent> poll_events();
    // Called on libmpv's threads whenever render_frame or poll_events may have something new.
    void listen(std::function<void()> listener);

    // Limits the render width; returns the render size in effect.
    std::pair<std::uint32_t, std::uint32_t> set_output_size(std::uint32_t max_width);
    void set_flip(bool horizontal, bool vertical);
    [[nodiscard]] std::pair<bool, bool> current_flips() const;
    // The player's video-filter chain as it reports it.
    [[nodiscard]] std::string filter_chain() const { return read_vf(); }

    // 0..100 (libmpv's "volume"); mute keeps the level.
    [[nodiscard]] Status set_volume(double percent);
    [[nodiscard]] Status set_muted(bool muted);

    [[nodiscard]] bool is_software() const;
    // Size of the picture the player outputs (a frame may be drawn smaller: see frame_size).
    [[nodiscard]] std::pair<std::uint32_t, std::uint32_t> render_size() const;
    // The size of the last frame `render_frame` gave (the renderer may draw it at the preview's size).
    [[nodiscard]] std::pair<std::uint32_t, std::uint32_t> frame_size() const;
    // Playback position of the frame last handed out, when the player reported one.
    [[nodiscard]] std::optional<double> frame_position() const;
    [[nodiscard]] bool hwdec_off() const;
    // The display size at load (rotation applied), the frame rate and the clip rotation.
    [[nodiscard]] std::uint32_t width() const { return width_; }
    [[nodiscard]] std::uint32_t height() const { return height_; }
    [[nodiscard]] double fps() const { return fps_; }
    [[nodiscard]] double duration_seconds() const { return duration_; }
    [[nodiscard]] double position_seconds() const;
    [[nodiscard]] int rotation() const { return rotation_; }
    [[nodiscard]] bool paused() const { return paused_; }

    // The backend, for the render tests and benchmarks.
    [[nodiscard]] RenderBackend& backend() { return *renderer_; }

private:
    MpvVideo(std::unique_ptr<RenderBackend> renderer, int rotation);
    // Mirroring is set before the file loads, so that the first picture is mirrored too.
    static Result<std::unique_ptr<MpvVideo>> open(std::unique_ptr<RenderBackend> renderer, const std::string& path, int rotation,
                                                  bool software, bool flip_h = false, bool flip_v = false);
    static Result<std::unique_ptr<MpvVideo>> finish_clip(Result<std::unique_ptr<MpvVideo>> opened);
    Status wait_for_file_loaded();
    [[nodiscard]] std::string read_vf() const;
    void set_vf(const std::string& chain);

    std::unique_ptr<RenderBackend> renderer_;
    double duration_ = 0;
    std::uint32_t width_ = 1920, height_ = 1080;
    double fps_ = 30;
    double position_ = 0;
    bool eof_reached_ = false;
    std::optional<std::chrono::steady_clock::time_point> seek_sent_;
    // Frame buffers handed out before, reused once nobody else holds them: a new 1080p buffer a
    // frame costs its page faults on every frame.
    std::vector<std::shared_ptr<std::vector<std::uint8_t>>> frame_pool_;
    int rotation_ = 0;
    bool paused_ = true;
    std::uint64_t decode_errors_seen_ = 0;  // FFmpeg's unwatched decoder errors at the last poll
};

}  // namespace corvanta::video::mpv
