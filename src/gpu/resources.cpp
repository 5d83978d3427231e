#include "gpu/resources.h"

#include <string>

#include <epoxy/gl.h>
#include <fmt/format.h>

namespace corvanta::gpu {

namespace {

void label_object(GLenum kind, GLuint name, std::string_view label) {
    if (!label.empty()) glObjectLabel(kind, name, static_cast<GLsizei>(label.size()), label.data());
}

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

Result<GLuint> compile(std::string_view name, GLenum stage, std::string_view source) {
    const char* stage_name = stage == GL_VERTEX_SHADER ? "vertex" : stage == GL_FRAGMENT_SHADER ? "fragment" : "compute";
    GLuint shader = glCreateShader(stage);
    const char* src = source.data();
    const GLint len = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &src, &len);
    glCompileShader(shader);
    GLint okay = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &okay);
    if (!okay) {
        GLint log_len = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &log_len);
        std::string log(static_cast<size_t>(std::max(log_len, 1)), '\0');
        glGetShaderInfoLog(shader, log_len, nullptr, log.data());
        glDeleteShader(shader);
        while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
        return fail(fmt::format("{}: {} shader: {}", name, stage_name, log));
    }
    return shader;
}

Result<Program> link(std::string_view name, std::initializer_list<GLuint> shaders, GlHandle& out) {
    const GLuint program = glCreateProgram();
    for (GLuint s : shaders) glAttachShader(program, s);
    glLinkProgram(program);
    for (GLuint s : shaders) {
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

std::string take_gl_error() {
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR) return {};
    while (glGetError() != GL_NO_ERROR) {
    }
    return error_name(e);
}

Status check_gl(std::string_view what) {
    auto e = take_gl_error();
    if (e.empty()) return ok();
    return fail(fmt::format("{}: {}", what, e));
}

void flush() { glFlush(); }

std::size_t bytes_per_pixel(TextureFormat format) { return info(format).bpp; }

Result<Buffer> Buffer::create(std::size_t size, std::span<const std::uint8_t> data, BufferUsage usage, std::string_view label) {
    if (!data.empty() && data.size() != size) return fail("Buffer data does not match its size");
    GLuint name = 0;
    glCreateBuffers(1, &name);
    Buffer b;
    b.handle_ = GlHandle(name, [](GlName n) { glDeleteBuffers(1, &n); });
    const GLbitfield flags = usage == BufferUsage::Static ? 0 : GL_DYNAMIC_STORAGE_BIT;
    glNamedBufferStorage(name, static_cast<GLsizeiptr>(size), data.empty() ? nullptr : data.data(),
                         flags | GL_DYNAMIC_STORAGE_BIT);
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
    if (offset > size_ || data.size() > size_ - offset) return;
    glNamedBufferSubData(handle_.get(), static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(data.size()), data.data());
}

std::vector<std::uint8_t> Buffer::read(std::size_t offset, std::size_t size) const {
    if (offset > size_ || size > size_ - offset) return {};
    std::vector<std::uint8_t> out(size);
    glGetNamedBufferSubData(handle_.get(), static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), out.data());
    return out;
}

Result<Texture> Texture::create_2d(std::uint32_t width, std::uint32_t height, TextureFormat format, std::string_view label) {
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(max_size) || height > static_cast<std::uint32_t>(max_size))
        return fail(fmt::format("Invalid texture size {}x{}", width, height));
    GLuint name = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &name);
    Texture t;
    t.handle_ = GlHandle(name, [](GlName n) { glDeleteTextures(1, &n); });
    glTextureStorage2D(name, 1, info(format).internal, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glTextureParameteri(name, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTextureParameteri(name, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTextureParameteri(name, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTextureParameteri(name, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    label_object(GL_TEXTURE, name, label);
    if (auto s = check_gl("Texture create"); !s) return tl::unexpected(s.error());
    t.width_ = width;
    t.height_ = height;
    t.format_ = format;
    return t;
}

Status Texture::upload(std::span<const std::uint8_t> pixels, UploadLayout layout, std::uint32_t stride) {
    const auto fi = info(format_);
    if (layout == UploadLayout::Bgra8 && format_ != TextureFormat::Rgba8) return fail("BGRA uploads need an RGBA8 texture");
    const std::size_t row = static_cast<std::size_t>(width_) * fi.bpp;
    if (stride == 0) stride = static_cast<std::uint32_t>(row);
    if (stride < row || stride % fi.bpp != 0) return fail("Invalid upload stride");
    if (pixels.size() < static_cast<std::size_t>(stride) * (height_ - 1) + row) return fail("Upload data is too short");
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(stride / fi.bpp));
    glTextureSubImage2D(handle_.get(), 0, 0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_),
                        layout == UploadLayout::Bgra8 ? GL_BGRA : fi.format, fi.type, pixels.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return check_gl("Texture upload");
}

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

void Framebuffer::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, handle_.get());
    glViewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
}

Result<Program> Program::graphics(std::string_view name, std::string_view vertex, std::string_view fragment) {
    auto vs = compile(name, GL_VERTEX_SHADER, vertex);
    if (!vs) return tl::unexpected(vs.error());
    auto fs = compile(name, GL_FRAGMENT_SHADER, fragment);
    if (!fs) {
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

void Program::dispatch(std::uint32_t x, std::uint32_t y, std::uint32_t z) const {
    glUseProgram(handle_.get());
    glDispatchCompute(x, y, z);
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
}

Fence Fence::insert() {
    Fence f;
    f.sync_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    return f;
}

Fence::Fence(Fence&& o) noexcept : sync_(o.sync_) { o.sync_ = nullptr; }
Fence& Fence::operator=(Fence&& o) noexcept {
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

Fence Fence::insert_flushed() {
    Fence f = insert();
    glFlush();
    return f;
}

FenceWait Fence::wait_for(std::uint64_t timeout_ns) {
    if (!sync_) return FenceWait::Signalled;
    const GLenum r = glClientWaitSync(static_cast<GLsync>(sync_), GL_SYNC_FLUSH_COMMANDS_BIT, timeout_ns);
    if (r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED) return FenceWait::Signalled;
    if (r == GL_TIMEOUT_EXPIRED) return FenceWait::TimedOut;
    return FenceWait::Failed;
}

bool Fence::wait(std::uint64_t timeout_ns) { return wait_for(timeout_ns) == FenceWait::Signalled; }

bool Fence::signalled() { return wait(0); }

Result<std::vector<std::uint8_t>> read_texture(const Texture& texture) {
    const auto fi = info(texture.format());
    std::vector<std::uint8_t> out(static_cast<std::size_t>(texture.width()) * texture.height() * fi.bpp);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glGetTextureImage(texture.id(), 0, fi.format, fi.type, static_cast<GLsizei>(out.size()), out.data());
    if (auto s = check_gl("Texture readback"); !s) return tl::unexpected(s.error());
    return out;
}

}  // namespace corvanta::gpu
