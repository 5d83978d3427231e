#include "video/mpv/primitive.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <map>
#include <mutex>
#include <tbb/task_arena.h>

#include "core/log.h"
#include "gpu/context.h"
#include "gpu/resources.h"
#include "gpu_diagnostics/backend_choice.h"
#include "panoweld/nv12/bgra_stitcher.h"
#include "panoweld/nv12/video_uniforms.h"
#include "video/mpv/display_size.h"
#include "video/mpv/driver_check.h"
#include "video/mpv/video_shaders.h"

namespace corvanta::video::mpv {

namespace {
constexpr std::string_view k_log = "corvanta::video::mpv::primitive";
}

// ---- uniforms and rows -------------------------------------------------------------------------

void set_quad(VideoUniforms& u, float x, float y, float w, float h, float s, float vw, float vh) {
    float* r = u.values.data();
    r[0] = x * s / vw * 2 - 1;
    r[1] = -(y * s / vh * 2 - 1);
    r[2] = (x * s + w * s) / vw * 2 - 1;
    r[3] = -((y * s + h * s) / vh * 2 - 1);
    r[6] = h * s / std::fmax(w * s, 1.0f);
    r[7] = 0;
}

namespace {
panoweld::rig::StitchParams block_params(const StitchParams& p) {
    panoweld::rig::StitchParams out;
    std::memcpy(&out.lens_a, p.lens_a.data(), sizeof out.lens_a);
    std::memcpy(&out.lens_b, p.lens_b.data(), sizeof out.lens_b);
    std::copy_n(p.columns.begin(), 4, out.c0.begin());
    std::copy_n(p.columns.begin() + 4, 4, out.c1.begin());
    std::copy_n(p.columns.begin() + 8, 4, out.c2.begin());
    out.k = p.k;
    return out;
}
}  // namespace

void set_stitch(VideoUniforms& u, const std::optional<StitchParams>& p) {
    // The block's layout belongs to the stitch library's host; only rect and aspect are ours.
    const std::array<float, 4> rect{u.values[0], u.values[1], u.values[2], u.values[3]};
    const float aspect = u.values[6];
    std::optional<panoweld::rig::StitchParams> params;
    if (p) params = block_params(*p);
    u.values = panoweld::nv12::pack_video_uniforms(params, rect, aspect);
}

std::uint32_t aligned_row_bytes(std::uint32_t width) { return (width * 4 + 255) / 256 * 256; }

std::optional<std::vector<std::uint8_t>> pad_rows(const std::vector<std::uint8_t>& frame, std::uint32_t width,
                                                  std::uint32_t height) {
    const std::size_t row = static_cast<std::size_t>(width) * 4, aligned = aligned_row_bytes(width);
    if (row == aligned) return std::nullopt;
    std::vector<std::uint8_t> out(aligned * height, 0);
    for (std::uint32_t r = 0; r < height; ++r) std::memcpy(out.data() + r * aligned, frame.data() + r * row, row);
    return out;
}

PlacedRect place_content(PlacedRect b, float cw, float ch, ContentFit fit) {
    if (cw <= 0 || ch <= 0) return b;
    float sx = b.width / cw, sy = b.height / ch;
    float w = cw, h = ch;
    switch (fit) {
        case ContentFit::Contain: w = cw * std::fmin(sx, sy), h = ch * std::fmin(sx, sy); break;
        case ContentFit::Cover: w = cw * std::fmax(sx, sy), h = ch * std::fmax(sx, sy); break;
        case ContentFit::Fill: w = b.width, h = b.height; break;
        case ContentFit::None: break;
        case ContentFit::ScaleDown:
            if (cw > b.width || ch > b.height) w = cw * std::fmin(sx, sy), h = ch * std::fmin(sx, sy);
            break;
    }
    return {b.x + (b.width - w) / 2, b.y + (b.height - h) / 2, w, h};
}

std::optional<gpu::Rect> whole_pixels_inside(const PlacedRect& placed, const gpu::GpuViewport& vp) {
    // A pixel is drawn when its centre is inside the quad: every whole pixel inside it is.
    const float x0 = std::fmax(std::ceil(placed.x), float(vp.x)), y0 = std::fmax(std::ceil(placed.y), float(vp.y));
    const float x1 = std::fmin(std::floor(placed.x + placed.width), float(vp.x + vp.width));
    const float y1 = std::fmin(std::floor(placed.y + placed.height), float(vp.y + vp.height));
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return gpu::Rect{x0, y0, x1 - x0, y1 - y0};
}

// ---- pipeline ----------------------------------------------------------------------------------

struct VideoPipeline::Gl {
    std::unique_ptr<gpu::Program> plain, stitch;
    GLuint texture = 0, sampler = 0, nearest = 0, uniforms = 0, staging = 0, vao = 0;
    GLuint reader = 0;  // a framebuffer reading the texture, for copies to the window
    std::uint32_t aligned_row = 0;
    ~Gl() {
        if (reader) glDeleteFramebuffers(1, &reader);
        if (texture) glDeleteTextures(1, &texture);
        if (sampler) glDeleteSamplers(1, &sampler);
        if (nearest) glDeleteSamplers(1, &nearest);
        if (uniforms) glDeleteBuffers(1, &uniforms);
        if (staging) glDeleteBuffers(1, &staging);
        if (vao) glDeleteVertexArrays(1, &vao);
    }
};

// The CPU stitcher of the preview and its last picture, kept with what it was stitched from.
struct VideoPipeline::CpuStitch {
    // A frame's stitch is a few milliseconds of work: spread over every core, the threads spend
    // more time waking and waiting than stitching.
    tbb::task_arena arena{4};
    std::unique_ptr<panoweld::nv12::CpuBgraStitcher> stitcher;
    std::vector<std::uint8_t> picture;
    FrameBytes frame;
    StitchParams params;
    std::uint32_t width = 0, height = 0;
};

VideoPipeline::VideoPipeline() : gl_(std::make_unique<Gl>()) {}
VideoPipeline::~VideoPipeline() = default;

void VideoPipeline::abandon() {
    gl_->texture = gl_->sampler = gl_->nearest = gl_->uniforms = gl_->staging = gl_->vao = gl_->reader = 0;
    // Leaked on purpose: deleting them would address whatever context is current now.
    (void)gl_->plain.release();
    (void)gl_->stitch.release();
}

bool VideoPipeline::has_stitch_pipeline() const { return gl_->stitch != nullptr; }
unsigned VideoPipeline::texture_id() const { return gl_->texture; }

Result<std::unique_ptr<VideoPipeline>> VideoPipeline::create(std::uint32_t width, std::uint32_t height) {
    std::unique_ptr<VideoPipeline> p(new VideoPipeline());
    auto program = gpu_diagnostics::build_video_pipeline_guarded(
        [] { return gpu::Program::graphics("video_pipeline", video_vertex(), video_plain_fragment()); });
    if (!program) return tl::unexpected(program.error());
    p->gl_->plain = std::make_unique<gpu::Program>(std::move(*program));
    glCreateSamplers(1, &p->gl_->sampler);
    glSamplerParameteri(p->gl_->sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(p->gl_->sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(p->gl_->sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(p->gl_->sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // For a picture drawn pixel for pixel: one read a pixel instead of four.
    glCreateSamplers(1, &p->gl_->nearest);
    glSamplerParameteri(p->gl_->nearest, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(p->gl_->nearest, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(p->gl_->nearest, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(p->gl_->nearest, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glCreateBuffers(1, &p->gl_->uniforms);
    glNamedBufferData(p->gl_->uniforms, sizeof(VideoUniforms), nullptr, GL_DYNAMIC_DRAW);
    glCreateVertexArrays(1, &p->gl_->vao);
    auto text = [](GLenum name) {
        const auto* t = reinterpret_cast<const char*>(glGetString(name));
        return std::string_view(t ? t : "");
    };
    // A software renderer copies a staging buffer as it copies client memory: going through one
    // only adds a copy of every frame.
    p->direct_upload_ =
        software_preview_reason(text(GL_VERSION), text(GL_VENDOR), text(GL_RENDERER)) == SoftwarePreviewReason::SoftwareGl;
    p->resize_targets(width, height);
    return p;
}

void VideoPipeline::resize_targets(std::uint32_t width, std::uint32_t height) {
    uploaded_.reset();
    texture_holds_stitch_ = false;
    if (gl_->reader) glDeleteFramebuffers(1, &gl_->reader);
    gl_->reader = 0;
    if (gl_->texture) glDeleteTextures(1, &gl_->texture);
    if (gl_->staging) glDeleteBuffers(1, &gl_->staging);
    // A BGRA8 texture: allocated with the BGRA format as a hint, so that drivers which store it
    // in that order (Mesa does) copy frames without swizzling them.
    glCreateTextures(GL_TEXTURE_2D, 1, &gl_->texture);
    glBindTexture(GL_TEXTURE_2D, gl_->texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    gl_->aligned_row = aligned_row_bytes(width);
    glCreateBuffers(1, &gl_->staging);
    glNamedBufferData(gl_->staging, static_cast<GLsizeiptr>(gl_->aligned_row) * height, nullptr, GL_STREAM_DRAW);
    width_ = width;
    height_ = height;
}

void VideoPipeline::upload_frame(const std::vector<std::uint8_t>& bytes, std::uint32_t width, std::uint32_t height) {
    if (bytes.size() != static_cast<std::size_t>(width) * height * 4) return;
    if (width != width_ || height != height_) resize_targets(width, height);
    texture_holds_stitch_ = false;
    if (direct_upload_) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTextureSubImage2D(gl_->texture, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA,
                            GL_UNSIGNED_INT_8_8_8_8_REV, bytes.data());
        upload_pending_ = false;
        uploaded_.reset();
        ++uploads_;
        return;
    }
    if (auto padded = pad_rows(bytes, width, height))
        glNamedBufferSubData(gl_->staging, 0, static_cast<GLsizeiptr>(padded->size()), padded->data());
    else
        glNamedBufferSubData(gl_->staging, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
    upload_pending_ = true;
    uploaded_.reset();
    ++uploads_;
}

void VideoPipeline::upload_frame(const FrameBytes& frame, std::uint32_t width, std::uint32_t height) {
    if (!frame) return;
    if (frame == uploaded_ && width == width_ && height == height_) return;
    const std::uint64_t before = uploads_;
    upload_frame(*frame, width, height);
    if (uploads_ != before) uploaded_ = frame;
}

Status VideoPipeline::ensure_stitch_pipeline(std::string_view core) {
    if (gl_->stitch) return ok();
    auto program = gpu_diagnostics::build_video_pipeline_guarded([&] {
        if (on_stitch_build) on_stitch_build();
        return gpu::Program::graphics("video_stitch_pipeline", video_vertex(), video_stitch_fragment(core));
    });
    if (!program) return tl::unexpected(program.error());
    gl_->stitch = std::make_unique<gpu::Program>(std::move(*program));
    return ok();
}

namespace {
// The lens's square in the frame, in whole texels, or nothing when it is not one inside the frame.
std::optional<std::array<std::uint32_t, 3>> lens_square(const std::array<float, 32>& lens, std::uint32_t frame_width,
                                                        std::uint32_t frame_height) {
    const float x = lens[20], y = lens[21], w = lens[22], h = lens[23];  // the rect vec4
    if (!(x >= 0 && y >= 0 && w >= 2 && w == h) || x != std::floor(x) || y != std::floor(y) || w != std::floor(w))
        return std::nullopt;
    if (x + w > float(frame_width) || y + h > float(frame_height)) return std::nullopt;
    return std::array<std::uint32_t, 3>{std::uint32_t(x), std::uint32_t(y), std::uint32_t(w)};
}
}  // namespace

FrameBytes VideoPipeline::with_lenses_grey(const FrameBytes& frame, std::uint32_t width, std::uint32_t height,
                                           unsigned grey_lenses) {
    if (!frame || grey_lenses == 0 || frame->size() != std::size_t(width) * height * 4) return frame;
    if (frame == grey_from_ && grey_lenses == grey_lenses_) return greyed_;
    auto copy = std::make_shared<std::vector<std::uint8_t>>(*frame);
    const std::size_t half = std::size_t(width / 2) * 4;
    for (std::uint32_t y = 0; y < height; ++y)
        for (unsigned lens = 0; lens < 2; ++lens) {
            if (!(grey_lenses & (1u << lens))) continue;
            std::uint8_t* row = copy->data() + std::size_t(y) * width * 4 + lens * half;
            for (std::size_t x = 0; x < half; x += 4) row[x] = row[x + 1] = row[x + 2] = kDamagedLensGrey, row[x + 3] = 255;
        }
    grey_from_ = frame;
    grey_lenses_ = grey_lenses;
    greyed_ = std::move(copy);
    return greyed_;
}

bool VideoPipeline::stitch_into_texture(const FrameBytes& lenses, std::uint32_t frame_width, std::uint32_t frame_height,
                                        const StitchParams& params, std::uint32_t width, std::uint32_t height) {
    if (!direct_upload_ || !lenses || lenses->size() != std::size_t(frame_width) * frame_height * 4) return false;
    const auto a = lens_square(params.lens_a, frame_width, frame_height),
               b = lens_square(params.lens_b, frame_width, frame_height);
    if (!a || !b || (*a)[2] != (*b)[2]) return false;
    if (!cpu_) cpu_ = std::make_unique<CpuStitch>();
    CpuStitch& c = *cpu_;
    const bool same = c.stitcher && c.frame == lenses && c.width == width && c.height == height &&
                      c.params.lens_a == params.lens_a && c.params.lens_b == params.lens_b &&
                      c.params.columns == params.columns && c.params.k == params.k;
    if (same && texture_holds_stitch_ && width_ == width && height_ == height) return true;
    if (!same) {
        const std::uint32_t L = (*a)[2];
        if (!c.stitcher || c.stitcher->lens_size() != L || c.stitcher->width() != width || c.stitcher->height() != height) {
            auto made = panoweld::nv12::CpuBgraStitcher::create(L, width, height);
            if (!made) return false;
            c.stitcher = std::move(*made);
        }
        const std::size_t stride = std::size_t(frame_width) * 4;
        auto lens_at = [&](const std::array<std::uint32_t, 3>& at) {
            return panoweld::nv12::BgraLens{lenses->data() + std::size_t(at[1]) * stride + std::size_t(at[0]) * 4, stride};
        };
        c.picture.resize(std::size_t(width) * height * 4);
        c.arena.execute([&] {
            c.stitcher->stitch_frame(block_params(params), {lens_at(*a), lens_at(*b)},
                                     {c.picture.data(), std::size_t(width) * 4});
        });
        c.frame = lenses;
        c.params = params;
        c.width = width;
        c.height = height;
        ++cpu_stitches_;
    }
    upload_frame(c.picture, width, height);
    texture_holds_stitch_ = true;
    return true;
}

void VideoPipeline::write_uniforms(const VideoUniforms& u, bool use_stitch, bool pixel_for_pixel) {
    glNamedBufferSubData(gl_->uniforms, 0, sizeof(VideoUniforms), u.values.data());
    use_stitch_ = use_stitch;
    pixel_for_pixel_ = pixel_for_pixel;
}

bool VideoPipeline::copy_to_window(const gpu::Rect& picture, int target_height) {
    if (use_stitch_ && gl_->stitch) return false;
    if (picture.width != float(width_) || picture.height != float(height_)) return false;
    GLint draw_target = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_target);
    if (draw_target != 0) return false;
    // A copy into a multisampled window is not allowed: that one draws.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    if (samples != 0) return false;
    if (!gl_->reader) {
        glCreateFramebuffers(1, &gl_->reader);
        glNamedFramebufferTexture(gl_->reader, GL_COLOR_ATTACHMENT0, gl_->texture, 0);
    }
    if (glCheckNamedFramebufferStatus(gl_->reader, GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    flush_upload();
    // The part inside the scissor; a copy itself ignores none, so it is done without one.
    gpu::Rect region = picture;
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (scissored) {
        GLint s[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, s);
        region = region.intersect({float(s[0]), float(target_height - s[1] - s[3]), float(s[2]), float(s[3])});
    }
    if (region.width <= 0 || region.height <= 0) return true;
    const auto sx = GLint(region.x - picture.x), sy = GLint(region.y - picture.y);
    const auto w = GLint(region.width), h = GLint(region.height);
    if (scissored) glDisable(GL_SCISSOR_TEST);
    // Texture rows run from the picture's top; the window's rows from its bottom.
    glBlitNamedFramebuffer(gl_->reader, 0, sx, sy, sx + w, sy + h, GLint(region.x), target_height - GLint(region.y),
                           GLint(region.x) + w, target_height - GLint(region.y) - h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (scissored) glEnable(GL_SCISSOR_TEST);
    return true;
}

void VideoPipeline::flush_upload() {
    if (upload_pending_) {
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, gl_->staging);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(gl_->aligned_row / 4));
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTextureSubImage2D(gl_->texture, 0, 0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_BGRA,
                            GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        upload_pending_ = false;
    }
}

void VideoPipeline::draw() {
    flush_upload();
    const bool stitched = gl_->stitch && use_stitch_;
    const gpu::Program& program = stitched ? *gl_->stitch : *gl_->plain;
    program.use();
    if (stitched) {
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        // The player's pictures are opaque: nothing under them needs reading back.
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindTextureUnit(0, gl_->texture);
    glBindSampler(0, !stitched && pixel_for_pixel_ ? gl_->nearest : gl_->sampler);
    glBindBufferBase(GL_UNIFORM_BUFFER, 2, gl_->uniforms);
    glBindVertexArray(gl_->vao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glBindBufferBase(GL_UNIFORM_BUFFER, 2, 0);
    glEnable(GL_BLEND);
}

namespace {
// One pipeline per GL context (GL objects belong to one context). A headless context's goes with
// it; the others' live as long as the process, never destroyed: at exit no context is current.
std::mutex g_pipelines_mutex;
std::map<void*, std::unique_ptr<VideoPipeline>>& pipelines() {
    static auto& kept = *new std::map<void*, std::unique_ptr<VideoPipeline>>();  // guarded by g_pipelines_mutex
    return kept;
}

void let_go_pipeline(void* key, bool current) {
    std::unique_ptr<VideoPipeline> gone;
    {
        std::lock_guard lock(g_pipelines_mutex);
        auto node = pipelines().extract(key);
        if (node.empty()) return;
        gone = std::move(node.mapped());
    }
    if (gone && !current) gone->abandon();
}
}  // namespace

std::size_t kept_pipelines() {
    std::lock_guard lock(g_pipelines_mutex);
    return pipelines().size();
}

VideoPipeline* pipeline_for_current_context() {
    std::lock_guard lock(g_pipelines_mutex);
    void* key = eglGetCurrentContext();
    if (!key) key = reinterpret_cast<void*>(1);  // a non-EGL window context: the GUI has only one
    auto& slot = pipelines()[key];
    if (slot && !glIsTexture(slot->texture_id())) {
        // A new context at the address of a destroyed one: its objects died with it.
        slot->abandon();
        slot.reset();
    }
    if (!slot) {
        auto p = VideoPipeline::create(1920, 1080);
        if (!p) {
            log::error(k_log, "video pipeline could not be created: {}", p.error().message);
            pipelines().erase(key);
            return nullptr;
        }
        slot = std::move(*p);
        (void)gpu::at_current_context_end([key](bool current) { let_go_pipeline(key, current); });
    }
    return slot.get();
}

// ---- primitive ---------------------------------------------------------------------------------

VideoPrimitive::VideoPrimitive(std::uint32_t width, std::uint32_t height)
    : frame_(std::make_shared<const std::vector<std::uint8_t>>(static_cast<std::size_t>(width) * height * 4, 0)),
      width_(width),
      height_(height) {}

VideoPrimitive::VideoPrimitive(FrameBytes frame, std::uint32_t width, std::uint32_t height, std::optional<double> frame_position,
                               std::optional<PanoweldSource> stitch, ContentFit fit)
    : frame_(std::move(frame)),
      width_(width),
      height_(height),
      frame_position_(frame_position),
      stitch_(std::move(stitch)),
      fit_(fit) {
    if (!frame_) frame_ = std::make_shared<const std::vector<std::uint8_t>>(static_cast<std::size_t>(width) * height * 4, 0);
}

bool VideoPrimitive::draws_like(const gpu::GpuPrimitive& shown) const {
    const auto* other = dynamic_cast<const VideoPrimitive*>(&shown);
    if (other == nullptr) return false;
    if (other == this) return true;
    const bool same_frame = frame_ != nullptr && frame_ == other->frame_ && width_ == other->width_ &&
                            height_ == other->height_ && fit_ == other->fit_ && window_ == other->window_ &&
                            frame_position_ == other->frame_position_;
    if (!same_frame || stitch_.has_value() != other->stitch_.has_value()) return false;
    if (!stitch_) return true;
    if (stitch_->damage != other->stitch_->damage) return false;
    // A stitched frame looks the same while its view does: a paused 360 clip is not stitched again.
    if (!stitch_->source || !other->stitch_->source) return stitch_->source == other->stitch_->source;
    const auto a = stitch_->source->params_at(frame_position_.value_or(stitch_->fallback_t));
    const auto b = other->stitch_->source->params_at(other->frame_position_.value_or(other->stitch_->fallback_t));
    return a.lens_a == b.lens_a && a.lens_b == b.lens_b && a.columns == b.columns && a.k == b.k &&
           stitch_->source->stitch_core() == other->stitch_->source->stitch_core();
}

void VideoPrimitive::prepare(const gpu::GpuViewport& vp) {
    VideoPipeline* p = pipeline_for_current_context();
    ready_ = p != nullptr;
    opaque_box_.reset();
    if (!p) return;
    picture_box_.reset();
    sent_.reset();
    cpu_stitched_.reset();
    std::optional<StitchParams> params;
    const double t = stitch_ ? frame_position_.value_or(stitch_->fallback_t) : 0.0;
    if (stitch_ && stitch_->source) params = stitch_->source->params_at(t);
    // The lenses side by side, the first stream's on the left: a damaged one is drawn grey.
    unsigned grey = 0;
    if (params)
        for (unsigned lens = 0; lens < 2; ++lens)
            if (insv_frames::lens_damaged_at(stitch_->damage, int(lens), t)) grey |= 1u << lens;
    const FrameBytes frame = p->with_lenses_grey(frame_, width_, height_, grey);
    if (params && stitch_->source->cpu_stitchable() && prepare_cpu_stitch(*p, vp, frame, *params)) return;
    p->upload_frame(frame, width_, height_);
    sent_ = frame;
    VideoUniforms u;
    if (params) {
        if (auto s = p->ensure_stitch_pipeline(stitch_->source->stitch_core()); !s) {
            log::warn(k_log, "video stitch pipeline: {}", s.error().message);
            params.reset();
        }
    }
    // The primitive's bounds are the widget's; the picture is placed inside them (the renderer's
    // scissor clips what overflows).
    // A stitched view has the export's 16:9 shape, whatever shape the frame of lenses has.
    const float content_w = params ? float(height_) * 16.0f / 9.0f : float(width_);
    auto placed = place_content({float(vp.x), float(vp.y), float(vp.width), float(vp.height)}, content_w, float(height_), fit_);
    const bool windowed = window_ && !params;
    if (windowed)
        placed = {float(vp.x) + window_->x * float(vp.width), float(vp.y) + window_->y * float(vp.height),
                  window_->w * float(vp.width), window_->h * float(vp.height)};
    // The player draws its next frames at the size shown; a stitched view needs every lens pixel.
    // The widget's box, not the placed picture: the player fits its own picture's shape into it,
    // so the size asked for does not follow the last frame's rounding. A windowed picture is shown
    // at its window's size, of which the box shows a part.
    const auto at_least_one = [](float v) { return static_cast<std::uint32_t>(std::max(std::lround(v), 1L)); };
    if (windowed)
        note_preview_display_size(DisplaySize{at_least_one(placed.width), at_least_one(placed.height)});
    else if (params || fit_ != ContentFit::Contain)
        note_preview_display_size(std::nullopt);
    else
        note_preview_display_size(
            DisplaySize{static_cast<std::uint32_t>(std::max(vp.width, 1)), static_cast<std::uint32_t>(std::max(vp.height, 1))});
    const bool pixel_for_pixel =
        !params && !windowed && std::lround(placed.width) == long(width_) && std::lround(placed.height) == long(height_);
    if (pixel_for_pixel) {
        // On whole pixels, so that each pixel reads its own texel.
        placed = {std::round(placed.x), std::round(placed.y), float(width_), float(height_)};
    }
    set_quad(u, placed.x, placed.y, placed.width, placed.height, 1.0f, float(std::max(vp.target_width, 1)),
             float(std::max(vp.target_height, 1)));
    set_stitch(u, params);
    p->write_uniforms(u, params.has_value(), pixel_for_pixel);
    uniforms_ = u, use_stitch_ = params.has_value(), pixel_for_pixel_ = pixel_for_pixel;
    if (!params) picture_box_ = whole_pixels_inside(placed, vp);
    // The plain picture and its black bars paint the whole widget: nothing under it is seen.
    if (picture_box_) opaque_box_ = gpu::Rect{float(vp.x), float(vp.y), float(vp.width), float(vp.height)};
}

bool VideoPrimitive::prepare_cpu_stitch(VideoPipeline& p, const gpu::GpuViewport& vp, const FrameBytes& frame,
                                        const StitchParams& params) {
    // The export's 16:9 shape, as the shader's view has it, on the pixels the shader's quad
    // covers (those whose centre is inside it), so that the picture is shown texel for texel.
    const auto quad = place_content({float(vp.x), float(vp.y), float(vp.width), float(vp.height)}, float(height_) * 16.0f / 9.0f,
                                    float(height_), fit_);
    const float x0 = std::ceil(quad.x - 0.5f), y0 = std::ceil(quad.y - 0.5f);
    const float w = std::ceil(quad.x + quad.width - 0.5f) - x0, h = std::ceil(quad.y + quad.height - 0.5f) - y0;
    if (!(w >= 2 && h >= 2)) return false;  // the stitcher refuses sizes past its limits
    if (!p.stitch_into_texture(frame, width_, height_, params, std::uint32_t(w), std::uint32_t(h))) return false;
    note_preview_display_size(std::nullopt);  // the stitch needs every lens pixel
    const PlacedRect placed{x0, y0, w, h};
    VideoUniforms u;
    set_quad(u, placed.x, placed.y, placed.width, placed.height, 1.0f, float(std::max(vp.target_width, 1)),
             float(std::max(vp.target_height, 1)));
    set_stitch(u, std::nullopt);
    p.write_uniforms(u, false, true);
    sent_ = frame;
    cpu_stitched_ = CpuStitched{params, std::uint32_t(w), std::uint32_t(h)};
    uniforms_ = u, use_stitch_ = false, pixel_for_pixel_ = true;
    // As the shader's view, it paints no bars: what lies around it stays seen. The picture itself
    // is opaque, so the window need not draw what lies under it.
    picture_box_ = whole_pixels_inside(placed, vp);
    opaque_box_ = picture_box_;
    return true;
}

namespace {
// Clears the part of `box` (framebuffer pixels from the top-left) inside `scissor` (GL's order).
void clear_black(const gpu::Rect& box, const GLint (&scissor)[4], int target_height) {
    const float top = float(target_height - scissor[1] - scissor[3]);
    const gpu::Rect inside = box.intersect({float(scissor[0]), top, float(scissor[2]), float(scissor[3])});
    if (inside.width <= 0 || inside.height <= 0) return;
    glScissor(int(inside.x), target_height - int(inside.bottom()), int(inside.width), int(inside.height));
    glClear(GL_COLOR_BUFFER_BIT);
}
}  // namespace

void paint_bars(const gpu::Rect& widget, const gpu::Rect& picture, int target_width, int target_height) {
    GLint scissor[4] = {0, 0, target_width, target_height};
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (scissored)
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
    else
        glEnable(GL_SCISSOR_TEST);
    GLfloat clear[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glClearColor(0, 0, 0, 1);
    const float x0 = picture.x, x1 = picture.right(), y0 = picture.y, y1 = picture.bottom();
    if (y0 > widget.y) clear_black({widget.x, widget.y, widget.width, y0 - widget.y}, scissor, target_height);
    if (y1 < widget.bottom()) clear_black({widget.x, y1, widget.width, widget.bottom() - y1}, scissor, target_height);
    if (x0 > widget.x) clear_black({widget.x, y0, x0 - widget.x, y1 - y0}, scissor, target_height);
    if (x1 < widget.right()) clear_black({x1, y0, widget.right() - x1, y1 - y0}, scissor, target_height);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    if (!scissored) glDisable(GL_SCISSOR_TEST);
}

void VideoPrimitive::restore(VideoPipeline& p) const {
    // The same frame or stitch as the pipeline holds is not sent again.
    if (cpu_stitched_)
        (void)p.stitch_into_texture(sent_, width_, height_, cpu_stitched_->params, cpu_stitched_->width, cpu_stitched_->height);
    else
        p.upload_frame(sent_, width_, height_);
    p.write_uniforms(uniforms_, use_stitch_, pixel_for_pixel_);
}

void VideoPrimitive::render(const gpu::GpuViewport& vp) {
    if (!ready_) return;
    VideoPipeline* p = pipeline_for_current_context();
    if (!p) return;
    restore(*p);
    // The quad is in whole-target coordinates; the scissor set by the renderer keeps it in the widget.
    glViewport(0, 0, vp.target_width, vp.target_height);
    if (opaque_box_ && picture_box_) paint_bars(*opaque_box_, *picture_box_, vp.target_width, vp.target_height);
    // Pixel for pixel into the window, the picture is copied rather than drawn: a software
    // renderer copies rows instead of running a shader per pixel.
    if (picture_box_ && p->copy_to_window(*picture_box_, vp.target_height)) return;
    p->draw();
}

}  // namespace corvanta::video::mpv
