/*
 * Holds the GLSL compute shaders that carry a video frame through compositing: YUV planes to RGBA,
 * the overlay blended on top, then RGBA back to planar YUV for the encoder. Each stage has an
 * 8-bit form and a 10-bit BT.2020 form, with extra outputs for 4:2:2 chroma and for YUV with
 * alpha. shader_source joins the header, the shared uniform blocks an entry asks for and its body;
 * create_composite_pipelines compiles the entries the working format needs. colour_params,
 * color_matrix_for and rotation_quarter_turns produce the values those uniform blocks expect.
 */
#include "compositor/headless/composite_shaders.h"

#include <fmt/format.h>
#include <string>

namespace corvanta::compositor::headless {

namespace {

// GLSL wants the #version line before any other code, so this piece goes first. Groups cover 16 x
// 16 texels, and an output size that is not a multiple of 16 leaves invocations beyond the edge;
// that is why each main begins with a bounds check.
constexpr std::string_view kHeader = R"(#version 450
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;
)";

// Eight 4-byte scalars, which std140 packs without gaps into 32 bytes; the data uploaded must keep
// this order. With rotation 1 the output's top-left corner reads uv (0, 1), the crop's
// bottom-left, which is a clockwise quarter turn. Flips come after the rotation is undone, so they
// act on the source's own axes: bit 1 mirrors x, bit 2 mirrors y. A crop_x of 100 and crop_w of
// 800 map uv.x 0.5 to source pixel 500.
constexpr std::string_view kTransform = R"(
layout(std140, binding = 0) uniform TransformParams {
    float crop_x;
    float crop_y;
    float crop_w;
    float crop_h;
    float src_w;
    float src_h;
    uint rotation;
    uint flip_flags;
} transform;

// Output texel centre to the source position in source pixels: undo the rotation about the
// centre, then the flips, then map into the crop.
vec2 source_position(ivec2 id, ivec2 size) {
    vec2 uv = (vec2(id) + 0.5) / vec2(size);
    if (transform.rotation == 1u) uv = vec2(uv.y, 1.0 - uv.x);
    else if (transform.rotation == 2u) uv = vec2(1.0 - uv.x, 1.0 - uv.y);
    else if (transform.rotation == 3u) uv = vec2(1.0 - uv.y, uv.x);
    if ((transform.flip_flags & 1u) != 0u) uv.x = 1.0 - uv.x;
    if ((transform.flip_flags & 2u) != 0u) uv.y = 1.0 - uv.y;
    return vec2(transform.crop_x + uv.x * transform.crop_w, transform.crop_y + uv.y * transform.crop_h);
}
)";

// to_rgb holds, in order, V to red, U to green, V to green and U to blue; the green terms are
// stored positive and subtracted in the shader. It has its own binding beside the transform block
// because yuv_to_rgba uses both at once.
constexpr std::string_view kColour = R"(
layout(std140, binding = 1) uniform ColourParams {
    vec4 to_rgb;
    vec4 luma;
    vec4 u_row;
    vec4 v_row;
} colour;
)";

// Expands 8-bit limited range: a luma byte of 16 becomes 0 and 235 becomes 1, while a chroma byte
// of 128 becomes 0. The position is normalised by the source size, so the same p addresses the
// luma plane and chroma planes of any subsampling. The mip level is given explicitly because a
// compute shader has no implicit derivatives. Results are clamped, since some YUV triples lie
// outside RGB.
constexpr std::string_view kYuvToRgba = R"(
layout(binding = 0) uniform sampler2D y_texture;
layout(binding = 1) uniform sampler2D u_texture;
layout(binding = 2) uniform sampler2D v_texture;
layout(rgba8, binding = 0) writeonly uniform image2D output_rgba;

void main() {
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(output_rgba);
    if (id.x >= size.x || id.y >= size.y) return;
    vec2 p = source_position(id, size) / vec2(transform.src_w, transform.src_h);
    float y = (textureLod(y_texture, p, 0.0).r - 0.0627451) * 1.164383;
    float u = textureLod(u_texture, p, 0.0).r - 0.501961;
    float v = textureLod(v_texture, p, 0.0).r - 0.501961;
    vec3 rgb = vec3(y + colour.to_rgb.x * v, y - colour.to_rgb.y * u - colour.to_rgb.z * v, y + colour.to_rgb.w * u);
    imageStore(output_rgba, id, vec4(clamp(rgb, 0.0, 1.0), 1.0));
}
)";

// Both inputs are fetched texel for texel, so they need the output's dimensions; nothing is scaled
// here. Half-transparent red arrives as (0.5, 0, 0, 0.5) and over white gives (1, 0.5, 0.5).
// Multiplying the overlay colour by its alpha again would darken its edges.
constexpr std::string_view kAlphaBlend = R"(
layout(binding = 0) uniform sampler2D video_texture;
layout(binding = 1) uniform sampler2D overlay_texture;
layout(rgba8, binding = 0) writeonly uniform image2D blended_output;

void main() {
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(blended_output);
    if (id.x >= size.x || id.y >= size.y) return;
    vec4 video = texelFetch(video_texture, id, 0);
    vec4 overlay = texelFetch(overlay_texture, id, 0);
    // The overlay is premultiplied: its colour already carries its alpha.
    imageStore(blended_output, id, vec4(overlay.rgb + video.rgb * (1.0 - overlay.a), 1.0));
}
)";

// Packs four neighbouring luma samples into one RGBA8 texel, so the output image is a quarter as
// wide as the picture: texel x = 2 holds pixels 8 to 11. White comes out as 0.858824 + 0.0627451 =
// 0.921569, the byte 235, which is the inverse of the expansion in yuv_to_rgba.
constexpr std::string_view kRgbaToY = R"(
layout(binding = 0) uniform sampler2D input_rgba;
layout(rgba8, binding = 0) writeonly uniform image2D y_output;

void main() {
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(y_output);
    if (id.x >= size.x || id.y >= size.y) return;
    vec4 packed_y;
    for (int k = 0; k < 4; ++k) {
        vec3 rgb = texelFetch(input_rgba, ivec2(4 * id.x + k, id.y), 0).rgb;
        packed_y[k] = dot(colour.luma.rgb, rgb) * 0.858824 + 0.0627451;
    }
    imageStore(y_output, id, packed_y);
}
)";

// Makes 4:2:0 chroma, where each sample is the mean of a 2 x 2 block and each texel packs four
// samples, covering 8 x 2 pixels. Texel (1, 3) with i = 2 starts at pixel (12, 6). Both planes are
// written in one pass and only u_output is measured, so v_output must have the same size. A full
// row value of 0.5 ends at 0.941177, the byte 240.
constexpr std::string_view kRgbaToUv = R"(
layout(binding = 0) uniform sampler2D input_rgba_uv;
layout(rgba8, binding = 0) writeonly uniform image2D u_output;
layout(rgba8, binding = 1) writeonly uniform image2D v_output;

void main() {
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(u_output);
    if (id.x >= size.x || id.y >= size.y) return;
    vec4 packed_u;
    vec4 packed_v;
    for (int i = 0; i < 4; ++i) {
        ivec2 tl = ivec2(8 * id.x + 2 * i, 2 * id.y);
        vec3 mean = (texelFetch(input_rgba_uv, tl, 0).rgb + texelFetch(input_rgba_uv, tl + ivec2(1, 0), 0).rgb +
                     texelFetch(input_rgba_uv, tl + ivec2(0, 1), 0).rgb + texelFetch(input_rgba_uv, tl + ivec2(1, 1), 0).rgb) * 0.25;
        packed_u[i] = clamp(dot(colour.u_row.rgb, mean) * 0.878431 + 0.501961, 0.0, 1.0);
        packed_v[i] = clamp(dot(colour.v_row.rgb, mean) * 0.878431 + 0.501961, 0.0, 1.0);
    }
    imageStore(u_output, id, packed_u);
    imageStore(v_output, id, packed_v);
}
)";

// The same for 4:2:2: each chroma sample is the mean of a pixel pair of one row.
constexpr std::string_view kRgbaToUv422 = R"(
layout(binding = 0) uniform sampler2D input_rgba_uv422;
layout(rgba8, binding = 0) writeonly uniform image2D u_output_422;
layout(rgba8, binding = 1) writeonly uniform image2D v_output_422;

void main() {
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(u_output_422);
    if (id.x >= size.x || id.y >= size.y) return;
    vec4 packed_u;
    vec4 packed_v;
    for (int i = 0; i < 4; ++i) {
        ivec2 l = ivec2(8 * id.x + 2 * i, id.y);
        vec3 mean = (texelFetch(input_rgba_uv422, l, 0).rgb + texelFetch(input_rgba_uv422, l + ivec2(1, 0), 0).rgb) * 0.5;
        packed_u[i] = clamp(dot(colour.u_row.rgb, mean) * 0.878431 + 0.501961, 0.0, 1.0);
        packed_v[i] = clamp(dot(colour.v_row.rgb, mean) * 0.878431 + 0.501961, 0.0, 1.0);
    }
    imageStore(u_output_422, id, packed_u);
    imageStore(v_output_422, id, packed_v);
}
)";

// The samples sit in the low 10 bits of integer textures, and the mask discards anything above
// them. Luma 64 maps to 0 and 940 to 1; chroma 512 maps to 0. Halving the luma index on both axes
// assumes 4:2:0 planes: luma pixel (101, 51) uses chroma (50, 25). No transfer curve is applied,
// so the output is still HLG-coded when alpha_blend_hdr receives it.
constexpr std::string_view kYuvToRgbaBt2020 = R"(
layout(binding = 0) uniform usampler2D y_texture_10;
layout(binding = 1) uniform usampler2D u_texture_10;
layout(binding = 2) uniform usampler2D v_texture_10;
layout(rgba16f, binding = 0) writeonly uniform image2D output_rgba_hdr;

void main() {
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(output_rgba_hdr);
    if (id.x >= size.x || id.y >= size.y) return;
    vec2 s = source_position(id, size);
    ivec2 ysize = textureSize(y_texture_10, 0);
    ivec2 csize = textureSize(u_texture_10, 0);
    // Integer textures are not filtered: the nearest source pixel.
    ivec2 iy = clamp(ivec2(s), ivec2(0), ysize - 1);
    ivec2 ic = clamp(iy / 2, ivec2(0), csize - 1);
    float y = float(texelFetch(y_texture_10, iy, 0).r & 1023u);
    float u = float(texelFetch(u_texture_10, ic, 0).r & 1023u);
    float v = float(texelFetch(v_texture_10, ic, 0).r & 1023u);
    float yp = (y - 64.0) / 876.0;
    float up = (u - 512.0) / 896.0;
    float vp = (v - 512.0) / 896.0;
    vec3 rgb = vec3(yp + 1.4746 * vp, yp - 0.1646 * up - 0.5714 * vp, yp + 1.8814 * up);
    imageStore(output_rgba_hdr, id, vec4(clamp(rgb, 0.0, 1.0), 1.0));
}
)";

constexpr std::string_view kAlphaBlendHdr = R"(
layout(binding = 0) uniform sampler2D video_texture_hdr;
layout(binding = 1) uniform sampler2D overlay_texture_hdr;
layout(rgba16f, binding = 0) writeonly uniform image2D blended_output_hdr;

const float A_H = 0.17883277;
const float B_H = 0.28466892;
const float C_H = 0.55991073;

float hlg_inverse_oetf(float v) {
    return v <= 0.5 ? v * v / 3.0 : (exp((v - C_H) / A_H) + B_H) / 12.0;
}
float hlg_oetf(float e) {
    return e <= 1.0 / 12.0 ? sqrt(3.0 * e) : A_H * log(12.0 * e - B_H) + C_H;
}
float srgb_eotf(float v) {
    return v <= 0.04045 ? v / 12.92 : pow((v + 0.055) / 1.055, 2.4);
}

void main() {
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(blended_output_hdr);
    if (id.x >= size.x || id.y >= size.y) return;
    vec4 video = texelFetch(video_texture_hdr, id, 0);
    vec4 overlay = texelFetch(overlay_texture_hdr, id, 0);
    float a = overlay.a;
    if (a < 0.001) {
        imageStore(blended_output_hdr, id, video);
        return;
    }
    vec3 vl = vec3(hlg_inverse_oetf(video.r), hlg_inverse_oetf(video.g), hlg_inverse_oetf(video.b));
    vec3 o = clamp(overlay.rgb / a, 0.0, 1.0);
    vec3 ol = vec3(srgb_eotf(o.r), srgb_eotf(o.g), srgb_eotf(o.b));
    vec3 o2020 = vec3(0.6274 * ol.r + 0.3293 * ol.g + 0.0433 * ol.b,
                      0.0691 * ol.r + 0.9195 * ol.g + 0.0114 * ol.b,
                      0.0164 * ol.r + 0.0880 * ol.g + 0.8956 * ol.b) * 0.265;
    vec3 mixed = clamp(o2020 * a + vl * (1.0 - a), 0.0, 1.0);
    imageStore(blended_output_hdr, id, vec4(hlg_oetf(mixed.r), hlg_oetf(mixed.g), hlg_oetf(mixed.b), 1.0));
}
)";

// Packs four pixels per texel like rgba_to_y, but stores integer code values from 64 to 940. The
// clamp comes before uint() because converting a negative float to unsigned is undefined in GLSL.
// The conversion drops the fraction, so a sum landing just below a whole number is stored one code
// lower; hence the care taken over greys in luma_2020.
constexpr std::string_view kRgbaToYBt2020 = R"(
layout(binding = 0) uniform sampler2D input_rgba_bt2020;
layout(rgba16ui, binding = 0) writeonly uniform uimage2D y_output_10;

// 0.2627 R + 0.6780 G + 0.0593 B, written so that a grey gives exactly its own value.
float luma_2020(vec3 c) { return c.g + 0.2627 * (c.r - c.g) + 0.0593 * (c.b - c.g); }

void main() {
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(y_output_10);
    if (id.x >= size.x || id.y >= size.y) return;
    uvec4 packed_y;
    for (int k = 0; k < 4; ++k) {
        vec3 c = texelFetch(input_rgba_bt2020, ivec2(4 * id.x + k, id.y), 0).rgb;
        float y = luma_2020(c);
        packed_y[k] = uint(clamp(y * 876.0 + 64.0, 64.0, 940.0));
    }
    imageStore(y_output_10, id, packed_y);
}
)";

// Averages the RGB of each 2 x 2 block first and takes luma from that mean, so both colour
// differences belong to the same colour. The divisors are the factors yuv_to_rgba_bt2020
// multiplies by, which makes the two shaders inverses apart from rounding and subsampling. Pure
// blue has luma 0.0593, so up = 0.9407 / 1.8814 = 0.5 and the code is 960; a grey gives 512 in
// both planes.
constexpr std::string_view kRgbaToUvBt2020 = R"(
layout(binding = 0) uniform sampler2D input_rgba_uv_bt2020;
layout(rgba16ui, binding = 0) writeonly uniform uimage2D u_output_10;
layout(rgba16ui, binding = 1) writeonly uniform uimage2D v_output_10;

float luma_2020(vec3 c) { return c.g + 0.2627 * (c.r - c.g) + 0.0593 * (c.b - c.g); }

void main() {
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(u_output_10);
    if (id.x >= size.x || id.y >= size.y) return;
    uvec4 packed_u;
    uvec4 packed_v;
    for (int i = 0; i < 4; ++i) {
        ivec2 tl = ivec2(8 * id.x + 2 * i, 2 * id.y);
        vec3 m = (texelFetch(input_rgba_uv_bt2020, tl, 0).rgb + texelFetch(input_rgba_uv_bt2020, tl + ivec2(1, 0), 0).rgb +
                  texelFetch(input_rgba_uv_bt2020, tl + ivec2(0, 1), 0).rgb +
                  texelFetch(input_rgba_uv_bt2020, tl + ivec2(1, 1), 0).rgb) * 0.25;
        float y = luma_2020(m);
        float up = (m.b - y) / 1.8814;
        float vp = (m.r - y) / 1.4746;
        packed_u[i] = uint(clamp(up * 896.0 + 512.0, 64.0, 960.0));
        packed_v[i] = uint(clamp(vp * 896.0 + 512.0, 64.0, 960.0));
    }
    imageStore(u_output_10, id, packed_u);
    imageStore(v_output_10, id, packed_v);
}
)";

// Writes four full-resolution planes, four pixels to a texel, with no chroma subsampling. The
// input is premultiplied and the output carries straight colour, hence the division by alpha;
// nearly transparent pixels are taken as black, which gives Y 64 and chroma 512. Alpha uses the
// whole 0 to 1023 range, unlike the limited-range colour planes, so 0.5 is stored as 511. Only the
// Y image is measured, so all four must share its size.
constexpr std::string_view kRgbaToYuvaBt709 = R"(
layout(binding = 0) uniform sampler2D input_rgba_yuva;
layout(rgba16ui, binding = 0) writeonly uniform uimage2D yuva_y_output;
layout(rgba16ui, binding = 1) writeonly uniform uimage2D yuva_u_output;
layout(rgba16ui, binding = 2) writeonly uniform uimage2D yuva_v_output;
layout(rgba16ui, binding = 3) writeonly uniform uimage2D yuva_a_output;

void main() {
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(yuva_y_output);
    if (id.x >= size.x || id.y >= size.y) return;
    uvec4 y4;
    uvec4 u4;
    uvec4 v4;
    uvec4 a4;
    for (int k = 0; k < 4; ++k) {
        vec4 p = texelFetch(input_rgba_yuva, ivec2(4 * id.x + k, id.y), 0);
        float a = p.a;
        vec3 c = a > 0.001 ? p.rgb * (1.0 / a) : vec3(0.0);
        // 0.2126 R + 0.7152 G + 0.0722 B, exact for greys.
        float y = c.g + 0.2126 * (c.r - c.g) + 0.0722 * (c.b - c.g);
        y4[k] = uint(clamp(y * 876.0 + 64.0, 64.0, 940.0));
        u4[k] = uint(clamp((-0.1146 * c.r - 0.3854 * c.g + 0.5 * c.b) * 896.0 + 512.0, 64.0, 960.0));
        v4[k] = uint(clamp((0.5 * c.r - 0.4542 * c.g - 0.0458 * c.b) * 896.0 + 512.0, 64.0, 960.0));
        a4[k] = uint(clamp(a * 1023.0, 0.0, 1023.0));
    }
    imageStore(yuva_y_output, id, y4);
    imageStore(yuva_u_output, id, u4);
    imageStore(yuva_v_output, id, v4);
    imageStore(yuva_a_output, id, a4);
}
)";

// The two flags tell shader_source which shared blocks to put before the body. A body that uses
// source_position or transform needs the first, and one that reads colour needs the second;
// otherwise it does not compile.
struct EntryInfo {
    std::string_view name;
    std::string_view label;
    bool transform;
    bool colour;
    std::string_view body;
};

// Rows are found by the enumerator's numeric value, so their order must follow CompositeEntry
// exactly; a new entry needs its row at the matching place. The index is not range-checked. The
// views point at string constants, so the names handed out stay valid for the whole run.
const EntryInfo& entry_info(CompositeEntry e) {
    static const EntryInfo table[kCompositeEntryCount] = {
        {"yuv_to_rgba", "YUV to RGBA Pipeline", true, true, kYuvToRgba},
        {"alpha_blend", "Alpha Blend Pipeline", false, false, kAlphaBlend},
        {"rgba_to_y", "RGBA to Y Pipeline", false, true, kRgbaToY},
        {"rgba_to_uv", "RGBA to UV Pipeline", false, true, kRgbaToUv},
        {"yuv_to_rgba_bt2020", "BT.2020 YUV to RGBA Pipeline", true, false, kYuvToRgbaBt2020},
        {"alpha_blend_hdr", "Alpha Blend HDR Pipeline", false, false, kAlphaBlendHdr},
        {"rgba_to_y_bt2020", "BT.2020 RGBA to Y Pipeline", false, false, kRgbaToYBt2020},
        {"rgba_to_uv_bt2020", "BT.2020 RGBA to UV Pipeline", false, false, kRgbaToUvBt2020},
        {"rgba_to_yuva_bt709", "RGBA to YUVA BT.709 Pipeline", false, false, kRgbaToYuvaBt709},
        {"rgba_to_uv_422", "RGBA to UV 4:2:2 Pipeline", false, true, kRgbaToUv422},
    };
    return table[static_cast<std::size_t>(e)];
}

}  // namespace

// A recognised colour space tag decides by itself. Anything else, including unspecified, goes by
// size: 1280 x 720 is taken as BT.709 and 720 x 576 as BT.601. Either dimension is enough, so a
// portrait 608 x 1080 clip also counts as BT.709.
ColorMatrix color_matrix_for(int av_colorspace, std::uint32_t width, std::uint32_t height) {
    if (av_colorspace == 1) return ColorMatrix::Bt709;
    if (av_colorspace == 5 || av_colorspace == 6 || av_colorspace == 7) return ColorMatrix::Bt601;
    return (width >= 1280 || height >= 720) ? ColorMatrix::Bt709 : ColorMatrix::Bt601;
}

ColourParams colour_params(ColorMatrix matrix) {
    ColourParams p;
    if (matrix == ColorMatrix::Bt709) {
        p.to_rgb = {1.792741f, 0.213249f, 0.532909f, 2.112402f};
        p.luma = {0.2126f, 0.7152f, 0.0722f, 0.0f};
        p.u_row = {-0.1146f, -0.3854f, 0.5f, 0.0f};
        p.v_row = {0.5f, -0.4542f, -0.0458f, 0.0f};
    } else {
        p.to_rgb = {1.596027f, 0.391762f, 0.812968f, 2.017232f};
        p.luma = {0.299f, 0.587f, 0.114f, 0.0f};
        p.u_row = {-0.168736f, -0.331264f, 0.5f, 0.0f};
        p.v_row = {0.5f, -0.418688f, -0.081312f, 0.0f};
    }
    return p;
}

// Yields the code that source_position tests, with -90 treated as 270. Angles other than those
// listed mean no rotation.
std::uint32_t rotation_quarter_turns(std::int32_t degrees) {
    switch (degrees) {
        case 90: return 1;
        case 180:
        case -180: return 2;
        case 270:
        case -90: return 3;
        default: return 0;
    }
}

std::string_view entry_point_name(CompositeEntry e) { return entry_info(e).name; }

// The blocks go before the body because GLSL requires a declaration ahead of its use.
std::string shader_source(CompositeEntry e) {
    const auto& info = entry_info(e);
    std::string s(kHeader);
    if (info.transform) s += kTransform;
    if (info.colour) s += kColour;
    s += info.body;
    return s;
}

// Each program is stored at its enumerator's index, and skipped entries keep an empty slot, so
// callers must use only those that match the format and chroma they asked for. The 8-bit programs
// and the YUVA one are built for every format; Rgba16F adds the HDR four. The first compile error
// ends the loop and is returned, and the programs built up to then are released with the local
// result.
Result<CompositePipelines> create_composite_pipelines(WorkingFormat format, bool full_height_chroma) {
    CompositePipelines out;
    for (std::size_t i = 0; i < kCompositeEntryCount; ++i) {
        const auto e = static_cast<CompositeEntry>(i);
        const bool hdr = e == CompositeEntry::YuvToRgbaBt2020 || e == CompositeEntry::AlphaBlendHdr ||
                         e == CompositeEntry::RgbaToYBt2020 || e == CompositeEntry::RgbaToUvBt2020;
        if (hdr && format != WorkingFormat::Rgba16F) continue;
        if (e == CompositeEntry::RgbaToUv422 && !full_height_chroma) continue;
        auto program = gpu::Program::compute(fmt::format("Composite Shaders: {}", entry_point_name(e)), shader_source(e));
        if (!program) return tl::unexpected(program.error());
        out.programs[i] = std::move(*program);
    }
    return out;
}

}  // namespace corvanta::compositor::headless
