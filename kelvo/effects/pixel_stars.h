/*
 * Declares the GPU effect, the CPU simulation that feeds it and the plain structs passed between
 * them. The simulation writes into the effect through its public quads and instance_count, so
 * advance should run before the effect's encode and draw for a frame to show the new state.
 * Parameters stay raw in PixelStarsParams and are turned into the uniform layout at draw time.
 */
#pragma once
// Pixel stars: instanced clip-space quads with a cosine palette, added over the scene; the quads
// come from the pixel-stars simulation (three parallax star layers and two comets).
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gpu/binding.h"
#include "gpu/resources.h"
#include "kelvo/effects/overlay_pass.h"
#include "kelvo/engine/effect.h"

namespace kelvo {

// Read directly by the vertex shader from a storage buffer, so the 32-byte layout must match the
// GLSL struct.
struct QuadInstance {
    std::array<float, 4> rect{};  // min.x, min.y, max.x, max.y (clip space, y up)
    std::array<float, 4> misc{};  // color_t, brightness, 0, 0
    bool operator==(const QuadInstance&) const = default;
};
static_assert(sizeof(QuadInstance) == 32);

// Colour is a + b * cos(2 pi * (c * t + d)) per channel. Values may be changed between frames,
// since draw converts them anew.
struct PixelStarsParams {
    std::array<float, 3> palette_a{0.16f, 0.42f, 0.66f};
    std::array<float, 3> palette_b{0.05f, 0.36f, 0.48f};
    std::array<float, 3> palette_c{1.0f, 0.5f, 0.5f};
    std::array<float, 3> palette_d{0.0f, 0.5f, 0.5f};
    float brightness = 1.0f;
    // Fade widths are fractions of the canvas width, at the left and right borders; the uniform
    // limits them to 0.5.
    float edge_fade_in = 0.1f;
    float edge_fade_out = 0.08f;
    float depth_cutoff = 0.999f;
    float depth_fade = 0.02f;
    // Number of alpha levels above zero. With 3, a visibility of 0.5 becomes 2/3, and anything
    // under 1/6 is not drawn.
    std::uint32_t quantize_steps = 3;
};

// Seven 16-byte vectors in std140 order, 112 bytes; three-component palette entries are padded to
// four.
struct StarUniform {
    std::array<std::uint32_t, 4> counts{};
    std::array<float, 4> params{};
    std::array<float, 4> depth_p{};
    std::array<float, 4> palette_a{};
    std::array<float, 4> palette_b{};
    std::array<float, 4> palette_c{};
    std::array<float, 4> palette_d{};
};
static_assert(sizeof(StarUniform) == 112);
[[nodiscard]] StarUniform star_uniform(std::uint32_t capacity, const PixelStarsParams& p);

struct PixelStarsConfig {
    OverlayTargets targets;
    std::uint32_t capacity = 256;  // 0 becomes 1, above 1024 becomes 1024
};

class PixelStarsEffect : public Effect {
public:
    static constexpr std::uint64_t k_id = 0x897fe40564005531ull;
    explicit PixelStarsEffect(PixelStarsConfig config);

    std::uint64_t id() const override { return k_id; }
    std::string_view name() const override { return "pixel_stars"; }
    EffectIo io() const override { return overlay_io(config_.targets); }
    EngineStatus prepare(const PrepareContext& ctx) override;
    void encode(const EncodeContext& ctx) override;
    // Hides the quads without clearing them; the next effective advance sets the count again.
    void reset(const ResetContext&, std::uint64_t) override { instance_count = 0; }
    void draw(const DrawContext& ctx) override;

    [[nodiscard]] std::uint32_t capacity() const { return config_.capacity; }
    [[nodiscard]] const OverlayTargets& targets() const { return config_.targets; }
    [[nodiscard]] std::uint64_t draws() const { return draws_; }

    // Holds exactly capacity entries after construction. Keep that size, because encode uploads
    // all of it into a buffer of that capacity.
    std::vector<QuadInstance> quads;
    std::uint32_t instance_count = 0;
    PixelStarsParams params{};

private:
    PixelStarsConfig config_;
    std::optional<gpu::Buffer> uniform_;
    std::optional<gpu::Buffer> quad_buffer_;
    std::optional<gpu::Texture> fallback_depth_;
    std::optional<gpu::Program> program_;
    std::optional<gpu::VertexArray> vao_;
    std::optional<gpu::Framebuffer> target_fbo_;
    gpu::GlName target_tex_ = 0;
    // Counts issued draw calls; frames with no instances or no started pass are not included.
    std::uint64_t draws_ = 0;
};

// x is the unsnapped position and y already lies on the grid. generation survives the star's death
// so the next spawn in the slot differs.
struct Star {
    float x = 0.0f;
    float y = 0.0f;
    float age = 0.0f;
    std::uint32_t generation = 0;
    bool alive = false;
};

// x0 and y0 fix the launch point from which the stepped path is computed. timer is the wait in
// seconds and matters only while inactive.
struct Comet {
    float x = 0.0f;
    float x0 = 0.0f;
    float y0 = 0.0f;
    float slope = 0.0f;
    float timer = 0.0f;
    std::uint32_t generation = 0;
    bool active = false;
};

struct SimQuad {
    std::array<float, 2> min{};
    std::array<float, 2> max{};
    float color_t = 0.0f;
    float brightness = 0.0f;
};

// The retro starfield simulation: every random choice is a pure function of the seed, the slot and
// how often that slot has spawned.
class PixelStarsSim {
public:
    explicit PixelStarsSim(std::uint64_t seed);

    void reset();
    void advance(const FrameTime& time, float intensity, PixelStarsEffect& effect);

    [[nodiscard]] float level() const { return level_; }
    [[nodiscard]] const std::vector<SimQuad>& quad_list() const { return quad_list_; }
    [[nodiscard]] const std::array<std::vector<Star>, 3>& layers() const { return layers_; }
    [[nodiscard]] const Comet& comet_a() const { return comet_a_; }
    [[nodiscard]] const Comet& comet_b() const { return comet_b_; }
    // Idle: nothing to draw and nothing pending.
    [[nodiscard]] bool nothing_active() const;

    // Vertical spawn range in clip space; changes affect later spawns, not stars already placed.
    float band_lo = -0.9f;
    float band_hi = 0.9f;
    // Block size in clip units on both axes, so blocks take the canvas's aspect ratio. It is a
    // divisor when snapping and must stay above zero.
    float cell = 0.085f;

private:
    void arm_timers();
    void place(std::size_t layer, std::size_t slot);
    void launch(Comet& c, bool is_a);
    void retire(Comet& c, bool is_a, float level);
    void rebuild_quads();
    [[nodiscard]] float snap(float v) const;

    bool has_last_time_ = false;
    // Meaningful only once has_last_time_ is set; until then advance uses the frame's own step.
    double last_time_ = 0.0;
    std::array<std::vector<Star>, 3> layers_;
    std::vector<SimQuad> quad_list_;
    Comet comet_a_;
    Comet comet_b_;
    std::uint64_t seed_ = 0;
    // Smoothed intensity that drives star count, speeds and comet waits; it trails the requested
    // value.
    float level_ = 0.0f;
};

using ShootingStarSim = PixelStarsSim;
[[nodiscard]] inline PixelStarsSim new_shooting_star_sim(std::uint64_t seed) { return PixelStarsSim(seed); }

}  // namespace kelvo
