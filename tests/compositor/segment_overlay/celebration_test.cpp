/*
 * Draws celebrations around a result card and checks where they land, how large and how opaque
 * they are, and when nothing is drawn. A fake player supplies the picture and keeps the side and
 * opacity it was asked for, while a recording frame keeps the resulting draw operations. Comparing
 * the two shows which part of the work falls to the player and which to the drawing.
 */
#include "compositor/segment_overlay/components/celebration.h"

#include <gtest/gtest.h>

#include "compositor/drawing/op_finders.h"
#include "compositor/drawing/recording_frame.h"

namespace corvanta::compositor::segment_overlay::components::result::celebration {
namespace {

using drawing::ImageOp;
using drawing::RecordingFrame;
using drawing::RectF;

// Hands out a 2 x 2 frame for the one key it knows and records what it was asked.
struct FakePlayer final : drawing::CelebrationPlayer {
    // Mutable because frame() is const; a side still at 0 means the player was never asked.
    mutable std::uint32_t last_side = 0;
    mutable float last_opacity = 0.0f;
    std::optional<drawing::CelebrationImage> frame(const std::string& key, double, float opacity,
                                                   std::uint32_t side) const override {
        // Recorded before the key is checked, so a refused request leaves its values too.
        last_side = side;
        last_opacity = opacity;
        if (key != "confetti") return std::nullopt;
        // 2 x 2 pixels of 4 bytes make the 16. The size ignores `side`, so a destination of the
        // right size must come from the drawing code.
        return drawing::CelebrationImage{2, 2, std::make_shared<std::vector<std::uint8_t>>(16, 255)};
    }
};

state::SegmentResult lottie(CelebrationPosition::Kind kind, float size = 1.0f, std::string id = "confetti") {
    state::SegmentResult r;
    r.celebration.kind = CelebrationMode::Kind::Lottie;
    r.celebration.lottie = LottieCelebrationConfig{std::move(id), {kind, 0.5f, 0.5f}, size};
    return r;
}

TEST(Celebration, SquarePlacedAroundTheCard) {
    const RectF card{100, 50, 400, 200};
    using K = CelebrationPosition::Kind;
    // The card's centre is (300, 150), so a centred 200 px square starts at (200, 50). Beside the
    // card a 20 px gap is kept: 100 - 200 - 20 = -120 on the left. Custom fractions run over an
    // area twice the card's size around the same centre: 1.0 across puts the square's centre at
    // 300 + 0.5 * 800 = 700, its left edge at 600.
    const struct {
        CelebrationPosition p;
        RectF want;
    } cases[] = {
        {{K::BehindCard}, {200, 50, 200, 200}},           {{K::LeftOfCard}, {-120, 50, 200, 200}},
        {{K::RightOfCard}, {520, 50, 200, 200}},          {{K::AboveCard}, {200, -170, 200, 200}},
        {{K::BelowCard}, {200, 270, 200, 200}},           {{K::Custom, 0.5f, 0.5f}, {200, 50, 200, 200}},
        {{K::Custom, 1.0f, 0.0f}, {600, -150, 200, 200}},
    };
    for (const auto& c : cases) EXPECT_EQ(celebration_square(c.p, 200, card), c.want) << int(c.p.kind);
}

TEST(Celebration, DrawsTheFadedFrameAtFullImageOpacity) {
    FakePlayer player;
    RecordingFrame f;
    draw_celebration(f, lottie(CelebrationPosition::Kind::BehindCard), {0, 0, 400, 200}, 0.6f, &player, 99.0);
    // Once, as a square centred on the card, the player having faded it already.
    const auto images = drawing::testing::ops_where<ImageOp>(f, [](const ImageOp& o) {
        return o.dst == RectF{100, 0, 200, 200};
    });
    // Stops here on a mismatch, as images[0] is read below.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(f.ops().size(), 1u);
    // Applying the card's 0.6 here as well would fade the picture twice, to 0.36.
    EXPECT_EQ(images[0].options.opacity, 1.0f);
    EXPECT_FLOAT_EQ(player.last_opacity, 0.6f);
}

TEST(Celebration, NothingForOtherModesFaintCardsOrUnknownKeys) {
    FakePlayer player;
    const RectF card{0, 0, 400, 200};
    state::SegmentResult plain;
    for (const auto kind : {CelebrationMode::Kind::None, CelebrationMode::Kind::Subtle, CelebrationMode::Kind::Full}) {
        plain.celebration.kind = kind;
        RecordingFrame f;
        draw_celebration(f, plain, card, 1.0f, &player, 0.0);
        EXPECT_TRUE(f.ops().empty());
    }
    RecordingFrame faint;
    draw_celebration(faint, lottie(CelebrationPosition::Kind::BehindCard), card, 0.01f, &player, 0.0);
    EXPECT_TRUE(faint.ops().empty());
    RecordingFrame missing;
    draw_celebration(missing, lottie(CelebrationPosition::Kind::BehindCard, 1.0f, "../../etc/passwd"), card, 1.0f, &player, 0.0);
    EXPECT_TRUE(missing.ops().empty());
    RecordingFrame none;
    draw_celebration(none, lottie(CelebrationPosition::Kind::BehindCard), card, 1.0f, nullptr, 0.0);
    EXPECT_TRUE(none.ops().empty());
}

TEST(Celebration, SizeFractionKeptInRange) {
    const struct {
        float fraction;
        std::uint32_t side;
    } cases[] = {{1e9f, 800}, {NAN, 200}, {0.0f, 10}, {-3.0f, 10}, {2.0f, 400}};
    // The side is the fraction times the card's height of 200, with the fraction held to 0.05 to 4
    // and NaN taken as 1.
    for (const auto& c : cases) {
        FakePlayer player;
        RecordingFrame f;
        draw_celebration(f, lottie(CelebrationPosition::Kind::BehindCard, c.fraction), {0, 0, 400, 200}, 1.0f, &player, 0.0);
        EXPECT_EQ(player.last_side, c.side) << c.fraction;
    }
    // A tall card still asks for at most 2,048 px.
    FakePlayer player;
    RecordingFrame f;
    // Height counts, not width: 4 * 1000 = 4000 is cut to 2048.
    draw_celebration(f, lottie(CelebrationPosition::Kind::BehindCard, 4.0f), {0, 0, 100, 1000}, 1.0f, &player, 0.0);
    EXPECT_EQ(player.last_side, 2048u);
    const auto images = f.ops_of<ImageOp>();
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(images.empty());
    for (const auto& image : images) EXPECT_EQ(image.dst.w, 2048.0f);
}

}  // namespace
}  // namespace corvanta::compositor::segment_overlay::components::result::celebration
