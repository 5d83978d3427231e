#pragma once
// The angular side gauge: one full-screen triangle whose fragment stage draws the instrument from
// a 224-byte uniform block. Four programs: plain or custom fill, base or prismatic variant.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "gpu/binding.h"
#include "gpu/resources.h"
#include "kelvo/effects/angular_side_gauge_changes.h"
#include "kelvo/effects/angular_side_gauge_params.h"
#include "kelvo/engine/effect.h"
#include "kelvo/util/bind_group.h"

namespace kelvo {

enum class GaugeProgram : std::uint8_t { Plain, CustomFill, Prismatic, CustomFillPrismatic };

class AngularSideGauge : public Effect {
public:
    static constexpr std::uint64_t k_id = 0xfdda72b754ef616full;

    explicit AngularSideGauge(AngularSideGaugeParams params = {}) : params(params) {}

    std::uint64_t id() const override { return k_id; }
    std::string_view name() const override { return "angular_side_gauge"; }
    EffectIo io() const override { return {}; }
    EngineStatus prepare(const PrepareContext& ctx) override;
    void draw(const DrawContext& ctx) override;

    // Written by the owner before each run.
    AngularSideGaugeParams params;
    // The uniform block the target's pixels were last drawn from, while the target still holds
    // them (only the owner knows): the next draw then draws again only where the picture can
    // have changed. Taken by that draw.
    void keep_picture_of(std::optional<AngularSideGaugeUniform> drawn) { kept_ = drawn; }

    // Test hooks: the passes recorded and the programs bound.
    struct DrawStats {
        std::uint32_t passes = 0;
        std::uint32_t tick_draws = 0;      // the ticks and labels drawn again into their cache
        std::uint32_t readout_draws = 0;   // the readout drawn again into its cache
        std::uint32_t partial_passes = 0;  // main passes drawn only where the picture changed
        std::array<std::uint32_t, 4> program_binds{};
        std::optional<GaugeProgram> last_program;
    };
    [[nodiscard]] const DrawStats& stats() const { return stats_; }

private:
    // What the ticks and labels are drawn from: all else in the uniform block leaves them as they are.
    struct TicksKey {
        std::array<std::uint32_t, 4> format{};  // count, tick precision, validity; the value's precision cleared
        std::array<float, 4> values{};          // only the maximum kept
        std::array<float, 4> ticks_0_3{}, ticks_4_7{};
        std::uint32_t handedness = 0;
        std::array<float, 2> design{};
        std::array<float, 4> viewport{};
        std::uint32_t width = 0, height = 0;
        bool prismatic = false;
        bool operator==(const TicksKey&) const = default;
    };
    // What the readout is drawn from: the number as shown (none when the rounding is too close to
    // call, which draws it again), the title, unit and colours of the metric and variant.
    struct ReadoutKey {
        std::array<std::uint32_t, 4> kinds{};
        std::uint32_t valid = 0;
        std::optional<std::array<std::int64_t, 3>> shown;  // scaled digits, decimals, negative
        std::array<float, 2> design{};
        std::array<float, 4> viewport{};
        std::uint32_t width = 0, height = 0;
        bool prismatic = false;
        bool operator==(const ReadoutKey& o) const {
            return kinds == o.kinds && valid == o.valid && shown && o.shown && *shown == *o.shown && design == o.design &&
                   viewport == o.viewport && width == o.width && height == o.height && prismatic == o.prismatic;
        }
    };
    // A layer drawn once into a float target of the colour target's size and laid from there.
    struct LayerCache {
        std::optional<gpu::Texture> texture;
        std::optional<gpu::Framebuffer> target;
        bool valid = false;
    };
    // With `only`, the cache outside that rectangle holds what the layer draws there now.
    [[nodiscard]] bool draw_layer(const DrawContext& ctx, LayerCache& cache, bool same, const gpu::Program& program,
                                  std::string_view label, std::optional<PixelBox> only = std::nullopt);

    std::shared_ptr<const BindGroupLayout> layout_;
    std::shared_ptr<gpu::Buffer> uniform_;
    std::shared_ptr<const BindGroup> bind_group_;
    std::array<std::optional<gpu::Program>, 4> programs_;
    std::optional<gpu::VertexArray> vao_;
    std::array<std::optional<gpu::Program>, 2> ticks_programs_;    // plain, prismatic
    std::array<std::optional<gpu::Program>, 2> readout_programs_;  // plain, prismatic
    LayerCache ticks_, readout_;
    std::optional<TicksKey> ticks_for_;
    std::optional<ReadoutKey> readout_for_;
    std::optional<AngularSideGaugeUniform> kept_;
    DrawStats stats_;
};

}  // namespace kelvo
