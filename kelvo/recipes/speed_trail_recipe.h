#pragma once
// The speed trail recipe: one curl-noise particle effect whose density, speed, size, lifetime and
// colour follow a normalised intensity, rendered through its own engine.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/result.h"
#include "kelvo/effects/curl_noise.h"
#include "kelvo/engine/engine.h"

namespace kelvo {

inline constexpr std::uint64_t k_speed_trail_effect_id = 0xcc7c4c035b99941eull;
// What the host creates the recipe with.
inline constexpr std::uint64_t k_speed_trail_seed = 0xbeeff00dull;
inline constexpr std::uint32_t k_speed_trail_particles = 20'000;

// Every value optional: a value that is no finite number (and a range bound that is not
// positive) falls back to its default.
struct TrailStyle {
    std::optional<float> start_red, start_green, start_blue, start_alpha;
    std::optional<float> end_red, end_green, end_blue, end_alpha;
    std::optional<float> opacity;
    std::optional<float> size_low, size_high;
    std::optional<float> lifetime_low, lifetime_high;
};

struct TrailInput {
    float intensity = 0.0f;
    TrailStyle style;
};

// The starting parameters of the recipe's effect.
[[nodiscard]] CurlParams speed_trail_start_params(std::uint32_t particle_count);
// The per-frame parameters for an intensity (clamped to 0..1).
[[nodiscard]] CurlParams speed_trail_params(const TrailInput& input, std::uint32_t base_count);

class SpeedTrailRecipe {
public:
    // Needs a current GL context. A count of 0 becomes 1.
    [[nodiscard]] static corvanta::Result<std::unique_ptr<SpeedTrailRecipe>> create(gpu::Format color_format, std::uint64_t seed,
                                                                                    std::uint32_t particle_count);

    [[nodiscard]] tl::expected<void, std::string> render(const TargetView& target, const FrameTime& time,
                                                         const FrameTarget& frame, const TrailInput& input);
    // Restarts the trail from the recipe's seed; nothing happens before the first render.
    void reset();

    [[nodiscard]] CurlNoise& effect() { return effect_; }
    [[nodiscard]] KelvoEngine& engine() { return *engine_; }

private:
    SpeedTrailRecipe(std::uint64_t seed, std::uint32_t count);
    std::unique_ptr<KelvoEngine> engine_;
    CurlNoise effect_;
    std::uint64_t seed_;
    std::uint32_t base_count_;
    std::optional<std::array<float, 2>> prepared_for_;
};

}  // namespace kelvo
