/*
 * Keeps the living particles in one vector: spawning appends, stepping ages, moves and compacts it
 * in place, and building instances only reads it. One generator state feeds the spawning, five
 * draws per particle, so the same calls in the same order give the same particles.
 */
#include "kelvo/text/text_particles.h"

#include <algorithm>

namespace kelvo::text {

TextParticleSystem::TextParticleSystem() { particles_.reserve(kCapacity); }

std::uint32_t TextParticleSystem::xorshift(std::uint32_t x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

void TextParticleSystem::spawn(const float origin[3], std::uint32_t count, const TextParticleSpawn& p) {
    // The state starts nonzero and xorshift never maps nonzero to zero, so a draw is above 0; the
    // largest states round up to exactly 1.
    auto frac = [this] {
        state_ = xorshift(state_);
        return static_cast<float>(state_) * (1.0f / 4294967296.0f);
    };
    for (std::uint32_t n = 0; n < count && particles_.size() < kCapacity; ++n) {
        const float r1 = 2 * frac() - 1, r2 = 2 * frac() - 1, r3 = 2 * frac() - 1;
        const float k4 = 0.7f + 0.6f * frac();
        const float k5 = 0.8f + 0.4f * frac();
        TextParticle q{};
        std::copy(p.color, p.color + 4, q.color);
        q.position[0] = origin[0] + r1 * p.spread[0];
        q.position[1] = origin[1] + r2 * p.spread[1];
        q.position[2] = origin[2] + r3 * p.spread[2];
        // Reusing r1 and r2 pushes a particle towards the side of the origin it starts on.
        q.velocity[0] = p.velocity[0] + 2 * r1 * p.spread[0];
        q.velocity[1] = p.velocity[1] + r2 * p.spread[1];
        q.velocity[2] = p.velocity[2];
        q.life = k4 * p.lifetime;
        q.lifetime = p.lifetime;
        q.size = k5 * p.size;
        particles_.push_back(q);
    }
}

void TextParticleSystem::simulate(float dt, const float a[3]) {
    std::size_t kept = 0;
    for (auto& q : particles_) {
        q.life -= dt;
        if (q.life <= 0.0f) continue;
        for (int k = 0; k < 3; ++k) {
            q.velocity[k] += a[k] * dt;
            q.position[k] += q.velocity[k] * dt;
        }
        // `kept` never passes the element being read, so survivors slide forward in order and no
        // unread particle is overwritten.
        particles_[kept++] = q;
    }
    particles_.resize(kept);
}

std::vector<ParticleInstance> TextParticleSystem::instances() const {
    std::vector<ParticleInstance> out;
    out.reserve(particles_.size());
    for (const auto& q : particles_) {
        // Life starts at 0.7 to 1.3 lifetimes, so the ratio can exceed 1; the clamp holds full
        // colour until it drops below.
        const float ratio = q.lifetime != 0.0f ? q.life / q.lifetime : 0.0f;
        const float t = 1.0f - std::clamp(ratio, 0.0f, 1.0f);
        const float u = 1.0f - t;
        // At half life u is 0.5: red scales by 0.5, green by 0.375 and blue by 0.25, so the colour
        // shifts towards red.
        out.push_back({{q.position[0], q.position[1], q.position[2], q.size},
                       {q.color[0] * u, q.color[1] * u * (1.0f - t / 2), q.color[2] * u * u, q.color[3] * u}});
    }
    return out;
}

}  // namespace kelvo::text
