// The Apex look writes with letters modelled in its gauges and drawn by the GPU, out of the 2-D
// drawing's sight. Its texts are found on the rendered pixels: the frame is drawn again with one
// kind of text left out (the values and scale figures, the units, the titles), and what changed is
// that kind's ink. Every text keeps 4 px at 1080 lines from a text of another kind and from a text
// stacked over it, and from the edges around it (a bar, a needle, the gauge's outline), as the
// export draws the cycling layout at 16:9, 9:16 and 1:1 at the long day's peak in both unit systems.
// The letters of one value or unit never touch: drawn without that one text, its ink falls into as
// many pieces as it has letters. Each body's outline stands 3:1 from dark, grey and bright footage.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "backdrops.h"
#include "common/source_paths.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/headless/headless_renderer.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "core/text_probe.h"
#include "kelvo/instruments/apex_gauges.h"
#include "legibility_check.h"
#include "look_measures.h"
#include "scenes.h"
#include "export_drawing.h"

namespace corvanta::compositor::headless::apex_texts {
namespace {

namespace ls = tools::look_sheet;
using drawing::PixelBox;
using measures::contrast_ratio;
using measures::luminance;

constexpr std::uint8_t kApex = 9;
// A change of more than this (of 255, in any channel) is a text's ink, its shadow included.
constexpr int kInkChange = 32;
// A step of more than this between neighbouring pixels of the picture without texts is an edge.
constexpr int kEdgeStep = 64;
// So is a fainter step that runs on along a line (a plate's rim, a window's lip) at least
// kFaintRun px at 1080 lines: the eye follows a line that one pixel's step would not show. It is
// fainter still between neighbours (a plate's seam a few levels darker than the plate), or spread
// over two pixels (the smoothing of a lip).
constexpr int kFaintStep = 16;
constexpr int kFaintLine = 4;
constexpr int kFaintRun = 8;

enum class Kind : std::uint8_t { Value, Unit, Title };
constexpr std::array<const char*, 3> kKindNames{"value", "unit", "title"};

Kind kind_of(std::string_view content) {
    static constexpr std::array<std::string_view, 13> units{"BPM", "W",    "RPM", "SPM", "FT",   "M", "MPH",
                                                            "KMH", "KM/H", "KN",  "M/S", "MACH", "%"};
    if (std::find(units.begin(), units.end(), content) != units.end()) return Kind::Unit;
    const bool figures = !content.empty() && std::all_of(content.begin(), content.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == ',' || c == '.' || c == '-' || c == '+';
    });
    return figures ? Kind::Value : Kind::Title;
}

// Leaves out the texts of one kind, or every text; `met`, when given, gathers what the texts of
// that kind read.
struct Hiding final : text_probe::Probe {
    explicit Hiding(std::optional<Kind> kind, std::vector<std::string>* met = nullptr) {
        hide = true;
        if (!kind) return;
        picks = [k = *kind, met](std::string_view content) {
            if (kind_of(content) != k) return false;
            if (met && std::find(met->begin(), met->end(), content) == met->end()) met->emplace_back(content);
            return true;
        };
        picking = kKindNames[std::size_t(*kind)];
    }
    // Leaves out the one text reading `content`.
    explicit Hiding(std::string content) {
        hide = true;
        picking = "only " + content;
        picks = [c = std::move(content)](std::string_view t) { return t == c; };
    }
    void drawn(text_probe::DrawnText) override {}
};

struct Text {
    Kind kind;
    PixelBox box;
    std::vector<std::uint32_t> pixels;
    int pieces = 0;  // of ink that does not touch
};

std::string name_of(const Text& t) {
    return fmt::format("a {} at {}..{} x {}..{}", kKindNames[std::size_t(t.kind)], t.box.x0, t.box.x1, t.box.y0, t.box.y1);
}

// The pixels that changed between two pictures, in pieces that touch, pieces side by side on one
// line (no further apart than `join` of the taller one's height) joined into texts (a point or a comma
// joins the figures beside it).
std::vector<Text> texts_between(const std::vector<std::uint8_t>& with, const std::vector<std::uint8_t>& without, int W, int H,
                                Kind kind, float join = 0.45f) {
    std::vector<std::uint8_t> changed(std::size_t(W) * H, 0);
    for (std::size_t i = 0; i < changed.size(); ++i) {
        int d = 0;
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(with[4 * i + c]) - int(without[4 * i + c])));
        changed[i] = d > kInkChange;
    }
    std::vector<Text> pieces;
    for (auto& p : legibility::pieces_of(std::move(changed), W, H)) pieces.push_back({kind, p.box, std::move(p.pixels)});
    std::vector<std::size_t> parent(pieces.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&](std::size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const auto &a = pieces[i].box, &b = pieces[j].box;
            const int ha = int(a.y1 - a.y0), hb = int(b.y1 - b.y0), hi = std::max(ha, hb), lo = std::min(ha, hb);
            const int overlap_y = std::min(int(a.y1), int(b.y1)) - std::max(int(a.y0), int(b.y0));
            const int gap_x = std::max(int(a.x0), int(b.x0)) - std::min(int(a.x1), int(b.x1));
            if (overlap_y * 3 < lo || gap_x > int(join * float(hi))) continue;
            parent[root(i)] = root(j);
        }
    std::vector<Text> out;
    std::vector<std::size_t> text_of(pieces.size(), ~std::size_t{0});
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::size_t r = root(i);
        if (text_of[r] == ~std::size_t{0}) text_of[r] = out.size(), out.push_back({kind, {}, {}});
        auto& t = out[text_of[r]];
        t.box.add(pieces[i].box);
        ++t.pieces;
        t.pixels.insert(t.pixels.end(), pieces[i].pixels.begin(), pieces[i].pixels.end());
    }
    return out;
}

// The least distance (in pixels, either way) between the pixels of two texts, up to `limit`.
int distance_between(const Text& a, const Text& b, int W, int limit) {
    const int apart = std::max({int(b.box.x0) - int(a.box.x1) + 1, int(a.box.x0) - int(b.box.x1) + 1,
                                int(b.box.y0) - int(a.box.y1) + 1, int(a.box.y0) - int(b.box.y1) + 1});
    if (apart >= limit) return limit;
    std::vector<std::uint32_t> theirs = b.pixels;
    std::sort(theirs.begin(), theirs.end());
    int least = limit;
    for (const auto p : a.pixels) {
        const int x = int(p % std::uint32_t(W)), y = int(p / std::uint32_t(W));
        for (int d = 0; d < least; ++d)
            for (int dy = -d; dy <= d; ++dy)
                for (int dx = -d; dx <= d; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dy)) != d) continue;
                    const int qx = x + dx, qy = y + dy;
                    if (qx < 0 || qy < 0 || qx >= W) continue;
                    if (std::binary_search(theirs.begin(), theirs.end(), std::uint32_t(qy * W + qx))) least = std::min(least, d);
                }
    }
    return least;
}

struct Seen {
    int width = 0, height = 0;
    std::vector<std::uint8_t> with;     // every text drawn
    std::vector<std::uint8_t> without;  // no text at all
    std::vector<Text> texts;
    std::vector<std::string> values;  // what the values and units read
};

// The canvas as the export draws it, drawn again as often as a check asks, with some texts left out.
struct Drawer {
    std::unique_ptr<headless::HeadlessRenderer> renderer;
    headless::SegmentStateRef segments;
    headless::FrameInputs inputs;

    static Result<Drawer> make(const overlay::OverlayCanvas& canvas, const ls::Ride& ride, ls::Shape shape) {
        headless::RendererSettings settings;
        settings.output_width = settings.source_width = std::uint32_t(shape.width);
        settings.output_height = settings.source_height = std::uint32_t(shape.height);
        auto renderer = headless::create_headless_renderer(settings, ls::drawing_inputs(canvas, ride));
        if (!renderer) return tl::unexpected(renderer.error());
        Drawer d{std::move(*renderer), {}, {}};
        d.inputs = ls::frame_inputs(canvas, ride, d.segments);
        return d;
    }
    Result<std::vector<std::uint8_t>> draw(std::optional<Hiding> hiding) {
        std::optional<text_probe::Scope> scope;
        if (hiding) scope.emplace(*hiding);
        auto rgba = renderer->render_frame_to_rgba(inputs);
        if (!rgba) return tl::unexpected(rgba.error());
        return std::move(rgba->pixels);
    }
};

Result<Seen> look_at(Drawer& drawer, ls::Shape shape) {
    auto with = drawer.draw(std::nullopt);
    if (!with) return tl::unexpected(with.error());
    Seen seen{shape.width, shape.height, std::move(*with), {}, {}, {}};
    for (const Kind kind : {Kind::Value, Kind::Unit, Kind::Title}) {
        auto left_out = drawer.draw(Hiding(kind, kind == Kind::Title ? nullptr : &seen.values));
        if (!left_out) return tl::unexpected(left_out.error());
        for (auto& t : texts_between(seen.with, *left_out, shape.width, shape.height, kind)) seen.texts.push_back(std::move(t));
    }
    auto without = drawer.draw(Hiding(std::nullopt));
    if (!without) return tl::unexpected(without.error());
    seen.without = std::move(*without);
    return seen;
}

// The edges of the picture: a step of more than kEdgeStep between neighbours, or one of more than
// kFaintLine between neighbours or kFaintStep over two pixels that runs on across kFaintRun px at
// 1080 lines.
std::vector<std::uint8_t> edges_of(const std::vector<std::uint8_t>& rgba, int W, int H) {
    const int run = std::max(2, int(std::lround(kFaintRun * std::min(W, H) / 1080.0)));
    // The step from a pixel to its neighbour right (dx = 1) or below (dy = 1).
    const auto step = [&](int x, int y, int dx, int dy) {
        if (x + dx >= W || y + dy >= H) return 0;
        const std::size_t p = (std::size_t(y) * W + x) * 4, q = (std::size_t(y + dy) * W + x + dx) * 4;
        int most = 0;
        for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(int(rgba[p + c]) - int(rgba[q + c])));
        return most;
    };
    std::vector<std::uint8_t> edges(std::size_t(W) * H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (std::max(step(x, y, 1, 0), step(x, y, 0, 1)) > kEdgeStep) edges[std::size_t(y) * W + x] = 1;
    // A faint step between rows runs along the row; one between columns down the column.
    const auto mark_runs = [&](bool along_rows) {
        const int lines = along_rows ? H : W, length = along_rows ? W : H;
        for (int l = 0; l < lines; ++l) {
            int begun = 0;
            for (int i = 0; i <= length; ++i) {
                const bool faint = i < length && (along_rows ? step(i, l, 0, 1) > kFaintLine || step(i, l, 0, 2) > kFaintStep
                                                             : step(l, i, 1, 0) > kFaintLine || step(l, i, 2, 0) > kFaintStep);
                if (faint) continue;
                if (i - begun >= run)
                    for (int j = begun; j < i; ++j) edges[along_rows ? std::size_t(l) * W + j : std::size_t(j) * W + l] = 1;
                begun = i + 1;
            }
        }
    };
    mark_runs(true);
    mark_runs(false);
    return edges;
}

// The nearest pixel to the text's ink (either way, up to `limit`) that `marked(x, y)` holds: its
// distance (`limit` where none is nearer) and place.
struct Nearest {
    int distance = 0, x = 0, y = 0;
};
template <typename Marked>
Nearest nearest_to(const Text& t, int W, int H, int limit, Marked&& marked) {
    Nearest n{limit};
    for (const auto p : t.pixels) {
        const int x = int(p % std::uint32_t(W)), y = int(p / std::uint32_t(W));
        for (int dy = -limit + 1; dy < limit; ++dy)
            for (int dx = -limit + 1; dx < limit; ++dx) {
                const int qx = x + dx, qy = y + dy, d = std::max(std::abs(dx), std::abs(dy));
                if (qx < 0 || qy < 0 || qx >= W || qy >= H || d >= n.distance) continue;
                if (marked(qx, qy)) n = {d, qx, qy};
            }
    }
    return n;
}

// Every pair of texts too close, and every text with an edge too close to its ink.
std::vector<std::string> crowding(const Seen& s, int least_gap) {
    std::vector<std::string> out;
    const int W = s.width, H = s.height;
    for (std::size_t i = 0; i < s.texts.size(); ++i)
        for (std::size_t j = i + 1; j < s.texts.size(); ++j) {
            const auto &a = s.texts[i], &b = s.texts[j];
            // Texts of one kind on one line are a row of figures or the words of a title.
            const bool stacked = std::min(a.box.x1, b.box.x1) > std::max(a.box.x0, b.box.x0);
            if (a.kind == b.kind && !stacked) continue;
            if (const int d = distance_between(a, b, W, least_gap); d < least_gap)
                out.push_back(fmt::format("{} stands {} px from {}", name_of(a), d, name_of(b)));
        }
    const auto edges = edges_of(s.without, W, H);
    for (const auto& t : s.texts) {
        const auto n = nearest_to(t, W, H, least_gap, [&](int x, int y) { return edges[std::size_t(y) * W + x] != 0; });
        if (n.distance < least_gap)
            out.push_back(fmt::format("{} stands {} px from an edge at {},{}", name_of(t), n.distance, n.x, n.y));
    }
    return out;
}

// Every value or unit of more than one letter whose letters' ink touches: the frame drawn again with
// that one text left out, each of its lines must hold as many pieces as the text has letters.
Result<std::vector<std::string>> touching_letters(Drawer& drawer, const Seen& s) {
    std::vector<std::string> out;
    for (const auto& content : s.values) {
        const auto letters = std::count_if(content.begin(), content.end(), [](char c) { return c != ' '; });
        if (letters < 2) continue;
        auto left_out = drawer.draw(Hiding(content));
        if (!left_out) return tl::unexpected(left_out.error());
        // The pieces of one text stand close on a line, however widely its letters are spaced.
        for (const auto& t : texts_between(s.with, *left_out, s.width, s.height, kind_of(content), 1.5f)) {
            if (t.pieces < letters)
                out.push_back(
                    fmt::format("\"{}\" ({}) shows {} pieces of ink for its {} letters", content, name_of(t), t.pieces, letters));
        }
    }
    return out;
}

struct ApexTextsTest : DrawsAsExported<::testing::TestWithParam<std::tuple<std::size_t, bool>>> {};

TEST_P(ApexTextsTest, StackedTextsKeepClearOfEachOtherAndOfTheEdges) {
    ASSERT_STREQ(ls::kLookNames[kApex], "apex");
    const auto& [shape_index, imperial] = GetParam();
    const ls::Shape shape = ls::kShapes[shape_index];
    const auto& ride = ls::peak_ride();
    const auto canvas = ls::canvas_for(ls::shown_elements(ls::Layout::Cycling), kApex, ride, shape, false, imperial);
    auto drawer = Drawer::make(canvas, ride, shape);
    ASSERT_TRUE(drawer) << drawer.error().message;
    const auto seen = look_at(*drawer, shape);
    ASSERT_TRUE(seen) << seen.error().message;
    // Every gauge writes its value and unit.
    std::array<int, 3> kinds{};
    for (const auto& t : seen->texts) ++kinds[std::size_t(t.kind)];
    EXPECT_GE(kinds[std::size_t(Kind::Value)], 5);
    EXPECT_GE(kinds[std::size_t(Kind::Unit)], 5);
    const int least_gap = int(std::lround(4.0 * std::min(shape.width, shape.height) / 1080.0));
    const auto found = crowding(*seen, least_gap);
    EXPECT_TRUE(found.empty()) << found.size() << " crowded:\n" << fmt::format("{}", fmt::join(found, "\n"));
}

TEST_P(ApexTextsTest, LettersOfAValueOrUnitKeepApart) {
    const auto& [shape_index, imperial] = GetParam();
    const ls::Shape shape = ls::kShapes[shape_index];
    const auto& ride = ls::peak_ride();
    const auto canvas = ls::canvas_for(ls::shown_elements(ls::Layout::Cycling), kApex, ride, shape, false, imperial);
    auto drawer = Drawer::make(canvas, ride, shape);
    ASSERT_TRUE(drawer) << drawer.error().message;
    Seen seen{shape.width, shape.height, {}, {}, {}, {}};
    auto with = drawer->draw(std::nullopt);
    ASSERT_TRUE(with) << with.error().message;
    seen.with = std::move(*with);
    for (const Kind kind : {Kind::Value, Kind::Unit}) ASSERT_TRUE(drawer->draw(Hiding(kind, &seen.values)));
    ASSERT_GE(seen.values.size(), 5u);
    const auto touching = touching_letters(*drawer, seen);
    ASSERT_TRUE(touching) << touching.error().message;
    EXPECT_TRUE(touching->empty()) << fmt::format("{}", fmt::join(*touching, "\n"));
}

// What the cycling layout's Apex texts read at the long day's peak, every kind gathered.
Result<std::vector<std::string>> texts_read(Drawer& drawer) {
    std::vector<std::string> read;
    for (const Kind kind : {Kind::Value, Kind::Unit, Kind::Title})
        if (auto drawn = drawer.draw(Hiding(kind, &read)); !drawn) return tl::unexpected(drawn.error());
    std::sort(read.begin(), read.end());
    return read;
}

// What the wide picture labels, the narrow and the square ones label too: each text the 16:9 frame
// draws (a title, a scale figure, an axis label) is drawn at every shape (a title perhaps abbreviated), its ink as tall as the
// least capital, where a gauge drawn smaller once left its plate empty.
TEST_P(ApexTextsTest, EveryTextOfTheWidePictureIsDrawnLegiblyAtEveryShape) {
    const auto& [shape_index, imperial] = GetParam();
    const ls::Shape shape = ls::kShapes[shape_index];
    const auto& ride = ls::peak_ride();
    const auto elements = ls::shown_elements(ls::Layout::Cycling);
    std::vector<std::string> labelled;
    {
        // One renderer at a time: each holds the thread's GL context.
        const auto wide_canvas = ls::canvas_for(elements, kApex, ride, ls::kLandscape, false, imperial);
        auto wide = Drawer::make(wide_canvas, ride, ls::kLandscape);
        ASSERT_TRUE(wide) << wide.error().message;
        auto read = texts_read(*wide);
        ASSERT_TRUE(read) << read.error().message;
        labelled = std::move(*read);
    }
    const auto canvas = ls::canvas_for(elements, kApex, ride, shape, false, imperial);
    auto drawer = Drawer::make(canvas, ride, shape);
    ASSERT_TRUE(drawer) << drawer.error().message;
    const auto read = texts_read(*drawer);
    ASSERT_TRUE(read) << read.error().message;
    auto with = drawer->draw(std::nullopt);
    ASSERT_TRUE(with) << with.error().message;
    const int least = int(std::floor(legibility::least_cap_height(std::min(shape.width, shape.height))));
    for (auto content : labelled) {
        // A title too wide for a narrower plate at the least capital is drawn as its abbreviation.
        if (content == "HEART RATE" && !std::binary_search(read->begin(), read->end(), content)) content = "HR";
        if (!std::binary_search(read->begin(), read->end(), content)) {
            ADD_FAILURE() << "\"" << content << "\" is drawn at 16:9 but left out at " << shape.width << "x" << shape.height;
            continue;
        }
        auto left_out = drawer->draw(Hiding(content));
        ASSERT_TRUE(left_out) << left_out.error().message;
        const auto texts = texts_between(*with, *left_out, shape.width, shape.height, kind_of(content), 1.5f);
        EXPECT_FALSE(texts.empty()) << "\"" << content << "\" leaves no ink";
        for (const auto& t : texts)
            EXPECT_GE(int(t.box.y1 - t.box.y0), least) << "\"" << content << "\" (" << name_of(t) << ") under the least capital";
    }
}

// A race at 180 km/h stands on the speedometer's scale, where its needle once lay pinned at the
// dial's own 120, and the figures of the wider scale keep clear of each other and of the edges.
TEST_P(ApexTextsTest, TheMotorsportDialHoldsTheRace) {
    const auto& [shape_index, imperial] = GetParam();
    const ls::Shape shape = ls::kShapes[shape_index];
    const auto& ride = ls::fast_motorsport_ride();
    const auto canvas = ls::canvas_for(ls::shown_elements(ls::Layout::Motorsport), kApex, ride, shape, false, imperial);
    // The race's scenes carry the sport, as a user's motorsport project does.
    auto drawer = Drawer::make(canvas, ride, shape);
    ASSERT_TRUE(drawer) << drawer.error().message;
    const auto read = texts_read(*drawer);
    ASSERT_TRUE(read) << read.error().message;
    // The layout's speedometer reads km/h in either unit system; its last figure is three quarters of the scale.
    for (const auto* text : {"180.0", "KM/H", "187.5"})
        EXPECT_TRUE(std::binary_search(read->begin(), read->end(), text)) << text << " not among " << fmt::format("{}", *read);
    const auto seen = look_at(*drawer, shape);
    ASSERT_TRUE(seen) << seen.error().message;
    const auto found = crowding(*seen, int(std::lround(4.0 * std::min(shape.width, shape.height) / 1080.0)));
    EXPECT_TRUE(found.empty()) << found.size() << " crowded:\n" << fmt::format("{}", fmt::join(found, "\n"));
}

// How much of each Apex body's outline stands 3:1 or more against the footage behind it: for each
// pixel of the picture just outside a body, whether a pixel of the body within 3 px at 1080 lines
// (its rim, its shadow, its light face) does.
std::vector<std::pair<PixelBox, double>> outlines_over(const std::vector<std::uint8_t>& rgba, int W, int H,
                                                       ls::Backdrop backdrop) {
    const int band = std::max(1, int(std::lround(3.0 * std::min(W, H) / 1080.0)));
    std::vector<std::uint8_t> drawn(std::size_t(W) * H, 0);
    for (std::size_t i = 0; i < drawn.size(); ++i) drawn[i] = rgba[4 * i + 3] > 0;
    std::vector<std::pair<PixelBox, double>> out;
    for (const auto& body : legibility::pieces_of(drawn, W, H)) {
        std::vector<std::uint8_t> in(std::size_t(W) * H, 0);
        for (const auto p : body.pixels) in[p] = 1;
        const auto seen = [&](int x, int y) {
            return luminance(ls::over(&rgba[(std::size_t(y) * W + x) * 4], ls::backdrop_at(backdrop, x, y, W, H)));
        };
        int outside = 0, standing = 0;
        for (int y = std::max(int(body.box.y0) - 1, 0); y <= std::min(int(body.box.y1), H - 1); ++y)
            for (int x = std::max(int(body.box.x0) - 1, 0); x <= std::min(int(body.box.x1), W - 1); ++x) {
                if (drawn[std::size_t(y) * W + x]) continue;
                bool next_to = false;
                for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int qx = x + dx, qy = y + dy;
                    next_to = next_to || (qx >= 0 && qy >= 0 && qx < W && qy < H && in[std::size_t(qy) * W + qx]);
                }
                if (!next_to) continue;
                ++outside;
                const double behind = luminance(ls::backdrop_at(backdrop, x, y, W, H));
                double best = 1.0;
                for (int dy = -band; dy <= band; ++dy)
                    for (int dx = -band; dx <= band; ++dx) {
                        const int qx = x + dx, qy = y + dy;
                        if (qx < 0 || qy < 0 || qx >= W || qy >= H || !in[std::size_t(qy) * W + qx]) continue;
                        best = std::max(best, contrast_ratio(seen(qx, qy), behind));
                    }
                if (best >= 3.0) ++standing;
            }
        // Specks (a needle's tip, a marker) are no outline.
        if (outside >= 40) out.emplace_back(body.box, double(standing) / outside);
    }
    return out;
}

// The cycling layout's Apex bodies alone: the speedometer, the elevation graph and the three gauges.
auto apex_bodies() {
    auto elements = ls::shown_elements(ls::Layout::Cycling);
    using layout::OverlayType;
    std::erase_if(elements, [](const auto& e) {
        const std::array apex{OverlayType::SpeedGauge, OverlayType::ElevationGraph, OverlayType::HeartRate, OverlayType::Power,
                              OverlayType::Cadence};
        return std::find(apex.begin(), apex.end(), e.overlay_type) == apex.end();
    });
    return elements;
}

TEST_P(ApexTextsTest, TheirOutlinesStandOutOverEveryFootage) {
    const auto& [shape_index, imperial] = GetParam();
    const ls::Shape shape = ls::kShapes[shape_index];
    const auto& ride = ls::peak_ride();
    auto elements = apex_bodies();
    ASSERT_EQ(elements.size(), 5u);
    const auto canvas = ls::canvas_for(std::move(elements), kApex, ride, shape, false, imperial);
    auto drawer = Drawer::make(canvas, ride, shape);
    ASSERT_TRUE(drawer) << drawer.error().message;
    const auto rgba = drawer->draw(std::nullopt);
    ASSERT_TRUE(rgba) << rgba.error().message;
    for (const auto backdrop : ls::kBackdrops) {
        const auto outlines = outlines_over(*rgba, shape.width, shape.height, backdrop);
        EXPECT_GE(outlines.size(), 5u);
        for (const auto& [box, share] : outlines)
            EXPECT_GE(share, 0.9) << "the body at " << box.x0 << ".." << box.x1 << " x " << box.y0 << ".." << box.y1
                                  << " stands 3:1 from the " << ls::kBackdropNames[std::size_t(backdrop)] << " footage along "
                                  << share << " of its outline";
    }
}

// Whether the pixel is of the accent's red-orange.
bool accent_at(const std::vector<std::uint8_t>& rgba, int W, int x, int y) {
    const std::uint8_t* p = &rgba[(std::size_t(y) * W + x) * 4];
    return p[3] > 200 && p[0] > 180 && p[2] < 110 && p[0] - p[2] > 100 && p[1] > 60;
}

// The typical thickness of a picture's accent ink (the progress arc, the needle): over its pixels,
// the median of the shorter of the runs of accent pixels through each, along its row and its column.
// Returns it with the count of accent pixels.

std::pair<int, std::size_t> accent_thickness(const std::vector<std::uint8_t>& rgba, int W, int H) {
    const auto accent = [&](int x, int y) { return accent_at(rgba, W, x, y); };
    std::vector<int> runs;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!accent(x, y)) continue;
            const auto run = [&](int dx, int dy) {
                int n = 1;
                for (int k = 1;
                     x + k * dx >= 0 && x + k * dx < W && y + k * dy >= 0 && y + k * dy < H && accent(x + k * dx, y + k * dy);
                     ++k)
                    ++n;
                for (int k = 1;
                     x - k * dx >= 0 && x - k * dx < W && y - k * dy >= 0 && y - k * dy < H && accent(x - k * dx, y - k * dy);
                     ++k)
                    ++n;
                return n;
            };
            runs.push_back(std::min(run(1, 0), run(0, 1)));
        }
    if (runs.empty()) return {0, 0};
    std::nth_element(runs.begin(), runs.begin() + std::ptrdiff_t(runs.size() / 2), runs.end());
    return {runs[runs.size() / 2], runs.size()};
}

// The power and cadence gauges' progress arcs stay thick enough to see at every shape, where a gauge
// drawn small once showed its cadence as a hairline.
TEST_P(ApexTextsTest, TheProgressArcsAreNoHairlines) {
    const auto& [shape_index, imperial] = GetParam();
    const ls::Shape shape = ls::kShapes[shape_index];
    const auto& ride = ls::peak_ride();
    using layout::OverlayType;
    for (const auto type : {OverlayType::Power, OverlayType::Cadence}) {
        auto elements = ls::shown_elements(ls::Layout::Cycling);
        std::erase_if(elements, [type](const auto& e) { return e.overlay_type != type; });
        ASSERT_EQ(elements.size(), 1u);
        const auto canvas = ls::canvas_for(std::move(elements), kApex, ride, shape, false, imperial);
        auto drawer = Drawer::make(canvas, ride, shape);
        ASSERT_TRUE(drawer) << drawer.error().message;
        const auto rgba = drawer->draw(std::nullopt);
        ASSERT_TRUE(rgba) << rgba.error().message;
        const auto [thickness, pixels] = accent_thickness(*rgba, shape.width, shape.height);
        const int least = std::max(2, int(std::lround(2.0 * std::min(shape.width, shape.height) / 1080.0)));
        EXPECT_GE(pixels, 30u) << (type == OverlayType::Power ? "power" : "cadence") << ": no arc to see";
        EXPECT_GE(thickness, least) << (type == OverlayType::Power ? "power" : "cadence") << ": the arc is " << thickness
                                    << " px thick over " << pixels << " px";
    }
}

// Every Apex gauge carries its title ("HEART RATE" or, where that cannot be legible across the
// plate, "HR") and the elevation profile its distance axis, where a gauge drawn at the default
// layout's size once left its title plates and axis empty at every shape; the power dial its scale's
// maximum at the arc's end, where the ring of figures modelled round it was left out as too small:
// each title (the axis's unit too) and each scale end is drawn no lower than the least capital,
// keeps 4 px at 1080 lines from the edges and 2 px from other ink, and stands 3:1 from what lies
// behind it over the three footages.
struct ApexTitlesTest : ApexTextsTest {};

constexpr ls::Shape kSmall{960, 540};
constexpr std::array<ls::Shape, 4> kTitleShapes{ls::kLandscape, ls::kPortrait, ls::kSquare, kSmall};

TEST_P(ApexTitlesTest, EveryGaugeCarriesItsTitleLegiblyAndClear) {
    const auto& [shape_index, imperial] = GetParam();
    const ls::Shape shape = kTitleShapes[shape_index];
    const auto& ride = ls::peak_ride();
    const auto canvas = ls::canvas_for(ls::shown_elements(ls::Layout::Cycling), kApex, ride, shape, false, imperial);
    auto drawer = Drawer::make(canvas, ride, shape);
    ASSERT_TRUE(drawer) << drawer.error().message;
    std::vector<std::string> titles;
    ASSERT_TRUE(drawer->draw(Hiding(Kind::Title, &titles)));
    const auto has = [&](std::string_view t) { return std::find(titles.begin(), titles.end(), t) != titles.end(); };
    for (const auto* title : {"ELEVATION", "CADENCE", "POWER"})
        EXPECT_TRUE(has(title)) << title << " not among " << fmt::format("{}", titles);
    EXPECT_TRUE(has("HEART RATE") || has("HR")) << "no heart rate title among " << fmt::format("{}", titles);
    // The distance axis under the profile, labelled at its two ends: the start and the far end with its unit.
    const auto* distance_unit = imperial ? "MI" : "KM";
    EXPECT_TRUE(has(distance_unit)) << distance_unit << " not among " << fmt::format("{}", titles);
    std::vector<std::string> values;
    ASSERT_TRUE(drawer->draw(Hiding(Kind::Value, &values)));
    EXPECT_NE(std::find(values.begin(), values.end(), "0"), values.end()) << "no axis start among " << fmt::format("{}", values);
    // The power display's maximum, as the sheet's styles keep it.
    const std::string scale_top = "1400";
    EXPECT_NE(std::find(values.begin(), values.end(), scale_top), values.end())
        << "no power scale end among " << fmt::format("{}", values);

    const auto seen = look_at(*drawer, shape);
    ASSERT_TRUE(seen) << seen.error().message;
    const int W = shape.width, H = shape.height, lines = std::min(W, H);
    const int least = int(std::floor(legibility::least_cap_height(lines)));
    // Each title against the edges (4 px) and against every other text's ink (2 px).
    std::vector<std::uint8_t> taken(std::size_t(W) * H, 0);
    for (const auto& t : seen->texts)
        for (const auto p : t.pixels) taken[p] = 1;
    const int edge_gap = int(std::lround(4.0 * lines / 1080.0)), ink_gap = std::max(1, int(std::lround(2.0 * lines / 1080.0)));
    // The titles, and the scale's ends with the axis's start (a "0" too).
    auto checked = titles;
    checked.push_back("0");
    if (std::find(values.begin(), values.end(), scale_top) != values.end()) checked.push_back(scale_top);
    for (const auto& content : checked) {
        auto left_out = drawer->draw(Hiding(content));
        ASSERT_TRUE(left_out) << left_out.error().message;
        const auto texts = texts_between(seen->with, *left_out, W, H, kind_of(content), 1.5f);
        ASSERT_FALSE(texts.empty()) << "\"" << content << "\" leaves no ink";
        const auto change = [&](std::uint32_t p) {
            int d = 0;
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(seen->with[4 * p + c]) - int((*left_out)[4 * p + c])));
            return d;
        };
        Seen one{W, H, seen->with, seen->without, texts, {}};
        for (const auto& f : crowding(one, edge_gap)) ADD_FAILURE() << "\"" << content << "\": " << f;
        for (const auto& t : texts) {
            EXPECT_GE(int(t.box.y1 - t.box.y0), least) << "\"" << content << "\" (" << name_of(t) << ") under the least capital";
            for (const auto& other : seen->texts) {
                if (other.kind == t.kind && other.box.x0 <= t.box.x1 && t.box.x0 <= other.box.x1 && other.box.y0 <= t.box.y1 &&
                    t.box.y0 <= other.box.y1)
                    continue;  // the title itself, as the frame of every title found it
                EXPECT_GE(distance_between(t, other, W, ink_gap), ink_gap)
                    << "\"" << content << "\" (" << name_of(t) << ") touches " << name_of(other);
            }
            std::vector<std::uint8_t> own(std::size_t(W) * H, 0);
            for (const auto p : t.pixels) own[p] = 1;
            for (std::size_t i = 0; i < own.size(); ++i) own[i] = own[i] || taken[i];
            // The letters' body: their most changed pixels, not the smoothing round them.
            int most = 0;
            for (const auto p : t.pixels) most = std::max(most, change(p));
            std::vector<std::uint32_t> core;
            for (const auto p : t.pixels)
                if (2 * change(p) >= most) core.push_back(p);
            for (const auto backdrop : ls::kBackdrops) {
                const auto ratio = measures::ink_contrast(seen->with, W, H, core, t.pixels, own, backdrop);
                ASSERT_TRUE(ratio) << "\"" << content << "\" has nothing beside it";
                EXPECT_GE(*ratio, 3.0) << "\"" << content << "\" (" << name_of(t) << ") over the "
                                       << ls::kBackdropNames[std::size_t(backdrop)] << " footage";
            }
        }
    }
}

// Every gauge keeps its title at every size the export writes, the 720p upright and square files
// too, where a heart-rate plate drawn larger in its rectangle once left the band under it too
// short for the title's plate and the gauge went untitled: each title is drawn, on the gauge's
// body or in the band, and its ink is at least the least capital tall.
struct ApexTitledTest : ApexTextsTest {};

constexpr std::array<ls::Shape, 6> kExportShapes{ls::kLandscape, ls::kPortrait, ls::kSquare, kSmall, {720, 1280}, {720, 720}};

TEST_P(ApexTitledTest, EveryGaugeShowsItsTitleAtEveryShape) {
    const auto& [shape_index, imperial] = GetParam();
    const ls::Shape shape = kExportShapes[shape_index];
    const auto& ride = ls::cycling_ride();
    const auto canvas = ls::canvas_for(ls::shown_elements(ls::Layout::Cycling), kApex, ride, shape, false, imperial);
    auto drawer = Drawer::make(canvas, ride, shape);
    ASSERT_TRUE(drawer) << drawer.error().message;
    std::vector<std::string> titles;
    ASSERT_TRUE(drawer->draw(Hiding(Kind::Title, &titles)));
    const auto with = drawer->draw(std::nullopt);
    ASSERT_TRUE(with) << with.error().message;
    const int least = int(std::floor(legibility::least_file_cap_height(shape.width, shape.height)));
    const auto shown = [&](std::string_view title) -> Result<bool> {
        if (std::find(titles.begin(), titles.end(), title) == titles.end()) return false;
        auto left_out = drawer->draw(Hiding(std::string(title)));
        if (!left_out) return tl::unexpected(left_out.error());
        const auto texts = texts_between(*with, *left_out, shape.width, shape.height, Kind::Title, 1.5f);
        return std::any_of(texts.begin(), texts.end(), [&](const Text& t) { return int(t.box.y1 - t.box.y0) >= least; });
    };
    for (const auto& names :
         std::initializer_list<std::vector<std::string_view>>{{"ELEVATION"}, {"CADENCE"}, {"POWER"}, {"HEART RATE", "HR"}}) {
        bool any = false;
        for (const auto name : names) {
            const auto is = shown(name);
            ASSERT_TRUE(is) << is.error().message;
            any = any || *is;
        }
        EXPECT_TRUE(any) << fmt::format("{}", fmt::join(names, " or ")) << " is not drawn " << least
                         << " px or taller; titles laid out: " << fmt::format("{}", titles);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, ApexTitledTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, kExportShapes.size()), ::testing::Bool()),
                         [](const auto& info) {
                             const auto shape = kExportShapes[std::get<0>(info.param)];
                             return fmt::format("{}x{}_{}", shape.width, shape.height,
                                                std::get<1>(info.param) ? "imperial" : "metric");
                         });

// The small plates modelled on the bodies (the power dial's nameplate, the heart rate's, the
// elevation's title plate and axis bar) were drawn empty where their texts moved to the band under
// the body: an empty plate reads as something missing. Found on the pixels of the bodies alone,
// drawn without their texts: every patch of the plates' cream (not the bezels' white, nor the
// bodies' grey) big enough to be seen holds the ink of a text when the texts are drawn, in its
// middle (the heart rate's step and the elevation's value plate were left bare under and over theirs).
TEST_P(ApexTitlesTest, EveryPlateDrawnCarriesAText) {
    const auto& [shape_index, imperial] = GetParam();
    const ls::Shape shape = kTitleShapes[shape_index];
    const auto& ride = ls::peak_ride();
    auto elements = apex_bodies();
    const auto canvas = ls::canvas_for(std::move(elements), kApex, ride, shape, false, imperial);
    auto drawer = Drawer::make(canvas, ride, shape);
    ASSERT_TRUE(drawer) << drawer.error().message;
    const auto with = drawer->draw(std::nullopt);
    const auto without = drawer->draw(Hiding(std::nullopt));
    ASSERT_TRUE(with && without);
    const int W = shape.width, H = shape.height, lines = std::min(W, H);
    std::vector<std::uint8_t> cream(std::size_t(W) * H, 0);
    for (std::size_t i = 0; i < cream.size(); ++i) {
        const auto* px = &(*without)[4 * i];
        const int r = px[0], b = px[2];
        cream[i] = px[3] == 255 && r >= 226 && r <= 250 && r - b >= 8 && r - b <= 24;
    }
    const int least = int(std::floor(legibility::least_cap_height(lines)));
    int plates = 0;
    for (const auto& patch : legibility::pieces_of(std::move(cream), W, H)) {
        const int w = int(patch.box.x1 - patch.box.x0), h = int(patch.box.y1 - patch.box.y0);
        // Specks and slivers (a lit bevel, a glint) are no plate.
        if (w < least || h < least / 2 || patch.pixels.size() * 2 < std::size_t(w) * std::size_t(h)) continue;
        ++plates;
        std::vector<std::uint32_t> ink;
        for (const auto p : patch.pixels) {
            int d = 0;
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int((*with)[4 * p + c]) - int((*without)[4 * p + c])));
            if (d > kInkChange) ink.push_back(p);
        }
        const auto plate = fmt::format("the plate at {}..{} x {}..{} ({} px)", patch.box.x0, patch.box.x1, patch.box.y0,
                                       patch.box.y1, patch.pixels.size());
        EXPECT_GE(ink.size(), std::size_t(least)) << plate << " carries no text";
        if (ink.size() < std::size_t(least)) continue;
        // Its texts stand in its middle: a plate left bare over or under them reads as empty. Their
        // middle stays within 0.15 of the plate's height of its own, measured in the columns the
        // texts take, from the plate's top to its foot there.
        PixelBox inked, under;
        for (const auto p : ink)
            inked.add({p % std::uint32_t(W), p / std::uint32_t(W), p % std::uint32_t(W) + 1, p / std::uint32_t(W) + 1});
        for (const auto p : patch.pixels) {
            const auto x = p % std::uint32_t(W), y = p / std::uint32_t(W);
            if (x >= inked.x0 && x < inked.x1) under.add({x, y, x + 1, y + 1});
        }
        const double plate_middle = 0.5 * (under.y0 + under.y1), ink_middle = 0.5 * (inked.y0 + inked.y1);
        const double off = std::abs(ink_middle - plate_middle) / double(under.y1 - under.y0);
        EXPECT_LE(off, 0.15) << plate << ": its texts (rows " << inked.y0 << ".." << inked.y1 << ") stand " << off
                             << " of its height (rows " << under.y0 << ".." << under.y1 << ") off its middle";
    }
    // The value windows at least: the check sees plates.
    EXPECT_GE(plates, 3);
}

// The power dial's maximum stands clear of the needle at every reading, full scale and over it
// too, where the needle from the hub once ran across "1400" there at 9:16 and 1:1; and nothing
// stands within a capital's height left of it, where the hub's dot once read as a decimal point
// before the figure.
TEST_P(ApexTitlesTest, ThePowerScalesMaximumStandsClearOfTheNeedleAndTheHub) {
    const auto& [shape_index, imperial] = GetParam();
    const ls::Shape shape = kTitleShapes[shape_index];
    const int W = shape.width, H = shape.height, lines = std::min(W, H);
    const int edge_gap = int(std::lround(4.0 * lines / 1080.0)), least = int(std::floor(legibility::least_cap_height(lines)));
    const std::string scale_top = "1400";
    for (const int watts : {0, 700, 1300, 1400, 1600}) {
        SCOPED_TRACE(fmt::format("{} W", watts));
        ls::Ride ride = ls::peak_ride();
        for (auto& point : ride.track.points.mut()) point.power_w = std::uint16_t(watts);
        ride.sample.power_w = std::uint16_t(watts);
        auto elements = ls::shown_elements(ls::Layout::Cycling);
        std::erase_if(elements, [](const auto& e) { return e.overlay_type != layout::OverlayType::Power; });
        ASSERT_EQ(elements.size(), 1u);
        const auto canvas = ls::canvas_for(std::move(elements), kApex, ride, shape, false, imperial);
        auto drawer = Drawer::make(canvas, ride, shape);
        ASSERT_TRUE(drawer) << drawer.error().message;
        const auto with = drawer->draw(std::nullopt);
        const auto without_top = drawer->draw(Hiding(scale_top));
        const auto without = drawer->draw(Hiding(std::nullopt));
        ASSERT_TRUE(with && without_top && without);
        // At full scale the value reads the same: the scale's end is the one over its window.
        const auto texts = texts_between(*with, *without_top, W, H, Kind::Value, 1.5f);
        ASSERT_EQ(texts.size(), watts == 1400 ? 2u : 1u) << "\"" << scale_top << "\" drawn";
        const auto& top =
            *std::min_element(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.box.y0 < b.box.y0; });
        const auto n = nearest_to(top, W, H, edge_gap, [&](int x, int y) { return accent_at(*without, W, x, y); });
        EXPECT_GE(n.distance, edge_gap) << name_of(top) << " stands " << n.distance << " px from the needle at " << n.x << ","
                                        << n.y;
        // Left of it, on its rows, a capital's height of the bare dial.
        const auto edges = edges_of(*without, W, H);
        int nearest_left = least + 1, ex = 0, ey = 0;
        for (int y = int(top.box.y0); y < int(top.box.y1); ++y)
            for (int x = std::max(0, int(top.box.x0) - least); x < int(top.box.x0); ++x)
                if (edges[std::size_t(y) * W + x] && int(top.box.x0) - x < nearest_left)
                    nearest_left = int(top.box.x0) - x, ex = x, ey = y;
        EXPECT_GT(nearest_left, least) << name_of(top) << " has an edge " << nearest_left << " px left of it at " << ex << ","
                                       << ey;
    }
}

// The light dashes on a body's outline over dark footage: of the body's outermost pixels (next to
// the bare picture), those that stand lighter than the footage there by 1.5:1 or more, two or more
// side by side (a lone speck at a corner is the smoothing of the rim's corner, no line to follow).
struct StrayLight {
    PixelBox body;
    std::size_t outline = 0;
    std::vector<std::uint32_t> light;
};
std::vector<StrayLight> stray_light_on_outlines(const std::vector<std::uint8_t>& rgba, int W, int H) {
    std::vector<std::uint8_t> drawn(std::size_t(W) * H, 0);
    for (std::size_t i = 0; i < drawn.size(); ++i) drawn[i] = rgba[4 * i + 3] > 0;
    std::vector<StrayLight> out;
    for (const auto& body : legibility::pieces_of(drawn, W, H)) {
        StrayLight s{body.box, 0, {}};
        std::vector<std::uint32_t> light;
        for (const auto p : body.pixels) {
            const int x = int(p % std::uint32_t(W)), y = int(p / std::uint32_t(W));
            bool outer = false;
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const int qx = x + dx, qy = y + dy;
                outer = outer || qx < 0 || qy < 0 || qx >= W || qy >= H || !drawn[std::size_t(qy) * W + qx];
            }
            if (!outer) continue;
            ++s.outline;
            const auto behind = ls::backdrop_at(ls::Backdrop::Dark, x, y, W, H);
            const double seen = luminance(ls::over(&rgba[std::size_t(p) * 4], behind)), footage = luminance(behind);
            if (seen > footage && contrast_ratio(seen, footage) >= 1.5) light.push_back(p);
        }
        std::sort(light.begin(), light.end());
        const auto lit = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < W && y < H && std::binary_search(light.begin(), light.end(), std::uint32_t(y * W + x));
        };
        for (const auto p : light) {
            const int x = int(p % std::uint32_t(W)), y = int(p / std::uint32_t(W));
            bool beside = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) beside = beside || ((dx != 0 || dy != 0) && lit(x + dx, y + dy));
            if (beside) s.light.push_back(p);
        }
        // Specks (a needle's tip, a marker) are no outline.
        if (s.outline >= 40) out.push_back(std::move(s));
    }
    return out;
}

// Over dark footage a body's dark rim closes all round it: no light sliver of its sides peeps past
// the rim, where the elevation's plate and the heart rate's once showed faint light dashes along
// their tops (the sides of their dark rims, seen edge-on, catching the studio's light).
TEST_P(ApexTextsTest, TheBodiesRimsCloseOverDarkFootage) {
    const auto& [shape_index, imperial] = GetParam();
    const ls::Shape shape = ls::kShapes[shape_index];
    const auto& ride = ls::peak_ride();
    const auto canvas = ls::canvas_for(apex_bodies(), kApex, ride, shape, false, imperial);
    auto drawer = Drawer::make(canvas, ride, shape);
    ASSERT_TRUE(drawer) << drawer.error().message;
    const auto rgba = drawer->draw(std::nullopt);
    ASSERT_TRUE(rgba) << rgba.error().message;
    const auto bodies = stray_light_on_outlines(*rgba, shape.width, shape.height);
    EXPECT_GE(bodies.size(), 5u);
    for (const auto& b : bodies) {
        std::vector<std::string> at;
        for (std::size_t i = 0; i < std::min<std::size_t>(b.light.size(), 8); ++i)
            at.push_back(fmt::format("{},{}", b.light[i] % std::uint32_t(shape.width), b.light[i] / std::uint32_t(shape.width)));
        EXPECT_TRUE(b.light.empty()) << "the body at " << b.body.x0 << ".." << b.body.x1 << " x " << b.body.y0 << ".." << b.body.y1
                                     << " shows " << b.light.size() << " light pixels of its " << b.outline
                                     << " on its outline, at " << fmt::format("{}", fmt::join(at, " "));
    }
}

// How wide each side of each body's dark rim stands, in pixels of the file: the body drawn with
// its rims and again with its faces over its whole outline differ by the rim alone. Across the
// middle half of each side, the change summed over the few pixels from the body's edge inwards, as
// a share of the change a pixel wholly of rim shows, is the rim's width there; each side's is the
// median of its rows (or columns). The bodies' feet are left out: the camera cuts most of them at
// the foot of their picture, where no rim is drawn.
struct RimWidths {
    PixelBox body;
    std::array<double, 3> sides{};  // left, right, top
};
std::vector<RimWidths> rim_widths(const std::vector<std::uint8_t>& rimmed, const std::vector<std::uint8_t>& covered, int W,
                                  int H) {
    std::vector<std::uint8_t> drawn(std::size_t(W) * H, 0);
    for (std::size_t i = 0; i < drawn.size(); ++i) drawn[i] = rimmed[4 * i + 3] > 0;
    const auto change = [&](int x, int y) {
        const std::size_t i = (std::size_t(y) * W + x) * 4;
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, int(covered[i + c]) - int(rimmed[i + c]));
        return double(std::max(d, 0));
    };
    std::vector<RimWidths> out;
    for (const auto& body : legibility::pieces_of(drawn, W, H)) {
        const int x0 = int(body.box.x0), x1 = int(body.box.x1), y0 = int(body.box.y0), y1 = int(body.box.y1);
        if (x1 - x0 < 12 || y1 - y0 < 12) continue;
        // A pixel wholly of rim: the most any pixel of the body changes, but for a few brighter specks.
        std::vector<double> all;
        for (const auto p : body.pixels) all.push_back(change(int(p % std::uint32_t(W)), int(p / std::uint32_t(W))));
        std::sort(all.begin(), all.end());
        const double full = all[std::size_t(double(all.size() - 1) * 0.98)];
        if (!(full > 0.0)) continue;
        constexpr int kDeep = 6;
        RimWidths r{body.box, {}};
        const auto side = [&](bool across_rows, bool from_start) {
            std::vector<double> widths;
            const int a0 = across_rows ? y0 : x0, a1 = across_rows ? y1 : x1;
            for (int a = a0 + (a1 - a0) / 4; a < a1 - (a1 - a0) / 4; ++a) {
                // The body's first pixel along the line from that side.
                const int b0 = across_rows ? x0 : y0, b1 = across_rows ? x1 : y1;
                int edge = -1;
                for (int k = 0; k < b1 - b0 && edge < 0; ++k) {
                    const int b = from_start ? b0 + k : b1 - 1 - k;
                    const int x = across_rows ? b : a, y = across_rows ? a : b;
                    if (drawn[std::size_t(y) * W + x]) edge = b;
                }
                if (edge < 0) continue;
                // A shadow under the body is drawn alike both times: the rim starts where the change does.
                for (int k = 0; k < kDeep; ++k) {
                    const int b = from_start ? edge + k : edge - k;
                    if (b < b0 || b >= b1) break;
                    if (change(across_rows ? b : a, across_rows ? a : b) > 0.1 * full) {
                        edge = b;
                        break;
                    }
                }
                double sum = 0.0;
                for (int k = 0; k < kDeep; ++k) {
                    const int b = from_start ? edge + k : edge - k;
                    if (b < b0 || b >= b1) break;
                    sum += std::min(change(across_rows ? b : a, across_rows ? a : b) / full, 1.0);
                }
                widths.push_back(sum);
            }
            if (widths.empty()) return 0.0;
            std::nth_element(widths.begin(), widths.begin() + std::ptrdiff_t(widths.size() / 2), widths.end());
            return widths[widths.size() / 2];
        };
        r.sides = {side(true, true), side(true, false), side(false, true)};
        out.push_back(r);
    }
    return out;
}

// Each body's dark rim, which sets it off bright footage, stands about a file pixel wide or more at
// every shape (a tenth less for the smoothing's error): on a 720p upright file the elevation plate's
// rim as modelled fell under a pixel, and its left side all but vanished over snow.
struct ApexRimsTest : DrawsAsExported<::testing::TestWithParam<ls::Shape>> {};

TEST_P(ApexRimsTest, EveryBodysRimStandsAFilePixelWide) {
    const ls::Shape shape = GetParam();
    const auto& ride = ls::peak_ride();
    for (const bool imperial : {true, false}) {
        const auto canvas = ls::canvas_for(apex_bodies(), kApex, ride, shape, false, imperial);
        auto drawer = Drawer::make(canvas, ride, shape);
        ASSERT_TRUE(drawer) << drawer.error().message;
        const auto rimmed = drawer->draw(Hiding(std::nullopt));
        ASSERT_TRUE(rimmed) << rimmed.error().message;
        std::optional<kelvo::apex_instruments::RimsCovered> cover;
        cover.emplace();
        const auto covered = drawer->draw(Hiding(std::nullopt));
        cover.reset();
        ASSERT_TRUE(covered) << covered.error().message;
        const auto bodies = rim_widths(*rimmed, *covered, shape.width, shape.height);
        EXPECT_GE(bodies.size(), 5u);
        constexpr std::array<const char*, 3> kSides{"left", "right", "top"};
        for (const auto& b : bodies)
            for (std::size_t k = 0; k < b.sides.size(); ++k)
                EXPECT_GE(b.sides[k], 0.9) << (imperial ? "imperial" : "metric") << ": the body at " << b.body.x0 << ".."
                                           << b.body.x1 << " x " << b.body.y0 << ".." << b.body.y1 << " has a rim "
                                           << b.sides[k] << " px wide on its " << kSides[k];
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, ApexRimsTest,
                         ::testing::Values(ls::kLandscape, ls::kPortrait, ls::kSquare, ls::Shape{960, 540}, ls::Shape{720, 1280}),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.width, info.param.height); });

// How wide the letters of each value of an Apex body stand for their height, as drawn: the widths
// of its letters' ink (each letter's shadow with it), the room between them and its points and
// commas left out, over the height of its ink, the value left out alone by what it reads.
struct LetterShape {
    std::string content;
    double ratio = 0.0;  // the letters' widths over their height
    double height = 0.0;
};
Result<std::vector<LetterShape>> letter_shapes(layout::OverlayType type, const ls::Ride& ride, ls::Shape shape,
                                                                  bool imperial) {
    const int W = shape.width, H = shape.height;
    auto elements = ls::shown_elements(ls::Layout::Cycling);
    std::erase_if(elements, [type](const auto& e) { return e.overlay_type != type; });
    const auto canvas = ls::canvas_for(std::move(elements), kApex, ride, shape, false, imperial);
    auto drawer = Drawer::make(canvas, ride, shape);
    if (!drawer) return tl::unexpected(drawer.error());
    std::vector<std::string> values;
    if (auto drawn = drawer->draw(Hiding(Kind::Value, &values)); !drawn) return tl::unexpected(drawn.error());
    auto with = drawer->draw(std::nullopt);
    if (!with) return tl::unexpected(with.error());
    std::vector<LetterShape> out;
    for (const auto& content : values) {
        auto left_out = drawer->draw(Hiding(content));
        if (!left_out) return tl::unexpected(left_out.error());
        const auto texts = texts_between(*with, *left_out, W, H, Kind::Value, 1.5f);
        // A figure drawn twice (the scale's end and a value of the same reading) has no one shape.
        if (texts.size() != 1) continue;
        std::vector<std::uint8_t> ink(std::size_t(W) * H, 0);
        for (const auto p : texts.front().pixels) ink[p] = 1;
        // How much of a pixel the ink covers: its change over the text's strongest, so that a
        // figure a pixel taller or narrower for where its edges fall on the grid measures as wide.
        const auto change = [&](int x, int y) {
            const std::size_t i = (std::size_t(y) * W + x) * 4;
            int d = 0;
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int((*with)[i + c]) - int((*left_out)[i + c])));
            return double(d);
        };
        const auto& b = texts.front().box;
        double strongest = 1.0;
        for (const auto p : texts.front().pixels) strongest = std::max(strongest, change(int(p % W), int(p / W)));
        // The ink's extent along one axis over a box a pixel larger all round: each line counts as
        // much as the ink covers of its most covered pixel.
        const auto extent = [&](const PixelBox& box, bool columns) {
            const int x0 = std::max(int(box.x0) - 1, 0), x1 = std::min(int(box.x1) + 1, W);
            const int y0 = std::max(int(box.y0) - 1, 0), y1 = std::min(int(box.y1) + 1, H);
            double sum = 0.0;
            for (int a = columns ? x0 : y0; a < (columns ? x1 : y1); ++a) {
                double most = 0.0;
                for (int o = columns ? y0 : x0; o < (columns ? y1 : x1); ++o)
                    most = std::max(most, columns ? change(a, o) : change(o, a));
                sum += std::min(most / strongest, 1.0);
            }
            return sum;
        };
        const double height = std::max(extent(b, false), 1.0);
        // A point or a comma, a few pixels wide at any size, has no shape to keep.
        double widths = 0.0;
        for (const auto& letter : legibility::pieces_of(std::move(ink), W, H))
            if (double(letter.box.y1 - letter.box.y0) >= 0.5 * double(b.y1 - b.y0)) widths += extent(letter.box, true);
        out.push_back({content, widths / height, height});
    }
    return out;
}

// A value too wide for its room shrinks whole, to the least legible size, and keeps its letters'
// shape, where "171" on the heart rate's step and "1013" in the power dial's window at 9:16 and 1:1
// were condensed to 0.7 of their width and read as other figures ("171" as "111"), and "11,376" and the
// speed's "64.9" were squeezed to 0.8-0.9: the letters of every gauge's values stand as wide for
// their height as the wide picture draws them, but for the smoothing of their few pixels (a tenth),
// at the sample moment, the long day's peak and far into a long ride.
TEST_P(ApexTitlesTest, ValuesKeepTheirLettersShapeAtEveryShape) {
    const auto& [shape_index, imperial] = GetParam();
    const ls::Shape shape = kTitleShapes[shape_index];
    using layout::OverlayType;
    for (const auto type :
         {OverlayType::HeartRate, OverlayType::Cadence, OverlayType::Power, OverlayType::ElevationGraph, OverlayType::SpeedGauge})
        for (const auto* ride : {&ls::cycling_ride(), &ls::peak_ride(), &ls::long_ride()}) {
            const auto wide = letter_shapes(type, *ride, ls::kLandscape, imperial);
            ASSERT_TRUE(wide) << wide.error().message;
            const auto here = letter_shapes(type, *ride, shape, imperial);
            ASSERT_TRUE(here) << here.error().message;
            // The gauge's reading, the tallest of its figures in the wide picture; its scale's and
            // axis's figures, a few pixels tall at the least capital, measure their pixels more
            // than their shape.
            double tallest = 0.0;
            for (const auto& w : *wide) tallest = std::max(tallest, w.height);
            int readings = 0;
            for (const auto& w : *wide) {
                if (w.height < 0.75 * tallest) continue;
                const auto h = std::find_if(here->begin(), here->end(), [&](const auto& v) { return v.content == w.content; });
                ASSERT_NE(h, here->end()) << layout::stored_name(type) << ": \"" << w.content << "\" is not drawn";
                ++readings;
                EXPECT_GE(h->ratio / w.ratio, 0.9) << layout::stored_name(type) << ": the letters of \"" << w.content << "\" stand "
                                                   << h->ratio << " wide for their height, " << w.ratio << " in the wide picture";
            }
            EXPECT_GE(readings, 1) << layout::stored_name(type) << ": no reading drawn";
        }
}

// A reader's gap between two texts side by side: more than the space between two words of their
// font (about 0.8 of a capital's height with the letters' sides), a capital's height of their ink.
constexpr double kReadersGap = 1.0;

// The texts of one element alone, each value found by what it reads.
struct ValuesSeen {
    Seen seen;
    std::vector<std::pair<std::string, Text>> values;  // each value's ink, by what it reads
};
Result<ValuesSeen> values_of(layout::OverlayType type, ls::Layout layout, const ls::Ride& ride, ls::Shape shape, bool imperial) {
    auto elements = ls::shown_elements(layout);
    std::erase_if(elements, [type](const auto& e) { return e.overlay_type != type; });
    const auto canvas = ls::canvas_for(std::move(elements), kApex, ride, shape, false, imperial);
    auto drawer = Drawer::make(canvas, ride, shape);
    if (!drawer) return tl::unexpected(drawer.error());
    auto seen = look_at(*drawer, shape);
    if (!seen) return tl::unexpected(seen.error());
    ValuesSeen out{std::move(*seen), {}};
    for (const auto& content : out.seen.values) {
        if (kind_of(content) != Kind::Value) continue;
        auto left_out = drawer->draw(Hiding(content));
        if (!left_out) return tl::unexpected(left_out.error());
        for (auto& t : texts_between(out.seen.with, *left_out, shape.width, shape.height, Kind::Value, 1.5f))
            out.values.emplace_back(content, std::move(t));
    }
    return out;
}

// Every text beside `t` on its rows nearer to it than a reader's gap, but `t` itself (a text over
// or under it keeps the gap between stacked texts).
std::vector<std::string> crowding_by_reader(const Text& t, const std::string& content, const Seen& s) {
    std::vector<std::string> out;
    const int need = int(std::ceil(kReadersGap * double(t.box.y1 - t.box.y0)));
    for (const auto& other : s.texts) {
        const bool rows = other.box.y0 < t.box.y1 && t.box.y0 < other.box.y1;
        const bool itself = other.kind == t.kind && other.box.x0 <= t.box.x1 && t.box.x0 <= other.box.x1 && rows;
        if (itself || !rows) continue;
        if (const int d = distance_between(t, other, s.width, need); d < need)
            out.push_back(fmt::format("\"{}\" ({}) stands {} px from {}, under a reader's gap of {} px", content, name_of(t), d,
                                      name_of(other), need));
    }
    return out;
}

// The Apex speed dial's scale figures, raised to stay legible at 9:16 and 1:1, each stand a
// reader's gap from every text beside them, where "125" and "187.5" stood 10 px apart on one row and
// read as one run of figures; at the race's 180 km/h and the ring's sample moment.
TEST_P(ApexTextsTest, TheSpeedDialsScaleFiguresStandAReadersGapApart) {
    const auto& [shape_index, imperial] = GetParam();
    const ls::Shape shape = ls::kShapes[shape_index];
    for (const auto* ride : {&ls::fast_motorsport_ride(), &ls::motorsport_ride()}) {
        const auto seen = values_of(layout::OverlayType::SpeedGauge, ls::Layout::Motorsport, *ride, shape, imperial);
        ASSERT_TRUE(seen) << seen.error().message;
        // The speed is the tallest by far; the rest are the scale's figures.
        std::uint32_t lowest = ~0u;
        for (const auto& [content, t] : seen->values) lowest = std::min(lowest, t.box.y1 - t.box.y0);
        int figures = 0;
        for (const auto& [content, t] : seen->values) {
            if (double(t.box.y1 - t.box.y0) > 1.5 * lowest) continue;
            ++figures;
            for (const auto& f : crowding_by_reader(t, content, seen->seen)) ADD_FAILURE() << f;
        }
        EXPECT_EQ(figures, 4) << "the scale's figures: " << fmt::format("{}", seen->seen.values);
    }
}

// The power dial's scale is labelled at both its ends at every shape, where at 9:16 and 1:1 the
// dial's edge left no room for a "0" under the arc's start but 5 px from "1013": the "0" left of
// the dial's middle and the maximum right of it, each drawn once, no lower than the least capital,
// 4 px at 1080 lines clear of every edge (the arc, the needle at any reading, the window) and a
// reader's gap from every text beside it.
TEST_P(ApexTitlesTest, ThePowerScaleIsLabelledAtBothEndsApartFromEveryText) {
    const auto& [shape_index, imperial] = GetParam();
    const ls::Shape shape = kTitleShapes[shape_index];
    const int lines = std::min(shape.width, shape.height);
    const int least = int(std::floor(legibility::least_cap_height(lines))), edge_gap = int(std::lround(4.0 * lines / 1080.0));
    for (const int watts : {1013, 150, 700, 1300}) {
        SCOPED_TRACE(fmt::format("{} W", watts));
        ls::Ride ride = ls::peak_ride();
        for (auto& point : ride.track.points.mut()) point.power_w = std::uint16_t(watts);
        ride.sample.power_w = std::uint16_t(watts);
        const auto seen = values_of(layout::OverlayType::Power, ls::Layout::Cycling, ride, shape, imperial);
        ASSERT_TRUE(seen) << seen.error().message;
        const auto end = [&](const std::string& content) -> const Text* {
            const Text* found = nullptr;
            int count = 0;
            for (const auto& [c, t] : seen->values)
                if (c == content) found = &t, ++count;
            EXPECT_EQ(count, 1) << "\"" << content << "\" drawn " << count << " times among " << fmt::format("{}", seen->seen.values);
            return count == 1 ? found : nullptr;
        };
        const auto* low = end("0");
        const auto* high = end("1400");
        if (!low || !high) continue;
        EXPECT_LT(low->box.x1, high->box.x0) << "the scale's ends: " << name_of(*low) << " and " << name_of(*high);
        for (const auto& [content, t] : {std::pair<std::string, const Text*>{"0", low}, {"1400", high}}) {
            EXPECT_GE(int(t->box.y1 - t->box.y0), least) << "\"" << content << "\" (" << name_of(*t) << ") under the least capital";
            Seen one{seen->seen.width, seen->seen.height, seen->seen.with, seen->seen.without, {*t}, {}};
            for (const auto& f : crowding(one, edge_gap)) ADD_FAILURE() << "\"" << content << "\": " << f;
            const auto n = nearest_to(*t, shape.width, shape.height, edge_gap,
                                      [&](int x, int y) { return accent_at(seen->seen.without, shape.width, x, y); });
            EXPECT_GE(n.distance, edge_gap) << "\"" << content << "\" (" << name_of(*t) << ") stands " << n.distance
                                            << " px from the arc or the needle at " << n.x << "," << n.y;
            for (const auto& f : crowding_by_reader(*t, content, seen->seen)) ADD_FAILURE() << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, ApexTitlesTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, kTitleShapes.size()), ::testing::Bool()),
                         [](const auto& info) {
                             const auto shape = kTitleShapes[std::get<0>(info.param)];
                             return fmt::format("{}x{}_{}", shape.width, shape.height,
                                                std::get<1>(info.param) ? "imperial" : "metric");
                         });

INSTANTIATE_TEST_SUITE_P(EveryShape, ApexTextsTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(ls::kShapes)), ::testing::Bool()),
                         [](const auto& info) {
                             return fmt::format("{}_{}", ls::kShapeNames[std::get<0>(info.param)],
                                                std::get<1>(info.param) ? "imperial" : "metric");
                         });

}  // namespace
}  // namespace corvanta::compositor::headless::apex_texts
