/*
 * Simulates a fixed pool of particles, where slot j writes to ribbon strip j. Each step splits the
 * elapsed clock time into equal sub-steps; each of these eases the intensity towards the target,
 * fills free slots up to the wanted number, then moves every occupied slot through the noise wind
 * and pushes one sample. A slot goes from Free to Active to Fading and back to Free. Spawns and
 * noise come from integer hashes of the seed, so equal inputs replay the same motion.
 */
#include "kelvo/recipes/wind_ribbons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "kelvo/effects/ribbon_strips.h"

namespace kelvo::recipes {

namespace {

// Both multipliers are odd and the xor-shifts can be undone, so different inputs never collide
// here. Zero maps to zero.
std::uint32_t avalanche(std::uint32_t a) {
    a ^= a >> 15;
    a *= 739982445u;
    a ^= a >> 12;
    a *= 695872825u;
    return a;
}

// Converting an out-of-range float to an integer is undefined in C++, hence the explicit limits.
// 2147483647.0f is really 2^31 as a float, so the upper test catches the first value that does not
// fit.
std::int32_t floor_i32(float v) {
    const float f = std::floor(v);
    if (std::isnan(f)) return 0;
    if (f <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    if (f >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(f);
}

// Slope and curvature are zero at 0 and 1, which hides the cell borders in the noise; fade(0.5) is
// 0.5.
float fade(float f) { return f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * t; }

struct Spawn {
    float u1, u2, u3;
};
// Generation is part of the hash, so a slot that spawns again gets a new place and speed. Keeping
// 24 bits lets the float hold them exactly, and each result stays in 0 up to but not including 1.
Spawn spawn_hash(std::uint32_t slot, std::uint32_t generation, std::uint64_t seed) {
    std::uint32_t a = 0u - (1918454973u * slot + 669632447u * generation + 887442657u * static_cast<std::uint32_t>(seed >> 32) +
                            1640531527u * static_cast<std::uint32_t>(seed));
    a = avalanche(a);
    a ^= a >> 15;
    constexpr float k = 1.0f / 16777216.0f;
    return {static_cast<float>((a * 0x9E3779B9u) >> 8) * k, static_cast<float>(a >> 8) * k,
            static_cast<float>((a * 0x85EBCA6Bu) >> 8) * k};
}

}  // namespace

std::size_t wanted_particles(float max_active, float v) {
    // The negated test also sends NaN to zero particles. Just above the threshold the floor of one
    // applies: with 32 at full wind, 0.01 gives 0.32, which rounds to 0 and becomes 1.
    if (!(v >= 0.005f)) return 0;
    const float n = std::round(max_active * v);
    return n >= 1.0f ? static_cast<std::size_t>(n) : 1;
}

namespace {

// The eight corner values of one lattice cell. The wind's central differences sample four points
// 0.01 apart, almost always inside one cell: the corners are hashed once and reused.
struct NoiseCell {
    std::int32_t ix = 0, iy = 0, iz = 0;
    std::uint32_t seed = 0;
    bool valid = false;
    std::array<float, 8> c{};  // index dx + 2 dy + 4 dz
};

// Refills the cell only when the lattice position or seed differs from the cached key, then blends
// the eight corners along x, y and z in turn.
float noise_in(NoiseCell& cell, float x, float y, float z, std::uint32_t seed) {
    const std::int32_t ix = floor_i32(x), iy = floor_i32(y), iz = floor_i32(z);
    if (!cell.valid || cell.ix != ix || cell.iy != iy || cell.iz != iz || cell.seed != seed) {
        const std::uint32_t b = 1918454973u * static_cast<std::uint32_t>(ix) + 669632447u * static_cast<std::uint32_t>(iy) +
                                887442657u * static_cast<std::uint32_t>(iz) + 1640531527u * seed;
        for (std::uint32_t k = 0; k < 8; ++k) {
            const std::uint32_t dx = k & 1u, dy = (k >> 1) & 1u, dz = (k >> 2) & 1u;
            // Adding the offset's multiple to the base equals hashing the neighbour's own
            // coordinates, since unsigned arithmetic wraps. Adjacent cells therefore agree on
            // shared corners, and the noise has no seams.
            const std::uint32_t a = avalanche(0u - (b + 1918454973u * dx + 669632447u * dy + 887442657u * dz));
            cell.c[k] = 2.0f * (static_cast<float>((a >> 8) ^ (a >> 23)) / 16777216.0f) - 1.0f;
        }
        cell = {ix, iy, iz, seed, true, cell.c};
    }
    const float sx = fade(x - std::floor(x)), sy = fade(y - std::floor(y)), sz = fade(z - std::floor(z));
    const auto& c = cell.c;
    return lerp(lerp(lerp(c[0], c[1], sx), lerp(c[2], c[3], sx), sy), lerp(lerp(c[4], c[5], sx), lerp(c[6], c[7], sx), sy), sz);
}

}  // namespace

float value_noise_3d(float x, float y, float z, std::uint32_t seed) {
    NoiseCell cell;
    return noise_in(cell, x, y, z, seed);
}

WindRibbons new_wind_ribbons(std::size_t slots) {
    WindRibbons w;
    w.particles.assign(slots, RibbonParticle{});
    w.seed = 1470223647ull;
    w.spawn_min_y = -0.55f;
    w.spawn_max_y = 0.75f;
    // Half the default 64 slots, which leaves room for fading ribbons to keep theirs while
    // replacements already fly.
    w.max_active = 32.0f;
    return w;
}

void WindRibbons::reset(RibbonStrips* strips) {
    last_time.reset();
    smoothed_intensity = 0.0f;
    // Generations return to 0 too, so the same spawn sequence plays again. Seed, spawn band and
    // max_active are kept.
    std::fill(particles.begin(), particles.end(), RibbonParticle{});
    if (strips) strips->clear_all();
}

bool WindRibbons::any_active() const {
    return std::any_of(particles.begin(), particles.end(),
                       [](const RibbonParticle& p) { return p.state != ParticleState::Free; });
}

// With a 1/60 s frame, a gap of 0.05 s gives 3 sub-steps and a gap of 1 s is cut to 0.25 s, giving
// 15. A shorter positive gap still gives one; a clock that stands still or runs back gives 0.
std::uint32_t WindRibbons::substeps_for(double clock_seconds, float frame_seconds) const {
    if (!(frame_seconds > 0.0f)) return 0;
    double e = last_time ? clock_seconds - *last_time : static_cast<double>(frame_seconds);
    if (!(e > 0.0)) return 0;
    e = std::min(e, 0.25);
    const double n = std::max(0.0, std::round(e / static_cast<double>(frame_seconds)));
    return n < 1.0 ? 1u : static_cast<std::uint32_t>(std::min(n, 16.0));
}

void WindRibbons::step(double clock_seconds, float frame_seconds, float target, RibbonStrips& strips) {
    // Must come before last_time is overwritten, because the count is derived from it. When it is
    // 0, last_time also stays as it was.
    const std::uint32_t n = substeps_for(clock_seconds, frame_seconds);
    if (n == 0) return;
    const double e = std::min(last_time ? clock_seconds - *last_time : static_cast<double>(frame_seconds), 0.25);
    last_time = clock_seconds;
    // Dividing by the actual count makes the sub-steps cover e exactly; when the count is capped
    // at 16 they grow longer than a frame.
    const double h = e / n;
    const auto hf = static_cast<float>(h);
    // Exponential easing with a 0.7 s time constant: about 63% of the gap closes in 0.7 simulated
    // seconds, however that time is divided.
    const float k = std::exp(-hf / 0.7f);
    // NaN has to be replaced here, as std::clamp would let it through and smoothed_intensity could
    // not recover from it.
    const float clamped = std::isnan(target) ? 0.0f : std::clamp(target, 0.0f, 1.0f);
    const std::uint32_t s1 = static_cast<std::uint32_t>(seed) ^ 0xC0FFEE11u;
    const std::uint32_t s2 = s1 + 20973u;

    for (std::uint32_t i = 1; i <= n; ++i) {
        // The last sub-step lands on clock_seconds: at clock 10 with e = 0.05 and three sub-steps,
        // the samples fall at about 9.967, 9.983 and 10.
        const double sample_time = clock_seconds - e + i * h;
        smoothed_intensity += (clamped - smoothed_intensity) * (1.0f - k);
        const float v = std::clamp(smoothed_intensity, 0.0f, 1.0f);
        const std::size_t want = wanted_particles(max_active, v);
        if (particles.empty()) continue;
        const float g = 0.14f + 0.36f * v;
        const float r = 1.0f + 2.2f * v;

        // Fading ribbons are not counted, so a replacement can start while they die out. A falling
        // intensity removes nothing; it only stops new spawns until enough ribbons have left on
        // the right.
        std::size_t active = static_cast<std::size_t>(std::count_if(
            particles.begin(), particles.end(), [](const RibbonParticle& p) { return p.state == ParticleState::Active; }));
        for (std::size_t j = 0; j < particles.size() && active < want; ++j) {
            auto& p = particles[j];
            if (p.state != ParticleState::Free) continue;
            const auto u = spawn_hash(static_cast<std::uint32_t>(j), p.generation + 1, seed);
            p.x = -1.25f - 0.25f * u.u1;
            p.y = spawn_min_y + u.u2 * (spawn_max_y - spawn_min_y);
            p.speed_factor = 0.85f + 0.3f * u.u3;
            p.generation += 1;
            p.state = ParticleState::Active;
            strips.clear_strip(static_cast<std::uint32_t>(j));
            ++active;
        }

        const auto t1 = static_cast<float>(0.35 * sample_time);
        const float t2 = 1.7f * t1;
        // One cache per octave: they differ in seed and position, so a shared one would be
        // refilled at each switch. Both start cold in every sub-step.
        NoiseCell first, second;
        auto psi = [&](float X, float Y) {
            return noise_in(first, X, Y, t1, s1) + 0.5f * noise_in(second, 2.13f * X + 17.3f, 2.13f * Y + 11.9f, t2, s2);
        };
        for (std::size_t j = 0; j < particles.size(); ++j) {
            auto& p = particles[j];
            if (p.state == ParticleState::Free) continue;
            const float X = 1.6f * p.x, Y = 1.6f * p.y;
            // Central differences over a span of 0.02. The wind follows the gradient of psi turned
            // by a quarter, so it circles around the noise's hills; the steady drift to the right
            // is added to x only.
            const float dy = (psi(X, Y + 0.01f) - psi(X, Y - 0.01f)) / 0.02f;
            const float dx = (psi(X + 0.01f, Y) - psi(X - 0.01f, Y)) / 0.02f;
            p.x += (dy * g + p.speed_factor * r) * hf;
            p.y += -2.2f * dx * g * hf;
            strips.push_sample(static_cast<std::uint32_t>(j), p.x, p.y, static_cast<float>(sample_time));
            if (p.state == ParticleState::Fading) {
                if (p.fade_steps > 1) {
                    --p.fade_steps;
                } else {
                    p.state = ParticleState::Free;
                    p.fade_steps = 0;
                    strips.clear_strip(static_cast<std::uint32_t>(j));
                }
            } else if (p.x > 1.25f) {
                p.state = ParticleState::Fading;
                // Counted in sub-steps, not seconds: the ribbon keeps moving and pushing samples
                // for 50 more, and the last of them frees the slot and empties its strip.
                p.fade_steps = 50;
            }
        }
    }
}

}  // namespace kelvo::recipes
