/*
 * Creates textures and buffers with immutable storage through direct state access, moves pixels
 * between them and memory, and binds what a compute pass uses. Creation takes any pending GL error
 * first and checks again at the end, so a failure comes back as a result carrying the label.
 * Transfers set the pixel-store state and buffer bindings they depend on and put the row length
 * back to 0, since that state is shared by the whole context.
 */
#include "compositor/headless/gl_objects.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

namespace corvanta::compositor::headless::gl {

namespace {

// How GL stores and transfers one texel; `bytes` turns pitches into row lengths, and `integer`
// picks the filter.
struct FormatInfo {
    GLenum internal;
    GLenum format;
    GLenum type;
    std::size_t bytes;
    bool integer;
};

FormatInfo info(TexFormat f) {
    switch (f) {
        case TexFormat::R8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, false};
        case TexFormat::Rgba8: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false};
        case TexFormat::R16Ui: return {GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT, 2, true};
        case TexFormat::Rgba16Ui: return {GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT, 8, true};
        case TexFormat::Rgba16F: return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, false};
    }
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false};
}

GLenum image_format(TexFormat f) { return info(f).internal; }

// GL counts row length in texels, so a pitch of 7680 bytes at 4 bytes per texel becomes 1920. The
// pitch must be a multiple of the texel size, as the division drops a remainder. Alignment 1 keeps
// GL from padding rows beyond that length.
void set_row_length(GLenum pname, std::uint32_t pitch, std::size_t texel_bytes) {
    glPixelStorei(pname == GL_UNPACK_ROW_LENGTH ? GL_UNPACK_ALIGNMENT : GL_PACK_ALIGNMENT, 1);
    glPixelStorei(pname, static_cast<GLint>(pitch / texel_bytes));
}

}  // namespace

Result<Texture> Texture::create(std::uint32_t width, std::uint32_t height, TexFormat format, std::string_view label) {
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(max_size) ||
        height > static_cast<std::uint32_t>(max_size))
        return fail(fmt::format("{}: invalid texture size {}x{}", label, width, height));
    (void)take_gl_error();
    GLuint name = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &name);
    Texture t;
    // The handle owns the name from here on, so the failing return below also deletes the texture.
    t.handle_ = gpu::GlHandle(name, [](gpu::GlName n) { glDeleteTextures(1, &n); });
    const auto fi = info(format);
    // One level of fixed size and format: uploads replace the contents, never the storage.
    glTextureStorage2D(name, 1, fi.internal, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    // Integer textures are incomplete under linear filtering; the passes fetch texels anyway.
    const GLint filter = fi.integer ? GL_NEAREST : GL_LINEAR;
    glTextureParameteri(name, GL_TEXTURE_MIN_FILTER, filter);
    glTextureParameteri(name, GL_TEXTURE_MAG_FILTER, filter);
    glTextureParameteri(name, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTextureParameteri(name, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!label.empty()) glObjectLabel(GL_TEXTURE, name, static_cast<GLsizei>(label.size()), label.data());
    if (auto e = take_gl_error(); !e.empty()) return fail(fmt::format("{}: {}", label, e));
    t.width_ = width;
    t.height_ = height;
    t.format_ = format;
    t.label_ = std::string(label);
    return t;
}

void Texture::upload(const void* pixels, std::uint32_t stride, bool bgra) {
    const auto fi = info(format_);
    // With an unpack buffer still bound, GL would take `pixels` as an offset into that buffer.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // A stride of 0 means tightly packed rows: 100 texels of Rgba8 give 400 bytes.
    set_row_length(GL_UNPACK_ROW_LENGTH, stride ? stride : static_cast<std::uint32_t>(width_ * fi.bytes), fi.bytes);
    glTextureSubImage2D(id(), 0, 0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), bgra ? GL_BGRA : fi.format,
                        fi.type, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void Texture::upload_from(gpu::GlName buffer, std::size_t offset, std::uint32_t pitch) {
    const auto fi = info(format_);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
    set_row_length(GL_UNPACK_ROW_LENGTH, pitch, fi.bytes);
    // While the unpack buffer is bound, the last argument is a byte offset into it, not an
    // address.
    glTextureSubImage2D(id(), 0, 0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), fi.format, fi.type,
                        reinterpret_cast<const void*>(offset));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

// Changes sampling only: the stored bytes, image loads and read-backs keep their order.
void Texture::swizzle_bgra() {
    glTextureParameteri(id(), GL_TEXTURE_SWIZZLE_R, GL_BLUE);
    glTextureParameteri(id(), GL_TEXTURE_SWIZZLE_B, GL_RED);
}

void Texture::copy_to_buffer(gpu::GlName buffer, std::size_t offset, std::uint32_t pitch, std::size_t buffer_size,
                             bool bgra) const {
    const auto fi = info(format_);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    set_row_length(GL_PACK_ROW_LENGTH, pitch, fi.bytes);
    // The size passed is the room left after `offset`, which must not exceed `buffer_size`; GL
    // raises an error instead of writing past it. The copy may finish after this call returns, so
    // the CPU needs a fence before it reads the bytes.
    glGetTextureImage(id(), 0, bgra ? GL_BGRA : fi.format, fi.type, static_cast<GLsizei>(buffer_size - offset),
                      reinterpret_cast<void*>(offset));
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

std::vector<std::uint8_t> Texture::read() const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) * height_ * info(format_).bytes);
    read_into(out);
    return out;
}

void Texture::read_into(std::span<std::uint8_t> out) const {
    const auto fi = info(format_);
    // With no pack buffer bound, GL writes straight to memory, and the call waits until the GPU
    // has finished with the texture.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glGetTextureImage(id(), 0, fi.format, fi.type, static_cast<GLsizei>(out.size()), out.data());
}

Result<Buffer> Buffer::create(std::size_t size, MapMode mode, std::string_view label) {
    (void)take_gl_error();
    GLuint name = 0;
    glCreateBuffers(1, &name);
    Buffer b;
    b.handle_ = gpu::GlHandle(name, [](gpu::GlName n) { glDeleteBuffers(1, &n); });
    GLbitfield flags = 0;
    // Client storage hints that the memory should sit on the CPU side, where read-backs are
    // consumed.
    if (mode == MapMode::Read) flags = GL_MAP_READ_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT | GL_CLIENT_STORAGE_BIT;
    if (mode == MapMode::Write) flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    // Dynamic storage is what lets `write` update the buffer; mapped buffers lack it and are
    // filled through their pointer.
    if (mode == MapMode::None) flags = GL_DYNAMIC_STORAGE_BIT;
    glNamedBufferStorage(name, static_cast<GLsizeiptr>(size), nullptr, flags);
    if (!label.empty()) glObjectLabel(GL_BUFFER, name, static_cast<GLsizei>(label.size()), label.data());
    if (mode != MapMode::None) {
        // The two storage-only bits are not valid access flags for mapping, so they are masked
        // out.
        const GLbitfield access = (flags & ~(GL_CLIENT_STORAGE_BIT | GL_DYNAMIC_STORAGE_BIT));
        b.mapped_ = static_cast<std::uint8_t*>(glMapNamedBufferRange(name, 0, static_cast<GLsizeiptr>(size), access));
        if (!b.mapped_) return fail(fmt::format("{}: map failed: {}", label, take_gl_error()));
    }
    if (auto e = take_gl_error(); !e.empty()) return fail(fmt::format("{}: {}", label, e));
    b.size_ = size;
    b.label_ = std::string(label);
    return b;
}

void Buffer::write(std::size_t offset, const void* data, std::size_t size) {
    // Compared by subtraction because `offset + size` could wrap. In a buffer of 100 bytes, 50
    // bytes at offset 60 exceed the 40 left, and nothing is written.
    if (offset > size_ || size > size_ - offset) return;
    glNamedBufferSubData(id(), static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
}

// Pointers obtained from `mapped` are invalid afterwards. A second call finds no mapping and an
// empty handle.
void Buffer::destroy() {
    if (mapped_) glUnmapNamedBuffer(id());
    mapped_ = nullptr;
    handle_.reset();
}

// Issues no memory barrier, so ordering between passes is the caller's job. The set holds plain
// pointers: its textures must outlive it.
void BindSet::bind() const {
    for (const auto& s : sampled) {
        glBindTextureUnit(s.unit, s.texture->id());
        // Sampler 0 unbinds any sampler object, leaving the texture's own filter and wrap settings
        // in force.
        glBindSampler(s.unit, s.sampler);
    }
    for (const auto& i : images)
        glBindImageTexture(i.unit, i.texture->id(), 0, GL_FALSE, 0, GL_READ_WRITE, image_format(i.texture->format()));
    for (const auto& u : uniforms) glBindBufferBase(GL_UNIFORM_BUFFER, u.binding, u.buffer);
}

}  // namespace corvanta::compositor::headless::gl
