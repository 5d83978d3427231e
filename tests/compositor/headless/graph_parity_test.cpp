// Graphs, route maps, the tile map and the compass draw the same picture on the preview canvas and
// in the export, from the same ride series.
#include <cairo.h>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "common/png_fixture.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/renders/graph_renders.h"
#include "telemetry/track.h"

namespace corvanta::compositor::headless {
namespace {

using layout::OverlayType;

// A 20 km loop with hills, power and heart rate, one point every 10 m.
telemetry::TelemetryTrack ride() {
    telemetry::TelemetryTrack t;
    // Inclusive bound: 2001 points, so f runs from 0 to exactly 1 and the distance steps by 20000
    // / 2000 = 10 m.
    for (int i = 0; i <= 2000; ++i) {
        const double f = i / 2000.0;
        telemetry::TelemetryPoint p;
        // 6.283 falls just short of a full turn in radians, so the last point lands almost on the
        // first and the track closes.
        p.latitude = 46.0 + 0.05 * std::sin(f * 6.283);
        p.longitude = 7.0 + 0.08 * std::cos(f * 6.283);
        p.distance_m = f * 20000.0;
        p.elevation_m = 500.0 + 200.0 * std::sin(f * 9.0);
        // The waves stay inside the narrow integer types: power runs from 100 to 260 W and heart
        // rate from 120 to 160 bpm, under the 255 a uint8_t holds. The casts drop the fraction.
        p.power_w = static_cast<std::uint16_t>(180 + 80 * std::sin(f * 31.0));
        p.heart_rate_bpm = static_cast<std::uint8_t>(140 + 20 * std::sin(f * 13.0));
        p.speed_mps = 9.0 + 2.0 * std::cos(f * 17.0);
        p.timestamp = telemetry::UtcTime{} + std::chrono::seconds(i);
        t.points.mut().push_back(p);
    }
    return t;
}

// Sets only the place and the width; the height stays as create() left it.
layout::OverlayElement element_of(OverlayType kind, float x, float y, float w) {
    auto e = layout::OverlayElement::create(kind);
    e.position.x = x;
    e.position.y = y;
    e.size.width = w;
    return e;
}

TEST(GraphParity, EveryGraphAndMapKindDrawsAlikeOnBothTargets) {
    renders::register_readout_renders();
    const auto track = ride();
    auto layout = layout::overlay_layout::cycling_default_layout();
    layout.elements.push_back(element_of(OverlayType::PowerGraph, 0.05f, 0.55f, 0.3f));
    layout.elements.push_back(element_of(OverlayType::HeartRateGraph, 0.4f, 0.55f, 0.3f));
    layout.elements.push_back(element_of(OverlayType::SpeedGraph, 0.7f, 0.55f, 0.25f));
    // Has to stay next to last in the list, as the tile key below is taken from end()[-2].
    layout.elements.push_back(element_of(OverlayType::TileMap, 0.75f, 0.05f, 0.2f));
    layout.elements.push_back(element_of(OverlayType::Compass, 0.55f, 0.05f, 0.1f));

    // Each series is built once and both targets get the same pointer, so a difference between the
    // drawings cannot come from the data.
    const auto route = std::make_shared<const overlay::profiles::RouteProfile>(
        *overlay::profiles::RouteProfile::build(track.points, track.gaps));
    const auto elevation = std::make_shared<const telemetry::ElevationSparkline>(*track.elevation_sparkline());
    const auto power = std::make_shared<const telemetry::PowerSparkline>(*track.power_sparkline(250));
    const auto heart = std::make_shared<const telemetry::HeartRateSparkline>(*track.heart_rate_sparkline(190));
    // A local copy, because the average is overwritten before the series goes behind a pointer to
    // const.
    auto speed_series = *track.speed_sparkline();
    speed_series.average_mps = 9.0;
    const auto speed = std::make_shared<const telemetry::SpeedSparkline>(speed_series);

    drawing::tilemap::ComposedTileMap map;
    map.png = std::make_shared<const std::string>(corvanta::testing::solid_png(1448, 1448, 0.5, 0.55, 0.5));
    map.canvas_width = map.canvas_height = map.logical_width = map.logical_height = 1448;
    map.margin = 512;
    map.zoom = 12;
    // The centre of the loop that ride() draws around 46.0, 7.0.
    map.center_lon = 7.0;
    map.center_lat = 46.0;

    // Point 1000 has f = 1000 / 2000 = 0.5, which agrees with the progress of 0.5 given to both
    // targets.
    const auto sample = track.points[1000];
    overlay::OverlayCanvas canvas(layout);
    canvas.set_video_dimensions(1920, 1080);
    canvas.set_units(0);
    canvas.set_current_time(10.0);
    canvas.set_current_sample(sample);
    canvas.set_ride_progress(0.5f);
    canvas.heading = 75.0;
    canvas.route_series = route;
    canvas.elevation_series = elevation;
    canvas.power_series = power;
    canvas.heart_rate_series = heart;
    canvas.speed_series = speed;
    const auto& tile_element = layout.elements.end()[-2];
    // One key files the map on both sides: in the canvas here and in the export's tile_composites
    // below. It depends on the canvas's styles, so the canvas must exist first.
    const auto key = renders::tile_key_of(canvas.styles, tile_element);
    canvas.store_tile_map_image(key, map);
    drawing::RecordingFrame preview({1920, 1080});
    overlay::render_canvas_overlays(canvas, preview, 1920, 1080, {}, std::nullopt);

    DrawingInputs inputs;
    inputs.series = {route, elevation, power, heart, speed, {}};
    inputs.tile_composites[key] = {drawing::tilemap::fresh_copy_with_empty_buffers(map)};
    OverlayFrameState state;
    FrameInputs frame;
    // These fields repeat by hand what the canvas setters received above; a value changed on one
    // side must change on the other. All three clocks take the canvas's single time, 10.0.
    frame.elements = layout.elements;
    frame.sample = sample;
    frame.ride_progress = 0.5f;
    frame.heading = 75.0;
    frame.timeline_time = frame.timing_time = frame.profile_time = 10.0;
    drawing::RecordingFrame exported({1920, 1080});
    draw_export_overlays(inputs, state, frame, exported, OverlayPass::Composite);

    const auto& a = preview.ops();
    const auto& b = exported.ops();
    // Fatal, because the loop indexes b by a's length.
    ASSERT_EQ(a.size(), b.size());
    std::size_t images = 0, texts = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Fatal too: std::get on b[i] throws when the two ops hold different kinds. The checks
        // inside the branches are not fatal, so one run lists every op that differs.
        ASSERT_EQ(a[i].index(), b[i].index()) << i;
        if (const auto* f = std::get_if<drawing::FillOp>(&a[i])) {
            const auto& g = std::get<drawing::FillOp>(b[i]);
            EXPECT_EQ(f->colour, g.colour) << i;
            EXPECT_TRUE(f->path == g.path) << i;
        } else if (const auto* s = std::get_if<drawing::StrokeOp>(&a[i])) {
            // A stroke is held to its path alone.
            EXPECT_TRUE(s->path == std::get<drawing::StrokeOp>(b[i]).path) << i;
        } else if (const auto* t = std::get_if<drawing::TextOp>(&a[i])) {
            EXPECT_EQ(t->run.content, std::get<drawing::TextOp>(b[i]).run.content) << i;
            EXPECT_EQ(t->run.position, std::get<drawing::TextOp>(b[i]).run.position) << t->run.content;
            ++texts;
        } else if (const auto* im = std::get_if<drawing::ImageOp>(&a[i])) {
            // Images are matched by width and destination, not by their pixels.
            const auto& jm = std::get<drawing::ImageOp>(b[i]);
            EXPECT_EQ(im->width, jm.width);
            EXPECT_EQ(im->dst, jm.dst);
            ++images;
        }
    }
    EXPECT_EQ(images, 2u);  // the map and its marker
    // Looks for a whole text, not a part of one, among the exported ops; the loop has already
    // compared these with the preview's.
    auto has = [&](const std::string& text) {
        return std::any_of(b.begin(), b.end(), [&](const drawing::DrawOp& op) {
            const auto* t = std::get_if<drawing::TextOp>(&op);
            return t && t->run.content == text;
        });
    };
    EXPECT_TRUE(has("75°"));
    EXPECT_TRUE(has("E"));
    // Two empty recordings would pass the loop, so the counts and named texts prove that something
    // was drawn.
    EXPECT_GT(texts, 10u);
}

}  // namespace
}  // namespace corvanta::compositor::headless
