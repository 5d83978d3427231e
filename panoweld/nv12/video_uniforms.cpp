/*
 * Packs the rectangle, the aspect and any stitch parameters into 84 floats at fixed offsets;
 * without parameters, u[4] and the lens slots stay 0.
 */
#include "panoweld/nv12/video_uniforms.h"

#include <cstring>

namespace panoweld::nv12 {

std::array<float, 84> pack_video_uniforms(const std::optional<rig::StitchParams>& params, const std::array<float, 4>& rect,
                                          float aspect) {
    std::array<float, 84> u{};
    std::memcpy(&u[0], rect.data(), 16);
    u[6] = aspect;
    if (!params) return u;
    u[4] = 1.0f;
    u[5] = params->k;
    std::memcpy(&u[8], params->c0.data(), 16);
    std::memcpy(&u[12], params->c1.data(), 16);
    std::memcpy(&u[16], params->c2.data(), 16);
    // 128 bytes are 32 floats: lens A fills u[20] to u[51], lens B u[52] to u[83].
    std::memcpy(&u[20], &params->lens_a, 128);
    std::memcpy(&u[52], &params->lens_b, 128);
    return u;
}

}  // namespace panoweld::nv12
