// One export frame reused from frame to frame (wiped between them) against a new frame for each:
// the pixels of a frame must not depend on what the frames before it drew.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "common/png_fixture.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/graphs/tile_map.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/renders/graph_renders.h"
#include "telemetry/track.h"

namespace corvanta::compositor::renders {
namespace {

// difference() turns byte positions into coordinates with kWidth, so the frames it compares must
// have this width.
constexpr std::uint32_t kWidth = 1280, kHeight = 720;

// A ride of 3000 points with a loop, hills, power and heart rate.
const telemetry::TelemetryTrack& ride() {
    // Built on the first call and then shared by reference, so both canvases and all frames read
    // the same points.
    static const telemetry::TelemetryTrack track = [] {
        telemetry::TelemetryTrack t;
        constexpr int n = 3000;
        // The end is included, so f runs from 0 to exactly 1 and 3001 points are made.
        for (int i = 0; i <= n; ++i) {
            const double f = static_cast<double>(i) / n;
            telemetry::TelemetryPoint p;
            // The slow sine here and the cosine below go round once, which makes the loop; the
            // fast sine adds about 14 small ripples.
            p.latitude = 46.0 + 0.05 * std::sin(f * 6.283) + 0.002 * std::sin(f * 90.0);
            p.longitude = 7.0 + 0.08 * std::cos(f * 6.283);
            p.distance_m = f * 40000.0;
            p.elevation_m = 800.0 + 300.0 * std::sin(f * 9.0);
            // Power stays within 110 to 290, and heart rate below within 115 to 165, so the casts
            // to 16 and 8 bits lose nothing but the fraction.
            p.power_w = static_cast<std::uint16_t>(200 + 90 * std::sin(f * 97.0));
            p.heart_rate_bpm = static_cast<std::uint8_t>(140 + 25 * std::sin(f * 31.0));
            p.speed_mps = 7.0 + 2.0 * std::cos(f * 15.0);
            p.cadence_rpm = static_cast<std::uint8_t>(80 + i % 20);
            // Rises from -5 to 4.9 over 100 points and then drops back, so both signs occur.
            p.gradient_pct = -5.0 + (i % 100) * 0.1;
            p.timestamp = telemetry::UtcTime{} + std::chrono::seconds(i);
            t.points.mut().push_back(p);
        }
        return t;
    }();
    return track;
}

// Places the graph and map kinds side by side, for the case that the default layouts do not draw
// them all. The tile map here also makes canvas_with_ride() supply an image.
layout::OverlayLayout every_graph_and_map() {
    auto l = layout::OverlayLayout::empty();
    using layout::OverlayType;
    const auto add = [&](OverlayType kind, float x, float y, float w) {
        auto e = layout::OverlayElement::create(kind);
        e.position = {x, y};
        e.size.width = w;
        l.elements.push_back(e);
    };
    add(OverlayType::ElevationGraph, 0.02f, 0.75f, 0.45f);
    add(OverlayType::PowerGraph, 0.5f, 0.75f, 0.45f);
    add(OverlayType::HeartRateGraph, 0.02f, 0.5f, 0.3f);
    add(OverlayType::SpeedGraph, 0.35f, 0.5f, 0.3f);
    add(OverlayType::MiniMap, 0.02f, 0.02f, 0.15f);
    add(OverlayType::TrackMap, 0.2f, 0.02f, 0.15f);
    add(OverlayType::TileMap, 0.55f, 0.02f, 0.35f);
    add(OverlayType::Compass, 0.4f, 0.02f, 0.1f);
    return l;
}

// Gives the canvas the series its graphs and maps draw from, all derived from the one ride. Two
// calls with equal layouts therefore yield canvases in the same state, which the comparison below
// rests on.
std::unique_ptr<overlay::OverlayCanvas> canvas_with_ride(layout::OverlayLayout layout) {
    register_readout_renders();
    auto canvas = std::make_unique<overlay::OverlayCanvas>(std::move(layout));
    canvas->set_video_dimensions(kWidth, kHeight);
    canvas->set_units(0);
    const auto& t = ride();
    // The results of the builders here and below are dereferenced at once, so the ride must carry
    // positions, elevation, power, heart rate and speed.
    canvas->route_series =
        std::make_shared<const overlay::profiles::RouteProfile>(*overlay::profiles::RouteProfile::build(t.points, t.gaps));
    canvas->track_outline = canvas->route_series;
    canvas->elevation_series = std::make_shared<const telemetry::ElevationSparkline>(*t.elevation_sparkline());
    canvas->power_series = std::make_shared<const telemetry::PowerSparkline>(*t.power_sparkline(250));
    canvas->heart_rate_series = std::make_shared<const telemetry::HeartRateSparkline>(*t.heart_rate_sparkline(190));
    canvas->speed_series = std::make_shared<const telemetry::SpeedSparkline>(*t.speed_sparkline());
    for (const auto& e : canvas->layout.elements)
        if (e.overlay_type == layout::OverlayType::TileMap) {
            drawing::tilemap::ComposedTileMap m;
            // A plain picture made in memory stands in for the map, so the test depends on no tile
            // source.
            m.png = std::make_shared<const std::string>(corvanta::testing::solid_png(1024, 1024, 0.55, 0.6, 0.5));
            m.canvas_width = m.canvas_height = m.logical_width = m.logical_height = 1024;
            m.margin = 256;
            m.zoom = 11;
            m.center_lon = 7.0;
            m.center_lat = 46.0;
            // The key comes from the canvas's styles and the element. Changing either afterwards
            // could leave the stored picture under a key that no longer fits.
            canvas->store_tile_map_image(tile_key_of(canvas->styles, e), m);
        }
    return canvas;
}

// Frame n: the rider further along, other values, another heading.
void go_to(overlay::OverlayCanvas& canvas, int n) {
    // The card shows the heading itself, not a turn towards it timed by the clock.
    canvas.compass_animation.last_update.reset();
    const auto& points = ride().points;
    // Frames lie 211 points apart, so the twelve frames of the test end at point 2321; the
    // remainder keeps larger n within the track.
    const std::size_t at = (static_cast<std::size_t>(n) * 211) % points.size();
    // Steps of 47 degrees pass north within the test: frame 7 has 329, frame 8 has 376 - 360 = 16.
    canvas.heading = static_cast<double>((n * 47) % 360);
    canvas.set_current_time(10.0 + n * 0.7);
    canvas.set_current_sample(points[at]);
    // Dividing by the number of points keeps the progress below 1, even at the last point.
    canvas.set_ride_progress(static_cast<float>(at) / static_cast<float>(points.size()));
}

// Copies row by row and leaves out the padding between width * 4 and the stride, whose content is
// no part of the picture. The result is tightly packed, as difference() needs, and stays valid
// after the frame is cleared or drawn on again.
std::vector<std::uint8_t> bytes_of(drawing::ExportFrame& frame) {
    const auto px = frame.pixels();
    std::vector<std::uint8_t> out;
    for (std::uint32_t y = 0; y < px.height; ++y)
        out.insert(out.end(), px.data + std::size_t{y} * px.stride, px.data + std::size_t{y} * px.stride + px.width * 4);
    return out;
}

// Empty when equal; otherwise where they differ and by how much.
std::string difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // The loop uses one index for both buffers, so it must not start when their lengths differ.
    if (a.size() != b.size()) return "sizes differ";
    // The box starts inside out, so the first differing byte sets all four sides. It has a meaning
    // only when count is above zero.
    std::uint32_t x0 = kWidth, y0 = kHeight, x1 = 0, y1 = 0;
    int worst = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        // Four bytes make a pixel. Byte 5124 belongs to pixel 1281, which is x = 1, y = 1 at a
        // width of 1280.
        const auto px = static_cast<std::uint32_t>(i / 4);
        x0 = std::min(x0, px % kWidth), x1 = std::max(x1, px % kWidth);
        y0 = std::min(y0, px / kWidth), y1 = std::max(y1, px / kWidth);
        // The bytes are widened to int before the subtraction, so a negative difference does not
        // wrap round.
        worst = std::max(worst, std::abs(a[i] - b[i]));
        ++count;
    }
    if (count == 0) return {};
    return std::to_string(count) + " bytes differ, by up to " + std::to_string(worst) + ", within x " + std::to_string(x0) +
           ".." + std::to_string(x1) + ", y " + std::to_string(y0) + ".." + std::to_string(y1);
}

TEST(FrameReuse, AFrameDrawnAfterOthersEqualsItDrawnOnANewFrame) {
    struct Case {
        const char* name;
        layout::OverlayLayout layout;
    };
    const Case cases[] = {
        {"cycling", layout::overlay_layout::cycling_default_layout()},
        {"motorsport", layout::overlay_layout::motorsport_default_layout()},
        {"every graph and map", every_graph_and_map()},
    };
    constexpr int kFrames = 12;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two canvases taken through the same frames, each drawn once a frame.
        auto canvas = canvas_with_ride(c.layout);
        // Drawing may change a canvas, so drawing one canvas twice per frame could cause
        // differences of its own. With a twin, the history of the target frame is what separates
        // the two pictures.
        auto twin = canvas_with_ride(c.layout);
        auto reused = drawing::ExportFrame::create(kWidth, kHeight);
        ASSERT_TRUE(reused);
        for (int n = 0; n < kFrames; ++n) {
            SCOPED_TRACE(n);
            go_to(*canvas, n);
            go_to(*twin, n);
            // The wipe comes before the drawing and also runs on the first, still untouched frame,
            // which must cope with it.
            reused->clear();
            overlay::render_canvas_overlays(*canvas, *reused, kWidth, kHeight, {}, std::nullopt);
            auto fresh = drawing::ExportFrame::create(kWidth, kHeight);
            ASSERT_TRUE(fresh);
            overlay::render_canvas_overlays(*twin, *fresh, kWidth, kHeight, {}, std::nullopt);
            const auto expected = bytes_of(*fresh);
            // Guards against a hollow success, as two blank frames would be equal too.
            EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [](std::uint8_t b) { return b != 0; }));
            // An empty text means equal. A failure prints the size and place of the difference and
            // ends the whole test, later layouts included.
            ASSERT_EQ(difference(bytes_of(*reused), expected), "");
        }
        // What the boxes leave out was never drawn: after the last frame everything is wiped.
        reused->clear();
        const auto wiped = bytes_of(*reused);
        EXPECT_TRUE(std::all_of(wiped.begin(), wiped.end(), [](std::uint8_t b) { return b == 0; }));
    }
}

}  // namespace
}  // namespace corvanta::compositor::renders
