#include "compositor/drawing/layer_cache.h"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/pixel_blend.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/static_layers.h"
#include "op_finders.h"
#include "pixel_support.h"

namespace corvanta::compositor::drawing {
namespace {

using testing::copy_pixels;

// A small card: see-through panel and rim, a ring, an opaque badge and text in a named family;
// every alpha times the opacity, as a fading card draws.
void draw_card(DrawTarget& frame, const std::string& label, const Rgba& panel, std::string_view family, float opacity = 1.0f,
               float dy = 0.0f) {
    const auto o = [&](Rgba c) { return times_alpha(c, opacity); };
    frame.fill(rounded_rect_path(20.5f, 10.25f + dy, 260, 150, 18), o(panel));
    frame.stroke(rounded_rect_path(20.5f, 10.25f + dy, 260, 150, 18), Stroke(o({1, 1, 1, 0.3f}), 2.0f));
    frame.stroke(Path::circle({60, 60 + dy}, 22), Stroke(o({1, 0.8f, 0.2f, 0.7f}), 5.0f, LineCap::Round, LineJoin::Round));
    frame.fill(rect_path(30, 120 + dy, 90, 24), o({0.9f, 0.3f, 0.2f, 1}));
    TextRun run;
    run.content = label;
    run.position = {150, 50 + dy};
    run.size = 30;
    run.font = Font::named(family, FontWeight::Bold);
    run.colour = o({1, 1, 1, 0.85f});
    frame.fill_text(run);
    frame.stroke_text_outlines(run, Stroke(o({0, 0, 0, 0.5f}), 1.0f));
}

// Another element drawn before the card: under all of it, or under its corner only, where the
// card must blend over it and put its other pixels back as on a clear frame.
void draw_under(DrawTarget& frame, const Rgba& background, bool corner) {
    if (background.a > 0) frame.fill(corner ? rect_path(250.5f, 140, 60, 30) : rect_path(0, 0, 320, 180), background);
}

// What the frame holds after drawing the card shape by shape over `background`.
std::vector<std::uint8_t> drawn_directly(float scale, const Rgba& background, const std::string& label, const Rgba& panel,
                                         float opacity = 1.0f, bool corner = false) {
    auto frame = ExportFrame::create(static_cast<std::uint32_t>(320 * scale), static_cast<std::uint32_t>(180 * scale));
    frame->set_device_scale(scale);
    frame->clear();  // as every frame is before its overlay is drawn
    draw_under(*frame, background, corner);
    draw_card(*frame, label, panel, "Inter", opacity);
    return copy_pixels(*frame);
}

int worst_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int worst = a.size() == b.size() ? 0 : 256;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) worst = std::max(worst, std::abs(a[k] - b[k]));
    return worst;
}

TEST(LayerCache, HeldDrawingsGiveTheDirectPixelsAndAreReused) {
    struct Case {
        const char* name;
        float scale;
        Rgba background;
        int tolerance;  // a kept drawing over other ink blends as one layer: rounding may differ
        std::size_t budget;
        std::uint64_t reuses;  // the first draw is direct; from the second on the kept pixels serve
        bool corner = false;   // the other ink lies under the card's corner only
    };
    const Case cases[] = {
        {"clear frame", 1.0f, {0, 0, 0, 0}, 0, std::size_t{64} << 20, 3},
        {"scaled frame", 1.5f, {0, 0, 0, 0}, 0, std::size_t{64} << 20, 3},
        {"over other ink", 1.0f, {0.2f, 0.5f, 0.3f, 0.7f}, 2, std::size_t{64} << 20, 3},
        {"over other ink at a corner", 1.0f, {0.2f, 0.5f, 0.3f, 0.7f}, 2, std::size_t{64} << 20, 3, true},
        {"over the pixel budget", 1.0f, {0, 0, 0, 0}, 0, 1024, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rgba panel{0.1f, 0.08f, 0.15f, 0.85f};
        const auto expected = drawn_directly(c.scale, c.background, "8:32", panel, 1.0f, c.corner);
        LayerCache cache(4, c.budget);
        auto frame = ExportFrame::create(static_cast<std::uint32_t>(320 * c.scale), static_cast<std::uint32_t>(180 * c.scale));
        frame->set_device_scale(c.scale);
        for (int i = 0; i < 4; ++i) {
            frame->clear();
            draw_under(*frame, c.background, c.corner);
            cache.draw(*frame, [&](DrawTarget& t) { draw_card(t, "8:32", panel, "Inter"); });
            EXPECT_LE(worst_difference(copy_pixels(*frame), expected), c.tolerance) << "draw " << i;
        }
        EXPECT_EQ(cache.reuses(), c.reuses);
    }
}

// Drawn legibly, a card's casing is kept with it: put back from the cache it gives, to the byte,
// what drawing it with its casing gives, so a frame's pixels never hang on what the cache saw.
TEST(LayerCache, LegibleDrawingsKeepTheirCasingAndGiveTheDirectPixels) {
    const Rgba panel{0.1f, 0.08f, 0.15f, 0.85f};
    const Legibility legibility = overlay_legibility({320, 180}, 1.0f);
    const auto legible_card = [&](DrawTarget& frame, LayerCache* cache) {
        draw_legibly(frame, legibility, [&](DrawTarget& f) {
            if (cache) return cache->draw(f, [&](DrawTarget& t) { draw_card(t, "8:32", panel, "Inter"); });
            draw_card(f, "8:32", panel, "Inter");
        });
    };
    auto direct = ExportFrame::create(320, 180);
    direct->clear();
    legible_card(*direct, nullptr);
    const auto expected = copy_pixels(*direct);
    auto bare = ExportFrame::create(320, 180);
    bare->clear();
    draw_card(*bare, "8:32", panel, "Inter");
    ASSERT_GT(worst_difference(copy_pixels(*bare), expected), 8) << "the casing shows";
    LayerCache cache(4);
    auto frame = ExportFrame::create(320, 180);
    for (int i = 0; i < 4; ++i) {
        frame->clear();
        legible_card(*frame, &cache);
        EXPECT_EQ(worst_difference(copy_pixels(*frame), expected), 0) << "draw " << i;
    }
    EXPECT_EQ(cache.reuses(), 3u);
}

// Patches of other ink of every kind under part of a drawing: see-through, nearly clear, opaque.
void draw_patches(DrawTarget& frame, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 14; ++i) {
        const float x = 320 * unit(rng) - 20, y = 180 * unit(rng) - 20;
        const float a = i % 5 == 0 ? 1.0f : i % 5 == 1 ? 0.02f : unit(rng);
        frame.fill(rect_path(x, y, 10 + 70 * unit(rng), 8 + 50 * unit(rng)), {unit(rng), unit(rng), unit(rng), a});
    }
}

// An exact cache puts a held drawing back over other ink from its shapes' coverage: to the byte
// what drawing it shape by shape over that ink gives, the casing drawn under a legible one too.
TEST(LayerCache, ExactCachesGiveTheDirectPixelsOverOtherInkAndAreReused) {
    struct Case {
        const char* name;
        Rgba panel;
        bool legible;
        float opacity;
    };
    const Case cases[] = {
        {"see-through panel", {0.1f, 0.08f, 0.15f, 0.85f}, false, 1.0f},
        {"opaque panel", {0.1f, 0.08f, 0.15f, 1.0f}, false, 1.0f},
        {"legible, cased", {0.1f, 0.08f, 0.15f, 0.85f}, true, 1.0f},
        {"legible, faded", {0.1f, 0.08f, 0.15f, 0.85f}, true, 0.4f},
    };
    const Legibility legibility = overlay_legibility({320, 180}, 1.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto card = [&](DrawTarget& t) { draw_card(t, "8:32", c.panel, "Inter", c.opacity); };
        const auto draw = [&](CairoFrame& frame, unsigned seed, LayerCache* cache) {
            frame.clear();
            draw_patches(frame, seed);
            const auto body = [&](DrawTarget& f) {
                if (cache)
                    cache->draw(f, card);
                else
                    card(f);
            };
            if (c.legible)
                draw_legibly(frame, legibility, body);
            else
                body(frame);
        };
        LayerCache cache(4, std::size_t{64} << 20, true);
        auto frame = ExportFrame::create(320, 180);
        auto direct = ExportFrame::create(320, 180);
        for (unsigned i = 0; i < 5; ++i) {
            draw(*frame, i, &cache);
            draw(*direct, i, nullptr);
            EXPECT_EQ(worst_difference(copy_pixels(*frame), copy_pixels(*direct)), 0) << "draw " << i;
        }
        EXPECT_EQ(cache.reuses(), 4u);
    }
}

// Frame after frame the ink under a kept drawing mostly stays: put back over the same ink, over ink
// that changed in a few rows or one column only, or back to the first, it must still be the
// pixels of drawing it shape by shape there.
TEST(LayerCache, ExactCachesOverInkThatStaysOrChangesInPlacesGiveTheDirectPixels) {
    const auto card = [](DrawTarget& t) { draw_card(t, "8:32", {0.1f, 0.08f, 0.15f, 0.85f}, "Inter"); };
    struct Under {
        const char* name;
        Rgba bar;
        RectF where;
    };
    const Under unders[] = {
        {"patches", {0, 0, 0, 0}, {}},
        {"the same patches", {0, 0, 0, 0}, {}},
        {"a band of rows", {0.9f, 0.2f, 0.1f, 1.0f}, {0, 58, 320, 3}},
        {"the band again", {0.9f, 0.2f, 0.1f, 1.0f}, {0, 58, 320, 3}},
        {"the band moved", {0.9f, 0.2f, 0.1f, 1.0f}, {0, 59, 320, 3}},
        {"a see-through column", {0.2f, 0.9f, 0.4f, 0.4f}, {150, 0, 1, 180}},
        {"the patches alone", {0, 0, 0, 0}, {}},
    };
    const auto draw = [&](CairoFrame& frame, const Under& u, LayerCache* cache) {
        frame.clear();
        draw_patches(frame, 7);
        if (u.bar.a > 0) frame.fill(rect_path(u.where.x, u.where.y, u.where.w, u.where.h), u.bar);
        if (cache)
            cache->draw(frame, card);
        else
            card(frame);
    };
    LayerCache cache(4, std::size_t{64} << 20, true);
    auto frame = ExportFrame::create(320, 180);
    auto direct = ExportFrame::create(320, 180);
    for (int round = 0; round < 2; ++round)
        for (const auto& u : unders) {
            SCOPED_TRACE(u.name);
            draw(*frame, u, &cache);
            draw(*direct, u, nullptr);
            EXPECT_EQ(worst_difference(copy_pixels(*frame), copy_pixels(*direct)), 0) << "round " << round;
        }
    EXPECT_GT(cache.reuses(), 0u);
}

// Put back over ink, a kept drawing takes pixels four or thirty-two at a time where what lies under
// them is transparent or the same as the last time. Over a varied backdrop with transparent gaps of
// every length and offset, and from frame to frame single pixels changed in every lane of such a
// group, a gap filled, ink wiped, it must still be the pixels of drawing it shape by shape there,
// whole or between two columns.
TEST(LayerCache, ExactCachesOverGappedInkChangingPixelByPixelGiveTheDirectPixels) {
    constexpr std::uint32_t w = 320, h = 180;
    struct Step {
        const char* name;
        std::vector<std::array<std::uint32_t, 3>> pixels;  // x, y, the pixel put there
        bool filled = false;                               // the gaps given ink
    };
    const std::uint32_t red = 0xffc03020, glass = 0x60204030;
    const Step steps[] = {
        {"gapped backdrop", {}},
        {"the same again", {}},
        {"one pixel in each lane", {{100, 60, red}, {105, 61, red}, {110, 62, red}, {115, 63, red}, {41, 40, glass}}},
        {"ink wiped in each lane", {{100, 60, 0}, {105, 61, 0}, {110, 62, 0}, {115, 63, 0}, {150, 100, 0}, {151, 100, 0}}},
        {"the same again", {{100, 60, 0}, {105, 61, 0}, {110, 62, 0}, {115, 63, 0}, {150, 100, 0}, {151, 100, 0}}},
        {"gaps filled", {}, true},
        {"gapped backdrop", {}},
    };
    const auto paint = [&](CairoFrame& frame, const Step& step) {
        frame.clear();
        testing::paint_varied(frame);
        const auto px = frame.pixels();
        const auto at = [&](std::uint32_t x, std::uint32_t y) {
            return reinterpret_cast<std::uint32_t*>(px.data + std::size_t{y} * px.stride) + x;
        };
        // A gap of 1 to 70 pixels in each row, at every offset.
        if (!step.filled)
            for (std::uint32_t y = 0; y < h; ++y) {
                const std::uint32_t x0 = (y * 37) % 250, n = 1 + (y * 13) % 70;
                std::fill(at(x0, y), at(std::min(w, x0 + n), y), 0u);
            }
        for (const auto& [x, y, v] : step.pixels) *at(x, y) = v;
        frame.mark_dirty();
    };
    const auto card = [](DrawTarget& t) { draw_card(t, "8:32", {0.1f, 0.08f, 0.15f, 0.85f}, "Inter"); };
    struct Columns {
        const char* name;
        float from_x, to_x;
    };
    for (const auto& cols : {Columns{"whole", -10, 400}, Columns{"between", 43.0f, 201.0f}}) {
        SCOPED_TRACE(cols.name);
        LayerCache cache(4, std::size_t{64} << 20, true);
        auto frame = ExportFrame::create(w, h);
        auto direct = ExportFrame::create(w, h);
        const auto from = static_cast<std::uint32_t>(std::max(0.0f, cols.from_x));
        const auto to = static_cast<std::uint32_t>(std::min<float>(w, cols.to_x));
        for (int round = 0; round < 2; ++round)
            for (const auto& step : steps) {
                SCOPED_TRACE(step.name);
                paint(*frame, step);
                cache.draw_between(*frame, from, to, card);
                paint(*direct, step);
                card(*direct);
                auto got = copy_pixels(*frame), want = copy_pixels(*direct);
                // Outside the columns the caller puts back what lay there itself.
                for (std::uint32_t y = 0; y < h; ++y)
                    for (std::uint32_t x = 0; x < w; ++x)
                        if (x < from || x >= to) std::copy_n(&want[(y * w + x) * 4], 4, &got[(y * w + x) * 4]);
                EXPECT_EQ(testing::differences(got, want, w), "") << "round " << round;
            }
        EXPECT_GT(cache.reuses(), 0u);
    }
}

// A card fading out keeps its shapes while every colour changes: each frame must hold what drawing
// it shape by shape gives, on a cleared frame to the byte, down to an opacity where colours round to
// nothing; a pause on one opacity is then held as pixels.
TEST(LayerCache, FadingDrawingsGiveTheDirectPixels) {
    struct Case {
        const char* name;
        float scale;
        Rgba background;
        int tolerance;
        std::size_t budget;
        bool recoloured;  // put back from the measured shapes, not drawn
        bool corner = false;
    };
    const Case cases[] = {
        {"clear frame", 1.0f, {0, 0, 0, 0}, 0, std::size_t{64} << 20, true},
        {"scaled frame", 1.5f, {0, 0, 0, 0}, 0, std::size_t{64} << 20, true},
        {"over other ink", 1.0f, {0.2f, 0.5f, 0.3f, 0.7f}, 2, std::size_t{64} << 20, true},
        {"over other ink at a corner", 1.0f, {0.2f, 0.5f, 0.3f, 0.7f}, 2, std::size_t{64} << 20, true, true},
        {"over the budget", 1.0f, {0, 0, 0, 0}, 0, 1024, false},
    };
    const float opacities[] = {1.0f, 1.0f, 0.93f, 0.71f, 0.5f, 0.5f, 0.5f, 0.22f, 0.04f, 0.003f, 0.0005f};
    const Rgba panel{0.1f, 0.08f, 0.15f, 0.85f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayerCache cache(4, c.budget);
        const auto width = static_cast<std::uint32_t>(320 * c.scale), height = static_cast<std::uint32_t>(180 * c.scale);
        auto frame = ExportFrame::create(width, height);
        frame->set_device_scale(c.scale);
        for (const float opacity : opacities) {
            SCOPED_TRACE(opacity);
            frame->clear();
            draw_under(*frame, c.background, c.corner);
            cache.draw(*frame, [&](DrawTarget& t) { draw_card(t, "8:32", panel, "Inter", opacity); });
            EXPECT_LE(
                worst_difference(copy_pixels(*frame), drawn_directly(c.scale, c.background, "8:32", panel, opacity, c.corner)),
                c.tolerance);
        }
        // Each new opacity is put back from the shapes; the held 1 and the paused 0.5 from pixels.
        EXPECT_EQ(cache.recolours(), c.recoloured ? 7u : 0u);
        EXPECT_EQ(cache.reuses(), c.recoloured ? 3u : 0u);
    }
}

// A banner sliding in: the same shapes moved down by a different amount every frame (and fading
// in as it moves), kept once at rest and put back moved by whole device pixels. On a cleared frame
// each frame holds exactly the drawing at rest with its rows moved; over other ink it blends as
// one layer. Drawing at the rounded offset gives the same picture.
TEST(LayerCache, MovedDrawingsAreTheDrawingAtRestMovedByWholePixels) {
    struct Case {
        const char* name;
        float scale;
        Rgba background;
    };
    const Case cases[] = {
        {"clear frame", 1.0f, {0, 0, 0, 0}},
        {"scaled frame", 1.5f, {0, 0, 0, 0}},
        {"over other ink", 1.0f, {0.2f, 0.5f, 0.3f, 0.7f}},
    };
    struct Step {
        float dy;  // off the top, part way, at rest, past the bottom
        float opacity;
    };
    const Step steps[] = {{-60.3f, 0.2f}, {-37.5f, 0.45f}, {-12.2f, 0.8f}, {-0.4f, 1.0f},
                          {0.0f, 1.0f},   {3.6f, 1.0f},    {41.0f, 1.0f},  {-12.2f, 0.8f}};
    const Rgba panel{0.1f, 0.08f, 0.15f, 0.85f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto width = static_cast<std::uint32_t>(320 * c.scale), height = static_cast<std::uint32_t>(180 * c.scale);
        const auto made = [&] {
            auto f = ExportFrame::create(width, height);
            f->set_device_scale(c.scale);
            f->clear();
            return f;
        };
        LayerCache cache(4);
        auto frame = made();
        for (const auto& step : steps) {
            SCOPED_TRACE(step.dy);
            frame->clear();
            draw_under(*frame, c.background, false);
            cache.draw_moved(*frame, step.dy,
                             [&](DrawTarget& t, float dy) { draw_card(t, "8:32", panel, "Inter", step.opacity, dy); });
            const auto pixels = static_cast<int>(std::lround(step.dy * c.scale));
            // Drawn directly at the rounded offset.
            auto direct = made();
            draw_under(*direct, c.background, false);
            draw_card(*direct, "8:32", panel, "Inter", step.opacity, static_cast<float>(pixels) / c.scale);
            EXPECT_LE(worst_difference(copy_pixels(*frame), copy_pixels(*direct)), c.background.a > 0 ? 2 : 0);
            if (c.background.a > 0) continue;
            // The drawing at rest, its rows moved.
            auto rest = made();
            draw_card(*rest, "8:32", panel, "Inter", step.opacity);
            const auto still = copy_pixels(*rest);
            std::vector<std::uint8_t> moved(still.size(), 0);
            const std::size_t row = std::size_t{width} * 4;
            for (std::uint32_t y = 0; y < height; ++y) {
                const auto from = static_cast<std::int64_t>(y) - pixels;
                if (from >= 0 && from < height) std::copy_n(still.begin() + from * row, row, moved.begin() + y * row);
            }
            EXPECT_EQ(copy_pixels(*frame), moved);
        }
        // Kept at rest on the first frame; every later one put back, held or recoloured.
        EXPECT_EQ(cache.reuses() + cache.recolours(), std::size(steps));
    }
}

// Ink past the bottom edge at rest comes into view when the drawing moves up: such a drawing is
// drawn moved, never put back from its cut pixels. Targets without pixels get the operations at
// the rounded offset.
TEST(LayerCache, MovedDrawingsCutByTheFrameAreDrawnMoved) {
    LayerCache cache(4);
    auto frame = ExportFrame::create(320, 180);
    const auto badge = [](DrawTarget& t, float dy) { t.fill(rect_path(40, 170 + dy, 100, 30), {0.9f, 0.3f, 0.2f, 1}); };
    for (const float dy : {-25.0f, -20.0f, -20.0f, 0.0f}) {
        SCOPED_TRACE(dy);
        frame->clear();
        cache.draw_moved(*frame, dy, badge);
        const int top = 170 + static_cast<int>(dy), last = top + 29;  // the badge's first and last rows
        EXPECT_EQ(testing::pixel(*frame, 90, top).a, 255);
        if (last < 180) {
            EXPECT_EQ(testing::pixel(*frame, 90, last).a, 255);
        }
    }
    EXPECT_EQ(cache.reuses(), 1u);  // the repeat at rest only

    RecordingFrame recording;
    cache.draw_moved(recording, -12.6f, badge);
    // The badge once, moved by the rounded offset, and nothing else.
    const auto moved = rect_path(40, 157, 100, 30);
    EXPECT_EQ(testing::fills_where(recording, [&](const FillOp& o) { return o.path == moved; }).size(), 1u);
    EXPECT_TRUE(testing::fills_where(recording, [&](const FillOp& o) { return o.path != moved; }).empty());
    EXPECT_EQ(recording.ops().size(), recording.ops_of<FillOp>().size());
}

TEST(LayerCache, ChangedOperationsAreDrawnAfresh) {
    LayerCache cache(2);
    auto frame = ExportFrame::create(320, 180);
    const Rgba violet{0.4f, 0.2f, 0.7f, 0.8f};
    const Rgba teal{0.1f, 0.6f, 0.5f, 0.8f};
    const auto draw = [&](const std::string& label, const Rgba& panel) {
        // The family name lives only for this draw; a kept drawing must not depend on it.
        const std::string family = "Inter";
        frame->clear();
        cache.draw(*frame, [&](DrawTarget& t) { draw_card(t, label, panel, family); });
        return copy_pixels(*frame);
    };
    struct Step {
        const char* label;
        Rgba panel;
        std::uint64_t reuses_after;
    };
    const Step steps[] = {
        {"8:32", violet, 0}, {"8:32", violet, 1},  // kept from its second time
        {"8:32", teal, 1},                         // a new colour is a new drawing
        {"8:32", violet, 2},                       // still kept beside it
        {"8:32", teal, 3},                         // now kept as well
        {"8:33", violet, 3},                       // new text; pushes out the least recently used
        {"8:32", violet, 3},                       // drawn afresh, then kept again
        {"8:32", violet, 4},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.label));
        EXPECT_EQ(draw(s.label, s.panel), drawn_directly(1.0f, {0, 0, 0, 0}, s.label, s.panel));
        EXPECT_EQ(cache.reuses(), s.reuses_after);
    }
}

TEST(LayerCache, RecordingTargetsAndImagesGetTheOperations) {
    LayerCache cache;
    // A recording frame sees exactly the shapes, every time.
    RecordingFrame direct;
    draw_card(direct, "8:32", {0, 0, 0, 0.5f}, "Inter");
    for (int i = 0; i < 3; ++i) {
        RecordingFrame through;
        cache.draw(through, [](DrawTarget& t) { draw_card(t, "8:32", {0, 0, 0, 0.5f}, "Inter"); });
        EXPECT_EQ(through.ops(), direct.ops());
    }
    // An image is never compared by its pixels: a changed image must show.
    std::vector<std::uint8_t> image(16 * 16 * 4, 255);
    auto frame = ExportFrame::create(64, 64);
    for (const std::uint8_t value : {255, 40}) {
        for (std::size_t k = 0; k < image.size(); k += 4) image[k] = value;
        frame->clear();
        cache.draw(*frame, [&](DrawTarget& t) {
            t.draw_image({image.data(), 16, 16, 64, PixelFormat::Rgba8Straight}, {8, 8, 16, 16}, {});
        });
        EXPECT_EQ(testing::pixel(*frame, 12, 12).r, value);
    }
    EXPECT_EQ(cache.reuses(), 0u);
}

// Kept pixels are put back by our own blend; it must round every pixel as Cairo does, for rows of
// mixed pixels and for runs of one colour (none, see-through, opaque), with the vector path and the
// scalar one. Rows of odd widths reach the vector path's leftover pixels.
// A layer shown between two columns is its whole drawing there, kept or drawn, and leaves every
// other pixel as it was: on a clear frame and over other ink, with its casing, at two scales. A
// layer kept whole is all of its drawing.
TEST(StaticLayers, ALayerBetweenTwoColumnsIsItsWholeDrawingThereAndNothingElsewhere) {
    struct Case {
        const char* name;
        Rgba under;  // a patch across the line, before it
        bool legible;
        float from_x, to_x;
        float scale;
    };
    const Case cases[] = {
        {"clear, split", {}, false, 0, 131.3f, 1.0f},
        {"see-through ink, split", {0.1f, 0.4f, 0.8f, 0.5f}, false, 131.3f, 400, 1.0f},
        {"opaque ink, cased", {0.9f, 0.9f, 0.2f, 1.0f}, true, 0, 97.6f, 1.0f},
        {"cased, right part", {}, true, 97.6f, 400, 1.5f},
        {"see-through ink, cased, middle", {0.2f, 0.2f, 0.2f, 0.3f}, true, 60.2f, 200.7f, 1.5f},
        {"nothing between", {}, false, 150, 150, 1.0f},
    };
    const RectF reach{0, 0, 320, 180};
    Path zigzag = [] {
        PathBuilder b;
        b.move_to({20, 150});
        for (int i = 1; i <= 14; ++i) b.line_to({20.0f + 20.3f * i, i % 2 ? 30.0f + 3 * i : 150.0f - 2 * i});
        return std::move(b).build();
    }();
    const Stroke line({1, 1, 1, 0.85f}, 7.0f, LineCap::Round, LineJoin::Miter);
    Legibility legibility;
    legibility.casing = Casing{};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = static_cast<std::uint32_t>(320 * c.scale), h = static_cast<std::uint32_t>(180 * c.scale);
        const auto fresh = [&] {
            auto frame = ExportFrame::create(w, h);
            frame->set_device_scale(c.scale);
            frame->clear();
            if (c.under.a > 0) frame->fill(rect_path(100, 20, 90, 140), c.under);
            return std::move(*frame);
        };
        const auto draw = [&](DrawTarget& t) { t.stroke(zigzag, line); };
        // The drawing made directly, whole, on the same frame.
        auto whole = fresh();
        if (c.legible) {
            LegibleFrame casing(whole, legibility, LegibleFrame::Pass::Casing);
            draw(casing);
        }
        draw(whole);
        auto before = fresh();
        const auto all = copy_pixels(whole), none = copy_pixels(before);
        const auto column = [&](float x) { return std::clamp<long>(std::lround(x * c.scale), 0, w); };
        std::vector<std::uint8_t> expected = none;
        for (std::uint32_t y = 0; y < h; ++y)
            for (long x = column(c.from_x); x < column(c.to_x); ++x)
                for (int k = 0; k < 4; ++k) expected[(y * w + x) * 4 + k] = all[(y * w + x) * 4 + k];
        // Drawn at first sight, then put back from what is kept.
        for (int n = 0; n < 4; ++n) {
            auto frame = fresh();
            if (c.legible) {
                for (const auto pass : {LegibleFrame::Pass::Casing, LegibleFrame::Pass::Ink}) {
                    LegibleFrame through(frame, legibility, pass);
                    EXPECT_TRUE(draw_static_layer_between(through, StaticLayer::PlayedLine, c.from_x, c.to_x, reach, draw));
                }
            } else {
                EXPECT_TRUE(draw_static_layer_between(frame, StaticLayer::PlayedLine, c.from_x, c.to_x, reach, draw));
            }
            EXPECT_TRUE(copy_pixels(frame) == expected) << "draw " << n;
        }
    }
    // Kept whole, it is all of its drawing, though its ink and casing reach past the box it is
    // given (here the line's middle, from a fractional column).
    for (const float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE(scale);
        const auto w = static_cast<std::uint32_t>(320 * scale), h = static_cast<std::uint32_t>(180 * scale);
        const auto fresh = [&] {
            auto frame = ExportFrame::create(w, h);
            frame->set_device_scale(scale);
            frame->clear();
            frame->fill(rect_path(10, 20, 90, 140), {0.2f, 0.2f, 0.2f, 0.3f});
            return std::move(*frame);
        };
        const auto draw = [&](DrawTarget& t) { t.stroke(zigzag, line); };
        auto whole = fresh();
        {
            LegibleFrame casing(whole, legibility, LegibleFrame::Pass::Casing);
            draw(casing);
        }
        draw(whole);
        const auto expected = copy_pixels(whole);
        for (int n = 0; n < 4; ++n) {
            auto frame = fresh();
            for (const auto pass : {LegibleFrame::Pass::Casing, LegibleFrame::Pass::Ink}) {
                LegibleFrame through(frame, legibility, pass);
                EXPECT_TRUE(draw_static_layer_whole(through, StaticLayer::Panel, {20.5f, 30, 283.7f, 120}, draw));
            }
            EXPECT_TRUE(copy_pixels(frame) == expected) << "draw " << n;
        }
    }
    // A recording holds no pixels: the caller draws the parts itself.
    RecordingFrame recording({320, 180});
    EXPECT_FALSE(draw_static_layer_between(recording, StaticLayer::PlayedLine, 0, 100, reach,
                                           [&](DrawTarget& t) { t.stroke(zigzag, line); }));
    EXPECT_TRUE(recording.take_ops().empty());
}

// A line whose played part grows, as an elevation profile draws it: the whole line in each
// style, the played one left of the playhead and the rest right of it, each kept and put back
// between its columns. Frame after frame, over a backdrop varied everywhere, on one side of the
// line only (so that between its columns a layer may lie over nothing while ink lies beside
// them), or over nothing, it is the line drawn directly in each style, split at the playhead.
TEST(StaticLayers, ALineSplitAtAMovingPlayheadIsTheLineDrawnInEachStyleOverAnyBackdrop) {
    enum class Backdrop { Varied, LeftOnly, RightOnly, Clear };
    struct Case {
        const char* name;
        Backdrop backdrop;
        bool legible;
        float scale;
    };
    const Case cases[] = {
        {"varied, cased", Backdrop::Varied, true, 1.0f},    {"varied", Backdrop::Varied, false, 1.5f},
        {"left only, cased", Backdrop::LeftOnly, true, 1.5f}, {"right only, cased", Backdrop::RightOnly, true, 1.0f},
        {"right only", Backdrop::RightOnly, false, 1.0f},    {"clear, cased", Backdrop::Clear, true, 1.0f},
    };
    const RectF reach{4, 4, 312, 172};
    const Path line = [] {
        PathBuilder b;
        b.move_to({14, 140});
        for (int i = 1; i <= 29; ++i) b.line_to({14.0f + 10.1f * i, 90.0f + 50.0f * std::sin(0.45f * i) + (i % 3) * 4.0f});
        return std::move(b).build();
    }();
    const Stroke played({1.0f, 0.55f, 0.1f, 1.0f}, 5.0f, LineCap::Round, LineJoin::Miter);
    const Stroke rest({0.85f, 0.85f, 0.9f, 0.8f}, 5.0f, LineCap::Round, LineJoin::Miter);
    Legibility legibility;
    legibility.casing = Casing{};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = static_cast<std::uint32_t>(320 * c.scale), h = static_cast<std::uint32_t>(180 * c.scale);
        const auto fresh = [&] {
            auto frame = ExportFrame::create(w, h);
            frame->set_device_scale(c.scale);
            frame->clear();
            if (c.backdrop != Backdrop::Clear) {
                testing::paint_varied(*frame);
                const auto px = frame->pixels();
                for (std::uint32_t y = 0; y < h; ++y)
                    for (std::uint32_t x = 0; x < w; ++x)
                        if ((c.backdrop == Backdrop::LeftOnly && x >= w / 3) || (c.backdrop == Backdrop::RightOnly && x < 2 * w / 3))
                            std::fill_n(px.data + std::size_t{y} * px.stride + std::size_t{x} * 4, 4, std::uint8_t{0});
                frame->mark_dirty();
            }
            return std::move(*frame);
        };
        const auto directly = [&](const Stroke& style) {
            auto frame = fresh();
            if (c.legible) {
                LegibleFrame casing(frame, legibility, LegibleFrame::Pass::Casing);
                casing.stroke(line, style);
            }
            frame.stroke(line, style);
            return copy_pixels(frame);
        };
        const auto all_played = directly(played), all_rest = directly(rest);
        for (int n = 0; n < 9; ++n) {
            const float x = 30.0f + 31.3f * n;
            const auto split = static_cast<std::uint32_t>(std::lround(x * c.scale));
            std::vector<std::uint8_t> expected = all_rest;
            for (std::uint32_t y = 0; y < h; ++y)
                std::copy_n(all_played.begin() + std::ptrdiff_t{y} * w * 4, std::size_t{std::min(split, w)} * 4,
                            expected.begin() + std::ptrdiff_t{y} * w * 4);
            auto frame = fresh();
            const auto draw_line = [&](DrawTarget& target) {
                EXPECT_TRUE(draw_static_layer_between(target, StaticLayer::PlayedLine, reach.x, x, reach,
                                                      [&](DrawTarget& t) { t.stroke(line, played); }));
                EXPECT_TRUE(draw_static_layer_between(target, StaticLayer::RestLine, x, reach.x + reach.w, reach,
                                                      [&](DrawTarget& t) { t.stroke(line, rest); }));
            };
            if (c.legible) {
                for (const auto pass : {LegibleFrame::Pass::Casing, LegibleFrame::Pass::Ink}) {
                    LegibleFrame through(frame, legibility, pass);
                    draw_line(through);
                }
            } else {
                draw_line(frame);
            }
            EXPECT_EQ(testing::differences(copy_pixels(frame), expected, w), "") << "frame " << n;
        }
    }
}

TEST(PixelBlend, OverMatchesCairoForEveryPixel) {
    std::mt19937 rng(53);
    const auto premultiplied = [&] {
        const std::uint32_t a = rng() % 4 == 0 ? (rng() % 2) * 255 : rng() % 256;
        std::uint32_t p = a << 24;
        for (int shift = 0; shift < 24; shift += 8) p |= (a ? rng() % (a + 1) : 0) << shift;
        return rng() % 5 == 0 ? 0u : p;
    };
    constexpr int kWidth = 67, kHeight = 9;
    // Destination rows: empty on the left, random on the right.
    std::vector<std::uint32_t> under(kWidth * kHeight);
    for (std::size_t i = 0; i < under.size(); ++i) under[i] = i % kWidth < 20 ? 0u : premultiplied();
    // What Cairo gives painting `source` over `under`.
    const auto cairo_over = [&](std::vector<std::uint32_t> source) {
        auto dst = under;
        cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(dst.data()),
                                                                       CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4);
        cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(source.data()),
                                                                     CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(image);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
        return dst;
    };
    std::vector<std::uint32_t> mixed(under.size());
    for (auto& p : mixed) p = premultiplied();
    // Rows of mixed pixels with whole zero blocks in the source, which are skipped.
    for (int y = 0; y < kHeight; y += 3) std::fill_n(mixed.begin() + y * kWidth + 8, 16, 0u);
    const auto expected_mixed = cairo_over(mixed);

    EXPECT_TRUE(blend_path_available(BlendPath::Scalar));
    EXPECT_TRUE(blend_path_available(widest_blend_path()));
    for (const BlendPath path : {BlendPath::Scalar, BlendPath::Sse2}) {
        SCOPED_TRACE(static_cast<int>(path));
        if (!blend_path_available(path)) continue;  // not in this build
        auto ours = under;
        for (int y = 0; y < kHeight; ++y) over_row(ours.data() + y * kWidth, mixed.data() + y * kWidth, kWidth, path);
        EXPECT_EQ(ours, expected_mixed);

        for (const std::uint32_t colour : {0u, 0xff336699u, 0x80204060u, 0x14141414u, 0xfe00fe00u}) {
            ours = under;
            for (int y = 0; y < kHeight; ++y) over_constant(ours.data() + y * kWidth, colour, kWidth, path);
            EXPECT_EQ(ours, cairo_over(std::vector<std::uint32_t>(under.size(), colour))) << std::hex << colour;
        }

        // A fill stops at its end whatever its length and start.
        for (const std::size_t start : {0u, 1u, 3u}) {
            std::vector<std::uint32_t> row(kWidth, 7u);
            fill_row(row.data() + start, 0x80112233u, kWidth - start - 2, path);
            for (std::size_t i = 0; i < row.size(); ++i)
                EXPECT_EQ(row[i], i >= start && i + 2 < row.size() ? 0x80112233u : 7u) << start << " " << i;
        }
    }
}

// Every coverage, with clear and full stretches at every alignment, then `random` more.
std::vector<std::uint8_t> every_coverage(std::mt19937& rng, int random) {
    std::vector<std::uint8_t> coverage;
    for (int c = 0; c < 256; ++c) coverage.push_back(static_cast<std::uint8_t>(c));
    for (int k = 0; k < 9; ++k) coverage.insert(coverage.end(), 4 + k, k % 2 ? 0xff : 0);
    for (int k = 0; k < random; ++k) coverage.push_back(static_cast<std::uint8_t>(rng() % 3 ? rng() : (rng() % 2) * 255));
    return coverage;
}

// A row blend over `under` from three starts, two pixels short of the end, gives `expected` there
// and leaves the rest, on every path the build has. `blend(dst, start, n, path)` blends the row.
template <typename Blend>
void expect_row_on_every_path(const std::vector<std::uint32_t>& under, const std::vector<std::uint32_t>& expected,
                              const Blend& blend) {
    for (const BlendPath path : {BlendPath::Scalar, BlendPath::Sse2}) {
        if (!blend_path_available(path)) continue;  // not in this build
        for (const std::size_t start : {0u, 1u, 3u}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(path)) + " from " + std::to_string(start));
            auto ours = under;
            blend(ours.data() + start, start, ours.size() - start - 2, path);
            for (std::size_t i = 0; i < ours.size(); ++i)
                ASSERT_EQ(ours[i], i >= start && i + 2 < ours.size() ? expected[i] : under[i]) << i;
        }
    }
}

TEST(PixelBlend, MaskLerpIsSpanLerpOnEveryPath) {
    std::mt19937 rng(71);
    // Every coverage over random pixels.
    const std::vector<std::uint8_t> coverage = every_coverage(rng, 300);
    std::vector<std::uint32_t> under(coverage.size());
    for (auto& p : under) {
        const std::uint32_t a = rng() % 256;
        p = a << 24;
        for (int shift = 0; shift < 24; shift += 8) p |= (rng() % (a + 1)) << shift;
    }
    for (const std::uint32_t colour : {0xff336699u, 0xffffffffu, 0xff000000u, 0x80204060u}) {
        std::vector<std::uint32_t> expected = under;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (coverage[i] != 0) expected[i] = span_lerp(under[i], colour, coverage[i]);
        SCOPED_TRACE(colour);
        expect_row_on_every_path(under, expected, [&](std::uint32_t* dst, std::size_t start, std::size_t n, BlendPath path) {
            lerp_row(dst, colour, coverage.data() + start, n, path);
        });
    }
}

TEST(PixelBlend, MaskedOverIsCairosMaskOnEveryPath) {
    std::mt19937 rng(89);
    // Every coverage over random pixels and stretches of nothing.
    const std::vector<std::uint8_t> coverage = every_coverage(rng, 301);
    const int width = static_cast<int>(coverage.size());
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(stride), 0);
    std::copy(coverage.begin(), coverage.end(), mask.begin());
    std::vector<std::uint32_t> under(coverage.size());
    for (std::size_t i = 0; i < under.size(); ++i) {
        const std::uint32_t a = i % 97 < 12 ? 0 : rng() % 256;
        under[i] = a << 24;
        for (int shift = 0; shift < 24; shift += 8) under[i] |= (rng() % (a + 1)) << shift;
    }
    // See-through colours, the way a stroke's colour reaches pixman: premultiplied in 16 bits, then
    // the high byte.
    struct Colour {
        double r, g, b, a;
    };
    for (const Colour c : {Colour{0, 0, 0, 0.45}, Colour{0.9, 0.3, 0.1, 0.7}, Colour{1, 1, 1, 0.02}, Colour{0.2, 0.6, 1, 0.99},
                           Colour{0.5, 0.5, 0.5, 0.5}}) {
        auto expected = under;
        {
            cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(expected.data()),
                                                                           CAIRO_FORMAT_ARGB32, width, 1, width * 4);
            cairo_surface_t* m = cairo_image_surface_create_for_data(mask.data(), CAIRO_FORMAT_A8, width, 1, stride);
            cairo_t* cr = cairo_create(surface);
            cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
            cairo_mask_surface(cr, m, 0, 0);
            cairo_destroy(cr);
            cairo_surface_destroy(m);
            cairo_surface_flush(surface);
            cairo_surface_destroy(surface);
        }
        const auto short_of = [](double v) { return static_cast<std::uint32_t>(static_cast<std::uint16_t>(v * 65535.0 + 0.5)); };
        const std::uint32_t colour = (short_of(c.a) >> 8) << 24 | (short_of(c.r * c.a) >> 8) << 16 |
                                     (short_of(c.g * c.a) >> 8) << 8 | (short_of(c.b * c.a) >> 8);
        SCOPED_TRACE(colour);
        expect_row_on_every_path(under, expected, [&](std::uint32_t* dst, std::size_t start, std::size_t n, BlendPath path) {
            over_masked_row(dst, colour, coverage.data() + start, n, path);
        });
    }
}

}  // namespace
}  // namespace corvanta::compositor::drawing
