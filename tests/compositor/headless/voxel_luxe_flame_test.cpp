// The voxel-luxe speed flame, drawn by the export's renderer at every shape: its dark outline runs
// along the flame's sides as unbroken strokes over grey and bright footage, not as a dotted line
// of steps and lone dark pixels, and the unit label standing in the flame reads on its casing, its
// M as an M.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backdrops.h"
#include "common/source_paths.h"
#include "look_measures.h"
#include "scenes.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;

struct Outline {
    int dark = 0;    // outline pixels: opaque and dark, with the flame's light beside them
    int specks = 0;  // those with no other outline pixel among their eight neighbours
    // Pixels of the tongues above the unit label that the outline darkens only in part (a quarter
    // or more under the footage, yet not dark), with no outline pixel beside them to belong to:
    // a faint dotted trace where the edge should read whole. Counted where the flame is lighter
    // than the footage, over grey.
    int faint = 0;
};

Outline outline_of(const ls::Picture& p, ls::Backdrop backdrop) {
    const auto laid = ls::over_backdrop(p, backdrop);
    const int W = p.width, H = p.height;
    const auto at = [&](int x, int y) { return (std::size_t(y) * W + x); };
    std::vector<std::uint8_t> warm(std::size_t(W) * H), dark(std::size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const auto* c = &laid[at(x, y) * 4];
            const auto a = p.rgba[at(x, y) * 4 + 3];
            warm[at(x, y)] = a >= 64 && c[0] >= 140 && c[0] - c[2] >= 60;
            dark[at(x, y)] = a >= 128 && measures::luminance({c[0], c[1], c[2]}) < 0.12;
        }
    const auto warm_within = [&](int x, int y, int dx, int dy, int reach) {
        for (int r = 1; r <= reach; ++r) {
            const int u = x + r * dx, v = y + r * dy;
            if (u < 0 || v < 0 || u >= W || v >= H) return false;
            if (warm[at(u, v)]) return true;
        }
        return false;
    };
    Outline o;
    std::vector<std::uint8_t> line(std::size_t(W) * H);
    std::vector<double> lum(std::size_t(W) * H);
    for (std::size_t i = 0; i < lum.size(); ++i) lum[i] = measures::luminance({laid[i * 4], laid[i * 4 + 1], laid[i * 4 + 2]});
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            line[at(x, y)] = dark[at(x, y)] && (warm_within(x, y, 1, 0, 2) || warm_within(x, y, -1, 0, 2) ||
                                                warm_within(x, y, 0, 1, 2) || warm_within(x, y, 0, -1, 2));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!line[at(x, y)]) continue;
            ++o.dark;
            bool joined = false;
            for (int dy = -1; dy <= 1 && !joined; ++dy)
                for (int dx = -1; dx <= 1 && !joined; ++dx) {
                    const int u = x + dx, v = y + dy;
                    joined = (dx != 0 || dy != 0) && u >= 0 && v >= 0 && u < W && v < H && line[at(u, v)];
                }
            o.specks += joined ? 0 : 1;
        }
    if (backdrop != ls::Backdrop::Grey) return o;
    // The tongues: from the flame's top down to the unit label's pale face (or the digits').
    int top = H, label = H;
    for (int y = 0; y < H && (top == H || label == H); ++y)
        for (int x = 0; x < W; ++x) {
            const auto* c = &laid[at(x, y) * 4];
            if (top == H && warm[at(x, y)]) top = y;
            if (label == H && std::min({c[0], c[1], c[2]}) >= 225) label = y;
        }
    const double footage = lum[0];
    for (int y = std::max(top, 1); y + 1 < std::min(label, H); ++y)
        for (int x = 1; x + 1 < W; ++x) {
            const auto i = at(x, y);
            if (line[i] || !(lum[i] < 0.75 * footage)) continue;
            if (!(warm_within(x, y, 1, 0, 2) || warm_within(x, y, -1, 0, 2) || warm_within(x, y, 0, 1, 2) ||
                  warm_within(x, y, 0, -1, 2)))
                continue;
            bool beside = false;
            for (int dy = -1; dy <= 1 && !beside; ++dy)
                for (int dx = -1; dx <= 1 && !beside; ++dx) beside = line[at(x + dx, y + dy)] != 0;
            o.faint += beside ? 0 : 1;
        }
    return o;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// How the unit label stands: its face's, its rim's (one to two pixels out) and what lies behind
// (three to five pixels out) median luminances, the picture laid over the footage.
struct Label {
    int face_pixels = 0;
    double face = 0.0, rim = 0.0, behind = 0.0;
};

Label label_of(const ls::Picture& picture, const std::vector<std::uint8_t>& face, ls::Backdrop backdrop) {
    const auto laid = ls::over_backdrop(picture, backdrop);
    const int W = picture.width, H = picture.height;
    // Each pixel's distance in rings (8-neighbour steps) from the face, up to 6; 7 farther.
    std::vector<std::uint8_t> ring(std::size_t(W) * H, 7);
    for (std::size_t i = 0; i < ring.size(); ++i)
        if (face[i]) ring[i] = 0;
    for (std::uint8_t r = 1; r <= 6; ++r) {
        const auto before = ring;
        for (int y = 1; y + 1 < H; ++y)
            for (int x = 1; x + 1 < W; ++x) {
                if (before[std::size_t(y) * W + x] < 7) continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (before[std::size_t(y + dy) * W + x + dx] == r - 1) ring[std::size_t(y) * W + x] = r;
            }
    }
    std::vector<double> f, rim, behind;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const double l = measures::luminance({laid[i * 4], laid[i * 4 + 1], laid[i * 4 + 2]});
        if (ring[i] == 0) f.push_back(l);
        if (ring[i] == 1 || ring[i] == 2) rim.push_back(l);
        if (ring[i] >= 3 && ring[i] <= 5) behind.push_back(l);
    }
    return {int(f.size()), median(f), median(rim), median(behind)};
}

struct VoxelLuxeFlameTest : ::testing::Test {
    void SetUp() override { setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1); }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }
};

// The flame widget in `unit` at `shape`, and where its unit label's face lies: the label drawn once
// more in pure green with the flame on, as it lays the label out, but at a peak no ride reaches:
// unlit. The face is empty when either picture could not be drawn.
std::pair<Result<ls::Picture>, std::vector<std::uint8_t>> flame_and_label(const ls::Widget& w, style::SpeedUnit unit,
                                                                          ls::Shape shape) {
    auto drawn = w;
    drawn.element.style.speed_unit = unit;
    auto marked = drawn;
    marked.element.style.voxel_luxe_label_color = "#00FF00";
    marked.element.style.voxel_luxe_flame_peak_value = std::numeric_limits<std::uint32_t>::max();
    auto picture = ls::render_widget(drawn, shape);
    const auto mask = ls::render_widget(marked, shape);
    std::vector<std::uint8_t> face;
    if (!picture || !mask) return {std::move(picture), face};
    face.resize(std::size_t(picture->width) * picture->height);
    for (std::size_t i = 0; i < face.size(); ++i) {
        const auto* c = &mask->rgba[i * 4];
        face[i] = c[3] >= 128 && c[1] >= 120 && c[1] >= c[0] + 60 && c[1] >= c[2] + 60;
    }
    return {std::move(picture), face};
}

TEST_F(VoxelLuxeFlameTest, TheOutlineRunsUnbrokenAlongTheTonguesAtEveryShape) {
    for (const auto& w : ls::gpu_widgets()) {
        if (std::string_view(w.name) != "voxel_luxe_speed_flame") continue;
        for (const auto shape : ls::kShapes) {
            const auto picture = ls::render_widget(w, shape);
            ASSERT_TRUE(picture) << picture.error().message;
            for (const auto b : {ls::Backdrop::Grey, ls::Backdrop::Bright}) {
                const auto o = outline_of(*picture, b);
                const auto where = fmt::format("{}x{} over {}", shape.width, shape.height, ls::kBackdropNames[std::size_t(b)]);
                if (std::getenv("FLAME_OUTLINE_DUMP"))
                    fmt::print("outline {} dark {} specks {} faint {}\n", where, o.dark, o.specks, o.faint);
                ASSERT_GT(o.dark, 100) << where << ": the flame has no outline";
                // A dotted line leaves one lone dark pixel in thirty or more.
                EXPECT_LT(o.specks * 33, o.dark)
                    << where << ": the outline breaks into " << o.specks << " lone pixels of " << o.dark;
                EXPECT_LT(o.faint * 100, o.dark) << where << ": a faint dotted trace of " << o.faint
                                                 << " pixels runs where the tongues' edge should read whole";
            }
        }
    }
}

// "MPH" (imperial, the default) and "KMH" stand in the flame above the value: pale gold, they
// read only on their dark casing, which the flame's light must not cover. The label's pixels are
// found by drawing it once more in pure green with the flame unlit.
TEST_F(VoxelLuxeFlameTest, TheUnitLabelReadsOnItsCasingInTheFlame) {
    for (const auto& w : ls::gpu_widgets()) {
        if (std::string_view(w.name) != "voxel_luxe_speed_flame") continue;
        for (const auto unit : {style::SpeedUnit::Mph, style::SpeedUnit::Kmh})
            for (const auto shape : ls::kShapes) {
                const auto [picture, face] = flame_and_label(w, unit, shape);
                ASSERT_TRUE(picture && !face.empty());
                for (const auto b : ls::kBackdrops) {
                    const auto where = fmt::format("{} at {}x{} over {}", unit == style::SpeedUnit::Mph ? "MPH" : "KMH",
                                                   shape.width, shape.height, ls::kBackdropNames[std::size_t(b)]);
                    const auto l = label_of(*picture, face, b);
                    if (std::getenv("FLAME_OUTLINE_DUMP"))
                        fmt::print("label {} face {} px {:.3f} rim {:.3f} behind {:.3f}\n", where, l.face_pixels, l.face, l.rim,
                                   l.behind);
                    ASSERT_GT(l.face_pixels, 30) << where << ": no unit label drawn";
                    EXPECT_GE(measures::contrast_ratio(l.face, l.rim), 3.0) << where << ": the label runs into its rim";
                    EXPECT_GE(std::max(measures::contrast_ratio(l.face, l.behind), measures::contrast_ratio(l.rim, l.behind)),
                              3.0)
                        << where << ": the label and its rim melt into what lies behind";
                }
            }
    }
}

// The unit label's letters from its mask, left to right: runs of columns holding face pixels.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive
};

std::vector<Box> letters_of(const std::vector<std::uint8_t>& face, int W, int H) {
    std::vector<Box> out;
    for (int x = 0; x < W; ++x) {
        int top = H, bottom = -1;
        for (int y = 0; y < H; ++y)
            if (face[std::size_t(y) * W + x]) top = std::min(top, y), bottom = std::max(bottom, y);
        if (bottom < 0) continue;
        // A letter's face may miss a column where a diagonal crosses between pixels; letters stand
        // their casings apart.
        if (out.empty() || x > out.back().x1 + 2) out.push_back({x, top, x, bottom});
        auto& b = out.back();
        b.x1 = x, b.y0 = std::min(b.y0, top), b.y1 = std::max(b.y1, bottom);
    }
    return out;
}

// How many rows in a row, in an M's upper two thirds laid over the footage, show the V's point:
// three strokes, the middle one centred between the stems and standing apart from either. Lit
// pixels stand at least half as bright as the face's bright pixels, dark ones 3:1 under them; a
// run of lit pixels is a stroke, and two strokes stand apart with `apart` dark pixels between them.
// Where the point runs into the stems the rows read as an H's bar.
int v_point_rows(const ls::Picture& picture, const std::vector<std::uint8_t>& face, const Box& m, ls::Backdrop backdrop,
                 int apart = 2) {
    const auto laid = ls::over_backdrop(picture, backdrop);
    const int W = picture.width;
    const auto lum = [&](int x, int y) {
        const auto* c = &laid[(std::size_t(y) * W + x) * 4];
        return measures::luminance({c[0], c[1], c[2]});
    };
    std::vector<double> f;
    for (int y = m.y0; y <= m.y1; ++y)
        for (int x = m.x0; x <= m.x1; ++x)
            if (face[std::size_t(y) * W + x]) f.push_back(lum(x, y));
    // The face's bright pixels: its seams and bevels are dimmer.
    std::sort(f.begin(), f.end());
    const double bright = f.empty() ? 0.0 : f[f.size() * 9 / 10];
    const double middle = 0.5 * (m.x0 + m.x1);
    int most = 0, run = 0;
    for (int y = m.y0; y <= m.y0 + 2 * (m.y1 - m.y0) / 3; ++y) {
        std::vector<std::pair<int, int>> strokes;  // first and last column
        int dark_since = apart;
        bool in_stroke = false;
        for (int x = m.x0; x <= m.x1; ++x) {
            const double l = lum(x, y);
            if (l >= 0.5 * bright) {
                if (!in_stroke && (strokes.empty() || dark_since >= apart)) strokes.push_back({x, x});
                strokes.back().second = x;
                in_stroke = true;
                dark_since = 0;
            } else {
                in_stroke = false;
                if (measures::contrast_ratio(bright, l) >= 3.0) ++dark_since;
            }
        }
        const bool point = strokes.size() == 3 && std::fabs(0.5 * (strokes[1].first + strokes[1].second) - middle) <= 1.0;
        if (std::getenv("FLAME_OUTLINE_DUMP")) {
            std::string row;
            for (int x = m.x0; x <= m.x1; ++x) row += fmt::format(" {:3d}", int(std::lround(255 * lum(x, y))));
            fmt::print("{} {}:{}\n", point ? 'V' : ' ', strokes.size(), row);
        }
        run = point ? run + 1 : 0;
        most = std::max(most, run);
    }
    return most;
}

// "MPH" (imperial, the default) and "KMH" stand small in the flame, and over the readout with the
// flame off: their M's middle rows are lit as a V's point between the stems, not closed into a
// bar ("KMH" read "KNH"), wherever the element stands: moved a fraction of a pixel across, the
// point ran into a stem. In the flame the unit stands about 1.85 px a dot row at the least size,
// and the point keeps two dark pixels each side; without it about 1.6 px, where a one-dot gap
// holds one.
TEST_F(VoxelLuxeFlameTest, TheUnitLabelsMReadsAsAnM) {
    struct Placing {
        float across, down;  // px
    };
    constexpr Placing kPlacings[] = {{0.0f, 0.0f},  {0.25f, 0.0f}, {0.5f, 0.0f},  {0.75f, 0.0f},
                                     {0.0f, 0.25f}, {0.0f, 0.5f},  {0.0f, 0.75f}, {0.5f, 0.5f}};
    for (const auto& w : ls::gpu_widgets()) {
        if (std::string_view(w.name) != "voxel_luxe_speed_flame") continue;
        for (const bool flame : {true, false})
            for (const auto unit : {style::SpeedUnit::Mph, style::SpeedUnit::Kmh})
                for (const auto shape : ls::kShapes)
                    for (const auto placing : kPlacings) {
                        auto moved = w;
                        moved.element.style.voxel_luxe_flame_enabled = flame;
                        moved.element.position.x += placing.across / float(shape.width);
                        moved.element.position.y += placing.down / float(shape.height);
                        const auto [picture, face] = flame_and_label(moved, unit, shape);
                        ASSERT_TRUE(picture && !face.empty());
                        const int W = picture->width, H = picture->height;
                        const auto letters = letters_of(face, W, H);
                        const auto name = unit == style::SpeedUnit::Mph ? "MPH" : "KMH";
                        const auto at = fmt::format("{} {} at {}x{} moved {} px across, {} down", name,
                                                    flame ? "in the flame" : "without the flame", shape.width, shape.height,
                                                    placing.across, placing.down);
                        ASSERT_EQ(letters.size(), 3u) << at;
                        const auto m = letters[unit == style::SpeedUnit::Mph ? 0 : 1];
                        for (const auto b : ls::kBackdrops) {
                            const auto where = fmt::format("{} over {}", at, ls::kBackdropNames[std::size_t(b)]);
                            const int rows = v_point_rows(*picture, face, m, b, flame ? 2 : 1);
                            if (std::getenv("FLAME_OUTLINE_DUMP"))
                                fmt::print("M {} box {}x{} at {},{}: {} rows of the V's point\n", where, m.x1 - m.x0 + 1,
                                           m.y1 - m.y0 + 1, m.x0, m.y0, rows);
                            EXPECT_GE(rows, 2) << where << ": the M's point runs into its stems, its middle rows read as a bar";
                        }
                    }
    }
}

}  // namespace
}  // namespace corvanta::compositor::headless
