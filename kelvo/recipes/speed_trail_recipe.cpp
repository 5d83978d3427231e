/*
 * Turns an intensity and optional style values into curl-noise parameters and runs that single
 * effect through an engine the recipe owns. The engine is prepared with fixed starting parameters
 * when the resolution is new, and then runs with parameters worked out afresh for the frame. Both
 * parameter sets use the same noise seed and floor the particle count at 1.
 */
#include "kelvo/recipes/speed_trail_recipe.h"

#include <algorithm>
#include <cmath>

namespace kelvo {

namespace {

// Testing for finiteness after presence keeps a NaN style value out of the blends below, where it
// would spread to the whole result.
float value_or(const std::optional<float>& v, float fallback) { return v && std::isfinite(*v) ? *v : fallback; }
float colour_or(const std::optional<float>& v, float fallback) { return std::clamp(value_or(v, fallback), 0.0f, 1.0f); }
float positive_or(const std::optional<float>& v, float fallback) { return v && std::isfinite(*v) && *v > 0.0f ? *v : fallback; }
float lerp(float a, float b, float x) { return a + (b - a) * x; }

}  // namespace

CurlParams speed_trail_start_params(std::uint32_t particle_count) {
    CurlParams p;
    p.noise_scale = 3.0f;
    p.speed = 0.3f;
    p.lifetime = 1.5f;
    p.particle_size = 0.007f;
    p.color = {0.6f, 0.8f, 1.0f, 0.4f};
    p.particle_count = std::max<std::uint32_t>(particle_count, 1);
    p.seed_lo = 0xc0ffee00u;
    p.seed_hi = 0;
    p.fluid_blend = 0.0f;
    return p;
}

CurlParams speed_trail_params(const TrailInput& input, std::uint32_t base_count) {
    // Infinity counts as no intensity, not as full: it becomes 0, just like NaN.
    const float x = std::isfinite(input.intensity) ? std::clamp(input.intensity, 0.0f, 1.0f) : 0.0f;
    const auto& s = input.style;
    const std::uint32_t n = std::max<std::uint32_t>(base_count, 1);
    CurlParams p;
    p.noise_scale = 2.2f + 2.3f * x;
    p.speed = 0.25f + 1.15f * x;
    // Low and high are not put in order, so a style whose low exceeds its high simply makes the
    // value shrink as intensity rises. With the defaults, half intensity gives 1.7.
    p.lifetime = lerp(positive_or(s.lifetime_low, 1.2f), positive_or(s.lifetime_high, 2.2f), x);
    p.particle_size = lerp(positive_or(s.size_low, 0.005f), positive_or(s.size_high, 0.012f), x);
    const float opacity = colour_or(s.opacity, 1.0f);
    p.color = {lerp(colour_or(s.start_red, 0.35f), colour_or(s.end_red, 1.0f), x),
               lerp(colour_or(s.start_green, 0.6f), colour_or(s.end_green, 0.45f), x),
               lerp(colour_or(s.start_blue, 1.0f), colour_or(s.end_blue, 0.18f), x),
               lerp(colour_or(s.start_alpha, 0.35f), colour_or(s.end_alpha, 0.7f), x) * opacity};
    // The quiet end uses at most 2000 particles: a base of 20000 gives 2000 at intensity 0, 11000
    // at one half and 20000 at 1. A base below 2000 stays constant.
    const float low = static_cast<float>(std::min<std::uint32_t>(n, 2000));
    const float count = std::trunc(lerp(low, static_cast<float>(n), x));
    // Capping at n matters because a count above 2^24 may round up when it passes through float.
    p.particle_count = std::min(n, std::max<std::uint32_t>(1, static_cast<std::uint32_t>(count)));
    p.seed_lo = 0xc0ffee00u;
    p.seed_hi = 0;
    p.fluid_blend = 0.0f;
    return p;
}

// Leaves engine_ null, which render() and engine() dereference; create() fills it before handing
// the object out.
SpeedTrailRecipe::SpeedTrailRecipe(std::uint64_t seed, std::uint32_t count)
    : effect_(k_speed_trail_effect_id, speed_trail_start_params(count), seed, SpawnRect{{-1.0f, -1.0f}, {1.0f, 1.0f}}),
      seed_(seed),
      base_count_(std::max<std::uint32_t>(count, 1)) {}

corvanta::Result<std::unique_ptr<SpeedTrailRecipe>> SpeedTrailRecipe::create(gpu::Format color_format, std::uint64_t seed,
                                                                             std::uint32_t particle_count) {
    auto engine = KelvoEngine::create(color_format);
    if (!engine) return tl::unexpected(engine.error());
    // A plain new is used because the constructor is private and std::make_unique could not reach
    // it.
    std::unique_ptr<SpeedTrailRecipe> r(new SpeedTrailRecipe(seed, particle_count));
    r->engine_ = std::move(*engine);
    return r;
}

tl::expected<void, std::string> SpeedTrailRecipe::render(const TargetView& target, const FrameTime& time,
                                                         const FrameTarget& frame, const TrailInput& input) {
    // The slot holds a pointer to effect_, so the parameter changes made further down reach the
    // engine without rebuilding the array.
    const EffectSlot slots[] = {{true, &effect_}};
    if (!prepared_for_ || *prepared_for_ != frame.resolution) {
        // Going back to the starting parameters makes preparation independent of whatever
        // intensity the previous frame had.
        effect_.curl_params = speed_trail_start_params(base_count_);
        if (auto s = engine_->prepare(slots, frame.resolution); !s) return tl::unexpected(s.error().to_string());
        // Recorded only after preparation succeeded, so a failed attempt is repeated on the next
        // call instead of running unprepared.
        prepared_for_ = frame.resolution;
    }
    effect_.curl_params = speed_trail_params(input, base_count_);
    if (auto s = engine_->run(slots, target, time, frame); !s) return tl::unexpected(s.error().message);
    return {};
}

void SpeedTrailRecipe::reset() {
    if (!prepared_for_) return;
    // Every ping-pong pair the pool knows from the schedule gets the same selector, whatever frame
    // the reset falls on, before the effect itself restarts from the seed the constructor used.
    for (const auto& name : engine_->schedule().ping_pong_names)
        if (auto pair = engine_->pool().ping_pong_pair(name)) (*pair)->selector = 1;
    effect_.reset(ResetContext{}, seed_);
}

}  // namespace kelvo
