/*
 * Adapts the libmpv-based MpvVideo to the PlayerBackend interface and opens the preview player on
 * top of it. Opening picks a renderer, falls back to the software one if needed, and hands the
 * opened video to a backend that the returned VideoPlayer owns. After that, control calls pass
 * straight through to the video, while frames and events are converted into the player's own types
 * on their way back.
 */
#include "app/player/mpv_player.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>

#include "core/log.h"
#include "video/mpv/video.h"

namespace corvanta::app::player {

namespace {

using video::mpv::MpvVideo;

// Converts fractional seconds to the video's tick type, cutting off what is finer than one tick.
// The input must be finite and within that type's range.
MpvVideo::Duration to_duration(double seconds) {
    return std::chrono::duration_cast<MpvVideo::Duration>(std::chrono::duration<double>(seconds));
}

// Sole owner of the video; destroying the backend destroys it too. It keeps no playback state of
// its own except the last requested flips.
class MpvBackend final : public PlayerBackend {
public:
    MpvBackend(std::unique_ptr<MpvVideo> video, bool flip_h, bool flip_v) : video_(std::move(video)), flips_{flip_h, flip_v} {}

    void set_paused(bool paused) override { video_->set_paused(paused); }
    Status seek(double seconds) override {
        // The caller checked the time; a duration cannot hold a NaN or a negative value.
        if (!std::isfinite(seconds) || seconds < 0) return fail("Seek failed: invalid time");
        return video_->seek(to_duration(seconds));
    }
    bool seeking() const override { return video_->seeking(); }
    bool at_end() const override { return video_->eof_reached(); }
    // Never reports a negative time; std::fmax also turns a NaN into 0.
    double position() const override { return std::fmax(video_->position_seconds(), 0.0); }
    double duration() const override { return video_->duration_seconds(); }
    std::uint32_t width() const override { return video_->width(); }
    std::uint32_t height() const override { return video_->height(); }
    double fps() const override { return video_->fps(); }
    // Three outcomes: an error, an empty optional when the video has no picture to hand out, or a
    // shared frame. An empty result is therefore not a failure.
    Result<std::optional<SharedVideoFrame>> render_frame() override {
        auto frame = video_->render_frame();
        if (!frame) return fail(frame.error().message);
        if (!*frame) return std::optional<SharedVideoFrame>{};
        const auto [w, h] = video_->frame_size();
        auto picture = std::make_shared<VideoFrame>();
        picture->width = w;
        picture->height = h;
        // The pixels are moved, not copied, so the video's result must not be read after this
        // line.
        picture->bgra = std::move(*frame);
        picture->position = video_->frame_position();
        return std::optional<SharedVideoFrame>{std::move(picture)};
    }
    std::vector<PlayerEvent> poll_events() override {
        std::vector<PlayerEvent> out;
        // Translates the events one by one in the order received, since the video's enum and the
        // player's are separate types.
        for (auto e : video_->poll_events()) switch (e) {
                case video::mpv::PlayerEvent::NewFrame: out.push_back(PlayerEvent::NewFrame); break;
                case video::mpv::PlayerEvent::EndOfFile: out.push_back(PlayerEvent::EndOfFile); break;
                case video::mpv::PlayerEvent::DecodeError: out.push_back(PlayerEvent::DecodeError); break;
            }
        return out;
    }
    // The interface returns nothing here, so a refused volume can only be logged; playback goes
    // on. Muting below works the same way.
    void set_volume(double percent) override {
        if (auto r = video_->set_volume(percent); !r)
            log::warn("corvanta::app::player", "Failed to set mpv volume: {}", r.error().message);
    }
    void set_mute(bool muted) override {
        if (auto r = video_->set_muted(muted); !r)
            log::warn("corvanta::app::player", "Failed to set mpv mute: {}", r.error().message);
    }
    std::optional<double> speed() const override { return video_->speed(); }
    Status set_speed(double speed) override { return video_->set_speed(speed); }
    bool software_renderer() const override { return video_->is_software(); }
    bool software_decode() const override { return video_->hwdec_off(); }
    bool listen(std::function<void()> changed) override {
        video_->listen(std::move(changed));
        return true;
    }
    void set_flip(bool horizontal, bool vertical) override {
        // A new filter chain makes the player decode its picture again: only for a real change.
        if (flips_ == std::pair{horizontal, vertical}) return;
        // Remembered before the call, so repeating the same request does nothing.
        flips_ = {horizontal, vertical};
        video_->set_flip(horizontal, vertical);
    }

private:
    std::unique_ptr<MpvVideo> video_;
    std::pair<bool, bool> flips_;  // as last asked (the chain holds them swapped on a turned clip)
};

}  // namespace

Result<VideoPlayer> open_preview_player(PlayerOpenRequest request) {
    // MpvVideo's clip openers choose the renderer (a software OpenGL such as llvmpipe is several
    // times slower than libmpv's own software renderer), mirror the picture and cap its width.
    const std::filesystem::path path(request.path);
    // Kept in locals because they are needed up to three times: for the first opener, for the
    // fallback and for the backend.
    const bool flip_h = request.flip_horizontal, flip_v = request.flip_vertical;
    auto video = request.software_renderer ? MpvVideo::open_clip_software(path, flip_h, flip_v, request.rotation)
                                           : MpvVideo::open_clip(path, flip_h, flip_v, request.rotation, request.software_decode);
    // Retries only when the first attempt was not already the software renderer; otherwise the
    // same open would just be repeated. If the retry fails too, its error is the one returned.
    if (!video && !request.software_renderer) {
        // No OpenGL preview here at all: the software renderer still shows the clip.
        log::warn("corvanta::app::player", "OpenGL preview could not open; using the software renderer: {}",
                  video.error().message);
        video = MpvVideo::open_clip_software(path, flip_h, flip_v, request.rotation);
    }
    if (!video) return fail(video.error().message);
    // The backend starts with the flips the clip was opened with, so a first set_flip with the
    // same values leaves the filter chain alone.
    return VideoPlayer(std::make_unique<MpvBackend>(std::move(*video), flip_h, flip_v));
}

}  // namespace corvanta::app::player
