#pragma once
// The angular side gauge: one full-screen triangle whose fragment stage draws the instrument from
// a 224-byte uniform block. Four programs: plain or custom fill, base or prismatic variant.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "gpu/binding.h"
#include "gpu/resources.h"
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

    // Test hooks: the passes recorded and the programs bound.
    struct DrawStats {
        std::uint32_t passes = 0;
        std::array<std::uint32_t, 4> program_binds{};
        std::optional<GaugeProgram> last_program;
    };
    [[nodiscard]] const DrawStats& stats() const { return stats_; }

private:
    std::shared_ptr<const BindGroupLayout> layout_;
    std::shared_ptr<gpu::Buffer> uniform_;
    std::shared_ptr<const BindGroup> bind_group_;
    std::array<std::optional<gpu::Program>, 4> programs_;
    std::optional<gpu::VertexArray> vao_;
    DrawStats stats_;
};

}  // namespace kelvo
