#pragma once
// What an effect declares it reads, writes and double-buffers in the shared resource pool.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gpu/format_names.h"

namespace kelvo {

namespace gpu = corvanta::gpu;

// Texture usage flags (data only on GL: they take part in equality and texts).
enum TextureUsage : std::uint32_t {
    TextureCopySrc = 1,
    TextureCopyDst = 2,
    TextureSampled = 4,
    TextureStorage = 8,
    TextureRenderAttachment = 16,
};

// Buffer usage flags.
enum BufferUsageFlag : std::uint32_t {
    BufferMapRead = 1,
    BufferMapWrite = 2,
    BufferCopySrc = 4,
    BufferCopyDst = 8,
    BufferIndex = 16,
    BufferVertex = 32,
    BufferUniform = 64,
    BufferStorage = 128,
    BufferIndirect = 256,
    BufferQueryResolve = 512,
};

[[nodiscard]] std::string texture_usage_text(std::uint32_t usage);  // "COPY_SRC | TEXTURE_BINDING"
[[nodiscard]] std::string buffer_usage_text(std::uint32_t usage);   // "UNIFORM | COPY_DST"

struct TextureDesc {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    gpu::Format format = gpu::Format::Rgba8Unorm;
    std::uint32_t usage = TextureCopySrc | TextureCopyDst | TextureSampled | TextureRenderAttachment;
    bool operator==(const TextureDesc&) const = default;
};

// "TextureDesc { width: 1920, height: 1080, format: Rgba16Float, usage: COPY_SRC | ... }"
[[nodiscard]] std::string to_string(const TextureDesc& desc);

struct BufferDecl {
    std::uint64_t size = 0;
    std::uint32_t usage = 0;
    bool operator==(const BufferDecl&) const = default;
};

struct ResourceDecl {
    std::string_view name;  // fixed for the effect: declaring allocates nothing
    std::variant<TextureDesc, BufferDecl> kind;

    static ResourceDecl texture(std::string_view name, TextureDesc desc) { return {name, desc}; }
    static ResourceDecl buffer(std::string_view name, std::uint64_t size, std::uint32_t usage) {
        return {name, BufferDecl{size, usage}};
    }
};

// A list with inline room for N declarations; more spill to the heap.
template <std::size_t N>
class DeclList {
public:
    void push_back(ResourceDecl d) {
        if (size_ < N)
            inline_[size_] = d;
        else
            spill_.push_back(d);
        ++size_;
    }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] const ResourceDecl& operator[](std::size_t i) const { return i < N ? inline_[i] : spill_[i - N]; }
    template <typename F>
    void for_each(F&& f) const {
        for (std::size_t i = 0; i < size_; ++i) f((*this)[i]);
    }

private:
    std::array<ResourceDecl, N> inline_{};
    std::vector<ResourceDecl> spill_;
    std::size_t size_ = 0;
};

struct EffectIo {
    DeclList<4> reads;
    DeclList<4> writes;
    DeclList<2> ping_pong;
};

}  // namespace kelvo
