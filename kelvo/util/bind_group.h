#pragma once
// Bind groups on GL. GL has no bind groups: a layout is a list of (binding, kind) entries of one
// group, and a bind group binds its resources at GL binding = 8 x group + binding in the namespace
// of each kind (uniform blocks, storage blocks, texture units, image units). A sampler entry is
// one sampler object bound to every texture unit whose entry names it. A bind group keeps shared
// ownership of everything it names, so a texture made only for it lives as long as the group.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/result.h"
#include "gpu/resources.h"

namespace kelvo {

namespace gpu = corvanta::gpu;

// Bindings per group and groups per pipeline under the binding formula.
inline constexpr std::uint32_t k_bindings_per_group = 8;
inline constexpr std::uint32_t k_max_groups = 4;

[[nodiscard]] constexpr std::uint32_t gl_binding(std::uint32_t group, std::uint32_t binding) {
    return k_bindings_per_group * group + binding;
}

enum Stage : std::uint8_t { StageVertex = 1, StageFragment = 2, StageCompute = 4 };

enum class BindingKind : std::uint8_t { UniformBuffer, StorageBuffer, ReadOnlyStorageBuffer, Texture, Sampler, StorageTexture };

struct LayoutEntry {
    std::uint32_t binding = 0;
    std::uint8_t visibility = 0;  // Stage bits
    BindingKind kind = BindingKind::UniformBuffer;
    // Texture entries: the binding of the sampler entry they are sampled with, if any.
    std::int32_t sampler_binding = -1;
};

struct BindGroupLayout {
    std::string label;
    std::uint32_t group = 0;
    std::vector<LayoutEntry> entries;
    [[nodiscard]] const LayoutEntry* find(std::uint32_t binding) const;
};

class BindGroupLayoutBuilder {
public:
    BindGroupLayoutBuilder(std::string label, std::uint32_t group) {
        layout_.label = std::move(label);
        layout_.group = group;
    }
    BindGroupLayoutBuilder& entry(std::uint32_t binding, std::uint8_t visibility, BindingKind kind,
                                  std::int32_t sampler_binding = -1) {
        layout_.entries.push_back({binding, visibility, kind, sampler_binding});
        return *this;
    }
    // Fails when a binding number is repeated or outside the group's eight.
    [[nodiscard]] corvanta::Result<std::shared_ptr<const BindGroupLayout>> build();

private:
    BindGroupLayout layout_;
};

using BindingResource =
    std::variant<std::shared_ptr<const gpu::Buffer>, std::shared_ptr<const gpu::Texture>, std::shared_ptr<const gpu::Sampler>>;

class BindGroup {
public:
    struct Entry {
        std::uint32_t binding = 0;
        BindingResource resource;
    };
    // Binds every entry at its GL binding.
    void bind() const;
    [[nodiscard]] const std::string& label() const { return label_; }
    [[nodiscard]] const BindGroupLayout& layout() const { return *layout_; }
    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }

private:
    friend class BindGroupBuilder;
    std::string label_;
    std::shared_ptr<const BindGroupLayout> layout_;
    std::vector<Entry> entries_;
};

class BindGroupBuilder {
public:
    BindGroupBuilder(std::string label, std::shared_ptr<const BindGroupLayout> layout)
        : label_(std::move(label)), layout_(std::move(layout)) {}
    BindGroupBuilder& buffer(std::uint32_t binding, std::shared_ptr<const gpu::Buffer> b) {
        entries_.push_back({binding, std::move(b)});
        return *this;
    }
    BindGroupBuilder& texture(std::uint32_t binding, std::shared_ptr<const gpu::Texture> t) {
        entries_.push_back({binding, std::move(t)});
        return *this;
    }
    BindGroupBuilder& sampler(std::uint32_t binding, std::shared_ptr<const gpu::Sampler> s) {
        entries_.push_back({binding, std::move(s)});
        return *this;
    }
    // A texture made only for this group; bound at `binding` and released with the builder.
    BindGroupBuilder& owned_texture(std::uint32_t binding, gpu::Texture t) {
        auto shared = std::make_shared<const gpu::Texture>(std::move(t));
        owned_.push_back(shared);
        entries_.push_back({binding, std::move(shared)});
        return *this;
    }
    // Creates the group (entries in the order added), then releases the entry list and the owned
    // textures; the group keeps what it names alive. Fails on an entry the layout lacks or whose
    // kind does not match.
    [[nodiscard]] corvanta::Result<std::shared_ptr<const BindGroup>> build();

private:
    std::string label_;
    std::shared_ptr<const BindGroupLayout> layout_;
    std::vector<BindGroup::Entry> entries_;
    std::vector<std::shared_ptr<const gpu::Texture>> owned_;
};

}  // namespace kelvo
