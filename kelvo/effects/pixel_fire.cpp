/*
 * Simulates a fire on the CPU as a grid of heat levels from 0 to 36 and draws it as a
 * palette-coloured overlay. PixelFireSim::advance runs fixed steps and copies its grid, region and
 * an active flag into a PixelFireEffect; encode then uploads that grid and draw paints it. A frame
 * shows its own heat only if the three run in that order. Randomness comes from hashing seed, cell
 * and tick, so equal inputs replay the same fire.
 */
#include "kelvo/effects/pixel_fire.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <epoxy/gl.h>

#include "core/panic.h"
#include "kelvo/effects/pixel_fire_shader.h"
#include "kelvo/engine/globals.h"

namespace kelvo {

namespace {

constexpr std::array<std::uint32_t, 37> k_fire_srgb = {
    0x070707, 0x1F0707, 0x2F0F07, 0x470F07, 0x571707, 0x671F07, 0x771F07, 0x8F2707, 0x9F2F07, 0xAF3F07,
    0xBF4707, 0xC74707, 0xDF4F07, 0xDF5707, 0xDF5707, 0xD75F07, 0xD75F07, 0xD7670F, 0xCF6F0F, 0xCF770F,
    0xCF7F0F, 0xCF8717, 0xC78717, 0xC78F17, 0xC7971F, 0xBF9F1F, 0xBF9F1F, 0xBFA727, 0xBFA727, 0xBFAF2F,
    0xB7AF2F, 0xB7B72F, 0xB7B737, 0xCFCF6F, 0xDFDF9F, 0xEFEFC7, 0xFFFFFF};

float srgb_to_linear(std::uint32_t byte) {
    const float c = static_cast<float>(byte) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

FirePalette build_default() {
    FirePalette p{};
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto v = k_fire_srgb[i];
        p[i] = {srgb_to_linear((v >> 16) & 0xFF), srgb_to_linear((v >> 8) & 0xFF), srgb_to_linear(v & 0xFF), 0.0f};
    }
    return p;
}

float luminance(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

std::uint32_t mix_hash(std::uint32_t k) {
    k ^= k >> 15;
    k *= 0x2C1B3C6Du;
    k ^= k >> 12;
    k *= 0x297A2D39u;
    k ^= k >> 15;
    return k;
}

}  // namespace

const FirePalette& default_palette() {
    static const FirePalette p = build_default();
    return p;
}

// Recolours the default palette while following its brightness steps. Only the ratio of the inputs
// counts, since they are divided by the largest: (0.2, 0.1, 0) and (2, 1, 0) both become (1, 0.5,
// 0).
FirePalette tinted_palette(float r, float g, float b) {
    // Largest component, NaN ignored; NaN overall when both r and g are NaN.
    float m = std::fmax(std::fmax(r, g), b);
    if (std::isnan(r) && std::isnan(g)) m = NAN;
    if (!std::isfinite(m) || m < 0.001f) return default_palette();
    const float tr = r / m, tg = g / m, tb = b / m;
    const float h = std::fmax(luminance(tr, tg, tb), 0.001f);
    FirePalette out = default_palette();
    for (std::size_t i = 0; i < 36; ++i) {
        const auto& c = out[i];
        const float l = luminance(c[0], c[1], c[2]);
        // Scaling by l / h gives the tint the entry's luminance: for (1, 0.5, 0), h is 0.570, so l
        // = 0.2 yields about (0.351, 0.175, 0). The cap at 1 can lower it for bright entries.
        const std::array<float, 3> t = {std::fmin(tr * l / h, 1.0f), std::fmin(tg * l / h, 1.0f), std::fmin(tb * l / h, 1.0f)};
        // Blends back to the default colours near the hot end: entries up to 30 are fully tinted,
        // 33 is about 42% default, and 36 is outside the loop and untouched.
        float a = std::clamp((static_cast<float>(i) / 36.0f - 0.85f) / 0.15f, 0.0f, 1.0f);
        a = a * a * (3.0f - 2.0f * a);
        for (std::size_t k = 0; k < 3; ++k) out[i][k] = t[k] + (c[k] - t[k]) * a;
    }
    return out;
}

PixelFireParams pixel_fire_default_params() { return PixelFireParams{}; }

PixelFireParams pixel_fire_params_from_color(float r, float g, float b) {
    PixelFireParams p;
    p.palette = tinted_palette(r, g, b);
    return p;
}

FireUniform fire_uniform(const std::array<float, 4>& region, const PixelFireParams& p) {
    static constexpr std::array<float, 4> k_region{-1.0f, 1.0f, -1.0f, 1.0f};
    FireUniform u;
    for (std::size_t i = 0; i < 4; ++i) u.region[i] = std::isfinite(region[i]) ? region[i] : k_region[i];
    u.params = {sanitize(p.brightness, 1.0f, 0.0f, 16.0f), sanitize(p.edge_fade_in, 0.1f, 0.0f, 0.5f),
                sanitize(p.edge_fade_out, 0.08f, 0.0f, 0.5f), 0.0f};
    u.depth_p = {sanitize(p.depth_cutoff, 0.999f, 0.0f, 1.0f), sanitize(p.depth_fade, 0.02f, 0.0001f, 1.0f), 0.0f, 0.0f};
    u.palette = p.palette;
    return u;
}

EngineStatus PixelFireEffect::prepare(const PrepareContext&) {
    auto fail_with = [](std::string m) { return engine_fail(EngineError::prepare_failed(std::move(m))); };
    auto uniform = gpu::Buffer::create(sizeof(FireUniform), {}, gpu::BufferUsage::Dynamic, "kelvo::PixelFireEffect::uniform");
    if (!uniform) return fail_with(uniform.error().message);
    auto grid =
        gpu::Texture::create_2d(k_fire_columns, k_fire_rows, gpu::TextureFormat::R8UI, "kelvo::PixelFireEffect::heat_grid");
    if (!grid) return fail_with(grid.error().message);
    // An integer texture with any linear filter is incomplete and reads 0.
    glTextureParameteri(grid->id(), GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTextureParameteri(grid->id(), GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    auto depth = make_fallback_depth(config_.depth_format, "kelvo::PixelFireEffect::fallback_depth");
    if (!depth) return fail_with(depth.error().message);
    auto program = overlay_program("kelvo::PixelFireEffect::shader", pixel_fire_glsl());
    if (!program) return engine_fail(EngineError::invalid_binding(program.error().message));
    auto vao = gpu::VertexArray::create("kelvo::PixelFireEffect::pipeline");
    if (!vao) return fail_with(vao.error().message);
    // Members are replaced only once everything has been created, so a failed prepare leaves the
    // former set in place.
    uniform_ = std::move(*uniform);
    grid_ = std::move(*grid);
    fallback_depth_ = std::move(*depth);
    program_ = std::move(*program);
    vao_ = std::move(*vao);
    target_fbo_.reset();
    return {};
}

void PixelFireEffect::encode(const EncodeContext&) {
    if (!grid_) corvanta::panic("prepared");
    (void)grid_->upload_region(0, 0, 0, 0, k_fire_columns, k_fire_rows, 1, heat);
}

// Clears the effect's copy only; the simulation needs its own reset, or its next advance copies
// the old heat back.
void PixelFireEffect::reset(const ResetContext&, std::uint64_t) {
    std::fill(heat.begin(), heat.end(), std::uint8_t{0});
    active = false;
}

void PixelFireEffect::draw(const DrawContext& ctx) {
    if (!uniform_ || !grid_ || !fallback_depth_ || !program_ || !vao_) corvanta::panic("prepared");
    const auto u = fire_uniform(region, params);
    uniform_->update(0, {reinterpret_cast<const std::uint8_t*>(&u), sizeof u});
    const gpu::Texture& depth = choose_depth(ctx.pool, config_, *fallback_depth_);
    // Comes before the active test so that the frame output's pass is begun even when nothing
    // burns.
    if (!begin_overlay_pass(ctx, config_, target_fbo_, target_tex_)) return;
    if (!active) return;
    set_additive_blend();
    program_->use();
    ctx.globals.bind();
    glBindBufferBase(GL_UNIFORM_BUFFER, 8, uniform_->id());
    glBindTextureUnit(9, grid_->id());
    glBindSampler(9, 0);
    glBindTextureUnit(10, depth.id());
    glBindSampler(10, 0);
    vao_->bind();
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++draws_;
}

// Keeps seed, region and drift. Clearing has_last_time makes the next advance take dt_seconds, as
// there is no earlier clock value to subtract.
void PixelFireSim::reset() {
    std::fill(heat.begin(), heat.end(), std::uint8_t{0});
    has_last_time = false;
    last_time = 0.0;
    accumulator = 0.0;
    tick = 0;
    intensity = 0.0f;
}

// One step: ease intensity, steer the bottom row, cool the rows from 36 down if the fire is out,
// then move heat up one row. Row 0 is the top.
void PixelFireSim::run_tick(float target_intensity) {
    const std::uint32_t tick32 = static_cast<std::uint32_t>(tick);
    auto key = [&](std::uint32_t row, std::uint32_t col, std::uint32_t salt) {
        return seed * 0x9E3779B9u - row * 0x27E9C7BFu - col * 0x72594CBDu - (tick32 ^ salt) * 0x34E54CE1u;
    };
    auto at = [&](std::uint32_t row, std::uint32_t col) -> std::uint8_t& { return heat[row * k_fire_columns + col]; };

    // std::clamp would pass NaN through, and intensity would then stay NaN until a reset.
    const float x = std::isnan(target_intensity) ? 0.0f : std::clamp(target_intensity, 0.0f, 1.0f);
    intensity += (x - intensity) * 0.11223447f;
    // Below 0.02 the source is off; just at it the level is 8.56, and at 1 it is 36, the top
    // palette entry.
    const float seed_level = intensity < 0.02f ? 0.0f : intensity * 28.0f + 8.0f;

    const std::uint32_t base = k_fire_rows - 1;
    for (std::uint32_t c = 0; c < k_fire_columns; ++c) {
        const float t = (static_cast<float>(c) + 0.5f) / 72.0f;
        // Tapers the outer 22% on both sides: column 0 gives e of about 0.03 and rounds to heat 0,
        // while t = 0.5 gives the full level.
        const float e = std::clamp(std::fmin(t, 1.0f - t) / 0.22f, 0.0f, 1.0f);
        const int target = static_cast<int>(std::round(e * e * (3.0f - 2.0f * e) * seed_level));
        const std::uint32_t h = mix_hash(key(base, c, 0x51D5));
        // Moves towards the target by 0 to 14 up or 0 to 6 down per tick, without overshoot, which
        // makes the base flicker.
        int v = at(base, c);
        if (target > v)
            v = std::min(target, v + static_cast<int>(h % 15));
        else if (target < v)
            v = std::max(target, v - static_cast<int>((h >> 8) % 7));
        at(base, c) = static_cast<std::uint8_t>(std::clamp(v, 0, 36));
    }

    if (intensity < 0.02f) {
        for (std::uint32_t row = 36; row < k_fire_rows; ++row)
            for (std::uint32_t c = 0; c < k_fire_columns; ++c) {
                auto& v = at(row, c);
                if (v == 0) continue;
                const std::uint32_t d = mix_hash(key(row, c, 0xC001)) & 3u;
                v = static_cast<std::uint8_t>(v > d ? v - d : 0);
            }
    }

    // With y ascending, each row is read before the row below writes into it, so heat climbs one
    // row per tick.
    for (std::uint32_t y = 1; y < k_fire_rows; ++y) {
        for (std::uint32_t xcol = 0; xcol < k_fire_columns; ++xcol) {
            const std::uint8_t k = at(y, xcol);
            if (k == 0) continue;
            const std::uint32_t h = mix_hash(key(y, xcol, 0x9E37));
            const float r = static_cast<float>((h * 0x85EBCA6Bu) >> 8) * (1.0f / 16777216.0f);
            // From column 10 this lands on 8 to 11; drift is the chance of one more step right,
            // since r lies in [0, 1).
            const int nx = static_cast<int>(xcol) + 1 - static_cast<int>(h & 3u) + (drift > r ? 1 : 0);
            // Heat pushed past either side is lost. k is at least 1 here, so subtracting the
            // random bit cannot go below 0.
            if (nx >= 0 && nx < static_cast<int>(k_fire_columns))
                at(y - 1, static_cast<std::uint32_t>(nx)) = static_cast<std::uint8_t>(k - (h & 1u));
        }
        // Cold cells were skipped above, so without this the cell over them could keep its old
        // heat. It also clears heat a neighbour just pushed there.
        for (std::uint32_t xcol = 0; xcol < k_fire_columns; ++xcol)
            if (at(y, xcol) == 0) at(y - 1, xcol) = 0;
    }
}

void PixelFireSim::advance(const FrameTime& time, float target_intensity, PixelFireEffect& effect) {
    const float dt = time.dt_seconds;
    if (!(dt > 0.0f)) return;
    const double u = has_last_time ? time.time_seconds - last_time : static_cast<double>(dt);
    if (!(u > 0.0)) return;
    has_last_time = true;
    last_time = time.time_seconds;
    accumulator += std::min(u, 0.25);
    // The step is 1/24 s and the rest carries over: 0.1 s runs two ticks and leaves about 0.017.
    // Both literals round to the same double, so the accumulator never goes negative. The 0.25 s
    // cap above limits a long stall to about six ticks.
    while (accumulator >= 0.041666665666666665) {
        accumulator -= 0.041666666666666664;
        run_tick(target_intensity);
        ++tick;
    }
    effect.region = region;
    const std::size_t n = std::min(heat.size(), effect.heat.size());
    std::memcpy(effect.heat.data(), heat.data(), n);
    effect.active = std::any_of(effect.heat.begin(), effect.heat.end(), [](std::uint8_t c) { return c != 0; });
}

}  // namespace kelvo
