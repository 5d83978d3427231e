/*
 * Assembles one GLSL text from which the compute, vertex and fragment stages are all compiled, the
 * stage chosen by preprocessor defines. The text is two literals with the pcg3d_glsl() source
 * between them, because the noise and respawn code in the second literal calls hash functions that
 * must be defined first.
 */
#include "kelvo/effects/curl_noise_shader.h"

#include <string>

#include "kelvo/particles/pcg3d_glsl.h"

namespace kelvo {

namespace {
// The block must match CurlParams field for field: four floats, color at offset 16, four more
// 4-byte values from 32, 48 bytes in all. The #ifdef opened here is closed in k_after_hash, so the
// hash text lies inside the compute branch and neither literal compiles alone. The @kelvo-feature
// lines are markers around optional code, not plain remarks.
constexpr std::string_view k_before_hash = R"glsl(
layout(std140, binding = 8) uniform CurlParamsBlock {
    float noise_scale;
    float speed;
    float lifetime;
    float particle_size;
    vec4 color;
    uint particle_count;
    uint seed_lo;
    uint seed_hi;
    float fluid_blend;
} params;

#ifdef KELVO_COMPUTE_STAGE
layout(local_size_x = 256) in;
layout(std430, binding = 9) readonly buffer PosIn { vec4 pos_in[]; };
layout(std430, binding = 10) buffer PosOut { vec4 pos_out[]; };
layout(std430, binding = 11) buffer Velocity { vec4 velocity[]; };
layout(std430, binding = 12) buffer Aux { vec4 aux[]; };
// @kelvo-feature-begin velocity_role
layout(binding = 24) uniform sampler2D velocity_field;
// @kelvo-feature-end velocity_role
)glsl";

// curl2 takes central differences of potential and turns the gradient by 90 degrees, giving a flow
// that swirls without converging. A particle older than lifetime gets age 0 and a new place hashed
// from its index and the frame, mapped from 0..1 to -1..1 (0.75 becomes 0.5). Dividing the quad's
// x by the aspect ratio keeps discs round, and the alpha factor falls from 1 at the centre through
// 0.5 at distance 0.25 to 0 at 0.5.
constexpr std::string_view k_after_hash = R"glsl(
vec2 hash22(uint i, uint frame, uint seed) {
    uvec3 h = pcg3d(uvec3(i, frame, seed));
    return vec2(unit_of(h.x), unit_of(h.y));
}
float hash_scalar(ivec2 p) { return unit_of(pcg3d(uvec3(uint(p.x), uint(p.y), params.seed_lo)).x); }
float fade(float t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }
float value_noise(vec2 p) {
    vec2 fl = floor(p);
    ivec2 i = ivec2(fl);
    vec2 f = p - fl;
    float a = hash_scalar(i), b = hash_scalar(i + ivec2(1, 0)), c = hash_scalar(i + ivec2(0, 1)), d = hash_scalar(i + ivec2(1, 1));
    float fx = fade(f.x), fy = fade(f.y);
    return mix(mix(a, b, fx), mix(c, d, fx), fy);
}
float potential(vec2 p) {
    float s = params.noise_scale;
    vec2 w = vec2(0.1 * fx_globals.time_seconds);
    return value_noise(p * s + w) + 0.5 * value_noise(p * s * 2.03 + w * 1.7) + 0.25 * value_noise(p * s * 4.11 + w * 2.3);
}
vec2 curl2(vec2 p) {
    const float e = 1e-3;
    float dx = potential(p + vec2(e, 0.0)) - potential(p - vec2(e, 0.0));
    float dy = potential(p + vec2(0.0, e)) - potential(p - vec2(0.0, e));
    return vec2(dy, -dx) / (2.0 * e);
}

void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= params.particle_count) return;
    vec2 p = pos_in[i].xy;
    vec4 a = aux[i];
    vec2 v = curl2(p) * params.speed;
// @kelvo-feature-begin velocity_role
    vec2 field = textureLod(velocity_field, p * 0.5 + vec2(0.5), 0.0).xy * params.speed;
    v = mix(v, field, clamp(params.fluid_blend, 0.0, 1.0));
// @kelvo-feature-end velocity_role
    p = p + v * fx_globals.dt_seconds;
    a.x = a.x + fx_globals.dt_seconds;
    if (a.x > params.lifetime) {
        vec2 r = hash22(i, fx_globals.frame_index, params.seed_lo);
        p = (r - vec2(0.5)) * 2.0;
        a.x = 0.0;
    }
    pos_out[i] = vec4(p, 0.0, 0.0);
    velocity[i] = vec4(v, 0.0, 0.0);
    aux[i] = a;
}
#elif defined(KELVO_VERTEX_STAGE)
layout(location = 0) in vec2 quad_pos;
layout(location = 1) in vec4 particle_pos;
layout(location = 0) out vec2 v_uv;
void main() {
    float aspect = fx_globals.resolution.x / max(fx_globals.resolution.y, 1.0);
    vec2 offset = vec2(quad_pos.x / aspect, quad_pos.y) * params.particle_size;
    gl_Position = vec4(particle_pos.xy + offset, 0.0, 1.0);
    v_uv = quad_pos + vec2(0.5);
}
#else
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 out_color;
void main() {
    float d = distance(v_uv, vec2(0.5));
    // smoothstep(0.5, 0, d) with the edges in the order GLSL defines.
    float t = clamp((d - 0.5) / -0.5, 0.0, 1.0);
    float alpha = t * t * (3.0 - 2.0 * t);
    out_color = vec4(params.color.rgb, params.color.a * alpha);
}
#endif
)glsl";
}  // namespace

// Built on the first call and kept in a static, so the returned view stays valid for later
// callers.
std::string_view curl_noise_glsl() {
    static const std::string text = std::string(k_before_hash) + std::string(pcg3d_glsl()) + std::string(k_after_hash);
    return text;
}

}  // namespace kelvo
