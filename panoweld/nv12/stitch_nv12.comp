// Export host: two lenses side by side in NV12 textures to one video-range NV12 picture. Each
// invocation writes a block of 4 x 2 pixels: two luma words and one chroma word.
layout(local_size_x = 8, local_size_y = 8) in;

layout(std140, binding = 0) uniform Params {
    vec4 c0;    // out_to_rig column 0
    vec4 c1;    // column 1, w: the view's edge radius
    vec4 c2;    // column 2, w: the blend band
    vec4 size;  // W, H, k, 1 for a full-range source
    Lens lens_a;
    Lens lens_b;
} params;

layout(binding = 1) uniform sampler2D tex_y;
layout(binding = 2) uniform sampler2D tex_uv;
layout(std430, binding = 4) buffer OutY { uint out_y[]; };
layout(std430, binding = 5) buffer OutUV { uint out_uv[]; };

vec3 sample_yuv(vec2 p) {
    vec2 size = vec2(textureSize(tex_y, 0));
    vec2 uv = p / size;
    vec2 dx = vec2(1.0 / size.x, 0.0);
    vec2 dy = vec2(0.0, 1.0 / size.y);
    vec2 chroma = textureLod(tex_uv, uv, 0.0).rg;
    float around = textureLod(tex_y, uv - dx, 0.0).r + textureLod(tex_y, uv + dx, 0.0).r +
                   textureLod(tex_y, uv - dy, 0.0).r + textureLod(tex_y, uv + dy, 0.0).r;
    float luma = sharpen(textureLod(tex_y, uv, 0.0).r, around);
    return vec3(luma, chroma);
}

vec3 stitched(float u, float v) {
    vec3 local = perspective_dir(u, v, params.size.x, params.size.y, params.c1.w, params.size.z);
    vec3 d = mat3(params.c0.xyz, params.c1.xyz, params.c2.xyz) * local;
    vec4 pa = lens_project_rs(params.lens_a, d);
    vec4 pb = lens_project_rs(params.lens_b, d);
    vec3 yuv;
    if (pa.w > 0.5 && pb.w > 0.5) {
        float wa = lens_a_weight(pa.z, pb.z, params.c2.w);
        yuv = sample_yuv(pa.xy) * wa + sample_yuv(pb.xy) * (1.0 - wa);
    } else if (pa.w > 0.5) {
        yuv = sample_yuv(pa.xy);
    } else if (pb.w > 0.5) {
        yuv = sample_yuv(pb.xy);
    } else {
        return vec3(16.0 / 255.0, 0.5, 0.5);
    }
    if (params.size.w > 0.5) yuv = vec3(16.0 / 255.0 + yuv.x * 219.0 / 255.0, 0.5 + (yuv.yz - 0.5) * 224.0 / 255.0);
    return yuv;
}

// Halves go to the even neighbour: 127.5 becomes 128.
uint to_byte(float x) { return uint(clamp(roundEven(x * 255.0), 0.0, 255.0)); }

void main() {
    uint W = uint(params.size.x);
    uint H = uint(params.size.y);
    uint x0 = gl_GlobalInvocationID.x * 4u;
    uint y0 = gl_GlobalInvocationID.y * 2u;
    if (x0 >= W || y0 >= H) return;
    vec2 block0 = vec2(0.0);
    vec2 block1 = vec2(0.0);
    for (uint r = 0u; r < 2u; ++r) {
        uint word = 0u;
        for (uint c = 0u; c < 4u; ++c) {
            vec3 p = stitched(float(x0 + c) + 0.5, float(y0 + r) + 0.5);
            word |= to_byte(p.x) << (8u * c);
            if (c < 2u) block0 += p.yz;
            else block1 += p.yz;
        }
        out_y[((y0 + r) * W + x0) / 4u] = word;
    }
    block0 *= 0.25;
    block1 *= 0.25;
    out_uv[((y0 / 2u) * W + x0) / 4u] =
        to_byte(block0.x) | (to_byte(block0.y) << 8u) | (to_byte(block1.x) << 16u) | (to_byte(block1.y) << 24u);
}
