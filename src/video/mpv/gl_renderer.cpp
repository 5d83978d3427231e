/*
 * Has libmpv draw video frames into an offscreen texture and copies them to frame_ in main memory.
 * create() builds the GL context, the player, libmpv's render context and the GL targets in that
 * order, and the destructor frees them with the context current. render() draws a new frame, then
 * reads it back either directly or through a ring of three pixel buffers guarded by fences. ring_
 * names the slot to fill next; each slot's fence and playback position travel with its pixels, so
 * frame_position_ matches what frame_ holds.
 */
#include <chrono>
#include <cstring>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

#include "core/log.h"
#include "video/mpv/gl_context.h"
#include "video/mpv/renderer.h"

namespace corvanta::video::mpv {

namespace {
constexpr std::string_view k_log = "corvanta::video::mpv::renderer";
// One second, in nanoseconds: the longest a read-back waits for the GPU before it skips a frame.
constexpr std::uint64_t k_fence_timeout_ns = 1'000'000'000;

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// libmpv looks up its GL functions through this. The unused first argument is the context pointer
// from mpv_opengl_init_params, null here.
void* mpv_gl_proc_address(void*, const char* name) { return name ? gl_proc_address(name) : nullptr; }

// Reports the first pending GL error and drains the rest, so that a later check does not blame
// them on its own step.
Status check_gl(std::string_view context) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) return ok();
    while (glGetError() != GL_NO_ERROR) {}
    return fail(fmt::format("OpenGL error {}: 0x{:X}", context, e));
}

GLsync as_sync(void* p) { return static_cast<GLsync>(p); }

// Takes the pointer by reference to null it: the slot then counts as empty, and a second call does
// nothing.
void delete_fence(void*& fence) {
    if (fence) glDeleteSync(as_sync(fence));
    fence = nullptr;
}
}  // namespace

MpvRenderer::MpvRenderer(std::uint32_t width, std::uint32_t height, bool hwdec_off) : RenderBackend(width, height, hwdec_off) {}

// On an early return, r is destroyed before keep (reverse order of declaration), so a half-built
// renderer is torn down first and the caller's context comes back last.
Result<std::unique_ptr<MpvRenderer>> MpvRenderer::create(std::uint32_t width, std::uint32_t height, bool hwdec_off,
                                                         const PlayerOptions& options) {
    auto start = Clock::now();
    log::event(log::Level::Info, k_log, "[MPV] MpvRenderer::new start", {{"width", width}, {"height", height}});
    // The window's context (if any) is current again when this returns.
    KeepCurrent keep;
    std::unique_ptr<MpvRenderer> r(new MpvRenderer(width, height, hwdec_off));
    auto t = Clock::now();
    auto gl = HeadlessGlContext::create();
    if (!gl) return tl::unexpected(gl.error());
    r->gl_ = std::move(*gl);
    log::event(log::Level::Info, k_log, "[MPV] step: HeadlessGlContext::new + make_current", {{"elapsed_ms", ms_since(t)}});
    // Logged without failing; reading the error also clears it, so that create_targets() does not
    // take it for its own.
    if (GLenum e = glGetError(); e != GL_NO_ERROR)
        log::event(log::Level::Warn, k_log, "[MPV] OpenGL error present after context creation",
                   {{"gl_error", fmt::format("0x{:X}", e)}});

    t = Clock::now();
    auto player = init_mpv_player(hwdec_off, options);
    if (!player) return fail("Failed to create mpv instance: " + player.error().message);
    r->player_ = std::move(*player);
    log::event(log::Level::Info, k_log, "[MPV] step: mpv_create + initialize (includes audio output initialisation)",
               {{"elapsed_ms", ms_since(t)}});

    t = Clock::now();
    mpv_opengl_init_params gl_init{&mpv_gl_proc_address, nullptr};
    char api[] = MPV_RENDER_API_TYPE_OPENGL;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, api}, {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl_init}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (int rc = mpv_render_context_create(&r->render_ctx_, r->player_.get(), params); rc < 0) {
        // The destructor frees any non-null render context, so a failed creation must leave null.
        r->render_ctx_ = nullptr;
        return fail("Failed to create render context: " + mpv_error_text(rc));
    }
    log::event(log::Level::Info, k_log, "[MPV] step: mpv_render_context_create (OpenGL)", {{"elapsed_ms", ms_since(t)}});

    // Four bytes a pixel, black and transparent until the first read-back: 1920x1080 takes
    // 8,294,400 bytes. The cast comes first so that the product is not computed in 32 bits.
    r->frame_.assign(static_cast<std::size_t>(width) * height * 4, 0);
    if (auto s = r->create_targets(); !s) return tl::unexpected(s.error());
    r->register_update_callback();
    log::event(log::Level::Info, k_log, "[MPV] MpvRenderer::new total", {{"elapsed_ms", ms_since(start)}});
    return r;
}

// Makes the texture, its framebuffer and three pixel buffers for width_ x height_. The GL context
// must be current, and earlier targets already deleted, since the names are overwritten.
Status MpvRenderer::create_targets() {
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, which this texture does not have.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &texture_);
        // Zeroed names tell delete_targets() that nothing is left to delete.
        framebuffer_ = texture_ = 0;
        return fail(fmt::format("Framebuffer incomplete: status=0x{:X}", status));
    }
    glGenBuffers(3, pack_buffers_);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) return fail(fmt::format("glGenBuffers failed: error=0x{:X}", e));
    const auto bytes = static_cast<GLsizeiptr>(width_) * static_cast<GLsizeiptr>(height_) * 4;
    for (int i = 0; i < 3; ++i) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, pack_buffers_[i]);
        glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
        if (GLenum e = glGetError(); e != GL_NO_ERROR) {
            glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
            glDeleteBuffers(3, pack_buffers_);
            std::memset(pack_buffers_, 0, sizeof pack_buffers_);
            return fail(fmt::format("glBufferData failed for PBO {}: error=0x{:X}", i, e));
        }
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return ok();
}

// Works on partly built targets too: null fences and zero names are skipped. Testing the first
// buffer stands for all three, as they are generated together. Needs the GL context current.
void MpvRenderer::delete_targets() {
    for (auto& f : fences_) delete_fence(f);
    if (pack_buffers_[0]) glDeleteBuffers(3, pack_buffers_);
    std::memset(pack_buffers_, 0, sizeof pack_buffers_);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
    for (auto& p : pack_positions_) p.reset();
}

MpvRenderer::~MpvRenderer() {
    stop_player("MpvRenderer");
    if (gl_) {
        // The block ends before gl_ is reset, so the caller's context is back before this one is
        // destroyed. Inside it, the render context goes before the player it was created from, as
        // libmpv requires.
        ScopedCurrent current(*gl_);
        delete_targets();
        log::debug(k_log, "[MPV DROP] GL resources freed, dropping render_ctx then mpv");
        // libmpv frees its GL objects in this call: the context must be current.
        if (render_ctx_) mpv_render_context_free(render_ctx_);
        render_ctx_ = nullptr;
        player_.reset();
    }
    if (render_ctx_) mpv_render_context_free(render_ctx_);
    player_.reset();
    gl_.reset();
}

// Waits for a slot's copy to finish on the GPU. A set injected_fence_ replaces the wait and gives
// its own outcome.
FenceOutcome MpvRenderer::wait_fence(void* fence) {
    if (injected_fence_) return *injected_fence_;
    // The flush bit submits the fence with the commands before it; an unsubmitted fence might
    // never signal.
    switch (glClientWaitSync(as_sync(fence), GL_SYNC_FLUSH_COMMANDS_BIT, k_fence_timeout_ns)) {
        case GL_ALREADY_SIGNALED:
        case GL_CONDITION_SATISFIED: return FenceOutcome::Signalled;
        case GL_TIMEOUT_EXPIRED: return FenceOutcome::TimedOut;
        default: return FenceOutcome::Failed;
    }
}

// Returns true after drawing and reading back a frame, and false, without touching GL, when no new
// one is ready. In the asynchronous case frame_ may then hold an earlier frame than the one just
// drawn.
Result<bool> MpvRenderer::render() {
    if (!take_frame_ready()) return false;
    // Tells libmpv that its update notice was seen (it renders the newest frame either way).
    mpv_render_context_update(render_ctx_);
    ++render_count_;
    // Read before drawing and handed to the read-back, which stores it beside this frame's pixels.
    auto position = read_time_pos();

    ScopedCurrent current(*gl_);
    if (!current.status()) return tl::unexpected(current.status().error());
    const auto w = static_cast<GLsizei>(width_), h = static_cast<GLsizei>(height_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    mpv_opengl_fbo fbo{static_cast<int>(framebuffer_), static_cast<int>(w), static_cast<int>(h), 0};
    // Unflipped, the picture's top row is GL's row 0, so glReadPixels delivers rows from the top
    // down.
    int flip_y = 0;
    int block = 0;  // never wait for the frame's display time
    mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                 {MPV_RENDER_PARAM_FLIP_Y, &flip_y},
                                 {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (int rc = mpv_render_context_render(render_ctx_, params); rc < 0) return fail("mpv render failed: " + mpv_error_text(rc));

    glViewport(0, 0, w, h);
    if (auto s = check_gl("after mpv render"); !s) return tl::unexpected(s.error());
    GLint bound = 0;
    // libmpv may leave another framebuffer bound, and the read-back reads from the bound one.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (static_cast<GLuint>(bound) != framebuffer_) glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFlush();

    int paused = 0;
    bool pause_known = mpv_get_property(player_.get(), "pause", MPV_FORMAT_FLAG, &paused) >= 0;
    // Counts 1, 2 and 3 after creation or a resize read directly and fill the three slots. A
    // paused player does so too: the ring runs two renders behind, and no later render may come to
    // bring the last frame out. If the pause state cannot be read, it counts as playing.
    bool sync = render_count_ < 4 || (pause_known && paused);
    auto s = sync ? read_back_sync(position) : read_back_async(position);
    if (!s) return tl::unexpected(s.error());
    return true;
}

// Waits for the pixels, so frame_ holds the frame just drawn. It then copies the same frame into
// the current slot, so that asynchronous reads can go on from there.
Status MpvRenderer::read_back_sync(std::optional<double> position) {
    const auto w = static_cast<GLsizei>(width_), h = static_cast<GLsizei>(height_);
    // With a pack buffer bound, glReadPixels would take the pointer as an offset into that buffer.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, frame_.data());
    if (auto s = check_gl("during synchronous frame readback"); !s) return s;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pack_buffers_[ring_]);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    if (auto s = check_gl("while priming PBO readback"); !s) return s;
    delete_fence(fences_[ring_]);
    fences_[ring_] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    frame_position_ = position;
    pack_positions_[ring_] = position;
    ring_ = (ring_ + 1) % 3;
    return ok();
}

// Starts this frame's copy into slot ring_ without waiting for it, then takes the oldest slot's
// finished copy into frame_.
Status MpvRenderer::read_back_async(std::optional<double> position) {
    const auto w = static_cast<GLsizei>(width_), h = static_cast<GLsizei>(height_);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pack_buffers_[ring_]);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    if (auto s = check_gl("starting async frame readback"); !s) return s;
    delete_fence(fences_[ring_]);
    fences_[ring_] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    pack_positions_[ring_] = position;

    // The slot filled two renders ago: with ring_ at 2, slot 2 is filled now and slot 0 is read.
    // It is also the next to be filled, so it has to be emptied first.
    const unsigned oldest = (ring_ + 1) % 3;
    if (fences_[oldest]) {
        switch (wait_fence(fences_[oldest])) {
            case FenceOutcome::TimedOut: break;  // a late frame is skipped: the buffer keeps the previous one
            case FenceOutcome::Failed:
                glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
                return fail("glClientWaitSync failed during frame readback");
            case FenceOutcome::Signalled: {
                glBindBuffer(GL_PIXEL_PACK_BUFFER, pack_buffers_[oldest]);
                const auto bytes = static_cast<GLsizeiptr>(frame_.size());
                const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, bytes, GL_MAP_READ_BIT);
                if (!mapped) {
                    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
                    return fail("glMapBufferRange returned null during frame readback");
                }
                std::memcpy(frame_.data(), mapped, frame_.size());
                // The position stored with that slot, not the argument, which belongs to the frame
                // just started.
                frame_position_ = pack_positions_[oldest];
                glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
                break;
            }
        }
        // Also after a timeout: the late frame is given up and its slot is free for the next
        // render.
        delete_fence(fences_[oldest]);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ring_ = (ring_ + 1) % 3;
    return ok();
}

// Replaces all targets, since their storage is fixed to one size; the same size costs nothing. The
// new size is stored before create_targets(), which reads width_ and height_.
Status MpvRenderer::resize(std::uint32_t width, std::uint32_t height) {
    if (width == width_ && height == height_) return ok();
    ScopedCurrent current(*gl_);
    if (!current.status()) return current.status();
    delete_targets();
    width_ = width;
    height_ = height;
    if (auto s = create_targets(); !s) return s;
    ring_ = 0;
    // The new slots have no fences yet, so the next three renders read directly and fill them.
    render_count_ = 0;
    frame_.resize(static_cast<std::size_t>(width) * height * 4, 0);
    return ok();
}

}  // namespace corvanta::video::mpv
