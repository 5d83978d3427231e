// The route map sized by its width takes the shape of the ride it shows, but a ride going straight
// north, straight east or hardly anywhere keeps its box inside the square the width gives and
// inside the frame: the map's ink stays in that box, in the preview and in the file alike.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/review_png.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/layout/route_profile.h"
#include "compositor/renders/canvas_registration.h"
#include "frame_ink.h"
#include "scenes.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayType;

// Below this coverage a pixel is a faint glow, not the line, the marker or the panel.
constexpr std::uint8_t kInkAlpha = 40;

using Box = InkBox;

std::vector<std::uint8_t> rgba_of(drawing::CairoFrame& frame) {
    const auto px = frame.pixels();
    std::vector<std::uint8_t> out(std::size_t(px.width) * px.height * 4);
    for (std::uint32_t y = 0; y < px.height; ++y)
        for (std::uint32_t x = 0; x < px.width; ++x) {
            const std::uint8_t* p = px.data + std::size_t(y) * px.stride + x * 4;  // B, G, R, A
            std::uint8_t* q = &out[(std::size_t(y) * px.width + x) * 4];
            q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = p[3];
        }
    return out;
}

// Ten minutes, one point a second, from (46, 7) by the steps given per second.
telemetry::TelemetryTrack ride_by(double lat_step, double lon_step, double lon_wobble) {
    telemetry::TelemetryTrack t;
    double distance = 0.0;
    for (int i = 0; i <= 600; ++i) {
        telemetry::TelemetryPoint p;
        p.latitude = 46.0 + lat_step * i;
        p.longitude = 7.0 + lon_step * i + lon_wobble * std::sin(i * 0.05);
        p.distance_m = distance;
        distance += std::hypot(lat_step * 111'000.0, lon_step * 77'000.0) + 0.01;
        p.elevation_m = 500.0 + 0.1 * i;
        p.speed_mps = 8.0;
        p.timestamp = telemetry::UtcTime{} + std::chrono::seconds(i);
        t.points.mut().push_back(p);
    }
    return t;
}

struct RouteCase {
    const char* name;
    telemetry::TelemetryTrack track;
};

const std::vector<RouteCase>& routes() {
    static const std::vector<RouteCase> cases = {
        // Almost straight north, as the ride the map ran off the frame with.
        {"north", ride_by(0.00009, 0.00002, 0.0)},
        {"east", ride_by(0.000002, 0.00012, 0.0)},
        // Two metres north in ten minutes, a hair's breadth east and west.
        {"standing", ride_by(0.00000003, 0.0, 0.0000001)},
        // A loop wider than tall: its box is the width the user set, as before.
        {"loop",
         [] {
             telemetry::TelemetryTrack t;
             for (int i = 0; i <= 600; ++i) {
                 const double f = i / 600.0;
                 telemetry::TelemetryPoint p;
                 p.latitude = 46.0 + 0.03 * std::sin(f * 6.283);
                 p.longitude = 7.0 + 0.06 * std::cos(f * 6.283);
                 p.distance_m = f * 20000.0;
                 p.elevation_m = 500.0;
                 p.speed_mps = 8.0;
                 p.timestamp = telemetry::UtcTime{} + std::chrono::seconds(i);
                 t.points.mut().push_back(p);
             }
             return t;
         }()},
    };
    return cases;
}

struct Look {
    const char* name;
    style::MiniMapStyle style;
};
constexpr Look kLooks[] = {{"modern", style::MiniMapStyle::Modern},
                           {"gradient", style::MiniMapStyle::GradientFill},
                           {"led", style::MiniMapStyle::Led},
                           {"cyberpunk", style::MiniMapStyle::Cyberpunk}};

struct Drawn {
    drawing::RectF preview_box, file_box;
    Box preview_ink, file_ink;
};

TEST(RouteMapBox, TheRoutesShapeStaysInsideTheWidthsSquareAndTheFrame) {
    renders::register_readout_renders();
    for (const auto& route : routes()) {
        ls::Ride ride;
        ride.track = route.track;
        ride.sample = ride.track.points[300];
        ride.time = 300.0;
        ride.progress = 0.5f;
        const auto profile = overlay::profiles::RouteProfile::build(ride.track.points, ride.track.gaps);
        ASSERT_TRUE(profile.has_value()) << route.name;
        for (std::size_t s = 0; s < std::size(ls::kShapes); ++s)
            for (const bool imperial : {true, false})
                for (const auto& look : kLooks) {
                    const auto shape = ls::kShapes[s];
                    const std::string name =
                        fmt::format("{}_{}_{}_{}", route.name, ls::kShapeNames[s], imperial ? "imperial" : "metric", look.name);
                    SCOPED_TRACE(name);
                    // The mini map of the default layouts, given the route's shape as a loaded ride gives it.
                    auto e = layout::OverlayElement::create(OverlayType::MiniMap);
                    e.position = {0.02f, 0.02f};
                    e.size.width = 0.12f;
                    e.size.height.reset();
                    e.aspect_ratio_override = profile->aspect;
                    e.style.minimap_style = look.style;
                    auto canvas = ls::canvas_for({e}, 0, ride, shape, false, imperial);
                    const float W = float(shape.width), H = float(shape.height);
                    canvas.set_file_frame(drawing::SizeF{W, H});
                    const auto& placed = canvas.layout.elements.front();

                    Drawn d;
                    d.preview_box = canvas.element_rect(placed, W, H, canvas.video_aspect_or_default());
                    auto preview = drawing::PreviewFrame::create(shape.width, shape.height);
                    auto file = drawing::ExportFrame::create(shape.width, shape.height);
                    ASSERT_TRUE(preview.has_value() && file.has_value());
                    overlay::render_canvas_overlays(canvas, *preview, W, H, {}, std::nullopt);
                    d.preview_ink = ink_box(*preview, kInkAlpha);
                    const auto inputs = ls::drawing_inputs(canvas, ride);
                    SegmentStateRef segments;
                    const FrameInputs frame = ls::frame_inputs(canvas, ride, segments);
                    d.file_box = export_element_rect(inputs, frame, frame.elements.front(), W, H);
                    OverlayFrameState state;
                    draw_export_overlays(inputs, state, frame, *file, OverlayPass::Composite);
                    d.file_ink = ink_box(*file, kInkAlpha);
                    if (s == 2 && imperial) {
                        EXPECT_TRUE(corvanta::testing::write_review_png("route_map_" + name + ".png", rgba_of(*file), shape.width,
                                                                        shape.height));
                    }

                    const auto& b = d.file_box;
                    // The preview lays the map where the file does.
                    EXPECT_NEAR(d.preview_box.x, b.x, 0.5f);
                    EXPECT_NEAR(d.preview_box.y, b.y, 0.5f);
                    EXPECT_NEAR(d.preview_box.w, b.w, 0.5f);
                    EXPECT_NEAR(d.preview_box.h, b.h, 0.5f);
                    // Inside the square the width gives, and inside the frame.
                    const float side = e.size.width * W;
                    EXPECT_LE(b.w, side + 0.5f);
                    EXPECT_LE(b.h, side + 0.5f);
                    EXPECT_GE(b.x, 0.0f);
                    EXPECT_GE(b.y, 0.0f);
                    EXPECT_LE(b.x + b.w, W);
                    EXPECT_LE(b.y + b.h, H);
                    // Never a sliver that leaves the line and the marker no room.
                    EXPECT_GE(std::fmin(b.w, b.h), side / 4.0f - 0.5f) << b.w << " x " << b.h;
                    // A ride wider than tall keeps the width the user set.
                    if (profile->aspect >= 1.0f && profile->aspect <= 4.0f) {
                        EXPECT_NEAR(b.w, side, 0.5f);
                    }
                    // The route and its marker are drawn, inside the box (the offset shadow and the
                    // round caps may reach 3 px of a 1080-line frame past it).
                    const float spare = 3.0f * std::fmin(W, H) / 1080.0f;
                    for (const Box& ink : {d.preview_ink, d.file_ink}) {
                        if (ink.empty()) {
                            ADD_FAILURE() << "the map drew nothing in the frame";
                            continue;
                        }
                        EXPECT_GE(float(ink.x0), b.x - spare);
                        EXPECT_GE(float(ink.y0), b.y - spare);
                        EXPECT_LE(float(ink.x1), b.x + b.w + spare);
                        EXPECT_LE(float(ink.y1), b.y + b.h + spare);
                    }
                    EXPECT_LE(std::abs(d.preview_ink.x0 - d.file_ink.x0) + std::abs(d.preview_ink.y0 - d.file_ink.y0) +
                                  std::abs(d.preview_ink.x1 - d.file_ink.x1) + std::abs(d.preview_ink.y1 - d.file_ink.y1),
                              4);
                }
    }
}

}  // namespace
}  // namespace corvanta::compositor::headless
