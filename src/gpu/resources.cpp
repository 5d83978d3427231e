/*
 * Creates GL buffers, textures, samplers, framebuffers, programs and fences through direct state
 * access, so making or filling one leaves the bindings alone. The create functions follow one
 * path: check the arguments, make the GL name, hand it to a GlHandle, set it up, then look for an
 * error. Since the handle owns the name before anything can fail, an early return frees it. One
 * format table serves allocation, upload and readback, which keeps their byte counts in step. All
 * but the generation counter talks to GL and needs its context current.
 */
#include "gpu/resources.h"

#include <algorithm>
#include <atomic>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <string>

#include "gpu/binding.h"

namespace corvanta::gpu {

namespace {

void label_object(GLenum kind, GLuint name, std::string_view label) { set_label(kind, name, label); }

// Integer textures are incomplete (and read as 0) with any filter but nearest.
void set_default_filters(GLuint name, TextureFormat format) {
    // Depth is read with nearest too, so a sample gives a depth that was stored and not a mix of
    // two surfaces.
    const GLint f = is_integer(format) || is_depth(format) ? GL_NEAREST : GL_LINEAR;
    glTextureParameteri(name, GL_TEXTURE_MIN_FILTER, f);
    glTextureParameteri(name, GL_TEXTURE_MAG_FILTER, f);
    glTextureParameteri(name, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTextureParameteri(name, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Matters for volumes only; a 2-D lookup has no third coordinate.
    glTextureParameteri(name, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    // A packed texture can be sampled as depth or as stencil, not both at once; here it reads as
    // depth.
    if (format == TextureFormat::Depth24Stencil8 || format == TextureFormat::Depth32FStencil8)
        glTextureParameteri(name, GL_DEPTH_STENCIL_TEXTURE_MODE, GL_DEPTH_COMPONENT);
}

GLenum gl_target(TextureKind kind) {
    switch (kind) {
        case TextureKind::Tex2d: return GL_TEXTURE_2D;
        case TextureKind::Cube: return GL_TEXTURE_CUBE_MAP;
        case TextureKind::Tex3d: return GL_TEXTURE_3D;
    }
    return GL_TEXTURE_2D;
}

// How one format is stored and transferred: `internal` is the storage inside GL, `format` and
// `type` describe pixels in our memory, and `bpp` is the bytes one such pixel takes there. The
// size checks before uploads rely on `bpp` matching the other two: Rgba16F is four channels of 2
// bytes, so 8.
struct FormatInfo {
    GLenum internal;
    GLenum format;
    GLenum type;
    std::size_t bpp;
};

FormatInfo info(TextureFormat f) {
    switch (f) {
        case TextureFormat::Rgba8: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4};
        case TextureFormat::R8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1};
        case TextureFormat::Rg8: return {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2};
        case TextureFormat::Rgba16F: return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8};
        case TextureFormat::Rgba8Srgb: return {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 4};
        case TextureFormat::R16F: return {GL_R16F, GL_RED, GL_HALF_FLOAT, 2};
        case TextureFormat::Rg16F: return {GL_RG16F, GL_RG, GL_HALF_FLOAT, 4};
        case TextureFormat::Rgba32F: return {GL_RGBA32F, GL_RGBA, GL_FLOAT, 16};
        // Integer textures need the _INTEGER transfer format; GL refuses plain GL_RED for them.
        case TextureFormat::R8UI: return {GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE, 1};
        case TextureFormat::Depth32F: return {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4};
        case TextureFormat::Depth24Stencil8: return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4};
        // A pixel is a 4-byte float depth followed by a 4-byte word with the stencil in its low 8
        // bits, hence 8 bytes and not 5.
        case TextureFormat::Depth32FStencil8:
            return {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV, 8};
    }
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4};
}

const char* error_name(GLenum e) {
    switch (e) {
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        default: return "GL error";
    }
}

// Compiles one stage and returns a shader name the caller must pass to `link` or delete. On
// failure the shader is already deleted and the error carries the program's name, the stage and
// the driver's log.
Result<GLuint> compile(std::string_view name, GLenum stage, std::string_view source) {
    const char* stage_name = stage == GL_VERTEX_SHADER ? "vertex" : stage == GL_FRAGMENT_SHADER ? "fragment" : "compute";
    GLuint shader = glCreateShader(stage);
    const char* src = source.data();
    // The length goes along because a string_view need not end in a zero byte.
    const GLint len = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &src, &len);
    glCompileShader(shader);
    GLint okay = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &okay);
    if (!okay) {
        GLint log_len = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &log_len);
        // A driver may report a log length of 0; one byte keeps the buffer non-empty. The reported
        // length counts the closing zero, which the trimming below removes along with trailing
        // newlines.
        std::string log(static_cast<size_t>(std::max(log_len, 1)), '\0');
        glGetShaderInfoLog(shader, log_len, nullptr, log.data());
        glDeleteShader(shader);
        while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
        return fail(fmt::format("{}: {} shader: {}", name, stage_name, log));
    }
    return shader;
}

// Takes over the shaders: they are gone afterwards whether or not linking worked. The linked
// program goes into `out`, which stays untouched on failure; the returned Program is empty and
// only signals success.
Result<Program> link(std::string_view name, std::initializer_list<GLuint> shaders, GlHandle& out) {
    const GLuint program = glCreateProgram();
    for (GLuint s : shaders) glAttachShader(program, s);
    glLinkProgram(program);
    for (GLuint s : shaders) {
        // Detached first, because GL merely marks an attached shader for deletion and keeps it as
        // long as the program.
        glDetachShader(program, s);
        glDeleteShader(s);
    }
    GLint okay = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &okay);
    if (!okay) {
        GLint log_len = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &log_len);
        std::string log(static_cast<size_t>(std::max(log_len, 1)), '\0');
        glGetProgramInfoLog(program, log_len, nullptr, log.data());
        glDeleteProgram(program);
        while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
        return fail(fmt::format("{}: link: {}", name, log));
    }
    label_object(GL_PROGRAM, program, name);
    out = GlHandle(program, [](GlName n) { glDeleteProgram(n); });
    return Program{};
}

}  // namespace

// Numbers handed out start at 1, since the first call adds to 0 and returns the sum. Relaxed order
// is enough: callers on different threads get different numbers, but no other memory is published
// with them.
Generation next_generation() {
    static std::atomic<Generation> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::string take_gl_error() {
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR) return {};
    // GL can hold several error flags at once. The first is reported and the rest are dropped, so
    // that the next check does not blame a later call for them.
    while (glGetError() != GL_NO_ERROR) {}
    return error_name(e);
}

// GL errors stay set until read, so an error from an earlier unchecked call also surfaces here,
// under this `what`.
Status check_gl(std::string_view what) {
    auto e = take_gl_error();
    if (e.empty()) return ok();
    return fail(fmt::format("{}: {}", what, e));
}

void flush() { glFlush(); }

std::size_t bytes_per_pixel(TextureFormat format) { return info(format).bpp; }

// Data is optional, but when given it must fill the buffer exactly. Without it the buffer starts
// as zeros. A size of 0 fails, because GL refuses empty storage. The storage is immutable: its
// size stays as created, and `update` and `read` check against it.
Result<Buffer> Buffer::create(std::size_t size, std::span<const std::uint8_t> data, BufferUsage usage, std::string_view label) {
    if (!data.empty() && data.size() != size) return fail("Buffer data does not match its size");
    GLuint name = 0;
    glCreateBuffers(1, &name);
    Buffer b;
    b.handle_ = GlHandle(name, [](GlName n) { glDeleteBuffers(1, &n); });
    const GLbitfield flags = usage == BufferUsage::Static ? 0 : GL_DYNAMIC_STORAGE_BIT;
    glNamedBufferStorage(name, static_cast<GLsizeiptr>(size), data.empty() ? nullptr : data.data(),
                         flags | GL_DYNAMIC_STORAGE_BIT);
    // Storage made from a null pointer has undefined contents, so it is cleared explicitly.
    if (data.empty() && size > 0) {
        const std::uint32_t zero = 0;
        glClearNamedBufferData(name, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, &zero);
    }
    label_object(GL_BUFFER, name, label);
    if (auto s = check_gl("Buffer create"); !s) return tl::unexpected(s.error());
    b.size_ = size;
    return b;
}

void Buffer::update(std::size_t offset, std::span<const std::uint8_t> data) {
    // The offset is tested first so that the subtraction cannot wrap below zero, and no sum is
    // formed that could overflow. With 16 bytes and offset 12, 4 bytes fit; 8 bytes are ignored
    // without an error.
    if (offset > size_ || data.size() > size_ - offset) return;
    glNamedBufferSubData(handle_.get(), static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(data.size()), data.data());
}

// Copies bytes back, waiting until the GPU has finished the commands that write them. A range
// outside the buffer gives an empty vector. Results of a compute shader are visible here because
// `dispatch` ends with a barrier.
std::vector<std::uint8_t> Buffer::read(std::size_t offset, std::size_t size) const {
    if (offset > size_ || size > size_ - offset) return {};
    std::vector<std::uint8_t> out(size);
    glGetNamedBufferSubData(handle_.get(), static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), out.data());
    return out;
}

bool is_depth(TextureFormat f) {
    return f == TextureFormat::Depth32F || f == TextureFormat::Depth24Stencil8 || f == TextureFormat::Depth32FStencil8;
}

bool is_integer(TextureFormat f) { return f == TextureFormat::R8UI; }

Result<Texture> Texture::create_2d(std::uint32_t width, std::uint32_t height, TextureFormat format, std::string_view label,
                                   std::uint32_t levels) {
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    // Checked here because a zero or oversized request would otherwise show up only as a bare GL
    // error without the size.
    if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(max_size) ||
        height > static_cast<std::uint32_t>(max_size))
        return fail(fmt::format("Invalid texture size {}x{}", width, height));
    GLuint name = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &name);
    Texture t;
    t.handle_ = GlHandle(name, [](GlName n) { glDeleteTextures(1, &n); });
    if (levels == 0) levels = 1;
    // Immutable storage: size, format and level count are fixed from here on, which `create_view`
    // depends on, as GL makes views only of such textures. More levels than the size allows is a
    // GL error, caught by the check below.
    glTextureStorage2D(name, static_cast<GLsizei>(levels), info(format).internal, static_cast<GLsizei>(width),
                       static_cast<GLsizei>(height));
    set_default_filters(name, format);
    if (levels > 1) glTextureParameteri(name, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    label_object(GL_TEXTURE, name, label);
    if (auto s = check_gl("Texture create"); !s) return tl::unexpected(s.error());
    t.width_ = width;
    t.height_ = height;
    t.levels_ = levels;
    t.format_ = format;
    return t;
}

// Allocates six square faces with one call. The size limit is queried separately, as cube maps
// have their own.
Result<Texture> Texture::create_cube(std::uint32_t size, std::uint32_t levels, TextureFormat format, std::string_view label) {
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &max_size);
    if (size == 0 || size > static_cast<std::uint32_t>(max_size)) return fail(fmt::format("Invalid cube map size {}", size));
    if (levels == 0) levels = 1;
    GLuint name = 0;
    glCreateTextures(GL_TEXTURE_CUBE_MAP, 1, &name);
    Texture t;
    t.handle_ = GlHandle(name, [](GlName n) { glDeleteTextures(1, &n); });
    glTextureStorage2D(name, static_cast<GLsizei>(levels), info(format).internal, static_cast<GLsizei>(size),
                       static_cast<GLsizei>(size));
    set_default_filters(name, format);
    if (levels > 1) glTextureParameteri(name, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    label_object(GL_TEXTURE, name, label);
    if (auto s = check_gl("Cube map create"); !s) return tl::unexpected(s.error());
    t.width_ = t.height_ = size;
    // The faces count as depth, so `upload_region` takes a face number as z and `create_view`
    // takes faces as layers.
    t.depth_ = 6;
    t.levels_ = levels;
    t.format_ = format;
    t.kind_ = TextureKind::Cube;
    return t;
}

Result<Texture> Texture::create_3d(std::uint32_t width, std::uint32_t height, std::uint32_t depth, TextureFormat format,
                                   std::string_view label) {
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &max_size);
    const auto limit = static_cast<std::uint32_t>(max_size);
    // GL has a single limit for volumes, and it applies to each of the three sides.
    if (width == 0 || height == 0 || depth == 0 || width > limit || height > limit || depth > limit)
        return fail(fmt::format("Invalid volume size {}x{}x{}", width, height, depth));
    GLuint name = 0;
    glCreateTextures(GL_TEXTURE_3D, 1, &name);
    Texture t;
    t.handle_ = GlHandle(name, [](GlName n) { glDeleteTextures(1, &n); });
    // One level only, so a volume has no smaller copies and its depth is the same wherever it is
    // used.
    glTextureStorage3D(name, 1, info(format).internal, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                       static_cast<GLsizei>(depth));
    set_default_filters(name, format);
    label_object(GL_TEXTURE, name, label);
    if (auto s = check_gl("Volume create"); !s) return tl::unexpected(s.error());
    t.width_ = width;
    t.height_ = height;
    t.depth_ = depth;
    t.format_ = format;
    t.kind_ = TextureKind::Tex3d;
    return t;
}

// Makes a second texture over part of the storage of `source`, without copying: what is written
// through one is seen through the other. GL keeps the storage until the last texture using it is
// deleted, so the view may outlive `source`. The format is taken over unchanged.
Result<Texture> Texture::create_view(const Texture& source, TextureKind kind, std::uint32_t first_level, std::uint32_t levels,
                                     std::uint32_t first_layer, std::uint32_t layers, std::string_view label) {
    if (levels == 0 || first_level + levels > source.levels_) return fail("Texture view: level range outside the texture");
    if (first_layer + layers > source.depth_ || layers == 0) return fail("Texture view: layer range outside the texture");
    // A cube is exactly six faces; GL accepts no other count for this target.
    if (kind == TextureKind::Cube && layers != 6) return fail("Texture view: a cube view needs six layers");
    if (kind == TextureKind::Tex3d && source.kind_ != TextureKind::Tex3d) return fail("Texture view: not a volume");
    GLuint name = 0;
    // glGenTextures and not glCreateTextures: glTextureView wants a name that has no target yet,
    // and the latter would already give it one.
    glGenTextures(1, &name);
    glTextureView(name, gl_target(kind), source.id(), info(source.format_).internal, first_level, levels, first_layer, layers);
    Texture t;
    t.handle_ = GlHandle(name, [](GlName n) { glDeleteTextures(1, &n); });
    label_object(GL_TEXTURE, name, label);
    if (auto s = check_gl("Texture view"); !s) return tl::unexpected(s.error());
    // The view's level 0 is the source's `first_level`. For a 256x128 source and first level 2 it
    // is 64x32; a side never drops below 1.
    t.width_ = std::max(1u, source.width_ >> first_level);
    t.height_ = std::max(1u, source.height_ >> first_level);
    t.depth_ = kind == TextureKind::Tex3d ? source.depth_ : layers;
    t.levels_ = levels;
    t.format_ = source.format_;
    t.kind_ = kind;
    return t;
}

// Writes a box of one level from tightly packed pixels. For a cube map, z and depth select faces.
// The region is checked against the size of that level, not of the whole texture.
Status Texture::upload_region(std::uint32_t level, std::uint32_t x, std::uint32_t y, std::uint32_t z, std::uint32_t width,
                              std::uint32_t height, std::uint32_t depth, std::span<const std::uint8_t> pixels) {
    const auto fi = info(format_);
    if (level >= levels_) return fail("Upload: level outside the texture");
    // Each level halves the sides, rounding down and stopping at 1: a width of 10 is 2 at level 2
    // and 1 at level 4.
    const std::uint32_t lw = std::max(1u, width_ >> level), lh = std::max(1u, height_ >> level);
    // Only a volume gets shallower with each level; a cube map has six faces at all of them.
    const std::uint32_t ld = kind_ == TextureKind::Tex3d ? std::max(1u, depth_ >> level) : depth_;
    if (x + width > lw || y + height > lh || z + depth > ld) return fail("Upload: region outside the texture");
    // Widened before multiplying, so a large region does not overflow 32 bits. A 64x64 region of
    // Rgba16F, one layer deep, needs 32768 bytes.
    if (pixels.size() < static_cast<std::size_t>(width) * height * depth * fi.bpp) return fail("Upload data is too short");
    // GL expects rows to start at multiples of 4 bytes by default; a row of three R8 pixels would
    // then be read as 4 bytes and the image would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Direct state access has no call per cube face: cube maps go through the 3-D call, with the
    // face as z.
    if (kind_ == TextureKind::Tex2d)
        glTextureSubImage2D(handle_.get(), static_cast<GLint>(level), static_cast<GLint>(x), static_cast<GLint>(y),
                            static_cast<GLsizei>(width), static_cast<GLsizei>(height), fi.format, fi.type, pixels.data());
    else
        glTextureSubImage3D(handle_.get(), static_cast<GLint>(level), static_cast<GLint>(x), static_cast<GLint>(y),
                            static_cast<GLint>(z), static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                            static_cast<GLsizei>(depth), fi.format, fi.type, pixels.data());
    return check_gl("Texture upload");
}

// Replaces the whole of level 0 of a 2-D texture. `stride` is the bytes from one row to the next,
// and 0 means that the rows are packed. Padded rows are uploaded without a copy, by telling GL
// their real length.
Status Texture::upload(std::span<const std::uint8_t> pixels, UploadLayout layout, std::uint32_t stride) {
    const auto fi = info(format_);
    if (layout == UploadLayout::Bgra8 && format_ != TextureFormat::Rgba8) return fail("BGRA uploads need an RGBA8 texture");
    const std::size_t row = static_cast<std::size_t>(width_) * fi.bpp;
    if (stride == 0) stride = static_cast<std::uint32_t>(row);
    // GL takes the row length in pixels, so a stride that is no whole number of pixels cannot be
    // expressed.
    if (stride < row || stride % fi.bpp != 0) return fail("Invalid upload stride");
    // The last row needs no padding after it. For 100x50 Rgba8 with a stride of 512, that is 512 *
    // 49 + 400 = 25488 bytes.
    if (pixels.size() < static_cast<std::size_t>(stride) * (height_ - 1) + row) return fail("Upload data is too short");
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // In the same example 512 / 4 = 128 pixels per row, of which GL reads 100 and skips 28.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(stride / fi.bpp));
    glTextureSubImage2D(handle_.get(), 0, 0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_),
                        layout == UploadLayout::Bgra8 ? GL_BGRA : fi.format, fi.type, pixels.data());
    // The row length is context state; left set, it would skew later uploads that expect packed
    // rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return check_gl("Texture upload");
}

// While bound, a sampler replaces the texture's own filter and wrap settings. Neither filter here
// uses mipmaps, so a texture read through it is sampled at its base level.
Result<Sampler> Sampler::create(Filter filter, Wrap wrap) {
    GLuint name = 0;
    glCreateSamplers(1, &name);
    Sampler s;
    s.handle_ = GlHandle(name, [](GlName n) { glDeleteSamplers(1, &n); });
    const GLint f = filter == Filter::Nearest ? GL_NEAREST : GL_LINEAR;
    const GLint w = wrap == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, f);
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, f);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, w);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, w);
    if (auto st = check_gl("Sampler create"); !st) return tl::unexpected(st.error());
    return s;
}

Result<Sampler> Sampler::create_comparison() {
    GLuint name = 0;
    glCreateSamplers(1, &name);
    Sampler s;
    s.handle_ = GlHandle(name, [](GlName n) { glDeleteSamplers(1, &n); });
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup now returns the result of a comparison instead of the depth: 1 where the reference
    // is at most the stored value. Against a stored 0.5, a reference of 0.4 gives 1 and 0.6 gives
    // 0. With linear filtering, GL may blend the results of neighbouring texels.
    glSamplerParameteri(name, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glSamplerParameteri(name, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (auto st = check_gl("Comparison sampler create"); !st) return tl::unexpected(st.error());
    return s;
}

// Attaches level 0 of each texture, the colours in the order given, so entry i is colour
// attachment i. The textures are only referred to, not owned. The reported size is that of the
// first colour, or of the depth texture when there are no colours.
Result<Framebuffer> Framebuffer::create_targets(std::span<const Texture* const> colours, const Texture* depth,
                                                std::string_view label) {
    GLint max_attachments = 0;
    glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &max_attachments);
    if (colours.size() > static_cast<std::size_t>(max_attachments))
        return fail(fmt::format("Framebuffer: {} colour targets, the GPU allows {}", colours.size(), max_attachments));
    GLuint name = 0;
    glCreateFramebuffers(1, &name);
    Framebuffer fb;
    fb.handle_ = GlHandle(name, [](GlName n) { glDeleteFramebuffers(1, &n); });
    std::vector<GLenum> draw_buffers;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        glNamedFramebufferTexture(name, static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i), colours[i]->id(), 0);
        draw_buffers.push_back(static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i));
    }
    // By default a framebuffer draws to attachment 0 alone, so further colours would stay
    // untouched. An empty list switches colour output off, as a depth-only pass needs.
    glNamedFramebufferDrawBuffers(name, static_cast<GLsizei>(draw_buffers.size()), draw_buffers.data());
    if (depth) {
        // Anything but Depth32F is taken to be a packed depth and stencil format, which must go to
        // the combined attachment point.
        const bool stencil = depth->format() != TextureFormat::Depth32F;
        glNamedFramebufferTexture(name, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, depth->id(), 0);
    }
    const GLenum status = glCheckNamedFramebufferStatus(name, GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) return fail(fmt::format("Framebuffer incomplete (0x{:04X})", status));
    label_object(GL_FRAMEBUFFER, name, label);
    const Texture* first = colours.empty() ? depth : colours.front();
    if (first) {
        fb.width_ = first->width();
        fb.height_ = first->height();
    }
    return fb;
}

// The common case of one colour target. Attachment 0 is where a new framebuffer draws already, so
// no draw buffers are set.
Result<Framebuffer> Framebuffer::create(const Texture& colour, std::string_view label) {
    GLuint name = 0;
    glCreateFramebuffers(1, &name);
    Framebuffer fb;
    fb.handle_ = GlHandle(name, [](GlName n) { glDeleteFramebuffers(1, &n); });
    glNamedFramebufferTexture(name, GL_COLOR_ATTACHMENT0, colour.id(), 0);
    const GLenum status = glCheckNamedFramebufferStatus(name, GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) return fail(fmt::format("Framebuffer incomplete (0x{:04X})", status));
    label_object(GL_FRAMEBUFFER, name, label);
    fb.width_ = colour.width();
    fb.height_ = colour.height();
    return fb;
}

// Sets the viewport as well, since it is context state and would otherwise keep the size of the
// previous target. The scissor is left as it is.
void Framebuffer::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, handle_.get());
    glViewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
}

Result<Program> Program::graphics(std::string_view name, std::string_view vertex, std::string_view fragment) {
    auto vs = compile(name, GL_VERTEX_SHADER, vertex);
    if (!vs) return tl::unexpected(vs.error());
    auto fs = compile(name, GL_FRAGMENT_SHADER, fragment);
    if (!fs) {
        // `link` has not taken over the vertex shader yet, so it must be deleted here.
        glDeleteShader(*vs);
        return tl::unexpected(fs.error());
    }
    Program p;
    if (auto r = link(name, {*vs, *fs}, p.handle_); !r) return tl::unexpected(r.error());
    return p;
}

Result<Program> Program::compute(std::string_view name, std::string_view source) {
    auto cs = compile(name, GL_COMPUTE_SHADER, source);
    if (!cs) return tl::unexpected(cs.error());
    Program p;
    if (auto r = link(name, {*cs}, p.handle_); !r) return tl::unexpected(r.error());
    return p;
}

void Program::use() const { glUseProgram(handle_.get()); }

// The arguments count work groups, not pixels: with a local size of 8x8, a 64x64 image takes 8, 8,
// 1. The program stays bound afterwards.
void Program::dispatch(std::uint32_t x, std::uint32_t y, std::uint32_t z) const {
    glUseProgram(handle_.get());
    glDispatchCompute(x, y, z);
    // Shader writes to images and storage buffers are not ordered with later commands by
    // themselves. This barrier covers every kind of later use, so callers need none of their own.
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
}

Fence Fence::insert() {
    Fence f;
    f.sync_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    return f;
}

// The source gives up its sync object, so exactly one Fence deletes it.
Fence::Fence(Fence&& o) noexcept : sync_(o.sync_) { o.sync_ = nullptr; }
Fence& Fence::operator=(Fence&& o) noexcept {
    // Without this test, moving a fence onto itself would delete its own sync object and then lose
    // it.
    if (this != &o) {
        if (sync_) glDeleteSync(static_cast<GLsync>(sync_));
        sync_ = o.sync_;
        o.sync_ = nullptr;
    }
    return *this;
}
Fence::~Fence() {
    if (sync_) glDeleteSync(static_cast<GLsync>(sync_));
}

// Flushed so that the fence is sure to reach the GPU: a wait in another context cannot flush this
// one's commands and might never end.
Fence Fence::insert_flushed() {
    Fence f = insert();
    glFlush();
    return f;
}

FenceWait Fence::wait_for(std::uint64_t timeout_ns) {
    // An empty or moved-from fence has nothing to wait for and counts as done.
    if (!sync_) return FenceWait::Signalled;
    // The flag flushes a fence still queued in this context, which could otherwise never signal. A
    // timeout of 0 only asks for the state.
    const GLenum r = glClientWaitSync(static_cast<GLsync>(sync_), GL_SYNC_FLUSH_COMMANDS_BIT, timeout_ns);
    if (r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED) return FenceWait::Signalled;
    if (r == GL_TIMEOUT_EXPIRED) return FenceWait::TimedOut;
    return FenceWait::Failed;
}

// Timeout and failure both give false; `wait_for` tells them apart.
bool Fence::wait(std::uint64_t timeout_ns) { return wait_for(timeout_ns) == FenceWait::Signalled; }

bool Fence::signalled() { return wait(0); }

// Copies level 0 of a 2-D texture into packed rows, in the same layout `upload` takes with a
// stride of 0. It stalls until the GPU has finished drawing into the texture.
Result<std::vector<std::uint8_t>> read_texture(const Texture& texture) {
    const auto fi = info(texture.format());
    std::vector<std::uint8_t> out(static_cast<std::size_t>(texture.width()) * texture.height() * fi.bpp);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // GL is told the buffer's size, so an image that needs more bytes raises an error instead of
    // writing past the end.
    glGetTextureImage(texture.id(), 0, fi.format, fi.type, static_cast<GLsizei>(out.size()), out.data());
    if (auto s = check_gl("Texture readback"); !s) return tl::unexpected(s.error());
    return out;
}

}  // namespace corvanta::gpu
