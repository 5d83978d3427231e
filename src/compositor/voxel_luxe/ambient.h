#pragma once
// The ambient effects behind the voxel-luxe digits: wind ribbons (3-D look), shooting pixel stars
// and pixel fire (pixel look). Each frame every effect is kept at the target size, its simulation
// reset when time runs backwards, advanced at most once per frame index, and its parameters
// written from the controls; a feature switched off is cleared once and then left idle.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "compositor/voxel_luxe/content.h"
#include "compositor/voxel_luxe/sizing.h"
#include "compositor/voxel_luxe/support.h"
#include "core/result.h"
#include "gpu/binding.h"
#include "gpu/resources.h"
#include "kelvo/effects/pixel_fire.h"
#include "kelvo/effects/pixel_stars.h"
#include "kelvo/effects/ribbon_strips.h"
#include "kelvo/engine/engine.h"
#include "kelvo/recipes/wind_ribbons.h"

namespace corvanta::compositor::voxel_luxe {

// The cosine palette a + b cos(2 pi (c t + d)) of one RGB tint.
struct CosinePalette {
    std::array<float, 3> a{}, b{}, c{}, d{};
    bool operator==(const CosinePalette&) const = default;
};
// The palette of a parsed colour k: a = 0.5 + 0.275 k, b = (1 - 0.55 k) / 2, c = 1, d = 0.5; none
// when the text is absent or does not parse.
[[nodiscard]] std::optional<CosinePalette> palette_from_color(const std::optional<std::string>& text);

// The controls of the look: wind only in the 3-D look, stars and pixel fire only in the pixel look.
[[nodiscard]] VoxelLuxeControls gate_ambient_controls(VoxelLuxeControls controls, VoxelLuxeAssetPack::Kind kind);
// A feature's intensity: 0 when it is off or not finite, else clamped to 0..1.
[[nodiscard]] float feature_intensity(bool enabled, float raw);

struct AmbientClock {
    double last_time = -std::numeric_limits<double>::infinity();
    bool stepped = false;
    std::uint64_t stepped_frame = 0;
};

struct VoxelLuxeAmbient {
    std::unique_ptr<kelvo::RibbonStrips> ribbons;
    WindRibbonSim wind = new_wind_ribbon_sim();
    AmbientClock wind_clock;
    Size2 ribbons_size;

    std::unique_ptr<kelvo::PixelStarsEffect> stars;
    kelvo::PixelStarsSim star_sim = new_star_sim();
    AmbientClock stars_clock;
    Size2 stars_size;

    std::unique_ptr<kelvo::PixelFireEffect> fire;
    kelvo::PixelFireSim fire_sim = kelvo::new_pixel_fire_sim();
    AmbientClock fire_clock;
    Size2 fire_size;

    [[nodiscard]] static kelvo::PixelStarsSim new_star_sim();
};

void step_wind_ribbons(VoxelLuxeAmbient& scene, const VoxelLuxeControls& controls, float intensity, std::uint32_t width,
                       std::uint32_t height, const kelvo::FrameTime& clock);
void step_shooting_stars(VoxelLuxeAmbient& scene, const VoxelLuxeControls& controls, float intensity, std::uint32_t width,
                         std::uint32_t height, const kelvo::FrameTime& clock);
void step_pixel_fire(VoxelLuxeAmbient& scene, const VoxelLuxeControls& controls, float intensity, std::uint32_t width,
                     std::uint32_t height, const kelvo::FrameTime& clock);

// Runs the three steps in their order with the gated controls and the raw intensities
// (flame, wind, stars, fire).
void step_ambient(VoxelLuxeAmbient& scene, const VoxelLuxeControls& gated, const std::array<float, 4>& intensities, Size2 size,
                  const kelvo::FrameTime& clock);

// Draws the switched-on ambient effects through a Kelvo engine into its "scene_color" and lays that
// picture under what the target framebuffer already holds (the digits stay in front).
class AmbientLayer {
public:
    [[nodiscard]] static Result<std::unique_ptr<AmbientLayer>> create();
    // `flame`, when given, runs first in the chain. A chain with the flame that cannot be prepared
    // is reported through `flame_failed` and drawn again without it.
    [[nodiscard]] Status draw(VoxelLuxeAmbient& scene, const VoxelLuxeControls& gated, const kelvo::FrameTime& clock,
                              const gpu::Framebuffer& under, Size2 size, kelvo::Effect* flame = nullptr,
                              std::string* flame_failed = nullptr);
    [[nodiscard]] std::uint64_t prepares() const { return prepares_; }

private:
    AmbientLayer() = default;
    std::unique_ptr<kelvo::KelvoEngine> engine_;
    std::optional<gpu::Program> composite_;
    std::optional<gpu::VertexArray> vao_;
    std::optional<gpu::Framebuffer> depth_fbo_;
    std::array<kelvo::Effect*, 4> prepared_set_{};
    Size2 prepared_size_;
    std::uint64_t prepares_ = 0;
};

// One frame of the ambient effects for an element: gates the controls by the look, steps the
// three effects and draws the switched-on ones under `under`. A failure is logged once per text and
// the frame goes on without them; the layer is created on first use.
struct VoxelLuxeFlame;
struct AmbientFrame {
    const VoxelLuxeControls& controls;
    VoxelLuxeAssetPack::Kind look;
    const std::array<float, 4>& intensities;  // flame, wind, stars, fire; unclamped
    Size2 size;
    const kelvo::FrameTime& clock;
    const std::string* value = nullptr;  // the shown value, for the flame's bake
    bool sync_bake = true;               // the export: every bake inline
    float top_room = 0.0f;               // of the height, above the digits' own frame
};
void draw_ambient_frame(VoxelLuxeAmbient& scene, std::unique_ptr<AmbientLayer>& layer, VoxelLuxeFlame* flame,
                        const AmbientFrame& frame, const gpu::Framebuffer& under);

}  // namespace corvanta::compositor::voxel_luxe
