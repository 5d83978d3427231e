#pragma once
// Wind streaks: particles drift left to right through a two-octave curl-noise wind and leave one
// trail per ribbon strip. How many fly follows a smoothed target intensity.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kelvo {
class RibbonStrips;
}

namespace kelvo::recipes {

// Particles wanted at a smoothed level v: none below 0.005, else round(max_active v), at least 1.
[[nodiscard]] std::size_t wanted_particles(float max_active, float v);

[[nodiscard]] float value_noise_3d(float x, float y, float z, std::uint32_t seed);

enum class ParticleState : std::uint32_t { Free = 0, Active = 1, Fading = 2 };

struct RibbonParticle {
    ParticleState state = ParticleState::Free;
    std::uint32_t fade_steps = 0;
    float x = -1.25f;
    float y = 0.0f;
    float speed_factor = 1.0f;
    std::uint32_t generation = 0;
};

struct WindRibbons {
    std::optional<double> last_time;
    std::vector<RibbonParticle> particles;
    std::uint64_t seed = 0;
    float spawn_min_y = -0.55f;
    float spawn_max_y = 0.75f;
    float max_active = 32.0f;
    float smoothed_intensity = 0.0f;

    // Advances by the clock time since the last call (at most 0.25 s, at most 16 sub-steps).
    void step(double clock_seconds, float frame_seconds, float target, RibbonStrips& strips);
    // Back to the creation state: no last time, level 0, every slot free; the strips emptied.
    void reset(RibbonStrips* strips = nullptr);
    [[nodiscard]] bool any_active() const;
    // Sub-steps the next call with these times would run (0 when it would do nothing).
    [[nodiscard]] std::uint32_t substeps_for(double clock_seconds, float frame_seconds) const;
};

// The voxel-luxe wind: 64 slots, seed 1470223647, band -0.55 .. 0.75, 32 particles at full wind.
[[nodiscard]] WindRibbons new_wind_ribbons(std::size_t slots = 64);

}  // namespace kelvo::recipes
