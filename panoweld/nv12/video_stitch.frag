// Preview host: the side-by-side lens frame in one RGBA texture, stitched per output pixel into
// the current view, or shown unchanged for a plain clip.
layout(binding = 0) uniform sampler2D video_texture;

layout(std140, binding = 2) uniform Uniforms {
    vec4 rect;
    vec4 mode;  // x: 1 stitch, 0 plain; y: k; z: output height / width
    vec4 out0;  // out_to_rig column 0
    vec4 out1;  // column 1, w: the view's edge radius
    vec4 out2;  // column 2, w: the blend band
    Lens lens_a;
    Lens lens_b;
} uniforms;

layout(location = 0) in vec2 frag_uv;
layout(location = 0) out vec4 frag_colour;

const vec3 LUMA = vec3(0.2126, 0.7152, 0.0722);

// Sharpening changes brightness, not colour.
vec3 sample_rgb(vec2 p) {
    vec2 size = vec2(textureSize(video_texture, 0));
    vec2 uv = p / size;
    vec2 dx = vec2(1.0 / size.x, 0.0);
    vec2 dy = vec2(0.0, 1.0 / size.y);
    vec3 c = textureLod(video_texture, uv, 0.0).rgb;
    float around = dot(textureLod(video_texture, uv - dx, 0.0).rgb, LUMA) +
                   dot(textureLod(video_texture, uv + dx, 0.0).rgb, LUMA) +
                   dot(textureLod(video_texture, uv - dy, 0.0).rgb, LUMA) +
                   dot(textureLod(video_texture, uv + dy, 0.0).rgb, LUMA);
    float y = dot(c, LUMA);
    return c + vec3(sharpen(y, around) - y);
}

vec3 stitched_rgb(vec2 uv) {
    float aspect = uniforms.mode.z;
    vec3 local = perspective_dir(uv.x, uv.y * aspect, 1.0, aspect, uniforms.out1.w, uniforms.mode.y);
    vec3 d = mat3(uniforms.out0.xyz, uniforms.out1.xyz, uniforms.out2.xyz) * local;
    vec4 pa = lens_project_rs(uniforms.lens_a, d);
    vec4 pb = lens_project_rs(uniforms.lens_b, d);
    if (pa.w > 0.5 && pb.w > 0.5) {
        float wa = lens_a_weight(pa.z, pb.z, uniforms.out2.w);
        return sample_rgb(pa.xy) * wa + sample_rgb(pb.xy) * (1.0 - wa);
    }
    if (pa.w > 0.5) return sample_rgb(pa.xy);
    if (pb.w > 0.5) return sample_rgb(pb.xy);
    return vec3(0.0);
}

void main() {
    if (uniforms.mode.x <= 0.5) {
        frag_colour = texture(video_texture, frag_uv);
        return;
    }
    frag_colour = vec4(clamp(stitched_rgb(frag_uv), 0.0, 1.0), 1.0);
}
