#pragma once
// Binding points, pipeline state and barriers of the GL layer. GL has four binding namespaces
// (uniform blocks, storage blocks, texture units, image units); callers pick the numbers.
#include <cstdint>
#include <string_view>

#include "gpu/resources.h"

namespace corvanta::gpu {

// Object label, cut to the driver's label limit (GL_MAX_LABEL_LENGTH) so long names never raise an
// error; `kind` is the GL object namespace (GL_BUFFER, GL_TEXTURE, GL_PROGRAM ...).
void set_label(std::uint32_t kind, GlName name, std::string_view label);

// A byte range of a buffer; size 0 binds the rest of the buffer from `offset`.
void bind_uniform_buffer(std::uint32_t binding, const Buffer& buffer, std::size_t offset = 0, std::size_t size = 0);
void bind_storage_buffer(std::uint32_t binding, const Buffer& buffer, std::size_t offset = 0, std::size_t size = 0);
void bind_texture(std::uint32_t unit, const Texture& texture);
// 0 unbinds the unit's sampler object (the texture's own parameters apply).
void bind_sampler(std::uint32_t unit, GlName sampler);

enum class ImageAccess : std::uint8_t { ReadOnly, WriteOnly, ReadWrite };
// One level of a texture on an image unit; `layer` < 0 binds every layer (cube and volume).
void bind_image(std::uint32_t unit, const Texture& texture, std::uint32_t level, int layer, ImageAccess access);

enum class BlendFactor : std::uint8_t { Zero, One, SrcAlpha, OneMinusSrcAlpha, DstAlpha, OneMinusDstAlpha };
struct BlendComponent {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::Zero;
};
struct BlendState {
    BlendComponent color;
    BlendComponent alpha;
    // Straight-alpha "over": colour src*a + dst*(1-a), alpha src + dst*(1-a).
    static BlendState straight_over() {
        return {{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha}, {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}};
    }
};
// Blending of one colour target; none disables blending for it.
void set_blend(std::uint32_t target, const BlendState* blend);

enum Barrier : std::uint32_t {
    BarrierStorage = 1u << 0,       // storage-buffer writes seen by later storage reads
    BarrierVertexAttrib = 1u << 1,  // storage writes seen as vertex attributes
    BarrierImage = 1u << 2,         // image stores seen by later image loads
    BarrierTextureFetch = 1u << 3,  // image stores seen by sampling
    BarrierUniform = 1u << 4,       // storage writes seen as uniform blocks
    BarrierBufferUpdate = 1u << 5,  // storage writes seen by read-back and copies
};
void memory_barrier(std::uint32_t barriers);

// Saves, and restores on destruction, the state that GUI drawing in a window context relies on:
// clip control, viewport, scissor, blend (target 0), depth test, bound framebuffers and program.
class GlStateGuard {
public:
    GlStateGuard();
    ~GlStateGuard();
    GlStateGuard(const GlStateGuard&) = delete;
    GlStateGuard& operator=(const GlStateGuard&) = delete;

private:
    int clip_origin_ = 0;
    int clip_depth_ = 0;
    int viewport_[4]{};
    int scissor_box_[4]{};
    bool scissor_ = false;
    bool blend_ = false;
    int blend_src_rgb_ = 0, blend_dst_rgb_ = 0, blend_src_alpha_ = 0, blend_dst_alpha_ = 0;
    bool depth_test_ = false;
    int draw_fb_ = 0;
    int read_fb_ = 0;
    int program_ = 0;
    int vertex_array_ = 0;
};

}  // namespace corvanta::gpu

namespace corvanta::gpu {

// A vertex array: which buffers feed which attributes. Core GL draws need one bound even when
// the vertex stage reads no buffer.
class VertexArray {
public:
    [[nodiscard]] static Result<VertexArray> create(std::string_view label = {});
    // Float attribute `location` of `components` floats at `offset` within buffer slot `slot`.
    void attribute(std::uint32_t location, std::uint32_t slot, int components, std::uint32_t offset);
    // Buffer for slot `slot` with its stride; `per_instance` steps it once per instance.
    void buffer(std::uint32_t slot, const Buffer& buffer, std::uint32_t stride, bool per_instance = false);
    void bind() const;
    [[nodiscard]] GlName id() const { return handle_.get(); }

private:
    GlHandle handle_;
};

}  // namespace corvanta::gpu
