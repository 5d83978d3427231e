// Every text of the default layouts reads in every look at 16:9, 9:16 and 1:1 (legibility_check.h
// holds the rules), and a few layouts that once crowded keep their room.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/source_paths.h"
#include "compositor/canvas/settings_edits.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/style_records/overlay_styles.h"
#include "core/text_probe.h"
#include "export_drawing.h"
#include "legibility_check.h"
#include "look_measures.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayType;

using K = measures::OpInk::Kind;

// One picture of the table: a layout in the look at the shape, at one moment in one unit system.
struct Scene {
    std::string name;
    ls::Layout layout;
    const ls::Ride* ride;
    bool imperial;
    bool long_names;
};

// The layout's scenes: both moments in both unit systems, and for the layouts that show them, the
// long ride and long segment names.
std::vector<Scene> scenes(ls::Layout layout) {
    std::vector<Scene> out;
    for (const auto values : ls::kEveryValues)
        out.push_back({fmt::format("{} {}", ls::kLayoutNames[std::size_t(layout)], ls::kValuesNames[std::size_t(values)]), layout,
                       &ls::ride_of(layout, values), ls::imperial(values), false});
    // Far into a long ride the distance and time readouts show more characters; a segment's name
    // comes from the user's ride and may be of any length.
    if (layout == ls::Layout::Cycling) out.push_back({"cycling long ride", ls::Layout::Cycling, &ls::long_ride(), false, false});
    if (layout == ls::Layout::NoTelemetry)
        out.push_back({"segment cards with long names", ls::Layout::NoTelemetry, &ls::cycling_ride(), false, true});
    return out;
}

// The three shapes, and a small landscape file, where texts in proportion once stood 4.5 px tall.
constexpr ls::Shape kLegibleShapes[] = {ls::kLandscape, ls::kPortrait, ls::kSquare, {960, 540}};
constexpr const char* kLegibleShapeNames[] = {"landscape",     "portrait",    "square",    "small",
                                              "portrait_720p", "square_720p", "square_540"};
// The upright file a 720p export of a 9:16 project writes, where texts stand 8 px (index 4 of the
// names).
constexpr ls::Shape kUpright720p{720, 1280};
constexpr std::size_t kUpright720pIndex = std::size(kLegibleShapes);
// The square file a 720p export of a 1:1 project writes, where texts stand 8 px too (index 5).
constexpr ls::Shape kSquare720p{720, 720};
constexpr std::size_t kSquare720pIndex = kUpright720pIndex + 1;
// The square file a 1:1 project's small "Original" export writes (index 6).
constexpr ls::Shape kSquare540{540, 540};
constexpr std::size_t kSquare540Index = kSquare720pIndex + 1;

ls::Shape legible_shape(std::size_t index) {
    if (index == kUpright720pIndex) return kUpright720p;
    if (index == kSquare720pIndex) return kSquare720p;
    if (index == kSquare540Index) return kSquare540;
    return kLegibleShapes[index];
}

// The export's renderer, its GPU looks reading the built asset root.
struct LegibilityTest : DrawsAsExported<::testing::TestWithParam<std::tuple<std::uint8_t, std::size_t, ls::Layout>>> {};

// Every text of every default layout, at the sample moment and at a long day's peak, in both unit
// systems, as the export draws the whole frame: clear of the other texts and marks, tall enough,
// and standing out from dark, grey and bright footage.
// Faults still open, each drawn and left out of the verdict, the case then reported skipped.
struct Open {
    const char* look;
    std::size_t shape;
    const char* scene;
    const char* why;
};
const std::vector<Open> kOpen = {};

const Open* open_fault(std::uint8_t look, std::size_t shape, const std::string& scene) {
    for (const auto& o : kOpen)
        if (ls::look_named(o.look) == look && o.shape == shape && scene == o.scene) return &o;
    return nullptr;
}

TEST_P(LegibilityTest, EveryTextReadsOverAnyFootage) {
    const auto& [look, shape_index, layout] = GetParam();
    const ls::Shape shape = legible_shape(shape_index);
    std::vector<std::string> found, left_open;
    for (const auto& scene : scenes(layout)) {
        const auto canvas =
            ls::canvas_for(ls::shown_elements(scene.layout), look, *scene.ride, shape, scene.long_names, scene.imperial);
        const auto frame = legibility::look_at(canvas, *scene.ride, shape);
        ASSERT_TRUE(frame) << scene.name << ": " << frame.error().message;
        const auto faults = legibility::faults(*frame);
        if (const auto* open = open_fault(look, shape_index, scene.name)) {
            left_open.push_back(fmt::format("{}: {} ({} faults)", scene.name, open->why, faults.size()));
            continue;
        }
        for (auto& f : faults) found.push_back(scene.name + ": " + f);
    }
    const std::size_t shown = std::min<std::size_t>(found.size(), 60);
    EXPECT_TRUE(found.empty()) << found.size() << " faults:\n"
                               << fmt::format("{}", fmt::join(found.begin(), found.begin() + std::ptrdiff_t(shown), "\n"));
    if (found.empty() && !left_open.empty()) GTEST_SKIP() << "open: " << fmt::format("{}", fmt::join(left_open, "; "));
}

// Every look, shape and layout.
std::vector<std::tuple<std::uint8_t, std::size_t, ls::Layout>> legibility_cases() {
    std::vector<std::tuple<std::uint8_t, std::size_t, ls::Layout>> out;
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
        for (std::size_t shape = 0; shape < std::size(kLegibleShapes); ++shape)
            for (const auto layout : ls::kLayouts) out.emplace_back(look, shape, layout);
    return out;
}

INSTANTIATE_TEST_SUITE_P(DefaultLayouts, LegibilityTest, ::testing::ValuesIn(legibility_cases()),
                         [](const auto& info) {
                             return fmt::format("{}_{}_{}", ls::kLookNames[std::get<0>(info.param)],
                                                kLegibleShapeNames[std::get<1>(info.param)],
                                                ls::kLayoutNames[std::size_t(std::get<2>(info.param))]);
                         });

// With every element shown on the 720p upright file, raised to 8 px: the gradient-ring look's
// current zone label lay on its own faint copy (Z7 2.77:1); the segmented clock's "TIME" touched its
// digits; the cyberpunk result card's missing-power dash read 2.83:1, its profile plate's edge ran
// through the plate's labels and its clock's caption ran off its plate; editorial's "100.0" stood
// on its "KM"; the heads-up speed's orange scale figures, their rim in proportion, read 2.98:1
// over snow.
std::vector<std::tuple<std::uint8_t, std::size_t, ls::Layout>> upright_file_cases() {
    std::vector<std::tuple<std::uint8_t, std::size_t, ls::Layout>> out;
    for (const std::string_view name :
         {"modern", "gradient_ring", "segmented_led", "cyberpunk", "minimal", "editorial", "race_broadcast", "retro_pixel"}) {
        const auto look = ls::look_named(name);
        for (const auto layout : ls::kLayouts) out.emplace_back(look, kUpright720pIndex, layout);
    }
    // The GPU looks' motorsport layout.
    for (const std::string_view name : {"apex", "anime"}) {
        const auto look = ls::look_named(name);
        out.emplace_back(look, kUpright720pIndex, ls::Layout::Motorsport);
    }
    // The GPU looks' cycling layout: the apex and heads-up instruments of the bottom row, 72 px
    // wide, ran their 8 px texts past their plates and bezels, or shrank them to 7 px, until the
    // row grew on the file; the voxel-luxe profile's glow, its line at its least width, reached
    // into its readout's figures.
    for (const std::string_view name : {"apex", "voxel_luxe", "anime"}) {
        const auto look = ls::look_named(name);
        out.emplace_back(look, kUpright720pIndex, ls::Layout::Cycling);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(UprightFile, LegibilityTest, ::testing::ValuesIn(upright_file_cases()),
                         [](const auto& info) {
                             return fmt::format("{}_{}_{}", ls::kLookNames[std::get<0>(info.param)],
                                                kLegibleShapeNames[std::get<1>(info.param)],
                                                ls::kLayoutNames[std::size_t(std::get<2>(info.param))]);
                         });

// The 720p square file, raised to 8 px: at 6 px, in proportion to 1080 lines, strokes under a
// pixel wide blurred into their casing, and the G-force scale, the lap and segment texts, the
// coloured units and the Time in Zones rows read under 3:1 over any footage in every look; raised,
// the segment banner stepped down its column onto Time in Zones with every element shown, and in
// the race-broadcast look, a few pixels short of a place clear of the card as it stood, it lay on
// its last row until the card was left room to give way; the segmented-LED result card, finding
// no place clear of Time in Zones and the progress card, lay on both until it was drawn shorter
// where that finds one; the cyberpunk result card, too wide for any free area even drawn shorter,
// lay on the banner ("HC" on "ELEV GAIN" 1.27:1) until it was drawn as one wide row. The
// motorsport layout and the segment cards in every look, and the cycling layout in the looks whose
// elements all find room there.
std::vector<std::tuple<std::uint8_t, std::size_t, ls::Layout>> square_file_cases() {
    std::vector<std::tuple<std::uint8_t, std::size_t, ls::Layout>> out;
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
        for (const auto layout : {ls::Layout::Motorsport, ls::Layout::NoTelemetry}) out.emplace_back(look, kSquare720pIndex, layout);
    for (const std::string_view name :
         {"modern", "gradient_ring", "segmented_led", "cyberpunk", "minimal", "editorial", "race_broadcast", "voxel_luxe",
          "retro_pixel"}) {
        const auto look = ls::look_named(name);
        out.emplace_back(look, kSquare720pIndex, ls::Layout::Cycling);
    }
    // The apex instruments of the bottom row, their texts raised to 8 px in dials laid out for 6,
    // ran past their plates until the row grew; grown as on an upright file, the profile rose
    // onto the distance readouts above. The heads-up gauges, with no room at 8 px, drew their
    // titles, values and units at 7.3-7.9 px and the squeezed cadence value read 2.82:1 over
    // snow until the row grew.
    out.emplace_back(ls::look_named("apex"), kSquare720pIndex, ls::Layout::Cycling);
    out.emplace_back(ls::look_named("anime"), kSquare720pIndex, ls::Layout::Cycling);
    return out;
}

INSTANTIATE_TEST_SUITE_P(SquareFile, LegibilityTest, ::testing::ValuesIn(square_file_cases()),
                         [](const auto& info) {
                             return fmt::format("{}_{}_{}", ls::kLookNames[std::get<0>(info.param)],
                                                kLegibleShapeNames[std::get<1>(info.param)],
                                                ls::kLayoutNames[std::size_t(std::get<2>(info.param))]);
                         });

// The 540 x 540 file: in proportion to 1080 lines its capitals stood 4.5 px and read under 3:1
// over any footage nearly everywhere. Every layout as it comes, in each look raised there. Raised,
// the race-broadcast progress card, a whole gap clear of nothing between the banner, the compass
// and the V/S card, lay on the banner's last line until it closed up to half a gap.
std::vector<std::tuple<std::uint8_t, std::size_t, ls::Layout>> square_540_cases() {
    std::vector<std::tuple<std::uint8_t, std::size_t, ls::Layout>> out;
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look) {
        compositor::layout::OverlaySettings settings;
        compositor::overlay::apply_overlay_theme(settings, nullptr, look);
        if (!compositor::style::raised_on_small_square_file(settings.styles)) continue;
        for (const auto layout : ls::kLayouts) out.emplace_back(look, kSquare540Index, layout);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(SquareFile540, LegibilityTest, ::testing::ValuesIn(square_540_cases()), [](const auto& info) {
    return fmt::format("{}_{}_{}", ls::kLookNames[std::get<0>(info.param)], kLegibleShapeNames[std::get<1>(info.param)],
                       ls::kLayoutNames[std::size_t(std::get<2>(info.param))]);
});

// The 3-D looks' raised captions ("ELEV", "KMH", "MPH") are drawn by glyph models, whose bevels
// and smoothing blur a stroke of a pixel or so: their letters must still reach their own colour
// over rows of at least the least legible capital of the frame (9 px at 1080 lines, in proportion),
// at every shape and on a small 960 x 540 output, where they once stood a few dim pixels tall.
struct RaisedCaptionTest : LegibilityTest {};

TEST_F(RaisedCaptionTest, ItsLettersStandTheLeastSizeOnEveryFrame) {
    constexpr ls::Shape kFrames[] = {ls::kLandscape, ls::kPortrait, ls::kSquare, {960, 540}};
    for (const std::string_view name : {"voxel_luxe", "retro_pixel"}) {
        const auto look = ls::look_named(name);
        ASSERT_LT(look, ls::kLookCount) << name;
        for (const auto values : {ls::Values::Sample, ls::Values::SampleImperial})
            for (const ls::Shape frame : kFrames) {
                const auto where =
                    fmt::format("{} {} at {}x{}", name, ls::kValuesNames[std::size_t(values)], frame.width, frame.height);
                const auto& ride = ls::ride_of(ls::Layout::Cycling, values);
                const auto canvas =
                    ls::canvas_for(ls::shown_elements(ls::Layout::Cycling), look, ride, frame, false, ls::imperial(values));
                const auto seen = legibility::look_at(canvas, ride, frame);
                ASSERT_TRUE(seen) << where << ": " << seen.error().message;
                const float least = legibility::least_cap_height(std::min(frame.width, frame.height));
                int captions = 0;
                for (const auto& t : seen->texts) {
                    if (!t.from_pixels || t.box.empty()) continue;
                    ++captions;
                    // Rows where a letter reaches its own light colour (its rim and casing are dark).
                    int rows = 0;
                    for (std::uint32_t y = t.box.y0; y < t.box.y1; ++y) {
                        bool lit = false;
                        for (std::uint32_t x = t.box.x0; x < t.box.x1 && !lit; ++x) {
                            const auto* c = &seen->with[(std::size_t(y) * std::uint32_t(seen->width) + x) * 4];
                            lit = c[3] >= 200 && measures::luminance({c[0], c[1], c[2]}) >= 0.6;
                        }
                        rows += lit;
                    }
                    EXPECT_GE(float(rows) + 0.05f, least)
                        << where << ": the caption at " << t.box.x0 << ".." << t.box.x1 << " x " << t.box.y0 << ".." << t.box.y1
                        << " reaches its colour over " << rows << " rows";
                }
                EXPECT_GT(captions, 0) << where << ": no raised caption found";
            }
    }
}

// A frame of that size with nothing drawn on it, with its texts or without.
legibility::SeenFrame clear_frame(int W, int H) {
    legibility::SeenFrame f;
    f.width = W;
    f.height = H;
    f.with.assign(std::size_t(W) * H * 4, 0);
    f.without = f.with;
    return f;
}

// A GPU text's capitals are measured in the pixels alone: a figure "0" of orange on a dark rim, as
// the heads-up looks draw it, its top and foot falling anywhere between rows, reads as tall as the
// pixels hold it (8 or 12 px), the rows its edges cross counted by how much of them it covers.
// Counting only the rows of its full colour read such a figure a pixel short.
TEST(TextsInPixels, AFiguresCapitalsReadAsTallAsItsPixelsHoldThem) {
    constexpr int W = 40, H = 40;
    // How much of the pixel at x, y the rectangle covers.
    const auto covers = [](double x0, double y0, double x1, double y1, int x, int y) {
        const double w = std::clamp(std::min(x1, x + 1.0) - std::max(x0, double(x)), 0.0, 1.0);
        const double h = std::clamp(std::min(y1, y + 1.0) - std::max(y0, double(y)), 0.0, 1.0);
        return w * h;
    };
    for (const double tall : {8.0, 12.0})
        for (const double offset : {0.0, 0.25, 0.5, 0.75}) {
            const double left = 12.0, right = 19.0, top = 14.0 + offset, foot = top + tall, stroke = 2.0, rim = 1.2;
            auto f = clear_frame(W, H);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const double letter = covers(left, top, right, foot, x, y) -
                                          covers(left + stroke, top + stroke, right - stroke, foot - stroke, x, y);
                    const double dark = covers(left - rim, top - rim, right + rim, foot + rim, x, y);
                    const double alpha = letter + (1.0 - letter) * dark;
                    auto* p = &f.with[(std::size_t(y) * W + x) * 4];
                    // Premultiplied orange over the black rim.
                    p[0] = std::uint8_t(std::lround(255.0 * letter));
                    p[1] = std::uint8_t(std::lround(175.0 * letter));
                    p[2] = std::uint8_t(std::lround(44.0 * letter));
                    p[3] = std::uint8_t(std::lround(255.0 * alpha));
                }
            const auto texts = legibility::texts_in_pixels(f);
            ASSERT_EQ(texts.size(), 1u) << tall << " px from row " << top;
            EXPECT_NEAR(texts[0].cap_height, tall, 0.5) << "a figure " << tall << " px tall from row " << top;
        }
}

// A GPU text's words are found in the pixels alone. A grouping comma stays in its figures' word:
// at 8 px its tail shows 5 rows or 6 by where it falls, beside a "1" of 11 rows, and at 6 the apex
// profile's "1,207" once read as "1" and ",207" 2 px apart; at 600 wide its "3,467" read as "3," and
// "467", the comma a single row beside the 4's flat foot. A mark a row taller is no comma, and a
// taller text 2 px from the figures still crowds them.
TEST(TextsInPixels, AGroupingCommaKeepsItsFiguresOneWordAndCrowdingIsStillSeen) {
    struct Box {
        int x0, y0, x1, y1;  // columns and rows, the ends excluded
    };
    struct Case {
        const char* name;
        std::vector<Box> marks;
        std::size_t words;
        bool crowded;
    };
    // "1", then figures of 12 rows from column 23, 2 px apart.
    const auto figures = [](std::vector<Box> between) {
        std::vector<Box> out{{10, 20, 15, 31}};
        for (const auto& b : between) out.push_back(b);
        for (const int x : {23, 32, 41}) out.push_back({x, 20, x + 7, 32});
        return out;
    };
    const Case cases[] = {
        {"a comma's tail of 5 rows", figures({{17, 29, 20, 34}}), 1, false},
        {"a comma's tail of 6 rows", figures({{17, 29, 20, 35}}), 1, false},
        {"a comma a row beside the foot of a flat figure after it",
         {{10, 20, 16, 31}, {19, 29, 22, 33}, {25, 20, 32, 30}, {34, 20, 41, 30}},
         1,
         false},
        {"a mark of 7 rows, 2 px from the 1", figures({{17, 29, 20, 36}}), 3, true},
        {"a taller text 2 px from the figures",
         {{10, 20, 17, 32}, {19, 20, 26, 32}, {28, 11, 40, 32}, {42, 11, 54, 32}},
         2,
         true},
    };
    constexpr int W = 80, H = 60;
    for (const auto& c : cases) {
        auto f = clear_frame(W, H);
        for (const auto& b : c.marks)
            for (int y = b.y0; y < b.y1; ++y)
                for (int x = b.x0; x < b.x1; ++x) std::fill_n(&f.with[(std::size_t(y) * W + x) * 4], 4, std::uint8_t{255});
        f.texts = legibility::texts_in_pixels(f);
        EXPECT_EQ(f.texts.size(), c.words) << c.name;
        const auto found = legibility::layout_faults(f);
        const bool crowded =
            std::any_of(found.begin(), found.end(), [](const std::string& s) { return s.find(" stands ") != std::string::npos; });
        EXPECT_EQ(crowded, c.crowded) << c.name << ":\n" << fmt::format("{}", fmt::join(found, "\n"));
    }
}

// A GPU look names its texts, so that figures of one height the look laid out apart are two words
// however close they stand: a scale's "0" a pixel from its "140", or a value run into its unit,
// reads as one word to the eye and is a fault; the same figures a space apart are not.
TEST(TextsInPixels, NamedTextsStandingTooCloseAreSeenApart) {
    struct Mark {
        int x0, x1;  // columns, the end excluded; every mark spans rows 20 to 31
        std::uint16_t text;
    };
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::vector<Mark> marks;
        bool crowded;
    };
    const Case cases[] = {
        {"a scale's figures a pixel apart", {"0", "140"}, {{10, 17, 1}, {18, 23, 2}, {25, 32, 2}, {34, 41, 2}}, true},
        {"a scale's figures a space apart", {"0", "140"}, {{10, 17, 1}, {23, 28, 2}, {30, 37, 2}, {39, 46, 2}}, false},
        {"a value run into its unit", {"64", "KMH"}, {{10, 17, 1}, {19, 26, 1}, {27, 34, 2}, {36, 43, 2}, {45, 52, 2}}, true},
        // Figures 3 px apart, their unit 4 px after them: "180BPM" reads as one word.
        {"a value no further from its unit than its letters from each other",
         {"180", "BPM"},
         {{10, 16, 1}, {19, 25, 1}, {28, 34, 1}, {38, 44, 2}, {47, 53, 2}, {56, 62, 2}},
         true},
        {"a value twice its letters' spacing from its unit",
         {"180", "BPM"},
         {{10, 16, 1}, {19, 25, 1}, {28, 34, 1}, {40, 46, 2}, {49, 55, 2}, {58, 64, 2}},
         false},
    };
    constexpr int W = 80, H = 60;
    for (const auto& c : cases) {
        auto f = clear_frame(W, H);
        f.laid_out = c.names;
        f.laid_out_at.assign(std::size_t(W) * H, 0);
        for (const auto& m : c.marks)
            for (int y = 20; y < 32; ++y)
                for (int x = m.x0; x < m.x1; ++x) {
                    std::fill_n(&f.with[(std::size_t(y) * W + x) * 4], 4, std::uint8_t{255});
                    f.laid_out_at[std::size_t(y) * W + x] = m.text;
                }
        f.texts = legibility::texts_in_pixels(f);
        std::vector<std::string> words;
        for (const auto& t : f.texts) words.push_back(t.content);
        std::sort(words.begin(), words.end());
        EXPECT_EQ(words, c.names) << c.name;
        const auto found = legibility::layout_faults(f);
        const bool crowded = std::any_of(found.begin(), found.end(), [&](const std::string& s) {
            return s.find(" stands ") != std::string::npos && s.find('"' + c.names[0] + '"') != std::string::npos &&
                   s.find('"' + c.names[1] + '"') != std::string::npos;
        });
        EXPECT_EQ(crowded, c.crowded) << c.name << ":\n" << fmt::format("{}", fmt::join(found, "\n"));
    }
}

// A pixel two named texts share (their glows meeting) is of neither: told apart by the bits of
// their numbers alone, the glow between "1207" (1) and "ELEV" (2) read as a third text (3) and
// stood as a word of its own between them. A pixel only a 2-D text drew is of none.
TEST(TextsInPixels, APixelTwoNamedTextsShareIsOfNeither) {
    // One row: texts 1, 2 and 3 and where each reaches; a 2-D text, never left out by name, at 12.
    constexpr int W = 13;
    const std::vector<std::vector<int>> reach{{0, 1, 2, 3, 4, 5}, {4, 5, 6, 7, 8, 9}, {10, 11}};
    const auto drawn = [&](const std::function<bool(std::size_t)>& leaves_out, bool two_d) {
        std::vector<std::uint8_t> rgba(std::size_t(W) * 4, 0);
        for (std::size_t t = 0; t < reach.size(); ++t)
            if (!leaves_out(t + 1))
                for (const int x : reach[t])
                    for (int c = 0; c < 4; ++c)
                        rgba[std::size_t(x) * 4 + c] = std::uint8_t(std::min(255, rgba[std::size_t(x) * 4 + c] + 100));
        if (two_d) std::fill_n(&rgba[12 * 4], 4, std::uint8_t{255});
        return rgba;
    };
    const auto with = drawn([](std::size_t) { return false; }, true);
    const auto without = drawn([](std::size_t) { return true; }, false);
    std::vector<std::string> pickings;
    const auto at = legibility::named_texts_at(
        reach.size(), with, without,
        [&](const std::string& picking, const std::function<bool(std::size_t)>& leaves_out) -> Result<std::vector<std::uint8_t>> {
            pickings.push_back(picking);
            return drawn(leaves_out, true);
        });
    ASSERT_TRUE(at) << at.error().message;
    EXPECT_EQ(*at, (std::vector<std::uint16_t>{1, 1, 1, 1, 0, 0, 2, 2, 2, 2, 3, 3, 0}));
    // Every drawing is told apart by the look's caches.
    std::sort(pickings.begin(), pickings.end());
    EXPECT_EQ(std::adjacent_find(pickings.begin(), pickings.end()), pickings.end())
        << fmt::format("{}", fmt::join(pickings, ", "));
}

// The GPU looks name every text they lay out (the apex and heads-up dials, the voxel-luxe and
// retro-pixel values apart from their units, the Pixel Segment panel's words, the 3D Digital
// splits panel's title, rows and paces): each shows in the frame as a word of its own, carrying
// its name. A text laid out and taken back (the heads-up cadence title tried as "CAD" too) is no
// name of the frame.
TEST(TextsInPixels, EveryGpuLookNamesEveryTextItDraws) {
    set_up_export_drawing();
    enum class Panel { None, PixelSegment, Splits3dDigital };
    struct Case {
        const char* look;
        ls::Layout layout;
        Panel panel;
        std::size_t names;  // at least
    };
    constexpr Case kCases[] = {
        {"apex", ls::Layout::Cycling, Panel::None, 6},
        {"anime", ls::Layout::Cycling, Panel::None, 6},
        // The speed and the elevation, each value apart from its unit or label.
        {"voxel_luxe", ls::Layout::Cycling, Panel::None, 4},
        {"retro_pixel", ls::Layout::Cycling, Panel::None, 4},
        // The title, distance, percent, bar labels, both values and both box labels.
        {"modern", ls::Layout::NoTelemetry, Panel::PixelSegment, 9},
        // No look lays the 3D Digital splits out, but a user may add them: the title, and a row's
        // number and pace at the least.
        {"modern", ls::Layout::NoTelemetry, Panel::Splits3dDigital, 3},
        {"voxel_luxe", ls::Layout::NoTelemetry, Panel::Splits3dDigital, 3},
    };
    const auto& ride = ls::cycling_ride();
    for (const auto& c : kCases) {
        const auto where = fmt::format("{}{}", c.look,
                                       c.panel == Panel::PixelSegment      ? " with the Pixel Segment panel"
                                       : c.panel == Panel::Splits3dDigital ? " with the 3D Digital splits alone"
                                                                           : "");
        const auto look = ls::look_named(c.look);
        ASSERT_LT(look, ls::kLookCount) << c.look;
        auto elements = ls::shown_elements(c.layout);
        if (c.panel == Panel::Splits3dDigital) {
            auto splits =
                layout::overlay_layout::placed_element(OverlayType::Splits, true, 0.5f, 0.5f, layout::Anchor::Center, 0.4f);
            splits.style_override = style::StyleOverride{style::SplitsStyle::ThreeDDigital};
            elements = {splits};
        }
        auto canvas = ls::canvas_for(elements, look, ride, ls::kSquare);
        // Applying the look drops an element's own style; the panel keeps the one a user gave it.
        if (c.panel == Panel::Splits3dDigital) canvas.layout.elements.front().style_override = elements.front().style_override;
        if (c.panel == Panel::PixelSegment) ls::use_pixel_segment_theme(canvas);
        const auto seen = legibility::look_at(canvas, ride, ls::kSquare);
        ASSERT_TRUE(seen) << where << ": " << seen.error().message;
        EXPECT_GE(seen->laid_out.size(), c.names) << where << ": " << fmt::format("{}", fmt::join(seen->laid_out, "|"));
        for (const auto& name : seen->laid_out)
            EXPECT_TRUE(std::any_of(seen->texts.begin(), seen->texts.end(),
                                    [&](const legibility::SeenText& t) { return t.from_pixels && t.content == name; }))
                << where << ": \"" << name << "\" shows as no word of its own";
        for (const auto& t : seen->texts)
            EXPECT_FALSE(t.from_pixels && t.content.empty()) << where << ": a text no name was given for at " << t.box.x0 << ".."
                                                             << t.box.x1 << " x " << t.box.y0 << ".." << t.box.y1;
    }
    unsetenv("KELVO_ASSETS_DIR");
}

// The check draws both pictures with one renderer: after a frame with its texts, the GPU looks
// draw the same frame without them while a probe hides them, as a renderer of its own does.
TEST(TextProbe, ARendererThatDrewTheTextsHidesThemNextFrame) {
    set_up_export_drawing();
    const auto& ride = ls::cycling_ride();
    const std::uint8_t apex = 9;
    ASSERT_STREQ(ls::kLookNames[apex], "apex");
    const auto canvas = ls::canvas_for(ls::shown_elements(ls::Layout::Cycling), apex, ride, ls::kSquare);
    const auto seen = legibility::look_at(canvas, ride, ls::kSquare);
    ASSERT_TRUE(seen) << seen.error().message;
    struct Hiding final : text_probe::Probe {
        void drawn(text_probe::DrawnText) override {}
    } hiding;
    hiding.hide = true;
    Result<ls::Picture> alone = tl::unexpected(Error{"not drawn"});
    {
        const text_probe::Scope scope(hiding);
        alone = ls::render("without texts", canvas, ride, ls::kSquare);
    }
    ASSERT_TRUE(alone) << alone.error().message;
    ASSERT_EQ(alone->rgba.size(), seen->without.size());
    std::size_t differ = 0, texts = 0;
    for (std::size_t i = 0; i < seen->without.size(); ++i) differ += alone->rgba[i] != seen->without[i];
    for (const auto& t : seen->texts) texts += t.from_pixels;
    EXPECT_LT(differ, 100u) << "the second picture is not the frame without its texts";
    EXPECT_GT(texts, 0u) << "no GPU text came and went with the probe";
    unsetenv("KELVO_ASSETS_DIR");
}

// The layout's element of that kind, switched on; none when the layout has none.
std::optional<layout::OverlayElement> element_of(ls::Layout layout, OverlayType kind) {
    const auto elements = ls::every_element(layout);
    const auto found = std::find_if(elements.begin(), elements.end(), [&](const auto& e) { return e.overlay_type == kind; });
    if (found == elements.end()) return std::nullopt;
    return *found;
}

// The largest fill of a drawing that is not a casing: a card's plate.
const measures::OpInk* plate_of(const std::vector<measures::OpInk>& ops) {
    const measures::OpInk* card = nullptr;
    for (const auto& op : ops)
        if (op.kind == K::Fill && !op.underlay && (!card || op.pixels.size() > card->pixels.size())) card = &op;
    return card;
}

// The no-telemetry layout's result card in a look, drawn alone.
std::optional<measures::ElementDrawing> result_card(std::uint8_t look, ls::Shape shape) {
    const auto result = element_of(ls::Layout::NoTelemetry, OverlayType::SegmentResult);
    if (!result) return std::nullopt;
    return measures::draw_element(*result, look, ls::cycling_ride(), shape);
}

std::optional<measures::ElementDrawing> led_result_card(ls::Shape shape) { return result_card(2, shape); }

// The LED result card without statistics to show stands its lines in the middle of the room
// above its band, not crowded at its top over an empty half.
TEST(LedResultCard, WithoutStatisticsItsLinesStandInTheMiddle) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    for (const ls::Shape shape : ls::kShapes) {
        SCOPED_TRACE(fmt::format("{}x{}", shape.width, shape.height));
        const auto drawn = led_result_card(shape);
        ASSERT_TRUE(drawn);
        const auto& ops = drawn->frame->ops();
        const measures::OpInk* card = plate_of(ops);
        ASSERT_TRUE(card);
        std::uint32_t first = ~0u, last = 0, band = 0;
        for (const auto& w : measures::words(ops)) {
            const auto b = measures::box_of(w, shape.width);
            if (w.run && w.run->content == "PERSONAL BEST") {
                band = b.y0;
                continue;
            }
            first = std::min(first, b.y0), last = std::max(last, b.y1);
        }
        ASSERT_GT(band, last);
        const double above = double(first) - measures::box_of(*card, shape.width).y0, below = double(band) - last;
        EXPECT_LT(below, 2.0 * above + 10.0)
            << "lines end " << below << " px above the band, start " << above << " px below the top";
    }
}

// The LED result card's badge (a disc with a trophy) stands a clear gap before its headline at
// every shape, where the card is drawn larger to stay legible.
TEST(LedResultCard, TheBadgeKeepsClearOfTheHeadline) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    for (const ls::Shape shape : ls::kShapes) {
        SCOPED_TRACE(fmt::format("{}x{}", shape.width, shape.height));
        const auto drawn = led_result_card(shape);
        ASSERT_TRUE(drawn);
        const auto& ops = drawn->frame->ops();
        const auto words = measures::words(ops);
        const auto headline =
            std::find_if(words.begin(), words.end(), [](const auto& w) { return w.run && w.run->content == "PERSONAL RECORD"; });
        ASSERT_NE(headline, words.end());
        const auto h = measures::box_of(*headline, shape.width);
        int badges = 0;
        for (const auto& op : ops) {
            if (op.run || op.kind != K::Fill || op.pixels.empty()) continue;
            const auto b = measures::box_of(op, shape.width);
            // Beside the headline, before it: the disc and the trophy on it.
            if (b.y1 <= h.y0 || b.y0 >= h.y1 || b.x0 >= h.x0 || b.x1 - b.x0 > h.y1 - h.y0 + 20) continue;
            ++badges;
            EXPECT_GE(int(h.x0) - int(b.x1), 4)
                << measures::describe(op, shape.width) << " before " << measures::describe(*headline, shape.width);
        }
        EXPECT_GT(badges, 0) << "no badge drawn before the headline";
    }
}

// The result card's trophy stands on its headline's line at every shape, where a small card draws
// the headline larger to stay legible: about as tall as its capitals, centred on them, a clear gap
// before them.
TEST(ResultCard, TheTrophyStandsOnTheHeadlinesLine) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    for (const std::uint8_t look : {std::uint8_t{4}, std::uint8_t{5}, std::uint8_t{6}})
        for (const ls::Shape shape : ls::kShapes) {
            SCOPED_TRACE(fmt::format("{} {}x{}", ls::kLookNames[look], shape.width, shape.height));
            const auto drawn = result_card(look, shape);
            ASSERT_TRUE(drawn);
            const auto& ops = drawn->frame->ops();
            const auto words = measures::words(ops);
            const auto headline = std::find_if(words.begin(), words.end(),
                                               [](const auto& w) { return w.run && w.run->content == "Personal Record"; });
            ASSERT_NE(headline, words.end());
            const auto h = measures::box_of(*headline, shape.width);
            const float cap = measures::cap_height(*headline->run);
            // The capitals' band: the headline's ink top down by their height.
            const double cap_mid = double(h.y0) + 0.5 * cap;
            int trophies = 0;
            for (const auto& op : ops) {
                if (op.run || op.kind != K::Fill || op.pixels.empty() || op.colour.a < 0.9f) continue;
                const auto b = measures::box_of(op, shape.width);
                if (b.y1 <= h.y0 || b.y0 >= h.y1 || b.x0 >= h.x0 || b.x1 - b.x0 > 3 * (h.y1 - h.y0)) continue;
                ++trophies;
                EXPECT_GE(int(h.x0) - int(b.x1), 4)
                    << measures::describe(op, shape.width) << " before " << measures::describe(*headline, shape.width);
                EXPECT_GE(float(b.y1 - b.y0) + 0.5f, legibility::least_cap_height(std::min(shape.width, shape.height)))
                    << measures::describe(op, shape.width);
                EXPECT_NEAR(0.5 * (double(b.y0) + double(b.y1)), cap_mid, 2.0)
                    << measures::describe(op, shape.width) << " beside capitals " << cap << " px tall of "
                    << measures::describe(*headline, shape.width);
            }
            EXPECT_EQ(trophies, 1) << "no trophy drawn before the headline";
        }
}

// Every card's texts (the readouts' plates, the segment cards') keep a clear gap from the sides of
// the body they stand on in every shape, where a small frame raises the texts to stay legible, the
// long names fitted. A text is measured against the smallest fill around it, the body it stands on,
// not a glow or shadow drawn wider under the card.
struct CardSidesTest : ::testing::TestWithParam<std::uint8_t> {
    void SetUp() override {
        renders::register_readout_renders();
        renders::register_canvas_editing_routines();
    }
};

// The smallest fill that is not a casing and holds the box.
const measures::OpInk* body_under(const std::vector<measures::OpInk>& ops, const drawing::PixelBox& b, int width) {
    const measures::OpInk* body = nullptr;
    for (const auto& op : ops) {
        if (op.kind != K::Fill || op.underlay || op.run || op.pixels.empty()) continue;
        const auto c = measures::box_of(op, width);
        if (b.x0 < c.x0 || b.x1 > c.x1 || b.y0 < c.y0 || b.y1 > c.y1) continue;
        if (!body || op.pixels.size() < body->pixels.size()) body = &op;
    }
    return body;
}

TEST_P(CardSidesTest, TheirTextsKeepClearOfTheirCardsSides) {
    const std::uint8_t look = GetParam();
    const auto elements = ls::every_element(ls::Layout::NoTelemetry);
    for (const ls::Shape shape : ls::kShapes)
        for (const bool long_names : {false, true})
            for (const auto& e : elements) {
                SCOPED_TRACE(fmt::format("{}x{} {} names, {}", shape.width, shape.height, long_names ? "long" : "short",
                                         layout::stored_name(e.overlay_type)));
                const auto drawn = measures::draw_element(e, look, ls::cycling_ride(), shape, long_names);
                if (!drawn) continue;
                const auto& ops = drawn->frame->ops();
                for (const auto& w : measures::words(ops)) {
                    const auto b = measures::box_of(w, shape.width);
                    const measures::OpInk* card = body_under(ops, b, shape.width);
                    if (!card) continue;  // not on a card
                    // The room between the text's ink and the body's outermost pixel, its edge.
                    const auto c = measures::box_of(*card, shape.width);
                    EXPECT_GE(std::min(int(b.x0) - int(c.x0), int(c.x1) - int(b.x1)) - 1, 4)
                        << measures::describe(w, shape.width) << " at the side of " << measures::describe(*card, shape.width);
                }
            }
}

INSTANTIATE_TEST_SUITE_P(EveryLook, CardSidesTest, ::testing::Range<std::uint8_t>(0, ls::kLookCount),
                         [](const auto& info) { return std::string(ls::kLookNames[info.param]); });

// Time in Zones drawn larger to stay legible spaces its lines by the drawn sizes: the title clear
// of the first row, the glowing bar of the current zone clear of its time.
TEST(TimeInZonesCard, TheTitleAndTheCurrentBarKeepApartFromTheRows) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    const auto elements = ls::every_element(ls::Layout::Cycling);
    const auto zones =
        std::find_if(elements.begin(), elements.end(), [](const auto& e) { return e.overlay_type == OverlayType::TimeInZones; });
    ASSERT_NE(zones, elements.end());
    for (const std::uint8_t look : {0, 1, 2})
        for (const ls::Shape shape : ls::kShapes) {
            SCOPED_TRACE(fmt::format("{} {}x{}", ls::kLookNames[look], shape.width, shape.height));
            const auto drawn = measures::draw_element(*zones, look, ls::cycling_ride(), shape);
            ASSERT_TRUE(drawn);
            const auto& ops = drawn->frame->ops();
            const auto words = measures::words(ops);
            const auto word = [&](std::string_view content, bool last) {
                const measures::OpInk* found = nullptr;
                for (const auto& w : words)
                    if (w.run && w.run->content == content && (last || !found)) found = &w;
                return found;
            };
            const auto* title = word("TIME IN ZONES", false);
            const auto* first_row = word("Z1", false);
            ASSERT_TRUE(title && first_row);
            EXPECT_LE(measures::box_of(*title, shape.width).y1 + 2, measures::box_of(*first_row, shape.width).y0)
                << measures::describe(*title, shape.width) << " over " << measures::describe(*first_row, shape.width);
            // The ride spends every second in Z7: its time is the total, drawn last.
            const measures::OpInk* z7_time = nullptr;
            for (const auto& w : words)
                if (w.run && w.run->content.find(':') != std::string::npos) z7_time = &w;
            ASSERT_TRUE(z7_time);
            const auto t = measures::box_of(*z7_time, shape.width);
            for (std::size_t i = 0; i < ops.size(); ++i) {
                const auto& op = ops[i];
                if (op.run || op.kind != K::Fill || op.pixels.empty()) continue;
                const auto b = measures::box_of(op, shape.width);
                if (b.y1 <= t.y0 || b.y0 >= t.y1 || b.x0 >= t.x0 || b.x1 > t.x1) continue;  // not beside it, or its plate
                EXPECT_LE(b.x1 + 4, t.x0) << measures::describe(op, shape.width) << " meets "
                                          << measures::describe(*z7_time, shape.width);
            }
        }
}

// The G-force dial's title keeps a space above the scale at the outer ring's top, drawn larger to
// stay legible, at every shape: 4 px, as each carries a dark outline a pixel wide.
TEST(GForceDial, TheTitleKeepsASpaceAboveTheScale) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    const auto elements = ls::every_element(ls::Layout::Motorsport);
    const auto g =
        std::find_if(elements.begin(), elements.end(), [](const auto& e) { return e.overlay_type == OverlayType::GForce; });
    ASSERT_NE(g, elements.end());
    int dials = 0;
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
        for (const ls::Shape shape : ls::kShapes) {
            SCOPED_TRACE(fmt::format("{} {}x{}", ls::kLookNames[look], shape.width, shape.height));
            const auto drawn = measures::draw_element(*g, look, ls::motorsport_ride(), shape);
            ASSERT_TRUE(drawn);
            const auto words = measures::words(drawn->frame->ops());
            const measures::OpInk *title = nullptr, *scale = nullptr;
            for (const auto& w : words) {
                if (w.run->content == "G-FORCE") title = &w;
                // The scale's upper label: the higher of the two.
                if (w.run->content == "1.5 g" &&
                    (!scale || measures::box_of(w, shape.width).y0 < measures::box_of(*scale, shape.width).y0))
                    scale = &w;
            }
            // The looks without a scale at the ring's top.
            if (!title || !scale) continue;
            ++dials;
            const auto t = measures::box_of(*title, shape.width), s = measures::box_of(*scale, shape.width);
            EXPECT_GE(int(s.y0) - int(t.y1), 4)
                << measures::describe(*title, shape.width) << " over " << measures::describe(*scale, shape.width);
        }
    EXPECT_GT(dials, 0) << "no look drew the dial's title and scale";
}

// The race-broadcast Time in Zones stands on the look's plate, as its readouts do, its rows inside
// it a clear gap from its sides, at every shape.
TEST(TimeInZonesCard, TheRaceBroadcastRowsStandOnThePlate) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    const auto zones = element_of(ls::Layout::Cycling, OverlayType::TimeInZones);
    ASSERT_TRUE(zones);
    for (const ls::Shape shape : ls::kShapes) {
        SCOPED_TRACE(fmt::format("{}x{}", shape.width, shape.height));
        const auto drawn = measures::draw_element(*zones, 6, ls::cycling_ride(), shape);
        ASSERT_TRUE(drawn);
        const auto& ops = drawn->frame->ops();
        const measures::OpInk* card = plate_of(ops);
        ASSERT_TRUE(card);
        // A dark plate, nearly opaque.
        EXPECT_GE(card->colour.a, 0.8f);
        EXPECT_LT(card->colour.r + card->colour.g + card->colour.b, 0.3f);
        const auto c = measures::box_of(*card, shape.width);
        int rows = 0;
        for (const auto& w : measures::words(ops)) {
            const auto b = measures::box_of(w, shape.width);
            ++rows;
            EXPECT_GE(std::min({int(b.x0) - int(c.x0), int(c.x1) - int(b.x1), int(b.y0) - int(c.y0), int(c.y1) - int(b.y1)}), 4)
                << measures::describe(w, shape.width) << " off or at the side of " << measures::describe(*card, shape.width);
        }
        EXPECT_GE(rows, 15) << "the title and the seven rows' texts";
    }
}

// The minimal speed reading's unit stands on the value's line right after its figures, as drawn,
// in either unit system at every shape: the value drawn larger than its box left the unit below
// and right of it.
TEST(MinimalReadout, TheSpeedsUnitStandsOnTheValuesLineAfterIt) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    const auto speed = element_of(ls::Layout::Cycling, OverlayType::SpeedGauge);
    ASSERT_TRUE(speed);
    // The lowest row of a text's ink that holds a third of its widest row's pixels: its line
    // (below it only a descender's stem).
    const auto line_of = [](const measures::OpInk& t, int width) {
        std::map<int, int> rows;
        for (const auto p : t.core) ++rows[int(p / std::uint32_t(width))];
        int most = 0;
        for (const auto& [y, n] : rows) most = std::max(most, n);
        int line = 0;
        for (const auto& [y, n] : rows)
            if (3 * n >= most) line = y;
        return line;
    };
    for (const bool imperial : {false, true})
        for (const ls::Shape shape : ls::kShapes) {
            SCOPED_TRACE(fmt::format("{}x{} {}", shape.width, shape.height, imperial ? "imperial" : "metric"));
            const auto drawn = measures::draw_element(*speed, 4, ls::cycling_ride(), shape, false, imperial);
            ASSERT_TRUE(drawn);
            const auto words = measures::words(drawn->frame->ops());
            const auto find = [&](std::string_view content) {
                return std::find_if(words.begin(), words.end(),
                                    [&](const auto& w) { return w.run && w.run->content == content; });
            };
            // The value: the largest text.
            const auto value = std::max_element(words.begin(), words.end(), [](const auto& a, const auto& b) {
                return (a.run ? a.run->size : 0.0f) < (b.run ? b.run->size : 0.0f);
            });
            const auto unit = find(imperial ? "mph" : "km/h");
            ASSERT_NE(value, words.end());
            ASSERT_NE(unit, words.end());
            const auto v = measures::box_of(*value, shape.width), u = measures::box_of(*unit, shape.width);
            const float cap = measures::cap_height(*value->run);
            EXPECT_NEAR(line_of(*unit, shape.width), line_of(*value, shape.width), 2)
                << measures::describe(*unit, shape.width) << " beside " << measures::describe(*value, shape.width);
            EXPECT_GE(int(u.x0) - int(v.x1), 2);
            EXPECT_LE(float(int(u.x0) - int(v.x1)), 0.3f * cap)
                << measures::describe(*unit, shape.width) << " after " << measures::describe(*value, shape.width);
        }
}

// The pieces of what covers a text's box in the drawing, its letters with their outlines and
// casings.
std::vector<legibility::Piece> pieces_covering(const measures::ElementDrawing& drawn, const measures::OpInk& text,
                                               ls::Shape shape) {
    const auto b = measures::box_of(text, shape.width);
    std::vector<std::uint8_t> covered(std::size_t(shape.width) * shape.height, 0);
    for (std::uint32_t y = b.y0; y < b.y1; ++y)
        for (std::uint32_t x = b.x0; x < b.x1; ++x) {
            const std::size_t i = std::size_t(y) * shape.width + x;
            covered[i] = drawn.rgba[4 * i + 3] > 128;
        }
    return legibility::pieces_of(std::move(covered), shape.width, shape.height);
}

// The editorial readouts' figures keep apart, their outlines and casings included, in either unit
// system at every shape: at 9:16 the outlines of "1013" and "171" ran into one shape.
TEST(EditorialReadout, TheFiguresOfAValueKeepApartOutlinesIncluded) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    int values = 0;
    for (const bool imperial : {false, true})
        for (const ls::Shape shape : ls::kShapes)
            for (const auto& e : ls::every_element(ls::Layout::Cycling)) {
                const auto drawn = measures::draw_element(e, 5, ls::peak_ride(), shape, false, imperial);
                if (!drawn) continue;
                const auto words = measures::words(drawn->frame->ops());
                const auto value = std::max_element(words.begin(), words.end(), [](const auto& a, const auto& b) {
                    return (a.run ? a.run->size : 0.0f) < (b.run ? b.run->size : 0.0f);
                });
                if (value == words.end() || !value->run || value->run->font.weight != drawing::FontWeight::Light) continue;
                const std::string& text = value->run->content;
                if (std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) < 2) continue;
                ++values;
                // One piece a figure (a point or a colon of its own) when they keep apart.
                const auto pieces = pieces_covering(*drawn, *value, shape);
                const auto letters = std::count_if(text.begin(), text.end(), [](char c) { return c != ' '; });
                EXPECT_GE(std::ptrdiff_t(pieces.size()), letters)
                    << fmt::format("{}x{} {}: ", shape.width, shape.height, imperial ? "imperial" : "metric")
                    << measures::describe(*value, shape.width) << " in " << pieces.size() << " pieces";
            }
    EXPECT_GT(values, 0) << "no editorial value drawn";
}

// The modern G-force dial's figures (the scale beside its ring, the total under it) keep apart,
// their outlines and casings included, at every shape, at the peak and at a sample: cased
// together at 9:16 and 1:1, the point of "1.5 g" sank between its figures and read "15 g".
TEST(ModernGForceDial, ItsFiguresKeepTheirPointOutlinesIncluded) {
    renders::register_readout_renders();
    const auto dial = element_of(ls::Layout::Motorsport, OverlayType::GForce);
    ASSERT_TRUE(dial);
    int figures = 0;
    for (const auto values : {ls::Values::PeakImperial, ls::Values::Sample})
        for (const ls::Shape shape : ls::kShapes) {
            const auto drawn = measures::draw_element(*dial, 0, ls::ride_of(ls::Layout::Motorsport, values), shape);
            ASSERT_TRUE(drawn);
            for (const auto& w : measures::words(drawn->frame->ops())) {
                if (!w.run || w.run->content.find('.') == std::string::npos) continue;
                ++figures;
                // One piece a character when they keep apart.
                const auto pieces = pieces_covering(*drawn, w, shape);
                const std::string& text = w.run->content;
                const auto letters = std::count_if(text.begin(), text.end(), [](char c) { return c != ' '; });
                EXPECT_GE(std::ptrdiff_t(pieces.size()), letters)
                    << fmt::format("{}x{} {}: ", shape.width, shape.height, ls::kValuesNames[std::size_t(values)])
                    << measures::describe(w, shape.width) << " in " << pieces.size() << " pieces";
            }
        }
    EXPECT_GE(figures, 12) << "the dial drew no scale or total";
}

// The modern look's default layouts on a 960 x 540 frame, every scene of the table: no text runs
// into another text or another element's ink (the lap count's "/" stood on the Lap Times card's
// top once the card grew to keep its texts legible), and none is drawn under the least size.
TEST(ModernSmallFrame, NoTextCrowdsAnotherOrAnElementsInk) {
    set_up_export_drawing();
    constexpr ls::Shape kSmall{960, 540};
    constexpr std::uint8_t modern = 0;
    ASSERT_STREQ(ls::kLookNames[modern], "modern");
    std::vector<std::string> found;
    for (const auto layout : ls::kLayouts)
        for (const auto& scene : scenes(layout)) {
            const auto canvas =
                ls::canvas_for(ls::shown_elements(scene.layout), modern, *scene.ride, kSmall, scene.long_names, scene.imperial);
            const auto frame = legibility::look_at(canvas, *scene.ride, kSmall);
            ASSERT_TRUE(frame) << scene.name << ": " << frame.error().message;
            for (auto& f : legibility::layout_faults(*frame)) found.push_back(scene.name + ": " + f);
        }
    EXPECT_TRUE(found.empty()) << fmt::format("{}", fmt::join(found, "\n"));
    unsetenv("KELVO_ASSETS_DIR");
}

// On a 960 x 540 frame the casing under a light value scaled with the frame to under a pixel and
// vanished into the letters' smoothing: speed, elevation and grade read under 3:1 over snow in
// eight looks. The values of every look's cycling layout stand out over every footage there too.
TEST(SmallFrameValues, TheRidesValuesReadOverEveryFootage) {
    set_up_export_drawing();
    constexpr ls::Shape kSmall{960, 540};
    const auto& ride = ls::ride_of(ls::Layout::Cycling, ls::kEveryValues[0]);
    std::vector<std::string> found;
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look) {
        const auto canvas = ls::canvas_for(ls::shown_elements(ls::Layout::Cycling), look, ride, kSmall, false, false);
        const auto frame = legibility::look_at(canvas, ride, kSmall);
        ASSERT_TRUE(frame) << ls::kLookNames[look] << ": " << frame.error().message;
        for (auto& f : legibility::faults(*frame))
            for (const char* value : {"\"64\" at", "\"1207\" at", "\"5.6\" at"})
                if (f.starts_with(value) && f.find(" reads at ") != std::string::npos)
                    found.push_back(std::string(ls::kLookNames[look]) + ": " + f);
    }
    EXPECT_TRUE(found.empty()) << fmt::format("{}", fmt::join(found, "\n"));
    unsetenv("KELVO_ASSETS_DIR");
}

// On a 960 x 540 frame the Time in Zones card drew its rows with capitals of 4.5 px, 9 px at 1080
// lines in proportion: strokes under a pixel wide blurred into their casing, and its zone names,
// times and shares read under 3:1 over every footage in every look. Each look's card alone, at
// both moments in both unit systems, now reads as every text of a larger frame does.
TEST(SmallFrameTimeInZones, EveryRowReadsOverEveryFootage) {
    set_up_export_drawing();
    constexpr ls::Shape kSmall{960, 540};
    const auto zones = element_of(ls::Layout::Cycling, OverlayType::TimeInZones);
    ASSERT_TRUE(zones);
    std::vector<std::string> found;
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
        for (const auto values : ls::kEveryValues) {
            const auto& ride = ls::ride_of(ls::Layout::Cycling, values);
            const auto canvas = ls::canvas_for({*zones}, look, ride, kSmall, false, ls::imperial(values));
            const auto frame = legibility::look_at(canvas, ride, kSmall);
            ASSERT_TRUE(frame) << ls::kLookNames[look] << ": " << frame.error().message;
            for (auto& f : legibility::faults(*frame))
                found.push_back(fmt::format("{} {}: {}", ls::kLookNames[look], ls::kValuesNames[std::size_t(values)], f));
        }
    const std::size_t shown = std::min<std::size_t>(found.size(), 60);
    EXPECT_TRUE(found.empty()) << found.size() << " faults:\n"
                               << fmt::format("{}", fmt::join(found.begin(), found.begin() + std::ptrdiff_t(shown), "\n"));
    unsetenv("KELVO_ASSETS_DIR");
}

// The cyberpunk power-zones card alone, at both moments in both unit systems, on every frame of the
// table: on the 720p square file, its detail line raised to 8 px while its rows kept their places
// in proportion, "Z7" stood on "1061W Sprint" and the zone bar ran into "Sprint".
TEST(CyberpunkZoneCard, ItsRowsKeepApartOnEveryFrame) {
    set_up_export_drawing();
    const auto card = element_of(ls::Layout::Cycling, OverlayType::PowerZones);
    ASSERT_TRUE(card);
    const auto cyberpunk = ls::look_named("cyberpunk");
    std::vector<std::string> found;
    for (std::size_t shape_index = 0; shape_index <= kSquare720pIndex; ++shape_index) {
        const ls::Shape shape = legible_shape(shape_index);
        for (const auto values : ls::kEveryValues) {
            const auto& ride = ls::ride_of(ls::Layout::Cycling, values);
            const auto canvas = ls::canvas_for({*card}, cyberpunk, ride, shape, false, ls::imperial(values));
            const auto frame = legibility::look_at(canvas, ride, shape);
            ASSERT_TRUE(frame) << kLegibleShapeNames[shape_index] << ": " << frame.error().message;
            for (auto& f : legibility::faults(*frame))
                found.push_back(
                    fmt::format("{} {}: {}", kLegibleShapeNames[shape_index], ls::kValuesNames[std::size_t(values)], f));
        }
    }
    EXPECT_TRUE(found.empty()) << found.size() << " faults:\n" << fmt::format("{}", fmt::join(found, "\n"));
    unsetenv("KELVO_ASSETS_DIR");
}

// Every text of the default layouts' elements stands whole inside the frame at every shape, on the
// small landscape file, on the 720p upright and square files and on the 540 x 540 file: the
// G-force dial's scale, raised on a 720p upright file, ran past its right edge.
TEST(FrameEdges, EveryTextOfTheDefaultLayoutsStandsWholeInTheFrame) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    std::vector<ls::Shape> shapes(std::begin(kLegibleShapes), std::end(kLegibleShapes));
    shapes.insert(shapes.end(), {kUpright720p, kSquare720p, kSquare540});
    for (const ls::Shape shape : shapes)
        for (const auto layout : ls::kLayouts)
            for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
                for (const auto& e : ls::every_element(layout)) {
                    const auto drawn = measures::draw_element(e, look, ls::ride_of(layout, ls::Values::PeakImperial), shape,
                                                              false, true);
                    if (!drawn) continue;
                    for (const auto& op : drawn->frame->ops()) {
                        if (op.kind != K::Text || !op.run || op.underlay) continue;
                        const auto ink = drawing::text::ink_box(*op.run);
                        if (!ink) continue;
                        EXPECT_TRUE(ink->x >= -0.5f && ink->y >= -0.5f && ink->x + ink->w <= float(shape.width) + 0.5f &&
                                    ink->y + ink->h <= float(shape.height) + 0.5f)
                            << ls::kLookNames[look] << " " << layout::display_name(e.overlay_type) << " at " << shape.width << "x"
                            << shape.height << ": \"" << op.run->content << "\" at " << ink->x << ".." << ink->x + ink->w
                            << " x " << ink->y << ".." << ink->y + ink->h;
                }
                }
}

}  // namespace
}  // namespace corvanta::compositor::headless
