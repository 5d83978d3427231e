#pragma once
// Curl-noise particles: a compute pass advects them through the curl of a drifting value-noise
// potential and respawns the old ones; a render pass draws one soft disc per particle.
#include <cstdint>
#include <memory>
#include <optional>

#include "gpu/binding.h"
#include "gpu/resources.h"
#include "kelvo/effects/curl_params.h"
#include "kelvo/engine/effect.h"
#include "kelvo/particles/particle_buffers.h"
#include "kelvo/util/bind_group.h"

namespace kelvo {

// Parameter documents may not ask for more particles than this: the count sizes four GPU buffers.
inline constexpr std::uint32_t k_max_particle_count = 1'000'000;

class CurlNoise : public Effect {
public:
    CurlNoise(std::uint64_t id, CurlParams params, std::uint64_t seed, SpawnShape spawn, bool velocity_role = false)
        : curl_params(params), seed(seed), spawn(spawn), velocity_role_(velocity_role), id_(id) {}

    std::uint64_t id() const override { return id_; }
    std::string_view name() const override { return "curl_noise"; }
    EffectIo io() const override { return {}; }
    EngineStatus prepare(const PrepareContext& ctx) override;
    void encode(const EncodeContext& ctx) override;
    void reset(const ResetContext& ctx, std::uint64_t seed) override;
    std::optional<corvanta::json::Value> params() const override { return write_curl_params(curl_params); }
    EngineStatus set_params(const corvanta::json::Value& value) override;
    void draw(const DrawContext& ctx) override;

    CurlParams curl_params;  // the live parameters (the effect's `params`)
    std::uint64_t seed;
    SpawnShape spawn;
    // A velocity-field provider's group 3 (velocity role only); the null field when absent.
    std::shared_ptr<const BindGroup> velocity_field;

    [[nodiscard]] ParticleBuffers* particles() { return particles_.get(); }
    [[nodiscard]] const gpu::Buffer* params_uniform() const { return uniform_.get(); }
    // The count the passes use: the parameters' count kept within [1, prepared count], so a count raised
    // between prepares never makes the compute pass write past the particle buffers.
    [[nodiscard]] std::uint32_t live_count() const;
    // Workgroups of 256 for a count.
    [[nodiscard]] static std::uint32_t workgroups(std::uint32_t count) { return count == 0 ? 1 : (count + 255) / 256; }
    void write_uniform() const;

private:
    bool velocity_role_;
    std::uint64_t id_;
    std::unique_ptr<ParticleBuffers> particles_;
    std::shared_ptr<gpu::Buffer> uniform_;
    std::shared_ptr<gpu::Buffer> quad_;
    std::shared_ptr<const BindGroup> compute_ab_;
    std::shared_ptr<const BindGroup> compute_ba_;
    std::shared_ptr<const BindGroup> render_group_;
    std::shared_ptr<const BindGroup> null_velocity_;
    std::optional<gpu::Program> compute_;
    std::optional<gpu::Program> render_;
    std::optional<gpu::VertexArray> vao_;
    std::optional<gpu::Format> output_format_;
};

}  // namespace kelvo
