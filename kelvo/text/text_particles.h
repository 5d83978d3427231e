#pragma once
// CPU side of the ember and spark particles drawn around 3-D text: spawning, stepping and instance data.
#include <cstdint>
#include <vector>

namespace kelvo::text {

struct TextParticle {
    float color[4];
    float position[3];
    float velocity[3];
    float life;
    float lifetime;
    float size;
};
static_assert(sizeof(TextParticle) == 52);

struct TextParticleSpawn {
    float color[4] = {1, 1, 1, 1};
    float color2[4] = {0, 0, 0, 0};  // not read by spawning
    float velocity[3] = {0, 0, 0};
    float spread[3] = {0, 0, 0};
    float size = 0.05f;
    float lifetime = 1.0f;
};
static_assert(sizeof(TextParticleSpawn) == 64);

struct ParticleInstance {
    float pos_size[4];
    float color[4];
};
static_assert(sizeof(ParticleInstance) == 32);

class TextParticleSystem {
public:
    static constexpr std::size_t kCapacity = 256;

    TextParticleSystem();

    // Adds up to `count` particles; stops once the system is full.
    void spawn(const float origin[3], std::uint32_t count, const TextParticleSpawn& params);
    void simulate(float dt, const float acceleration[3]);
    // Living particles as instances with their colours faded by age.
    std::vector<ParticleInstance> instances() const;

    const std::vector<TextParticle>& particles() const { return particles_; }
    std::uint32_t random_state() const { return state_; }

    // One xorshift32 draw (shifts 13, 17, 5).
    static std::uint32_t xorshift(std::uint32_t state);

private:
    std::vector<TextParticle> particles_;
    std::uint32_t state_ = 42;
};

}  // namespace kelvo::text
