#pragma once
// The volumetric flame: a ray-marched fire plume rising out of the digits' signed-distance volume,
// marched at half resolution and added onto the scene colour with a depth-aware upsample.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "gpu/binding.h"
#include "gpu/resources.h"
#include "kelvo/effects/overlay_pass.h"
#include "kelvo/engine/effect.h"
#include "kelvo/flame/sdf_bake.h"

namespace kelvo::flame {

struct FlameTuning {
    // The palette of a fire orange (1, 0.45, 0.12) by the flame colour rule: a = 0.5 + 0.275 k,
    // b = (1 - 0.55 k) / 2, c = 1, d = 0.5.
    std::array<float, 3> palette_a{0.775f, 0.62375f, 0.533f};
    std::array<float, 3> palette_b{0.225f, 0.37625f, 0.467f};
    std::array<float, 3> palette_c{1.0f, 1.0f, 1.0f};
    std::array<float, 3> palette_d{0.5f, 0.5f, 0.5f};
    float intensity = 1.0f;
    float opacity = 1.0f;
    float density_scale = 8.5f;
    float surface_softness = 0.025f;
    std::uint32_t step_count = 32;
    float jitter_strength = 0.75f;
    float depth_falloff = 80.0f;
    float rise_speed = 1.0f;
    float emission_gain = 2.7f;
    float band_thickness = 0.2f;
    float absorption = 0.38f;
    float noise_frequency = 4.8f;
    float warp_strength = 1.45f;
    float erosion = 0.72f;
    float plume_headroom = 2.6f;
    float taper_exponent = 1.35f;
    float tip_radius = 0.22f;
    float dissolve = 0.78f;
    float loop_period = 35.0f / 12.0f;
    float filament_sharpness = 2.35f;
    float density_falloff = 2.3f;
    float base_density_boost = 1.9f;
    float tip_density_floor = 0.06f;
    float blue_absorption = 0.18f;
    float spark_density = 0.78f;
    float spark_intensity = 2.1f;
    float lick_flicker = 0.08f;
    float pool_relief = 0.04f;
};

struct VolumetricFlameUniform {
    std::array<float, 16> inverse_view_projection{};
    std::array<float, 4> bounds_min_intensity{};
    std::array<float, 4> bounds_max_opacity{};
    std::array<float, 4> params{};
    std::array<float, 4> perf_params{};
    std::array<float, 4> volume_params{};
    std::array<float, 4> noise_params{};
    std::array<float, 4> plume_params{};
    std::array<float, 4> density_params{};
    std::array<float, 4> polish_params{};
    std::array<float, 4> palette_a{};
    std::array<float, 4> palette_b{};
    std::array<float, 4> palette_c{};
    std::array<float, 4> palette_d{};
};
static_assert(sizeof(VolumetricFlameUniform) == 272);

// The half-resolution size: (n + 1) / 2 per axis, 0 counted as 1.
[[nodiscard]] std::array<std::uint32_t, 2> half_resolution(std::uint32_t width, std::uint32_t height);

// Depth and an optional colour target as the other overlay effects take them; the depth is required.
using FlameTargets = OverlayTargets;

class VolumetricFlameEffect : public Effect {
public:
    // Our own constant: the engine's table lists no flame.
    static constexpr std::uint64_t k_id = 0x3f1a6e0d9b27c54dull;
    explicit VolumetricFlameEffect(FlameTargets targets);

    std::uint64_t id() const override { return k_id; }
    std::string_view name() const override { return "text_3d_volumetric_flame"; }
    EffectIo io() const override { return overlay_io(targets_); }
    EngineStatus prepare(const PrepareContext& ctx) override;
    void draw(const DrawContext& ctx) override;

    // Replaces the held volume (none: the flame draws nothing).
    void set_sdf_volume(std::shared_ptr<const VoxelLuxeSdfTexture> volume) { volume_ = std::move(volume); }
    [[nodiscard]] bool has_volume() const { return volume_ != nullptr; }
    [[nodiscard]] VolumetricFlameUniform uniform(float time_seconds) const;
    [[nodiscard]] std::array<std::uint32_t, 2> half_size() const { return half_; }
    [[nodiscard]] std::uint64_t gpu_builds() const { return builds_; }
    [[nodiscard]] std::uint64_t draws() const { return draws_; }
    [[nodiscard]] const FlameTargets& targets() const { return targets_; }

    std::array<float, 16> inverse_view_projection{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    FlameTuning tuning{};
    Vec3 bounds_min{-0.5f, -0.5f, 0.0f};
    Vec3 bounds_max{0.5f, 0.5f, 1.0f};

private:
    FlameTargets targets_;
    std::array<std::uint32_t, 2> half_{};
    std::shared_ptr<const VoxelLuxeSdfTexture> volume_;
    std::optional<gpu::Buffer> uniform_;
    std::optional<gpu::Texture> half_target_;
    std::optional<gpu::Framebuffer> half_fbo_;
    std::optional<gpu::Texture> fallback_depth_;
    std::optional<gpu::Program> raymarch_;
    std::optional<gpu::Program> upsample_;
    std::optional<gpu::VertexArray> vao_;
    std::optional<gpu::Framebuffer> target_fbo_;
    gpu::GlName target_tex_ = 0;
    std::uint64_t builds_ = 0;
    std::uint64_t draws_ = 0;
};

}  // namespace kelvo::flame
