/*
 * The effect keeps its trails on the CPU and its tuning values in a public struct, and mirrors
 * both to the GPU. The counts are fixed when the object is built, while ribbon_params may change
 * between frames because draw packs it afresh through uniform(). The GPU objects stay empty until
 * prepare fills them, and encode has to run before draw for new samples to appear.
 */
#pragma once
// Ribbon strips: up to 256 glowing trails, each a ring of recent head positions expanded in the
// vertex stage into Catmull-Rom ribbons; an optional wider dark under-layer is drawn first.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gpu/binding.h"
#include "gpu/resources.h"
#include "kelvo/effects/overlay_pass.h"
#include "kelvo/engine/effect.h"

namespace kelvo {

struct RibbonParams {
    // The palettes combine per channel as a + b * cos(2 pi (c * x + d)), with x running from 0 at
    // the oldest sample to 1 at the newest.
    std::array<float, 3> palette_a{0.25f, 0.5f, 0.65f};
    std::array<float, 3> palette_b{0.25f, 0.35f, 0.35f};
    std::array<float, 3> palette_c{1.0f, 1.0f, 1.0f};
    std::array<float, 3> palette_d{0.55f, 0.45f, 0.3f};
    float width = 0.02f;
    // Position of the widest point along the strip, from 0 at the oldest sample to 1 at the
    // newest.
    float width_peak = 0.65f;
    float taper_power = 1.0f;
    // Share of the width that fades in from each edge; at 0.5 the two ramps meet in the middle.
    float edge_softness = 0.25f;
    float fade_tail = 0.35f;
    float fade_head = 0.15f;
    float opacity = 1.0f;
    float brightness = 1.0f;
    float gradient_scroll = 0.8f;
    float gradient_freq = 1.0f;
    float gradient_floor = 0.55f;
    // Opacity of the dark under-layer; 0 saves its draw call.
    float shadow_strength = 0.3f;
    float edge_fade_in = 0.16f;
    float edge_fade_out = 0.1f;
    float depth_cutoff = 0.999f;
    float depth_fade = 0.02f;
};
static_assert(sizeof(RibbonParams) == 112);

struct RibbonUniform {
    std::array<std::uint32_t, 4> counts{};
    std::array<float, 4> shape{};
    std::array<float, 4> fade{};
    std::array<float, 4> flow{};
    std::array<float, 4> depth_p{};  // depth pair first, border pair second
    std::array<float, 4> palette_a{};
    std::array<float, 4> palette_b{};
    std::array<float, 4> palette_c{};
    std::array<float, 4> palette_d{};
};
// Nine 16-byte vectors, the same layout that std140 gives the shader's block, so the struct can be
// uploaded byte for byte.
static_assert(sizeof(RibbonUniform) == 144);

struct RibbonStripsConfig {
    OverlayTargets targets;
    std::uint32_t streak_count = 64;        // 1 .. 256
    std::uint32_t samples_per_streak = 50;  // 4 .. 128
    std::uint32_t tessellation = 4;         // 1 .. 8
};

// head is the slot of the newest sample and has no meaning while count is 0. Until the ring is
// full, head equals count - 1.
struct StripHead {
    std::uint32_t head = 0;
    std::uint32_t count = 0;
    bool operator==(const StripHead&) const = default;
};

class RibbonStrips : public Effect {
public:
    static constexpr std::uint64_t k_id = 0x58ddbf029266c381ull;
    explicit RibbonStrips(RibbonStripsConfig config);

    std::uint64_t id() const override { return k_id; }
    std::string_view name() const override { return "ribbon_strips"; }
    EffectIo io() const override { return overlay_io(config_.targets); }
    EngineStatus prepare(const PrepareContext& ctx) override;
    void encode(const EncodeContext& ctx) override;
    void reset(const ResetContext&, std::uint64_t) override { clear_all(); }
    void draw(const DrawContext& ctx) override;

    void push_sample(std::uint32_t strip, float x, float y, float time_seconds);
    void clear_strip(std::uint32_t strip);
    // Every head pair, the sample ring and the meta array back to zero.
    void clear_all();

    [[nodiscard]] std::uint32_t streak_count() const { return config_.streak_count; }
    [[nodiscard]] std::uint32_t samples_per_streak() const { return config_.samples_per_streak; }
    [[nodiscard]] std::uint32_t tessellation() const { return config_.tessellation; }
    [[nodiscard]] const OverlayTargets& targets() const { return config_.targets; }
    // V = 6 T (M - 1) strips: the vertex count of one layer.
    [[nodiscard]] std::uint32_t vertex_count() const;
    [[nodiscard]] const std::vector<StripHead>& heads() const { return heads_; }
    [[nodiscard]] const std::vector<std::array<float, 4>>& samples() const { return samples_; }
    [[nodiscard]] RibbonUniform uniform() const;
    // Draw calls issued by the last draw (1 or 2 once prepared) and in total.
    [[nodiscard]] std::uint32_t last_draw_calls() const { return last_draw_calls_; }

    RibbonParams ribbon_params{};

private:
    RibbonStripsConfig config_;
    std::vector<StripHead> heads_;
    std::vector<std::array<float, 4>> samples_;
    // Upload copy of heads_, rewritten by each encode, so lasting changes belong in heads_.
    std::vector<std::array<std::uint32_t, 4>> meta_;
    std::optional<gpu::Buffer> uniform_;
    std::optional<gpu::Buffer> sample_buffer_;
    std::optional<gpu::Buffer> meta_buffer_;
    std::optional<gpu::Texture> fallback_depth_;
    std::optional<gpu::Program> program_;
    std::optional<gpu::VertexArray> vao_;
    std::optional<gpu::Framebuffer> target_fbo_;
    gpu::GlName target_tex_ = 0;
    std::uint32_t last_draw_calls_ = 0;
};

}  // namespace kelvo
