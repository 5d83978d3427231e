/*
 * Translates the layer's own enums, buffers and textures into GL calls on the current context. The
 * binding, blend and barrier functions act at once and keep no record of what is bound, so a later
 * call on the same unit or target simply replaces the earlier one. The state guard brackets a
 * pass: it reads the context's state when built and writes it back when destroyed, so the same
 * context must be current at both ends. Vertex arrays are set up by name without being bound, and
 * affect drawing once bound.
 */
#include "gpu/binding.h"

#include <algorithm>
#include <epoxy/gl.h>

namespace corvanta::gpu {

namespace {
GLenum factor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstAlpha: return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    }
    return GL_ONE;
}

// The format in which shaders address the image's texels; GL requires it to be compatible with the
// texture's own format.
GLenum image_format(TextureFormat f) {
    switch (f) {
        case TextureFormat::Rgba8: return GL_RGBA8;
        case TextureFormat::R8: return GL_R8;
        case TextureFormat::Rg8: return GL_RG8;
        case TextureFormat::Rgba16F: return GL_RGBA16F;
        case TextureFormat::R16F: return GL_R16F;
        case TextureFormat::Rg16F: return GL_RG16F;
        case TextureFormat::Rgba32F: return GL_RGBA32F;
        case TextureFormat::R8UI: return GL_R8UI;
        default: return GL_RGBA8;  // sRGB and depth formats cannot be images
    }
}
}  // namespace

void set_label(std::uint32_t kind, GlName name, std::string_view label) {
    if (label.empty() || name == 0) return;
    // Queried once, on the first call that has a label and a name, so a context must be current by
    // then; later calls reuse the value.
    static const GLint max_len = [] {
        GLint v = 0;
        glGetIntegerv(GL_MAX_LABEL_LENGTH, &v);
        return v;
    }();
    // The limit counts the terminating NUL.
    const auto n = std::min<std::size_t>(label.size(), max_len > 0 ? static_cast<std::size_t>(max_len - 1) : 0);
    // The length is passed explicitly because a string_view need not end in NUL. With a limit of
    // 256, a 300-character label is cut to its first 255 characters.
    if (n > 0) glObjectLabel(kind, name, static_cast<GLsizei>(n), label.data());
}

// With size 0, a 1024-byte buffer bound from offset 256 gives a range of 768 bytes. The min stops
// an offset past the end from wrapping the unsigned subtraction to a huge size. GL also wants the
// offset to be a multiple of GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT.
void bind_uniform_buffer(std::uint32_t binding, const Buffer& buffer, std::size_t offset, std::size_t size) {
    if (size == 0) size = buffer.size() - std::min(offset, buffer.size());
    glBindBufferRange(GL_UNIFORM_BUFFER, binding, buffer.id(), static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size));
}

// Sizes work as for uniform buffers, but the offset must be a multiple of
// GL_SHADER_STORAGE_BUFFER_OFFSET_ALIGNMENT, which may differ from the uniform one.
void bind_storage_buffer(std::uint32_t binding, const Buffer& buffer, std::size_t offset, std::size_t size) {
    if (size == 0) size = buffer.size() - std::min(offset, buffer.size());
    glBindBufferRange(GL_SHADER_STORAGE_BUFFER, binding, buffer.id(), static_cast<GLintptr>(offset),
                      static_cast<GLsizeiptr>(size));
}

// Binds to the texture's own target and leaves the active texture unit as it was.
void bind_texture(std::uint32_t unit, const Texture& texture) { glBindTextureUnit(unit, texture.id()); }

void bind_sampler(std::uint32_t unit, GlName sampler) { glBindSampler(unit, sampler); }

void bind_image(std::uint32_t unit, const Texture& texture, std::uint32_t level, int layer, ImageAccess access) {
    const GLenum a = access == ImageAccess::ReadOnly    ? GL_READ_ONLY
                     : access == ImageAccess::WriteOnly ? GL_WRITE_ONLY
                                                        : GL_READ_WRITE;
    // Layer -1 becomes a layered binding with layer 0, since GL rejects negative layers; layer 2
    // becomes a single-layer binding of layer 2.
    glBindImageTexture(unit, texture.id(), static_cast<GLint>(level), layer < 0 ? GL_TRUE : GL_FALSE, std::max(layer, 0), a,
                       image_format(texture.format()));
}

void set_blend(std::uint32_t target, const BlendState* blend) {
    if (!blend) {
        glDisablei(GL_BLEND, target);
        return;
    }
    glEnablei(GL_BLEND, target);
    // The equation is set each time so that the factors below are summed whatever equation the
    // target had before.
    glBlendEquationi(target, GL_FUNC_ADD);
    glBlendFuncSeparatei(target, factor(blend->color.src), factor(blend->color.dst), factor(blend->alpha.src),
                         factor(blend->alpha.dst));
}

// Call it after the commands that write and before those that read. The flags are the layer's own
// and differ from GL's bits, hence the translation; a mask with none of them set issues no
// barrier.
void memory_barrier(std::uint32_t barriers) {
    GLbitfield bits = 0;
    if (barriers & BarrierStorage) bits |= GL_SHADER_STORAGE_BARRIER_BIT;
    if (barriers & BarrierVertexAttrib) bits |= GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT;
    if (barriers & BarrierImage) bits |= GL_SHADER_IMAGE_ACCESS_BARRIER_BIT;
    if (barriers & BarrierTextureFetch) bits |= GL_TEXTURE_FETCH_BARRIER_BIT;
    if (barriers & BarrierUniform) bits |= GL_UNIFORM_BARRIER_BIT;
    if (barriers & BarrierBufferUpdate) bits |= GL_BUFFER_UPDATE_BARRIER_BIT;
    if (bits) glMemoryBarrier(bits);
}

GlStateGuard::GlStateGuard() {
    glGetIntegerv(GL_CLIP_ORIGIN, &clip_origin_);
    glGetIntegerv(GL_CLIP_DEPTH_MODE, &clip_depth_);
    glGetIntegerv(GL_VIEWPORT, viewport_);
    glGetIntegerv(GL_SCISSOR_BOX, scissor_box_);
    scissor_ = glIsEnabled(GL_SCISSOR_TEST);
    // Blending is switched per draw buffer, and only target 0 is remembered.
    blend_ = glIsEnabledi(GL_BLEND, 0);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blend_src_rgb_);
    glGetIntegerv(GL_BLEND_DST_RGB, &blend_dst_rgb_);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend_src_alpha_);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blend_dst_alpha_);
    depth_test_ = glIsEnabled(GL_DEPTH_TEST);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_fb_);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_fb_);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertex_array_);
}

GlStateGuard::~GlStateGuard() {
    glClipControl(static_cast<GLenum>(clip_origin_), static_cast<GLenum>(clip_depth_));
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    glScissor(scissor_box_[0], scissor_box_[1], scissor_box_[2], scissor_box_[3]);
    if (scissor_)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
    if (blend_)
        glEnablei(GL_BLEND, 0);
    else
        glDisablei(GL_BLEND, 0);
    glBlendFuncSeparate(static_cast<GLenum>(blend_src_rgb_), static_cast<GLenum>(blend_dst_rgb_),
                        static_cast<GLenum>(blend_src_alpha_), static_cast<GLenum>(blend_dst_alpha_));
    if (depth_test_)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    // An object that was only kept alive by being bound may have died during the pass (deleted
    // while current, then replaced): binding its name again would be an error.
    auto alive_fb = [](int n) { return n == 0 || glIsFramebuffer(static_cast<GLuint>(n)) ? static_cast<GLuint>(n) : 0u; };
    // Draw and read framebuffers are restored separately because they may have differed; 0 is the
    // default framebuffer and needs no check.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, alive_fb(draw_fb_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, alive_fb(read_fb_));
    // A program flagged for deletion lives on only while it is in use, so the saved name may no
    // longer be a program here; 0 then leaves none in use.
    glUseProgram(program_ != 0 && glIsProgram(static_cast<GLuint>(program_)) ? static_cast<GLuint>(program_) : 0u);
    glBindVertexArray(
        vertex_array_ != 0 && glIsVertexArray(static_cast<GLuint>(vertex_array_)) ? static_cast<GLuint>(vertex_array_) : 0u);
}

}  // namespace corvanta::gpu

namespace corvanta::gpu {

Result<VertexArray> VertexArray::create(std::string_view label) {
    GLuint name = 0;
    // Unlike glGenVertexArrays, this creates the object itself rather than just reserving a name,
    // so it can be labelled and configured without ever being bound.
    glCreateVertexArrays(1, &name);
    VertexArray v;
    // The handle takes the name before the error check, so the early return leaves the deletion to
    // the handle's deleter.
    v.handle_ = GlHandle(name, [](GlName n) { glDeleteVertexArrays(1, &n); });
    set_label(GL_VERTEX_ARRAY, name, label);
    if (auto s = check_gl("Vertex array create"); !s) return tl::unexpected(s.error());
    return v;
}

// The attribute refers to a slot, not a buffer, so buffers can be swapped without repeating the
// format. For vertices of a three-float position followed by a two-float coordinate, the
// coordinate has 2 components at offset 12, in bytes from the start of each vertex.
void VertexArray::attribute(std::uint32_t location, std::uint32_t slot, int components, std::uint32_t offset) {
    glEnableVertexArrayAttrib(handle_.get(), location);
    glVertexArrayAttribFormat(handle_.get(), location, components, GL_FLOAT, GL_FALSE, offset);
    glVertexArrayAttribBinding(handle_.get(), location, slot);
}

// The stride is in bytes, 20 for five floats per vertex, and 0 does not mean tightly packed here:
// every vertex would read the same element. The divisor belongs to the slot, so all attributes fed
// from it advance together, per instance with 1 or per vertex with 0.
void VertexArray::buffer(std::uint32_t slot, const Buffer& buffer, std::uint32_t stride, bool per_instance) {
    glVertexArrayVertexBuffer(handle_.get(), slot, buffer.id(), 0, static_cast<GLsizei>(stride));
    glVertexArrayBindingDivisor(handle_.get(), slot, per_instance ? 1 : 0);
}

void VertexArray::bind() const { glBindVertexArray(handle_.get()); }

}  // namespace corvanta::gpu
