#pragma once
// Pixel fire: a 72 x 44 heat grid drawn as hard-edged blocks coloured from a 37-step palette and
// added over the scene, fading behind nearer scene depth and at the canvas borders.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gpu/binding.h"
#include "gpu/resources.h"
#include "kelvo/effects/overlay_pass.h"
#include "kelvo/engine/effect.h"

namespace kelvo {

inline constexpr std::uint32_t k_fire_columns = 72;
inline constexpr std::uint32_t k_fire_rows = 44;
inline constexpr std::size_t k_fire_cells = k_fire_columns * k_fire_rows;
inline constexpr std::uint8_t k_fire_max_heat = 36;

using FirePalette = std::array<std::array<float, 4>, 37>;

[[nodiscard]] const FirePalette& default_palette();
// The default palette recoloured to the tint's hue; the five hottest steps blend back to the core.
[[nodiscard]] FirePalette tinted_palette(float r, float g, float b);

struct PixelFireParams {
    FirePalette palette = default_palette();
    float brightness = 1.0f;
    float edge_fade_in = 0.1f;
    float edge_fade_out = 0.08f;
    float depth_cutoff = 0.999f;
    float depth_fade = 0.02f;
};
static_assert(sizeof(PixelFireParams) == 612);

[[nodiscard]] PixelFireParams pixel_fire_default_params();
[[nodiscard]] PixelFireParams pixel_fire_params_from_color(float r, float g, float b);

// The 640-byte uniform as drawn: region lanes and parameters sanitised.
struct FireUniform {
    std::array<float, 4> region{};
    std::array<float, 4> params{};
    std::array<float, 4> depth_p{};
    FirePalette palette{};
};
static_assert(sizeof(FireUniform) == 640);
[[nodiscard]] FireUniform fire_uniform(const std::array<float, 4>& region, const PixelFireParams& p);

using PixelFireConfig = OverlayTargets;

class PixelFireEffect : public Effect {
public:
    static constexpr std::uint64_t k_id = 0x965c0b347fe6a048ull;
    explicit PixelFireEffect(PixelFireConfig config) : config_(std::move(config)) {}

    std::uint64_t id() const override { return k_id; }
    std::string_view name() const override { return "pixel_fire"; }
    EffectIo io() const override { return overlay_io(config_); }
    EngineStatus prepare(const PrepareContext& ctx) override;
    void encode(const EncodeContext& ctx) override;
    void reset(const ResetContext&, std::uint64_t) override;
    void draw(const DrawContext& ctx) override;

    [[nodiscard]] const PixelFireConfig& config() const { return config_; }
    [[nodiscard]] bool prepared() const { return program_.has_value(); }
    [[nodiscard]] std::uint64_t draws() const { return draws_; }

    std::vector<std::uint8_t> heat = std::vector<std::uint8_t>(k_fire_cells, 0);
    std::array<float, 4> region{-1.0f, 1.0f, -1.0f, 1.0f};
    PixelFireParams params{};
    bool active = false;

private:
    PixelFireConfig config_;
    std::optional<gpu::Buffer> uniform_;
    std::optional<gpu::Texture> grid_;
    std::optional<gpu::Texture> fallback_depth_;
    std::optional<gpu::Program> program_;
    std::optional<gpu::VertexArray> vao_;
    std::optional<gpu::Framebuffer> target_fbo_;
    gpu::GlName target_tex_ = 0;
    std::uint64_t draws_ = 0;
};

// The CPU heat simulation: 24 ticks per second, the seed row driven by a smoothed intensity.
struct PixelFireSim {
    bool has_last_time = false;
    double last_time = 0.0;
    std::vector<std::uint8_t> heat = std::vector<std::uint8_t>(k_fire_cells, 0);
    std::uint32_t seed = 0xF12E5EEDu;
    std::array<float, 4> region{-0.98f, 0.98f, -0.62f, 0.95f};
    double accumulator = 0.0;
    std::uint64_t tick = 0;
    float intensity = 0.0f;
    float drift = 0.75f;

    // Advances by the time since the last call (at most 0.25 s) and hands the grid to the effect.
    void advance(const FrameTime& time, float target_intensity, PixelFireEffect& effect);
    void run_tick(float target_intensity);
    // Empty grid, timers and level back to zero; seed, region and drift stay.
    void reset();
    [[nodiscard]] std::uint8_t cell(std::uint32_t row, std::uint32_t column) const { return heat[row * k_fire_columns + column]; }
};

[[nodiscard]] inline PixelFireSim new_pixel_fire_sim() { return PixelFireSim{}; }

}  // namespace kelvo
