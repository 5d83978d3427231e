#pragma once
// GPU storage of a fixed-size set of 2-D particles: two position buffers used in ping-pong, a
// velocity and an auxiliary buffer, one four-float entry per particle each.
#include <array>
#include <cstdint>
#include <memory>
#include <variant>

#include "core/result.h"
#include "gpu/resources.h"

namespace kelvo {

namespace gpu = corvanta::gpu;

struct SpawnRect {
    std::array<float, 2> min{};
    std::array<float, 2> max{};
};
struct SpawnDisc {
    float radius = 0.0f;
    std::array<float, 2> center{};
};
struct SpawnOrigin {};
using SpawnShape = std::variant<SpawnRect, SpawnDisc, SpawnOrigin>;

// The host-side contents `initialise` writes: positions (x, y, 0, 0) and aux (age 0, 1.0, 32
// random bits, 0), a pure function of count, shape and seed.
struct ParticleFill {
    std::vector<std::array<float, 4>> positions;  // empty for the origin shape
    std::vector<std::array<std::uint32_t, 4>> aux;
};
[[nodiscard]] ParticleFill particle_fill(std::uint32_t count, const SpawnShape& shape, std::uint64_t seed);

class ParticleBuffers {
public:
    // Needs a current GL context.
    [[nodiscard]] static corvanta::Result<std::unique_ptr<ParticleBuffers>> create(std::uint32_t count, const SpawnShape& shape,
                                                                                   std::uint64_t seed);
    // Refills all four buffers; leaves `a_is_current` alone.
    void initialise(const SpawnShape& shape, std::uint64_t seed);

    gpu::Buffer pos_a;
    gpu::Buffer pos_b;
    gpu::Buffer velocity;
    gpu::Buffer aux;
    std::uint32_t count = 0;
    bool a_is_current = true;

    [[nodiscard]] const gpu::Buffer& current() const { return a_is_current ? pos_a : pos_b; }
};

}  // namespace kelvo
