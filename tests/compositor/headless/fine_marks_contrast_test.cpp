// The finest marks hold over any footage as the texts do: the G-force dial's rings and cross and the speed
// trail's specks, drawn by the export's renderer at 16:9, 9:16 and 1:1 and laid over dark, grey
// and bright footage, stand 3:1 or more apart from the pixels around them (their shade, or the
// footage where they have none).
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "backdrops.h"
#include "common/review_png.h"
#include "common/source_paths.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/widgets/cyberpunk_segments.h"
#include "compositor/widgets/power_zone_table.h"
#include "look_measures.h"
#include "scenes.h"

namespace corvanta::compositor::headless::fine_marks {
namespace {

namespace ls = tools::look_sheet;
namespace st = compositor::style;
using K = measures::OpInk::Kind;

constexpr double kLeastContrast = 3.0;

// The layout's element of that kind, shown.
std::optional<layout::OverlayElement> shown_element(ls::Layout l, layout::OverlayType type) {
    for (auto e : ls::every_element(l))
        if (e.overlay_type == type) {
            e.visible = true;
            return e;
        }
    return std::nullopt;
}

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

double lum_over(const std::vector<std::uint8_t>& rgba, int width, int height, std::uint32_t p, ls::Backdrop backdrop) {
    const int x = int(p % std::uint32_t(width)), y = int(p / std::uint32_t(width));
    return measures::luminance(ls::over(&rgba[std::size_t(p) * 4], ls::backdrop_at(backdrop, x, y, width, height)));
}

// The dial's rings: strokes (not a casing) whose ink is about as tall as it is wide.
bool is_ring(const measures::OpInk& op, int width) {
    if (op.kind != K::Stroke || op.underlay || op.core.empty()) return false;
    const auto b = measures::box_of(op, width);
    const int w = int(b.x1) - int(b.x0), h = int(b.y1) - int(b.y0);
    return w >= 30 && std::abs(w - h) <= 3;
}

// The cross's lines: strokes (not a casing) whose ink is long and at most a few pixels wide.
bool is_cross_line(const measures::OpInk& op, int width) {
    if (op.kind != K::Stroke || op.underlay || op.core.empty()) return false;
    const auto b = measures::box_of(op, width);
    const int w = int(b.x1) - int(b.x0), h = int(b.y1) - int(b.y0);
    return std::max(w, h) >= 20 && std::min(w, h) <= 4;
}

// The ring's (or cross line's) most changed pixels against the pixels just outside what it
// changed that no other ring, line or mark paints (its casing, or the footage).
double ring_contrast(const measures::ElementDrawing& d, int width, int height, std::size_t ring, ls::Backdrop backdrop) {
    const auto& ops = d.frame->ops();
    std::vector<std::uint8_t> taken(std::size_t(width) * height, 0);
    for (std::size_t i = 0; i < ops.size(); ++i)
        if (i == ring || ops[i].mark || is_ring(ops[i], width) || is_cross_line(ops[i], width))
            for (const auto p : ops[i].pixels) taken[p] = 1;
    return measures::ink_contrast(d.rgba, width, height, ops[ring].core, ops[ring].pixels, taken, backdrop).value_or(0.0);
}

// The fewest pixels clear between two sets of pixels of the frame, diagonals counting as one;
// `most` + 1 when none lies within `most`.
int clear_between(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int width, int height, int most) {
    std::vector<std::uint8_t> in_b(std::size_t(width) * height, 0);
    for (const auto p : b) in_b[p] = 1;
    int least = most + 1;
    for (const auto p : a) {
        const int x = int(p % std::uint32_t(width)), y = int(p / std::uint32_t(width));
        for (int dy = -most - 1; dy <= most + 1; ++dy)
            for (int dx = -most - 1; dx <= most + 1; ++dx) {
                const int u = x + dx, v = y + dy;
                if (u < 0 || v < 0 || u >= width || v >= height || !in_b[std::size_t(v) * width + u]) continue;
                least = std::min(least, std::max(std::abs(dx), std::abs(dy)) - 1);
            }
    }
    return least;
}

// Each shape a viewer reads as a mark (not a text) against the picture around it: its most changed
// pixels against the pixels next to its mark (the shapes touching it drawn one after another, a
// ring in pieces or a lamp in its halo) that no mark paints: its casing, a glow under it, the
// footage. The ops' indices with their contrasts.
std::vector<std::pair<std::size_t, double>> shape_mark_contrasts(const measures::ElementDrawing& d, int width, int height,
                                                                 ls::Backdrop backdrop) {
    const auto& ops = d.frame->ops();
    std::vector<std::uint8_t> marked(std::size_t(width) * height, 0);
    for (const auto& op : ops)
        if (op.mark)
            for (const auto p : op.pixels) marked[p] = 1;
    std::vector<std::pair<std::size_t, double>> out;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (!ops[i].mark || ops[i].kind == K::Text) continue;
        std::vector<std::uint32_t> group;
        for (const auto& op : ops)
            if (op.mark && op.group == ops[i].group) group.insert(group.end(), op.pixels.begin(), op.pixels.end());
        out.emplace_back(i, measures::ink_contrast(d.rgba, width, height, ops[i].core, group, marked, backdrop).value_or(0.0));
    }
    return out;
}

struct FineMarksTest : ::testing::TestWithParam<std::size_t> {
    void SetUp() override {
        renders::register_readout_renders();
        setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }
    [[nodiscard]] static ls::Shape shape() { return ls::kShapes[GetParam()]; }
};

TEST_P(FineMarksTest, EveryGForceRingAndCrossLineStandsOutOverEveryFootage) {
    const auto elements = ls::every_element(ls::Layout::Motorsport);
    const auto g = std::find_if(elements.begin(), elements.end(),
                                [](const auto& e) { return e.overlay_type == layout::OverlayType::GForce; });
    ASSERT_NE(g, elements.end());
    // Braking out of a corner: the dot stands off the centre, in the warning colour.
    ls::Ride ride = ls::motorsport_ride();
    ASSERT_TRUE(ride.sample.motorsport);
    ride.sample.motorsport->g_force_lateral = 0.9;
    ride.sample.motorsport->g_force_longitudinal = -0.5;
    for (const auto look :
         {st::GForceStyle::Modern, st::GForceStyle::SegmentedLed, st::GForceStyle::Cyberpunk, st::GForceStyle::Minimal}) {
        auto element = *g;
        element.style.g_force_style = look;
        const auto drawn = measures::draw_element(element, 0, ride, shape());
        ASSERT_TRUE(drawn);
        corvanta::testing::write_review_png_over(fmt::format("g_force_{}_{}.png", int(look), ls::kShapeNames[GetParam()]),
                                                 drawn->rgba, shape().width, shape().height, {236, 238, 242});
        const auto& ops = drawn->frame->ops();
        int rings = 0;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            const bool cross = is_cross_line(ops[i], shape().width);
            if (!is_ring(ops[i], shape().width) && !cross) continue;
            rings += !cross;
            for (const auto b : ls::kBackdrops) {
                const double c = ring_contrast(*drawn, shape().width, shape().height, i, b);
                if (std::getenv("FINE_MARKS_DUMP")) fmt::print("ring {} {} {} {:.2f}\n", int(look), i, int(b), c);
                EXPECT_GE(c, kLeastContrast)
                    << "look " << int(look) << (cross ? " cross line " : " ring ") << measures::describe(ops[i], shape().width)
                    << " over " << ls::kBackdropNames[std::size_t(b)];
            }
        }
        // No cross line runs through or touches a text (the total in the LED dial's middle): 4 px
        // at 1080 lines between their ink.
        for (std::size_t i = 0; i < ops.size(); ++i) {
            if (!is_cross_line(ops[i], shape().width)) continue;
            const auto line = measures::box_of(ops[i], shape().width);
            for (const auto& text : ops) {
                if (text.kind != K::Text || text.underlay || text.pixels.empty()) continue;
                const auto t = measures::box_of(text, shape().width);
                const int gap = std::max(
                    {int(t.x0) - int(line.x1), int(line.x0) - int(t.x1), int(t.y0) - int(line.y1), int(line.y0) - int(t.y1)});
                EXPECT_GE(gap, 4) << "look " << int(look) << " cross line " << measures::describe(ops[i], shape().width)
                                  << " and " << measures::describe(text, shape().width);
            }
        }
        // The title over the dial keeps 4 px at 1080 lines from every lamp, ring and line under it.
        const int least_gap = measures::readers_gap(shape().width, shape().height);
        for (const auto& title : ops) {
            if (title.kind != K::Text || title.underlay || !title.run || title.run->content != "G-FORCE") continue;
            for (const auto& other : ops) {
                if (other.underlay || other.kind == K::Text || other.pixels.empty()) continue;
                const int clear = clear_between(title.pixels, other.pixels, shape().width, shape().height, least_gap);
                EXPECT_GE(clear, least_gap) << "look " << int(look) << " title " << measures::describe(title, shape().width)
                                            << " and " << measures::describe(other, shape().width);
            }
        }
        // The LED look draws its ring as lamps.
        if (look != st::GForceStyle::SegmentedLed) {
            EXPECT_GT(rings, 0) << "look " << int(look) << " drew no ring";
        }
    }
}

// The power readout's zone bars: fills and strokes in a zone's colour or a tint of it, wider than tall.
bool is_zone_bar(const measures::OpInk& op, int width) {
    if ((op.kind != K::Fill && op.kind != K::Stroke) || op.underlay || op.pixels.empty()) return false;
    // A zone's colour, or a tint of it part way to white (an edge drawn lighter).
    const auto tint_of = [&](const drawing::Rgba& z) {
        const float k = (op.colour.r - z.r + op.colour.g - z.g + op.colour.b - z.b) / (3.0f - z.r - z.g - z.b);
        const auto near = [&](float o, float c) { return std::fabs(c + k * (1.0f - c) - o) < 2e-3f; };
        return k > -1e-3f && k <= 0.5f && near(op.colour.r, z.r) && near(op.colour.g, z.g) && near(op.colour.b, z.b);
    };
    const bool zone_colour =
        std::any_of(drawing::power_graph::zones::POWER_ZONES.begin(), drawing::power_graph::zones::POWER_ZONES.end(),
                    [&](const auto& z) { return tint_of(z.colour); });
    const auto b = measures::box_of(op, width);
    return zone_colour && b.x1 - b.x0 > b.y1 - b.y0;
}

// One box per zone bar: the ops in a zone's colour side by side, told apart by where their
// middles stand (a lit bar's glow reaches past its neighbours' ends).
std::vector<drawing::PixelBox> zone_bar_boxes(const std::vector<measures::OpInk>& ops, int width) {
    std::vector<drawing::PixelBox> bars;
    for (const auto& op : ops) {
        if (!is_zone_bar(op, width)) continue;
        const auto b = measures::box_of(op, width);
        auto same = std::find_if(bars.begin(), bars.end(), [&](const auto& o) {
            const auto mid = (b.x0 + b.x1) / 2;
            return mid >= o.x0 && mid < o.x1;
        });
        if (same == bars.end())
            bars.push_back(b);
        else
            same->add(b);
    }
    return bars;
}

// How a bar stands out: the picture's pixels in layers from the edge of what the bar (the ops
// `is_bar` names) and its casing cover inwards, against what lies just outside them (the footage,
// or the card's plate). The best layer counts: a dark casing over snow, the zone's colour over dark.
double bar_outline_contrast(const measures::ElementDrawing& d, int width, int height, const drawing::PixelBox& bar,
                            ls::Backdrop backdrop, const std::function<bool(const measures::OpInk&)>& is_bar) {
    constexpr int kReach = 4, kDeepest = 12;
    const int x0 = std::max(0, int(bar.x0) - kReach), x1 = std::min(width, int(bar.x1) + kReach);
    const int y0 = std::max(0, int(bar.y0) - kReach), y1 = std::min(height, int(bar.y1) + kReach);
    const int w = x1 - x0, h = y1 - y0;
    std::vector<std::uint8_t> own(std::size_t(w) * h, 0);
    for (const auto& op : d.frame->ops()) {
        if (!op.underlay && !is_bar(op)) continue;
        for (const auto p : op.pixels) {
            const int x = int(p % std::uint32_t(width)), y = int(p / std::uint32_t(width));
            if (x >= x0 && y >= y0 && x < x1 && y < y1) own[std::size_t(y - y0) * w + (x - x0)] = 1;
        }
    }
    const auto is_own = [&](int x, int y) {
        return x >= x0 && y >= y0 && x < x1 && y < y1 && own[std::size_t(y - y0) * w + (x - x0)];
    };
    // Steps to the nearest pixel outside the bar and its casing.
    const auto depth = [&](int x, int y) {
        for (int k = 1; k <= kDeepest; ++k)
            for (int dy = -k; dy <= k; ++dy)
                for (int dx = -k; dx <= k; ++dx)
                    if (!is_own(x + dx, y + dy)) return k;
        return kDeepest;
    };
    std::vector<std::vector<double>> layers(kDeepest + 1);
    std::vector<double> around;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto p = std::uint32_t(y) * std::uint32_t(width) + std::uint32_t(x);
            const double lum = lum_over(d.rgba, width, height, p, backdrop);
            if (!is_own(x, y)) {
                around.push_back(lum);
                continue;
            }
            // Between two bars their casings meet: the layers are read across the bar's own length.
            if (x < int(bar.x0) || x >= int(bar.x1)) continue;
            layers[std::size_t(depth(x, y))].push_back(lum);
        }
    if (around.empty()) return 0.0;
    const double behind = median(std::move(around));
    double best = 1.0;
    for (auto& l : layers)
        if (!l.empty()) best = std::max(best, measures::contrast_ratio(median(std::move(l)), behind));
    return best;
}

// Every zone bar of the power readout reads as a bar over any footage, the lit one as well as the
// unlit ones, and the lit one stands apart from them, taller: in every look that draws the row of
// bars (over the footage, or on the look's card).
TEST_P(FineMarksTest, EveryZoneBarStandsOutOverEveryFootage) {
    const auto elements = ls::every_element(ls::Layout::Cycling);
    const auto zones = std::find_if(elements.begin(), elements.end(),
                                    [](const auto& e) { return e.overlay_type == layout::OverlayType::PowerZones; });
    ASSERT_NE(zones, elements.end());
    // The top zone lit at the end of the row, and a middle one (210 W of the sheet's 250 W FTP).
    ls::Ride tempo = ls::cycling_ride();
    tempo.sample.power_w = 210;
    for (const auto* ride : {&ls::cycling_ride(), static_cast<const ls::Ride*>(&tempo)})
        for (const std::uint8_t look : {0, 4, 5, 6, 7, 8}) {
            const auto drawn = measures::draw_element(*zones, look, *ride, shape());
            ASSERT_TRUE(drawn) << ls::kLookNames[look];
            const auto& ops = drawn->frame->ops();
            const auto bars = zone_bar_boxes(ops, shape().width);
            const std::string what = fmt::format("{} at {} W", ls::kLookNames[look], ride->sample.power_w.value_or(0));
            ASSERT_EQ(bars.size(), drawing::power_graph::zones::POWER_ZONES.size()) << what;
            if (ride == &tempo)
                corvanta::testing::write_review_png_over(
                    fmt::format("zone_bars_{}_{}.png", ls::kLookNames[look], ls::kShapeNames[GetParam()]), drawn->rgba,
                    shape().width, shape().height, {236, 238, 242});
            std::size_t lit = 0;
            for (std::size_t i = 1; i < bars.size(); ++i)
                if (bars[i].y1 - bars[i].y0 > bars[lit].y1 - bars[lit].y0) lit = i;
            for (std::size_t i = 0; i < bars.size(); ++i) {
                if (i != lit) {
                    EXPECT_GE(2 * (bars[lit].y1 - bars[lit].y0), 3 * (bars[i].y1 - bars[i].y0))
                        << what << ": the lit bar stands no taller than bar " << i + 1;
                }
                for (const auto b : ls::kBackdrops) {
                    const double c = bar_outline_contrast(*drawn, shape().width, shape().height, bars[i], b,
                                                          [&](const auto& op) { return is_zone_bar(op, shape().width); });
                    if (std::getenv("FINE_MARKS_DUMP")) fmt::print("zone bar {} {} {} {:.2f}\n", what, i + 1, int(b), c);
                    EXPECT_GE(c, kLeastContrast) << what << ": bar " << i + 1 << (i == lit ? " (lit)" : "") << " over "
                                                 << ls::kBackdropNames[std::size_t(b)];
                }
            }
        }
}

// Whether an op is a shape (not a text or casing) lying on the box, a pixel's slack either side.
std::function<bool(const measures::OpInk&)> shapes_on(const drawing::PixelBox& box, int width) {
    return [box, width](const measures::OpInk& o) {
        if (o.underlay || o.kind == K::Text || o.pixels.empty()) return false;
        const auto b = measures::box_of(o, width);
        return b.x0 + 1 >= box.x0 && b.y0 + 1 >= box.y0 && b.x1 <= box.x1 + 1 && b.y1 <= box.y1 + 1;
    };
}

// The light a premultiplied pixel adds: a speck's, not its shade's.
constexpr std::uint8_t kSpeckLight = 48;

// The trail's specks (pixels that add light) against the pixels next to them that are no speck,
// laid over the footage: medians of both; none when the trail draws no speck.
std::optional<double> speck_contrast(const ls::Picture& p, ls::Backdrop backdrop, std::uint8_t light = kSpeckLight) {
    const auto speck = [&](std::size_t i) { return std::max({p.rgba[i * 4], p.rgba[i * 4 + 1], p.rgba[i * 4 + 2]}) >= light; };
    std::vector<double> inner, around;
    for (int y = 1; y + 1 < p.height; ++y)
        for (int x = 1; x + 1 < p.width; ++x) {
            const auto i = std::size_t(y) * p.width + x;
            const double lum = lum_over(p.rgba, p.width, p.height, std::uint32_t(i), backdrop);
            if (speck(i)) {
                inner.push_back(lum);
                continue;
            }
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = speck(std::size_t(y + dy) * p.width + x + dx);
            if (near) around.push_back(lum);
        }
    if (inner.empty() || around.empty()) return std::nullopt;
    return measures::contrast_ratio(median(std::move(inner)), median(std::move(around)));
}

// The segmented-LED look's rows of lamps (its readouts, averages, clock and W'bal) read as lamps
// on their dark card over any footage: every unlit lamp stands 3:1 apart from the card around it,
// and keeps 2 px at 1080 lines from every text of its element (as two texts' inks do).
TEST_P(FineMarksTest, EveryUnlitLedLampStandsOutOnItsCardOverEveryFootage) {
    const auto look = ls::look_named("segmented_led");
    const int W = shape().width, H = shape().height;
    // The dim fill an unlit lamp starts with, or the light grey that fills a lamp too small to hold it.
    const auto near_colour = [](const drawing::Rgba& c, std::array<float, 3> rgb) {
        return std::fabs(c.r - rgb[0]) < 2e-3f && std::fabs(c.g - rgb[1]) < 2e-3f && std::fabs(c.b - rgb[2]) < 2e-3f;
    };
    const auto unlit = [&](const measures::OpInk& op) {
        if (op.kind != K::Fill || op.underlay || op.pixels.empty()) return false;
        return (near_colour(op.colour, {0.2f, 0.2f, 0.22f}) && std::fabs(op.colour_alpha - 0.4f) < 2e-3f) ||
               near_colour(op.colour, {0.66f, 0.68f, 0.66f});
    };
    const int least_gap = int(std::ceil(2.0 * double(std::min(W, H)) / 1080.0 - 1e-9));
    int lamps = 0;
    for (const auto layout : {ls::Layout::Cycling, ls::Layout::Motorsport})
        for (const auto& e : ls::every_element(layout)) {
            // The compass's lamps are held with its dial.
            if (e.overlay_type == layout::OverlayType::Compass) continue;
            auto element = e;
            element.visible = true;
            const auto drawn = measures::draw_element(
                element, look, layout == ls::Layout::Cycling ? ls::cycling_ride() : ls::motorsport_ride(), shape());
            if (!drawn) continue;
            corvanta::testing::write_review_png_over(
                fmt::format("led_lamps_{}_{}.png", int(e.overlay_type), ls::kShapeNames[GetParam()]), drawn->rgba, W, H,
                {236, 238, 242});
            for (const auto& op : drawn->frame->ops()) {
                if (!unlit(op)) continue;
                ++lamps;
                // At the default layouts' sizes every unlit lamp is large enough to show its dim
                // track: one filled solid reads as lit.
                EXPECT_TRUE(near_colour(op.colour, {0.2f, 0.2f, 0.22f}))
                    << "element " << int(e.overlay_type) << " lamp " << measures::describe(op, W)
                    << " is too small to show it is unlit";
                const auto box = measures::box_of(op, W);
                // The lamp's own ops: those that lie on its box.
                const auto own = shapes_on(box, W);
                std::vector<std::uint32_t> lamp;
                for (const auto& o : drawn->frame->ops())
                    if (own(o)) lamp.insert(lamp.end(), o.pixels.begin(), o.pixels.end());
                for (const auto& text : drawn->frame->ops()) {
                    if (text.kind != K::Text || text.underlay || text.pixels.empty()) continue;
                    const int clear = clear_between(text.pixels, lamp, W, H, least_gap);
                    EXPECT_GE(clear, least_gap) << "element " << int(e.overlay_type) << " lamp " << measures::describe(op, W)
                                                << " and " << measures::describe(text, W);
                }
                for (const auto b : ls::kBackdrops) {
                    const double c = bar_outline_contrast(*drawn, W, H, box, b, own);
                    if (std::getenv("FINE_MARKS_DUMP"))
                        fmt::print("led lamp {} {} {} {:.2f}\n", int(e.overlay_type), measures::describe(op, W), int(b), c);
                    EXPECT_GE(c, kLeastContrast) << "element " << int(e.overlay_type) << " lamp " << measures::describe(op, W)
                                                 << " over " << ls::kBackdropNames[std::size_t(b)];
                }
            }
        }
    EXPECT_GT(lamps, 0) << "no unlit lamp drawn";
}

TEST_P(FineMarksTest, TheSpeedTrailsSpecksStandOutOverEveryFootage) {
    const auto widgets = ls::gpu_widgets();
    const auto trail =
        std::find_if(widgets.begin(), widgets.end(), [](const auto& w) { return w.name == std::string_view("speed_trail"); });
    ASSERT_NE(trail, widgets.end());
    const auto picture = ls::render_widget(*trail, shape());
    ASSERT_TRUE(picture) << picture.error().message;
    corvanta::testing::write_review_png_over(fmt::format("speed_trail_{}.png", ls::kShapeNames[GetParam()]), picture->rgba,
                                             picture->width, picture->height, {236, 238, 242});
    for (const auto b : ls::kBackdrops) {
        const auto c = speck_contrast(*picture, b);
        ASSERT_TRUE(c) << "the trail drew no speck";
        if (std::getenv("FINE_MARKS_DUMP")) fmt::print("trail {} {:.2f}\n", int(b), *c);
        EXPECT_GE(*c, kLeastContrast) << "over " << ls::kBackdropNames[std::size_t(b)];
    }
}

// The heads-up looks' line work (the corridor's frames, rails and horizon, the gauges' rings,
// rules and bars) holds over snow as over a dark road: the pixels its lines light (more than the
// faint ground texture's, which is as faint over a dark road) against the pixels beside them.
constexpr std::uint8_t kReadLineLight = 96;

TEST_P(FineMarksTest, TheHeadsUpLinesStandOutOverEveryFootage) {
    for (const auto& w : ls::gpu_widgets()) {
        if (!std::string_view(w.name).starts_with("hud_")) continue;
        const auto picture = ls::render_widget(w, shape());
        ASSERT_TRUE(picture) << w.name << ": " << picture.error().message;
        corvanta::testing::write_review_png_over(fmt::format("{}_{}.png", w.name, ls::kShapeNames[GetParam()]), picture->rgba,
                                                 picture->width, picture->height, {236, 238, 242});
        for (const auto b : ls::kBackdrops) {
            const auto c = speck_contrast(*picture, b, kReadLineLight);
            ASSERT_TRUE(c) << w.name << " drew nothing";
            if (std::getenv("FINE_MARKS_DUMP")) fmt::print("{} {} {:.2f}\n", w.name, int(b), *c);
            EXPECT_GE(*c, kLeastContrast) << w.name << " over " << ls::kBackdropNames[std::size_t(b)];
        }
    }
}

// Every look's compass: each tick of the ticked dial stands 3:1 or more apart from the pixels
// around it over dark, grey and bright footage, and so does every arc piece, lamp and tick of the
// ring, lamp and rose dials against the picture around it; every dial's letters and heading keep
// 4 px at 1080 lines from the ticks and from each other (the card turned to 75 degrees, as the
// sheet draws it).
TEST_P(FineMarksTest, EveryCompassTickStandsOutAndKeepsClearOfItsLetters) {
    const auto elements = ls::every_element(ls::Layout::Cycling);
    const auto c = std::find_if(elements.begin(), elements.end(),
                                [](const auto& e) { return e.overlay_type == layout::OverlayType::Compass; });
    ASSERT_NE(c, elements.end());
    const int W = shape().width, H = shape().height;
    const int least_gap = measures::readers_gap(W, H);
    {
        const ls::Ride& ride = ls::cycling_ride();
        for (std::uint8_t look = 0; look < std::size(ls::kLookNames); ++look) {
            auto element = *c;
            element.visible = true;
            const auto drawn = measures::draw_element(element, look, ride, shape());
            ASSERT_TRUE(drawn);
            const auto name = fmt::format("{} compass", ls::kLookNames[look]);
            corvanta::testing::write_review_png_over(
                fmt::format("compass_{}_{}.png", ls::kLookNames[look], ls::kShapeNames[GetParam()]), drawn->rgba, W, H,
                {236, 238, 242});
            const auto& ops = drawn->frame->ops();
            std::vector<std::uint8_t> taken(std::size_t(W) * H, 0);
            for (const auto& op : ops)
                if (!op.underlay)
                    for (const auto p : op.pixels) taken[p] = 1;
            // The ticked dial most looks draw: every stroke is a tick. The ring, lamp and rose dials
            // lay shapes on shapes (a ring's pieces over their glow, a lamp in its halo): each of their
            // marks is read against what lies around it.
            const std::string_view own = ls::kLookNames[look];
            const bool ticked = own != "gradient_ring" && own != "segmented_led" && own != "cyberpunk";
            if (!ticked) {
                int marks = 0;
                for (const auto b : ls::kBackdrops)
                    for (const auto& [i, k] : shape_mark_contrasts(*drawn, W, H, b)) {
                        marks += b == ls::Backdrop::Dark;
                        if (std::getenv("FINE_MARKS_DUMP")) fmt::print("{} mark {} {} {:.2f}\n", name, i, int(b), k);
                        EXPECT_GE(k, kLeastContrast) << name << " mark " << measures::describe(ops[i], W) << " over "
                                                     << ls::kBackdropNames[std::size_t(b)];
                    }
                EXPECT_GT(marks, 0) << name << " drew no mark";
            }
            int ticks = 0;
            for (std::size_t i = 0; i < ops.size() && ticked; ++i) {
                const auto& op = ops[i];
                if (op.kind != K::Stroke || op.underlay || op.core.empty()) continue;
                ++ticks;
                for (const auto b : ls::kBackdrops) {
                    const double k = measures::ink_contrast(drawn->rgba, W, H, op.core, op.pixels, taken, b).value_or(0.0);
                    if (std::getenv("FINE_MARKS_DUMP")) fmt::print("{} tick {} {} {:.2f}\n", name, i, int(b), k);
                    EXPECT_GE(k, kLeastContrast)
                        << name << " tick " << measures::describe(op, W) << " over " << ls::kBackdropNames[std::size_t(b)];
                }
            }
            for (std::size_t i = 0; i < ops.size(); ++i) {
                if (ops[i].kind != K::Text || ops[i].underlay || ops[i].pixels.empty()) continue;
                for (std::size_t j = 0; j < ops.size(); ++j) {
                    const auto& other = ops[j];
                    if (j == i || other.underlay || other.pixels.empty() || (other.kind == K::Text && j < i)) continue;
                    if (other.kind != K::Text && other.kind != K::Stroke) continue;
                    const int clear = clear_between(ops[i].pixels, other.pixels, W, H, least_gap);
                    EXPECT_GE(clear, least_gap)
                        << name << ": " << measures::describe(ops[i], W) << " and " << measures::describe(other, W);
                }
            }
            if (ticked) {
                EXPECT_GT(ticks, 0) << name << " drew no tick";
            }
        }
    }
}

// The gradient-ring compass's ring reads as one ring: along the middle of its opaque pieces no
// pixel is much darker than the ring on either side of it (pieces that only meet leave a seam
// their casing shows through, a dark line across the ring at every piece).
TEST_P(FineMarksTest, TheGradientRingCompassShowsNoSeamBetweenItsPieces) {
    const auto c = shown_element(ls::Layout::Cycling, layout::OverlayType::Compass);
    ASSERT_TRUE(c);
    const auto& element = *c;
    const auto look = ls::look_named("gradient_ring");
    const int W = shape().width, H = shape().height;
    const auto drawn = measures::draw_element(element, look, ls::cycling_ride(), shape());
    ASSERT_TRUE(drawn);
    const auto& ops = drawn->frame->ops();
    // The ring's opaque pieces: coloured strokes at the element's full opacity.
    std::vector<std::uint8_t> piece(std::size_t(W) * H, 0), other(std::size_t(W) * H, 0);
    drawing::PixelBox ring;
    int pieces = 0;
    for (const auto& op : ops) {
        if (op.underlay) continue;
        const bool is_piece = op.kind == K::Stroke && op.colour_alpha > 0.99f && !(op.colour.r == 1.0f && op.colour.g == 1.0f);
        for (const auto p : is_piece ? op.core : op.pixels) (is_piece ? piece : other)[p] = 1;
        if (!is_piece) continue;
        ++pieces;
        ring.add(measures::box_of(op, W));
    }
    // The glow under the pieces paints the same pixels: only what no later shape covers counts.
    for (const auto& op : ops)
        if (!op.underlay && op.colour_alpha < 0.99f && op.kind == K::Stroke)
            for (const auto p : op.pixels) other[p] = 0;
    ASSERT_GE(pieces, 60);
    const double cx = 0.5 * (ring.x0 + ring.x1), cy = 0.5 * (ring.y0 + ring.y1);
    // The pieces' middle line: 0.4 of the dial where their outer edge is 0.42.
    const double r = 0.5 * double(ring.x1 - ring.x0) * 0.4 / 0.42;
    constexpr int kSamples = 1440;
    std::vector<double> along(kSamples, -1.0);
    for (int i = 0; i < kSamples; ++i) {
        // The lightest pixel across the middle pixel or so: a seam crosses the whole ring, an
        // edge found a pixel off does not.
        const double a = 2.0 * 3.14159265358979 * i / kSamples;
        for (const double dr : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
            const int x = int(std::lround(cx + (r + dr) * std::cos(a))), y = int(std::lround(cy + (r + dr) * std::sin(a)));
            if (x < 0 || y < 0 || x >= W || y >= H) continue;
            const auto p = std::uint32_t(y) * std::uint32_t(W) + std::uint32_t(x);
            if (!piece[p] || other[p]) continue;
            along[std::size_t(i)] = std::max(along[std::size_t(i)], lum_over(drawn->rgba, W, H, p, ls::Backdrop::Grey));
        }
    }
    int seen = 0;
    for (int i = 0; i < kSamples; ++i) {
        if (along[std::size_t(i)] < 0.0) continue;
        ++seen;
        std::vector<double> near;
        for (int k = -kSamples / 60; k <= kSamples / 60; ++k)
            if (const double v = along[std::size_t((i + k + kSamples) % kSamples)]; v >= 0.0) near.push_back(v);
        const double ring_there = median(near);
        if (std::getenv("FINE_MARKS_DUMP")) fmt::print("ring {} {:.4f} {:.4f}\n", i, along[std::size_t(i)], ring_there);
        EXPECT_GE(along[std::size_t(i)], 0.8 * ring_there) << "a seam at " << i * 360.0 / kSamples << " degrees";
    }
    EXPECT_GT(seen, kSamples / 2) << "the ring's middle was not found";
}

// The cyberpunk readouts' small grey texts (the clock's seconds and caption, a readout's label)
// stand 3:1 or more apart from their plate: their letters' fill against the plate beyond their
// casing, over dark, grey and bright footage (medians of both).
struct SmallText {
    layout::OverlayType element;
    std::string_view starts;
};
constexpr SmallText kSmallTexts[] = {
    {layout::OverlayType::Clock, ":"}, {layout::OverlayType::Clock, "TIME"}, {layout::OverlayType::Cadence, "CAD"}};

TEST_P(FineMarksTest, TheCyberpunkReadoutsSmallTextsStandOutFromTheirPlate) {
    const auto elements = ls::every_element(ls::Layout::Cycling);
    for (const auto& small : kSmallTexts) {
        const auto c =
            std::find_if(elements.begin(), elements.end(), [&](const auto& e) { return e.overlay_type == small.element; });
        ASSERT_NE(c, elements.end());
        const int W = shape().width, H = shape().height;
        const auto look = ls::look_named("cyberpunk");
        ASSERT_LT(look, std::size(ls::kLookNames));
        auto element = *c;
        element.visible = true;
        const auto drawn = measures::draw_element(element, look, ls::cycling_ride(), shape());
        ASSERT_TRUE(drawn);
        const auto& ops = drawn->frame->ops();
        std::vector<std::uint8_t> taken(std::size_t(W) * H, 0);
        for (const auto& op : ops)
            if (op.underlay || op.kind == K::Text)
                for (const auto p : op.pixels) taken[p] = 1;
        int seconds = 0;
        for (const auto& op : ops) {
            if (op.kind != K::Text || op.underlay || !op.run || !op.run->content.starts_with(small.starts)) continue;
            ++seconds;
            // The plate within a few pixels of the letters, past their casing.
            std::vector<std::uint32_t> plate;
            std::vector<std::uint8_t> seen(taken.size(), 0);
            for (const auto p : op.pixels) {
                const int x = int(p % std::uint32_t(W)), y = int(p / std::uint32_t(W));
                for (int dy = -4; dy <= 4; ++dy)
                    for (int dx = -4; dx <= 4; ++dx) {
                        const int u = x + dx, v = y + dy;
                        if (u < 0 || v < 0 || u >= W || v >= H) continue;
                        const auto q = std::uint32_t(v) * std::uint32_t(W) + std::uint32_t(u);
                        if (taken[q] || seen[q]) continue;
                        seen[q] = 1;
                        plate.push_back(q);
                    }
            }
            ASSERT_FALSE(plate.empty() || op.core.empty()) << measures::describe(op, W) << " has no plate around it or no fill";
            const auto lum = [&](std::uint32_t p, ls::Backdrop b) { return lum_over(drawn->rgba, W, H, p, b); };
            for (const auto b : ls::kBackdrops) {
                std::vector<double> fill, behind;
                for (const auto p : op.core) fill.push_back(lum(p, b));
                for (const auto p : plate) behind.push_back(lum(p, b));
                const double k = measures::contrast_ratio(median(fill), median(behind));
                if (std::getenv("FINE_MARKS_DUMP")) fmt::print("{} {} {:.2f}\n", small.starts, int(b), k);
                EXPECT_GE(k, kLeastContrast) << measures::describe(op, W) << " over " << ls::kBackdropNames[std::size_t(b)];
            }
        }
        EXPECT_EQ(seconds, 1) << "the readout drew " << small.starts << "... " << seconds << " times";
    }
}

// The editorial readouts' rules (the hairline under the label and the progress stroke on it) stand
// 3:1 or more apart from the pixels around them over dark, grey and bright footage, where they are
// not covered by the progress stroke: the pale hairline vanished over sky.
TEST_P(FineMarksTest, TheEditorialRulesStandOutOverEveryFootage) {
    constexpr std::uint8_t kEditorial = 5;
    ASSERT_STREQ(ls::kLookNames[kEditorial], "editorial");
    const int W = shape().width, H = shape().height;
    int rules = 0;
    for (const auto layout : {ls::Layout::Cycling, ls::Layout::Motorsport})
        for (const auto& e : ls::every_element(layout)) {
            const auto drawn = measures::draw_element(e, kEditorial, ls::ride_of(layout, ls::Values::PeakImperial), shape());
            if (!drawn) continue;
            const auto& ops = drawn->frame->ops();
            for (std::size_t i = 0; i < ops.size(); ++i) {
                const auto& op = ops[i];
                if (op.kind != K::Stroke || op.underlay || op.run || op.core.empty()) continue;
                const auto b = measures::box_of(op, W);
                // A straight rule across: a graph's line is sloped or bent.
                if (b.x1 - b.x0 < 40 || b.y1 - b.y0 > 6 || 5 * op.pixels.size() < 4 * std::size_t(b.x1 - b.x0) * (b.y1 - b.y0))
                    continue;
                // What the viewer sees of it: its pixels that no later mark covers.
                std::vector<std::uint8_t> taken(std::size_t(W) * H, 0), later(std::size_t(W) * H, 0);
                for (std::size_t j = 0; j < ops.size(); ++j)
                    if (j == i || ops[j].mark)
                        for (const auto p : ops[j].pixels) taken[p] = 1, later[p] = later[p] || j > i;
                std::vector<std::uint32_t> core;
                for (const auto p : op.core)
                    if (!later[p]) core.push_back(p);
                if (core.size() < 20) continue;  // covered by the progress stroke
                ++rules;
                for (const auto backdrop : ls::kBackdrops) {
                    const double c = measures::ink_contrast(drawn->rgba, W, H, core, op.pixels, taken, backdrop).value_or(0.0);
                    if (std::getenv("FINE_MARKS_DUMP"))
                        fmt::print("editorial rule {} {} {:.2f}\n", layout::stored_name(e.overlay_type), int(backdrop), c);
                    EXPECT_GE(c, kLeastContrast) << layout::stored_name(e.overlay_type) << ": " << measures::describe(op, W)
                                                 << " over " << ls::kBackdropNames[std::size_t(backdrop)];
                }
            }
        }
    EXPECT_GT(rules, 0) << "no editorial readout drew a rule";
}

// The modern dial's texts (the scale beside the outer ring, the total under it, the title over it)
// keep 4 px at 1080 lines from the dial's rings, cross and dot, their dark casing included: in
// every look that draws that dial, both unit systems, at the peak and at a sample.
TEST_P(FineMarksTest, TheModernGForceTextsKeepClearOfTheRingsCasing) {
    const int W = shape().width, H = shape().height;
    const int least_gap = measures::readers_gap(W, H);
    const auto g = shown_element(ls::Layout::Motorsport, layout::OverlayType::GForce);
    ASSERT_TRUE(g);
    for (const std::uint8_t look : {0, 4, 5, 6})
        for (const auto values : ls::kEveryValues) {
            const auto drawn = measures::draw_element(*g, look, ls::ride_of(ls::Layout::Motorsport, values), shape(), false,
                                                      ls::imperial(values));
            ASSERT_TRUE(drawn) << ls::kLookNames[look];
            const auto& ops = drawn->frame->ops();
            // The dial's own ink: every shape it draws and the casing laid under them, not a text's outline.
            std::vector<std::uint32_t> dial;
            int rings = 0;
            for (const auto& op : ops) {
                if (op.kind != K::Fill && op.kind != K::Stroke) continue;
                dial.insert(dial.end(), op.pixels.begin(), op.pixels.end());
                rings += is_ring(op, W);
            }
            ASSERT_GT(rings, 0) << ls::kLookNames[look] << " drew no ring";
            const std::string what = fmt::format("{} {}", ls::kLookNames[look], ls::kValuesNames[std::size_t(values)]);
            int texts = 0;
            for (const auto& text : ops) {
                if (text.kind != K::Text || text.underlay || !text.run || text.pixels.empty()) continue;
                ++texts;
                const int clear = clear_between(text.pixels, dial, W, H, least_gap);
                if (std::getenv("FINE_MARKS_DUMP")) fmt::print("g text {} '{}' {}\n", what, text.run->content, clear);
                EXPECT_GE(clear, least_gap) << what << ": " << measures::describe(text, W) << " against the dial's ink";
            }
            EXPECT_GE(texts, 3) << what << ": the title, the scale and the total";
        }
}

// The cycling layout's Time in Zones card, shown, drawn alone in the look at that moment.
std::optional<measures::ElementDrawing> time_in_zones_drawn(std::uint8_t look, ls::Values values, ls::Shape shape) {
    for (auto e : ls::every_element(ls::Layout::Cycling))
        if (e.overlay_type == layout::OverlayType::TimeInZones) {
            e.visible = true;
            return measures::draw_element(e, look, ls::ride_of(ls::Layout::Cycling, values), shape, false, ls::imperial(values));
        }
    return std::nullopt;
}

// Each Time in Zones track (the ops `is_track` names), with its own ops (the shapes on its box:
// its edge, the zone's fill, not its texts), stands 3:1 apart from what lies around it over dark,
// grey and bright footage; one track a zone.
void expect_every_track_stands_out(const measures::ElementDrawing& drawn, int W, int H,
                                   const std::function<bool(const measures::OpInk&)>& is_track, const std::string& what) {
    int tracks = 0;
    for (const auto& op : drawn.frame->ops()) {
        if (!is_track(op)) continue;
        ++tracks;
        const auto box = measures::box_of(op, W);
        const auto own = shapes_on(box, W);
        for (const auto b : ls::kBackdrops) {
            const double c = bar_outline_contrast(drawn, W, H, box, b, own);
            if (std::getenv("FINE_MARKS_DUMP"))
                fmt::print("tiz track {} {} {} {:.2f}\n", what, measures::describe(op, W), int(b), c);
            EXPECT_GE(c, kLeastContrast) << what << ": track " << measures::describe(op, W) << " over "
                                         << ls::kBackdropNames[std::size_t(b)];
        }
    }
    EXPECT_EQ(tracks, int(drawing::power_graph::zones::POWER_ZONES.size())) << what << ": a track a zone";
}

// Every zone's track in the modern Time in Zones rows (over the footage in minimal, editorial and
// race broadcast's plate, on the modern card) reads as a track over dark, grey and bright footage,
// a zone with no time as well as a full one: its track, edge and casing stand 3:1 apart from what
// lies around them.
TEST_P(FineMarksTest, EveryTimeInZonesTrackStandsOutOverEveryFootage) {
    const int W = shape().width, H = shape().height;
    // The rows' faint white track.
    const auto is_track = [](const measures::OpInk& op) {
        return op.kind == K::Fill && !op.underlay && !op.pixels.empty() && op.colour.r > 0.99f && op.colour.g > 0.99f &&
               op.colour.b > 0.99f && op.colour_alpha < 0.12f;
    };
    for (const std::uint8_t look : {0, 4, 5, 6})
        for (const auto values : {ls::Values::Sample, ls::Values::PeakImperial}) {
            const auto drawn = time_in_zones_drawn(look, values, shape());
            ASSERT_TRUE(drawn) << ls::kLookNames[look];
            const std::string what = fmt::format("{} {}", ls::kLookNames[look], ls::kValuesNames[std::size_t(values)]);
            corvanta::testing::write_review_png_over(
                fmt::format("tiz_tracks_{}_{}_{}.png", ls::kLookNames[look], ls::kValuesNames[std::size_t(values)],
                            ls::kShapeNames[GetParam()]),
                drawn->rgba, W, H, {236, 238, 242});
            expect_every_track_stands_out(*drawn, W, H, is_track, what);
        }
}

// The editorial figures and units under a readout's rule keep 4 px at 1080 lines, their outline
// included, from the rule and its progress stroke, their dark casing included: at small readouts
// the figures' outline met the stroke's casing.
TEST_P(FineMarksTest, TheEditorialFiguresKeepClearOfTheRuleAbove) {
    constexpr std::uint8_t kEditorial = 5;
    ASSERT_STREQ(ls::kLookNames[kEditorial], "editorial");
    const int W = shape().width, H = shape().height;
    const int least_gap = measures::readers_gap(W, H);
    struct Scene {
        ls::Layout layout;
        const ls::Ride* ride;
        bool imperial;
        const char* name;
    };
    std::vector<Scene> scenes{{ls::Layout::Cycling, &ls::long_ride(), false, "long ride"},
                              {ls::Layout::Cycling, &ls::long_ride(), true, "long ride imperial"}};
    for (const auto layout : {ls::Layout::Cycling, ls::Layout::Motorsport})
        for (const auto values : ls::kEveryValues)
            scenes.push_back({layout, &ls::ride_of(layout, values), ls::imperial(values), ls::kValuesNames[std::size_t(values)]});
    int figures = 0;
    for (const auto& scene : scenes)
        for (const auto& e : ls::every_element(scene.layout)) {
            const auto drawn = measures::draw_element(e, kEditorial, *scene.ride, shape(), false, scene.imperial);
            if (!drawn) continue;
            const auto& ops = drawn->frame->ops();
            // The rule and its stroke: straight strokes across, and the casing laid under them.
            std::vector<std::uint32_t> rule;
            int rule_y = -1;
            for (const auto& op : ops) {
                if (op.kind != K::Stroke || op.run || op.pixels.empty()) continue;
                const auto b = measures::box_of(op, W);
                if (b.x1 - b.x0 < 8 || b.y1 - b.y0 > 10 || 4 * (b.y1 - b.y0) > b.x1 - b.x0) continue;
                rule.insert(rule.end(), op.pixels.begin(), op.pixels.end());
                if (!op.underlay) rule_y = int(b.y0 + b.y1) / 2;
            }
            if (rule_y < 0) continue;
            for (const auto& text : ops) {
                if ((text.kind != K::Text && text.kind != K::TextOutline) || !text.run || text.pixels.empty()) continue;
                if (int(measures::box_of(text, W).y0) <= rule_y) continue;  // the label over the rule
                figures += text.kind == K::Text;
                const int clear = clear_between(text.pixels, rule, W, H, least_gap);
                if (std::getenv("FINE_MARKS_DUMP"))
                    fmt::print("editorial figure {} {} '{}' {}\n", scene.name, layout::stored_name(e.overlay_type),
                               text.run->content, clear);
                EXPECT_GE(clear, least_gap) << scene.name << " " << layout::stored_name(e.overlay_type) << ": "
                                            << measures::describe(text, W) << " against the rule above it";
            }
        }
    EXPECT_GT(figures, 0) << "no editorial readout drew figures under a rule";
}

// Every look's Time in Zones rows give each zone's bar the length to read a share on at every
// shape: the bar of a zone holding all the ride's time, and the track of an empty zone, run at
// least 64 px at 1080 lines (the names, times and shares took the row at 9:16 and 1:1, leaving
// bars of 12-16 px); and each zone's name keeps 4 px from its bar, casings included (the rims of
// "Endurance" and its track stood 2 px apart, the LED look's ran into its lamps' casing).
TEST_P(FineMarksTest, EveryTimeInZonesBarIsLongEnoughToReadAShare) {
    const int W = shape().width, H = shape().height;
    const int least = int(std::ceil(64.0 * double(std::min(W, H)) / 1080.0 - 1e-9));
    const int least_gap = measures::readers_gap(W, H);
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
        for (const auto values : {ls::Values::Sample, ls::Values::PeakImperial}) {
            const auto drawn = time_in_zones_drawn(look, values, shape());
            ASSERT_TRUE(drawn) << ls::kLookNames[look];
            const std::string what = fmt::format("{} {}", ls::kLookNames[look], ls::kValuesNames[std::size_t(values)]);
            const auto& ops = drawn->frame->ops();
            for (std::size_t zone = 1; zone <= drawing::power_graph::zones::POWER_ZONES.size(); ++zone) {
                // The row's zone label (the leftmost, a big current-zone figure stands right of the rows).
                const std::string label = fmt::format("Z{}", zone);
                std::optional<drawing::PixelBox> at;
                for (const auto& op : ops)
                    if (op.kind == K::Text && !op.underlay && op.run && op.run->content == label && !op.pixels.empty()) {
                        const auto b = measures::box_of(op, W);
                        if (!at || b.x0 < at->x0) at = b;
                    }
                ASSERT_TRUE(at) << what << ": no " << label;
                const int middle = int(at->y0 + at->y1) / 2, tall = int(at->y1 - at->y0);
                // The bar: the shapes after the label on its line (track, lamps, fill, glow).
                int x0 = W, x1 = 0;
                std::vector<std::uint32_t> bar;
                for (const auto& op : ops) {
                    if ((op.kind != K::Fill && op.kind != K::Stroke) || op.pixels.empty()) continue;
                    const auto b = measures::box_of(op, W);
                    if (int(b.y0) > middle || int(b.y1) <= middle || int(b.y1 - b.y0) > 2 * tall + 2 || b.x0 < at->x1) continue;
                    bar.insert(bar.end(), op.pixels.begin(), op.pixels.end());
                    if (!op.underlay) x0 = std::min(x0, int(b.x0)), x1 = std::max(x1, int(b.x1));
                }
                if (std::getenv("FINE_MARKS_DUMP")) fmt::print("tiz bar {} {} {}\n", what, label, x1 - x0);
                EXPECT_GE(x1 - x0, least) << what << ": " << label << "'s bar";
                // The zone's name as drawn (its outline and casing too), where the look names the zones.
                const std::string_view name = drawing::power_graph::zones::POWER_ZONES[zone - 1].name;
                std::vector<std::uint32_t> named;
                for (const auto& op : ops)
                    if (op.run && op.run->content == name) named.insert(named.end(), op.pixels.begin(), op.pixels.end());
                if (named.empty()) continue;
                const int clear = clear_between(named, bar, W, H, least_gap);
                if (std::getenv("FINE_MARKS_DUMP")) fmt::print("tiz name {} {} {}\n", what, name, clear);
                EXPECT_GE(clear, least_gap) << what << ": " << name << " against its bar";
            }
        }
}

// The cyberpunk look's rows of segments and dots (its readouts, averages, clock, W'bal, training
// stress, normalized power, time in zones, power zones card and segment cards) read as a row on
// their see-through plate over any footage: every unlit segment stands 3:1 apart from the plate
// around the row, and keeps 2 px at 1080 lines from every text of its element.
TEST_P(FineMarksTest, EveryUnlitCyberpunkSegmentStandsOutOnItsPlateOverEveryFootage) {
    const auto look = ls::look_named("cyberpunk");
    ASSERT_LT(look, std::size(ls::kLookNames));
    const int W = shape().width, H = shape().height;
    // The faint white of an unlit segment (its track; the segment cards' is fainter yet), or the
    // light grey that fills one too small to hold a track.
    const auto unlit = [](const measures::OpInk& op) {
        if (op.kind != K::Fill || op.underlay || op.pixels.empty()) return false;
        const auto& c = op.colour;
        const bool track = c.r > 0.99f && c.g > 0.99f && c.b > 0.99f &&
                           (std::fabs(op.colour_alpha - 0.15f) < 2e-3f || std::fabs(op.colour_alpha - 0.12f) < 2e-3f);
        const auto solid = drawing::kUnlitSegmentEdge;
        const bool small = std::fabs(c.r - solid.r) < 2e-3f && std::fabs(c.g - solid.g) < 2e-3f &&
                           std::fabs(c.b - solid.b) < 2e-3f && op.colour_alpha > 0.99f;
        return track || small;
    };
    const int least_gap = int(std::ceil(2.0 * double(std::min(W, H)) / 1080.0 - 1e-9));
    // The sample's 1061 W lights the whole power zones card: at 210 W of the 250 W FTP its ramp
    // starts and half its cells are unlit.
    ls::Ride tempo = ls::cycling_ride();
    tempo.sample.power_w = 210;
    int segments = 0;
    for (const auto layout : {ls::Layout::Cycling, ls::Layout::Motorsport})
        for (const auto& e : ls::every_element(layout)) {
            // The compass's ticks are held with its dial, the elevation graph's profile ahead below.
            if (e.overlay_type == layout::OverlayType::Compass || e.overlay_type == layout::OverlayType::ElevationGraph) continue;
            auto element = e;
            element.visible = true;
            const ls::Ride& ride = layout == ls::Layout::Motorsport                    ? ls::motorsport_ride()
                                   : e.overlay_type == layout::OverlayType::PowerZones ? tempo
                                                                                       : ls::cycling_ride();
            const auto drawn = measures::draw_element(element, look, ride, shape());
            if (!drawn) continue;
            const auto& ops = drawn->frame->ops();
            bool any = false;
            for (const auto& op : ops) {
                if (!unlit(op)) continue;
                const auto box = measures::box_of(op, W);
                // Elements that draw a plate or a track in the same faint white: a segment is small.
                if (int(box.x1) - int(box.x0) > 40 || int(box.y1) - int(box.y0) > 40) continue;
                any = true;
                ++segments;
                // The row: the shapes standing on the segment's base (its neighbours lit and
                // unlit, its edge), read across the segment's own width.
                const auto row = [box, W](const measures::OpInk& o) {
                    if (o.underlay || o.kind == K::Text || o.pixels.empty()) return false;
                    const auto b = measures::box_of(o, W);
                    const int base = std::abs(int(b.y1) - int(box.y1)), tall = int(b.y1) - int(b.y0);
                    return base <= 1 && tall <= 4 * (int(box.y1) - int(box.y0)) + 2;
                };
                std::vector<std::uint32_t> own;
                for (const auto& o : ops)
                    if (shapes_on(box, W)(o)) own.insert(own.end(), o.pixels.begin(), o.pixels.end());
                for (const auto& text : ops) {
                    if (text.kind != K::Text || text.underlay || text.pixels.empty()) continue;
                    EXPECT_GE(clear_between(text.pixels, own, W, H, least_gap), least_gap)
                        << "element " << int(e.overlay_type) << " segment " << measures::describe(op, W) << " and "
                        << measures::describe(text, W);
                }
                for (const auto b : ls::kBackdrops) {
                    const double c = bar_outline_contrast(*drawn, W, H, box, b, row);
                    if (std::getenv("FINE_MARKS_DUMP"))
                        fmt::print("cyber segment {} {} {} {:.2f}\n", int(e.overlay_type), measures::describe(op, W), int(b), c);
                    EXPECT_GE(c, kLeastContrast) << "element " << int(e.overlay_type) << " segment " << measures::describe(op, W)
                                                 << " over " << ls::kBackdropNames[std::size_t(b)];
                }
            }
            if (any)
                corvanta::testing::write_review_png_over(
                    fmt::format("cyber_segments_{}_{}.png", int(e.overlay_type), ls::kShapeNames[GetParam()]), drawn->rgba, W, H,
                    {236, 238, 242});
        }
    EXPECT_GT(segments, 0) << "no unlit segment drawn";
}

// The cyberpunk clock's lit dots stand apart from its unlit ones over any footage: the median of
// the lit dots' faces at least 1.5:1 lighter than the unlit dots' light edges (lit in the grey of
// those edges, the row read as all lit or all unlit once a dot is a few pixels wide).
TEST_P(FineMarksTest, TheCyberpunkClocksLitDotsStandApartFromItsUnlitOnes) {
    const auto look = ls::look_named("cyberpunk");
    ASSERT_LT(look, std::size(ls::kLookNames));
    const int W = shape().width, H = shape().height;
    const auto element = shown_element(ls::Layout::Cycling, layout::OverlayType::Clock);
    ASSERT_TRUE(element);
    const auto drawn = measures::draw_element(*element, look, ls::cycling_ride(), shape());
    ASSERT_TRUE(drawn);
    std::vector<std::uint32_t> lit, edges;
    for (const auto& op : drawn->frame->ops()) {
        if (op.underlay || op.pixels.empty() || op.kind == K::Text) continue;
        const auto b = measures::box_of(op, W);
        if (b.x1 - b.x0 > 20 || b.y1 - b.y0 > 20) continue;  // a dot, not the plate
        const auto& c = op.colour;
        const auto edge = drawing::kUnlitSegmentEdge;
        if (op.kind == K::Stroke && std::fabs(c.r - edge.r) < 2e-3f && std::fabs(c.b - edge.b) < 2e-3f)
            edges.insert(edges.end(), op.core.begin(), op.core.end());
        else if (op.kind == K::Fill && op.colour_alpha > 0.99f &&
                 !(std::fabs(c.r - edge.r) < 2e-3f && std::fabs(c.b - edge.b) < 2e-3f))
            lit.insert(lit.end(), op.core.begin(), op.core.end());
    }
    // The sheet's clock stands at :40, two thirds of its row lit.
    ASSERT_FALSE(lit.empty());
    ASSERT_FALSE(edges.empty());
    for (const auto b : ls::kBackdrops) {
        std::vector<double> on, off;
        for (const auto p : lit) on.push_back(lum_over(drawn->rgba, W, H, p, b));
        for (const auto p : edges) off.push_back(lum_over(drawn->rgba, W, H, p, b));
        const double c = measures::contrast_ratio(median(std::move(on)), median(std::move(off)));
        if (std::getenv("FINE_MARKS_DUMP")) fmt::print("cyber clock dots {} {:.2f}\n", int(b), c);
        EXPECT_GE(c, 1.5) << "over " << ls::kBackdropNames[std::size_t(b)];
    }
}

// The cyberpunk elevation profile still ahead of the rider reads over any footage: each of its
// bars stands 3:1 apart from the plate around it over dark, grey and bright pictures, and reads
// hollow beside the solid bars already ridden (its middle darker than its edge, where a ridden
// bar's face is one light colour).
TEST_P(FineMarksTest, TheCyberpunkElevationProfileAheadStandsOutOverEveryFootage) {
    const auto look = ls::look_named("cyberpunk");
    ASSERT_LT(look, std::size(ls::kLookNames));
    const int W = shape().width, H = shape().height;
    const auto element = shown_element(ls::Layout::Cycling, layout::OverlayType::ElevationGraph);
    ASSERT_TRUE(element);
    // The faint white track of a bar ahead, and the light face of one ridden.
    const auto ahead = [](const measures::OpInk& op) {
        return op.kind == K::Fill && !op.underlay && !op.pixels.empty() && op.colour.r > 0.99f && op.colour.g > 0.99f &&
               op.colour.b > 0.99f && std::fabs(op.colour_alpha - 0.15f) < 2e-3f;
    };
    const auto ridden = [](const measures::OpInk& op) {
        return op.kind == K::Fill && !op.underlay && !op.pixels.empty() && std::fabs(op.colour.r - 0.722f) < 2e-3f &&
               op.colour_alpha > 0.99f;
    };
    for (const auto* ride : {&ls::cycling_ride(), &ls::long_ride()}) {
        const auto drawn = measures::draw_element(*element, look, *ride, shape());
        ASSERT_TRUE(drawn);
        const std::string what = ride == &ls::long_ride() ? "long_ride" : "sample";
        corvanta::testing::write_review_png_over(fmt::format("cyber_elevation_{}_{}.png", what, ls::kShapeNames[GetParam()]),
                                                 drawn->rgba, W, H, {236, 238, 242});
        const auto& ops = drawn->frame->ops();
        // The luminance of a bar's middle column, inside its edge, laid over the backdrop.
        const auto middle = [&](const drawing::PixelBox& box, ls::Backdrop b) {
            std::vector<double> lum;
            const int x = int(box.x0 + box.x1) / 2;
            for (int y = int(box.y0) + 3; y + 3 < int(box.y1); ++y)
                lum.push_back(lum_over(drawn->rgba, W, H, std::uint32_t(y) * std::uint32_t(W) + std::uint32_t(x), b));
            return lum.empty() ? std::optional<double>{} : std::optional<double>{median(std::move(lum))};
        };
        const auto edge = [&](const drawing::PixelBox& box, ls::Backdrop b) {
            std::vector<double> lum;
            for (int y = int(box.y0) + 3; y + 3 < int(box.y1); ++y)
                lum.push_back(lum_over(drawn->rgba, W, H, std::uint32_t(y) * std::uint32_t(W) + std::uint32_t(box.x0), b));
            return lum.empty() ? std::optional<double>{} : std::optional<double>{median(std::move(lum))};
        };
        int bars = 0, faces = 0;
        for (const auto& op : ops) {
            if (ridden(op)) {
                const auto box = measures::box_of(op, W);
                for (const auto b : ls::kBackdrops) {
                    const auto in = middle(box, b), side = edge(box, b);
                    if (!in || !side) continue;
                    ++faces;
                    // One light face: its middle no darker than its edge.
                    EXPECT_GE(*in, *side * 0.9) << what << " ridden bar " << measures::describe(op, W);
                }
            }
            if (!ahead(op)) continue;
            ++bars;
            const auto box = measures::box_of(op, W);
            for (const auto b : ls::kBackdrops) {
                const double c = bar_outline_contrast(*drawn, W, H, box, b, shapes_on(box, W));
                if (std::getenv("FINE_MARKS_DUMP"))
                    fmt::print("cyber elevation {} {} {} {:.2f}\n", what, measures::describe(op, W), int(b), c);
                EXPECT_GE(c, kLeastContrast)
                    << what << " bar ahead " << measures::describe(op, W) << " over " << ls::kBackdropNames[std::size_t(b)];
                const auto in = middle(box, b), side = edge(box, b);
                if (!in || !side) continue;
                // Hollow: the middle at least 1.5 times darker than the light edge.
                EXPECT_GE(measures::contrast_ratio(*side, *in), 1.5)
                    << what << " bar ahead " << measures::describe(op, W) << " over " << ls::kBackdropNames[std::size_t(b)];
                EXPECT_GT(*side, *in) << what << " bar ahead " << measures::describe(op, W);
            }
        }
        EXPECT_GT(bars, 0) << what << ": no bar ahead drawn";
        if (ride == &ls::cycling_ride()) {
            EXPECT_GT(faces, 0) << what << ": no ridden bar drawn";
        }
    }
}

// The cyberpunk segment banner's climb profile reads over any footage, from its first bar: each
// bar stands 3:1 apart from the card around it over dark, grey and bright pictures (its first
// bars, at 0.3 of the orange, sank into the card over sky and snow).
TEST_P(FineMarksTest, TheCyberpunkBannerProfileStandsOutOverEveryFootage) {
    const auto look = ls::look_named("cyberpunk");
    ASSERT_LT(look, std::size(ls::kLookNames));
    const int W = shape().width, H = shape().height;
    const auto element = shown_element(ls::Layout::Cycling, layout::OverlayType::SegmentBanner);
    ASSERT_TRUE(element);
    // The profile's bars: narrow upright fills in the look's orange or cyan.
    const auto is_bar = [W, H](const measures::OpInk& op) {
        if (op.kind != K::Fill || op.underlay || op.pixels.empty()) return false;
        const auto near = [&](float r, float g, float b) {
            return std::fabs(op.colour.r - r) < 2e-3f && std::fabs(op.colour.g - g) < 2e-3f && std::fabs(op.colour.b - b) < 2e-3f;
        };
        const auto b = measures::box_of(op, W);
        // Not the card's accent strips down its left side, as tall as the card.
        return (near(1.0f, 0.42f, 0.165f) || near(0.4f, 0.83f, 0.88f)) && b.x1 - b.x0 < b.y1 - b.y0 && b.x1 - b.x0 <= 40 &&
               int(b.y1 - b.y0) <= std::min(W, H) / 20;
    };
    for (const bool long_names : {false, true}) {
        const auto drawn = measures::draw_element(*element, look, ls::cycling_ride(), shape(), long_names);
        ASSERT_TRUE(drawn);
        int bars = 0;
        for (const auto& op : drawn->frame->ops()) {
            if (!is_bar(op)) continue;
            ++bars;
            const auto box = measures::box_of(op, W);
            for (const auto b : ls::kBackdrops) {
                const double c = bar_outline_contrast(*drawn, W, H, box, b, shapes_on(box, W));
                if (std::getenv("FINE_MARKS_DUMP"))
                    fmt::print("cyber banner {} {} {:.2f}\n", measures::describe(op, W), int(b), c);
                EXPECT_GE(c, kLeastContrast) << "banner bar " << measures::describe(op, W) << " over "
                                             << ls::kBackdropNames[std::size_t(b)] << (long_names ? " (long names)" : "");
            }
        }
        EXPECT_GT(bars, 0) << "the banner drew no profile";
    }
}

// The gradient-ring and LED power cards' zone bars read on their card over any footage: each of
// the seven, lit or not, stands 3:1 apart from the card around it over dark, grey and bright
// pictures (their unlit bars, a zone's colour at 0.12 or 0.2, sank into the card).
TEST_P(FineMarksTest, TheGradientRingAndLedZoneCardsBarsStandOutOverEveryFootage) {
    const int W = shape().width, H = shape().height;
    const auto zones = shown_element(ls::Layout::Cycling, layout::OverlayType::PowerZones);
    ASSERT_TRUE(zones);
    ls::Ride tempo = ls::cycling_ride();
    tempo.sample.power_w = 210;
    for (const auto* ride : {&ls::cycling_ride(), static_cast<const ls::Ride*>(&tempo)})
        for (const char* name : {"gradient_ring", "segmented_led"}) {
            const auto look = ls::look_named(name);
            ASSERT_LT(look, std::size(ls::kLookNames));
            const auto drawn = measures::draw_element(*zones, look, *ride, shape());
            ASSERT_TRUE(drawn) << name;
            const std::string what = fmt::format("{} at {} W", name, ride->sample.power_w.value_or(0));
            const auto& ops = drawn->frame->ops();
            // The lamps above the rider's zone are the look's unlit lamps, in no zone's colour.
            const auto bars = zone_bar_boxes(ops, W);
            ASSERT_FALSE(bars.empty()) << what;
            for (std::size_t i = 0; i < bars.size(); ++i)
                for (const auto b : ls::kBackdrops) {
                    const double c = bar_outline_contrast(*drawn, W, H, bars[i], b, shapes_on(bars[i], W));
                    if (std::getenv("FINE_MARKS_DUMP")) fmt::print("zone card bar {} {} {} {:.2f}\n", what, i + 1, int(b), c);
                    EXPECT_GE(c, kLeastContrast) << what << ": bar " << i + 1 << " over " << ls::kBackdropNames[std::size_t(b)];
                }
        }
}

// The gradient-ring readouts' labels and units, beside their ring, keep 4 px at 1080 lines from
// their ring's plate and from everything the readouts around them draw: at the sheet's values in
// both unit systems and far into a long ride, whose rings widen for "100.0".
TEST_P(FineMarksTest, TheGradientRingTextsKeepClearOfTheRings) {
    const auto look = ls::look_named("gradient_ring");
    ASSERT_LT(look, std::size(ls::kLookNames));
    const int W = shape().width, H = shape().height;
    const int least = measures::readers_gap(W, H);
    // The ring's plate: the dark see-through disc under it.
    const auto is_plate = [W](const measures::OpInk& op) {
        if (op.kind != K::Fill || op.underlay || op.pixels.empty()) return false;
        const auto b = measures::box_of(op, W);
        const int w = int(b.x1) - int(b.x0), h = int(b.y1) - int(b.y0);
        return op.colour.r < 0.01f && op.colour.g < 0.01f && op.colour.b < 0.01f && std::fabs(op.colour_alpha - 0.6f) < 2e-3f &&
               w >= 10 && std::abs(w - h) <= 2;
    };
    const auto near = [W, H](const std::vector<std::uint32_t>& a, const std::vector<std::uint8_t>& in_b, int most) {
        int fewest = most + 1;
        for (const auto p : a) {
            const int x = int(p % std::uint32_t(W)), y = int(p / std::uint32_t(W));
            for (int dy = -most - 1; dy <= most + 1; ++dy)
                for (int dx = -most - 1; dx <= most + 1; ++dx) {
                    const int u = x + dx, v = y + dy;
                    if (u < 0 || v < 0 || u >= W || v >= H || !in_b[std::size_t(v) * W + u]) continue;
                    fewest = std::min(fewest, std::max(std::abs(dx), std::abs(dy)) - 1);
                }
        }
        return fewest;
    };
    struct Case {
        const ls::Ride* ride;
        bool imperial;
        const char* name;
    };
    const Case cases[] = {{&ls::cycling_ride(), false, "sample"},
                          {&ls::ride_of(ls::Layout::Cycling, ls::Values::PeakImperial), true, "peak imperial"},
                          {&ls::ride_of(ls::Layout::Cycling, ls::Values::PeakMetric), false, "peak metric"},
                          {&ls::long_ride(), false, "long ride"}};
    int rings = 0;
    for (const auto& c : cases) {
        std::vector<measures::ElementDrawing> drawings;
        std::vector<layout::OverlayType> types;
        for (auto element : ls::every_element(ls::Layout::Cycling)) {
            element.visible = true;
            auto drawn = measures::draw_element(element, look, *c.ride, shape(), false, c.imperial);
            if (!drawn) continue;
            drawings.push_back(std::move(*drawn));
            types.push_back(element.overlay_type);
        }
        for (std::size_t a = 0; a < drawings.size(); ++a) {
            const auto& ops = drawings[a].frame->ops();
            const auto plate = std::find_if(ops.begin(), ops.end(), is_plate);
            if (plate == ops.end()) continue;
            ++rings;
            const auto disc = measures::box_of(*plate, W);
            std::vector<std::uint8_t> own_plate(std::size_t(W) * H, 0), others(std::size_t(W) * H, 0);
            for (const auto p : plate->pixels) own_plate[p] = 1;
            for (std::size_t b = 0; b < drawings.size(); ++b)
                if (b != a)
                    for (const auto& op : drawings[b].frame->ops())
                        for (const auto p : op.pixels) others[p] = 1;
            for (const auto& text : ops) {
                if (text.kind != K::Text || text.underlay || text.pixels.empty()) continue;
                const auto t = measures::box_of(text, W);
                // The value inside the ring is held by its own checks.
                if (t.x0 < disc.x1) continue;
                const std::string what = fmt::format("{}: element {} {}", c.name, int(types[a]), measures::describe(text, W));
                EXPECT_GE(near(text.pixels, own_plate, least), least) << what << " against its ring's plate";
                EXPECT_GE(near(text.pixels, others, least), least) << what << " against the readouts around it";
            }
        }
    }
    EXPECT_GT(rings, 0) << "no gradient ring drawn";
}

// The gradient-ring look's Time in Zones rows on its see-through card: every zone's track, a zone
// with no time as well as a full one, reads as a track over dark, grey and bright footage: its
// track, edge and casing stand 3:1 apart from what lies around them.
TEST_P(FineMarksTest, EveryGradientRingTimeInZonesTrackStandsOutOverEveryFootage) {
    const auto look = ls::look_named("gradient_ring");
    ASSERT_LT(look, std::size(ls::kLookNames));
    const int W = shape().width, H = shape().height;
    const auto elements = ls::every_element(ls::Layout::Cycling);
    const auto tiz = std::find_if(elements.begin(), elements.end(),
                                  [](const auto& e) { return e.overlay_type == layout::OverlayType::TimeInZones; });
    ASSERT_NE(tiz, elements.end());
    // The rows' faint tinted track: a low fill, wider than tall.
    const auto is_track = [W](const measures::OpInk& op) {
        if (op.kind != K::Fill || op.underlay || op.pixels.empty() || std::fabs(op.colour_alpha - 0.12f) > 2e-3f) return false;
        const auto b = measures::box_of(op, W);
        return int(b.x1) - int(b.x0) > int(b.y1) - int(b.y0);
    };
    for (const auto values : {ls::Values::Sample, ls::Values::PeakImperial}) {
        auto element = *tiz;
        element.visible = true;
        const auto drawn =
            measures::draw_element(element, look, ls::ride_of(ls::Layout::Cycling, values), shape(), false, ls::imperial(values));
        ASSERT_TRUE(drawn);
        const std::string what = ls::kValuesNames[std::size_t(values)];
        expect_every_track_stands_out(*drawn, W, H, is_track, what);
    }
}

// The compass's point under its degrees reads as the heading, not as one more of the card's
// letters: in every look's dial (ticked, ring, lamp and rose) it stands nearer the degrees than any
// cardinal letter, a reader's gap under them, lit as the degrees are, well apart from the card's
// grey letters (over dark footage: 75 degrees reads "E" under "75°" beside the card's own "E"; on
// the small ring dial it stood nearer the card's "W" than its degrees).
TEST_P(FineMarksTest, TheCompassPointReadsAsTheHeading) {
    const int W = shape().width, H = shape().height;
    const int least_gap = measures::readers_gap(W, H);
    const auto c = shown_element(ls::Layout::Cycling, layout::OverlayType::Compass);
    ASSERT_TRUE(c);
    const auto& element = *c;
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
        for (const auto values : ls::kEveryValues) {
            const auto drawn = measures::draw_element(element, look, ls::ride_of(ls::Layout::Cycling, values), shape(), false,
                                                      ls::imperial(values));
            ASSERT_TRUE(drawn);
            const auto& ops = drawn->frame->ops();
            const std::string_view own = ls::kLookNames[look];
            const std::string what = fmt::format("{} {}", own, ls::kValuesNames[std::size_t(values)]);
            // Drawn in order: the card's letters, the degrees, then the point.
            std::vector<const measures::OpInk*> letters;
            const measures::OpInk *degrees = nullptr, *point = nullptr;
            for (const auto& op : ops) {
                if (op.kind != K::Text || op.underlay || !op.run || op.pixels.empty()) continue;
                if (degrees) {
                    point = &op;
                    break;
                }
                if (op.run->content.ends_with("\u00B0"))
                    degrees = &op;
                else
                    letters.push_back(&op);
            }
            ASSERT_TRUE(degrees && point) << what << ": no degrees with their point";
            // The letter a point of one letter names gives way to it on every dial, and a small dial's
            // letter nearest the point too; one with room keeps the rest of its card.
            const bool named =
                point->run->content.size() == 1 && std::string_view("NESW").find(point->run->content) != std::string_view::npos;
            if (named)
                ASSERT_EQ(letters.size(), 3u) << what;
            else if (GetParam() == 0)
                ASSERT_EQ(letters.size(), 4u) << what;
            else
                ASSERT_TRUE(letters.size() == 4u || letters.size() == 3u) << what << ": " << letters.size() << " letters";
            // Pixels clear, up to a few gaps: farther than that reads apart.
            const auto apart = [&](const measures::OpInk& a, const measures::OpInk& b) {
                return clear_between(a.pixels, b.pixels, W, H, 6 * least_gap);
            };
            const int to_degrees = apart(*point, *degrees);
            EXPECT_GE(to_degrees, least_gap)
                << what << ": " << measures::describe(*point, W) << " under " << measures::describe(*degrees, W);
            for (const auto* letter : letters)
                EXPECT_LT(to_degrees, apart(*point, *letter)) << what << ": " << measures::describe(*point, W) << " nearer "
                                                              << measures::describe(*letter, W) << " than its degrees";
            const auto brightness = [&](const measures::OpInk& op) {
                std::vector<double> l;
                for (const auto p : op.core) l.push_back(lum_over(drawn->rgba, W, H, p, ls::Backdrop::Dark));
                return median(l);
            };
            const double lit = brightness(*point);
            if (std::getenv("FINE_MARKS_DUMP")) fmt::print("compass point {} {:.3f}\n", what, lit);
            for (const auto* letter : letters) {
                if (letter->run->content == "N") continue;  // the accent's
                EXPECT_GE(measures::contrast_ratio(lit, brightness(*letter)), 1.5)
                    << what << ": " << measures::describe(*point, W) << " as dim as " << measures::describe(*letter, W);
            }
        }
}

// The segment result cards' small words read on what lies right behind them: the comparison pill's
// "vs PR" label on its pill and the ribbon's "Personal Best" on its band stand 3:1 apart from the
// pixels around their letters, over dark, grey and bright footage, in both unit systems, at every
// shape and on a small 960 x 540 frame (the label, its pill's colour at 0.7 on that colour at
// 0.18 over a card that bright footage shows through, sank into its pill on the small frame).
TEST_P(FineMarksTest, TheResultCardsSmallWordsStandOutOnTheirPillAndRibbon) {
    const auto element = shown_element(ls::Layout::Cycling, layout::OverlayType::SegmentResult);
    ASSERT_TRUE(element);
    constexpr ls::Shape kSmall{960, 540};
    bool pill_drawn = false, ribbon_drawn = false;
    for (const ls::Shape frame : {shape(), kSmall}) {
        if (GetParam() != 0 && frame.width == kSmall.width && frame.height == kSmall.height) continue;
        for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
            for (const bool imperial : {true, false}) {
                const auto drawn = measures::draw_element(*element, look, ls::cycling_ride(), frame, false, imperial);
                ASSERT_TRUE(drawn);
                const auto& ops = drawn->frame->ops();
                for (std::size_t i = 0; i < ops.size(); ++i) {
                    if (!ops[i].mark || !ops[i].run) continue;
                    const auto& text = ops[i].run->content;
                    if (text != "vs PR" && text != "Personal Best") continue;
                    (text == "vs PR" ? pill_drawn : ribbon_drawn) = true;
                    for (const auto b : ls::kBackdrops) {
                        const double c = measures::mark_contrast(drawn->rgba, frame.width, frame.height, ops, i, b).value_or(0.0);
                        if (std::getenv("FINE_MARKS_DUMP"))
                            fmt::print("result {} {}x{} {} {} {:.2f} {}\n", ls::kLookNames[look], frame.width, frame.height, text,
                                       int(b), c, measures::describe(ops[i], frame.width));
                        EXPECT_GE(c, kLeastContrast)
                            << ls::kLookNames[look] << " " << frame.width << "x" << frame.height << " \"" << text << "\" "
                            << (imperial ? "imperial" : "metric") << " over " << ls::kBackdropNames[std::size_t(b)];
                    }
                }
            }
    }
    EXPECT_TRUE(pill_drawn) << "no result card drew its \"vs PR\" pill";
    EXPECT_TRUE(ribbon_drawn) << "no result card drew its \"Personal Best\" ribbon";
}

// Each shape's small file: 960 x 540, 540 x 960, 540 x 540.
ls::Shape small_of(ls::Shape s) { return {s.width / 2, s.height / 2}; }

// The box of what a drawing covers past a faint glow; empty when it covers nothing.
drawing::PixelBox covered(const std::vector<std::uint8_t>& rgba, ls::Shape frame) {
    drawing::PixelBox ink{~0u, ~0u, 0, 0};
    for (std::uint32_t p = 0; p < std::uint32_t(frame.width) * std::uint32_t(frame.height); ++p)
        if (rgba[std::size_t(p) * 4 + 3] >= 40) {
            const std::uint32_t x = p % std::uint32_t(frame.width), y = p / std::uint32_t(frame.width);
            ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1), std::max(ink.y1, y + 1)};
        }
    return ink;
}

// The result card of every look on a small file of each shape keeps the size it has at 1080 lines
// where nothing stands around it, within a tenth, and reads: every text stands 3:1 apart from the
// pixels around its letters over dark, grey and bright footage, and each text with a capital or a
// figure is at least 6 px tall, in both unit systems, with long names too (halved with the frame,
// their headlines, names, "vs PR" and ribbons stood 5 px tall; the gradient ring's violet
// headline, the LED's "VS PR" and the cyberpunk's grey labels sank into their cards).
TEST_P(FineMarksTest, TheResultCardsReadOnASmallFrame) {
    if (GetParam() != 0) {
        GTEST_SKIP() << "an upright or square small file draws its texts at the least size of 540 lines, 4.5 px capitals, "
                        "under the 6 px held here";
    }
    const auto element = shown_element(ls::Layout::Cycling, layout::OverlayType::SegmentResult);
    ASSERT_TRUE(element);
    const ls::Shape small = small_of(shape());
    constexpr int kLeastInk = 6;
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
        for (const bool imperial : {true, false})
            for (const bool long_names : {false, true}) {
                const std::string_view name = ls::kLookNames[look];
                const auto drawn = measures::draw_element(*element, look, ls::cycling_ride(), small, long_names, imperial);
                ASSERT_TRUE(drawn) << name;
                const auto large = measures::draw_element(*element, look, ls::cycling_ride(), shape(), long_names, imperial);
                ASSERT_TRUE(large) << name;
                const auto card = covered(drawn->rgba, small), at_1080 = covered(large->rgba, shape());
                for (const auto& [got, want, side] : {std::tuple{card.x1 - card.x0, at_1080.x1 - at_1080.x0, "wide"},
                                                     std::tuple{card.y1 - card.y0, at_1080.y1 - at_1080.y0, "tall"}})
                    EXPECT_NEAR(double(got), double(want), 0.1 * double(want))
                        << name << " " << small.width << "x" << small.height << (imperial ? " imperial" : " metric")
                        << (long_names ? " long names" : "") << ": the card stands " << got << " px " << side << ", " << want
                        << " px at " << shape().width << "x" << shape().height;
                const auto& ops = drawn->frame->ops();
                int texts = 0;
                for (std::size_t i = 0; i < ops.size(); ++i) {
                    if (!ops[i].mark || !ops[i].run || ops[i].pixels.empty()) continue;
                    ++texts;
                    const auto& text = ops[i].run->content;
                    const auto what = fmt::format("{} {}x{} {}{} {}", name, small.width, small.height,
                                                  imperial ? "imperial" : "metric", long_names ? " long names" : "",
                                                  measures::describe(ops[i], small.width));
                    const auto box = measures::box_of(ops[i], small.width);
                    const bool tall =
                        std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isupper(c) || std::isdigit(c); });
                    if (std::getenv("FINE_MARKS_DUMP")) fmt::print("small ink {} {}\n", what, int(box.y1) - int(box.y0));
                    if (tall) {
                        EXPECT_GE(int(box.y1) - int(box.y0), kLeastInk) << what;
                    }
                    for (const auto b : ls::kBackdrops) {
                        const double c =
                            measures::mark_contrast(drawn->rgba, small.width, small.height, ops, i, b).value_or(0.0);
                        if (std::getenv("FINE_MARKS_DUMP")) fmt::print("small {} over {} {:.2f}\n", what, int(b), c);
                        EXPECT_GE(c, kLeastContrast) << what << " over " << ls::kBackdropNames[std::size_t(b)];
                    }
                }
                EXPECT_GT(texts, 3) << name;
            }
}

// The card of the layout drawn in the look at that size and moment, and the pixels of the rest of
// the layout drawn without it: what the card covers (where the two pictures differ) and the clear
// pixels between that and the nearest ink of the rest, `most` + 1 when none lies within `most`
// (0 where they touch or overlap).
struct CardAmong {
    drawing::PixelBox card{~0u, ~0u, 0, 0};
    int clear = 0;
};
std::optional<CardAmong> card_among(ls::Layout layout, std::uint8_t look, ls::Values values, ls::Shape frame, int most,
                                    bool pixel_segment = false) {
    const auto& ride = ls::ride_of(layout, values);
    const auto with = ls::shown_elements(layout);
    auto without = with;
    for (auto& e : without)
        if (e.overlay_type == layout::OverlayType::SegmentResult) e.visible = false;
    const auto canvas = [&](std::vector<layout::OverlayElement> elements) {
        auto c = ls::canvas_for(std::move(elements), look, ride, frame, false, ls::imperial(values));
        if (pixel_segment) ls::use_pixel_segment_theme(c);
        return c;
    };
    const auto a = ls::render("with", canvas(with), ride, frame);
    const auto b = ls::render("without", canvas(without), ride, frame);
    if (!a || !b) return std::nullopt;
    const auto W = std::uint32_t(frame.width), H = std::uint32_t(frame.height);
    CardAmong out;
    for (std::uint32_t p = 0; p < W * H; ++p) {
        int d = 0;
        for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(int(a->rgba[p * 4 + k]) - int(b->rgba[p * 4 + k])));
        if (d < 24) continue;
        const std::uint32_t x = p % W, y = p / W;
        out.card = {std::min(out.card.x0, x), std::min(out.card.y0, y), std::max(out.card.x1, x + 1), std::max(out.card.y1, y + 1)};
    }
    if (out.card.x1 <= out.card.x0) return std::nullopt;
    out.clear = most + 1;
    const auto reach = std::uint32_t(most + 1);
    for (std::uint32_t y = out.card.y0 >= reach ? out.card.y0 - reach : 0; y < std::min(out.card.y1 + reach, H); ++y)
        for (std::uint32_t x = out.card.x0 >= reach ? out.card.x0 - reach : 0; x < std::min(out.card.x1 + reach, W); ++x) {
            if (b->rgba[(std::size_t(y) * W + x) * 4 + 3] < 40) continue;
            const int dx = x < out.card.x0 ? int(out.card.x0 - x) : (x >= out.card.x1 ? int(x - out.card.x1 + 1) : 0);
            const int dy = y < out.card.y0 ? int(out.card.y0 - y) : (y >= out.card.y1 ? int(y - out.card.y1 + 1) : 0);
            out.clear = std::min(out.clear, std::max(std::max(dx, dy) - 1, 0));
        }
    return out;
}

// On a small file of each shape the result card, grown toward its size at 1080 lines or for its
// texts, keeps clear of the other elements of the layout shown around it: 2 px of clear footage at
// least between what it covers and their ink, in every look, at the sample and the peak (grown
// as far amid them, the gradient ring's card covered the "T" of "LEFT", and the cyberpunk's and
// the LED's would have run over the Time in Zones and the progress card; at 1:1 the peak's wider
// Time in Zones came to touch the card where it stood). So it does of the Pixel Segment panel of
// the no-telemetry layout, which grows past its box for its words (at 960 x 540 the card's name
// stood on its border).
TEST_P(FineMarksTest, TheResultCardsKeepClearOfTheirNeighboursOnASmallFrame) {
    const ls::Shape small = small_of(shape());
    constexpr int kLeastClear = 2;
    for (const auto layout : {ls::Layout::Cycling, ls::Layout::NoTelemetry})
        for (std::uint8_t look = 0; look <= ls::kLookCount; ++look)
            for (const auto values : {ls::Values::Sample, ls::Values::PeakImperial}) {
                // One past the looks: the retro-pixel look with the Pixel Segment cards.
                const bool pixel_segment = look == ls::kLookCount;
                if (pixel_segment && layout != ls::Layout::NoTelemetry) continue;
                const std::uint8_t drawn = pixel_segment ? std::uint8_t(ls::look_named("retro_pixel")) : look;
                const auto got = card_among(layout, drawn, values, small, kLeastClear, pixel_segment);
                ASSERT_TRUE(got) << ls::kLookNames[drawn] << ": no card drawn";
                const auto& c = got->card;
                EXPECT_GE(got->clear, kLeastClear)
                    << ls::kLookNames[drawn] << (pixel_segment ? " (Pixel Segment) " : " ")
                    << ls::kLayoutNames[std::size_t(layout)] << " " << ls::kValuesNames[std::size_t(values)] << " " << small.width
                    << "x" << small.height << ": the card covers [" << c.x0 << "," << c.y0 << " .. " << c.x1 << "," << c.y1
                    << "], " << got->clear << " px clear of its neighbours' ink";
            }
}

// The cyberpunk Time in Zones plate holds its rows: no band across it without ink is taller than
// an eighth of the plate, in both unit systems, at the sample and at the peak (it ran on to the
// element's foot a quarter empty below its last row).
TEST_P(FineMarksTest, TheCyberpunkTimeInZonesPlateHoldsItsRows) {
    const int W = shape().width;
    auto element = shown_element(ls::Layout::Cycling, layout::OverlayType::TimeInZones);
    ASSERT_TRUE(element);
    element->visible = true;
    for (const auto values : ls::kEveryValues) {
        const auto drawn = measures::draw_element(*element, ls::look_named("cyberpunk"), ls::ride_of(ls::Layout::Cycling, values),
                                                  shape(), false, ls::imperial(values));
        ASSERT_TRUE(drawn);
        const auto& ops = drawn->frame->ops();
        const measures::OpInk* plate = nullptr;
        for (const auto& op : ops)
            if (op.kind == K::Fill && !op.underlay && std::fabs(op.colour_alpha - 0.6f) < 2e-3f && op.colour.r < 0.01f &&
                (!plate || op.pixels.size() > plate->pixels.size()))
                plate = &op;
        const std::string what = ls::kValuesNames[std::size_t(values)];
        ASSERT_TRUE(plate) << what;
        const auto box = measures::box_of(*plate, W);
        std::vector<bool> inked(box.y1 - box.y0, false);
        for (const auto& op : ops) {
            if (&op == plate || op.underlay) continue;
            for (const auto p : op.pixels) {
                const int x = int(p % std::uint32_t(W)), y = int(p / std::uint32_t(W));
                if (x >= int(box.x0) && x < int(box.x1) && y >= int(box.y0) && y < int(box.y1))
                    inked[std::size_t(y - int(box.y0))] = true;
            }
        }
        // Its texts keep a reader's gap from its sides.
        const int least_gap = measures::readers_gap(W, shape().height);
        for (const auto& op : ops) {
            if (op.kind != K::Text || !op.mark || !op.run || op.pixels.empty()) continue;
            const auto t = measures::box_of(op, W);
            if (std::getenv("FINE_MARKS_DUMP"))
                fmt::print("tiz {} {} left {} right {} top {} bottom {}\n", what, op.run->content, int(t.x0) - int(box.x0),
                           int(box.x1) - int(t.x1), int(t.y0) - int(box.y0), int(box.y1) - int(t.y1));
            EXPECT_GE(
                std::min({int(t.x0) - int(box.x0), int(box.x1) - int(t.x1), int(t.y0) - int(box.y0), int(box.y1) - int(t.y1)}),
                least_gap)
                << what << ": " << measures::describe(op, W) << " at the side of " << measures::describe(*plate, W);
        }
        int run = 0, longest = 0;
        for (const bool row : inked) longest = std::max(longest, run = row ? 0 : run + 1);
        EXPECT_LE(8 * longest, int(inked.size())) << what << ": " << longest << " of the plate's " << inked.size()
                                                  << " rows without ink in one band, " << measures::describe(*plate, W);
    }
}

// A line's pixels that no later mark covers (a trail over a route, a marker over its line)
// against the pixels around it that no mark paints (its casing, or the footage), over the
// backdrop; none when later marks cover all but a few of its pixels.
std::optional<double> uncovered_line_contrast(const measures::ElementDrawing& d, int width, int height, std::size_t line,
                                              ls::Backdrop backdrop) {
    const auto& ops = d.frame->ops();
    std::vector<std::uint8_t> taken(std::size_t(width) * height, 0), later(std::size_t(width) * height, 0);
    for (std::size_t j = 0; j < ops.size(); ++j)
        if (j == line || ops[j].mark)
            for (const auto p : ops[j].pixels) taken[p] = 1, later[p] = later[p] || j > line;
    std::vector<std::uint32_t> seen;
    for (const auto p : ops[line].core)
        if (!later[p]) seen.push_back(p);
    if (seen.size() < 20) return std::nullopt;
    return measures::ink_contrast(d.rgba, width, height, seen, ops[line].pixels, taken, backdrop);
}

// A map's route: its most opaque grey stroke, not a casing (a faint glow under it is another);
// none when it draws none.
std::optional<std::size_t> route_stroke(const std::vector<measures::OpInk>& ops) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const auto& op = ops[i];
        const auto c = op.colour;
        if (op.kind != K::Stroke || op.underlay || op.run || op.core.empty() || std::fabs(c.r - c.g) > 0.02f ||
            std::fabs(c.g - c.b) > 0.06f || c.r < 0.3f)
            continue;
        if (!found || c.a > ops[*found].colour.a) found = i;
    }
    return found;
}

// The modern look's maps, at the peak and at a sample: the route ahead of the rider (the
// motorsport layout's track map and the cycling layout's route map over the footage, the cycling
// layout's tile map without tiles on its dark panel) stands 3:1 or more apart from the pixels
// around it (its casing, or what lies behind) over dark, grey and bright footage where the
// travelled trail does not cover it. A faint light line at a quarter of its alpha took the grey of
// grey footage; the tile map's dark grey stood under 2:1 from its panel.
TEST_P(FineMarksTest, TheModernMapsRouteAheadStandsOutOverEveryFootage) {
    const std::uint8_t modern = ls::look_named("modern");
    const int W = shape().width, H = shape().height;
    const std::pair<ls::Layout, layout::OverlayType> maps[] = {{ls::Layout::Motorsport, layout::OverlayType::TrackMap},
                                                               {ls::Layout::Cycling, layout::OverlayType::MiniMap},
                                                               {ls::Layout::Cycling, layout::OverlayType::TileMap}};
    for (const auto& [layout, kind] : maps)
        for (const auto values : {ls::Values::PeakImperial, ls::Values::Sample}) {
            SCOPED_TRACE(fmt::format("{} {}", layout::stored_name(kind), ls::kValuesNames[std::size_t(values)]));
            const auto element = shown_element(layout, kind);
            ASSERT_TRUE(element);
            const auto drawn = measures::draw_element(*element, modern, ls::ride_of(layout, values), shape());
            ASSERT_TRUE(drawn);
            const auto route = route_stroke(drawn->frame->ops());
            ASSERT_TRUE(route) << "no route drawn";
            for (const auto backdrop : ls::kBackdrops) {
                const auto c = uncovered_line_contrast(*drawn, W, H, *route, backdrop);
                ASSERT_TRUE(c) << "the trail covers the whole route";
                if (std::getenv("FINE_MARKS_DUMP"))
                    fmt::print("modern route ahead {} {} {} {:.2f}\n", layout::stored_name(kind), int(values), int(backdrop), *c);
                EXPECT_GE(*c, kLeastContrast) << measures::describe(drawn->frame->ops()[*route], W) << " over "
                                              << ls::kBackdropNames[std::size_t(backdrop)];
            }
        }
}

// The modern elevation profile's travelled part reads over any footage as the part ahead does: in
// the accent at six tenths, it stood 2.73:1 from dark footage. The stroke in the look's accent, at
// the sample and far into the long ride in both unit systems, stands 3:1 or more apart from the
// pixels around it over dark, grey and bright footage.
TEST_P(FineMarksTest, TheModernElevationProfilesTravelledPartStandsOutOverEveryFootage) {
    const std::uint8_t modern = ls::look_named("modern");
    const int W = shape().width, H = shape().height;
    const auto element = shown_element(ls::Layout::Cycling, layout::OverlayType::ElevationGraph);
    ASSERT_TRUE(element);
    for (const auto values : {ls::Values::PeakImperial, ls::Values::Sample})
        for (const bool imperial : {true, false}) {
            SCOPED_TRACE(fmt::format("{} {}", ls::kValuesNames[std::size_t(values)], imperial ? "imperial" : "metric"));
            const auto drawn = measures::draw_element(*element, modern, ls::ride_of(ls::Layout::Cycling, values), shape(), false,
                                                      imperial);
            ASSERT_TRUE(drawn);
            const auto& ops = drawn->frame->ops();
            // The travelled line: the widest stroke in a warm colour (red well over blue), not a casing.
            std::optional<std::size_t> travelled;
            for (std::size_t i = 0; i < ops.size(); ++i) {
                const auto& op = ops[i];
                if (op.kind != K::Stroke || op.underlay || op.run || op.core.empty() || op.colour.r < op.colour.b + 0.3f) continue;
                if (!travelled || op.pixels.size() > ops[*travelled].pixels.size()) travelled = i;
            }
            ASSERT_TRUE(travelled) << "no travelled part drawn";
            for (const auto backdrop : ls::kBackdrops) {
                const auto c = uncovered_line_contrast(*drawn, W, H, *travelled, backdrop);
                ASSERT_TRUE(c) << "the marker covers the whole travelled part";
                if (std::getenv("FINE_MARKS_DUMP")) fmt::print("modern elevation travelled {} {:.2f}\n", int(backdrop), *c);
                EXPECT_GE(*c, kLeastContrast) << measures::describe(ops[*travelled], W) << " over "
                                              << ls::kBackdropNames[std::size_t(backdrop)];
            }
        }
}

// The lean panel's unlit scale (the arc the lit part sweeps along) reads as a track on the
// panel's black card over any footage, in every look that draws the panel, leaning hard and
// upright: its part the lit arc leaves bare stands 3:1 or more apart from the card around it.
TEST_P(FineMarksTest, TheLeanPanelsUnlitArcStandsOutOnItsCard) {
    const int W = shape().width, H = shape().height;
    const auto lean = shown_element(ls::Layout::Motorsport, layout::OverlayType::LeanAngle);
    ASSERT_TRUE(lean);
    ls::Ride upright = ls::motorsport_ride();
    if (upright.sample.motorsport) upright.sample.motorsport->lean_angle = 0.0;
    int panels = 0;
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
        for (const auto* ride : {&ls::motorsport_ride(), static_cast<const ls::Ride*>(&upright)}) {
            const auto drawn = measures::draw_element(*lean, look, *ride, shape());
            if (!drawn) continue;
            const auto& ops = drawn->frame->ops();
            // The scale: the one faint white stroke as wide as the dial, over a filled card.
            std::optional<std::size_t> arc;
            const bool carded = std::any_of(ops.begin(), ops.end(), [](const auto& op) {
                return op.kind == K::Fill && !op.underlay && op.colour.r < 0.01f && op.colour.a > 0.5f;
            });
            for (std::size_t i = 0; i < ops.size(); ++i) {
                const auto& op = ops[i];
                if (op.kind != K::Stroke || op.underlay || op.core.empty() || op.colour.r < 0.99f || op.colour.b < 0.99f ||
                    op.colour_alpha > 0.6f)
                    continue;
                const auto b = measures::box_of(op, W);
                if (b.x1 - b.x0 > 2 * (b.y1 - b.y0)) arc = i;
            }
            if (!carded || !arc) continue;
            ++panels;
            for (const auto backdrop : ls::kBackdrops) {
                const auto c = uncovered_line_contrast(*drawn, W, H, *arc, backdrop);
                ASSERT_TRUE(c) << ls::kLookNames[look] << ": the lit arc covers the whole scale";
                if (std::getenv("FINE_MARKS_DUMP"))
                    fmt::print("lean arc {} {} {:.2f}\n", ls::kLookNames[look], ls::kBackdropNames[std::size_t(backdrop)], *c);
                EXPECT_GE(*c, kLeastContrast) << ls::kLookNames[look] << ": " << measures::describe(ops[*arc], W) << " over "
                                              << ls::kBackdropNames[std::size_t(backdrop)];
            }
        }
    EXPECT_GT(panels, 0) << "no look drew the lean panel on its card";
}

// The lean dial's scale drawn over the footage, without a card (the cyberpunk and minimal
// styles): its part the lit arc or needle leaves bare, and the cyberpunk scale's ticks, read over
// dark, grey and bright footage as the carded scale reads on its card: 3:1 or more apart from the
// pixels around them (their casing, or the footage). A faint white line at an eighth of its alpha
// took the colour of the footage under it.
struct BareLeanScaleTest : FineMarksTest {
    static constexpr std::array<ls::Shape, 4> kEveryShape{ls::kLandscape, ls::kPortrait, ls::kSquare, ls::Shape{960, 540}};
};

TEST_P(BareLeanScaleTest, ItsArcAndTicksStandOutOverEveryFootage) {
    const ls::Shape shape = kEveryShape[GetParam()];
    const int W = shape.width, H = shape.height;
    const auto lean = shown_element(ls::Layout::Motorsport, layout::OverlayType::LeanAngle);
    ASSERT_TRUE(lean);
    ls::Ride upright = ls::motorsport_ride();
    ASSERT_TRUE(upright.sample.motorsport);
    upright.sample.motorsport->lean_angle = 0.0;
    for (const auto style : {st::LeanAngleStyle::Cyberpunk, st::LeanAngleStyle::Minimal})
        for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
            for (const auto* ride : {&ls::motorsport_ride(), static_cast<const ls::Ride*>(&upright)}) {
                const auto style_name = st::kLeanAngleStyleTexts[std::size_t(style)];
                SCOPED_TRACE(fmt::format("{} style in the {} look, leaning {:.0f}", style_name, ls::kLookNames[look],
                                         *ride->sample.motorsport->lean_angle));
                auto element = *lean;
                element.style.lean_angle_style = style;
                const auto drawn = measures::draw_element(element, look, *ride, shape);
                ASSERT_TRUE(drawn);
                if (ride == &ls::motorsport_ride())
                    corvanta::testing::write_review_png_over(fmt::format("bare_lean_{}_{}_{}x{}.png", style_name, ls::kLookNames[look], W, H),
                                                             drawn->rgba, W, H, {236, 238, 242});
                const auto& ops = drawn->frame->ops();
                // The scale: the white strokes drawn fainter than the lit marks, not a casing.
                int arcs = 0;
                for (std::size_t i = 0; i < ops.size(); ++i) {
                    const auto& op = ops[i];
                    if (op.kind != K::Stroke || op.underlay || op.core.empty() || op.colour.r < 0.99f || op.colour.g < 0.99f ||
                        op.colour.b < 0.99f || op.colour_alpha > 0.6f)
                        continue;
                    const auto b = measures::box_of(op, W);
                    const bool arc = b.x1 - b.x0 > 2 * (b.y1 - b.y0);
                    arcs += arc;
                    for (const auto backdrop : ls::kBackdrops) {
                        const auto c = uncovered_line_contrast(*drawn, W, H, i, backdrop);
                        if (!c) continue;  // a tick under the needle
                        if (std::getenv("FINE_MARKS_DUMP"))
                            fmt::print("bare lean {} {} {} {} {:.2f}\n", style_name, ls::kLookNames[look], arc ? "arc" : "tick",
                                       ls::kBackdropNames[std::size_t(backdrop)], *c);
                        EXPECT_GE(*c, kLeastContrast) << (arc ? "arc " : "tick ") << measures::describe(op, W) << " over "
                                                      << ls::kBackdropNames[std::size_t(backdrop)];
                    }
                }
                EXPECT_EQ(arcs, 1) << "the scale's arc was not found";
            }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, BareLeanScaleTest, ::testing::Range<std::size_t>(0, BareLeanScaleTest::kEveryShape.size()),
                         [](const auto& info) {
                             const auto s = BareLeanScaleTest::kEveryShape[info.param];
                             return fmt::format("{}x{}", s.width, s.height);
                         });

INSTANTIATE_TEST_SUITE_P(EveryShape, FineMarksTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return ls::kShapeNames[info.param]; });

}  // namespace
}  // namespace corvanta::compositor::headless::fine_marks
