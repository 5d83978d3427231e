/*
 * Creates named textures, buffers and ping-pong pairs on the first request and returns the same
 * object on later ones. The ensure calls must run before the lookups, which never create anything.
 * A later request that disagrees with the stored entry gets a conflict error instead of a new
 * allocation, so pointers already handed out stay usable until clear(). Textures, buffers and
 * pairs live in separate tables, so one name can exist in each.
 */
#include "kelvo/engine/resource_pool.h"

#include <fmt/format.h>

namespace kelvo {

namespace {

// BGRA names have no GL storage of their own; their pixels live in the RGBA formats.
gpu::TextureFormat storage_format(gpu::Format f) {
    // Formats with a direct GL equivalent pass through. Of the rest, only Bgra8UnormSrgb keeps an
    // sRGB encoding; any other falls back to plain Rgba8.
    if (auto t = gpu::texture_format(f)) return *t;
    return f == gpu::Format::Bgra8UnormSrgb ? gpu::TextureFormat::Rgba8Srgb : gpu::TextureFormat::Rgba8;
}

EngineResult<PooledTexture> create_texture(std::string_view label, const TextureDesc& desc) {
    auto t = gpu::Texture::create_2d(desc.width, desc.height, storage_format(desc.format), label);
    if (!t) return engine_fail(EngineError::prepare_failed(fmt::format("texture '{}': {}", label, t.error().message)));
    // The entry keeps the requested description, not the storage format chosen above, so repeating
    // a BGRA request still compares equal.
    return PooledTexture{desc, std::move(*t)};
}

gpu::BufferUsage gl_usage(std::uint32_t usage) {
    // Either write flag selects Dynamic: 72 contains BufferCopyDst (8) and gives Dynamic, while 64
    // alone gives Static.
    return (usage & (BufferCopyDst | BufferMapWrite)) ? gpu::BufferUsage::Dynamic : gpu::BufferUsage::Static;
}

}  // namespace

EngineResult<const PooledTexture*> ResourcePool::ensure_texture(std::string_view name, const TextureDesc& desc) {
    if (auto it = textures_.find(name); it != textures_.end()) {
        // All four fields must match, usage included, even though usage plays no part in creating
        // the GL texture.
        if (it->second.desc == desc) return &it->second;
        return engine_fail(EngineError::resource_conflict(
            std::string(name),
            fmt::format("texture descriptor mismatch: existing={}, requested={}", to_string(it->second.desc), to_string(desc))));
    }
    auto created = create_texture(name, desc);
    if (!created) return tl::unexpected(created.error());
    auto [it, _] = textures_.emplace(std::string(name), std::move(*created));
    // Elements of an unordered_map keep their address when it rehashes, so this pointer survives
    // later insertions.
    return &it->second;
}

EngineResult<const PooledBuffer*> ResourcePool::ensure_buffer(std::string_view name, std::uint64_t size, std::uint32_t usage) {
    if (auto it = buffers_.find(name); it != buffers_.end()) {
        const auto& b = it->second;
        if (b.size != size)
            return engine_fail(EngineError::resource_conflict(
                std::string(name), fmt::format("buffer size mismatch: existing={}, requested={}", b.size, size)));
        // The stored usage only has to cover the request. If 72 is stored, asking for 64 leaves no
        // extra bits and passes, while asking for 128 leaves 128 and conflicts. The size, in
        // contrast, must match exactly.
        if ((usage & ~b.usage) != 0)
            return engine_fail(EngineError::resource_conflict(
                std::string(name), fmt::format("buffer usage mismatch: existing={}, requested={}", buffer_usage_text(b.usage),
                                               buffer_usage_text(usage))));
        return &b;
    }
    auto buffer = gpu::Buffer::create(static_cast<std::size_t>(size), {}, gl_usage(usage), name);
    if (!buffer) return engine_fail(EngineError::prepare_failed(fmt::format("buffer '{}': {}", name, buffer.error().message)));
    auto [it, _] = buffers_.emplace(std::string(name), PooledBuffer{size, usage, std::move(*buffer)});
    return &it->second;
}

EngineStatus ResourcePool::ensure_ping_pong(std::string_view name, const TextureDesc& desc) {
    if (auto it = ping_pongs_.find(name); it != ping_pongs_.end()) {
        // Both halves are created from one description, so comparing the first is enough.
        if (it->second.a.desc == desc) return {};
        return engine_fail(EngineError::resource_conflict(std::string(name),
                                                          fmt::format("ping-pong descriptor mismatch: existing={}, requested={}",
                                                                      to_string(it->second.a.desc), to_string(desc))));
    }
    // The pair is stored only after both halves exist. If either creation fails, the table is
    // unchanged and a later call starts from the beginning.
    auto a = create_texture(std::string(name) + "::a", desc);
    if (!a) return tl::unexpected(a.error());
    auto b = create_texture(std::string(name) + "::b", desc);
    if (!b) return tl::unexpected(b.error());
    ping_pongs_.emplace(std::string(name), PingPongPair{std::move(*a), std::move(*b), 1});
    return {};
}

tl::expected<const gpu::Texture*, std::string> ResourcePool::texture(std::string_view name) const {
    if (auto it = textures_.find(name); it != textures_.end()) return &it->second.texture;
    return tl::unexpected(fmt::format("kelvo::ResourcePool: texture '{}' not found. Did the effect declare it in `io()`?", name));
}

tl::expected<const PooledBuffer*, std::string> ResourcePool::buffer(std::string_view name) const {
    if (auto it = buffers_.find(name); it != buffers_.end()) return &it->second;
    return tl::unexpected(fmt::format("kelvo::ResourcePool: buffer '{}' not found. Did the effect declare it in `io()`?", name));
}

tl::expected<PingPongPair*, std::string> ResourcePool::ping_pong_pair(std::string_view name) {
    if (auto it = ping_pongs_.find(name); it != ping_pongs_.end()) return &it->second;
    return tl::unexpected(fmt::format(
        "kelvo::ResourcePool: ping-pong '{}' not allocated. Did the effect declare it with `ping_pong_texture()`?", name));
}

tl::expected<void, std::string> ResourcePool::swap_ping_pong(std::string_view name) {
    auto pair = ping_pong_pair(name);
    // The lookup's error text is passed on unchanged for an unknown name.
    if (!pair) return tl::unexpected(pair.error());
    (*pair)->selector ^= 1;
    return {};
}

// Every pointer obtained from the ensure calls or the lookups dangles after this, so resources
// must be ensured and looked up again.
void ResourcePool::clear() {
    textures_.clear();
    buffers_.clear();
    ping_pongs_.clear();
}

}  // namespace kelvo
