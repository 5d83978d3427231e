#pragma once
// Temporal anti-aliasing: blends the current frame with its own reprojected, neighbourhood-clamped
// history kept in two ping-pong targets.
#include <cstdint>

#include "core/result.h"
#include "gpu/binding.h"
#include "gpu/resources.h"

namespace kelvo::text {

struct TaaSettings {
    float alpha = 0.18f;  // weight of the current frame
    bool enabled = true;
    bool clamp_neighbourhood = true;
};

struct TaaUniforms {
    float alpha;
    float enabled;
    float clamp_neighbourhood;
    float pad0;
    float motion_uv[2];
    float velocity_mode;
    float pad1;
};
static_assert(sizeof(TaaUniforms) == 32);

TaaUniforms make_taa_uniforms(const TaaSettings& settings, bool history_valid, float motion_u, float motion_v, bool has_velocity);

class TaaResolve {
public:
    // `current` is read by every later encode until the next resize; the caller keeps it alive.
    static corvanta::Result<TaaResolve> create(const corvanta::gpu::Texture& current, std::uint32_t width, std::uint32_t height);
    // A new size recreates both histories and invalidates them; any size rebinds the current frame.
    corvanta::Status resize(const corvanta::gpu::Texture& current, std::uint32_t width, std::uint32_t height);
    // `velocity` (two channels, half the NDC velocity per pixel) may be null.
    corvanta::Status encode(const corvanta::gpu::Texture* velocity, const corvanta::gpu::Framebuffer& output,
                            const TaaSettings& settings, float motion_u = 0.0f, float motion_v = 0.0f);

    // The next encode starts a new history (the picture jumped: nothing before it should linger).
    void restart() { history_valid_ = false; }
    bool history_valid() const { return history_valid_; }
    bool writes_history_b() const { return write_b_; }
    const corvanta::gpu::Texture& history_a() const { return history_a_; }
    const corvanta::gpu::Texture& history_b() const { return history_b_; }

private:
    corvanta::Status make_histories();

    corvanta::gpu::Program program_;
    corvanta::gpu::Sampler sampler_;
    corvanta::gpu::Sampler velocity_sampler_;
    corvanta::gpu::VertexArray empty_vao_;
    corvanta::gpu::Texture history_a_, history_b_, velocity_dummy_;
    corvanta::gpu::Framebuffer fb_a_, fb_b_;
    std::uint32_t current_ = 0;  // GL name of the current-frame texture
    std::uint32_t width_ = 0, height_ = 0;
    bool write_b_ = true;
    bool history_valid_ = false;
};

}  // namespace kelvo::text
