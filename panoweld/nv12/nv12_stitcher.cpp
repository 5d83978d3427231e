/*
 * Runs a compute shader that turns two lens pictures, held side by side in one luma and one chroma
 * texture, into an NV12 picture. Creation checks the sizes, makes the device, shader and sampler,
 * then allocates textures and buffers that later frames reuse. Uploads overwrite one lens's half
 * of a texture, so both lenses must be uploaded before the first stitch, and a half not refreshed
 * keeps its previous picture. Each stitch fills the uniform, dispatches, waits on a fence, and
 * copies the result through a CPU staging buffer into the caller's planes.
 */
#include "panoweld/nv12/nv12_stitcher.h"

#include <cstring>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include "core/log.h"
#include "gpu/resources.h"
#include "panoweld/nv12/shader_texts.h"

namespace panoweld::nv12 {

using corvanta::fail;
using corvanta::gpu::GlHandle;
using corvanta::gpu::GlName;

namespace {
constexpr std::uint64_t kWaitSliceNs = 5'000'000;  // 5 ms between looks at the cancel flag

void delete_texture(GlName n) { glDeleteTextures(1, &n); }
void delete_buffer(GlName n) { glDeleteBuffers(1, &n); }

GlHandle make_texture(GLenum format, std::uint32_t w, std::uint32_t h) {
    GLuint t = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &t);
    glTextureStorage2D(t, 1, format, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    return GlHandle(t, delete_texture);
}

GlHandle make_buffer(std::size_t size, GLbitfield flags) {
    GLuint b = 0;
    glCreateBuffers(1, &b);
    // The storage is immutable: its size is fixed here, and the CPU may write it through
    // glNamedBufferSubData only if `flags` holds GL_DYNAMIC_STORAGE_BIT. Reading back needs no
    // flag.
    glNamedBufferStorage(b, static_cast<GLsizeiptr>(size), nullptr, flags);
    return GlHandle(b, delete_buffer);
}

std::string size_text(std::uint32_t L, std::uint32_t W, std::uint32_t H) {
    return fmt::format("unsupported stitch size {}x{} from {}", W, H, L);
}
}  // namespace

std::string with_core(std::string_view host) { return with_core(stitch_core(), host); }

std::string with_core(std::string_view core, std::string_view host) {
    // GLSL accepts nothing but blanks and comments before #version, so neither text may bring its
    // own. The line feed keeps the core's last line apart from the host's first.
    return "#version 450 core\n" + std::string(core) + "\n" + std::string(host);
}

// Members are destroyed in reverse order, so `device`, declared first, outlives the objects made
// on it.
struct Nv12Stitcher::Gl {
    gpu::Device device;
    corvanta::gpu::Program program;
    corvanta::gpu::Sampler sampler;
    GlHandle tex_y, tex_uv, uniform, out_y, out_uv;
};

Nv12Stitcher::~Nv12Stitcher() {
    // GL objects go with the context, which must be current while they are deleted.
    if (gl_) {
        (void)gl_->device.context->make_current();
        gl_->program = {};
        gl_->sampler = {};
        gl_->tex_y.reset();
        gl_->tex_uv.reset();
        gl_->uniform.reset();
        gl_->out_y.reset();
        gl_->out_uv.reset();
    }
}

corvanta::Result<std::unique_ptr<Nv12Stitcher>> Nv12Stitcher::create(std::uint32_t L, std::uint32_t W, std::uint32_t H) {
    if (L % 2 || H % 2 || W % 4 || L == 0 || W == 0 || H == 0 || L > kMaxLensSize || W > kMaxOutputSide || H > kMaxOutputSide)
        return fail(size_text(L, W, H));
    auto device = gpu::create_device();
    if (!device) return tl::unexpected(device.error());
    // Both lenses share one texture 2 * L wide: L = 4096 needs a limit of at least 8192.
    if (2 * static_cast<std::int64_t>(L) > device->max_texture_size) return fail(size_text(L, W, H));

    auto program = corvanta::gpu::Program::compute("stitch_nv12", with_core(nv12_host()));
    if (!program) return tl::unexpected(program.error());
    auto sampler = corvanta::gpu::Sampler::create(corvanta::gpu::Filter::Linear, corvanta::gpu::Wrap::ClampToEdge);
    if (!sampler) return tl::unexpected(sampler.error());

    std::unique_ptr<Nv12Stitcher> s(new Nv12Stitcher());
    s->L_ = L;
    s->W_ = W;
    s->H_ = H;
    s->gl_ = std::make_unique<Gl>(Gl{std::move(*device), std::move(*program), std::move(*sampler), {}, {}, {}, {}, {}});
    auto& g = *s->gl_;
    g.tex_y = make_texture(GL_R8, 2 * L, L);
    g.tex_uv = make_texture(GL_RG8, L, L / 2);
    // 80 floats of 4 bytes, as pack_params lays them out; rewritten every frame, hence the flag.
    g.uniform = make_buffer(320, GL_DYNAMIC_STORAGE_BIT);
    g.out_y = make_buffer(std::size_t(W) * H, 0);
    g.out_uv = make_buffer(std::size_t(W) * H / 2, 0);
    s->staging_.resize(std::size_t(W) * H * 3 / 2);
    // GL holds an error until it is asked for, so one look covers the allocations above. On
    // failure `s` goes out of scope and its destructor deletes what was made.
    if (auto err = corvanta::gpu::take_gl_error(); !err.empty()) return fail("GPU device: " + err);
    return s;
}

const std::string& Nv12Stitcher::renderer() const { return gl_->device.renderer; }

std::array<std::uint32_t, 3> Nv12Stitcher::workgroups() const { return {(W_ + 31) / 32, (H_ + 15) / 16, 1}; }

corvanta::Status Nv12Stitcher::upload_luma(int lens, const std::uint8_t* data, std::size_t stride) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(stride));
    glTextureSubImage2D(gl_->tex_y.get(), 0, lens == 0 ? 0 : static_cast<GLint>(L_), 0, static_cast<GLsizei>(L_),
                        static_cast<GLsizei>(L_), GL_RED, GL_UNSIGNED_BYTE, data);
    // Unpack state belongs to the context, so a row length left set would skew later uploads that
    // expect tight rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return corvanta::gpu::check_gl("upload lens luma");
}

corvanta::Status Nv12Stitcher::upload_chroma(int lens, const std::uint8_t* data, std::size_t stride) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The stride must be even, since the division drops a remainder and rows would drift.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(stride / 2));  // pixels of two bytes
    glTextureSubImage2D(gl_->tex_uv.get(), 0, lens == 0 ? 0 : static_cast<GLint>(L_ / 2), 0, static_cast<GLsizei>(L_ / 2),
                        static_cast<GLsizei>(L_ / 2), GL_RG, GL_UNSIGNED_BYTE, data);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return corvanta::gpu::check_gl("upload lens chroma");
}

std::array<float, 80> pack_params(const rig::StitchParams& p, std::uint32_t W, std::uint32_t H, bool full_range) {
    std::array<float, 80> u{};
    std::memcpy(&u[0], p.c0.data(), 16);
    std::memcpy(&u[4], p.c1.data(), 16);
    std::memcpy(&u[8], p.c2.data(), 16);
    u[12] = static_cast<float>(W);
    u[13] = static_cast<float>(H);
    u[14] = p.k;
    u[15] = full_range ? 1.0f : 0.0f;
    // Each lens block is 128 bytes, or 32 floats: A fills 16 to 47, B 48 to 79.
    std::memcpy(&u[16], &p.lens_a, 128);
    std::memcpy(&u[48], &p.lens_b, 128);
    return u;
}

corvanta::Status Nv12Stitcher::stitch_frame(const rig::StitchParams& params, bool full_range, Plane luma, Plane chroma,
                                            const std::function<bool()>& cancelled) {
    auto& g = *gl_;
    const auto uniform = pack_params(params, W_, H_, full_range);
    glNamedBufferSubData(g.uniform.get(), 0, sizeof uniform, uniform.data());
    g.program.use();
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, g.uniform.get());
    glBindTextureUnit(1, g.tex_y.get());
    glBindTextureUnit(2, g.tex_uv.get());
    glBindSampler(1, g.sampler.id());
    glBindSampler(2, g.sampler.id());
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 4, g.out_y.get());
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 5, g.out_uv.get());
    const auto groups = workgroups();
    glDispatchCompute(groups[0], groups[1], groups[2]);
    // Without the buffer update bit, the glGetNamedBufferSubData calls below might not see the
    // shader's writes.
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT);
    if (auto err = corvanta::gpu::take_gl_error(); !err.empty()) return fail("GPU poll: " + err);

    auto fence = corvanta::gpu::Fence::insert_flushed();
    for (;;) {
        const auto w = fence.wait_for(kWaitSliceNs);
        if (w == corvanta::gpu::FenceWait::Signalled) break;
        if (w == corvanta::gpu::FenceWait::Failed) return fail("GPU poll: " + corvanta::gpu::take_gl_error());
        // Returns before staging or destination is touched; the dispatched work itself is not
        // stopped.
        if (cancelled && cancelled()) return fail("GPU poll: cancelled");
    }
    const std::size_t y_bytes = std::size_t(W_) * H_;
    glGetNamedBufferSubData(g.out_y.get(), 0, static_cast<GLsizeiptr>(y_bytes), staging_.data());
    glGetNamedBufferSubData(g.out_uv.get(), 0, static_cast<GLsizeiptr>(y_bytes / 2), staging_.data() + y_bytes);
    if (auto err = corvanta::gpu::take_gl_error(); !err.empty()) return fail("map stitched frame: " + err);

    auto copy_rows = [&](const std::uint8_t* src, std::size_t rows, Plane dst) {
        if (!dst.data || dst.stride < W_) return;
        // The last row needs only W bytes, not a whole stride: with W = 1920, stride 2048 and
        // length 2211712, (2211712 - 1920) / 2048 + 1 = 1080 rows fit. A shorter plane gets just
        // the rows that fit, and the call still succeeds.
        const std::size_t fit = std::min(rows, dst.length >= W_ ? (dst.length - W_) / dst.stride + 1 : 0);
        for (std::size_t r = 0; r < fit; ++r) std::memcpy(dst.data + r * dst.stride, src + r * W_, W_);
    };
    copy_rows(staging_.data(), H_, luma);
    // Chroma has half the rows but the same W bytes in each: W / 2 pairs of U and V.
    copy_rows(staging_.data() + y_bytes, H_ / 2, chroma);
    return corvanta::ok();
}

}  // namespace panoweld::nv12
