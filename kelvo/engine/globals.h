#pragma once
// The 192-byte global uniform block every effect shader sees at uniform binding 0.
#include <array>
#include <cstdint>
#include <memory>

#include "core/result.h"
#include "gpu/resources.h"
#include "kelvo/engine/effect.h"
#include "kelvo/util/bind_group.h"

namespace kelvo {

struct FxGlobals {
    float time_seconds = 0.0f;
    float dt_seconds = 0.0f;
    std::uint32_t frame_index = 0;
    std::uint32_t _pad0 = 0;
    std::array<float, 2> resolution{};
    std::array<float, 2> inv_resolution{};
    std::array<float, 4> mouse{};
    std::array<float, 4> viewport{};
    std::array<float, 32> _reserved{};
};
static_assert(sizeof(FxGlobals) == 192, "FxGlobals is frozen at 192 bytes");

[[nodiscard]] FxGlobals make_globals(const FrameTime& time, const FrameTarget& target);

struct GlobalBindGroup {
    std::shared_ptr<gpu::Buffer> uniform;    // "kelvo::GlobalBindGroup::uniform", 192 bytes
    std::shared_ptr<const BindGroup> group;  // "kelvo::GlobalBindGroup"

    // The "kelvo::GlobalBindings" layout: group 0, binding 0, a uniform buffer for every stage.
    [[nodiscard]] static corvanta::Result<std::shared_ptr<const BindGroupLayout>> layout();
    [[nodiscard]] static corvanta::Result<GlobalBindGroup> create(const std::shared_ptr<const BindGroupLayout>& layout);
    void write(const FxGlobals& g) const;
    void bind() const { group->bind(); }
};

}  // namespace kelvo
