#pragma once
// Saves the GL state a voxel-luxe pass touches and puts it back when it goes, so that ImGui's
// draw (and whatever else shares the context) finds the state it left.
#include <array>
#include <cstdint>

namespace corvanta::compositor::voxel_luxe {

struct GlStateSnapshot {
    std::int32_t program = 0, vertex_array = 0, active_texture = 0;
    std::int32_t draw_framebuffer = 0, read_framebuffer = 0, uniform_buffer = 0, uniform_buffer_0 = 0;
    std::array<std::int32_t, 4> textures{}, samplers{};
    std::array<std::int32_t, 4> viewport{}, scissor_box{};
    std::int32_t blend_src_rgb = 0, blend_dst_rgb = 0, blend_src_alpha = 0, blend_dst_alpha = 0;
    std::int32_t blend_eq_rgb = 0, blend_eq_alpha = 0;
    std::int32_t clip_origin = 0, clip_depth = 0;
    std::array<std::uint8_t, 4> color_mask{};
    bool blend = false, scissor = false, depth_test = false, cull_face = false;

    [[nodiscard]] static GlStateSnapshot take();
    void restore() const;
    bool operator==(const GlStateSnapshot&) const = default;
};

class GlStateScope {
public:
    GlStateScope() : saved_(GlStateSnapshot::take()) {}
    ~GlStateScope() { saved_.restore(); }
    GlStateScope(const GlStateScope&) = delete;
    GlStateScope& operator=(const GlStateScope&) = delete;

private:
    GlStateSnapshot saved_;
};

}  // namespace corvanta::compositor::voxel_luxe
