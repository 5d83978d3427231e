#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

#include "common/review_png.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/graphs/minimap.h"
#include "compositor/layout/route_profile.h"
#include "telemetry/point.h"

namespace corvanta::compositor::drawing {
namespace {

// A round loop of 2 km radius about a place at 60 degrees north, where a degree of longitude is
// half as long on the ground as a degree of latitude.
std::vector<telemetry::TelemetryPoint> round_loop() {
    constexpr double lat0 = 60.0, radius_m = 2000.0, metres_per_degree = 111'320.0;
    std::vector<telemetry::TelemetryPoint> pts;
    for (int i = 0; i <= 360; ++i) {
        const double a = i * M_PI / 180.0;
        telemetry::TelemetryPoint p;
        p.latitude = lat0 + radius_m * std::sin(a) / metres_per_degree;
        p.longitude = 10.0 + radius_m * std::cos(a) / (metres_per_degree * std::cos(lat0 * M_PI / 180.0));
        p.distance_m = radius_m * a;
        pts.push_back(p);
    }
    return pts;
}

struct InkBox {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

InkBox ink_of(CairoFrame& f) {
    const auto px = f.pixels();
    InkBox b;
    for (std::uint32_t y = 0; y < px.height; ++y)
        for (std::uint32_t x = 0; x < px.width; ++x)
            if (px.data[y * px.stride + x * 4 + 3] > 20) {
                b.x0 = std::min(b.x0, int(x)), b.x1 = std::max(b.x1, int(x));
                b.y0 = std::min(b.y0, int(y)), b.y1 = std::max(b.y1, int(y));
            }
    return b;
}

TEST(MinimapShape, ARoundLoopStaysRoundInAnyBoxOnBothTargets) {
    const auto loop = round_loop();
    const auto route = overlay::profiles::RouteProfile::build(loop, {});
    ASSERT_TRUE(route);
    const ElementStyleContext ctx;
    struct Case {
        std::uint32_t w, h;
        style::MiniMapStyle look;
    };
    using enum style::MiniMapStyle;
    for (const Case c :
         {Case{600, 250, Modern}, Case{250, 600, Modern}, Case{600, 250, Cyberpunk}, Case{400, 400, GradientFill}}) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " look " << int(c.look));
        minimap::MinimapArgs a;
        a.rect = {0, 0, float(c.w), float(c.h)};
        a.route = &*route;
        a.context = &ctx;
        a.style = c.look;
        a.has_position = false;
        a.show_background = false;  // the ink is the route alone
        auto preview = PreviewFrame::create(c.w, c.h);
        auto exported = ExportFrame::create(c.w, c.h);
        ASSERT_TRUE(preview && exported);
        minimap::draw_minimap(*preview, a);
        minimap::draw_minimap(*exported, a);
        const InkBox p = ink_of(*preview), e = ink_of(*exported);
        ASSERT_GE(p.x1, 0) << "nothing drawn";
        EXPECT_EQ(std::tie(p.x0, p.y0, p.x1, p.y1), std::tie(e.x0, e.y0, e.x1, e.y1));
        const double w = p.x1 - p.x0 + 1, h = p.y1 - p.y0 + 1;
        EXPECT_NEAR(w / h, 1.0, 0.03);
        // The loop fills the short side of the plot (less the route's own 5 % padding); it sits in
        // the middle.
        EXPECT_GT(std::min(w, h), 0.65 * std::min(c.w, c.h));
        EXPECT_NEAR(0.5 * (p.x0 + p.x1), 0.5 * c.w, 2.0);
        EXPECT_NEAR(0.5 * (p.y0 + p.y1), 0.5 * c.h, 2.0);
        if (const auto png = corvanta::testing::review_png_path("minimap_round_loop_" + std::to_string(c.w) + "x" +
                                                                std::to_string(c.h) + ".png")) {
            EXPECT_TRUE(preview->write_png(png->string()));
        }
    }
}

TEST(MinimapShape, TheFittedBoxKeepsTheAspectAndDegenerateAspectsKeepTheBox) {
    const RectF box{10, 20, 300, 100};
    const RectF wide = minimap::fit_route_box(box, 2.0f);
    EXPECT_FLOAT_EQ(wide.w, 200.0f);
    EXPECT_FLOAT_EQ(wide.h, 100.0f);
    EXPECT_FLOAT_EQ(wide.x, 60.0f);
    const RectF tall = minimap::fit_route_box(box, 0.5f);
    EXPECT_FLOAT_EQ(tall.w, 50.0f);
    EXPECT_FLOAT_EQ(tall.y, 20.0f);
    for (float bad : {0.0f, -1.0f, std::nanf(""), INFINITY}) {
        const RectF same = minimap::fit_route_box(box, bad);
        EXPECT_EQ(std::tie(same.x, same.y, same.w, same.h), std::tie(box.x, box.y, box.w, box.h));
    }
}

}  // namespace
}  // namespace corvanta::compositor::drawing
