// A long polyline stroked again (a route, frame after frame) gives the pixels stroking it gives
// over whatever lies there now, however much of what lies under it changed since the last time.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "pixel_support.h"

namespace corvanta::compositor::drawing {
namespace laid_strokes {
namespace {

using testing::copy_pixels;

constexpr std::uint32_t k_width = 400, k_height = 300;

// The first `points` points of a wobbly loop of 160 around (cx, cy).
Path route(std::size_t points, float cx = 200.0f, float cy = 150.0f) {
    PathBuilder b;
    for (std::size_t i = 0; i < points; ++i) {
        const double t = 2.0 * 3.14159265358979 * static_cast<double>(i) / 160.0;
        const PointF p{static_cast<float>(cx + 120.0 * std::cos(t) + 3.3 * std::sin(7.0 * t)),
                       static_cast<float>(cy + 95.0 * std::sin(t) + 2.1 * std::cos(5.0 * t))};
        if (i == 0)
            b.move_to(p);
        else
            b.line_to(p);
    }
    return std::move(b).build();
}

struct Repaint {
    std::uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::uint32_t pixel = 0;
};

// Opaque and see-through pixels that vary, so every edge pixel's blend is seen, with a stretch
// painted over in another colour.
void paint(CairoFrame& frame, const Repaint& r) {
    testing::paint_varied(frame);
    const auto px = frame.pixels();
    for (std::uint32_t y = r.y0; y < std::min(r.y1, px.height); ++y)
        for (std::uint32_t x = r.x0; x < std::min(r.x1, px.width); ++x)
            std::memcpy(px.data + static_cast<std::size_t>(y) * px.stride + x * 4, &r.pixel, 4);
    frame.mark_dirty();
}

struct Laid {
    Path path;
    Stroke stroke;
};

std::vector<std::uint8_t> lay(const std::vector<Laid>& list, const Repaint& change) {
    auto frame = ExportFrame::create(k_width, k_height);
    EXPECT_TRUE(frame);
    paint(*frame, change);
    for (const auto& l : list) frame->stroke(l.path, l.stroke);
    return copy_pixels(*frame);
}

std::string differences(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want) {
    return testing::differences(got, want, k_width);
}

// A route's casing and line as the map lays them, `points` long.
std::vector<Laid> cased(std::size_t points, float cx = 200.0f, float width = 4.0f) {
    const Path p = route(points, cx);
    Stroke dashed{{0.2f, 0.9f, 0.4f, 0.6f}, 1.5f};
    dashed.dash = {6, 3};
    return {{p, Stroke{{0, 0, 0, 1}, width + 3.5f, LineCap::Round, LineJoin::Round}},
            {p, Stroke{{1.0f, 0.45f, 0.2f, 1}, width, LineCap::Round, LineJoin::Round}},
            {route(points, cx + 7.0f), dashed}};
}

TEST(LaidStrokes, LaidAgainOverPixelsThatChangedGiveTheStrokesPixels) {
    const Repaint none{};
    const Repaint rows{0, 120, k_width, 131, 0xff204080u};
    const Repaint top{0, 0, k_width, 70, 0xff802040u};          // from above the route's box into it
    const Repaint bottom{0, 240, k_width, k_height, 0xff408020u};  // from inside it to below
    const Repaint one_row{0, 200, k_width, 201, 0xffffffffu};
    const Repaint see_through{0, 60, k_width, 90, 0x80402010u};
    const Repaint column{215, 0, 216, k_height, 0xffffffffu};
    const Repaint clear{0, 0, k_width, k_height, 0};
    struct Step {
        std::size_t points;
        Repaint change;
        float cx = 200.0f;
        float width = 4.0f;
    };
    const Step steps[] = {
        {140, none},  {140, none},  {140, none},    {140, rows},        {140, rows},   {140, none},
        {140, top},   {140, top},   {140, bottom},  {140, one_row},     {140, see_through},
        {140, column}, {140, clear}, {140, clear},   {140, none},        {141, none},   {141, none},
        {141, rows},  {142, rows},  {142, rows},    {142, rows, 200.0f, 4.5f}, {142, rows, 200.0f, 4.5f},
        {142, rows, 200.0f, 4.5f},
        // Cut by the frame's left edge.
        {140, none, 60.0f}, {140, none, 60.0f}, {140, rows, 60.0f}, {140, one_row, 60.0f}, {140, none, 60.0f},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const auto list = cased(steps[i].points, steps[i].cx, steps[i].width);
        // A thread of its own keeps nothing: the pixels of stroking afresh.
        std::vector<std::uint8_t> afresh;
        std::thread([&] { afresh = lay(list, steps[i].change); }).join();
        EXPECT_EQ(differences(lay(list, steps[i].change), afresh), "");
    }
}

// Many routes laid in turn take each other's room: a route laid again over the same pixels in a
// slot another route lent it gives its own pixels, not the other's.
TEST(LaidStrokes, ARouteInAnothersRoomGivesItsOwnPixels) {
    const Repaint rows{0, 120, k_width, 131, 0xff204080u};
    for (std::size_t points = 70; points < 160; points += 5)
        for (int pass = 0; pass < 3; ++pass) {
            SCOPED_TRACE(::testing::Message() << points << " points, pass " << pass);
            const auto list = cased(points);
            const Repaint change = pass == 2 ? rows : Repaint{};
            std::vector<std::uint8_t> afresh;
            std::thread([&] { afresh = lay(list, change); }).join();
            EXPECT_EQ(differences(lay(list, change), afresh), "");
        }
}

}  // namespace
}  // namespace laid_strokes
}  // namespace corvanta::compositor::drawing
