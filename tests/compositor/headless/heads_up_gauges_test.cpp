// The heads-up (anime) look's gauges, each drawn alone by the export at every shape: their values
// stand as values, clearly taller than the least capital, and every text reads (legibility_check.h).
#include <algorithm>
#include <array>
#include <cstdlib>
#include <fmt/format.h>
#include <map>
#include <optional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

#include "common/source_paths.h"
#include "compositor/canvas/render_plan.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/headless/instrument_looks.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "backdrops.h"
#include "legibility_check.h"
#include "look_measures.h"
#include "export_drawing.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayType;

constexpr ls::Shape kGaugeShapes[] = {ls::kLandscape, ls::kPortrait, ls::kSquare, {960, 540}};
constexpr const char* kGaugeShapeNames[] = {"landscape", "portrait", "square", "small"};

std::uint8_t anime_look() {
    return std::uint8_t(std::find_if(std::begin(ls::kLookNames), std::end(ls::kLookNames),
                                     [](const char* n) { return std::string(n) == "anime"; }) -
                        std::begin(ls::kLookNames));
}

// The cycling layout's `type` gauge shown alone in the heads-up look, at the moment of `values`.
std::optional<overlay::OverlayCanvas> gauge_alone(OverlayType type, ls::Values values, ls::Shape shape) {
    auto element = measures::element_of(ls::Layout::Cycling, type);
    if (!element) return std::nullopt;
    element->visible = true;
    return ls::canvas_for({*element}, anime_look(), ls::ride_of(ls::Layout::Cycling, values), shape, false,
                          ls::imperial(values));
}

struct HeadsUpGauges : DrawsAsExported<::testing::TestWithParam<std::size_t>> {};

// The cycling layout's heart-rate, power and cadence gauges, at the sample moment and the long
// day's peak in both unit systems: the tallest text each draws (its value) stands at least 1.2
// times the frame's least capital, and every text reads over dark, grey and bright footage. Drawn
// small at 9:16, 1:1 and 960x540, "171" stood the least size between the heart rate's sides,
// no taller than its title and unit, where the other gauges' values stood half as tall again.
TEST_P(HeadsUpGauges, ValuesStandTallerThanTheirLabelsAndEveryTextReads) {
    const ls::Shape shape = kGaugeShapes[GetParam()];
    const float least =
        drawing::overlay_legibility({float(shape.width), float(shape.height)}, 1.0f).least_cap_height;
    for (const auto values : ls::kEveryValues)
        for (const auto type : {OverlayType::HeartRate, OverlayType::Power, OverlayType::Cadence}) {
            SCOPED_TRACE(fmt::format("{} {}", layout::stored_name(type), ls::kValuesNames[std::size_t(values)]));
            const auto canvas = gauge_alone(type, values, shape);
            ASSERT_TRUE(canvas);
            const auto& ride = ls::ride_of(ls::Layout::Cycling, values);
            const auto frame = legibility::look_at(*canvas, ride, shape);
            ASSERT_TRUE(frame) << frame.error().message;
            ASSERT_FALSE(frame->texts.empty()) << "no text drawn";
            const auto tallest = std::max_element(frame->texts.begin(), frame->texts.end(),
                                                  [](const auto& a, const auto& b) { return a.cap_height < b.cap_height; });
            EXPECT_GE(tallest->cap_height, 1.2f * least)
                << "the tallest text at " << tallest->box.x0 << "," << tallest->box.y0 << " stands " << tallest->cap_height
                << " px, the least capital " << least << " px";
            for (const auto& f : legibility::faults(*frame)) ADD_FAILURE() << f;
        }
}

// The power gauge draws its last minute and its scale's ends at every shape, in both unit systems
// at the sample moment and the long day's peak: drawn small at 9:16 and 1:1, both were left out
// for want of room under the raised title and value. Its history is the ink that goes with the
// ride's per-second power (drawn without it, the gauge has none): it spans at least a quarter of
// the gauge's width (where the scale's ends stand beside a shorter bar, it stands over the bar);
// the scale's "0" and full scale are two more texts after the title, the value and its unit (two
// texts of their own sizes, a space apart).
TEST_P(HeadsUpGauges, ThePowerGaugeShowsItsHistoryAndItsScalesEnds) {
    const ls::Shape shape = kGaugeShapes[GetParam()];
    const auto W = std::size_t(shape.width);
    for (const auto values : ls::kEveryValues) {
        SCOPED_TRACE(ls::kValuesNames[std::size_t(values)]);
        auto element = measures::element_of(ls::Layout::Cycling, OverlayType::Power);
        ASSERT_TRUE(element);
        element->visible = true;
        const auto& ride = ls::ride_of(ls::Layout::Cycling, values);
        ls::Ride without_history = ride;
        without_history.averaging.reset();
        const auto canvas = ls::canvas_for({*element}, anime_look(), ride, shape, false, ls::imperial(values));
        const auto frame = legibility::look_at(canvas, ride, shape);
        ASSERT_TRUE(frame) << frame.error().message;
        EXPECT_EQ(frame->texts.size(), 5u) << "the title, the value, its unit, and the scale's two ends";
        const auto with = ls::render("with", canvas, ride, shape);
        const auto bare = ls::render("without", ls::canvas_for({*element}, anime_look(), without_history, shape, false,
                                                               ls::imperial(values)),
                                     without_history, shape);
        ASSERT_TRUE(with && bare);
        std::size_t x0 = W, x1 = 0, gauge0 = W, gauge1 = 0;
        for (std::size_t p = 0; p < with->rgba.size() / 4; ++p) {
            const std::size_t x = p % W;
            if (with->rgba[p * 4 + 3] >= 64) gauge0 = std::min(gauge0, x), gauge1 = std::max(gauge1, x);
            int d = 0;
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(with->rgba[p * 4 + c]) - int(bare->rgba[p * 4 + c])));
            if (d > 64) x0 = std::min(x0, x), x1 = std::max(x1, x);
        }
        ASSERT_LT(gauge0, gauge1) << "no gauge drawn";
        EXPECT_GE(x1 + 1 > x0 ? x1 + 1 - x0 : 0, (gauge1 - gauge0) / 4)
            << "the history spans " << (x1 >= x0 ? x1 - x0 + 1 : 0) << " px of a gauge " << gauge1 - gauge0 + 1 << " px wide";
    }
}

// The power bar's lit cells read one by one at every shape, as they do at 16:9: beside the
// scale's ends at 9:16, 1:1 and 960x540, 48 of them stood under a pixel apart and lit the bar as
// one orange band. Along the bar's row (the one holding the most of the cells' own colour, the
// texts left out), each run of that colour must stand off the next by a pixel 3:1 or more from it
// over dark, grey and bright footage (over snow the gaps showed the snow's light, as bright as the
// cells, 1.02-1.25:1 at 9:16, and they read apart by their hue alone), and the runs so told apart
// must number 4 or more and stand no more than 4.5 px apart on average over the lit span: 1013 W
// and 1061 W light about three quarters of it.
TEST_P(HeadsUpGauges, ThePowerBarsLitCellsStandApart) {
    const ls::Shape shape = kGaugeShapes[GetParam()];
    const int W = shape.width, H = shape.height;
    constexpr std::array<std::uint8_t, 3> kLit{254, 175, 44};  // a lit cell's face, opaque
    const double lit_luminance = measures::luminance(kLit);
    for (const auto values : ls::kEveryValues)
        for (const auto backdrop : {ls::Backdrop::Dark, ls::Backdrop::Grey, ls::Backdrop::Bright}) {
            SCOPED_TRACE(fmt::format("{} over {}", ls::kValuesNames[std::size_t(values)], ls::kBackdropNames[std::size_t(backdrop)]));
            const auto canvas = gauge_alone(OverlayType::Power, values, shape);
            ASSERT_TRUE(canvas);
            const auto& ride = ls::ride_of(ls::Layout::Cycling, values);
            const auto frame = legibility::look_at(*canvas, ride, shape);
            ASSERT_TRUE(frame) << frame.error().message;
            std::vector<std::uint8_t> in_text(std::size_t(W) * std::size_t(H));
            for (const auto& t : frame->texts)
                for (int y = std::max(int(t.box.y0) - 2, 0); y < std::min(int(t.box.y1) + 2, H); ++y)
                    for (int x = std::max(int(t.box.x0) - 2, 0); x < std::min(int(t.box.x1) + 2, W); ++x)
                        in_text[std::size_t(y) * std::size_t(W) + std::size_t(x)] = 1;
            const auto seen = [&](int x, int y) {
                return ls::over(&frame->with[(std::size_t(y) * std::size_t(W) + std::size_t(x)) * 4],
                                ls::backdrop_at(backdrop, x, y, W, H));
            };
            const auto lit = [&](int x, int y) {
                if (in_text[std::size_t(y) * std::size_t(W) + std::size_t(x)]) return false;
                const auto c = seen(x, y);
                int d = 0;
                for (int i = 0; i < 3; ++i) d += (int(c[i]) - int(kLit[i])) * (int(c[i]) - int(kLit[i]));
                return d <= 48 * 48;
            };
            int row = -1, most = 0;
            for (int y = 0; y < H; ++y) {
                int n = 0;
                for (int x = 0; x < W; ++x) n += lit(x, y);
                if (n > most) most = n, row = y;
            }
            ASSERT_GE(row, 0) << "no lit cell drawn";
            // Runs of the lit colour, told apart where a pixel between them stands off it.
            int cells = 0, first = -1, last = -1, run_end = -1;
            for (int x = 0; x < W; ++x) {
                if (!lit(x, row)) continue;
                bool apart = run_end < 0;
                for (int between = run_end + 1; run_end >= 0 && between < x && !apart; ++between)
                    apart = measures::contrast_ratio(measures::luminance(seen(between, row)), lit_luminance) >= 3.0;
                cells += apart;
                if (first < 0) first = x;
                last = run_end = x;
            }
            EXPECT_GE(cells, 4) << "along row " << row << " from " << first << " to " << last;
            EXPECT_LE(double(last - first + 1) / double(std::max(cells, 1)), 4.5)
                << cells << " cells read apart along row " << row << " from " << first << " to " << last;
        }
}

// Every text of the heads-up GPU elements (the corridor, the profile and the three gauges),
// each drawn alone, stands 3:1 or more off what lies just outside its letters over dark, grey and
// bright footage, at every shape and on the small upright file: their rims are sized in
// proportion to the least capital, and a gauge given too little room draws its texts smaller.
struct HeadsUpTexts : DrawsAsExported<::testing::TestWithParam<ls::Shape>> {};

TEST_P(HeadsUpTexts, ReadOverAnyFootage) {
    const ls::Shape shape = GetParam();
    for (const auto values : ls::kEveryValues)
        for (const auto type : {OverlayType::SpeedGauge, OverlayType::ElevationGraph, OverlayType::HeartRate, OverlayType::Power,
                                OverlayType::Cadence}) {
            SCOPED_TRACE(fmt::format("{} {}", layout::stored_name(type), ls::kValuesNames[std::size_t(values)]));
            const auto canvas = gauge_alone(type, values, shape);
            ASSERT_TRUE(canvas);
            const auto frame = legibility::look_at(*canvas, ls::ride_of(ls::Layout::Cycling, values), shape);
            ASSERT_TRUE(frame) << frame.error().message;
            EXPECT_FALSE(frame->texts.empty()) << "no text drawn";
            for (const auto& t : frame->texts)
                for (const auto b : ls::kBackdrops) {
                    const auto c = legibility::edge_contrast(*frame, t, b);
                    if (c) {
                        EXPECT_GE(*c, 3.0) << "the text at " << t.box.x0 << ".." << t.box.x1 << " x " << t.box.y0 << ".."
                                           << t.box.y1 << " over " << ls::kBackdropNames[std::size_t(b)];
                    }
                }
        }
}

// The corridor's orange scale figures ("0" and the full scale: 120, or 80 in miles) read as
// figures, not as blobs: drawn at the least capital in the font's black weight, the zero's counter
// closed up to a few pixels round its slash and each stood as an orange square in its rim (3-6 px
// of counter at every shape). Over dark, grey and bright footage each figure text must show 7 px
// or more of its own counters: pixels 3:1 or more darker than its letters that what lies round
// the letters cannot reach without crossing them.
TEST_P(HeadsUpTexts, TheCorridorsScaleFiguresShowTheirCounters) {
    const ls::Shape shape = GetParam();
    const int W = shape.width, H = shape.height;
    for (const auto values : ls::kEveryValues) {
        const auto canvas = gauge_alone(OverlayType::SpeedGauge, values, shape);
        ASSERT_TRUE(canvas);
        const auto frame = legibility::look_at(*canvas, ls::ride_of(ls::Layout::Cycling, values), shape);
        ASSERT_TRUE(frame) << frame.error().message;
        int figures = 0;
        for (const auto& t : frame->texts) {
            if (t.box.empty()) continue;
            // The letters' own light: the brightest pixel of the box over dark footage.
            std::array<std::uint8_t, 3> face{};
            for (auto y = t.box.y0; y < t.box.y1; ++y)
                for (auto x = t.box.x0; x < t.box.x1; ++x) {
                    const auto c = ls::over(&frame->with[(std::size_t(y) * std::size_t(W) + x) * 4], {0, 0, 0});
                    if (measures::luminance(c) > measures::luminance(face)) face = c;
                }
            // Orange: the scale's figures; the speed and its unit are warm white.
            if (!(face[0] > 200 && face[2] < 120)) continue;
            ++figures;
            for (const auto b : ls::kBackdrops) {
                SCOPED_TRACE(fmt::format("{} over {}", ls::kValuesNames[std::size_t(values)], ls::kBackdropNames[std::size_t(b)]));
                // The box a pixel wider all round; a letter's pixel is near the face's colour.
                const int x0 = int(t.box.x0) - 1, y0 = int(t.box.y0) - 1, bw = int(t.box.x1 - t.box.x0) + 2,
                          bh = int(t.box.y1 - t.box.y0) + 2;
                const double face_luminance = measures::luminance(face);
                std::vector<std::uint8_t> dark(std::size_t(bw) * std::size_t(bh)), letter(dark.size()), reached(dark.size());
                for (int y = 0; y < bh; ++y)
                    for (int x = 0; x < bw; ++x) {
                        const int fx = std::clamp(x0 + x, 0, W - 1), fy = std::clamp(y0 + y, 0, H - 1);
                        const auto c = ls::over(&frame->with[(std::size_t(fy) * std::size_t(W) + std::size_t(fx)) * 4],
                                                ls::backdrop_at(b, fx, fy, W, H));
                        int d = 0;
                        for (int k = 0; k < 3; ++k) d += (int(c[k]) - int(face[k])) * (int(c[k]) - int(face[k]));
                        letter[std::size_t(y * bw + x)] = d <= 64 * 64;
                        dark[std::size_t(y * bw + x)] =
                            measures::luminance(c) < face_luminance &&
                            measures::contrast_ratio(measures::luminance(c), face_luminance) >= 3.0;
                    }
                // What lies round the letters, reached from the box's edge without crossing one (four ways).
                std::vector<int> todo;
                for (int y = 0; y < bh; ++y)
                    for (int x = 0; x < bw; ++x)
                        if ((x == 0 || y == 0 || x == bw - 1 || y == bh - 1) && !letter[std::size_t(y * bw + x)])
                            reached[std::size_t(y * bw + x)] = 1, todo.push_back(y * bw + x);
                while (!todo.empty()) {
                    const int i = todo.back();
                    todo.pop_back();
                    const int x = i % bw, y = i / bw;
                    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= bw || ny >= bh) continue;
                        const auto j = std::size_t(ny * bw + nx);
                        if (!letter[j] && !reached[j]) reached[j] = 1, todo.push_back(int(j));
                    }
                }
                int counters = 0;
                for (std::size_t i = 0; i < dark.size(); ++i) counters += dark[i] && !reached[i];
                EXPECT_GE(counters, 7) << "the figures at " << t.box.x0 << ".." << t.box.x1 << " x " << t.box.y0 << ".."
                                       << t.box.y1 << " show " << counters << " px of their counters";
            }
        }
        EXPECT_EQ(figures, 2) << ls::kValuesNames[std::size_t(values)] << ": the scale's two ends";
    }
}

// One named text's letters as the viewer sees them over dark footage: each pixel's light (0..1 of
// the text's brightest), rows of the box's width.
struct Letters {
    int width = 0, height = 0;
    std::vector<float> light;
    float at(int x, int y) const { return light[std::size_t(y * width + x)]; }
};

std::optional<Letters> letters_of(const legibility::SeenFrame& frame, std::string_view content) {
    const auto named = std::find(frame.laid_out.begin(), frame.laid_out.end(), content);
    if (named == frame.laid_out.end()) return std::nullopt;
    const auto label = std::uint16_t(named - frame.laid_out.begin() + 1);
    const int W = frame.width, H = frame.height;
    int x0 = W, y0 = H, x1 = -1, y1 = -1;
    std::vector<float> lum(std::size_t(W) * std::size_t(H));
    float brightest = 0.0f;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const auto i = std::size_t(y) * std::size_t(W) + std::size_t(x);
            if (frame.laid_out_at[i] != label) continue;
            lum[i] = float(measures::luminance(ls::over(&frame.with[i * 4], {0, 0, 0})));
            brightest = std::max(brightest, lum[i]);
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    if (x1 < x0 || !(brightest > 0.0f)) return std::nullopt;
    Letters l{x1 - x0 + 1, y1 - y0 + 1, {}};
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) l.light.push_back(lum[std::size_t(y) * std::size_t(W) + std::size_t(x)] / brightest);
    return l;
}

// The first letter: the columns up to the first column with no lit pixel, cut to its lit rows.
Letters first_letter(const Letters& l, float lit) {
    int x1 = -1, x0 = -1;
    for (int x = 0; x < l.width; ++x) {
        bool any = false;
        for (int y = 0; y < l.height; ++y) any = any || l.at(x, y) >= lit;
        if (any && x0 < 0) x0 = x;
        if (!any && x0 >= 0) break;
        if (any) x1 = x;
    }
    int y0 = l.height, y1 = -1;
    for (int y = 0; y < l.height; ++y)
        for (int x = std::max(x0, 0); x <= x1; ++x)
            if (l.at(x, y) >= lit) y0 = std::min(y0, y), y1 = std::max(y1, y);
    Letters out{x1 - x0 + 1, y1 - y0 + 1, {}};
    if (x0 < 0 || y1 < y0) return {};
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.light.push_back(l.at(x, y));
    return out;
}

std::string light_picture(const Letters& l) {
    std::string s;
    for (int y = 0; y < l.height; ++y) {
        for (int x = 0; x < l.width; ++x) s += fmt::format("{:4.0f}", 100.0f * l.at(x, y));
        s += '\n';
    }
    return s;
}

// The heart rate's "BPM" reads as such, not as "8PM": its B's left side is one straight stem,
// lit as a stem (0.8 of the text's light) in its leftmost column from the row under its top to
// the row over its foot, and its square corners, the column's top and bottom, 0.6; an 8 drawn
// in its place at 9 and 10 px lights that column's corners 0.32-0.38 and the rows next to them
// 0.73-0.76. Drawn by the export at every shape that draws the gauge and on the smaller files,
// at the sample moment and the long day's peak in both unit systems. At 7-9 px capitals the
// look's black face drew the B's corners as round as an 8's; at 720x720 its stem and cap top,
// laid between pixels, drew a half-lit column and row round a B that read as an 8.
struct HeadsUpUnits : DrawsAsExported<::testing::TestWithParam<ls::Shape>> {};

TEST_P(HeadsUpUnits, TheHeartRatesBStandsOnAStraightStem) {
    const ls::Shape shape = GetParam();
    constexpr float kLit = 0.5f, kStem = 0.8f, kCorner = 0.6f;
    for (const bool alone : {true, false})
    for (const auto values : ls::kEveryValues) {
        const std::string what = fmt::format("{}x{} {} {}", shape.width, shape.height, ls::kValuesNames[std::size_t(values)],
                                             alone ? "alone" : "among every element");
        const auto& ride = ls::ride_of(ls::Layout::Cycling, values);
        const auto canvas = alone ? gauge_alone(OverlayType::HeartRate, values, shape)
                                  : ls::canvas_for(ls::every_element(ls::Layout::Cycling), anime_look(), ride, shape, false,
                                                   ls::imperial(values));
        ASSERT_TRUE(canvas);
        const auto frame = legibility::look_at(*canvas, ride, shape);
        ASSERT_TRUE(frame) << frame.error().message;
        const auto unit = letters_of(*frame, "BPM");
        ASSERT_TRUE(unit) << what << ": no BPM drawn";
        const Letters b = first_letter(*unit, kLit);
        ASSERT_GT(b.height, 0) << what;
        if (std::getenv("B_DUMP")) fmt::print("{}\n{}", what, light_picture(b));
        // Every row the letter lights counts: a cap top or a baseline laid between pixels draws a
        // half-lit row, its corner as dim as an 8's.
        int dim = 0;
        for (int y = 0; y < b.height; ++y) dim += b.at(0, y) < (y == 0 || y == b.height - 1 ? kCorner : kStem);
        EXPECT_GE(b.height, 5) << what;
        EXPECT_EQ(dim, 0) << what << ": the B's left column is dim in " << dim << " of its " << b.height << " rows, as an 8's\n"
                          << light_picture(b);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, HeadsUpUnits,
                         ::testing::Values(ls::kLandscape, ls::kPortrait, ls::kSquare, ls::Shape{960, 540}, ls::Shape{720, 1280},
                                           ls::Shape{720, 720}, ls::Shape{540, 960}, ls::Shape{600, 1080}),
                         [](const auto& info) { return fmt::format("w{}x{}", info.param.width, info.param.height); });

// The heads-up instruments of the cycling layout (every element shown, and as shipped) draw on a
// smaller file every text they draw at 1080x1080: grown less than the square file's full share at
// 720x720, the cadence left out its scale's "0" and "140" and the power gauge its "0" and "1400",
// their rule finding no room for them. Each instrument's texts are those seen in the pixels
// inside the place the file draws it at, counted at every value set.
struct HeadsUpTextsOnSmallerFiles : DrawsAsExported<::testing::TestWithParam<ls::Shape>> {};

// The ink boxes of the texts each heads-up instrument of the layout draws, by its name.
std::map<std::string, std::vector<drawing::PixelBox>> instrument_texts(const std::vector<layout::OverlayElement>& elements,
                                                                       ls::Values values, ls::Shape shape) {
    std::map<std::string, std::vector<drawing::PixelBox>> texts;
    const auto& ride = ls::ride_of(ls::Layout::Cycling, values);
    const auto canvas = ls::canvas_for(elements, anime_look(), ride, shape, false, ls::imperial(values));
    const auto seen = legibility::look_at(canvas, ride, shape);
    EXPECT_TRUE(seen) << seen.error().message;
    if (!seen) return texts;
    const auto inputs = ls::drawing_inputs(canvas, ride);
    SegmentStateRef segments;
    const FrameInputs frame = ls::frame_inputs(canvas, ride, segments);
    const float W = float(shape.width), H = float(shape.height);
    for (const auto& e : frame.elements) {
        const auto kind = gpu_layer_kind(inputs, e);
        if (kind != overlay::render_plan::kAnimeInstrument || !e.visible) continue;
        const auto rect = export_element_rect(inputs, frame, export_instrument_in_room(inputs, frame, e, W, H), W, H,
                                              std::nullopt, instrument_rect_style(kind));
        auto& mine = texts[std::string(layout::display_name(e.overlay_type))];
        for (const auto& t : seen->texts) {
            const float cx = 0.5f * float(t.box.x0 + t.box.x1), cy = 0.5f * float(t.box.y0 + t.box.y1);
            if (t.from_pixels && cx >= rect.x && cx <= rect.x + rect.w && cy >= rect.y && cy <= rect.y + rect.h)
                mine.push_back(t.box);
        }
    }
    return texts;
}

std::string boxes_text(const std::vector<drawing::PixelBox>& boxes) {
    std::string out;
    for (const auto& b : boxes) out += fmt::format(" [{}..{} x {}..{}]", b.x0, b.x1, b.y0, b.y1);
    return out;
}

// Seen in the pixels, a text is a word: two texts standing closer than a word's space read as one
// ("0 140"), and count as one. A unit after its value may read as one word with it at one size
// and as two at another, so the count may grow, never shrink.
TEST_P(HeadsUpTextsOnSmallerFiles, EachInstrumentDrawsTheTextsItDrawsAt1080) {
    const ls::Shape shape = GetParam();
    const auto shipped = ls::layout_of(ls::Layout::Cycling).elements;
    for (const auto& [name, elements] : {std::pair{"every element", ls::every_element(ls::Layout::Cycling)},
                                         std::pair{"as shipped", shipped}})
        for (const auto values : ls::kEveryValues) {
            SCOPED_TRACE(fmt::format("{}, {}", name, ls::kValuesNames[std::size_t(values)]));
            const auto at_1080 = instrument_texts(elements, values, ls::kSquare);
            const auto here = instrument_texts(elements, values, shape);
            EXPECT_FALSE(at_1080.empty()) << "no heads-up instrument shown";
            for (const auto& [instrument, boxes] : at_1080) {
                const auto it = here.find(instrument);
                const std::vector<drawing::PixelBox> none;
                const auto& drawn = it == here.end() ? none : it->second;
                EXPECT_GE(drawn.size(), boxes.size()) << instrument << " draws" << boxes_text(drawn) << ", at 1080x1080"
                                                      << boxes_text(boxes);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(SmallerShapes, HeadsUpTextsOnSmallerFiles,
                         ::testing::Values(ls::Shape{720, 720}, ls::Shape{960, 540}, ls::Shape{720, 1280}, ls::Shape{540, 960}),
                         [](const auto& info) { return fmt::format("w{}x{}", info.param.width, info.param.height); });

INSTANTIATE_TEST_SUITE_P(EveryShape, HeadsUpTexts,
                         ::testing::Values(ls::kLandscape, ls::kPortrait, ls::kSquare, ls::Shape{960, 540}, ls::Shape{720, 1280},
                                           ls::Shape{720, 720}),
                         [](const auto& info) { return fmt::format("w{}x{}", info.param.width, info.param.height); });

INSTANTIATE_TEST_SUITE_P(EveryShape, HeadsUpGauges, ::testing::Range<std::size_t>(0, std::size(kGaugeShapes)),
                         [](const auto& info) { return std::string(kGaugeShapeNames[info.param]); });

}  // namespace
}  // namespace corvanta::compositor::headless
