// The CPU blend: its checks, its fast path, and agreement with the GPU composite.
#include "compositor/headless/sdr_cpu_blend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "compositor/layout/overlay_layout.h"
#include "renderer_fixture.h"

namespace corvanta::compositor::headless {
namespace {

OverlayPixels rgba(const std::vector<std::uint8_t>& px, std::uint32_t w, std::uint32_t h) {
    return {px.data(), px.size(), w, h, OverlayByteOrder::Rgba};
}

const char* instructions_name(BlendInstructions ins) {
    switch (ins) {
        case BlendInstructions::Best: return "widest vectors";
        case BlendInstructions::Avx512: return "sixteen-pixel vectors";
        case BlendInstructions::Avx2: return "eight-pixel vectors";
        case BlendInstructions::Scalar: return "scalar";
    }
    return "?";
}

constexpr BlendInstructions kVectorCodes[] = {BlendInstructions::Best, BlendInstructions::Avx512, BlendInstructions::Avx2};

TEST(SdrCpuBlend, ChecksComeInOrderWithTheirTexts) {
    const std::vector<std::uint8_t> ov(4 * 4 * 4, 0);
    struct Case {
        std::size_t w, h, ys, us, vs, ylen, ulen, vlen;
        std::uint32_t ow, oh;
        std::string text;
    };
    const Case cases[] = {
        {0, 4, 4, 2, 2, 16, 4, 4, 0, 4, "invalid zero-sized SDR frame"},
        {4, 3, 4, 2, 2, 16, 4, 4, 4, 3, "SDR CPU blend requires even dimensions, got 4x3"},
        {4, 4, 4, 2, 2, 16, 4, 4, 4, 2, "overlay size 4x2 does not match frame size 4x4"},
        {4, 4, 3, 2, 2, 16, 4, 4, 4, 4, "invalid SDR strides y=3 u=2 v=2 for 4x4"},
        {4, 4, 4, 2, 2, 15, 4, 3, 4, 4, "insufficient SDR plane data: y 15/16, u 4/4, v 3/4"},
    };
    for (const auto& c : cases) {
        auto r = blend_overlay_sdr(std::vector<std::uint8_t>(c.ylen, 16), std::vector<std::uint8_t>(c.ulen, 128),
                                   std::vector<std::uint8_t>(c.vlen, 128), c.ys, c.us, c.vs, c.w, c.h,
                                   OverlayPixels{ov.data(), ov.size(), c.ow, c.oh, OverlayByteOrder::Rgba});
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, c.text);
    }
    auto big = blend_overlay_sdr({}, {}, {}, 1920, 960, 960, 1920, 1081, OverlayPixels{nullptr, 0, 1920, 1081});
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error().message, "SDR CPU blend requires even dimensions, got 1920x1081");
    // An overlay buffer shorter than its size claims is refused, never read past its end.
    auto short_overlay =
        blend_overlay_sdr(std::vector<std::uint8_t>(16, 16), std::vector<std::uint8_t>(4, 128), std::vector<std::uint8_t>(4, 128),
                          4, 2, 2, 4, 4, OverlayPixels{ov.data(), 10, 4, 4, OverlayByteOrder::Rgba});
    ASSERT_FALSE(short_overlay);
    EXPECT_EQ(short_overlay.error().message, "overlay holds 10 bytes, needs 64 for 4x4");
}

TEST(SdrCpuBlend, TransparentOverlayReturnsThePlanesUnchanged) {
    const std::vector<std::uint8_t> y = {1, 2, 250, 251}, u = {3}, v = {254};
    const std::vector<std::uint8_t> ov(16, 0);
    auto r = blend_overlay_sdr(y, u, v, 2, 1, 1, 2, 2, rgba(ov, 2, 2));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->y, y);
    EXPECT_EQ(r->u, u);
    EXPECT_EQ(r->v, v);
}

TEST(SdrCpuBlend, OneOpaqueWhitePixel) {
    // Stride 4 for a 2-pixel-wide frame: the padding is copied, never read for colour.
    std::vector<std::uint8_t> y = {100, 110, 77, 77, 120, 130, 99, 99}, u = {90, 55}, v = {170, 66};
    std::vector<std::uint8_t> ov(16, 0);
    std::fill(ov.begin(), ov.begin() + 4, 255);
    auto r = blend_overlay_sdr(y, u, v, 4, 2, 2, 2, 2, rgba(ov, 2, 2));
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(r->y[0], 235);
    EXPECT_EQ(r->y[2], 77);
    EXPECT_EQ(r->y[3], 77);
    EXPECT_EQ(r->u[1], 55);
    // The chroma of the block is that of the mean of white and the three video pixels.
    auto rgb = [](double Y, double U, double V) {
        const double yf = (Y / 255 - 0.0627451) * 1.164383, cb = U / 255 - 0.501961, cr = V / 255 - 0.501961;
        auto c = [](double x) { return std::clamp(x, 0.0, 1.0); };
        return std::array<double, 3>{c(yf + 1.792741 * cr), c(yf - 0.213249 * cb - 0.532909 * cr), c(yf + 2.112402 * cb)};
    };
    std::array<double, 3> mean{1, 1, 1};
    for (double Y : {110.0, 120.0, 130.0}) {
        const auto c = rgb(Y, 90, 170);
        for (int k = 0; k < 3; ++k) mean[k] += c[k];
    }
    for (auto& m : mean) m /= 4;
    const double U = (-0.1146 * mean[0] - 0.3854 * mean[1] + 0.5 * mean[2]) * 0.878431 + 0.501961;
    const double V = (0.5 * mean[0] - 0.4542 * mean[1] - 0.0458 * mean[2]) * 0.878431 + 0.501961;
    EXPECT_NEAR(r->u[0], std::round(U * 255), 0.5);
    EXPECT_NEAR(r->v[0], std::round(V * 255), 0.5);
    // Transparent pixels keep their luma, even next to a covered one.
    EXPECT_EQ(r->y[1], 110);
    EXPECT_EQ(r->y[4], 120);
    EXPECT_EQ(r->y[5], 130);
}

// A tall frame is split into row bands: every row pair must come out as a lone row pair does, and
// rows without overlay must come out untouched, whatever band they fall in.
TEST(SdrCpuBlend, RowBandsMatchALoneRowPairAndLeaveUncoveredRowsAlone) {
    constexpr std::size_t w = 64, h = 1080, cw = w / 2;
    std::vector<std::uint8_t> y1(2 * w), u1(cw), v1(cw), ov1(2 * w * 4, 0);
    for (std::size_t i = 0; i < y1.size(); ++i) y1[i] = static_cast<std::uint8_t>(16 + (i * 37) % 220);
    for (std::size_t i = 0; i < cw; ++i) {
        u1[i] = static_cast<std::uint8_t>(60 + i * 5);
        v1[i] = static_cast<std::uint8_t>(200 - i * 4);
    }
    for (std::size_t i = 0; i < 2 * w; i += 3) {  // partly covered blocks, varied alpha
        const auto a = static_cast<std::uint8_t>(20 + (i * 11) % 236);
        ov1[4 * i] = static_cast<std::uint8_t>(a / 2);
        ov1[4 * i + 1] = static_cast<std::uint8_t>(a / 3);
        ov1[4 * i + 2] = a;
        ov1[4 * i + 3] = a;
    }
    auto lone = blend_overlay_sdr(y1, u1, v1, w, cw, cw, w, 2, rgba(ov1, w, 2));
    ASSERT_TRUE(lone) << lone.error().message;

    std::vector<std::uint8_t> y, u, v, ov(w * h * 4, 0);
    for (std::size_t p = 0; p < h / 2; ++p) {
        y.insert(y.end(), y1.begin(), y1.end());
        u.insert(u.end(), u1.begin(), u1.end());
        v.insert(v.end(), v1.begin(), v1.end());
        if (p % 5 != 0) std::copy(ov1.begin(), ov1.end(), ov.begin() + static_cast<std::ptrdiff_t>(p * ov1.size()));
    }
    auto r = blend_overlay_sdr(y, u, v, w, cw, cw, w, h, rgba(ov, w, h));
    ASSERT_TRUE(r) << r.error().message;
    for (std::size_t p = 0; p < h / 2; ++p) {
        const bool covered = p % 5 != 0;
        const auto& ey = covered ? lone->y : y1;
        const auto& eu = covered ? lone->u : u1;
        const auto& ev = covered ? lone->v : v1;
        ASSERT_TRUE(std::equal(ey.begin(), ey.end(), r->y.begin() + static_cast<std::ptrdiff_t>(p * 2 * w))) << "pair " << p;
        ASSERT_TRUE(std::equal(eu.begin(), eu.end(), r->u.begin() + static_cast<std::ptrdiff_t>(p * cw))) << "pair " << p;
        ASSERT_TRUE(std::equal(ev.begin(), ev.end(), r->v.begin() + static_cast<std::ptrdiff_t>(p * cw))) << "pair " << p;
    }
    // The lone pair itself: uncovered pixels keep their luma.
    for (std::size_t i = 0; i < 2 * w; ++i)
        if (ov1[4 * i + 3] == 0) {
            EXPECT_EQ(lone->y[i], y1[i]) << i;
        }
}

// Cycling Default drawn by the readout routines at t = 10 s.
struct CyclingFrame {
    layout::OverlayLayout layout = layout::overlay_layout::cycling_default_layout();
    FrameInputs inputs;
    CyclingFrame() {
        telemetry::TelemetryPoint p;
        p.speed_mps = 10.0;
        p.heart_rate_bpm = 150;
        p.power_w = 250;
        p.cadence_rpm = 90;
        p.gradient_pct = 4.5;
        p.elevation_m = 320.0;
        inputs.elements = layout.elements;
        inputs.sample = p;
        inputs.timeline_time = inputs.timing_time = inputs.profile_time = 10.0;
        inputs.ride_progress = 0.25f;
    }
};

// 4:2:0, and 4:2:2 (ProRes 422) whose chroma changes from row to row: the GPU keeps each row's own.
TEST(SdrCpuBlend, AgreesWithTheGpuCompositeWithinOneCodeValue) {
    for (const bool full_height_chroma : {false, true}) {
        SCOPED_TRACE(full_height_chroma ? "4:2:2" : "4:2:0");
        unsetenv("DISPLAY");
        constexpr std::uint32_t W = 640, H = 360;
        RendererSettings s;
        s.output_width = s.source_width = W;
        s.output_height = s.source_height = H;
        s.full_height_chroma = full_height_chroma;
        auto r = create_headless_renderer(s, DrawingInputs{});
        ASSERT_TRUE(r) << r.error().message;
        // Luma ramp, chroma flat along each row: nothing clips, so both paths see the same colours.
        auto frame = testing::Frame420::filled(W, H, 0, 110, 140);
        for (std::uint32_t y = 0; y < H; ++y)
            for (std::uint32_t x = 0; x < W; ++x) frame.y[y * W + x] = static_cast<std::uint8_t>(60 + (x + y) % 120);
        if (full_height_chroma) {
            frame.u.resize(std::size_t(W / 2) * H);
            frame.v.resize(std::size_t(W / 2) * H);
            for (std::uint32_t y = 0; y < H; ++y)
                for (std::uint32_t x = 0; x < W / 2; ++x) {
                    frame.u[y * (W / 2) + x] = static_cast<std::uint8_t>(104 + 3 * (y % 5));
                    frame.v[y * (W / 2) + x] = static_cast<std::uint8_t>(150 - 4 * (y % 3));
                }
        }
        CyclingFrame cycling;

        auto pending = (*r)->submit_frame_gpu(frame.planes(), cycling.inputs);
        ASSERT_TRUE(pending);
        auto gpu = (*r)->retrieve_frame_sync(*pending);
        ASSERT_TRUE(gpu) << gpu.error().message;
        const std::vector<std::uint8_t> gy(gpu->y.begin(), gpu->y.end()), gu(gpu->u.begin(), gpu->u.end()),
            gv(gpu->v.begin(), gpu->v.end());

        const auto overlay = (*r)->draw_overlay_bgra(cycling.inputs);
        std::size_t visible = 0;
        for (std::size_t i = 3; i < overlay.size(); i += 4) visible += overlay[i] != 0;
        ASSERT_GT(visible, 1000u) << "the readouts drew nothing";
        auto cpu = blend_overlay_sdr(frame.y, frame.u, frame.v, W, W / 2, W / 2, W, H,
                                     OverlayPixels{overlay.data(), overlay.size(), W, H, OverlayByteOrder::Bgra},
                                     ColorMatrix::Bt709, full_height_chroma);
        ASSERT_TRUE(cpu) << cpu.error().message;

        auto max_diff = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
            int m = 0;
            for (std::size_t i = 0; i < a.size(); ++i) m = std::max(m, std::abs(int(a[i]) - int(b[i])));
            return m;
        };
        ASSERT_EQ(cpu->y.size(), gy.size());
        EXPECT_LE(max_diff(cpu->y, gy), 1);
        EXPECT_LE(max_diff(cpu->u, gu), 1);
        EXPECT_LE(max_diff(cpu->v, gv), 1);
        // And the overlay did change the frame.
        EXPECT_GT(max_diff(cpu->y, frame.y), 50);
    }
}

}  // namespace
}  // namespace corvanta::compositor::headless

namespace corvanta::compositor::headless {
namespace {

int worst_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int worst = a.size() == b.size() ? 0 : 256;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

using Planes = std::array<std::vector<std::uint8_t>, 3>;

// Blends copies of the planes with the scalar code and with each vector code, which must give the
// scalar's bytes; returns the scalar's.
Planes expect_every_code_blends_the_scalar_bytes(const std::vector<std::uint8_t>& y, const std::vector<std::uint8_t>& u,
                                                 const std::vector<std::uint8_t>& v, std::size_t w, std::size_t h,
                                                 std::size_t cw, const OverlayPixels& overlay, ColorMatrix m) {
    const auto blended = [&](BlendInstructions ins) {
        auto by = y, bu = u, bv = v;
        const SdrPlaneRefs planes{by.data(), bu.data(), bv.data(), by.size(), bu.size(), bv.size(), w, cw, cw};
        EXPECT_TRUE(blend_overlay_sdr_fixed(planes, w, h, overlay, m, 0, SIZE_MAX, ins));
        return Planes{by, bu, bv};
    };
    const auto scalar = blended(BlendInstructions::Scalar);
    for (const BlendInstructions ins : kVectorCodes) {
        SCOPED_TRACE(instructions_name(ins));
        const auto vector = blended(ins);
        EXPECT_EQ(vector[0], scalar[0]);
        EXPECT_EQ(vector[1], scalar[1]);
        EXPECT_EQ(vector[2], scalar[2]);
    }
    return scalar;
}

// Blending only inside boxes that hold all the ink gives the whole frame's bytes, when the boxes
// overlap, repeat or start and end on odd pixels: each pixel is blended once.
TEST(SdrCpuBlendFixed, BoxesHoldingTheInkBlendAsTheWholeFrame) {
    constexpr std::size_t w = 64, h = 48, ys = 72, cs = 40;
    std::uint32_t seed = 777;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    std::vector<std::uint8_t> y(ys * h), u(cs * h / 2), v(cs * h / 2);
    for (auto& b : y) b = next();
    for (auto& b : u) b = next();
    for (auto& b : v) b = next();
    const OverlayBox boxes[] = {{3, 5, 21, 19}, {15, 10, 40, 31}, {3, 5, 21, 19}, {49, 33, 63, 47}, {0, 46, 64, 48}};
    std::vector<std::uint8_t> ov(w * h * 4, 0);
    for (const auto& b : boxes)
        for (std::size_t py = b.y0; py < b.y1; ++py)
            for (std::size_t px = b.x0; px < b.x1; ++px) {
                std::uint8_t* o = &ov[(py * w + px) * 4];
                const std::uint8_t a = next();
                o[3] = a;
                for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>(next() % (a + 1));
            }
    const OverlayPixels overlay{ov.data(), ov.size(), w, h, OverlayByteOrder::Bgra};
    auto wy = y, wu = u, wv = v, by = y, bu = u, bv = v;
    ASSERT_TRUE(blend_overlay_sdr_fixed({wy.data(), wu.data(), wv.data(), wy.size(), wu.size(), wv.size(), ys, cs, cs}, w, h,
                                        overlay, ColorMatrix::Bt709));
    ASSERT_TRUE(blend_overlay_sdr_fixed_in({by.data(), bu.data(), bv.data(), by.size(), bu.size(), bv.size(), ys, cs, cs}, w, h,
                                           overlay, ColorMatrix::Bt709, boxes));
    EXPECT_TRUE(by == wy && bu == wu && bv == wv);
    EXPECT_NE(wy, y);
    // No boxes, nothing blended; the frame's own checks still apply.
    auto ny = y;
    ASSERT_TRUE(blend_overlay_sdr_fixed_in({ny.data(), u.data(), v.data(), ny.size(), u.size(), v.size(), ys, cs, cs}, w, h,
                                           overlay, ColorMatrix::Bt709, {}));
    EXPECT_EQ(ny, y);
    EXPECT_FALSE(blend_overlay_sdr_fixed_in({ny.data(), u.data(), v.data(), 10, u.size(), v.size(), ys, cs, cs}, w, h, overlay,
                                            ColorMatrix::Bt709, boxes));
}

// The integer blend against the float one over every kind of pixel: transparent, faint, opaque,
// every alpha with random premultiplied colours, over random pictures and both matrices; in strided
// planes, with the overlay's transparent rows left out by the row range.
TEST(SdrCpuBlendFixed, WithinOneStepOfTheFloatBlend) {
    constexpr std::size_t w = 64, h = 48, ys = 80, cs = 40;
    std::uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    for (const ColorMatrix m : {ColorMatrix::Bt709, ColorMatrix::Bt601}) {
        std::vector<std::uint8_t> y(ys * h), u(cs * h / 2), v(cs * h / 2);
        for (auto& b : y) b = next();
        for (auto& b : u) b = next();
        for (auto& b : v) b = next();
        std::vector<std::uint8_t> ov(w * h * 4, 0);
        // Rows 0..7 and 40..47 stay transparent; the rest mixes all alphas.
        for (std::size_t py = 8; py < 40; ++py)
            for (std::size_t px = 0; px < w; ++px) {
                std::uint8_t* o = &ov[(py * w + px) * 4];
                const std::uint8_t a = (px % 5 == 0) ? 0 : (px % 5 == 1) ? 255 : (px % 5 == 2) ? 1 : next();
                o[3] = a;
                for (int c = 0; c < 3; ++c) o[c] = a == 0 ? 0 : static_cast<std::uint8_t>(next() % (a + 1));
            }
        const OverlayPixels overlay{ov.data(), ov.size(), w, h, OverlayByteOrder::Bgra};
        auto reference = blend_overlay_sdr(y, u, v, ys, cs, cs, w, h, overlay, m);
        ASSERT_TRUE(reference);
        auto fy = y, fu = u, fv = v;
        const SdrPlaneRefs planes{fy.data(), fu.data(), fv.data(), fy.size(), fu.size(), fv.size(), ys, cs, cs};
        ASSERT_TRUE(blend_overlay_sdr_fixed(planes, w, h, overlay, m, 8, 40));
        EXPECT_LE(worst_difference(fy, reference->y), 1);
        EXPECT_LE(worst_difference(fu, reference->u), 1);
        EXPECT_LE(worst_difference(fv, reference->v), 1);
        // Most samples agree exactly; the padding past each row's width is never touched.
        std::size_t same = 0;
        for (std::size_t i = 0; i < fy.size(); ++i) same += fy[i] == reference->y[i];
        EXPECT_GT(same, fy.size() * 9 / 10);
        for (std::size_t r = 0; r < h; ++r)
            for (std::size_t x = w; x < ys; ++x) EXPECT_EQ(fy[r * ys + x], y[r * ys + x]);
    }
}

// Random planes (every value, so the clamps are reached) under a random premultiplied overlay
// inked only in its boxes: three along the frame's edges and `random_boxes` anywhere, the last one
// given twice where `repeat_last` (boxes may overlap).
struct RandomScene {
    std::vector<std::uint8_t> y, u, v;
    std::vector<OverlayBox> boxes;
    std::vector<std::uint8_t> overlay;
};

template <class Next>
RandomScene random_scene(std::size_t w, std::size_t h, std::size_t ys, std::size_t cs, int random_boxes, bool repeat_last,
                         Next& next) {
    RandomScene r{std::vector<std::uint8_t>(ys * h), std::vector<std::uint8_t>(cs * h / 2), std::vector<std::uint8_t>(cs * h / 2),
                  {}, {}};
    for (auto& b : r.y) b = next();
    for (auto& b : r.u) b = next();
    for (auto& b : r.v) b = next();
    const auto at = [&](std::size_t limit) { return static_cast<std::size_t>(next()) * limit / 256; };
    r.boxes = {{0, 0, w, 1}, {w - 1, 0, w, h}, {0, h - 1, w, h}};
    for (int i = 0; i < random_boxes; ++i) {
        const std::size_t x0 = at(w), y0 = at(h);
        r.boxes.push_back({x0, y0, x0 + 1 + at(w - x0), y0 + 1 + at(h - y0)});
    }
    if (repeat_last) r.boxes.push_back(r.boxes.back());
    r.overlay.assign(w * h * 4, 0);
    for (const auto& b : r.boxes)
        for (std::size_t py = b.y0; py < b.y1; ++py)
            for (std::size_t px = b.x0; px < b.x1; ++px) {
                std::uint8_t* o = &r.overlay[(py * w + px) * 4];
                const std::uint8_t kind = next() % 4;
                const std::uint8_t a = kind == 0 ? 0 : kind == 1 ? 255 : next();
                o[3] = a;
                for (int k = 0; k < 3; ++k) o[k] = static_cast<std::uint8_t>(next() % (a + 1));
            }
    return r;
}

// The vector blend gives the scalar blend's bytes: random premultiplied overlays over random
// pictures (every luma and chroma value, so the clamps are reached), frame widths that leave a
// tail after the last eight pixels, padded rows, boxes on odd pixels and touching every edge,
// both matrices and both byte orders.
TEST(SdrCpuBlendFixed, VectorCodeGivesTheScalarBytes) {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "this machine has no AVX2: only the scalar code runs";
    struct Case {
        std::size_t w, h, ys, cs;
    };
    const Case cases[] = {{8, 2, 8, 4}, {70, 38, 70, 35}, {70, 38, 96, 48}, {46, 30, 50, 31}, {1920, 16, 2048, 1024}};
    std::uint32_t seed = 4242;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    for (const auto& c : cases)
        for (const ColorMatrix m : {ColorMatrix::Bt709, ColorMatrix::Bt601})
            for (const OverlayByteOrder order : {OverlayByteOrder::Bgra, OverlayByteOrder::Rgba}) {
                SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " strides " << c.ys << "/" << c.cs);
                auto [y, u, v, boxes, ov] = random_scene(c.w, c.h, c.ys, c.cs, 4, false, next);
                const OverlayPixels overlay{ov.data(), ov.size(), static_cast<std::uint32_t>(c.w),
                                            static_cast<std::uint32_t>(c.h), order};
                const auto blended = [&](BlendInstructions ins, bool in_boxes) {
                    auto by = y, bu = u, bv = v;
                    const SdrPlaneRefs planes{by.data(), bu.data(), bv.data(), by.size(), bu.size(), bv.size(), c.ys, c.cs, c.cs};
                    const Status s = in_boxes ? blend_overlay_sdr_fixed_in(planes, c.w, c.h, overlay, m, boxes, ins)
                                              : blend_overlay_sdr_fixed(planes, c.w, c.h, overlay, m, 0, SIZE_MAX, ins);
                    EXPECT_TRUE(s);
                    return std::array<std::vector<std::uint8_t>, 3>{by, bu, bv};
                };
                for (const bool in_boxes : {true, false}) {
                    const auto scalar = blended(BlendInstructions::Scalar, in_boxes);
                    EXPECT_NE(scalar[0], y);
                    for (const BlendInstructions ins : kVectorCodes) {
                        SCOPED_TRACE(instructions_name(ins));
                        const auto vector = blended(ins, in_boxes);
                        EXPECT_EQ(vector[0], scalar[0]);
                        EXPECT_EQ(vector[1], scalar[1]);
                        EXPECT_EQ(vector[2], scalar[2]);
                    }
                }
            }
}

// Every luma and chroma value, under see-through and opaque ink and under one pixel over the
// whole frame (a card's plate, see-through or opaque, and one with a channel above its alpha that
// the blend must still clamp), and under a plate with single other pixels at every place in a run
// of sixteen: the vector code reads the conversion tables through lines fitted to them, and each
// entry must come out as the table's.
TEST(SdrCpuBlendFixed, VectorCodeGivesTheScalarBytesForEverySampleValue) {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "this machine has no AVX2: only the scalar code runs";
    constexpr std::size_t w = 512, h = 512, cw = w / 2, ch = h / 2;
    std::vector<std::uint8_t> y(w * h), u(cw * ch), v(cw * ch), ov(w * h * 4);
    // Each row pair holds every luma value; each chroma row every U against one V.
    for (std::size_t r = 0; r < h; ++r)
        for (std::size_t x = 0; x < w; ++x) y[r * w + x] = static_cast<std::uint8_t>(x / 2 + (r % 2) * 128);
    for (std::size_t r = 0; r < ch; ++r)
        for (std::size_t x = 0; x < cw; ++x) {
            u[r * cw + x] = static_cast<std::uint8_t>(x);
            v[r * cw + x] = static_cast<std::uint8_t>(r);
        }
    const std::array<std::uint8_t, 4> plates[] = {{20, 60, 150, 184}, {0, 255, 30, 255}, {250, 10, 200, 100}};
    const std::array<std::uint8_t, 4> clear{}, other{40, 60, 150, 184};
    for (int kind = 0; kind <= 4; ++kind) {
        SCOPED_TRACE(::testing::Message() << "overlay " << kind);
        for (std::size_t r = 0; r < h; ++r)
            for (std::size_t x = 0; x < w; ++x) {
                std::uint8_t* o = &ov[(r * w + x) * 4];
                if (kind == 4) {
                    // Mostly the see-through plate; a clear pixel or another colour walks through
                    // every place of both rows of a group.
                    const std::size_t at = (x + 7 * r) % 37;
                    std::memcpy(o, (at == 0 ? clear : at == 18 ? other : plates[0]).data(), 4);
                    continue;
                }
                if (kind > 0) {
                    std::memcpy(o, plates[kind - 1].data(), 4);
                    continue;
                }
                const std::uint8_t a = (r / 2) % 3 == 0   ? 255
                                       : (r / 2) % 3 == 1 ? 96
                                                          : static_cast<std::uint8_t>(x % 7 == 0 ? 0 : 200);
                o[3] = a;
                o[0] = static_cast<std::uint8_t>(a * (x % 5) / 4);
                o[1] = static_cast<std::uint8_t>(a * (r % 3) / 2);
                o[2] = static_cast<std::uint8_t>(a / 2);
            }
        for (const ColorMatrix m : {ColorMatrix::Bt709, ColorMatrix::Bt601}) {
            const OverlayPixels overlay{ov.data(), ov.size(), w, h, OverlayByteOrder::Bgra};
            expect_every_code_blends_the_scalar_bytes(y, u, v, w, h, cw, overlay, m);
        }
    }
}

// Every alpha over every luma value, with ink at and above its alpha: the 16-bit-lane code takes
// each "over" and luma sum apart into products' halves and carries, exact only if every quotient
// and carry is, so every keep meets every kind of picture value, both matrices and byte orders,
// and rows whose width leaves every count of blocks after the last thirty-two pixels.
TEST(SdrCpuBlendFixed, VectorCodeGivesTheScalarBytesForEveryAlphaOverEveryLuma) {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "this machine has no AVX2: only the scalar code runs";
    for (const std::size_t w : {std::size_t{512}, std::size_t{542}, std::size_t{94}}) {
        const std::size_t h = 512, cw = w / 2, ch = h / 2;
        std::vector<std::uint8_t> y(w * h), u(cw * ch), v(cw * ch), ov(w * h * 4);
        for (std::size_t r = 0; r < h; ++r)
            for (std::size_t x = 0; x < w; ++x) {
                y[r * w + x] = static_cast<std::uint8_t>(x + 3 * r);
                std::uint8_t* o = &ov[(r * w + x) * 4];
                const auto a = static_cast<std::uint8_t>(x + 256 * (r % 2) + 37 * (r / 2));
                o[3] = a;
                // Premultiplied mostly; every fifth row's ink above its alpha, so the clamps are reached.
                const int top = (r / 2) % 5 == 4 ? 255 : a;
                o[0] = static_cast<std::uint8_t>(top * ((x * 7 + r) % 11) / 10);
                o[1] = static_cast<std::uint8_t>(top * ((x + 5 * r) % 9) / 8);
                o[2] = static_cast<std::uint8_t>(top * ((3 * x + r) % 13) / 12);
            }
        for (std::size_t r = 0; r < ch; ++r)
            for (std::size_t x = 0; x < cw; ++x) {
                u[r * cw + x] = static_cast<std::uint8_t>(x * 5 + r);
                v[r * cw + x] = static_cast<std::uint8_t>(r * 3 + x / 4);
            }
        for (const ColorMatrix m : {ColorMatrix::Bt709, ColorMatrix::Bt601})
            for (const OverlayByteOrder order : {OverlayByteOrder::Bgra, OverlayByteOrder::Rgba}) {
                SCOPED_TRACE(::testing::Message() << "width " << w << (m == ColorMatrix::Bt709 ? " bt709" : " bt601")
                                                  << (order == OverlayByteOrder::Bgra ? " bgra" : " rgba"));
                const OverlayPixels overlay{ov.data(), ov.size(), static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                                            order};
                const auto scalar = expect_every_code_blends_the_scalar_bytes(y, u, v, w, h, cw, overlay, m);
                EXPECT_NE(scalar[0], y);
            }
    }
}

// Wiping as it blends: the planes come out as the plain blend leaves them, with every vector code,
// and every overlay pixel inside the boxes (so the whole overlay) is transparent afterwards.
// Overlapping boxes, boxes on odd columns and rows, on the frame's edges, and rows wider than
// the widest vectors with tails the scalar code takes.
TEST(SdrCpuBlendFixed, WipingAsItBlendsBlendsTheSameBytesAndLeavesTheOverlayClear) {
    struct Case {
        std::size_t w, h, ys, cs;
    };
    const Case cases[] = {{8, 2, 8, 4}, {70, 38, 96, 48}, {46, 30, 50, 31}, {1920, 16, 2048, 1024}};
    std::uint32_t seed = 9001;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " strides " << c.ys << "/" << c.cs);
        const auto [y, u, v, boxes, ov] = random_scene(c.w, c.h, c.ys, c.cs, 5, true, next);
        const auto w32 = static_cast<std::uint32_t>(c.w), h32 = static_cast<std::uint32_t>(c.h);
        for (const BlendInstructions ins :
             {BlendInstructions::Best, BlendInstructions::Avx512, BlendInstructions::Avx2, BlendInstructions::Scalar}) {
            SCOPED_TRACE(instructions_name(ins));
            auto py = y, pu = u, pv = v, wy = y, wu = u, wv = v;
            ASSERT_TRUE(blend_overlay_sdr_fixed_in({py.data(), pu.data(), pv.data(), py.size(), pu.size(), pv.size(), c.ys, c.cs, c.cs},
                                                   c.w, c.h, OverlayPixels{ov.data(), ov.size(), w32, h32, OverlayByteOrder::Bgra},
                                                   ColorMatrix::Bt709, boxes, ins));
            auto wiped = ov;
            ASSERT_TRUE(blend_overlay_sdr_fixed_in_wiping(
                {wy.data(), wu.data(), wv.data(), wy.size(), wu.size(), wv.size(), c.ys, c.cs, c.cs}, c.w, c.h, wiped.data(),
                OverlayPixels{wiped.data(), wiped.size(), w32, h32, OverlayByteOrder::Bgra}, ColorMatrix::Bt709, boxes, ins));
            EXPECT_NE(py, y);
            EXPECT_EQ(wy, py);
            EXPECT_EQ(wu, pu);
            EXPECT_EQ(wv, pv);
            EXPECT_TRUE(std::all_of(wiped.begin(), wiped.end(), [](std::uint8_t b) { return b == 0; }));
        }
    }
}

// A wipe asked of memory other than the overlay blended, or a frame the checks refuse, blends
// nothing and wipes nothing.
TEST(SdrCpuBlendFixed, WipingRefusesAnotherOverlayAndKeepsEverythingOnAFailedCheck) {
    constexpr std::size_t w = 8, h = 4;
    std::vector<std::uint8_t> y(w * h, 100), u(w * h / 4, 120), v(w * h / 4, 140), ov(w * h * 4, 200);
    for (std::size_t i = 3; i < ov.size(); i += 4) ov[i] = 255;
    const auto before = ov;
    auto other = ov;
    const OverlayBox all[] = {{0, 0, w, h}};
    const OverlayPixels overlay{ov.data(), ov.size(), w, h, OverlayByteOrder::Bgra};
    const auto refused = blend_overlay_sdr_fixed_in_wiping({y.data(), u.data(), v.data(), y.size(), u.size(), v.size(), w, w / 2, w / 2},
                                                           w, h, other.data(), overlay, ColorMatrix::Bt709, all);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "the overlay to wipe is not the overlay blended");
    const auto short_u = blend_overlay_sdr_fixed_in_wiping({y.data(), u.data(), v.data(), y.size(), 3, v.size(), w, w / 2, w / 2},
                                                           w, h, ov.data(), overlay, ColorMatrix::Bt709, all);
    ASSERT_FALSE(short_u);
    EXPECT_EQ(short_u.error().message, "insufficient SDR plane data: y 32/32, u 3/8, v 8/8");
    EXPECT_EQ(ov, before);
    EXPECT_EQ(other, before);
    EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](std::uint8_t b) { return b == 100; }));
}

TEST(SdrCpuBlendFixed, RefusesWhatTheFloatBlendRefuses) {
    std::vector<std::uint8_t> y(16, 16), u(4, 128), v(3, 128), ov(64, 255);
    const SdrPlaneRefs planes{y.data(), u.data(), v.data(), y.size(), u.size(), v.size(), 4, 2, 2};
    auto r = blend_overlay_sdr_fixed(planes, 4, 4, OverlayPixels{ov.data(), ov.size(), 4, 4, OverlayByteOrder::Bgra},
                                     ColorMatrix::Bt709);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "insufficient SDR plane data: y 16/16, u 4/4, v 3/4");
    const SdrPlaneRefs fine{y.data(), u.data(), y.data(), y.size(), u.size(), 4, 4, 2, 2};
    auto short_overlay =
        blend_overlay_sdr_fixed(fine, 4, 4, OverlayPixels{ov.data(), 10, 4, 4, OverlayByteOrder::Bgra}, ColorMatrix::Bt709);
    ASSERT_FALSE(short_overlay);
    EXPECT_EQ(short_overlay.error().message, "overlay holds 10 bytes, needs 64 for 4x4");
}

}  // namespace
}  // namespace corvanta::compositor::headless

namespace corvanta::compositor::headless {
namespace {

// 4:2:2 planes (ProRes 422): one-pixel rows of opaque red over a random picture keep their own
// colour, and the rows between keep theirs, in the float blend and in every form of the integer
// one; a row's chroma is the mean of its own two pixels, never of the row beside.
TEST(SdrCpuBlend422, EachRowKeepsItsOwnColour) {
    constexpr std::size_t w = 72, h = 12, ys = 80, cs = 40;
    std::uint32_t seed = 422;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    std::vector<std::uint8_t> y(ys * h), u(cs * h), v(cs * h);
    for (auto& b : y) b = next();
    for (auto& b : u) b = next();
    for (auto& b : v) b = next();
    // B, G, R, A: red rows 3, 5 and 6 from x 6 to 66; row 8 random see-through ink.
    std::vector<std::uint8_t> ov(w * h * 4, 0);
    const std::size_t red_rows[] = {3, 5, 6};
    for (const std::size_t row : red_rows)
        for (std::size_t x = 6; x < 66; ++x) ov[(row * w + x) * 4 + 2] = ov[(row * w + x) * 4 + 3] = 255;
    for (std::size_t x = 0; x < w; ++x) {
        std::uint8_t* o = &ov[(8 * w + x) * 4];
        o[3] = next();
        for (int k = 0; k < 3; ++k) o[k] = static_cast<std::uint8_t>(next() % (o[3] + 1));
    }
    const OverlayPixels overlay{ov.data(), ov.size(), w, h, OverlayByteOrder::Bgra};
    const std::vector<OverlayBox> boxes = {{6, 3, 66, 4}, {6, 5, 66, 7}, {0, 8, w, 9}};

    auto reference = blend_overlay_sdr(y, u, v, ys, cs, cs, w, h, overlay, ColorMatrix::Bt709, true);
    ASSERT_TRUE(reference) << reference.error().message;
    // BT.709 limited range: pure red is U 102, V 240.
    for (const std::size_t row : red_rows)
        for (std::size_t cx = 3; cx < 33; ++cx) {
            EXPECT_EQ(reference->u[row * cs + cx], 102) << row << " " << cx;
            EXPECT_EQ(reference->v[row * cs + cx], 240) << row << " " << cx;
        }
    for (const std::size_t row : {0, 1, 2, 4, 7, 9, 10, 11}) {
        SCOPED_TRACE(::testing::Message() << "row " << row << " has no ink");
        EXPECT_TRUE(std::equal(u.begin() + row * cs, u.begin() + (row + 1) * cs, reference->u.begin() + row * cs));
        EXPECT_TRUE(std::equal(v.begin() + row * cs, v.begin() + (row + 1) * cs, reference->v.begin() + row * cs));
        EXPECT_TRUE(std::equal(y.begin() + row * ys, y.begin() + (row + 1) * ys, reference->y.begin() + row * ys));
    }

    enum class Form { Whole, Boxes, Wiping };
    const auto fixed = [&](BlendInstructions ins, Form form) {
        auto by = y, bu = u, bv = v;
        auto wiped = ov;
        const OverlayPixels own{wiped.data(), wiped.size(), w, h, OverlayByteOrder::Bgra};
        const SdrPlaneRefs planes{by.data(), bu.data(), bv.data(), by.size(), bu.size(), bv.size(), ys, cs, cs, true};
        const Status st =
            form == Form::Whole ? blend_overlay_sdr_fixed(planes, w, h, overlay, ColorMatrix::Bt709, 0, SIZE_MAX, ins)
            : form == Form::Boxes
                ? blend_overlay_sdr_fixed_in(planes, w, h, overlay, ColorMatrix::Bt709, boxes, ins)
                : blend_overlay_sdr_fixed_in_wiping(planes, w, h, wiped.data(), own, ColorMatrix::Bt709, boxes, ins);
        EXPECT_TRUE(st) << (st ? "" : st.error().message);
        if (form == Form::Wiping) {
            EXPECT_TRUE(std::all_of(wiped.begin(), wiped.end(), [](std::uint8_t b) { return b == 0; }));
        }
        return Planes{by, bu, bv};
    };
    for (const Form form : {Form::Whole, Form::Boxes, Form::Wiping}) {
        SCOPED_TRACE(::testing::Message() << "form " << int(form));
        const auto scalar = fixed(BlendInstructions::Scalar, form);
        EXPECT_LE(worst_difference(scalar[0], reference->y), 1);
        EXPECT_LE(worst_difference(scalar[1], reference->u), 1);
        EXPECT_LE(worst_difference(scalar[2], reference->v), 1);
        for (const std::size_t row : red_rows) {
            EXPECT_EQ(scalar[1][row * cs + 10], 102);
            EXPECT_EQ(scalar[2][row * cs + 10], 240);
        }
        if (!__builtin_cpu_supports("avx2")) continue;
        for (const BlendInstructions ins : kVectorCodes) {
            SCOPED_TRACE(instructions_name(ins));
            EXPECT_EQ(fixed(ins, form), scalar);
        }
    }
}

// Chroma planes of 4:2:0 height are refused for a 4:2:2 frame, nothing read past them.
TEST(SdrCpuBlend422, RefusesChromaPlanesOfHalfTheRows) {
    constexpr std::size_t w = 16, h = 8;
    std::vector<std::uint8_t> y(w * h, 100), u(w / 2 * h / 2, 128), v(w / 2 * h / 2, 128), ov(w * h * 4, 255);
    const OverlayPixels overlay{ov.data(), ov.size(), w, h, OverlayByteOrder::Rgba};
    const auto floated = blend_overlay_sdr(y, u, v, w, w / 2, w / 2, w, h, overlay, ColorMatrix::Bt709, true);
    ASSERT_FALSE(floated);
    EXPECT_EQ(floated.error().message, "insufficient SDR plane data: y 128/128, u 32/64, v 32/64");
    const SdrPlaneRefs planes{y.data(), u.data(), v.data(), y.size(), u.size(), v.size(), w, w / 2, w / 2, true};
    const Status fixed = blend_overlay_sdr_fixed(planes, w, h, overlay, ColorMatrix::Bt709);
    ASSERT_FALSE(fixed);
    EXPECT_EQ(fixed.error().message, "insufficient SDR plane data: y 128/128, u 32/64, v 32/64");
    EXPECT_TRUE(std::all_of(u.begin(), u.end(), [](std::uint8_t b) { return b == 128; }));
}

}  // namespace
}  // namespace corvanta::compositor::headless
