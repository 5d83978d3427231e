#include "compositor/voxel_luxe/passes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <epoxy/gl.h>
#include <iterator>
#include <string>

#include "compositor/gpu_effects/effect_blit.h"
#include "compositor/voxel_luxe/gl_state.h"
#include "compositor/voxel_luxe/shaders.h"
#include "gpu/binding.h"

namespace corvanta::compositor::voxel_luxe {

namespace {

constexpr std::array<float, 5> kShadow{0.0f, 0.35f, 0.52f, 1.0f, 1.34f};
constexpr std::array<float, 5> kReflection{0.0f, 0.18f, 0.32f, 1.0f, 1.42f};

float fraction(float f) { return std::isnan(f) ? 0.05f : std::clamp(f, 0.05f, 1.0f); }

}  // namespace

std::uint8_t blit_label_kind(const VoxelLuxeUnitLabel& label) {
    switch (label.kind) {
        case UnitLabelKind::Mph: return 1;
        case UnitLabelKind::Kmh: return 2;
        case UnitLabelKind::Kn: return 3;
        case UnitLabelKind::Ms: return 4;
        case UnitLabelKind::Mach: return 5;
        case UnitLabelKind::Bpm: return 6;
        case UnitLabelKind::Watt: return 7;
        default: return 0;
    }
}

BlitUniforms make_blit_uniforms(const BlitInputs& in) {
    using K = VoxelLuxeAssetPack::Kind;
    const bool dedicated = in.pack == K::ApexChronograph || in.pack == K::FlightCorridor || in.pack == K::AnimeInstrument ||
                           in.pack == K::ApexInstrument;
    const bool flight = in.pack == K::FlightCorridor || in.pack == K::AnimeInstrument;
    const auto& g = in.gains;
    const float opacity = std::isnan(in.opacity) ? 0.0f : std::clamp(in.opacity, 0.0f, 1.0f);
    return BlitUniforms{
        {in.rect_min.x, in.rect_min.y},
        {in.rect_max.x, in.rect_max.y},
        {opacity, gpu_effects::encode_srgb_flag(in.output_format), static_cast<float>(in.unit_label_kind),
         static_cast<float>(in.debug_mode)},
        {kShadow[static_cast<std::size_t>(in.readability)], kReflection[static_cast<std::size_t>(in.reflection)], 1.0f,
         in.scene_bound ? 1.0f : 0.0f},
        {fraction(in.height_fraction), fraction(in.width_fraction), dedicated ? 1.0f : 0.0f, flight ? 1.0f : 0.0f},
        {g[0], g[1], g[2], g[3]},
        {g[4], g[5], g[6], 1.0f},
        {g[7], g[8], g[9], g[10]},
        {std::isnan(in.top_room) ? 0.0f : std::clamp(in.top_room, 0.0f, 0.9f), in.flame ? 1.0f : 0.0f,
         in.pack == K::PixelGlow ? 1.0f : 0.0f, std::isfinite(in.rim_px) ? std::clamp(in.rim_px, 0.0f, 4.0f) : 0.0f},
        {in.small_figures ? 1.0f : 0.0f, std::isfinite(in.file_pixel) ? std::clamp(in.file_pixel, 0.0f, 1.0f) : 1.0f, 0.0f, 0.0f},
    };
}

namespace {

// A full-screen pass that overwrites what it covers: no blending, depth or culling, every channel.
void write_every_drawn_pixel() {
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

}  // namespace

Result<FxaaPass> FxaaPass::create() {
    auto program = gpu::Program::graphics("kelvo::voxel_luxe::fxaa_shader", fxaa_vertex_source(), fxaa_fragment_source());
    if (!program) return tl::unexpected(program.error());
    auto sampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
    if (!sampler) return tl::unexpected(sampler.error());
    auto vao = gpu::VertexArray::create("kelvo::voxel_luxe::fxaa_pipeline");
    if (!vao) return tl::unexpected(vao.error());
    FxaaPass p;
    p.program_ = std::move(*program);
    p.sampler_ = std::move(*sampler);
    p.vao_ = std::move(*vao);
    return p;
}

void FxaaPass::encode(const gpu::Texture& input, const gpu::Framebuffer& output, std::optional<kelvo::text::PixelBox> box) const {
    GlStateScope keep;
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    output.bind();
    if (box) {
        if (box->empty()) return;
        corvanta::gpu::scissor_to(*box);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    write_every_drawn_pixel();
    // Blending is off and the triangle covers the viewport: every pixel drawn is written, so
    // nothing is cleared first (a clear within a scissor box costs a drawing of its own).
    program_.use();
    glBindTextureUnit(0, input.id());
    glBindSampler(0, sampler_.id());
    vao_.bind();
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

Result<AreaDownsamplePass> AreaDownsamplePass::create() {
    auto program = gpu::Program::graphics("kelvo::voxel_luxe::area_downsample_shader", fxaa_vertex_source(),
                                          area_downsample_fragment_source());
    if (!program) return tl::unexpected(program.error());
    auto vao = gpu::VertexArray::create("kelvo::voxel_luxe::area_downsample_pipeline");
    if (!vao) return tl::unexpected(vao.error());
    AreaDownsamplePass p;
    p.program_ = std::move(*program);
    p.vao_ = std::move(*vao);
    return p;
}

void AreaDownsamplePass::encode(const gpu::Texture& input, const gpu::Framebuffer& output, std::uint32_t width,
                                std::uint32_t height) const {
    GlStateScope keep;
    output.bind();
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glDisable(GL_SCISSOR_TEST);
    write_every_drawn_pixel();
    program_.use();
    glProgramUniform2f(program_.id(), 0, static_cast<float>(width), static_cast<float>(height));
    glBindTextureUnit(0, input.id());
    glBindSampler(0, 0);
    vao_.bind();
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

namespace {

// The blit's sources with the stage chosen: 0 all layers in one pass, 1 the picture-independent
// layers into the cache, 2 the cache over the picture, 3 a dedicated pack's image as it is.
std::string staged(std::string_view source, int stage) {
    const auto nl = source.find('\n');
    std::string out(source.substr(0, nl + 1));
    out += "#define BLIT_STAGE " + std::to_string(stage) + "\n";
    out += source.substr(nl + 1);
    return out;
}

Result<gpu::Program> blit_program(std::string_view name, int stage) {
    const auto fragment = with_scene_surface_prelude(blit_fragment_body());
    return gpu::Program::graphics(name, staged(blit_vertex_source(), stage), staged(fragment, stage));
}

// The uniforms the cached layers depend on: not the rectangle's place, the opacity, the output
// encoding or whether a picture is bound.
BlitUniforms layer_key(BlitUniforms u) {
    u.rect_min[0] = u.rect_min[1] = u.rect_max[0] = u.rect_max[1] = 0.0f;
    u.compositing[0] = u.compositing[1] = 0.0f;
    u.controls[3] = 0.0f;
    return u;
}

bool same_bytes(const BlitUniforms& a, const BlitUniforms& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The raw half-float texels of a layer, R, G, B, A, into `texels`. A read that fails leaves them
// all lit.
void read_layer(const gpu::Texture& t, std::vector<std::uint16_t>& texels) {
    texels.assign(static_cast<std::size_t>(t.width()) * t.height() * 4, 0xffffu);
    GLint pack_buffer = 0, row_length = 0, skip_rows = 0, skip_pixels = 0, alignment = 4;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &pack_buffer);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &row_length);
    glGetIntegerv(GL_PACK_SKIP_ROWS, &skip_rows);
    glGetIntegerv(GL_PACK_SKIP_PIXELS, &skip_pixels);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTextureImage(t.id(), 0, GL_RGBA, GL_HALF_FLOAT, static_cast<GLsizei>(texels.size() * 2), texels.data());
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(pack_buffer));
    glPixelStorei(GL_PACK_ROW_LENGTH, row_length);
    glPixelStorei(GL_PACK_SKIP_ROWS, skip_rows);
    glPixelStorei(GL_PACK_SKIP_PIXELS, skip_pixels);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}

bool nonzero(std::uint16_t half) { return (half & 0x7fffu) != 0; }

// Where the drawn layers of a w x h rectangle lay anything, in squares of the rectangle's pixels:
// a square is lit when a texel any of its pixels may read (two pixels to spare for where the
// rectangle falls between the frame's pixels) is not zero. The composite lays (0, 0, 0, 0), that
// is nothing, wherever the sharp and top layers, the reflection's alpha and the contact shadow
// read zero, whatever the picture under it. Rows of lit squares as boxes. The layers are read
// into `texels`.
std::vector<BlitLayers::Box> lit_boxes(const BlitLayers& l, std::uint32_t w, std::uint32_t h,
                                       std::array<std::vector<std::uint16_t>, 4>& texels) {
    constexpr std::uint32_t B = BlitCache::kBlock;
    const std::uint32_t bw = (w + 2 + B - 1) / B, bh = (h + 2 + B - 1) / B;
    std::vector<std::uint8_t> lit(static_cast<std::size_t>(bw) * bh, 0);
    // Marks the squares holding pixels [x0, x1) x [y0, y1) of the rectangle.
    const auto mark = [&](std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
        const auto clip = [](std::int64_t v, std::uint32_t n) {
            return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, n));
        };
        const std::uint32_t bx0 = clip(x0, bw * B) / B, bx1 = (clip(x1, bw * B) + B - 1) / B;
        const std::uint32_t by0 = clip(y0, bh * B) / B, by1 = (clip(y1, bh * B) + B - 1) / B;
        for (std::uint32_t by = by0; by < by1; ++by)
            for (std::uint32_t bx = bx0; bx < bx1; ++bx) lit[static_cast<std::size_t>(by) * bw + bx] = 1;
    };
    read_layer(*l.sharp, texels[0]);
    read_layer(*l.top, texels[1]);
    read_layer(*l.reflection, texels[2]);
    read_layer(*l.contact, texels[3]);
    const auto& [sharp, top, reflection, contact] = texels;
    // A full-size texel is read by the pixel over it and its neighbours' linear reads.
    for (std::uint32_t y = 0; y < l.sharp->height(); ++y)
        for (std::uint32_t x = 0; x < l.sharp->width(); ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * l.sharp->width() + x) * 4;
            if (nonzero(sharp[i]) || nonzero(sharp[i + 1]) || nonzero(sharp[i + 2]) || nonzero(sharp[i + 3]))
                mark(std::int64_t{x} - 2, std::int64_t{y} - 2, std::int64_t{x} + 3, std::int64_t{y} + 3);
        }
    // A half-size texel is read by the pixels of the two it stands for on each side and their neighbours.
    for (std::uint32_t y = 0; y < l.top->height(); ++y)
        for (std::uint32_t x = 0; x < l.top->width(); ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * l.top->width() + x) * 4;
            if (nonzero(top[i]) || nonzero(top[i + 1]) || nonzero(top[i + 2]) || nonzero(top[i + 3]) ||
                nonzero(reflection[i + 3]) || nonzero(contact[i]))
                mark(2 * std::int64_t{x} - 4, 2 * std::int64_t{y} - 4, 2 * std::int64_t{x} + 6, 2 * std::int64_t{y} + 6);
        }
    // Runs of lit squares per row of squares; a row with the runs of the row above extends its boxes.
    std::vector<BlitLayers::Box> boxes;
    std::size_t row_start = 0, previous_start = 0;
    for (std::uint32_t by = 0; by < bh; ++by) {
        std::vector<BlitLayers::Box> row;
        for (std::uint32_t bx = 0; bx < bw; ++bx) {
            if (!lit[static_cast<std::size_t>(by) * bw + bx]) continue;
            std::uint32_t end = bx;
            while (end < bw && lit[static_cast<std::size_t>(by) * bw + end]) ++end;
            row.push_back({bx * B, by * B, end * B, (by + 1) * B});
            bx = end;
        }
        const std::size_t above = row_start - previous_start;
        const bool same = by > 0 && !row.empty() && above == row.size() &&
                          std::equal(row.begin(), row.end(), boxes.begin() + static_cast<std::ptrdiff_t>(previous_start),
                                     [](const auto& a, const auto& b) { return a.x0 == b.x0 && a.x1 == b.x1; });
        if (same) {
            for (std::size_t i = previous_start; i < row_start; ++i) boxes[i].y1 = (by + 1) * B;
            continue;
        }
        previous_start = boxes.size();
        boxes.insert(boxes.end(), row.begin(), row.end());
        row_start = boxes.size();
    }
    return boxes;
}

// The frame's pixels [first, last) along one axis for the rectangle's own pixels [a0, a1), its
// edges at frame coordinates `at0` (its first pixel's side) and `at1`. Neighbouring boxes stay
// apart, so no pixel is laid twice; the squares' spare pixels cover the half pixel either way.
std::pair<std::int64_t, std::int64_t> frame_span(double at0, double at1, std::uint32_t a0, std::uint32_t a1) {
    if (at1 >= at0) {
        const auto origin = static_cast<std::int64_t>(std::floor(at0));
        return {origin + a0, origin + a1};
    }
    const auto origin = static_cast<std::int64_t>(std::ceil(at0));
    return {origin - a1, origin - a0};
}

// The layer targets of a w x h rectangle; false (and `l` left without them) when any is refused.
bool make_layers(BlitLayers& l, std::uint32_t w, std::uint32_t h) {
    const std::uint32_t hw = std::max((w + 1) / 2, 1u), hh = std::max((h + 1) / 2, 1u);
    auto make = [&](std::uint32_t tw, std::uint32_t th, const char* label) {
        auto t = gpu::Texture::create_2d(tw, th, gpu::TextureFormat::Rgba16F, label);
        return t ? std::optional<gpu::Texture>(std::move(*t)) : std::nullopt;
    };
    BlitLayers made;
    made.top = make(hw, hh, "kelvo::voxel_luxe::blit_layer_top");
    made.reflection = make(hw, hh, "kelvo::voxel_luxe::blit_layer_reflection");
    made.contact = make(hw, hh, "kelvo::voxel_luxe::blit_layer_contact");
    made.sharp = make(w, h, "kelvo::voxel_luxe::blit_layer_sharp");
    if (!made.top || !made.reflection || !made.contact || !made.sharp) return false;
    const gpu::Texture* targets[] = {&*made.top, &*made.reflection, &*made.contact};
    auto fb = gpu::Framebuffer::create_targets(targets, nullptr, "kelvo::voxel_luxe::blit_layers");
    auto fs = gpu::Framebuffer::create(*made.sharp, "kelvo::voxel_luxe::blit_layer_sharp");
    if (!fb || !fs) return false;
    made.framebuffer = std::move(*fb);
    made.sharp_framebuffer = std::move(*fs);
    l = std::move(made);
    return true;
}

}  // namespace

Result<BlitPass> BlitPass::create() {
    auto program = blit_program("kelvo::voxel_luxe::blit_shader", 0);
    if (!program) return tl::unexpected(program.error());
    auto layers = blit_program("kelvo::voxel_luxe::blit_layers_shader", 1);
    if (!layers) return tl::unexpected(layers.error());
    auto composite = blit_program("kelvo::voxel_luxe::blit_composite_shader", 2);
    if (!composite) return tl::unexpected(composite.error());
    auto dedicated = blit_program("kelvo::voxel_luxe::blit_dedicated_shader", 3);
    if (!dedicated) return tl::unexpected(dedicated.error());
    auto sharp = blit_program("kelvo::voxel_luxe::blit_sharp_shader", 4);
    if (!sharp) return tl::unexpected(sharp.error());
    auto sampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
    if (!sampler) return tl::unexpected(sampler.error());
    auto vao = gpu::VertexArray::create("kelvo::voxel_luxe::blit");
    if (!vao) return tl::unexpected(vao.error());
    BlitPass p;
    p.program_ = std::move(*program);
    p.layers_program_ = std::move(*layers);
    p.composite_program_ = std::move(*composite);
    p.dedicated_program_ = std::move(*dedicated);
    p.sharp_program_ = std::move(*sharp);
    p.sampler_ = std::move(*sampler);
    p.vao_ = std::move(*vao);
    return p;
}

void BlitPass::bind_common(const gpu::Program& program, const gpu::Buffer& uniforms, const gpu::Texture& source,
                           const gpu::Texture& scene, bool store_bgra) const {
    // The caller's scissor stays: the window clips each primitive to its widget and to the area
    // being repainted, and a readout drawn past them lands on whatever lies above the preview.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    program.use();
    glProgramUniform1f(program.id(), 0, store_bgra ? 1.0f : 0.0f);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, uniforms.id());
    glBindTextureUnit(1, source.id());
    glBindSampler(1, sampler_.id());
    glBindTextureUnit(3, scene.id());
    glBindSampler(3, sampler_.id());
    vao_.bind();
}

void BlitPass::draw(const gpu::Buffer& uniforms, const gpu::Texture& source, const gpu::Texture& scene, bool store_bgra) const {
    GlStateScope keep;
    bind_common(program_, uniforms, source, scene, store_bgra);
    glEnable(GL_BLEND);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void BlitPass::draw_cached(const gpu::Buffer& uniforms, const BlitUniforms& values, const gpu::Texture& source,
                           std::uint64_t source_version, const gpu::Texture& scene, bool store_bgra, BlitCache& cache) const {
    const bool dedicated = values.uv_mapping[2] > 0.5f;
    const bool debug = values.compositing[3] >= 0.5f;
    if (debug) {
        draw(uniforms, source, scene, store_bgra);
        return;
    }
    GlStateScope keep;
    if (dedicated) {
        bind_common(dedicated_program_, uniforms, source, scene, store_bgra);
        glEnable(GL_BLEND);
        glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        return;
    }
    // The rectangle's size in the target's pixels, from the caller's viewport.
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    auto side = [](float ndc, GLint pixels) {
        const float v = std::round(std::fabs(ndc) * 0.5f * static_cast<float>(std::max(pixels, 1)));
        return static_cast<std::uint32_t>(std::clamp(std::isfinite(v) ? v : 1.0f, 1.0f, 4096.0f));
    };
    const std::uint32_t w = side(values.rect_max[0] - values.rect_min[0], viewport[2]);
    const std::uint32_t h = side(values.rect_max[1] - values.rect_min[1], viewport[3]);
    const auto key = layer_key(values);
    if (!cache.made || cache.width != w || cache.height != h) {
        cache = BlitCache{{}, {}, w, h, true, cache.layer_draws};
        if (!make_layers(cache.current, w, h)) {
            cache = BlitCache{{}, {}, 0, 0, false, cache.layer_draws};
            draw(uniforms, source, scene, store_bgra);
            return;
        }
    }
    const auto drawn_for = [&](const BlitLayers& l) {
        return l.valid && l.source == source.id() && l.source_version == source_version && same_bytes(l.uniforms, key);
    };
    if (!drawn_for(cache.current)) {
        // The layers of an image shown before come back as they were drawn; otherwise the least
        // recently used set (or a new one) is drawn for this image.
        const auto hit = source_version == 0 ? cache.kept.end() : std::find_if(cache.kept.begin(), cache.kept.end(), drawn_for);
        if (hit != cache.kept.end()) {
            std::swap(cache.current, *hit);
            std::rotate(cache.kept.begin(), hit, std::next(hit));
        } else {
            // The current set is kept for its image, unless it holds none yet.
            if (cache.current.valid) {
                BlitLayers spare;
                // The four layers' half floats: the sharp one at the rectangle's size, the soft ones at half.
                const std::size_t set =
                    8 * (std::size_t{w} * h + 3 * std::size_t{std::max((w + 1) / 2, 1u)} * std::max((h + 1) / 2, 1u));
                if (cache.kept.size() >= BlitCache::kKeptImages && (cache.kept.size() + 1) * set > kept_bytes_) {
                    spare = std::move(cache.kept.back());
                    cache.kept.pop_back();
                }
                cache.kept.push_front(std::move(cache.current));
                cache.current = std::move(spare);
            }
            if (!cache.current.framebuffer && !make_layers(cache.current, w, h)) {
                cache.current = BlitLayers{};
                draw(uniforms, source, scene, store_bgra);
                return;
            }
            GlStateScope layers;
            cache.current.framebuffer->bind();
            glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
            glDisable(GL_SCISSOR_TEST);  // the layers are the whole rectangle, whatever the window repaints
            glDisable(GL_BLEND);
            bind_common(layers_program_, uniforms, source, scene, false);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            cache.current.sharp_framebuffer->bind();
            bind_common(sharp_program_, uniforms, source, scene, false);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            cache.current.source = source.id();
            cache.current.source_version = source_version;
            cache.current.uniforms = key;
            cache.current.valid = true;
            cache.current.lit = lit_boxes(cache.current, w, h, cache.texels);
            ++cache.layer_draws;
        }
    }
    const BlitLayers& l = cache.current;
    bind_common(composite_program_, uniforms, source, scene, store_bgra);
    glBindTextureUnit(4, l.top->id());
    glBindSampler(4, sampler_.id());
    glBindTextureUnit(5, l.reflection->id());
    glBindSampler(5, sampler_.id());
    glBindTextureUnit(6, l.contact->id());
    glBindSampler(6, sampler_.id());
    glBindTextureUnit(7, l.sharp->id());
    glBindSampler(7, sampler_.id());
    glEnable(GL_BLEND);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    std::uint64_t lit_pixels = 0;
    for (const auto& b : l.lit)
        lit_pixels += std::uint64_t{std::min(b.x1, w) - std::min(b.x0, w)} * (std::min(b.y1, h) - std::min(b.y0, h));
    const std::uint64_t all = std::uint64_t{w} * h;
    if (whole_rectangle_ || lit_pixels * 10 >= all * 9) {
        // Nearly all of it is lit: drawn whole.
        glDrawArrays(GL_TRIANGLES, 0, 6);
        cache.pixels_drawn += all;
    } else {
        // Only the lit boxes, each cut out of the same rectangle by the scissor: every pixel drawn
        // reads what it read drawn whole. Within the caller's scissor, if any.
        GLint origin = GL_LOWER_LEFT;
        glGetIntegerv(GL_CLIP_ORIGIN, &origin);
        const bool upper = origin == GL_UPPER_LEFT;
        const auto column = [&](float ndc) { return viewport[0] + (ndc + 1.0) * 0.5 * viewport[2]; };
        const auto row = [&](float ndc) { return viewport[1] + (upper ? 1.0 - ndc : ndc + 1.0) * 0.5 * viewport[3]; };
        GLint outer[4] = {0, 0, 0, 0};
        const bool clipped = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        if (clipped) glGetIntegerv(GL_SCISSOR_BOX, outer);
        glEnable(GL_SCISSOR_TEST);
        for (const auto& b : l.lit) {
            auto [x0, x1] = frame_span(column(values.rect_min[0]), column(values.rect_max[0]), b.x0, b.x1);
            auto [y0, y1] = frame_span(row(values.rect_min[1]), row(values.rect_max[1]), b.y0, b.y1);
            if (clipped) {
                x0 = std::max<std::int64_t>(x0, outer[0]), x1 = std::min<std::int64_t>(x1, std::int64_t{outer[0]} + outer[2]);
                y0 = std::max<std::int64_t>(y0, outer[1]), y1 = std::min<std::int64_t>(y1, std::int64_t{outer[1]} + outer[3]);
            }
            if (x1 <= x0 || y1 <= y0) continue;
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(y0), static_cast<GLsizei>(x1 - x0),
                      static_cast<GLsizei>(y1 - y0));
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
        cache.pixels_drawn += lit_pixels;
        cache.pixels_left_out += all - lit_pixels;
    }
    for (GLuint unit : {4u, 5u, 6u, 7u}) {
        glBindTextureUnit(unit, 0);
        glBindSampler(unit, 0);
    }
}

}  // namespace corvanta::compositor::voxel_luxe
