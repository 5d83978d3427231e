/*
 * Draws HUD shapes and text as instanced quads into a colour texture held by the HUD, with
 * premultiplied alpha. create loads the font, builds its atlas and makes the buffers, shaders and
 * a first 1x1 target. The two draw calls refill the shared geometry_, run its finishing passes and
 * hand it to draw_geometry, which resizes the target, uploads the instances and renders them. Each
 * completed draw clears the target first, so it replaces the previous picture. One instance is
 * four vec4s, and style.z selects the shape in the shaders.
 */
#include "kelvo/instruments/holographic_hud.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <fstream>
#include <limits>

namespace kelvo::holographic {
namespace {

namespace gpu = corvanta::gpu;

// Starting capacity in instances; draw_geometry replaces the buffer once a frame needs more.
constexpr std::size_t k_initial_instances = 2048;

// The two floats after resolution bring canvas to offset 16, and padding2 fills the last 16-byte
// slot. Both the order and the sizes must match the std140 block, as the bytes are copied straight
// into the uniform buffer.
struct Globals {
    float resolution[2];
    float scale;
    float padding;
    float canvas[2];
    float padding2[2];
};
static_assert(sizeof(Globals) == 32);

// Both stages read the same uniform block; it mirrors Globals above.
constexpr const char* k_globals = R"(#version 450
layout(std140, binding = 0) uniform Globals {
    vec2 resolution;
    float scale;
    float padding;
    vec2 canvas;
    vec2 padding2;
} g;
)";

// Builds each quad from gl_VertexID alone, so the attributes can be per instance. Kind 0 stores
// two end points in bounds, so the quad is grown to hold stroke and glow: width 2 and glow 4 give
// a margin of 13. The canvas is centred in the target, with y pointing down. Kind 5 carries start
// and end angles in atlas_uv, which are passed on without interpolation across the quad.
constexpr const char* k_vertex_body = R"(layout(location = 0) in vec4 bounds;
layout(location = 1) in vec4 style;
layout(location = 2) in vec4 color;
layout(location = 3) in vec4 atlas_uv;
layout(location = 0) out vec2 p;
layout(location = 1) flat out vec4 v_bounds;
layout(location = 2) flat out vec4 v_style;
layout(location = 3) flat out vec4 v_color;
layout(location = 4) out vec2 v_uv;
const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(0, 1), vec2(1, 0), vec2(1, 1));
void main() {
    vec2 corner = corners[gl_VertexID % 6];
    vec2 lo = bounds.xy;
    vec2 hi = bounds.zw;
    if (style.z == 0.0) {
        float margin = style.x * 0.5 + style.y * 2.5 + 2.0;
        lo = min(bounds.xy, bounds.zw) - vec2(margin);
        hi = max(bounds.xy, bounds.zw) + vec2(margin);
    }
    p = mix(lo, hi, corner);
    vec2 pixel = (g.resolution - g.canvas * g.scale) * 0.5 + p * g.scale;
    gl_Position = vec4(pixel / g.resolution * vec2(2.0, -2.0) + vec2(-1.0, 1.0), 0.0, 1.0);
    v_bounds = bounds;
    v_style = style;
    v_color = color;
    v_uv = style.z == 5.0 ? atlas_uv.xy : mix(atlas_uv.xy, atlas_uv.zw, corner);
}
)";

// Picks a shape by style.z: 0 is a round-ended line, 1 a glyph, 4 a slanted bar, 5 an elliptical
// arc, and the rest pointed marks. Kind 5 expects bounds that already include the margin and
// subtracts it to get the radii. Its distance estimate is exact for circles: radius 50 and a point
// 60 away give 10. Past the arc's ends it measures to the nearer end point. Halo raises alpha
// without adding colour, so it darkens what lies behind.
constexpr const char* k_fragment_body = R"(layout(binding = 1) uniform sampler2D font_atlas;
layout(location = 0) in vec2 p;
layout(location = 1) flat in vec4 bounds;
layout(location = 2) flat in vec4 style;
layout(location = 3) flat in vec4 color;
layout(location = 4) in vec2 uv;
layout(location = 0) out vec4 out_color;
const float TURN = 6.28318530718;

void stroke(float d, float width, float glow_width, float aa, out float coverage, out float glow, out float halo) {
    d -= width * 0.5;
    coverage = 1.0 - smoothstep(-aa, aa, d);
    glow = exp(-max(d, 0.0) * 2.4 / max(glow_width, 0.2)) * 0.13;
    halo = (1.0 - smoothstep(1.0, 3.8, d)) * 0.48;
}

void main() {
    float aa = 0.8 / g.scale;
    float coverage = 0.0, glow = 0.0, halo = 0.0;
    float kind = style.z;
    if (kind == 0.0) {
        vec2 a = bounds.xy, b = bounds.zw, ab = b - a;
        float t = clamp(dot(p - a, ab) / max(dot(ab, ab), 0.00001), 0.0, 1.0);
        stroke(length(p - (a + ab * t)), style.x, style.y, aa, coverage, glow, halo);
    } else if (kind == 5.0) {
        float margin = style.x * 0.5 + style.y * 2.5 + 2.0;
        vec2 radius = (bounds.zw - bounds.xy) * 0.5 - vec2(margin);
        vec2 q = p - (bounds.xy + bounds.zw) * 0.5;
        float start = uv.x, end = uv.y;
        float angle = atan(q.y / radius.y, q.x / radius.x);
        float progress = mod(angle - start + 2.0 * TURN, TURN);
        float k0 = length(q / radius), k1 = length(q / (radius * radius));
        float dist = k1 > 0.00001 ? abs(k0 * (k0 - 1.0) / max(k1, 0.00001)) : min(radius.x, radius.y);
        if (progress > end - start) {
            vec2 e0 = radius * vec2(cos(start), sin(start)), e1 = radius * vec2(cos(end), sin(end));
            dist = min(length(q - e0), length(q - e1));
        }
        stroke(dist, style.x, style.y, aa, coverage, glow, halo);
    } else if (kind == 1.0) {
        float s = texture(font_atlas, uv).r;
        float edge = max(fwidth(s), 0.001);
        coverage = smoothstep(0.50 - edge, 0.50 + edge, s);
        glow = smoothstep(0.12, 0.50, s) * 0.025;
        halo = smoothstep(0.02, 0.40, s) * 0.8;
    } else if (kind == 4.0) {
        float t = clamp((p.y - bounds.y) / max(bounds.w - bounds.y, 1.0), 0.0, 1.0);
        float left = bounds.x + style.x * (1.0 - t);
        float right = left + (bounds.z - bounds.x) - style.x;
        float edge = min(min(p.x - left, right - p.x), min(p.y - bounds.y, bounds.w - p.y));
        coverage = smoothstep(-aa, aa, edge);
        glow = exp(-max(-edge, 0.0) * 2.4 / max(style.y, 0.2)) * 0.13;
    } else {
        vec2 u = (p - bounds.xy) / (bounds.zw - bounds.xy);
        float edge = kind == 2.0 ? min(u.y - abs(u.x - 0.5) * 1.8, 0.82 - u.y + abs(u.x - 0.5) * 0.36)
                                 : min(1.0 - u.y - abs(u.x - 0.5) * 2.0, u.y);
        coverage = smoothstep(-0.02, 0.02, edge);
        glow = smoothstep(-0.08, 0.04, edge) * 0.15;
    }
    float fade = color.a;
    if (style.w > 0.5)
        fade *= smoothstep(28.0, 48.0, p.x) * (1.0 - smoothstep(952.0, 972.0, p.x)) * smoothstep(12.0, 32.0, p.y) *
                (1.0 - smoothstep(418.0, 439.0, p.y));
    float light = min(1.0, coverage + glow) * fade;
    out_color = vec4(color.rgb * light, max(light, halo * fade));
}
)";

// Converts a size to whole pixels, rounding down, with at least 1. The negated test sends NaN and
// negative values to 1, and the upper bound keeps the cast defined.
std::uint32_t extent(float v) {
    if (!(v >= 1.0f)) return 1;
    if (v >= 4294967295.0f) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(v);
}

// The picture's pixels (given in target pixels) in canvas units, as draw_geometry fits the
// canvas into the target.
HudPixelGrid pixel_grid(std::array<float, 2> viewport, std::array<float, 2> canvas, std::array<float, 3> pixels) {
    // Going through extent gives the same whole-pixel size that draw_geometry asks for, so the
    // grid lines up with the target.
    const float w = static_cast<float>(extent(viewport[0])), h = static_cast<float>(extent(viewport[1]));
    const float s = std::min(w / canvas[0], h / canvas[1]);
    // Unusable input gives a default grid. Testing the sum catches a NaN or infinity in any of the
    // three values.
    if (!(pixels[2] > 0.0f) || !std::isfinite(pixels[0] + pixels[1] + pixels[2]) || !(s > 0.0f) || !std::isfinite(s)) return {};
    // Inverts the vertex shader's mapping. A 2000x1000 viewport and a 1000x400 canvas give a scale
    // of 2 and a top margin of 100, so pixel row 100 maps to canvas y 0 and one pixel is 0.5
    // units.
    return {{(pixels[0] - 0.5f * (w - canvas[0] * s)) / s, (pixels[1] - 0.5f * (h - canvas[1] * s)) / s}, pixels[2] / s};
}

std::size_t next_pow2(std::size_t v) {
    std::size_t p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Printable ASCII plus two symbols that take several bytes each; the atlas builder decodes the
// string as UTF-8.
std::string default_characters() {
    std::string s;
    for (char c = 32; c <= 126; ++c) s += c;
    return s + "°·";
}

}  // namespace

// The shared block comes first because it holds the #version line, which must precede other GLSL
// code. Index 0 is the vertex stage and index 1 the fragment stage, as create expects.
std::array<std::string, 2> holographic_shader_sources() {
    return {std::string(k_globals) + k_vertex_body, std::string(k_globals) + k_fragment_body};
}

// Needs a current GL context, since the atlas and all buffers are made here. A failure at any step
// returns a message, and the objects built so far are released by their owners.
tl::expected<std::unique_ptr<HolographicHud>, std::string> HolographicHud::create(const std::filesystem::path& asset_root,
                                                                                  gpu::TextureFormat format,
                                                                                  std::string characters) {
    const auto path = asset_root / "fonts" / "FlightDisplay-Black.ttf";
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The error_code overload reports a missing file here instead of throwing.
    if (ec) return tl::unexpected("load holographic HUD font: " + path.string() + ": " + ec.message());
    // Checked before the buffer is allocated. Exactly 64 MiB is still accepted.
    if (size > (64u << 20)) return tl::unexpected("load holographic HUD font: " + path.string() + ": file is larger than 64 MiB");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // Covers a file that could not be opened as well as one that ended early, since both leave the
    // stream failed.
    if (!in) return tl::unexpected("load holographic HUD font: " + path.string() + ": short read");

    // Glyph size and atlas width keep the FontAtlasConfig defaults of 256 and 2048. With a range
    // of 12, one pixel of distance changes the field by 1/24.
    instruments::FontAtlasConfig config;
    config.chars = characters.empty() ? default_characters() : std::move(characters);
    config.font_bytes = std::move(bytes);
    config.sdf_range_px = 12.0f;
    config.padding_px = k_hud_font_padding_px;
    auto atlas = instruments::FontAtlas::create(config);
    if (!atlas) return tl::unexpected("build holographic HUD font: " + atlas.error().to_string());

    std::unique_ptr<HolographicHud> hud(new HolographicHud());
    hud->format_ = format;
    hud->atlas_ = std::move(*atlas);
    auto uniform = gpu::Buffer::create(sizeof(Globals), {}, gpu::BufferUsage::Dynamic, "holographic_resolution");
    if (!uniform) return tl::unexpected(uniform.error().message);
    hud->uniform_ = std::move(*uniform);
    auto instances =
        gpu::Buffer::create(k_initial_instances * sizeof(HudInstance), {}, gpu::BufferUsage::Dynamic, "holographic_instances");
    if (!instances) return tl::unexpected(instances.error().message);
    hud->instance_buffer_ = std::move(*instances);
    const auto sources = holographic_shader_sources();
    auto program = gpu::Program::graphics("holographic_pipeline", sources[0], sources[1]);
    if (!program) return tl::unexpected(program.error().message);
    hud->program_ = std::move(*program);
    auto vao = gpu::VertexArray::create("holographic_instances");
    if (!vao) return tl::unexpected(vao.error().message);
    // Attributes 0 to 3 sit at byte offsets 0, 16, 32 and 48 of a HudInstance, in the order of the
    // vertex shader's locations.
    for (std::uint32_t k = 0; k < 4; ++k) vao->attribute(k, 0, 4, 16 * k);
    hud->vao_ = std::move(*vao);
    // draw_geometry dereferences color_ without a check, so a target must exist before the first
    // draw. ensure_target returns no status; an empty color_ is the sign that it failed. It reads
    // format_, which has to be set by now.
    hud->ensure_target(1, 1);
    if (!hud->color_) return tl::unexpected(std::string("holographic_color could not be created"));
    return hud;
}

// Does nothing when the size already matches, so steady frames allocate no texture.
void HolographicHud::ensure_target(std::uint32_t w, std::uint32_t h) {
    if (color_ && color_->width() == w && color_->height() == h) return;
    auto tex = gpu::Texture::create_2d(w, h, format_, "holographic_color");
    if (!tex) return;  // keeps the previous target; the GL layer reported why
    auto fb = gpu::Framebuffer::create(*tex, "holographic_color");
    if (!fb) return;
    // Both members are replaced only after both new objects exist, so the framebuffer keeps
    // referring to the texture in color_.
    color_ = std::move(*tex);
    framebuffer_ = std::move(*fb);
}

// Sets the text limits and pixel grid before filling geometry_, because the instrument receives
// them through that object. case_lines and knock_out_texts need the filled geometry and have to
// finish before its instances are uploaded.
void HolographicHud::draw_anime_instrument(std::array<float, 2> viewport, std::array<float, 2> canvas,
                                           const AnimeInstrumentFrame& frame, float least_text_size, float file_pixel,
                                           std::array<float, 3> pixels) {
    // Clearing empties the lists but keeps their capacity, so later frames can reuse the memory.
    geometry_.instances.clear();
    geometry_.text_boxes.clear();
    geometry_.least_text_size = least_text_size;
    geometry_.least_rim = 0.0f;
    // At 8 px a rim in proportion (1.56 px) left a lone orange "0" under 3:1 over snow.
    const bool raised_to_floor =
        file_pixel > 0.0f && least_text_size >= 7.99f * file_pixel && least_text_size < 8.99f * file_pixel;
    // Applies only when the least text size is about 8 file pixels. With file_pixel 0.5 and a size
    // of 4, the window is 3.995 to 4.495 and the rim becomes 0.875.
    geometry_.figure_rim = raised_to_floor ? 1.75f * file_pixel : 0.0f;
    geometry_.pixel_grid = pixel_grid(viewport, canvas, pixels);
    anime_instrument_within(geometry_, font(), frame, canvas[1]);
    geometry_.case_lines();
    geometry_.knock_out_texts();
    draw_geometry(viewport, canvas, geometry_);
}

// Follows the same sequence as draw_anime_instrument, but the rim minimum depends on file_pixel
// alone: 2 gives 3.5, and 0 gives no minimum.
void HolographicHud::draw_flight_corridor(std::array<float, 2> viewport, std::array<float, 2> canvas,
                                          const FlightCorridorFrame& frame, float least_text_size, float file_pixel) {
    geometry_.instances.clear();
    geometry_.text_boxes.clear();
    geometry_.least_text_size = least_text_size;
    geometry_.least_rim = 1.75f * file_pixel;
    // geometry_ is shared with the other instrument, whose grid would otherwise carry over into
    // this picture.
    geometry_.pixel_grid = {};
    flight_corridor(geometry_, font(), frame);
    geometry_.case_lines();
    geometry_.knock_out_texts();
    draw_geometry(viewport, canvas, geometry_);
}

// Renders the given geometry in list order, so later instances blend over earlier ones. An empty
// list still clears the target.
void HolographicHud::draw_geometry(std::array<float, 2> viewport, std::array<float, 2> canvas, const HudGeometry& geometry) {
    const std::uint32_t w = extent(viewport[0]), h = extent(viewport[1]);
    ensure_target(w, h);
    const std::size_t count = geometry.instances.size();
    const std::size_t bytes = count * sizeof(HudInstance);
    if (instance_buffer_->size() < bytes) {
        // Grows in powers of two and never shrinks.
        auto bigger = gpu::Buffer::create(next_pow2(bytes), {}, gpu::BufferUsage::Dynamic, "holographic_instances");
        // If the larger buffer cannot be made, the old one stays in place and the frame is skipped
        // before any clearing or drawing.
        if (bigger)
            instance_buffer_ = std::move(*bigger);
        else
            return;
    }
    // Takes the size from the actual target, because ensure_target may have kept an older one
    // after a failure.
    const float tw = static_cast<float>(color_->width()), th = static_cast<float>(color_->height());
    const float qx = tw / canvas[0], qy = th / canvas[1];
    // The smaller ratio fits the whole canvas. std::min returns its first argument when either is
    // NaN, so only a NaN qx needs its own case.
    Globals globals{{tw, th}, std::isnan(qx) ? qy : std::min(qx, qy), 0.0f, {canvas[0], canvas[1]}, {0, 0}};
    uniform_->update(0, {reinterpret_cast<const std::uint8_t*>(&globals), sizeof globals});
    if (count) instance_buffer_->update(0, {reinterpret_cast<const std::uint8_t*>(geometry.instances.data()), bytes});

    // Saved so the caller's clip convention can be put back at the end; the initial values are
    // OpenGL's defaults.
    GLint clip_origin = GL_LOWER_LEFT, clip_depth = GL_NEGATIVE_ONE_TO_ONE;
    glGetIntegerv(GL_CLIP_ORIGIN, &clip_origin);
    glGetIntegerv(GL_CLIP_DEPTH_MODE, &clip_depth);
    glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);  // rows top first, like every Kelvo target
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_->id());
    glViewport(0, 0, static_cast<GLsizei>(color_->width()), static_cast<GLsizei>(color_->height()));
    // The scissor test would limit the clear as well as the drawing.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    const float clear[4] = {0, 0, 0, 0};
    glClearNamedFramebufferfv(framebuffer_->id(), GL_COLOR, 0, clear);
    if (count) {
        // The fragment shader has already multiplied colour by light, so the source factor is One.
        // A fragment with no light and an alpha of 0.48 keeps 52 percent of what lies under it.
        const gpu::BlendState premultiplied{{gpu::BlendFactor::One, gpu::BlendFactor::OneMinusSrcAlpha},
                                            {gpu::BlendFactor::One, gpu::BlendFactor::OneMinusSrcAlpha}};
        gpu::set_blend(0, &premultiplied);
        program_->use();
        // Uniform binding 0 and texture unit 1 repeat the binding numbers written in the shader
        // sources; change them together.
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, uniform_->id());
        glBindTextureUnit(1, atlas_.texture->id());
        glBindSampler(1, atlas_.sampler->id());
        // Attached on each draw because growth may have replaced the buffer since the last one.
        vao_->buffer(0, *instance_buffer_, sizeof(HudInstance), true);
        vao_->bind();
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
        gpu::set_blend(0, nullptr);
    }
    // Restores the clip convention alone to its saved value. The framebuffer binding, viewport and
    // disabled tests stay as set here, so later drawing must set its own.
    glClipControl(static_cast<GLenum>(clip_origin), static_cast<GLenum>(clip_depth));
}

}  // namespace kelvo::holographic
