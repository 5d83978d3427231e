/*
 * Plays one video file in a libmpv player owned by a render backend, and keeps the state a preview
 * needs: size, duration, position, pause and filters. The ways in all lead to open(), which sets
 * up the player, loads the file, waits for it and leaves it paused. From then on the owner calls
 * poll_events() to drain libmpv's queue, which is what refreshes the position, end-of-file and
 * seek state, and render_frame() to collect pictures in pooled buffers. Scaling and mirroring go
 * through mpv's "vf" property, which is read back rather than mirrored in fields.
 */
#include "video/mpv/video.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <mpv/client.h>

#include "core/library_errors.h"
#include "core/log.h"
#include "video/metadata/sample_tables.h"
#include "video/mpv/driver_check.h"
#include "video/mpv/filters.h"
#include "video/mpv/lens_levels.h"
#include "video/mpv/renderer.h"

namespace corvanta::video::mpv {

namespace {
constexpr std::string_view k_log = "corvanta::video::mpv::video";
// Size a backend is created with before the clip's own is known, and the fallback when mpv reports
// no width or height.
constexpr std::uint32_t k_initial_width = 1920, k_initial_height = 1080;

using Clock = std::chrono::steady_clock;
std::int64_t ms_since(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// MPV_FORMAT_FLAG reads an int through the pointer, so the bool is widened first; passing its
// address would make libmpv read past it.
Status set_flag(mpv_handle* h, const char* name, bool value) {
    int v = value ? 1 : 0;
    if (int rc = mpv_set_property(h, name, MPV_FORMAT_FLAG, &v); rc < 0) return fail(mpv_error_text(rc));
    return ok();
}

Status set_double(mpv_handle* h, const char* name, double value) {
    if (int rc = mpv_set_property(h, name, MPV_FORMAT_DOUBLE, &value); rc < 0) return fail(mpv_error_text(rc));
    return ok();
}

// Nullopt also covers a property that exists but has no value at the moment, such as "time-pos"
// before a file is loaded.
std::optional<double> get_double(mpv_handle* h, const char* name) {
    double v = 0;
    if (mpv_get_property(h, name, MPV_FORMAT_DOUBLE, &v) < 0) return std::nullopt;
    return v;
}

std::optional<std::int64_t> get_int(mpv_handle* h, const char* name) {
    std::int64_t v = 0;
    if (mpv_get_property(h, name, MPV_FORMAT_INT64, &v) < 0) return std::nullopt;
    return v;
}

MpvVideo::Duration to_duration(double seconds) {
    if (!(seconds > 0)) return MpvVideo::Duration::zero();
    if (seconds > 9.2e9) return MpvVideo::Duration::max();
    return std::chrono::duration_cast<MpvVideo::Duration>(std::chrono::duration<double>(seconds));
}

// Turns the concrete backend into a RenderBackend pointer, so that open() is the same for both
// kinds.
template <class Backend>
Result<std::unique_ptr<RenderBackend>> make_backend(bool hwdec_off, const PlayerOptions& options) {
    auto r = Backend::create(k_initial_width, k_initial_height, hwdec_off, options);
    if (!r) return tl::unexpected(r.error());
    return std::unique_ptr<RenderBackend>(std::move(*r));
}
}  // namespace

// The decoder error count is not kept per player. Starting from its present value keeps errors
// counted earlier from being reported as this clip's by the first poll_events().
MpvVideo::MpvVideo(std::unique_ptr<RenderBackend> renderer, int rotation)
    : renderer_(std::move(renderer)), rotation_(rotation), decode_errors_seen_(library_errors::unwatched_decoder_errors()) {}

MpvVideo::~MpvVideo() = default;

// The URL is converted before the backend is made, so a bad one fails without starting a player.
Result<std::unique_ptr<MpvVideo>> MpvVideo::create(std::string_view url, bool hwdec_off, int rotation,
                                                   const PlayerOptions& options) {
    auto path = file_url_to_path(url);
    if (!path) return tl::unexpected(path.error());
    auto backend = make_backend<MpvRenderer>(hwdec_off, options);
    if (!backend) return tl::unexpected(backend.error());
    return open(std::move(*backend), *path, rotation, false);
}

Result<std::unique_ptr<MpvVideo>> MpvVideo::create_software(std::string_view url, bool hwdec_off, int rotation,
                                                            const PlayerOptions& options) {
    auto path = file_url_to_path(url);
    if (!path) return tl::unexpected(path.error());
    auto backend = make_backend<SoftwareRenderer>(hwdec_off, options);
    if (!backend) return tl::unexpected(backend.error());
    return open(std::move(*backend), *path, rotation, true);
}

// When the software preview is required, hwdec_off has no effect: open_clip_software() turns
// hardware decoding off in any case.
Result<std::unique_ptr<MpvVideo>> MpvVideo::open_clip(const std::filesystem::path& path, bool flip_h, bool flip_v, int rotation,
                                                      bool hwdec_off, const PlayerOptions& options) {
    if (software_preview_required()) return open_clip_software(path, flip_h, flip_v, rotation, options);
    auto backend = make_backend<MpvRenderer>(hwdec_off, options);
    if (!backend) return tl::unexpected(backend.error());
    return finish_clip(open(std::move(*backend), path.string(), rotation, false, flip_h, flip_v));
}

Result<std::unique_ptr<MpvVideo>> MpvVideo::open_clip_software(const std::filesystem::path& path, bool flip_h, bool flip_v,
                                                               int rotation, const PlayerOptions& options) {
    auto backend = make_backend<SoftwareRenderer>(true, options);
    if (!backend) return tl::unexpected(backend.error());
    return finish_clip(open(std::move(*backend), path.string(), rotation, true, flip_h, flip_v));
}

// Passes a failed open through untouched. The width tested is the one after rotation, so a
// 3840x2160 clip is reduced but the same clip turned by 90, 2160 wide, is not. The result of
// set_output_size() is dropped because a clip that could not be reduced can still be shown.
Result<std::unique_ptr<MpvVideo>> MpvVideo::finish_clip(Result<std::unique_ptr<MpvVideo>> opened) {
    if (!opened) return opened;
    MpvVideo& v = **opened;
    // Previews wider than 2560 pixels cost more than they show.
    if (v.render_size().first > 2560) (void)v.set_output_size(2560);
    return opened;
}

// The order matters: pause, graph, filters and rotation are all in place before "loadfile", so
// that the first picture already comes out right. The file's own checks also come first, while a
// refusal can still name its reason.
Result<std::unique_ptr<MpvVideo>> MpvVideo::open(std::unique_ptr<RenderBackend> renderer, const std::string& path, int rotation,
                                                 bool software, bool flip_h, bool flip_v) {
    // Any failure from here on drops the renderer, and with it the player.
    std::unique_ptr<MpvVideo> v(new MpvVideo(std::move(renderer), rotation));
    mpv_handle* h = v->renderer_->player();
    // The ids 1 and 2 given here come back as reply_userdata, by which poll_events() tells the two
    // properties apart.
    if (int rc = mpv_observe_property(h, 1, "time-pos", MPV_FORMAT_DOUBLE); rc < 0)
        return fail("Failed to observe mpv time-pos: " + mpv_error_text(rc));
    if (int rc = mpv_observe_property(h, 2, "eof-reached", MPV_FORMAT_FLAG); rc < 0)
        return fail("Failed to observe mpv eof-reached: " + mpv_error_text(rc));
    // Paused before the load, or playback would run on while wait_for_file_loaded() is still
    // waiting.
    if (auto s = set_flag(h, "pause", true); !s)
        return fail((software ? "Failed to pre-pause software video before load: " : "Failed to pre-pause video before load: ") +
                    s.error().message);
    const std::string graph = lavfi_complex_for(path);
    // The lenses are stacked by the graph: without two of them mpv only says "loading failed".
    if (!graph.empty())
        if (auto problem = lens_streams_problem(path)) return fail(std::move(*problem));
    if (int rc = mpv_set_property_string(h, "lavfi-complex", graph.c_str()); rc < 0)
        return fail("Failed to set mpv lavfi-complex: " + mpv_error_text(rc));
    // libmpv would wait on a pipe for good, and size its index by the counts the file declares.
    if (auto checked = check_sample_tables_of(path); !checked) return fail(checked.error().message);
    // The lenses' colours are read as the export reads them, from the first picture on.
    const std::string lenses = graph.empty() ? std::string() : lens_format_entry(lenses_full_range(path));
    // `lenses` takes the place of an existing chain for flip_chain() to build on; set_flip() later
    // passes the chain read from the player there.
    if (flip_h || flip_v || !lenses.empty()) {
        // Set after loading, the chain would be built anew and the first picture shown unmirrored.
        const std::string chain = flip_chain(lenses, rotation, flip_h, flip_v);
        if (int rc = mpv_set_property_string(h, "vf", chain.c_str()); rc < 0)
            return fail("Failed to set mpv video filters: " + mpv_error_text(rc));
    }
    // The cast relies on kind() returning Software for SoftwareRenderer alone. The renderer has to
    // know the turn before a picture arrives.
    if (v->renderer_->kind() == RendererKind::Software)
        if (auto s = static_cast<SoftwareRenderer&>(*v->renderer_).turn_pictures(rotation); !s) return tl::unexpected(s.error());
    const char* cmd[] = {"loadfile", path.c_str(), "replace", nullptr};
    // Success means that mpv accepted the command, not that the file opened; a load error arrives
    // later as an event, which the wait below looks for.
    if (int rc = mpv_command(h, cmd); rc < 0) return fail("Failed to load file: " + mpv_error_text(rc));
    if (auto s = v->wait_for_file_loaded(); !s) return tl::unexpected(s.error());
    // The wait has consumed any "time-pos" change that came during loading, so a clip that starts
    // above zero gets its position here.
    if (auto pos = get_double(h, "time-pos"); pos && *pos > 0) v->position_ = *pos;
    // mpv reports the size before rotation: 1920x1080 becomes 1080x1920 for 90 or 270 and stays as
    // it is for 180.
    int r = normalise_rotation(rotation);
    if (r == 90 || r == 270) std::swap(v->width_, v->height_);
    if (auto s = v->renderer_->resize(v->width_, v->height_); !s) return tl::unexpected(s.error());
    if (auto s = set_flag(h, "pause", true); !s) return fail("Failed to pause: " + s.error().message);
    v->paused_ = true;
    return v;
}

// Two waits share one 10 second limit: first for the file-loaded event, then for a video width,
// which may be known only a little later. Running out of time in the first is an error; in the
// second the fallback size is used. Events read here are gone for poll_events().
Status MpvVideo::wait_for_file_loaded() {
    mpv_handle* h = renderer_->player();
    log::info(k_log, "[MPV] wait_for_file_loaded start (10s timeout, 100ms polls)");
    const auto start = Clock::now();
    const auto limit = std::chrono::seconds(10);
    bool loaded = false;
    while (Clock::now() - start <= limit) {
        mpv_event* e = mpv_wait_event(h, 0.1);
        std::optional<std::string> error;
        if (e->event_id == MPV_EVENT_FILE_LOADED) {
            log::event(log::Level::Info, k_log, "[MPV] wait_for_file_loaded: FileLoaded received",
                       {{"elapsed_ms", ms_since(start)}});
            loaded = true;
            break;
        }
        // An end-of-file event counts as a failure only when its reason is an error; with another
        // reason the wait goes on.
        if (e->event_id == MPV_EVENT_END_FILE) {
            const auto* end = static_cast<const mpv_event_end_file*>(e->data);
            if (end && end->reason == MPV_END_FILE_REASON_ERROR) error = mpv_error_text(end->error);
        } else if (e->error < 0) {
            error = mpv_error_text(e->error);
        }
        if (error) {
            log::event(log::Level::Info, k_log, "[MPV] wait_for_file_loaded error",
                       {{"elapsed_ms", ms_since(start)}, {"error", *error}});
            return fail("Error loading file: " + *error);
        }
    }
    if (!loaded) {
        log::event(log::Level::Info, k_log, "[MPV] wait_for_file_loaded TIMEOUT", {{"elapsed_ms", ms_since(start)}});
        return fail("Timeout waiting for file to load");
    }
    while (!get_int(h, "width") && Clock::now() - start < limit) mpv_wait_event(h, 0.05);
    // A duration that is missing, negative, NaN or infinite ends up as 0; fmax returns the other
    // operand for NaN, and the check below catches infinity.
    duration_ = std::fmax(get_double(h, "duration").value_or(0), 0.0);
    if (!std::isfinite(duration_)) duration_ = 0;
    auto w = get_int(h, "width"), ht = get_int(h, "height");
    width_ = w ? static_cast<std::uint32_t>(*w) : k_initial_width;
    height_ = ht ? static_cast<std::uint32_t>(*ht) : k_initial_height;
    fps_ = 30.0;
    // The first property that answers wins, in this order; 30 stays if none does.
    for (const char* name : {"container-fps", "fps", "track-list/0/demux-fps"})
        if (auto f = get_double(h, name)) {
            fps_ = *f;
            break;
        }
    return ok();
}

// paused_ changes only once mpv has accepted the request. On a refusal the caller is not told; the
// log gets the state mpv is really in, read back from the player.
void MpvVideo::set_paused(bool paused) {
    mpv_handle* h = renderer_->player();
    if (auto s = set_flag(h, "pause", paused); s) {
        paused_ = paused;
        return;
    }
    int actual = 0;
    bool known = mpv_get_property(h, "pause", MPV_FORMAT_FLAG, &actual) >= 0;
    log::event(log::Level::Warn, k_log, "windows_mpv_set_paused_failed",
               {{"requested_paused", paused}, {"actual_pause", known ? (actual ? "true" : "false") : "<absent>"}});
}

std::optional<double> MpvVideo::speed() const { return get_double(renderer_->player(), "speed"); }

Status MpvVideo::set_speed(double speed) {
    if (auto s = set_double(renderer_->player(), "speed", speed); !s)
        return fail("Failed to set mpv speed: " + s.error().message);
    return ok();
}

// Position and end-of-file state are set at once, without waiting for mpv to report them, so a
// caller sees the target straight away. They stay as they were if the command is refused.
Status MpvVideo::seek(Duration target) {
    const double seconds = std::chrono::duration<double>(target).count();
    const std::string text = format_seek_seconds(seconds);
    const char* cmd[] = {"seek", text.c_str(), "absolute", "exact", nullptr};
    if (int rc = mpv_command(renderer_->player(), cmd); rc < 0) return fail("Seek failed: " + mpv_error_text(rc));
    position_ = seconds;
    eof_reached_ = false;
    seek_sent_ = Clock::now();
    return ok();
}

// True from a seek until poll_events() sees playback restart or the file end, but for one second
// at most, so a missing event cannot leave it stuck. If the restart is read 200 ms after the seek,
// it turns false then.
bool MpvVideo::seeking() const { return seek_sent_ && Clock::now() - *seek_sent_ < std::chrono::seconds(1); }

MpvVideo::Duration MpvVideo::position() const { return to_duration(position_); }
// A seek to a negative time stores that value in position_, so it is raised to zero on reading;
// position() does the same through to_duration().
double MpvVideo::position_seconds() const { return position_ > 0 ? position_ : 0.0; }
MpvVideo::Duration MpvVideo::duration() const { return to_duration(duration_); }

// Gives an empty FrameBytes when there is no new picture, which is not an error. A picture's
// buffer is shared with the caller and returns to use by itself once the caller's last copy is
// released.
Result<FrameBytes> MpvVideo::render_frame() {
    auto rendered = renderer_->render();
    if (!rendered) return tl::unexpected(rendered.error());
    if (!*rendered) return FrameBytes{};
    constexpr std::size_t kPoolSize = 4;
    // A count of 1 means that the pool is the sole owner, so nobody is still reading the buffer
    // and it may be overwritten.
    const auto free_buffer =
        std::find_if(frame_pool_.begin(), frame_pool_.end(), [](const auto& b) { return b.use_count() == 1; });
    std::shared_ptr<std::vector<std::uint8_t>> buffer;
    if (free_buffer != frame_pool_.end()) {
        buffer = *free_buffer;
    } else {
        buffer = std::make_shared<std::vector<std::uint8_t>>();
        // With four buffers already in the pool and all in use, the new one stays outside it and
        // is freed by its last holder.
        if (frame_pool_.size() < kPoolSize) frame_pool_.push_back(buffer);
    }
    renderer_->take_frame(*buffer);
    return FrameBytes(std::move(buffer));
}

// Has to be called regularly: it never blocks, and it empties the queue in one go. The ready flag
// is read without clearing, so NewFrame comes back on every poll until render_frame() takes the
// picture.
std::vector<PlayerEvent> MpvVideo::poll_events() {
    std::vector<PlayerEvent> events;
    if (renderer_->frame_ready()) events.push_back(PlayerEvent::NewFrame);
    // The decoders' errors FFmpeg reported since the last poll (no other decoding watches them).
    if (const auto errors = library_errors::unwatched_decoder_errors(); errors != decode_errors_seen_) {
        // However many errors were added since the last poll, one DecodeError is reported.
        decode_errors_seen_ = errors;
        events.push_back(PlayerEvent::DecodeError);
    }
    mpv_handle* h = renderer_->player();
    while (true) {
        mpv_event* e = mpv_wait_event(h, 0);
        if (e->event_id == MPV_EVENT_NONE || e->event_id == MPV_EVENT_SHUTDOWN) return events;
        // mpv sends this when playback resumes after a seek, so the sought picture is on its way
        // and seeking() can end early.
        if (e->event_id == MPV_EVENT_PLAYBACK_RESTART) {
            seek_sent_.reset();
        } else if (e->event_id == MPV_EVENT_END_FILE) {
            seek_sent_.reset();
            const auto* end = static_cast<const mpv_event_end_file*>(e->data);
            if (end && end->reason == MPV_END_FILE_REASON_EOF) events.push_back(PlayerEvent::EndOfFile);
        } else if (e->event_id == MPV_EVENT_PROPERTY_CHANGE) {
            // The event's data belongs to libmpv and lasts until the next mpv_wait_event(), so the
            // values are copied out here. A property without a value arrives with another format,
            // and the last known position is kept.
            const auto* p = static_cast<const mpv_event_property*>(e->data);
            bool ours = e->reply_userdata == 1 || (p->name && std::string_view(p->name) == "time-pos");
            if (ours && p->format == MPV_FORMAT_DOUBLE && p->data)
                position_ = std::fmax(*static_cast<const double*>(p->data), 0.0);
            // init_mpv_player() sets "keep-open", so mpv stays on the last picture at the end and
            // reports it through this property instead of closing the file.
            if (e->reply_userdata == 2 && p->format == MPV_FORMAT_FLAG && p->data)
                eof_reached_ = *static_cast<const int*>(p->data) != 0;
        }
    }
}

void MpvVideo::listen(std::function<void()> listener) { renderer_->listen(std::move(listener)); }

// The string is allocated by libmpv and must go back through mpv_free(), hence the copy. A failed
// read gives an empty chain.
std::string MpvVideo::read_vf() const {
    char* s = mpv_get_property_string(renderer_->player(), "vf");
    if (!s) return {};
    std::string out(s);
    mpv_free(s);
    return out;
}

// Replaces the whole chain, so callers build the new one from read_vf() to keep what is already
// there. A refusal is logged and not returned.
void MpvVideo::set_vf(const std::string& chain) {
    if (int rc = mpv_set_property_string(renderer_->player(), "vf", chain.c_str()); rc < 0)
        log::event(log::Level::Warn, k_log, "Failed to set MPV video filter", {{"error", mpv_error_text(rc)}, {"filter", chain}});
}

// Reduces the output to max_width and never enlarges it. The new size goes to the filter chain and
// the renderer but not into width_ and height_, so a later call again starts from the clip's own
// size. The return value is the size to count on, which is the original one if the renderer
// refused.
std::pair<std::uint32_t, std::uint32_t> MpvVideo::set_output_size(std::uint32_t max_width) {
    if (width_ <= max_width) return {width_, height_};
    const std::uint32_t new_height = scaled_height(width_, height_, max_width);
    // The current flips are handed over so that the rebuilt chain still mirrors the picture.
    set_vf(scale_chain(max_width, new_height, read_vf(), current_flips()));
    if (auto s = renderer_->resize(max_width, new_height); !s) {
        log::event(log::Level::Warn, k_log, "MPV renderer resize failed, using original dimensions",
                   {{"error", s.error().message}, {"width", width_}, {"height", height_}});
        return {width_, height_};
    }
    return {max_width, new_height};
}

// Taken from the player's own chain, so the answer reflects what mpv accepted even after a failed
// set_vf().
std::pair<bool, bool> MpvVideo::current_flips() const { return flips_in(read_vf()); }

void MpvVideo::set_flip(bool horizontal, bool vertical) { set_vf(flip_chain(read_vf(), rotation_, horizontal, vertical)); }

Status MpvVideo::set_volume(double percent) {
    // 130 becomes 100 and -5 becomes 0; NaN also becomes 0, since fmax drops it.
    if (auto s = set_double(renderer_->player(), "volume", std::fmin(std::fmax(percent, 0.0), 100.0)); !s)
        return fail("Failed to set mpv volume: " + s.error().message);
    return ok();
}

Status MpvVideo::set_muted(bool muted) {
    if (auto s = set_flag(renderer_->player(), "mute", muted); !s) return fail("Failed to set mpv mute: " + s.error().message);
    return ok();
}

bool MpvVideo::is_software() const { return renderer_->kind() == RendererKind::Software; }
std::pair<std::uint32_t, std::uint32_t> MpvVideo::render_size() const { return {renderer_->width(), renderer_->height()}; }
// The size to read render_frame()'s bytes with, asked for after that call because rendering may
// change it. render_size() can be larger.
std::pair<std::uint32_t, std::uint32_t> MpvVideo::frame_size() const {
    return {renderer_->frame_width(), renderer_->frame_height()};
}
// The time belonging to the picture last rendered, whereas position() moves with events and seeks
// and may already be ahead of it.
std::optional<double> MpvVideo::frame_position() const { return renderer_->frame_position(); }
bool MpvVideo::hwdec_off() const { return renderer_->hwdec_off(); }

}  // namespace corvanta::video::mpv
