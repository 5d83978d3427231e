/*
 * Declares the pool and its entry types. Each entry stores the GL object next to the description
 * it was requested with, which is what later requests are checked against. Callers receive
 * pointers into the pool's tables, so the pool keeps ownership.
 */
#pragma once
// Named textures and buffers that effects share, created once from their declarations.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "gpu/resources.h"
#include "kelvo/engine/error.h"
#include "kelvo/engine/io.h"

namespace kelvo {

struct PooledTexture {
    TextureDesc desc;
    gpu::Texture texture;  // GL textures are their own views
};

struct PooledBuffer {
    std::uint64_t size = 0;
    // Flags of the request that created the buffer; later requests for a subset do not change
    // them.
    std::uint32_t usage = 0;
    gpu::Buffer buffer;
};

struct PingPongPair {
    PooledTexture a;
    PooledTexture b;
    // Toggles between 1 and 0 with each swap_ping_pong call; the textures themselves never move.
    std::uint8_t selector = 1;
};

class ResourcePool {
public:
    [[nodiscard]] EngineResult<const PooledTexture*> ensure_texture(std::string_view name, const TextureDesc& desc);
    [[nodiscard]] EngineResult<const PooledBuffer*> ensure_buffer(std::string_view name, std::uint64_t size, std::uint32_t usage);
    [[nodiscard]] EngineStatus ensure_ping_pong(std::string_view name, const TextureDesc& desc);

    // Lookups of names no declaration created answer the contract-violation text.
    [[nodiscard]] tl::expected<const gpu::Texture*, std::string> texture(std::string_view name) const;
    [[nodiscard]] tl::expected<const PooledBuffer*, std::string> buffer(std::string_view name) const;
    [[nodiscard]] tl::expected<PingPongPair*, std::string> ping_pong_pair(std::string_view name);
    [[nodiscard]] tl::expected<void, std::string> swap_ping_pong(std::string_view name);

    void clear();
    [[nodiscard]] std::size_t texture_count() const { return textures_.size(); }
    [[nodiscard]] std::size_t ping_pong_count() const { return ping_pongs_.size(); }

private:
    // Together with std::equal_to<>, is_transparent lets find() take a string_view directly, so
    // looking up an existing name builds no temporary std::string.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <typename T>
    using Table = std::unordered_map<std::string, T, Hash, std::equal_to<>>;
    Table<PooledTexture> textures_;
    Table<PooledBuffer> buffers_;
    Table<PingPongPair> ping_pongs_;
};

}  // namespace kelvo
