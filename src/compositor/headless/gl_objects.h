#pragma once
// The GL objects of the headless compositor that the shared gpu layer does not cover: textures of
// the integer and packed formats, staging buffers that stay mapped for their whole life, bind
// sets (the textures, images and uniforms one compute pass reads and writes). Fences, flushes and
// GL error text come from the gpu layer. Every object belongs to the context current at creation.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "gpu/resources.h"

namespace corvanta::compositor::headless::gl {

enum class TexFormat : std::uint8_t { R8, Rgba8, R16Ui, Rgba16Ui, Rgba16F };

class Texture {
public:
    Texture() = default;
    [[nodiscard]] static Result<Texture> create(std::uint32_t width, std::uint32_t height, TexFormat format,
                                                std::string_view label);
    [[nodiscard]] gpu::GlName id() const { return handle_.get(); }
    [[nodiscard]] std::uint32_t width() const { return width_; }
    [[nodiscard]] std::uint32_t height() const { return height_; }
    [[nodiscard]] TexFormat format() const { return format_; }
    [[nodiscard]] const std::string& label() const { return label_; }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // Whole-texture upload from memory; `stride` in bytes. Cairo pixels (B, G, R, A) go into an
    // Rgba8 texture with `bgra` set.
    void upload(const void* pixels, std::uint32_t stride, bool bgra = false);
    // Upload of the whole texture from a buffer bound as unpack source, rows `pitch` bytes apart.
    void upload_from(gpu::GlName buffer, std::size_t offset, std::uint32_t pitch);
    // Copies level 0 into the buffer at `offset`, rows `pitch` bytes apart; `bgra` swaps the red
    // and blue bytes of an Rgba8 texture on the way.
    void copy_to_buffer(gpu::GlName buffer, std::size_t offset, std::uint32_t pitch, std::size_t buffer_size,
                        bool bgra = false) const;
    // Shaders sampling this Rgba8 texture see red and blue exchanged: a texture that holds Cairo's
    // B, G, R, A bytes as they are reads as R, G, B, A.
    void swizzle_bgra();
    // Reads level 0 into memory, rows tightly packed (tests and diagnostics).
    [[nodiscard]] std::vector<std::uint8_t> read() const;
    // The same into `out`, which holds at least width * height * bytes per pixel.
    void read_into(std::span<std::uint8_t> out) const;

private:
    gpu::GlHandle handle_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    TexFormat format_ = TexFormat::Rgba8;
    std::string label_;
};

enum class MapMode : std::uint8_t { None, Read, Write };

// A buffer with immutable storage. Read and write staging buffers are mapped persistently and
// coherently at creation, so the CPU side is a plain pointer; a fence orders the two sides.
class Buffer {
public:
    Buffer() = default;
    [[nodiscard]] static Result<Buffer> create(std::size_t size, MapMode mode, std::string_view label);
    [[nodiscard]] gpu::GlName id() const { return handle_.get(); }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] std::uint8_t* mapped() const { return mapped_; }
    [[nodiscard]] const std::string& label() const { return label_; }
    explicit operator bool() const { return static_cast<bool>(handle_); }
    void write(std::size_t offset, const void* data, std::size_t size);
    // Destroys the buffer now; a destroyed buffer reports itself false.
    void destroy();

private:
    gpu::GlHandle handle_;
    std::size_t size_ = 0;
    std::uint8_t* mapped_ = nullptr;
    std::string label_;
};

// What one compute pass binds: sampled textures (with or without the filtering sampler), storage
// images and uniform buffers, by unit.
struct BindSet {
    struct Sampled {
        std::uint32_t unit;
        const Texture* texture;
        gpu::GlName sampler;  // 0: texel fetches only
    };
    struct Image {
        std::uint32_t unit;
        const Texture* texture;
    };
    struct Uniform {
        std::uint32_t binding;
        gpu::GlName buffer;
    };
    std::string label;
    std::vector<Sampled> sampled;
    std::vector<Image> images;
    std::vector<Uniform> uniforms;

    void bind() const;
};

// The last GL error as text ("GL_OUT_OF_MEMORY"), or empty.
using gpu::take_gl_error;

}  // namespace corvanta::compositor::headless::gl
