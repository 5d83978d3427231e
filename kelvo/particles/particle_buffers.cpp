/*
 * Computes the starting contents of a particle set on the host and uploads them to its GPU
 * buffers. Each particle is derived from the shape, the seed and its own index alone, so a larger
 * count keeps the earlier entries unchanged. Creation allocates four buffers of equal size, then
 * runs the same fill that a later reset can call.
 */
#include "kelvo/particles/particle_buffers.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "kelvo/particles/pcg3d.h"

namespace kelvo {

namespace {
std::span<const std::uint8_t> bytes_of(const auto& v) {
    return {reinterpret_cast<const std::uint8_t*>(v.data()), v.size() * sizeof(v[0])};
}
}  // namespace

ParticleFill particle_fill(std::uint32_t count, const SpawnShape& shape, std::uint64_t seed) {
    const auto lo = static_cast<std::uint32_t>(seed);
    const auto hi = static_cast<std::uint32_t>(seed >> 32);
    ParticleFill f;
    f.aux.resize(count);
    const bool origin = std::holds_alternative<SpawnOrigin>(shape);
    if (!origin) f.positions.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto h = rand::pcg3d(lo, hi, i);
        // The buffer holds raw 32-bit words, so 1.0 is stored by its bit pattern, not as the
        // integer 1.
        f.aux[i] = {0u, std::bit_cast<std::uint32_t>(1.0f), h[2], 0u};
        if (origin) continue;
        const float r1 = rand::unit(h[0]), r2 = rand::unit(h[1]);
        float x = 0.0f, y = 0.0f;
        if (const auto* r = std::get_if<SpawnRect>(&shape)) {
            x = r1 * (r->max[0] - r->min[0]) + r->min[0];
            y = r2 * (r->max[1] - r->min[1]) + r->min[1];
        } else if (const auto* d = std::get_if<SpawnDisc>(&shape)) {
            // The square root spreads points evenly over the area: r1 = 0.25 gives half the
            // radius, and that inner disc holds a quarter of the area.
            const float rho = std::sqrt(r1) * d->radius;
            const float theta = r2 * 6.2831855f;
            x = std::cos(theta) * rho + d->center[0];
            y = std::sin(theta) * rho + d->center[1];
        }
        f.positions[i] = {x, y, 0.0f, 0.0f};
    }
    return f;
}

corvanta::Result<std::unique_ptr<ParticleBuffers>> ParticleBuffers::create(std::uint32_t count, const SpawnShape& shape,
                                                                           std::uint64_t seed) {
    if (count == 0) return corvanta::fail("ParticleBuffers: a particle set needs at least one particle");
    // Widened before multiplying: 2^28 particles times 16 bytes is 2^32, which would wrap to 0 in
    // 32 bits.
    const std::size_t size = static_cast<std::size_t>(count) * 16;
    auto p = std::make_unique<ParticleBuffers>();
    auto make = [&](std::string_view label) { return gpu::Buffer::create(size, {}, gpu::BufferUsage::Dynamic, label); };
    auto a = make("kelvo::ParticleBuffers::pos_a");
    auto b = make("kelvo::ParticleBuffers::pos_b");
    auto v = make("kelvo::ParticleBuffers::velocity");
    auto x = make("kelvo::ParticleBuffers::aux");
    // All four results are checked before any is moved from, so a failure returns no half-built
    // set.
    for (auto* r : {&a, &b, &v, &x})
        if (!*r) return tl::unexpected(r->error());
    p->pos_a = std::move(*a);
    p->pos_b = std::move(*b);
    p->velocity = std::move(*v);
    p->aux = std::move(*x);
    p->count = count;
    p->a_is_current = true;
    // Has to follow the buffer moves and the assignment of count, which sizes the data written.
    p->initialise(shape, seed);
    return p;
}

void ParticleBuffers::initialise(const SpawnShape& shape, std::uint64_t seed) {
    const std::vector<std::uint8_t> zero(static_cast<std::size_t>(count) * 16, 0);
    velocity.update(0, zero);
    const auto fill = particle_fill(count, shape, seed);
    if (fill.positions.empty()) {
        pos_a.update(0, zero);
    } else {
        pos_a.update(0, bytes_of(fill.positions));
    }
    pos_b.update(0, zero);
    aux.update(0, bytes_of(fill.aux));
}

}  // namespace kelvo
