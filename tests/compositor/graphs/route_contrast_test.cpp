// Every part of a route map stays visible over any footage: composited over black, a mid grey
// of the LED cells' own tone and a bright scene, the route ahead and the route behind each stand
// out from the map's empty middle.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/graphs/minimap.h"
#include "compositor/layout/route_profile.h"
#include "telemetry/point.h"

namespace corvanta::compositor::drawing {
namespace {

std::vector<telemetry::TelemetryPoint> loop() {
    std::vector<telemetry::TelemetryPoint> pts;
    for (int i = 0; i <= 360; ++i) {
        const double a = i * M_PI / 180.0;
        telemetry::TelemetryPoint p;
        p.latitude = 45.0 + 0.02 * std::sin(a);
        p.longitude = 6.0 + 0.02 * std::cos(a) / std::cos(45.0 * M_PI / 180.0);
        p.distance_m = 2200.0 * a;
        pts.push_back(p);
    }
    return pts;
}

// The overlay's premultiplied pixel over an opaque grey backdrop.
std::array<int, 3> over(const PixelView& px, int x, int y, int backdrop) {
    const std::uint8_t* p = px.data + std::size_t(y) * px.stride + std::size_t(x) * 4;  // B, G, R, A
    const double a = p[3] / 255.0;
    std::array<int, 3> out{};
    for (int c = 0; c < 3; ++c) out[c] = int(std::lround(p[c] + backdrop * (1.0 - a)));
    return out;
}

// Seen apart when any channel differs: an orange line on a grey of its own brightness still shows.
int difference(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

TEST(RouteContrast, EveryLookStandsOutOverDarkGreyAndBrightFootage) {
    const auto route = overlay::profiles::RouteProfile::build(loop(), {});
    ASSERT_TRUE(route);
    const ElementStyleContext ctx;
    using enum style::MiniMapStyle;
    constexpr int W = 300, H = 300;
    struct Look {
        style::MiniMapStyle style;
        float inset;  // the look's plot box margin
        const char* name;
    };
    for (const Look look : {Look{Modern, 0.05f, "modern"}, Look{GradientFill, 0.02f, "gradient fill"}, Look{Led, 0.05f, "LED"},
                            Look{Cyberpunk, 0.05f, "cyberpunk"}}) {
        minimap::MinimapArgs a;
        a.rect = {0, 0, float(W), float(H)};
        a.route = &*route;
        a.context = &ctx;
        a.style = look.style;
        a.progress = 0.4f;
        a.has_position = false;
        auto frame = ExportFrame::create(W, H);
        ASSERT_TRUE(frame);
        minimap::draw_minimap(*frame, a);
        const PixelView px = frame->pixels();
        const RectF box = minimap::fit_route_box(minimap::plot_box(a.rect, look.inset), route->aspect);
        for (const int backdrop : {0, 77, 235}) {
            const auto middle = over(px, W / 2, H / 2, backdrop);
            // The LED look lights cells at fiftieths of the route; the lines are sampled there too.
            for (int i = 0; i < 50; ++i) {
                const float fr = i / 50.0f;
                const auto p = route->point_at_fraction(fr);
                ASSERT_TRUE(p);
                const int cx = int(box.x + p->first * box.w), cy = int(box.y + p->second * box.h);
                int contrast = 0;
                for (int dy = -3; dy <= 3; ++dy)
                    for (int dx = -3; dx <= 3; ++dx) {
                        const int x = std::clamp(cx + dx, 0, W - 1), y = std::clamp(cy + dy, 0, H - 1);
                        contrast = std::max(contrast, difference(over(px, x, y, backdrop), middle));
                    }
                EXPECT_GE(contrast, 28) << look.name << " over grey " << backdrop << ", the route "
                                        << (fr <= a.progress ? "behind" : "ahead") << " at " << fr;
            }
        }
    }
}

}  // namespace
}  // namespace corvanta::compositor::drawing
