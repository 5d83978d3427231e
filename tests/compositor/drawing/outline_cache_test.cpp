#include "compositor/drawing/text/outline_cache.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "outline_cache_budget.h"
#include "pixel_support.h"

namespace corvanta::compositor::drawing {
namespace {

using testing::copy_pixels;

constexpr std::uint32_t k_width = 360, k_height = 220;

using testing::OutlineCacheBudget;

TextRun run_of(std::string text, PointF at, float size, Font font, HAlign h = HAlign::Left) {
    TextRun run;
    run.content = std::move(text);
    run.position = at;
    run.size = size;
    run.font = font;
    run.h_align = h;
    run.colour = {1, 1, 1, 1};
    return run;
}

struct Outlined {
    TextRun run;
    Stroke stroke;
};

// Texts at several sub-pixel places (and whole-pixel moves of the same places), some crossing the
// frame's edges, in opaque and see-through strokes of every join, one dashed.
std::vector<Outlined> texts() {
    const Font inter = Font::named("Inter"), bold = Font::named("Inter", FontWeight::Bold), mono = Font{GenericFamily::Monospace};
    const Stroke soft{{0, 0, 0, 0.45f}, 2.5f, LineCap::Round, LineJoin::Round};
    const Stroke opaque{{0.1f, 0.2f, 0.9f, 1}, 1.5f, LineCap::Butt, LineJoin::Miter};
    const Stroke bevel{{0.9f, 0.3f, 0.1f, 0.7f}, 3.0f, LineCap::Square, LineJoin::Bevel};
    // Cairo counts this as opaque (16-bit alpha of 0xff00 or more).
    const Stroke nearly{{0.8f, 0.8f, 0.1f, 0.998f}, 2.0f, LineCap::Round, LineJoin::Round};
    Stroke dashed = soft;
    dashed.dash = {3, 2};
    std::vector<Outlined> out;
    const float phases[] = {0.0f, 0.25f, 0.5f, 0.3333f, 0.7f, 0.99f};
    for (int i = 0; i < 6; ++i) {
        const float f = phases[i];
        out.push_back({run_of("24.7 km/h", {12.0f + f + 60 * (i % 2), 8.0f + f * 0.5f + 34 * (i / 2)}, 22, bold), soft});
        out.push_back({run_of("0:42:17", {200.0f + f, 10.0f + 1.7f * f + 34 * (i / 2)}, 18, inter, HAlign::Center), opaque});
    }
    out.push_back({run_of("132 W \u25B2", {250.3f, 150.6f}, 26, bold), bevel});
    out.push_back({run_of("Lap 3", {-9.4f, 120.25f}, 30, mono), soft});   // off the left edge
    out.push_back({run_of("EDGE", {330.6f, 200.1f}, 34, bold), opaque});  // off the right and bottom
    out.push_back({run_of("\u00E9t\u00E9 1234", {20.5f, 170.5f}, 24, inter), dashed});
    out.push_back({run_of("88.8", {150.125f, 120.875f}, 28, bold), nearly});
    // Readout-sized numbers: rows with several inked stretches and wide clear gaps, one of them cut
    // by the left edge partway through a stretch.
    out.push_back({run_of("408", {40.3f, 100.6f}, 110, bold), opaque});
    out.push_back({run_of("60", {-37.7f, 205.2f}, 120, bold), soft});
    return out;
}

void paint_background(CairoFrame& frame) { testing::paint_varied(frame); }

// The background with a band of rows, or a column, painted over in another colour: what lies under
// some stretches of a mask changes while the rest stays.
struct Repaint {
    std::uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::uint32_t pixel = 0;
};

void repaint(CairoFrame& frame, const Repaint& r) {
    const auto px = frame.pixels();
    for (std::uint32_t y = r.y0; y < r.y1 && y < px.height; ++y)
        for (std::uint32_t x = r.x0; x < r.x1 && x < px.width; ++x)
            std::memcpy(px.data + static_cast<std::size_t>(y) * px.stride + x * 4, &r.pixel, 4);
    frame.mark_dirty();
}

std::vector<std::uint8_t> draw_frame(const std::vector<Outlined>& list, PointF shift = {0, 0}, const Repaint& change = {}) {
    auto frame = ExportFrame::create(k_width, k_height);
    EXPECT_TRUE(frame);
    paint_background(*frame);
    repaint(*frame, change);
    for (auto t : list) {
        t.run.position.x += shift.x;
        t.run.position.y += shift.y;
        frame->stroke_text_outlines(t.run, t.stroke);
        frame->fill_text(t.run);
    }
    return copy_pixels(*frame);
}

std::string differences(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want) {
    return testing::differences(got, want, k_width);
}

TEST(OutlineCache, LaidMasksGiveTheStrokesPixels) {
    const auto list = texts();
    std::vector<std::vector<std::uint8_t>> stroked;
    {
        OutlineCacheBudget off(0);
        for (const PointF shift : {PointF{0, 0}, PointF{3, -2}, PointF{-7, 11}}) stroked.push_back(draw_frame(list, shift));
    }
    OutlineCacheBudget on(text::k_outline_cache_default_bytes);
    // The first sight makes the masks, later ones (moved by whole pixels too) lay them.
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(differences(draw_frame(list), stroked[0]), "");
        if (pass == 0) {
            EXPECT_GT(text::outline_cache_stats().built, list.size() / 2);
        }
    }
    EXPECT_EQ(differences(draw_frame(list, {3, -2}), stroked[1]), "");
    EXPECT_EQ(differences(draw_frame(list, {-7, 11}), stroked[2]), "");
    const auto stats = text::outline_cache_stats();
    EXPECT_GT(stats.built, list.size() / 2);
    EXPECT_GE(stats.hits, 2 * stats.built);
}

// A mask laid again at the same place gives the stroke's pixels whether the pixels under it are
// those of the last time, changed in a few rows or one column, or changed back.
TEST(OutlineCache, MasksLaidAgainOverPixelsThatChangedBlendOverThem) {
    const auto list = texts();
    const Repaint none{};
    const Repaint band{0, 40, k_width, 44, 0xff204080u};
    const Repaint see_through{0, 120, k_width, 180, 0x80402010u};
    const Repaint column{215, 0, 216, k_height, 0xffffffffu};
    const Repaint clear{0, 0, k_width, k_height, 0};
    const std::vector<Repaint> sequence = {none, none, band, band, none, column, see_through, none, clear, clear, none};
    std::vector<std::vector<std::uint8_t>> stroked;
    {
        OutlineCacheBudget off(0);
        for (const auto& change : sequence) stroked.push_back(draw_frame(list, {0, 0}, change));
    }
    OutlineCacheBudget on(text::k_outline_cache_default_bytes);
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(differences(draw_frame(list, {0, 0}, sequence[i]), stroked[i]), "");
    }
    EXPECT_GT(text::outline_cache_stats().hits, 0u);
}

// The texts filled alone over the background, changed as given.
std::vector<std::uint8_t> fill_frame(const std::vector<TextRun>& runs, const Repaint& change) {
    auto frame = ExportFrame::create(k_width, k_height);
    EXPECT_TRUE(frame);
    paint_background(*frame);
    repaint(*frame, change);
    for (const auto& run : runs) frame->fill_text(run);
    return copy_pixels(*frame);
}

// A text filled again at its place gives what filling it gives over whatever lies there now: the
// same pixels as the last time, a few rows or a column changed, or changed back; and a run whose
// named family reads another name (the same storage, rewritten) is another text.
TEST(FilledTexts, FilledAgainOverPixelsThatChangedGiveTheFillsPixels) {
    std::string family = "Inter";
    const auto runs = [&] {
        std::vector<TextRun> out;
        for (const auto& t : texts()) {
            TextRun run = t.run;
            run.colour = t.stroke.colour.a < 0.5f ? Rgba{1, 1, 1, 0.85f} : t.stroke.colour;
            out.push_back(run);
        }
        out.push_back(run_of("Col du Galibier", {30.5f, 100.25f}, 24, Font::named(family, FontWeight::Bold)));
        return out;
    };
    const Repaint none{};
    const Repaint band{0, 40, k_width, 44, 0xff204080u};
    const Repaint see_through{0, 120, k_width, 180, 0x80402010u};
    const Repaint column{215, 0, 216, k_height, 0xffffffffu};
    const Repaint clear{0, 0, k_width, k_height, 0};
    struct Step {
        Repaint change;
        const char* family;
    };
    const Step steps[] = {{none, "Inter"}, {none, "Inter"},        {band, "Inter"},         {band, "Inter"},
                          {none, "Inter"}, {column, "Inter"},      {see_through, "Inter"},  {clear, "Inter"},
                          {clear, "Inter"}, {none, "DejaVu Sans"}, {none, "DejaVu Sans"}, {none, "Inter"}};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        family = steps[i].family;
        const auto list = runs();
        // A thread of its own keeps nothing: the pixels of filling every text afresh.
        std::vector<std::uint8_t> afresh;
        std::thread([&] { afresh = fill_frame(list, steps[i].change); }).join();
        EXPECT_EQ(differences(fill_frame(list, steps[i].change), afresh), "");
    }
}

// Drawing threads meet a new reading on neighbouring frames at once: one strokes each outline and
// the others wait for its mask, and every thread's frame holds the strokes' pixels.
TEST(OutlineCache, ThreadsMeetingNewTextsAtOnceStrokeEachOnceAndAllGetTheirPixels) {
    const auto list = texts();
    std::vector<std::uint8_t> stroked;
    {
        OutlineCacheBudget off(0);
        stroked = draw_frame(list);
    }
    // Too small a budget keeps no mask: each thread waits for the one stroking and strokes too.
    for (const std::size_t budget : {text::k_outline_cache_default_bytes, std::size_t{64}}) {
        SCOPED_TRACE(budget);
        OutlineCacheBudget on(budget);
        (void)draw_frame(list);
        const auto alone = text::outline_cache_stats();
        ASSERT_GT(alone.misses, 0u);
        constexpr int k_threads = 8;
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            text::set_outline_cache_budget(budget);
            std::atomic<int> ready{0};
            std::vector<std::vector<std::uint8_t>> frames(k_threads);
            std::vector<std::thread> threads;
            for (int t = 0; t < k_threads; ++t)
                threads.emplace_back([&, t] {
                    // All start together, so that several meet each text before its mask is kept.
                    ready.fetch_add(1);
                    while (ready.load() < k_threads) std::this_thread::yield();
                    frames[t] = draw_frame(list);
                });
            for (auto& t : threads) t.join();
            for (int t = 0; t < k_threads; ++t) EXPECT_EQ(differences(frames[t], stroked), "") << "thread " << t;
            const auto stats = text::outline_cache_stats();
            EXPECT_EQ(stats.built, alone.built);
            // An outline with no mask is stroked by every thread, as by the one alone.
            EXPECT_EQ(stats.misses - stats.built, k_threads * (alone.misses - alone.built));
            EXPECT_EQ(stats.hits + stats.misses, k_threads * (alone.hits + alone.misses));
        }
    }
}

TEST(OutlineCache, AnotherSubPixelPlaceOrStrokeIsNotTakenForAKeptOne) {
    OutlineCacheBudget on(text::k_outline_cache_default_bytes);
    const Font bold = Font::named("Inter", FontWeight::Bold);
    const Stroke soft{{0, 0, 0, 0.45f}, 2.5f, LineCap::Round, LineJoin::Round};
    const auto one = [&](PointF at, Stroke s, float size = 22) {
        return std::vector<Outlined>{{run_of("37", at, size, bold), s}};
    };
    const auto kept = one({40.25f, 30.0f}, soft);
    for (int i = 0; i < 3; ++i) draw_frame(kept);
    Stroke wider = soft;
    wider.width = 3.0f;
    Stroke miter = soft;
    miter.join = LineJoin::Miter;
    // Another colour shares the kept coverage, laid in its own colour.
    Stroke opaque = soft, red = soft;
    opaque.colour = {0, 0, 0, 1};
    red.colour = {0.9f, 0.1f, 0.1f, 0.6f};
    const std::vector<std::vector<Outlined>> others = {
        one({40.27f, 30.0f}, soft),        one({40.25f, 30.02f}, soft),  one({40.25f, 30.0f}, wider), one({40.25f, 30.0f}, miter),
        one({40.25f, 30.0f}, soft, 22.5f), one({40.25f, 30.0f}, opaque), one({40.25f, 30.0f}, red)};
    std::vector<std::vector<std::uint8_t>> expected;
    {
        OutlineCacheBudget off(0);
        for (const auto& o : others) expected.push_back(draw_frame(o));
    }
    text::set_outline_cache_budget(text::k_outline_cache_default_bytes);
    for (int i = 0; i < 3; ++i) draw_frame(kept);
    for (std::size_t i = 0; i < others.size(); ++i) {
        SCOPED_TRACE(i);
        for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(differences(draw_frame(others[i]), expected[i]), "");
    }
}

// A readout's large figures set apart keep a mask per figure: the next reading strokes only the
// figure that changed and lays the others, and gives the pixels it gives with no mask kept. Figures
// whose outlines meet keep one mask for the whole reading.
TEST(OutlineCache, ALargeReadingSetApartStrokesOnlyItsNewFigures) {
    const Font bold = Font::named("Inter", FontWeight::Bold);
    struct Case {
        const char* name;
        float tracking;
        Stroke stroke;
        std::uint64_t laid_of_next;  // outlines the second reading lays from the first's masks
    };
    const Case cases[] = {
        {"figures apart", 20.0f, {{0, 0, 0, 0.45f}, 2.5f, LineCap::Round, LineJoin::Round}, 3},
        {"outlines meeting", 0.0f, {{0, 0, 0, 1}, 14.0f, LineCap::Round, LineJoin::Round}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reading = [&](const char* text) {
            TextRun run = run_of(text, {12.25f, 40.5f}, 100, bold);
            run.tracking = c.tracking;
            return std::vector<Outlined>{{run, c.stroke}};
        };
        const std::vector<std::vector<Outlined>> readings = {reading("23.4"), reading("23.5"), reading("23.4")};
        std::vector<std::vector<std::uint8_t>> stroked;
        {
            OutlineCacheBudget off(0);
            for (const auto& r : readings) stroked.push_back(draw_frame(r));
        }
        OutlineCacheBudget on(text::k_outline_cache_default_bytes);
        EXPECT_EQ(differences(draw_frame(readings[0]), stroked[0]), "");
        const auto before = text::outline_cache_stats();
        EXPECT_EQ(differences(draw_frame(readings[1]), stroked[1]), "");
        const auto after = text::outline_cache_stats();
        EXPECT_EQ(after.hits - before.hits, c.laid_of_next);
        EXPECT_EQ(after.misses - before.misses, 1u);
        EXPECT_EQ(differences(draw_frame(readings[2]), stroked[2]), "");
    }
}

TEST(OutlineCache, KeepsWithinItsBudgetDroppingTheLeastRecentlyUsed) {
    const Font bold = Font::named("Inter", FontWeight::Bold);
    const Stroke soft{{0, 0, 0, 0.45f}, 2.5f, LineCap::Round, LineJoin::Round};
    const std::size_t budget = 64 << 10;
    OutlineCacheBudget small(budget);
    auto frame = ExportFrame::create(k_width, k_height);
    ASSERT_TRUE(frame);
    // A ride's changing numbers: a new text every frame, each drawn on two frames running.
    for (int v = 0; v < 400; ++v)
        for (int twice = 0; twice < 2; ++twice) {
            frame->clear();
            frame->stroke_text_outlines(run_of(std::to_string(v * 7 % 1000) + " W", {20.5f, 40}, 40, bold), soft);
        }
    auto stats = text::outline_cache_stats();
    EXPECT_LE(stats.bytes, budget);
    EXPECT_GT(stats.evicted, 0u);
    // A text used all along stays while the others come and go.
    const TextRun label = run_of("km/h", {200.25f, 40}, 40, bold);
    for (int v = 0; v < 300; ++v) {
        frame->clear();
        frame->stroke_text_outlines(label, soft);
        for (int twice = 0; twice < 2; ++twice)
            frame->stroke_text_outlines(run_of(std::to_string(v) + " bpm", {20.5f, 90}, 40, bold), soft);
    }
    const auto before = text::outline_cache_stats();
    frame->stroke_text_outlines(label, soft);
    EXPECT_EQ(text::outline_cache_stats().hits, before.hits + 1);
    EXPECT_LE(text::outline_cache_stats().bytes, budget);
}

}  // namespace
}  // namespace corvanta::compositor::drawing
