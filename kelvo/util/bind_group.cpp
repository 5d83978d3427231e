/*
 * Validates binding layouts and groups once, when they are built, so that binding them later needs
 * no error path. The layout builder checks group and binding numbers, the group builder matches
 * each resource against the layout entry for its binding, and bind() walks the stored entries and
 * turns them into GL binds, relying on those checks for its lookups and variant accesses.
 */
#include "kelvo/util/bind_group.h"

#include <fmt/format.h>

#include "gpu/binding.h"

namespace kelvo {

using corvanta::fail;
using corvanta::Result;

const LayoutEntry* BindGroupLayout::find(std::uint32_t binding) const {
    // A linear scan is enough, since a layout from the builder holds at most eight entries with
    // distinct bindings.
    for (const auto& e : entries)
        if (e.binding == binding) return &e;
    return nullptr;
}

Result<std::shared_ptr<const BindGroupLayout>> BindGroupLayoutBuilder::build() {
    if (layout_.group >= k_max_groups)
        return fail(fmt::format("{}: group {} above the last group {}", layout_.label, layout_.group, k_max_groups - 1));
    // Each entry is range-checked and then compared with the ones before it, so a repeat is
    // reported at its second appearance. With these limits the highest GL binding is 8 x 3 + 7 =
    // 31.
    for (std::size_t i = 0; i < layout_.entries.size(); ++i) {
        const auto& e = layout_.entries[i];
        if (e.binding >= k_bindings_per_group)
            return fail(
                fmt::format("{}: binding {} outside the group's {} bindings", layout_.label, e.binding, k_bindings_per_group));
        for (std::size_t j = 0; j < i; ++j)
            if (layout_.entries[j].binding == e.binding)
                return fail(fmt::format("{}: binding {} declared twice", layout_.label, e.binding));
    }
    // The layout is moved out, so the builder hands over its entries only once.
    return std::make_shared<const BindGroupLayout>(std::move(layout_));
}

namespace {
// Looks only at which pointer type the variant holds: the three buffer kinds accept the same type,
// and a null pointer of the right type still matches. That is why build() tests for null
// separately.
bool kind_matches(BindingKind kind, const BindingResource& r) {
    switch (kind) {
        case BindingKind::UniformBuffer:
        case BindingKind::StorageBuffer:
        case BindingKind::ReadOnlyStorageBuffer: return std::holds_alternative<std::shared_ptr<const gpu::Buffer>>(r);
        case BindingKind::Texture:
        case BindingKind::StorageTexture: return std::holds_alternative<std::shared_ptr<const gpu::Texture>>(r);
        case BindingKind::Sampler: return std::holds_alternative<std::shared_ptr<const gpu::Sampler>>(r);
    }
    return false;
}
}  // namespace

Result<std::shared_ptr<const BindGroup>> BindGroupBuilder::build() {
    if (!layout_) return fail(label_ + ": no layout");
    for (const auto& e : entries_) {
        const auto* le = layout_->find(e.binding);
        if (!le) return fail(fmt::format("{}: binding {} is not in layout {}", label_, e.binding, layout_->label));
        if (!kind_matches(le->kind, e.resource))
            return fail(
                fmt::format("{}: binding {} does not match the kind layout {} declares", label_, e.binding, layout_->label));
        const bool missing = std::visit([](const auto& p) { return p == nullptr; }, e.resource);
        if (missing) return fail(fmt::format("{}: binding {} names no resource", label_, e.binding));
    }
    auto group = std::make_shared<BindGroup>();
    group->label_ = std::move(label_);
    // This leaves the builder's layout null, so a second build() stops at the first check.
    group->layout_ = std::move(layout_);
    group->entries_ = std::move(entries_);
    entries_.clear();
    owned_.clear();
    return std::shared_ptr<const BindGroup>(std::move(group));
}

void BindGroup::bind() const {
    const std::uint32_t group = layout_->group;
    for (const auto& e : entries_) {
        // build() found this entry and matched its kind, so the dereference and the std::get calls
        // below hold. Group 1, binding 2 lands on slot 10.
        const auto* le = layout_->find(e.binding);
        const std::uint32_t slot = gl_binding(group, e.binding);
        switch (le->kind) {
            case BindingKind::UniformBuffer:
                gpu::bind_uniform_buffer(slot, *std::get<std::shared_ptr<const gpu::Buffer>>(e.resource));
                break;
            case BindingKind::StorageBuffer:
            case BindingKind::ReadOnlyStorageBuffer:
                gpu::bind_storage_buffer(slot, *std::get<std::shared_ptr<const gpu::Buffer>>(e.resource));
                break;
            case BindingKind::Texture: {
                gpu::bind_texture(slot, *std::get<std::shared_ptr<const gpu::Texture>>(e.resource));
                // Stays 0 when the texture names no sampler; binding 0 clears a sampler object
                // that an earlier group left on this unit.
                gpu::GlName sampler = 0;
                if (le->sampler_binding >= 0) {
                    for (const auto& s : entries_)
                        if (s.binding == static_cast<std::uint32_t>(le->sampler_binding))
                            if (const auto* p = std::get_if<std::shared_ptr<const gpu::Sampler>>(&s.resource))
                                sampler = (*p)->id();
                }
                gpu::bind_sampler(slot, sampler);
                break;
            }
            case BindingKind::StorageTexture:
                gpu::bind_image(slot, *std::get<std::shared_ptr<const gpu::Texture>>(e.resource), 0, -1,
                                gpu::ImageAccess::ReadWrite);
                break;
            case BindingKind::Sampler: break;  // bound with the textures that name it
        }
    }
}

}  // namespace kelvo
