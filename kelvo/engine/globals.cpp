/*
 * Converts the frame's time and target into the uniform data that effects read, and manages the
 * buffer behind it. The layout comes first, create builds the buffer and a group for that layout,
 * and write replaces the whole contents.
 */
#include "kelvo/engine/globals.h"

#include <cstring>

namespace kelvo {

FxGlobals make_globals(const FrameTime& time, const FrameTarget& target) {
    FxGlobals g;
    g.time_seconds = static_cast<float>(time.time_seconds);
    g.dt_seconds = time.dt_seconds;
    // Keeps the low 32 bits, so frame 4294967296 is seen as 0.
    g.frame_index = static_cast<std::uint32_t>(time.frame_index);
    g.resolution = target.resolution;
    // A zero or negative size yields 0 instead of an infinite or negative inverse; 1920 gives
    // about 0.00052.
    for (int i = 0; i < 2; ++i) g.inv_resolution[i] = target.resolution[i] > 0.0f ? 1.0f / target.resolution[i] : 0.0f;
    g.viewport = target.viewport;
    return g;
}

corvanta::Result<std::shared_ptr<const BindGroupLayout>> GlobalBindGroup::layout() {
    return BindGroupLayoutBuilder("kelvo::GlobalBindings", 0)
        .entry(0, StageVertex | StageFragment | StageCompute, BindingKind::UniformBuffer)
        .build();
}

corvanta::Result<GlobalBindGroup> GlobalBindGroup::create(const std::shared_ptr<const BindGroupLayout>& layout) {
    auto buffer = gpu::Buffer::create(sizeof(FxGlobals), {}, gpu::BufferUsage::Dynamic, "kelvo::GlobalBindGroup::uniform");
    if (!buffer) return tl::unexpected(buffer.error());
    GlobalBindGroup g;
    g.uniform = std::make_shared<gpu::Buffer>(std::move(*buffer));
    auto group = BindGroupBuilder("kelvo::GlobalBindGroup", layout).buffer(0, g.uniform).build();
    if (!group) return tl::unexpected(group.error());
    g.group = std::move(*group);
    return g;
}

void GlobalBindGroup::write(const FxGlobals& g) const {
    std::array<std::uint8_t, sizeof(FxGlobals)> bytes{};
    std::memcpy(bytes.data(), &g, sizeof g);
    uniform->update(0, bytes);
}

}  // namespace kelvo
