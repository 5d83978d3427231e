#include "video/mpv/video_shaders.h"

namespace corvanta::video::mpv {

namespace {
// Two triangles over rect (x_min, y_min top, x_max, y_max bottom); uv (0, 0) at the top-left, so
// the frame's first row is drawn at the top.
constexpr std::string_view k_quad = R"(
layout(location = 0) out vec2 v_uv;
void main() {
    const vec2 corner[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(1, 0), vec2(1, 1), vec2(0, 1));
    vec2 c = corner[gl_VertexID];
    v_uv = c;
    gl_Position = vec4(mix(u.rect.x, u.rect.z, c.x), mix(u.rect.y, u.rect.w, c.y), 0.0, 1.0);
}
)";

constexpr std::string_view k_plain_block = R"(#version 450
layout(std140, binding = 2) uniform Uniforms { vec4 rect; } u;
)";

constexpr std::string_view k_plain_fragment = R"(#version 450
layout(binding = 0) uniform sampler2D video_texture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 colour;
void main() { colour = texture(video_texture, v_uv); }
)";

constexpr std::string_view k_stitch_block = R"(
layout(std140, binding = 2) uniform Uniforms {
    vec4 rect;
    vec4 mode;
    vec4 out0;
    vec4 out1;
    vec4 out2;
    Lens lens_a;
    Lens lens_b;
} u;
)";

constexpr std::string_view k_stitch_fragment = R"(
layout(binding = 0) uniform sampler2D video_texture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 colour;

float luma(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }

vec3 sample_rgb(vec2 p) {
    vec2 size = vec2(textureSize(video_texture, 0));
    vec2 uv = p / size;
    vec2 dx = vec2(1.0 / size.x, 0.0);
    vec2 dy = vec2(0.0, 1.0 / size.y);
    vec3 c = textureLod(video_texture, uv, 0.0).rgb;
    float around = luma(textureLod(video_texture, uv - dx, 0.0).rgb) + luma(textureLod(video_texture, uv + dx, 0.0).rgb) +
                   luma(textureLod(video_texture, uv - dy, 0.0).rgb) + luma(textureLod(video_texture, uv + dy, 0.0).rgb);
    float y = luma(c);
    return c + vec3(sharpen(y, around) - y);
}

vec3 stitched_rgb(vec2 uv) {
    float aspect = u.mode.z;
    vec3 local = perspective_dir(uv.x, uv.y * aspect, 1.0, aspect, u.out1.w, u.mode.y);
    vec3 d = mat3(u.out0.xyz, u.out1.xyz, u.out2.xyz) * local;
    vec4 pa = lens_project_rs(u.lens_a, d);
    vec4 pb = lens_project_rs(u.lens_b, d);
    bool a = pa.w > 0.5;
    bool b = pb.w > 0.5;
    if (a && b) {
        float wa = lens_a_weight(pa.z, pb.z, u.out2.w);
        return sample_rgb(pa.xy) * wa + sample_rgb(pb.xy) * (1.0 - wa);
    }
    if (a) return sample_rgb(pa.xy);
    if (b) return sample_rgb(pb.xy);
    return vec3(0.0);
}

void main() {
    if (u.mode.x <= 0.5) {
        colour = texture(video_texture, v_uv);
    } else {
        colour = vec4(clamp(stitched_rgb(v_uv), 0.0, 1.0), 1.0);
    }
}
)";
}  // namespace

std::string_view video_plain_vertex() {
    static const std::string text = std::string(k_plain_block) + std::string(k_quad);
    return text;
}

std::string_view video_plain_fragment() { return k_plain_fragment; }

std::string video_stitch_vertex(std::string_view core) {
    return "#version 450\n" + std::string(core) + std::string(k_stitch_block) + std::string(k_quad);
}

std::string video_stitch_fragment(std::string_view core) {
    return "#version 450\n" + std::string(core) + std::string(k_stitch_block) + std::string(k_stitch_fragment);
}

}  // namespace corvanta::video::mpv
