#pragma once
// The curl-noise effect's 48-byte parameter record (also its shader's uniform block) and its
// value-tree form.
#include <array>
#include <cstdint>

#include "core/json/error.h"
#include "core/json/value.h"

namespace kelvo {

struct CurlParams {
    float noise_scale = 3.0f;
    float speed = 0.3f;
    float lifetime = 1.5f;
    float particle_size = 0.007f;
    std::array<float, 4> color{0.6f, 0.8f, 1.0f, 0.4f};
    std::uint32_t particle_count = 1;
    std::uint32_t seed_lo = 0xc0ffee00u;
    std::uint32_t seed_hi = 0;
    float fluid_blend = 0.0f;
    bool operator==(const CurlParams&) const = default;
};
static_assert(sizeof(CurlParams) == 48);

// Object form (all nine keys required, unknown keys skipped) or array form of exactly nine values.
[[nodiscard]] corvanta::json::ReadResult<CurlParams> read_curl_params(const corvanta::json::Value& value);
// An object of the nine keys in declared order, "color" as an array of four numbers.
[[nodiscard]] corvanta::json::Value write_curl_params(const CurlParams& params);

}  // namespace kelvo
