// The rider's place on a route trimmed to the In/Out range is counted in one measure, the ride's
// distance: progress = (d(t) - d(In)) / (d(Out) - d(In)), in the preview and in the export alike,
// also on a ride whose speed changes (where a fraction of its time is no fraction of its way).
#include <cmath>
#include <gtest/gtest.h>

#include "app/handlers/export_start.h"
#include "app/handlers/refresh.h"
#include "compositor/headless/readouts.h"
#include "compositor/renders/graph_renders.h"
#include "export/job/sampling.h"
#include "export_fixture.h"
#include "telemetry/ride_progress.h"

namespace corvanta::app {
namespace {

using namespace testing;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

// One minute at 1 Hz, speeding up by 2 m/s every second: d(t) = t^2 metres, heading north.
double distance_at(double t) { return t * t; }

telemetry::TelemetryTrack accelerating_ride() {
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < 60; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.distance_m = distance_at(i);
        p.latitude = 46.0 + *p.distance_m / 111'320.0;
        p.longitude = 7.0 + 1e-7 * i * i * i;  // a bend, so the route has a width
        p.speed_mps = 2.0 * i;
        points.push_back(p);
    }
    return telemetry::TelemetryTrack::from_points(std::move(points));
}

TEST(RouteProgressOnTheRange, PreviewAndExportCountTheRangeByDistance) {
    AppState s = base_state();
    s.document.track_manager.add_track(telemetry::TelemetryTrackEntry::create(accelerating_ride(), {}));
    handlers::rebuild_route_map_paths(s);
    ASSERT_TRUE(s.overlay_canvas.route_series);
    const OverlayElement map = OverlayElement::create(OverlayType::MiniMap);
    ASSERT_TRUE(map.style.minimap_trim_to_clip.value_or(s.overlay_canvas.styles.minimap_trim_to_clip));
    const compositor::drawing::RectF rect{0, 0, 300, 300};

    struct Row {
        double in, out, t;
    };
    const Row rows[] = {
        {10, 40, 10},                             // at the In point
        {10, 40, 25},                             // a quarter of the time in, a third of the way
        {10, 40, 39}, {20, 50, 35}, {0, 59, 30},  // the whole ride
        {10, 40, 5},                              // before the range
        {10, 40, 50},                             // after it
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.in << ".." << r.out << " at " << r.t);
        const double expected =
            std::clamp((distance_at(r.t) - distance_at(r.in)) / (distance_at(r.out) - distance_at(r.in)), 0.0, 1.0);
        handlers::set_in_out(s.document, r.in, r.out);
        handlers::refresh_export_range(s);
        handlers::refresh_overlay_canvas_at(s, r.t);

        // The preview's mini map.
        compositor::renders::TrimmedRoutes trimmed;
        const auto preview = compositor::renders::resolve_mini_map(compositor::renders::canvas_graph_inputs(s.overlay_canvas),
                                                                   map, rect, 1.0f, s.overlay_canvas.text_context, trimmed);
        ASSERT_FALSE(preview.empty());
        ASSERT_FALSE(trimmed.empty()) << "the route is trimmed to the range";
        EXPECT_NEAR(preview.front().progress, expected, 1e-4);

        // The export's, from the job the editor builds and the frame's sample and progress as the
        // overlay-only export takes them.
        ExportDialogState d;
        const auto job = handlers::export_::execution::build_export_job(s, d, r.in, r.out);
        compositor::headless::FrameInputs frame;
        frame.sample = export_::job::sampling::merged_sample_at(job, r.t);
        ASSERT_TRUE(frame.sample);
        frame.ride_progress = telemetry::ride_progress(&*frame.sample, job.total_distance_m).value_or(0.0f);
        const compositor::headless::OverlayFrameState state;
        const compositor::headless::ElementContext c{job.overlay_drawing, state, frame, map,
                                                     map.style,           rect,  1.0f,  job.overlay_drawing.default_text_context};
        compositor::renders::TrimmedRoutes exported_route;
        const auto exported =
            compositor::renders::resolve_mini_map(compositor::headless::graph_inputs(c), map, rect, 1.0f, c.text, exported_route);
        ASSERT_FALSE(exported.empty());
        EXPECT_NEAR(exported.front().progress, expected, 1e-4);
    }
}

}  // namespace
}  // namespace corvanta::app
