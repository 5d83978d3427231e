/*
 * Renders text through ExportFrame and checks both the laid-out geometry and the painted pixels.
 * The usual path is run_of building a TextRun, layout_text measuring it and fill_text or
 * stroke_text_outlines painting it, after which ink_box or copy_pixels reads the frame. Pixels are
 * compared exactly where two ways of drawing must agree, and ink positions within a few pixels
 * where the glyph shapes decide. The later tests repeat these steps on other threads, each drawing
 * into a frame of its own, so that results must not depend on what a thread drew before or on what
 * runs beside it.
 */
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/text/font_database.h"
#include "compositor/drawing/text/text_layout.h"
#include "pixel_support.h"

namespace corvanta::compositor::drawing {
namespace {

using testing::copy_pixels;
using testing::ink_box;
using testing::pixel;

// Sets only the fields these tests vary; the colour, line height and width limit keep the defaults
// of TextRun. A test that names no font therefore measures Inter.
TextRun run_of(std::string text, PointF at, float size, HAlign h, VAlign v, Font font = Font::named("Inter")) {
    TextRun run;
    run.content = std::move(text);
    run.position = at;
    run.size = size;
    run.h_align = h;
    run.v_align = v;
    run.font = font;
    return run;
}

TEST(Text, AlignmentPlacesTheInk) {
    struct Case {
        HAlign h;
        VAlign v;
    };
    // The anchor is the middle of the 400 by 120 frame, which leaves room for the line on either
    // side of it and above and below.
    const PointF anchor{200, 60};
    for (const auto& c : {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Center, VAlign::Center},
                          Case{HAlign::Right, VAlign::Bottom}, Case{HAlign::Default, VAlign::Center}}) {
        auto frame = ExportFrame::create(400, 120);
        ASSERT_TRUE(frame);
        const auto run = run_of("HEH", anchor, 40, c.h, c.v);
        frame->fill_text(run);
        const auto ink = ink_box(*frame, 0);
        ASSERT_FALSE(ink.empty());
        const auto layout = text::layout_text(run);
        ASSERT_TRUE(layout);
        const int h = static_cast<int>(c.h);
        SCOPED_TRACE(::testing::Message() << "h " << h << " v " << static_cast<int>(c.v));
        switch (c.h) {
            case HAlign::Default:
            case HAlign::Left:
                // A glyph keeps a small blank margin inside its advance, so the ink starts
                // slightly right of the anchor, never left of it. Six pixels is the slack allowed
                // at size 40.
                EXPECT_GE(ink.x0, anchor.x);
                EXPECT_LE(ink.x0, anchor.x + 6);
                break;
            case HAlign::Center: EXPECT_NEAR(ink.centre_x(), anchor.x, 1.5); break;
            case HAlign::Right:
                // The ink's right edge lies within a few pixels left of x.
                EXPECT_LE(ink.x1 + 1, anchor.x);
                EXPECT_GE(ink.x1 + 1, anchor.x - 6);
                break;
        }
        // Capitals sit centred in the 1.2-line box of Inter.
        const float box_centre = layout->top + layout->height / 2;
        EXPECT_NEAR(ink.centre_y(), box_centre, 2.0);
        // The box is 48 high and the anchor lies at y 60, so the box spans 60 to 108 for Top, 36
        // to 84 for Center and 12 to 60 for Bottom.
        switch (c.v) {
            case VAlign::Top: EXPECT_FLOAT_EQ(layout->top, anchor.y); break;
            case VAlign::Center: EXPECT_FLOAT_EQ(box_centre, anchor.y); break;
            case VAlign::Bottom: EXPECT_FLOAT_EQ(layout->top + layout->height, anchor.y); break;
        }
        // Size 40 times the default line height of 1.2.
        EXPECT_FLOAT_EQ(layout->height, 48);
    }
}

TEST(Text, RightAndCentreShiftTheLineByItsAdvance) {
    // Right-aligned at x draws exactly what left-aligned at x - advance draws; centre at x - advance / 2.
    const PointF anchor{150, 40};
    const float advance = text::layout_text(run_of("Speed 36", anchor, 24, HAlign::Left, VAlign::Top))->width;
    // A zero advance would make the shifted run the same as the aligned one, and the comparison
    // below would prove nothing.
    ASSERT_GT(advance, 50);
    for (const auto& [align, shift] : {std::pair{HAlign::Right, advance}, std::pair{HAlign::Center, advance / 2}}) {
        auto aligned = ExportFrame::create(300, 80);
        auto shifted = ExportFrame::create(300, 80);
        ASSERT_TRUE(aligned && shifted);
        const auto run = run_of("Speed 36", anchor, 24, align, VAlign::Top);
        EXPECT_FLOAT_EQ(text::layout_text(run)->left, anchor.x - shift);
        aligned->fill_text(run);
        shifted->fill_text(run_of("Speed 36", {anchor.x - shift, anchor.y}, 24, HAlign::Left, VAlign::Top));
        // Byte equality needs both runs to start at the same fractional x. Rounding the start in
        // only one of the alignments would change the antialiased edges and fail here.
        EXPECT_EQ(copy_pixels(*aligned), copy_pixels(*shifted));
    }
}

TEST(Text, LongRunNeverWraps) {
    const std::string text(200, 'a');
    // The frame must be wider than the whole line. Ink clipped at the right edge would no longer
    // match the layout width checked at the end.
    auto frame = ExportFrame::create(3000, 60);
    ASSERT_TRUE(frame);
    auto run = run_of(text, {0, 30}, 16, HAlign::Left, VAlign::Center);
    run.max_width = 100;  // a width limit never wraps either
    frame->fill_text(run);
    const auto ink = ink_box(*frame, 0);
    // Ink lower than 16 pixels at size 16 leaves no room for a second line.
    EXPECT_LT(ink.y1 - ink.y0, 16);
    EXPECT_GT(ink.x1 - ink.x0, 1500);
    // The run starts at x 0, so the right end of the ink can be compared directly with the
    // advance.
    EXPECT_NEAR(ink.x1, text::layout_text(run)->width, 3);
}

TEST(Text, HugeRunsAreShapedOnlyAsFarAsAnyLineCanShow) {
    // Past a few thousand characters a run is cut: its advance stops growing.
    const auto width_of = [](std::size_t n) {
        return text::layout_text(run_of(std::string(n, 'a'), {0, 0}, 1, HAlign::Left, VAlign::Top))->width;
    };
    EXPECT_GT(width_of(2000), width_of(1000));
    // Together with the check above, this puts the cut after character 1000 and no later than
    // character 2048, since 2048, 4096 and a million characters all measure the same.
    EXPECT_FLOAT_EQ(width_of(1'000'000), width_of(2048));
    EXPECT_FLOAT_EQ(width_of(4096), width_of(2048));
}

// Runs of painted pixels along one row.
int painted_runs(CairoFrame& frame, int y) {
    int runs = 0;
    // Starting outside means that paint touching the left edge of the frame counts as a run too.
    bool inside = false;
    for (int x = 0; x < static_cast<int>(frame.pixels().width); ++x) {
        // Faint antialiased pixels count as gaps. A row with alphas 0, 200, 200, 20, 90 gives 2
        // runs.
        const bool painted = pixel(frame, x, y).a > 32;
        if (painted && !inside) ++runs;
        inside = painted;
    }
    return runs;
}

TEST(Text, OutlineOfOLeavesTheCounterAndStrokeInsideUnpainted) {
    auto outlined = ExportFrame::create(200, 200);
    auto filled = ExportFrame::create(200, 200);
    ASSERT_TRUE(outlined && filled);
    const auto run = run_of("O", {100, 100}, 150, HAlign::Center, VAlign::Center, Font::named("Inter", FontWeight::Bold));
    // The stroke has to stay thin against the sides of a bold O at size 150. A wide one would
    // close the gap between the outer and the inner edge, and the row would show two runs instead
    // of four.
    outlined->stroke_text_outlines(run, Stroke{{1, 1, 1, 1}, 2});
    filled->fill_text(run);
    // The ink is measured on the filled glyph only, and both frames are then sampled at the same
    // row and column.
    const auto ink = ink_box(*filled, 128);
    const int mid = static_cast<int>(ink.centre_y());
    const int cx = static_cast<int>(ink.centre_x());
    // The centre of the ink lies in the hole of the letter, so neither way of drawing may leave
    // even a trace of alpha there.
    EXPECT_EQ(pixel(*outlined, cx, mid).a, 0);
    EXPECT_EQ(pixel(*filled, cx, mid).a, 0);
    // Filled: the two sides of the ring. Outlined: outer and inner edge of each side.
    EXPECT_EQ(painted_runs(*filled, mid), 2);
    // From left to right the row crosses the outer left, inner left, inner right and outer right
    // edge.
    EXPECT_EQ(painted_runs(*outlined, mid), 4);
}

TEST(Text, MissingGlyphsFallBackToDejaVu) {
    for (const char* text : {"\u2026", "\u25B2", "\u00B0", "\u25CF", "12\u00B0C \u25B2 \u2026"}) {
        const auto layout = text::layout_text(run_of(text, {0, 0}, 20, HAlign::Left, VAlign::Top));
        ASSERT_TRUE(layout);
        // Zero missing glyphs means that each character found a face, whether the requested one or
        // a fallback.
        EXPECT_EQ(layout->missing_glyphs, 0) << text;
    }
    // The triangle is drawn by DejaVu Sans: same ink as asking for DejaVu Sans directly.
    auto a = ExportFrame::create(60, 60);
    auto b = ExportFrame::create(60, 60);
    ASSERT_TRUE(a && b);
    a->fill_text(run_of("\u25B2", {30, 30}, 30, HAlign::Center, VAlign::Center));
    b->fill_text(run_of("\u25B2", {30, 30}, 30, HAlign::Center, VAlign::Center, Font::named("DejaVu Sans")));
    const auto ia = ink_box(*a), ib = ink_box(*b);
    EXPECT_EQ(ia.x1 - ia.x0, ib.x1 - ib.x0);
    EXPECT_EQ(ia.y1 - ia.y0, ib.y1 - ib.y0);
    // One run can mix faces: the letter comes from Inter and the triangle from the fallback, which
    // makes two.
    EXPECT_EQ(text::layout_text(run_of("A\u25B2", {0, 0}, 20, HAlign::Left, VAlign::Top))->face_count, 2);
}

TEST(Text, FontSelection) {
    // The width of a fixed string serves as a fingerprint of the chosen face. Equal widths are
    // compared exactly, because the same face at the same size must give the same advance.
    auto width = [](Font f) {
        return text::layout_text(run_of("Speed 36 km/h", {0, 0}, 24, HAlign::Left, VAlign::Top, f))->width;
    };
    const float inter = width(Font::named("Inter"));
    EXPECT_GT(width(Font::named("Inter", FontWeight::Bold)), inter);
    // The default sans-serif and an unknown family both use the built-in Inter.
    EXPECT_EQ(width(Font{}), inter);
    EXPECT_EQ(width(Font::named("No Such Family")), inter);
    // The family name is matched without regard to case.
    EXPECT_EQ(width(Font::named("inter")), inter);
    EXPECT_NE(width(Font::named("Orbitron", FontWeight::Bold)), inter);
    EXPECT_NE(width(Font::named("Switzer", FontWeight::Black)), inter);

    struct Face {
        const char* family;
        std::uint16_t weight;
    };
    const Face expected[] = {{"Inter", 400},
                             {"Inter", 600},
                             {"Inter", 700},
                             {"Switzer", 900},
                             {"Orbitron", 400},
                             {"Orbitron", 700},
                             {"Rajdhani", 400},
                             {"Rajdhani", 700},
                             {"Press Start 2P", 400},
                             {"Barlow Condensed", 300},
                             {"Barlow Condensed", 400},
                             {"Barlow Condensed", 600}};
    const auto faces = text::built_in_faces();
    for (const auto& e : expected) {
        const bool found = std::any_of(faces.begin(), faces.end(), [&](const text::BuiltInFaceData& f) {
            // A family appears once per weight and subset, so one entry has to match on all of
            // these at once. The size check rejects an entry whose font data is empty or only a
            // stub.
            return f.family == e.family && f.weight == e.weight && f.subset == "latin" && f.sfnt.size() > 1000;
        });
        EXPECT_TRUE(found) << e.family << " " << e.weight;
    }
}

TEST(Text, MonospaceIsDejaVuSansMonoWhateverTheMachineOffers) {
    const auto bold = text::primary_face_for(Font{GenericFamily::Monospace, FontWeight::Bold, FontStyle::Normal});
    EXPECT_EQ(bold.family, "DejaVu Sans Mono");
    EXPECT_EQ(bold.weight, 700);
    EXPECT_FALSE(bold.italic);
    // A font given without a weight resolves to 400.
    EXPECT_EQ(text::primary_face_for(Font{GenericFamily::Monospace}).weight, 400);
    // Barlow Condensed, the face of the editorial and race-broadcast looks, is built in.
    const auto barlow = text::primary_face_for(Font::named("Barlow Condensed", FontWeight::SemiBold));
    EXPECT_EQ(barlow.family, "Barlow Condensed");
    EXPECT_TRUE(barlow.built_in);
}

// Each thread keeps the fonts it drew last: a thread that has gone through more fonts than it
// keeps, in changing orders, must still give each font what a thread that never drew one does.
TEST(Text, AThreadThatHasDrawnManyFontsGivesEachFontItsOwnFace) {
    struct Case {
        // Either a generic family or a family name; look tells the two apart when it builds the
        // Font.
        std::variant<GenericFamily, const char*> family;
        FontWeight weight;
        FontStyle style;
    };
    const Case cases[] = {
        {GenericFamily::SansSerif, FontWeight::Normal, FontStyle::Normal},
        {GenericFamily::SansSerif, FontWeight::Bold, FontStyle::Normal},
        {GenericFamily::SansSerif, FontWeight::Bold, FontStyle::Italic},
        {GenericFamily::Monospace, FontWeight::Normal, FontStyle::Normal},
        {GenericFamily::Monospace, FontWeight::Bold, FontStyle::Normal},
        {GenericFamily::Serif, FontWeight::Normal, FontStyle::Normal},
        {GenericFamily::Serif, FontWeight::Normal, FontStyle::Italic},
        {GenericFamily::Monospace, FontWeight::Normal, FontStyle::Oblique},
        {"Inter", FontWeight::Normal, FontStyle::Normal},
        {"Inter", FontWeight::SemiBold, FontStyle::Normal},
        {"Orbitron", FontWeight::Bold, FontStyle::Normal},
        {"Switzer", FontWeight::Black, FontStyle::Normal},
        {"Rajdhani", FontWeight::Bold, FontStyle::Normal},
        {"Press Start 2P", FontWeight::Normal, FontStyle::Normal},
        {"Barlow Condensed", FontWeight::Light, FontStyle::Normal},
        {"Barlow Condensed", FontWeight::SemiBold, FontStyle::Normal},
        {"barlow condensed", FontWeight::SemiBold, FontStyle::Normal},
    };
    struct Seen {
        text::FaceInfo face;
        float cap = 0.0f;
        float width = 0.0f;
        std::vector<std::uint8_t> pixels;  // the run outlined and filled over a varied backdrop
        bool operator==(const Seen& o) const {
            // The floats are compared exactly on purpose: the same face must go through the same
            // arithmetic, so any difference means that another face or size was used.
            return face.family == o.face.family && face.weight == o.face.weight && face.italic == o.face.italic &&
                   face.built_in == o.face.built_in && cap == o.cap && width == o.width && pixels == o.pixels;
        }
    };
    // The family name is read from a buffer the caller overwrites as soon as the call returns.
    const auto look = [](const Case& c) {
        std::string name = std::holds_alternative<const char*>(c.family) ? std::get<const char*>(c.family) : "";
        // The generic family is only a starting value and is replaced just below by the family of
        // the case.
        Font font{GenericFamily::SansSerif, c.weight, c.style};
        if (const auto* g = std::get_if<GenericFamily>(&c.family))
            font.family = *g;
        else
            font.family = std::string_view(name);
        // The fractional position brings subpixel placement into the compared pixels.
        const TextRun run = run_of("Speed 36 km/h", {4.3f, 6.6f}, 24, HAlign::Left, VAlign::Top, font);
        Seen seen{text::primary_face_for(font), text::cap_height_em(font), text::layout_text(run)->width, {}};
        auto frame = ExportFrame::create(240, 48);
        testing::paint_varied(*frame);
        frame->stroke_text_outlines(run, Stroke{{0, 0, 0, 0.8f}, 2.0f});
        frame->fill_text(run);
        seen.pixels = copy_pixels(*frame);
        // The font refers to its family through a view of this buffer. Anything that kept the view
        // instead of a copy of the name would from now on read a row of x and match the wrong
        // font.
        std::fill(name.begin(), name.end(), 'x');
        return seen;
    };
    std::vector<Seen> fresh;
    // Each case gets a new thread, which has drawn no other font. Joining it before the next one
    // starts keeps the push_back calls from overlapping and the order of fresh equal to that of
    // cases.
    for (const Case& c : cases) std::thread([&] { fresh.push_back(look(c)); }).join();
    const std::size_t n = std::size(cases);
    // There are 17 cases, and none of the steps shares a factor with 17, so each step visits every
    // case three times in an order of its own: step 7 goes 0, 7, 14, 4, 11. A case count divisible
    // by a step would leave cases out.
    for (std::size_t step : {1u, 2u, 7u, 11u})
        for (std::size_t i = 0; i < 3 * n; ++i) {
            const std::size_t k = (i * step) % n;
            // This runs on the test's own thread, which keeps its fonts from one look to the next,
            // unlike the threads that filled fresh.
            const Seen seen = look(cases[k]);
            EXPECT_EQ(seen, fresh[k]) << "case " << k << " (step " << step << "): " << seen.face.family << " "
                                      << seen.face.weight << " against " << fresh[k].face.family << " "
                                      << fresh[k].face.weight;
        }
}

TEST(Text, DrawingFromSeveralThreadsGivesTheSamePixels) {
    auto draw = [](ExportFrame& frame, int i) {
        // The frame is reused for the next image, so ink left from the previous one would spoil
        // the comparison.
        frame.clear();
        const Font fonts[] = {Font::named("Inter", FontWeight::SemiBold), Font::named("Rajdhani", FontWeight::Bold),
                              Font::named("Orbitron", FontWeight::Bold), Font::named("Barlow Condensed", FontWeight::Light)};
        for (int k = 0; k < 4; ++k) {
            // The text depends on i only through i % 7, so seven reference images cover any i. The
            // four rows start at y 10, 35, 60 and 85.
            auto run = run_of("Lap " + std::to_string(i % 7) + " \u25B2 " + std::to_string(k * 37) + " km/h",
                              {10, 10.0f + 25 * k}, 20, HAlign::Left, VAlign::Top, fonts[k]);
            frame.stroke_text_outlines(run, Stroke{{0, 0, 0, 1}, 1.5f});
            frame.fill_text(run);
        }
    };
    std::vector<std::vector<std::uint8_t>> reference;
    {
        auto frame = ExportFrame::create(300, 120);
        for (int i = 0; i < 7; ++i) {
            draw(*frame, i);
            reference.push_back(copy_pixels(*frame));
        }
    }
    // The threads only count mismatches; the single expectation runs on the test's thread once
    // they have been joined.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            auto frame = ExportFrame::create(300, 120);
            for (int i = 0; i < 40; ++i) {
                // The offset t makes the threads draw different images at the same moment. For i
                // 39 and t 7 the sum is 46, which is compared with reference 4.
                draw(*frame, i + t);
                if (copy_pixels(*frame) != reference[static_cast<size_t>((i + t) % 7)]) ++mismatches;
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// Many threads (more than the cores) drawing one face at a few sizes in turn let go of and take up
// the same scaled fonts all the time: Cairo aborted the process about one run in three here.
TEST(Text, ManyThreadsChangingSizesAllTheTimeDrawOn) {
    std::atomic<int> drawn{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 32; ++t)
        threads.emplace_back([t, &drawn] {
            // Since 7 % 6 is 1, the size moves up by one with each draw and wraps from 15 to 10.
            // Thread 0 starts at 10 and thread 3 at 13, so neighbouring threads hold different
            // sizes.
            auto frame = ExportFrame::create(32, 32);
            for (int i = 0; i < 30000; ++i)
                frame->fill_text(run_of("8", {2, 2}, 10.0f + static_cast<float>((i * 7 + t) % 6), HAlign::Left, VAlign::Top));
            // A thread counts only if it finished its loop and left ink in its frame.
            if (!ink_box(*frame, 0).empty()) ++drawn;
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(drawn.load(), 32);
}

}  // namespace
}  // namespace corvanta::compositor::drawing
