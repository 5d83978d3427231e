// How far a widget may grow to stay legible: within the window its element is laid out in.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/drawing/text/text_layout.h"

namespace corvanta::compositor::drawing {
namespace {

TEST(GrowthLimit, KeepsTheGrownRectInsideTheRoom) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const RectF column{656.25f, 0.0f, 607.5f, 1080.0f};  // an upright picture in a landscape frame
    const struct {
        const char* name;
        std::optional<RectF> room;
        RectF rect;
        bool width_only;
        float most;
    } cases[] = {
        {"wide frame, by the width", std::nullopt, {0, 0, 100, 50}, false, 19.2f},
        {"wide frame, by the height", std::nullopt, {0, 0, 100, 540}, false, 2.0f},
        {"the width alone", std::nullopt, {0, 0, 100, 540}, true, 19.2f},
        {"in the picture", column, {700, 100, 60, 20}, false, 10.125f},
        {"as wide as the picture", column, {656.25f, 100, 607.5f, 20}, false, 1.0f},
        {"larger than the room", std::nullopt, {0, 0, 4000, 50}, false, 1.0f},
        {"no width", std::nullopt, {10, 10, 0, 50}, false, 1.0f},
        {"no width, the width alone", std::nullopt, {10, 10, 0, 50}, true, 1.0f},
        {"no size", std::nullopt, {10, 10, 0, 0}, false, 1.0f},
        {"an unknown width", std::nullopt, {10, 10, nan, 50}, false, 1.0f},
    };
    for (const auto& c : cases) {
        RecordingFrame frame({1920, 1080});
        Legibility l = overlay_legibility({1920, 1080}, 1.0f);
        l.room = c.room;
        float most = 0.0f;
        RectF grown;
        draw_legibly(frame, l, [&](DrawTarget& f) {
            most = growth_limit(f, c.rect, c.width_only);
            grown = grown_within(f, c.rect, most);
        });
        EXPECT_NEAR(most, c.most, 1e-3f) << c.name;
        if (!(most > 1.0f)) continue;
        const RectF room = c.room.value_or(RectF{0, 0, 1920, 1080});
        EXPECT_GE(grown.x, room.x) << c.name;
        EXPECT_LE(grown.x + grown.w, room.x + room.w) << c.name;
        if (c.width_only) continue;
        EXPECT_GE(grown.y, room.y) << c.name;
        EXPECT_LE(grown.y + grown.h, room.y + room.h) << c.name;
    }
}

// The least capital each file's frame keeps, and the preview of that file at its size (its window
// worked out from the kept part of the video lands a few millionths short of whole pixels): 8 px
// on the small landscape files, on the upright and square files the export's 720p writes and on
// upright ones from 540 to 720 wide (an upright clip's "Original" at 540 lines or at 1080), in
// proportion on narrower upright frames, smaller squares and thumbnails.
TEST(LeastCapital, EachFileFrameKeepsItsOwn) {
    const struct {
        const char* name;
        SizeF file;
        float least;
    } cases[] = {
        {"16:9 at 1080 lines", {1920, 1080}, 9.0f},
        {"9:16 at 1080 lines", {1080, 1920}, 9.0f},
        {"16:9 at 540 lines", {960, 540}, 8.0f},
        {"9:16 at 720p", {720, 1280}, 8.0f},
        {"4:5 at 720p", {720, 900}, 8.0f},
        {"1:1 at 720p", {720, 720}, 8.0f},
        {"an upright clip fitted into 1080 lines", {600, 1080}, 8.0f},
        {"9:16 at 540 lines", {540, 960}, 8.0f},
        {"1:1 at 540 lines", {540, 540}, 8.0f},
        {"9:16 at 480 lines", {480, 854}, 4.0f},
        {"1:1 at 480 lines", {480, 480}, 4.0f},
        {"4:3 at 540 lines", {720, 540}, 4.5f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(overlay_legibility(c.file, 1.0f).least_cap_height, c.least, 1e-3f) << c.name;
        const RectF window{0.0f, 0.0f, c.file.w * (1.0f - 3e-6f), c.file.h * (1.0f - 3e-6f)};
        EXPECT_NEAR(framed_legibility(window, c.file, 1.0f, 1.0f).least_cap_height, c.least, 1e-2f) << c.name << ", its preview";
    }
}

// A look that does not hold the raised size on a small square file keeps its texts in proportion
// there, in the file and in its preview alike; other shapes raise it as for every look.
TEST(LeastCapital, ALookKeptInProportionOnASmallSquareFile) {
    const struct {
        const char* name;
        SizeF file;
        float least;
        bool narrow;
    } cases[] = {
        {"1:1 at 540 lines", {540, 540}, 4.5f, false},
        {"1:1 at 640 lines", {640, 640}, 640.0f / 120.0f, false},
        {"9:16 at 540 lines", {540, 960}, 8.0f, true},
        {"1:1 at 720p", {720, 720}, 8.0f, false},
    };
    for (const auto& c : cases) {
        const auto file = overlay_legibility(c.file, 1.0f, false);
        EXPECT_NEAR(file.least_cap_height, c.least, 1e-3f) << c.name;
        EXPECT_EQ(file.narrow_file, c.narrow) << c.name;
        const RectF window{0.0f, 0.0f, c.file.w * (1.0f - 3e-6f), c.file.h * (1.0f - 3e-6f)};
        const auto shown = framed_legibility(window, c.file, 1.0f, 1.0f, false);
        EXPECT_NEAR(shown.least_cap_height, c.least, 1e-2f) << c.name << ", its preview";
        EXPECT_EQ(shown.narrow_file, c.narrow) << c.name << ", its preview";
    }
    EXPECT_TRUE(overlay_legibility({540, 540}, 1.0f).narrow_file);
}

// A window as narrow of a larger file keeps the file's proportion (an upright clip's picture
// between the bars of a landscape file), and a narrow file shown larger keeps its own, scaled.
TEST(LeastCapital, ANarrowWindowFollowsItsFile) {
    EXPECT_NEAR(framed_legibility({660, 0, 600, 1080}, {1920, 1080}, 1.0f, 1.0f).least_cap_height, 5.0f, 1e-3f);
    EXPECT_FALSE(framed_legibility({660, 0, 600, 1080}, {1920, 1080}, 1.0f, 1.0f).narrow_file);
    const auto shown = framed_legibility({0, 0, 1080, 1920}, {540, 960}, 2.0f, 1.0f);
    EXPECT_NEAR(shown.least_cap_height, 16.0f, 1e-3f);
    EXPECT_TRUE(shown.narrow_file);
}

// A part of an element with no room for its raised texts stands as the frame in proportion has
// it: its capitals 4.5 px on a 540-line file (8 px raised), its casing 1.25 px; the rest of the
// element keeps the file's least size, and so does a frame that raises nothing past proportion.
TEST(LeastCapital, APartDrawnInProportionKeepsTheFramesOwn) {
    const Font font;
    const float em = text::cap_height_em(font);
    ASSERT_GT(em, 0.0f);
    const struct {
        const char* name;
        SizeF file;
        bool raised;
        float inside, after;  // cap heights drawn in proportion and after it
    } cases[] = {
        {"9:16 at 540 lines", {540, 960}, true, 4.5f, 8.0f},
        {"16:9 at 540 lines", {960, 540}, true, 4.5f, 8.0f},
        {"16:9 at 1080 lines", {1920, 1080}, false, 9.0f, 9.0f},
        {"1:1 at 540 lines", {540, 540}, true, 4.5f, 8.0f},
    };
    for (const auto& c : cases) {
        RecordingFrame frame(c.file);
        const auto run = [&](const char* content) {
            TextRun r;
            r.content = content;
            r.size = 1.0f;
            r.font = font;
            return r;
        };
        bool raised = false;
        std::optional<Casing> casing;
        draw_legibly(frame, overlay_legibility(c.file, 1.0f), [&](DrawTarget& f) {
            raised = raised_past_proportion(f);
            draw_in_proportion(f, [&](DrawTarget& g) {
                g.fill_text(run("A"));
                if (const auto* legible = dynamic_cast<const LegibleFrame*>(&g)) casing = legible->legibility().casing;
            });
            f.fill_text(run("B"));
        });
        EXPECT_EQ(raised, c.raised) << c.name;
        const auto texts = frame.ops_of<TextOp>();
        ASSERT_EQ(texts.size(), 2u) << c.name;
        EXPECT_NEAR(texts[0].run.size * em, c.inside, 1e-3f) << c.name;
        EXPECT_NEAR(texts[1].run.size * em, c.after, 1e-3f) << c.name;
        ASSERT_TRUE(casing) << c.name;
        EXPECT_NEAR(casing->reach, std::fmin(c.file.w, c.file.h) < 1080.0f ? 1.25f : 1.75f, 1e-3f) << c.name;
    }
}

}  // namespace
}  // namespace corvanta::compositor::drawing
