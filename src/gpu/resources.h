#pragma once
// RAII holders for GL objects. Each is created in, and must be destroyed in, the context that is
// current on the calling thread. Move-only.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace corvanta::gpu {

// GL names without including GL headers here.
using GlName = std::uint32_t;

// Which object a handle holds, never given twice in a process: GL hands a deleted object's name
// to the next one it makes, so a name cannot tell a new object from the one it replaced. 0: none.
using Generation = std::uint64_t;
[[nodiscard]] Generation next_generation();

class GlHandle {
public:
    using Deleter = void (*)(GlName);
    GlHandle() = default;
    GlHandle(GlName name, Deleter deleter) : name_(name), deleter_(deleter), generation_(name != 0 ? next_generation() : 0) {}
    GlHandle(GlHandle&& o) noexcept : name_(o.name_), deleter_(o.deleter_), generation_(o.generation_) {
        o.name_ = 0;
        o.generation_ = 0;
    }
    GlHandle& operator=(GlHandle&& o) noexcept {
        if (this != &o) {
            reset();
            name_ = o.name_;
            deleter_ = o.deleter_;
            generation_ = o.generation_;
            o.name_ = 0;
            o.generation_ = 0;
        }
        return *this;
    }
    GlHandle(const GlHandle&) = delete;
    GlHandle& operator=(const GlHandle&) = delete;
    ~GlHandle() { reset(); }
    void reset() {
        if (name_ && deleter_) deleter_(name_);
        name_ = 0;
        generation_ = 0;
    }
    [[nodiscard]] GlName get() const { return name_; }
    [[nodiscard]] Generation generation() const { return generation_; }
    explicit operator bool() const { return name_ != 0; }

private:
    GlName name_ = 0;
    Deleter deleter_ = nullptr;
    Generation generation_ = 0;
};

enum class BufferUsage : std::uint8_t { Static, Dynamic, Stream };

class Buffer {
public:
    // `data` may be empty (zero-filled storage of `size` bytes).
    [[nodiscard]] static Result<Buffer> create(std::size_t size, std::span<const std::uint8_t> data = {},
                                               BufferUsage usage = BufferUsage::Static, std::string_view label = {});
    void update(std::size_t offset, std::span<const std::uint8_t> data);
    [[nodiscard]] std::vector<std::uint8_t> read(std::size_t offset, std::size_t size) const;
    [[nodiscard]] GlName id() const { return handle_.get(); }
    [[nodiscard]] std::size_t size() const { return size_; }

private:
    GlHandle handle_;
    std::size_t size_ = 0;
};

enum class TextureFormat : std::uint8_t {
    Rgba8,
    R8,
    Rg8,
    Rgba16F,
    Rgba8Srgb,
    R16F,
    Rg16F,
    Rgba32F,
    R8UI,  // integer: nearest filtering only, read with texelFetch
    Depth32F,
    Depth24Stencil8,
    Depth32FStencil8,
};

[[nodiscard]] bool is_depth(TextureFormat format);
[[nodiscard]] bool is_integer(TextureFormat format);

// How a texture is laid out: a plain 2-D image, six cube faces, or a volume.
enum class TextureKind : std::uint8_t { Tex2d, Cube, Tex3d };

// Bytes per pixel of a format as read back.
[[nodiscard]] std::size_t bytes_per_pixel(TextureFormat format);

// How uploaded pixels are laid out in memory.
enum class UploadLayout : std::uint8_t {
    Native,  // the format's own channels (RGBA8: R, G, B, A; RGBA16F: half floats)
    Bgra8,   // B, G, R, A bytes: Cairo's premultiplied ARGB32, uploaded as is (stays premultiplied)
};

class Texture {
public:
    [[nodiscard]] static Result<Texture> create_2d(std::uint32_t width, std::uint32_t height, TextureFormat format,
                                                   std::string_view label = {}, std::uint32_t levels = 1);
    // Six square faces (layers +X, -X, +Y, -Y, +Z, -Z) with `levels` mip levels.
    [[nodiscard]] static Result<Texture> create_cube(std::uint32_t size, std::uint32_t levels, TextureFormat format,
                                                     std::string_view label = {});
    [[nodiscard]] static Result<Texture> create_3d(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                                   TextureFormat format, std::string_view label = {});
    // A view of a level and layer range of `source` (same format); a cube view needs six layers.
    [[nodiscard]] static Result<Texture> create_view(const Texture& source, TextureKind kind, std::uint32_t first_level,
                                                     std::uint32_t levels, std::uint32_t first_layer, std::uint32_t layers,
                                                     std::string_view label = {});
    // Upload of one level (and one cube face or volume slice range when `depth` > 1).
    [[nodiscard]] Status upload_region(std::uint32_t level, std::uint32_t x, std::uint32_t y, std::uint32_t z,
                                       std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                       std::span<const std::uint8_t> pixels);
    // Whole-texture upload; `stride` in bytes (0 = tightly packed).
    [[nodiscard]] Status upload(std::span<const std::uint8_t> pixels, UploadLayout layout = UploadLayout::Native,
                                std::uint32_t stride = 0);
    [[nodiscard]] GlName id() const { return handle_.get(); }
    // Tells this texture from any other, also from a later one given the same name.
    [[nodiscard]] Generation generation() const { return handle_.generation(); }
    [[nodiscard]] std::uint32_t width() const { return width_; }
    [[nodiscard]] std::uint32_t height() const { return height_; }
    [[nodiscard]] TextureFormat format() const { return format_; }
    [[nodiscard]] TextureKind kind() const { return kind_; }
    [[nodiscard]] std::uint32_t depth() const { return depth_; }
    [[nodiscard]] std::uint32_t levels() const { return levels_; }

private:
    GlHandle handle_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint32_t depth_ = 1;
    std::uint32_t levels_ = 1;
    TextureFormat format_ = TextureFormat::Rgba8;
    TextureKind kind_ = TextureKind::Tex2d;
};

enum class Filter : std::uint8_t { Nearest, Linear };
enum class Wrap : std::uint8_t { ClampToEdge, Repeat };

class Sampler {
public:
    [[nodiscard]] static Result<Sampler> create(Filter filter = Filter::Linear, Wrap wrap = Wrap::ClampToEdge);
    // Depth comparison (passes when the reference is at most the stored depth), linear filtering.
    [[nodiscard]] static Result<Sampler> create_comparison();
    [[nodiscard]] GlName id() const { return handle_.get(); }

private:
    GlHandle handle_;
};

class Framebuffer {
public:
    // A framebuffer drawing into the texture (level 0); fails when GL calls it incomplete.
    [[nodiscard]] static Result<Framebuffer> create(const Texture& colour, std::string_view label = {});
    // Several colour targets (attachment i = colours[i], level 0) and an optional depth texture.
    [[nodiscard]] static Result<Framebuffer> create_targets(std::span<const Texture* const> colours, const Texture* depth,
                                                            std::string_view label = {});
    // Binds it for drawing and sets the viewport to the texture's size.
    void bind() const;
    [[nodiscard]] GlName id() const { return handle_.get(); }
    // Tells this framebuffer (and so its attachments) from any other, also from a later one given
    // the same name.
    [[nodiscard]] Generation generation() const { return handle_.generation(); }
    [[nodiscard]] std::uint32_t width() const { return width_; }
    [[nodiscard]] std::uint32_t height() const { return height_; }

private:
    GlHandle handle_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
};

class Program {
public:
    // GLSL 450 sources. Errors read "<name>: <stage> shader: <compiler log>" or "<name>: link: <log>".
    [[nodiscard]] static Result<Program> graphics(std::string_view name, std::string_view vertex, std::string_view fragment);
    [[nodiscard]] static Result<Program> compute(std::string_view name, std::string_view source);
    void use() const;
    // Compute only: dispatch and a barrier so later reads see the writes.
    void dispatch(std::uint32_t x, std::uint32_t y = 1, std::uint32_t z = 1) const;
    [[nodiscard]] GlName id() const { return handle_.get(); }

private:
    GlHandle handle_;
};

// How a timed fence wait ended: a timeout is not a failure of the wait itself.
enum class FenceWait : std::uint8_t { Signalled, TimedOut, Failed };

// A GPU fence: work submitted before insert() is complete once it signals.
class Fence {
public:
    [[nodiscard]] static Fence insert();
    // insert() followed by a flush, so a wait on another thread or a later poll cannot stall on
    // commands still queued in the driver.
    [[nodiscard]] static Fence insert_flushed();
    Fence() = default;
    Fence(Fence&&) noexcept;
    Fence& operator=(Fence&&) noexcept;
    Fence(const Fence&) = delete;
    Fence& operator=(const Fence&) = delete;
    ~Fence();
    // True when signalled within the timeout.
    [[nodiscard]] bool wait(std::uint64_t timeout_ns);
    [[nodiscard]] bool signalled();
    // As wait(), telling a timeout from a failed wait. A fence never inserted counts as signalled.
    [[nodiscard]] FenceWait wait_for(std::uint64_t timeout_ns);

private:
    void* sync_ = nullptr;
};

// Reads level 0 of the texture into memory, rows top first (row 0 of the texture first), tightly
// packed in the format's own channel order.
[[nodiscard]] Result<std::vector<std::uint8_t>> read_texture(const Texture& texture);

// The first GL error since the last call, as text ("GL_INVALID_OPERATION"), or none.
[[nodiscard]] Status check_gl(std::string_view what);

// The first GL error since the last call as its bare name ("GL_OUT_OF_MEMORY"), or empty; clears
// any further queued errors.
[[nodiscard]] std::string take_gl_error();

// Pushes every submitted command to the GPU.
void flush();

}  // namespace corvanta::gpu
