// End to end: both looks rendered by their recipes in a headless context with no display, written
// as PNGs for looking at, and checked on the same pixels.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <optional>

#include "common/review_png.h"
#include "gl_fixture.h"
#include "kelvo/recipes/angular_side_gauge_recipe.h"
#include "kelvo/recipes/speed_trail_recipe.h"

namespace kelvo {
namespace {

constexpr int GW = 600, GH = 900;

class KelvoLooks : public testing::GlTest {};

// The gauge showing `kmh` on a 60 km/h scale.
AngularSideGaugeSettings gauge_settings(float kmh) {
    AngularSideGaugeSettings s;
    s.value = kmh;
    s.ratio = kmh / 60.0f;
    s.valid = true;
    s.maximum = 60.0f;
    s.speed_mps = kmh / 3.6f;
    return s;
}

// The whole GW x GH target, cleared to transparent.
FrameTarget whole_frame() {
    FrameTarget f;
    f.resolution = {float(GW), float(GH)};
    f.viewport = {0, 0, float(GW), float(GH)};
    f.clear_color = std::array<double, 4>{0, 0, 0, 0};
    return f;
}

std::vector<std::uint8_t> gauge_picture(float kmh, std::uint8_t handedness) {
    auto recipe = AngularSideGaugeRecipe::create(gpu::Format::Rgba8Unorm);
    EXPECT_TRUE(recipe);
    auto target = testing::make_target(GW, GH);
    AngularSideGaugeSettings s = gauge_settings(kmh);
    s.handedness = handedness;
    const FrameTarget f = whole_frame();
    auto r = (*recipe)->render(target.view(), {1.0, 60, 1.0f / 60.0f}, f, s);
    EXPECT_TRUE(r) << r.error();
    return target.read();
}

int alpha_at(const std::vector<std::uint8_t>& px, int width, int x, int y) { return px[(std::size_t(y) * width + x) * 4 + 3]; }

TEST_F(KelvoLooks, GaugePictures) {
    for (std::uint8_t hand : {0, 1}) {
        std::vector<std::vector<std::uint8_t>> pictures;
        for (float kmh : {0.0f, 36.0f, 70.0f}) {
            pictures.push_back(gauge_picture(kmh, hand));
            const auto name = fmt::format("gauge_{}kmh_{}", int(kmh), hand ? "right" : "left");
            corvanta::testing::write_review_png((name + ".png"), pictures.back(), GW, GH);
            corvanta::testing::write_review_png_over((name + "_on_dark.png"), pictures.back(), GW, GH, {28, 34, 40});
        }
        // Body pixels in canonical columns, mirrored for right-handed gauges.
        auto body = [&](const std::vector<std::uint8_t>& px, int x, int y) { return alpha_at(px, GW, hand ? GW - 1 - x : x, y); };
        const int low_x = 230, low_y = 760;    // lower facet, ratio about 0.2
        const int high_x = 230, high_y = 140;  // upper facet, ratio about 0.9
        EXPECT_EQ(body(pictures[0], low_x, low_y), 0) << "a valid zero leaves the body empty";
        EXPECT_GT(body(pictures[1], low_x, low_y), 20);
        EXPECT_EQ(body(pictures[1], high_x, high_y), 0) << "36 of 60 stops below the top";
        EXPECT_GT(body(pictures[2], high_x, high_y), 20) << "70 of 60 fills the whole body";
    }
}

// The recipe steps its state every frame but draws only when what the effect would draw changed:
// the target keeps the pixels of the last draw.
TEST_F(KelvoLooks, GaugeKeepsItsPixelsWhileItsInputsStay) {
    auto recipe = AngularSideGaugeRecipe::create(gpu::Format::Rgba8Unorm);
    ASSERT_TRUE(recipe);
    auto target = testing::make_target(GW, GH);
    const FrameTarget f = whole_frame();
    const auto frame = [&](double t, float kmh) {
        AngularSideGaugeSettings s = gauge_settings(kmh);
        s.sample_time = 0.0;
        auto r = (*recipe)->render(target.view(), {t, std::uint64_t(t * 60), 1.0f / 60.0f}, f, s);
        EXPECT_TRUE(r) << r.error();
        return std::pair{(*recipe)->redrew(), target.read()};
    };
    const auto first = frame(1.0, 36.0f);
    EXPECT_TRUE(first.first);
    const auto settled = frame(1.5, 36.0f);
    const auto same = frame(2.0, 36.0f);
    EXPECT_FALSE(same.first) << "the same inputs: nothing drawn";
    EXPECT_EQ(same.second, settled.second);
    const auto changed = frame(2.5, 37.0f);
    EXPECT_TRUE(changed.first) << "a new value is drawn";
    EXPECT_NE(changed.second, same.second);
    // Another target is drawn into, whatever the inputs.
    auto other = testing::make_target(GW, GH);
    AngularSideGaugeSettings s = gauge_settings(37.0f);
    s.sample_time = 0.0;
    for (int i = 0; i < 40 && (*recipe)->redrew(); ++i)
        ASSERT_TRUE((*recipe)->render(target.view(), {3.0 + i, std::uint64_t(180 + 60 * i), 1.0f / 60.0f}, f, s));
    ASSERT_FALSE((*recipe)->redrew()) << "settles";
    ASSERT_TRUE((*recipe)->render(other.view(), {50.0, 3000, 1.0f / 60.0f}, f, s));
    EXPECT_TRUE((*recipe)->redrew());
    EXPECT_EQ(other.read(), target.read());
}

using KelvoLooksNamesReused = corvanta::testing::WithReusedGlNames<KelvoLooks>;

// A target made again under the last one's framebuffer name holds nothing of the last draw: the
// gauge draws it although its inputs stayed.
TEST_F(KelvoLooksNamesReused, GaugeDrawsATargetMadeAgainUnderTheOldName) {
    auto recipe = AngularSideGaugeRecipe::create(gpu::Format::Rgba8Unorm);
    ASSERT_TRUE(recipe);
    const FrameTarget f = whole_frame();
    AngularSideGaugeSettings s = gauge_settings(37.0f);
    s.sample_time = 0.0;
    std::optional<testing::Target> target(testing::make_target(GW, GH));
    int i = 0;
    const auto render = [&] {
        ++i;
        auto r = (*recipe)->render(target->view(), {double(i), std::uint64_t(60 * i), 1.0f / 60.0f}, f, s);
        ASSERT_TRUE(r) << r.error();
    };
    do render();
    while ((*recipe)->redrew() && i < 40);
    ASSERT_FALSE((*recipe)->redrew()) << "settles";
    const auto picture = target->read();
    const gpu::GlName old_name = target->framebuffer.id();

    target.reset();
    target.emplace(testing::make_target(GW, GH));
    if (target->framebuffer.id() != old_name)
        GTEST_SKIP() << "the driver gave the new framebuffer the name " << target->framebuffer.id() << ", not " << old_name;
    const std::uint8_t mark[4] = {64, 128, 192, 255};
    glClearTexImage(target->texture.id(), 0, GL_RGBA, GL_UNSIGNED_BYTE, mark);
    render();
    EXPECT_TRUE((*recipe)->redrew());
    EXPECT_EQ(target->read(), picture);
}

TEST_F(KelvoLooks, TrailPictures) {
    struct Stats {
        std::size_t lit = 0;
        double red = 0, blue = 0;
    };
    Stats stats[2];
    for (int i = 0; i < 2; ++i) {
        const float intensity = float(i);
        auto recipe = SpeedTrailRecipe::create(gpu::Format::Rgba8Unorm, k_speed_trail_seed, k_speed_trail_particles);
        ASSERT_TRUE(recipe);
        auto target = testing::make_target(1280, 720);
        FrameTarget f;
        f.resolution = {1280, 720};
        f.viewport = {0, 0, 1280, 720};
        f.clear_color = std::array<double, 4>{0, 0, 0, 0};
        for (int frame = 0; frame < 30; ++frame)
            ASSERT_TRUE((*recipe)->render(target.view(), {frame / 60.0, std::uint64_t(frame), 1.0f / 60.0f}, f, {intensity, {}}));
        const auto px = target.read();
        const auto name = fmt::format("trail_intensity_{}", i);
        corvanta::testing::write_review_png((name + ".png"), px, 1280, 720);
        corvanta::testing::write_review_png_over((name + "_on_dark.png"), px, 1280, 720, {28, 34, 40});
        for (std::size_t p = 0; p < px.size(); p += 4) {
            if (px[p + 3] == 0) continue;
            ++stats[i].lit;
            stats[i].red += px[p];
            stats[i].blue += px[p + 2];
        }
    }
    // More, bigger particles at full intensity; blue at rest, orange at full speed.
    EXPECT_GT(stats[1].lit, 3 * stats[0].lit);
    EXPECT_GT(stats[0].blue, stats[0].red);
    EXPECT_GT(stats[1].red, stats[1].blue);
}

}  // namespace
}  // namespace kelvo
