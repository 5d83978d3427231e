#include <fmt/format.h>
#include <mpv/client.h>
#include <mpv/render.h>

#include "core/decoder_threads.h"
#include "core/log.h"
#include "video/metadata/decoder_errors.h"
#include "video/mpv/renderer.h"

namespace corvanta::video::mpv {

namespace {
constexpr std::string_view k_log = "corvanta::video::mpv::renderer";

void on_update(void* signal) { static_cast<UpdateSignal*>(signal)->frame(); }
void on_wakeup(void* signal) { static_cast<UpdateSignal*>(signal)->changed(); }

template <class F>
Status step(int rc, F&& describe) {
    if (rc < 0) return fail(fmt::format("{}: {}", describe(), mpv_error_text(rc)));
    return ok();
}
}  // namespace

void MpvHandleDeleter::operator()(mpv_handle* h) const noexcept {
    if (h) mpv_terminate_destroy(h);
}

std::string mpv_error_text(int code) { return fmt::format("{} (mpv error {})", mpv_error_string(code), code); }

Result<MpvHandlePtr> init_mpv_player(bool hwdec_off, const PlayerOptions& options) {
    unsigned long version = mpv_client_api_version();
    if ((version >> 16) != 2)
        return fail(
            fmt::format("libmpv client API version mismatch: expected 2.2, loaded {}.{}", version >> 16, version & 0xFFFF));
    MpvHandlePtr h(mpv_create());
    if (!h) return fail("mpv_create returned no handle");
    auto set_str = [&](const char* name, const std::string& value) {
        return step(mpv_set_option_string(h.get(), name, value.c_str()),
                    [&] { return fmt::format("option {}={}", name, value); });
    };
    auto set_int = [&](const char* name, std::int64_t value) {
        return step(mpv_set_option(h.get(), name, MPV_FORMAT_INT64, &value),
                    [&] { return fmt::format("option {}={}", name, value); });
    };
    double audio_buffer = 0.2;
    Status s = set_str("ao", options.audio_output)
                   .and_then([&] { return set_str("hwdec", hwdec_off ? "no" : "auto-copy"); })
                   .and_then([&] { return set_int("osd-level", 0); })
                   .and_then([&] { return set_int("vd-lavc-threads", decoder_threads()); })
                   .and_then([&] { return set_str("vo", "libmpv"); })
                   // The preview picks a target of the picture's own shape (to a pixel): stretch
                   // into it rather than leave a line of bars.
                   .and_then([&] { return set_str("keepaspect", "no"); })
                   .and_then([&] { return set_str("keep-open", "yes"); })
                   .and_then([&] { return set_str("input-default-bindings", "no"); })
                   .and_then([&] {
                       return step(mpv_set_option(h.get(), "audio-buffer", MPV_FORMAT_DOUBLE, &audio_buffer),
                                   [] { return std::string("option audio-buffer=0.2"); });
                   })
                   .and_then([&] { return set_int("video-timing-offset", 0); })
                   .and_then([&] { return set_int("opengl-swapinterval", 0); })
                   .and_then([&] { return set_str("interpolation", "no"); })
                   // Without it a paused exact seek waits for the decoder queue to fill (about
                   // 250 ms here) before the sought frame is shown.
                   .and_then([&] { return set_str("video-latency-hacks", "yes"); })
                   // A file is opened only as itself: no nested protocols, playlists of URLs, user
                   // configuration, scripts or downloaders.
                   .and_then([&] { return set_str("demuxer-lavf-o", "protocol_whitelist=file"); })
                   .and_then([&] { return set_str("ytdl", "no"); })
                   .and_then([&] { return set_str("config", "no"); })
                   .and_then([&] { return set_str("load-scripts", "no"); })
                   // The picture alone, as the export draws it: a camera's subtitle file beside
                   // the clip (a drone's telemetry .SRT) or a subtitle track is never drawn on it.
                   .and_then([&] { return set_str("sub-auto", "no"); })
                   .and_then([&] { return set_str("sid", "no"); });
    if (!s) return tl::unexpected(s.error());
    if (int rc = mpv_initialize(h.get()); rc < 0) return fail(fmt::format("mpv_initialize: {}", mpv_error_text(rc)));
    // libmpv took FFmpeg's log for itself: its decoders' errors are counted for the player again.
    take_back_ffmpeg_log();
    return h;
}

RenderBackend::RenderBackend(std::uint32_t width, std::uint32_t height, bool hwdec_off)
    : signal_(std::make_unique<UpdateSignal>()), width_(width), height_(height), hwdec_off_(hwdec_off) {}

RenderBackend::~RenderBackend() = default;

void RenderBackend::register_update_callback() {
    mpv_render_context_set_update_callback(render_ctx_, &on_update, signal_.get());
    if (player_) mpv_set_wakeup_callback(player_.get(), &on_wakeup, signal_.get());
}

std::optional<double> RenderBackend::read_time_pos() const {
    double v = 0;
    if (mpv_get_property(player_.get(), "time-pos", MPV_FORMAT_DOUBLE, &v) < 0) return std::nullopt;
    return v;
}

void RenderBackend::stop_player(const char* what) {
    log::debug(k_log, "[MPV DROP] Starting {} cleanup", what);
    if (!player_) return;
    const char* cmd[] = {"stop", nullptr};
    if (int rc = mpv_command(player_.get(), cmd); rc < 0)
        log::event(log::Level::Warn, k_log, "[MPV DROP] stop failed", {{"error", mpv_error_text(rc)}});
}

}  // namespace corvanta::video::mpv
