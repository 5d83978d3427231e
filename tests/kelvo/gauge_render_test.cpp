#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "common/review_png.h"
#include "gl_fixture.h"
#include "gpu/binding.h"
#include "kelvo/effects/angular_side_gauge.h"
#include "kelvo/effects/angular_side_gauge_changes.h"
#include "kelvo/effects/angular_side_gauge_shader.h"
#include "kelvo/engine/engine.h"
#include "kelvo/engine/globals.h"
#include "kelvo/engine/shader_assembly.h"

namespace kelvo {
namespace {

constexpr std::uint32_t W = 600, H = 900;

// Speed, Reduced Rail, km/h, maximum 60 with ticks 0, 20, 40, 60.
AngularSideGaugeParams speed_gauge(float value, float ratio, std::uint8_t handedness = 0) {
    AngularSideGaugeParams p;
    p.display_value = value;
    p.display_max = 60.0f;
    p.target_ratio = ratio;
    p.displayed_ratio = ratio;
    p.valid = true;
    p.handedness = handedness;
    p.major_tick_count = 4;
    p.ticks = {0, 20, 40, 60, 0, 0, 0, 0};
    return p;
}

// A W x H frame cleared to transparent, drawn in `viewport`.
FrameTarget clear_frame(std::array<float, 4> viewport) {
    FrameTarget f;
    f.resolution = {float(W), float(H)};
    f.viewport = viewport;
    f.clear_color = std::array<double, 4>{0, 0, 0, 0};
    return f;
}

// How many RGBA pixels of two pictures of one size differ.
std::size_t differing_pixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 4 <= std::min(a.size(), b.size()); i += 4) n += std::memcmp(&a[i], &b[i], 4) != 0;
    return n;
}

class KelvoGaugeRender : public testing::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        auto e = KelvoEngine::create(gpu::Format::Rgba8Unorm);
        ASSERT_TRUE(e) << e.error().message;
        engine_ = std::move(*e);
    }
    std::vector<std::uint8_t> render(AngularSideGauge& gauge, std::array<float, 4> viewport = {0, 0, W, H}) {
        auto target = testing::make_target(W, H);
        const EffectSlot slots[] = {{true, &gauge}};
        engine_->invalidate();  // gauges share one id: a new instance needs a fresh prepare
        auto prepared = engine_->prepare(slots, {float(W), float(H)});
        EXPECT_TRUE(prepared) << prepared.error().to_string();
        EXPECT_TRUE(engine_->run(slots, target.view(), {}, clear_frame(viewport)));
        return target.read();
    }
    std::unique_ptr<KelvoEngine> engine_;
};

// Columns where two renders differ.
std::pair<int, int> difference_columns(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int lo = W, hi = -1;
    for (std::uint32_t y = 0; y < H; ++y)
        for (std::uint32_t x = 0; x < W; ++x) {
            const std::size_t i = (std::size_t(y) * W + x) * 4;
            if (std::memcmp(&a[i], &b[i], 4) != 0) {
                lo = std::min(lo, int(x));
                hi = std::max(hi, int(x));
            }
        }
    return {lo, hi};
}

TEST_F(KelvoGaugeRender, TheFillChangesOnlyTheBody) {
    for (std::uint8_t hand : {0, 1}) {
        SCOPED_TRACE(hand ? "right-handed" : "left-handed");
        AngularSideGauge empty(speed_gauge(30, 0, hand)), full(speed_gauge(30, 1, hand));
        const auto a = render(empty);
        const auto b = render(full);
        const auto [lo, hi] = difference_columns(a, b);
        ASSERT_LE(lo, hi) << "the fill drew nothing";
        const double left = hand ? 0.275 * W : 0.085 * W, right = hand ? 0.915 * W : 0.725 * W;
        EXPECT_GE(lo, std::floor(left));
        EXPECT_LE(hi + 1, std::ceil(right));
        // The body really filled: a spread of columns, not a few stray pixels.
        EXPECT_GT(hi - lo, int(0.4 * W));
        corvanta::testing::write_review_png((hand ? "gauge_ratio_right.png" : "gauge_ratio_left.png"), b, W, H);
    }
}

TEST_F(KelvoGaugeRender, EmptyViewportRecordsNoPass) {
    AngularSideGauge gauge(speed_gauge(30, 0.5f));
    auto target = testing::make_target(W, H);
    const EffectSlot slots[] = {{true, &gauge}};
    auto prepared = engine_->prepare(slots, {float(W), float(H)});
    ASSERT_TRUE(prepared) << prepared.error().to_string();
    FrameTarget f;
    f.resolution = {float(W), float(H)};
    f.viewport = {0, 0, 0, 100};
    ASSERT_TRUE(engine_->run(slots, target.view(), {}, f));
    EXPECT_EQ(gauge.stats().passes, 0u);
    for (auto byte : target.read()) ASSERT_EQ(byte, 0);
}

TEST_F(KelvoGaugeRender, ProgramFollowsFillAndVariant) {
    AngularSideGauge gauge(speed_gauge(30, 0.5f));
    render(gauge);
    EXPECT_EQ(gauge.stats().last_program, GaugeProgram::Plain);
    gauge.params.fill_alpha = 0.5f;
    render(gauge);
    EXPECT_EQ(gauge.stats().last_program, GaugeProgram::CustomFill);

    AngularSideGauge prismatic(speed_gauge(30, 0.5f));
    prismatic.params.variant = 3;
    render(prismatic);
    prismatic.params.fill_mode = 1;
    prismatic.params.fill_start = {1, 0, 0};
    render(prismatic);
    const auto& binds = prismatic.stats().program_binds;
    EXPECT_EQ(binds[0] + binds[1], 0u);
    EXPECT_EQ(binds[2], 1u);
    EXPECT_EQ(binds[3], 1u);
}

TEST_F(KelvoGaugeRender, NanFrameDrawsTheDimmedDashes) {
    AngularSideGaugeParams nan;
    const float q = std::numeric_limits<float>::quiet_NaN();
    nan.display_value = nan.display_max = nan.opacity = nan.target_ratio = nan.displayed_ratio = q;
    nan.ratio_velocity = q;
    nan.valid = true;
    AngularSideGauge gauge(nan);
    const auto px = render(gauge);
    corvanta::testing::write_review_png("gauge_nan.png", px, W, H);
    // The first dash of the readout sits left of the pocket centre at the value's height.
    const auto at = [&](int x, int y) { return &px[(std::size_t(y) * W + x) * 4]; };
    const auto* dash = at(416, 450);
    EXPECT_GT(dash[3], 150);
    EXPECT_NEAR(dash[0], 0.72 * 255, 30);
    // No body: the middle of the lower facet stays clear.
    EXPECT_EQ(at(250, 700)[3], 0);
}

TEST_F(KelvoGaugeRender, SkippedWorkChangesNoPixel) {
    // Everything on at once: overflow, a running milestone with sparks and tracer, the neon.
    auto p = speed_gauge(70, 1.0f);
    p.display_precision = 1;
    p.overflow = true;
    p.reactions = p.sparks = p.border_flash = p.reaction_active = p.continuous_neon = true;
    p.reaction_milestone_ratio = 40.0f / 60.0f;
    p.reaction_age = 0.3f;
    p.reaction_seed = 2;
    p.neon_phase = 0.3f;
    p.neon_excess = 0.5f;
    p.neon_activation = 0.8f;
    p.ratio_velocity = 2.0f;
    AngularSideGauge gauge(p);
    const auto fast = render(gauge);

    // The same uniforms through a program compiled without the skips.
    auto layout = GlobalBindGroup::layout();
    auto globals = GlobalBindGroup::create(*layout);
    ASSERT_TRUE(globals);
    FrameTarget f;
    f.resolution = {float(W), float(H)};
    f.viewport = {0, 0, float(W), float(H)};
    globals->write(make_globals({}, f));
    const auto block = pack_uniform(p.sanitized());
    auto uniform = gpu::Buffer::create(sizeof block, {reinterpret_cast<const std::uint8_t*>(&block), sizeof block});
    const std::string_view vdefs[] = {"#define KELVO_VERTEX_STAGE 1"};
    const std::string_view fdefs[] = {"#define ANGULAR_NO_EARLY_OUT 1"};
    auto program = gpu::Program::graphics("test::gauge_reference", compose_effect_shader(angular_side_gauge_glsl(), {}, vdefs),
                                          compose_effect_shader(angular_side_gauge_glsl(), {}, fdefs));
    ASSERT_TRUE(program) << program.error().message;
    auto vao = gpu::VertexArray::create();
    auto target = testing::make_target(W, H);
    target.framebuffer.bind();
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    const auto over = gpu::BlendState::straight_over();
    gpu::set_blend(0, &over);
    program->use();
    globals->bind();
    gpu::bind_uniform_buffer(8, *uniform);
    vao->bind();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    const auto reference = target.read();
    corvanta::testing::write_review_png("gauge_all_reactions.png", fast, W, H);
    ASSERT_EQ(fast.size(), reference.size());
    EXPECT_EQ(differing_pixels(fast, reference), 0u);
}

// The ticks and labels are drawn into their cache once and laid from it while they stay: a new
// value keeps them, a new scale or viewport draws them again, and every picture is the one a new
// gauge draws.
TEST_F(KelvoGaugeRender, TicksAreDrawnAgainOnlyWhenTheyChange) {
    AngularSideGauge gauge(speed_gauge(36, 0.6f));
    (void)render(gauge);
    EXPECT_EQ(gauge.stats().tick_draws, 1u);
    gauge.params = speed_gauge(41, 0.68f);
    const auto kept = render(gauge);
    EXPECT_EQ(gauge.stats().tick_draws, 1u) << "a new value, the same ticks";
    AngularSideGauge fresh(speed_gauge(41, 0.68f));
    EXPECT_EQ(kept, render(fresh));

    auto wider = speed_gauge(41, 0.5f);
    wider.display_max = 80.0f;
    wider.major_tick_count = 5;
    wider.ticks = {0, 20, 40, 60, 80, 0, 0, 0};
    gauge.params = wider;
    const auto moved = render(gauge);
    EXPECT_EQ(gauge.stats().tick_draws, 2u) << "a new scale";
    AngularSideGauge fresh_wider(wider);
    EXPECT_EQ(moved, render(fresh_wider));
    EXPECT_NE(moved, kept);

    const std::array<float, 4> half{0, 0, W / 2.0f, H / 2.0f};
    const auto smaller = render(gauge, half);
    EXPECT_EQ(gauge.stats().tick_draws, 3u) << "another viewport";
    AngularSideGauge fresh_smaller(wider);
    EXPECT_EQ(smaller, render(fresh_smaller, half));
}

// The readout is drawn into its cache again only when a shown digit changes (or the rounding is
// too close to call); every picture is the one a new gauge draws.
TEST_F(KelvoGaugeRender, TheReadoutIsDrawnAgainWhenAShownDigitChanges) {
    struct Step {
        float value;
        std::uint32_t readout_draws;
        const char* what;
    };
    const Step steps[] = {{36.2f, 1, "first"},
                          {36.4f, 1, "36 still"},
                          {37.1f, 2, "37"},
                          {36.5f, 3, "on the rounding edge: drawn again"},
                          {9.7f, 4, "one digit fewer"}};
    AngularSideGauge gauge(speed_gauge(36.2f, 0.6f));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        gauge.params = speed_gauge(step.value, step.value / 60.0f);
        const auto px = render(gauge);
        EXPECT_EQ(gauge.stats().readout_draws, step.readout_draws);
        EXPECT_EQ(gauge.stats().tick_draws, 1u);
        AngularSideGauge fresh(speed_gauge(step.value, step.value / 60.0f));
        EXPECT_EQ(px, render(fresh));
    }
}

// A frame whose fill only moved (and whose shown value may have changed) is drawn again only in
// the rows its fill's end can reach and in the readout's box, over the picture the target kept:
// each such frame equals what a new gauge draws on a clear target.
TEST_F(KelvoGaugeRender, AFillThatMovedIsDrawnAgainOnlyWhereItChanged) {
    const auto power = [](float watts, float ratio) {
        auto p = speed_gauge(watts, ratio);
        p.metric = 1;
        p.unit = 5;
        p.display_max = 400.0f;
        p.ticks = {0, 100, 200, 300, 400, 0, 0, 0};
        p.major_tick_count = 5;
        return p;
    };
    const auto zones = [&](float watts, float ratio) {
        auto p = power(watts, ratio);
        p.variant = 2;
        p.power_zones = std::array<float, 6>{0.2f, 0.35f, 0.5f, 0.65f, 0.8f, 0.9f};
        return p;
    };
    const auto variant = [](std::uint8_t v, std::uint8_t hand) {
        return [v, hand](float value, float ratio) {
            auto p = speed_gauge(value, ratio, hand);
            p.variant = v;
            return p;
        };
    };
    const auto gradient = [](float value, float ratio) {
        auto p = speed_gauge(value, ratio);
        p.fill_mode = 2;
        p.fill_start = {1, 0, 0};
        p.fill_end = {0, 0, 1};
        p.fill_alpha = 0.7f;
        return p;
    };
    struct Step {
        float value, displayed, velocity;
    };
    struct Case {
        const char* what;
        std::function<AngularSideGaugeParams(float, float)> make;
        std::vector<Step> steps;
        std::array<float, 4> viewport{0, 0, float(W), float(H)};
        std::array<float, 2> design{};
    };
    // Small moves up and down with the motion changing, across the path's corner (ratio about
    // 0.54), to an empty fill and the smallest shown one, to a full one, and the shown digits.
    const std::vector<Step> moves{{36.0f, 0.60f, 0.0f},    {36.4f, 0.607f, 0.4f}, {37.2f, 0.62f, 1.2f}, {35.0f, 0.58f, 2.5f},
                                  {32.6f, 0.543f, 0.3f},   {32.3f, 0.538f, 0.3f}, {3.0f, 0.05f, 8.0f},  {0.0f, 0.0f, 0.0f},
                                  {0.01f, 0.00005f, 0.0f}, {1.0f, 0.0002f, 0.1f}, {60.0f, 1.0f, 8.0f},  {59.0f, 0.98f, 0.0f}};
    const std::vector<Step> watts{{180.0f, 0.45f, 0.0f}, {183.0f, 0.4575f, 0.2f}, {190.0f, 0.475f, 0.6f},
                                  {188.0f, 0.47f, 0.1f}, {240.0f, 0.6f, 1.5f},    {251.0f, 0.6275f, 0.0f}};
    const Case cases[] = {
        {"reduced rail", variant(0, 0), moves},
        {"right-handed", variant(0, 1), moves},
        {"blue glass", variant(1, 0), moves},
        {"prismatic, right-handed", variant(3, 1), moves},
        {"custom gradient fill", gradient, moves},
        {"power", power, watts},
        {"power zones on graphite", zones, watts},
        {"viewport inside the target", variant(0, 0), moves, {40, 60, 420, 700}},
        {"design size of its own", variant(0, 1), moves, {0, 0, float(W), float(H)}, {300, 450}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AngularSideGauge gauge;
        auto target = testing::make_target(W, H);
        const EffectSlot slots[] = {{true, &gauge}};
        std::optional<AngularSideGaugeUniform> last;
        std::uint32_t expected_partial = 0;
        for (const auto& step : c.steps) {
            SCOPED_TRACE(::testing::Message() << "value " << step.value << ", displayed " << step.displayed);
            auto p = c.make(step.value, step.displayed);
            p.ratio_velocity = step.velocity;
            p.render_size = c.design;
            gauge.params = p;
            if (!last) {
                engine_->invalidate();
                ASSERT_TRUE(engine_->prepare(slots, {float(W), float(H)}));
            }
            gauge.keep_picture_of(last);
            ASSERT_TRUE(engine_->run(slots, target.view(), {}, clear_frame(c.viewport)));
            if (last) ++expected_partial;
            EXPECT_EQ(gauge.stats().partial_passes, expected_partial);
            last = pack_uniform(p.sanitized());
            AngularSideGauge fresh(p);
            const auto whole = render(fresh, c.viewport);
            const auto drawn = target.read();
            EXPECT_EQ(differing_pixels(whole, drawn), 0u);
        }
    }
}

// A new scale, overflow or another opacity may change any pixel: the whole gauge is drawn again.
TEST_F(KelvoGaugeRender, WhatMovesMoreThanTheFillIsDrawnWhole) {
    const auto base = pack_uniform(speed_gauge(36, 0.6f).sanitized());
    auto scale = speed_gauge(36, 0.6f);
    scale.display_max = 80.0f;
    auto over = speed_gauge(36, 0.6f);
    over.overflow = true;
    auto faded = speed_gauge(36, 0.6f);
    faded.opacity = 0.5f;
    const std::array<float, 4> view{0, 0, float(W), float(H)};
    for (const auto& p : {scale, over, faded})
        EXPECT_FALSE(gauge_changed_rects(base, pack_uniform(p.sanitized()), false, view, W, H));
    const auto same = gauge_changed_rects(base, pack_uniform(speed_gauge(37, 0.6f).sanitized()), false, view, W, H);
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->empty()) << "a shown value whose readout stayed changes no pixel of the main pass";
    const auto moved = gauge_changed_rects(base, pack_uniform(speed_gauge(36, 0.61f).sanitized()), false, view, W, H);
    ASSERT_TRUE(moved);
    ASSERT_EQ(moved->size(), 1u);
    EXPECT_LT((*moved)[0].y1 - (*moved)[0].y0, H / 10) << "a small move draws a band of rows";
}

// Reads the seven-segment digits of the value readout back from the pixels: each slot's segments
// are sampled at their midpoints against the hollow centre of the upper and lower half (a one,
// centred in its slot, lights those centres instead).
std::string read_readout(const std::vector<std::uint8_t>& px, int slots) {
    const double m = std::min(W, H);
    const double rw = std::max(2.5, 0.011 * m);
    const double a_off = 1.65 * rw + std::max(4.0, 0.014 * m), b_off = 1.65 * rw;
    const double pocket_hw = 0.255 * W - (a_off - b_off) / 2, pocket_hh = 0.105 * H;
    const double cx = 0.70 * W + b_off + (a_off - b_off) / 2, cy = 0.5025 * H - 0.02 * pocket_hh;
    const double h = std::max(14.0, std::min(std::min(0.086 * H, 0.185 * W), 1.66 * pocket_hw / (0.68 * slots)));
    const auto lum = [&](double x, double y) {
        const auto* p = &px[(std::size_t(std::lround(y)) * W + std::size_t(std::lround(x))) * 4];
        return int(p[0]) + p[1] + p[2];
    };
    static constexpr int kMasks[10] = {63, 6, 91, 79, 102, 109, 125, 7, 127, 111};
    const double sx = 0.255, sy = 0.405, half = 0.2025;
    const double at[7][2] = {{0, -sy}, {sx, -half}, {sx, half}, {0, sy}, {-sx, half}, {-sx, -half}, {0, 0}};
    std::string out;
    for (int i = 0; i < slots; ++i) {
        const double x = cx + (i - (slots - 1) * 0.5) * 0.68 * h;
        // A one stands in the middle of its slot: its strokes fill the other digits' hollows.
        const int side = std::max({lum(x - sx * h, cy - half * h), lum(x + sx * h, cy - half * h), lum(x - sx * h, cy + half * h),
                                   lum(x + sx * h, cy + half * h)});
        if (std::min(lum(x, cy - half * h), lum(x, cy + half * h)) > side + 120) {
            out += '1';
            continue;
        }
        const int hollow = std::max(lum(x, cy - half * h), lum(x, cy + half * h));
        int mask = 0;
        for (int s = 0; s < 7; ++s)
            if (lum(x + at[s][0] * h, cy + at[s][1] * h) > hollow + 120) mask |= 1 << s;
        const int* found = std::find(std::begin(kMasks), std::end(kMasks), mask);
        out += found == std::end(kMasks) ? (mask == 0 ? ' ' : '?') : char('0' + (found - kMasks));
    }
    return out;
}

TEST_F(KelvoGaugeRender, TheReadoutDrawsEveryDigit) {
    struct Case {
        float value;
        std::uint8_t metric;
        const char* shown;
    };
    const Case cases[] = {
        {1234567, 0, "1234567"}, {8901234, 0, "8901234"}, {209, 1, "209"}, {99, 1, "99"}, {9999999, 0, "9999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        auto p = speed_gauge(c.value, 0.5f);
        p.display_max = 1e7f;
        p.metric = c.metric;
        if (c.metric == 1) p.unit = 5;
        AngularSideGauge gauge(p);
        const auto px = render(gauge);
        EXPECT_EQ(read_readout(px, int(std::strlen(c.shown))), c.shown);
        if (c.value == 209) corvanta::testing::write_review_png("gauge_209_watts.png", px, W, H);
    }
}

// A 960x540 export draws the gauge at about 150x225. Each "1" of the readout stands in the middle
// of its slot, clear of the next digit: at the slot's edge "1200" read "200" at that size.
TEST_F(KelvoGaugeRender, SmallGaugeKeepsItsOnesApartFromTheirNeighbours) {
    constexpr std::uint32_t w = 150, h = 225;
    auto p = speed_gauge(1111, 0.6f);
    p.metric = 1;
    p.unit = 9;
    p.display_max = 1200.0f;
    p.ticks = {0, 400, 800, 1200, 0, 0, 0, 0};
    AngularSideGauge gauge(p);
    auto target = testing::make_target(w, h);
    const EffectSlot slots[] = {{true, &gauge}};
    engine_->invalidate();
    ASSERT_TRUE(engine_->prepare(slots, {float(w), float(h)}));
    FrameTarget f;
    f.resolution = {float(w), float(h)};
    f.viewport = {0, 0, float(w), float(h)};
    f.clear_color = std::array<double, 4>{0, 0, 0, 0};
    ASSERT_TRUE(engine_->run(slots, target.view(), {}, f));
    const auto px = target.read();
    corvanta::testing::write_review_png("gauge_small_power.png", px, w, h);

    // The readout's geometry at this size: pocket centre x, digit height and advance.
    const double r = 2.5, a = 1.65 * r + 4.0, b = 1.65 * r;
    const double centre_x = 0.70 * w + b + (a - b) / 2;
    const double pocket_half_width = 0.255 * w - (a - b) / 2;
    // The value stands between the title above it and the unit below it, both with capitals 9 px
    // tall, so at this size it is as tall as the room they leave.
    const double pocket_half_height = 0.105 * h;
    const double title_h = std::max(11.5, std::min(0.021 * h, 0.055 * w));
    const double unit_h = std::max(11.5, std::min(0.022 * h, 0.058 * w));
    const double room =
        std::max(14.0, 2.0 * std::min(0.58 * pocket_half_height - 0.5 * title_h, 0.62 * pocket_half_height - 0.5 * unit_h) - 4.0);
    const double digit_h =
        std::min(room, std::max(14.0, std::min({0.086 * h, 0.185 * w, 1.66 * pocket_half_width / (0.68 * 4)})));
    const double advance = 0.68 * digit_h;
    const int row = int(0.5025 * h - 0.02 * 0.105 * h - 0.2 * digit_h);
    // Bright runs across the upper half of the digits: one upright stroke per "1".
    std::vector<double> runs;
    int start = -1;
    for (int x = int(centre_x - 2.4 * advance); x <= int(centre_x + 2.4 * advance); ++x) {
        const bool lit = px[(std::size_t(row) * w + x) * 4] > 200;
        if (lit && start < 0) start = x;
        if (!lit && start >= 0) {
            runs.push_back((start + x - 1) / 2.0 + 0.5);
            start = -1;
        }
    }
    ASSERT_EQ(runs.size(), 4u) << "row " << row;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(runs[i], centre_x + (i - 1.5) * advance, 1.5) << "digit " << i;
}

// The scale's labels stay inside the frame, clear of the inner rail and of the rails across its
// ends, at a preview's size as at an export's: "1400" beside the rail read "400".
TEST_F(KelvoGaugeRender, TheScaleLabelsKeepClearOfTheFrame) {
    struct Size {
        std::uint32_t w, h;
    };
    for (const Size s : {Size{110, 212}, Size{150, 288}, Size{192, 369}, Size{384, 738}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        const auto draw = [&](std::uint32_t tick_count) {
            auto p = speed_gauge(1061, 0.75f);
            p.metric = 1;
            p.unit = 9;
            p.display_max = 1400.0f;
            p.major_tick_count = tick_count;
            p.ticks = {0, 500, 1000, 1400, 0, 0, 0, 0};
            AngularSideGauge gauge(p);
            auto target = testing::make_target(s.w, s.h);
            const EffectSlot slots[] = {{true, &gauge}};
            engine_->invalidate();
            EXPECT_TRUE(engine_->prepare(slots, {float(s.w), float(s.h)}));
            FrameTarget f;
            f.resolution = {float(s.w), float(s.h)};
            f.viewport = {0, 0, float(s.w), float(s.h)};
            f.clear_color = std::array<double, 4>{0, 0, 0, 0};
            EXPECT_TRUE(engine_->run(slots, target.view(), {}, f));
            return target.read();
        };
        const auto with = draw(4), without = draw(0);
        corvanta::testing::write_review_png("gauge_labels_" + std::to_string(s.w) + ".png", with, int(s.w), int(s.h));
        // The frame at this size: the outer rail P1-P2-P3 (ticks grow from it), the inner rail
        // Q3-Q2-Q1 and the rails across the ends; each rail's dark casing reaches `casing` from its line.
        const double W = s.w, H = s.h, M = std::min(W, H);
        const double rw = std::max(2.5, 0.011 * M), casing = 0.5 * rw + 2.8;
        const double p1x = 0.34 * W, p2x = 0.085 * W, p3x = 0.34 * W, p4x = 0.725 * W;
        const double top = 0.080 * H, mid = 0.5025 * H, bottom = 0.925 * H, shift = 0.385 * W;
        const double tick_reach = rw + 1.5 + std::max(13.0, 0.044 * M) + std::max(4.0, 0.014 * M) + 3.0;
        const auto seg = [](double px, double py, double ax, double ay, double bx, double by) {
            const double dx = bx - ax, dy = by - ay;
            const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            return std::hypot(px - ax - t * dx, py - ay - t * dy);
        };
        int label_pixels = 0;
        double nearest = 1e9;
        for (std::uint32_t y = 0; y < s.h; ++y)
            for (std::uint32_t x = 0; x < s.w; ++x) {
                const std::size_t i = (std::size_t(y) * s.w + x) * 4;
                bool differs = false;
                for (int c = 0; c < 4; ++c) differs = differs || std::abs(int(with[i + c]) - int(without[i + c])) > 24;
                if (!differs) continue;
                const double px = x + 0.5, py = y + 0.5;
                const double outer = std::min(seg(px, py, p1x, bottom, p2x, mid), seg(px, py, p2x, mid, p3x, top));
                if (outer < tick_reach) continue;  // a tick, not a label
                ++label_pixels;
                const double inner =
                    std::min(seg(px, py, p3x + shift, top, p2x + shift, mid), seg(px, py, p2x + shift, mid, p1x + shift, bottom));
                const double ends = std::min(seg(px, py, p3x, top, p4x, top), seg(px, py, p1x, bottom, p4x, bottom));
                nearest = std::min({nearest, inner, ends});
            }
        EXPECT_GT(label_pixels, 0) << "no label drawn";
        EXPECT_GE(nearest, casing + 1.0);
    }
}

}  // namespace
}  // namespace kelvo
