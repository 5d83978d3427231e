/*
 * Writes the enabled lights into a flat float array at 16 floats per light, leaving zeros for the
 * disabled ones.
 */
#include "kelvo/text/area_lights.h"

#include <bit>
#include <cmath>

namespace kelvo::text {

LightingUniform pack_lighting_uniform(const std::array<AreaLight, 4>& lights) {
    LightingUniform u{};
    int count = 0;
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const auto& l = lights[i];
        if (!l.enabled) continue;
        float* s = u.data() + i * 16;
        s[0] = l.position[0], s[1] = l.position[1], s[2] = l.position[2], s[3] = l.half_width;
        s[4] = l.right[0], s[5] = l.right[1], s[6] = l.right[2], s[7] = l.half_height;
        s[8] = l.up[0], s[9] = l.up[1], s[10] = l.up[2], s[11] = 1.0f;
        s[12] = l.color[0], s[13] = l.color[1], s[14] = l.color[2], s[15] = l.two_sided ? 1.0f : 0.0f;
        ++count;
    }
    // Disabled lights leave gaps, so this isn't the last used slot: lights 0 and 2 alone give 2
    // here, with slots starting at u[0] and u[32].
    u[64] = static_cast<float>(count);
    return u;
}

}  // namespace kelvo::text
