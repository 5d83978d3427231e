// What the editor samples for compared riders: every rider at its own time in multi-rider mode,
// only bound riders without it, and the drawing caches kept while the samples stay the same.
#include <gtest/gtest.h>

#include "app/handlers/derived_profiles.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/refresh.h"
#include "app/project_io/handler_calls.h"
#include "editor_fixtures.h"
#include "refresher_rides.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace refresher_testing;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using telemetry::ProjectTelemetryTrackSource;
using telemetry::TelemetryTrackEntry;
namespace cd = compositor::drawing;

void add_element(AppState& s, OverlayType kind) { s.document.overlay.layout.elements.push_back(OverlayElement::create(kind)); }

// Two riders in an otherwise empty comparison: Anna rides 5 m each second from the timeline's
// start, Ben 8 m each second from 20 s on. Both come from files and are enabled, so a test needs
// only a multi-rider widget to turn the mode on.
struct TwoRiders {
    AppState s = editor_state();
    telemetry::TelemetryTrackId a, b;
    TwoRiders() {
        // The starting layout is emptied so that a multi-rider widget is present only where a test
        // adds one.
        s.document.overlay.layout.elements.clear();
        // The order matters: the tests reach Ben as entries[1] and expect Anna in the first row.
        a = add_rider(s, "Anna", 5, 0, file_source("anna.gpx"));
        b = add_rider(s, "Ben", 8, 20, file_source("ben.gpx"));
    }
    void refresh_at(double t) { handlers::refresh_overlay_canvas_at(s, t); }
};

TEST(RiderSamples, MultiRiderWidgetsGetEveryRiderAtItsOwnTime) {
    TwoRiders r;
    add_element(r.s, OverlayType::SprintCallout);
    add_element(r.s, OverlayType::ClimbProfile);
    r.refresh_at(50);
    const auto& c = r.s.overlay_canvas;
    ASSERT_EQ(c.rider_samples.size(), 2u);
    // At 50 s Anna has covered 5 * 50 = 250 m and Ben, who started 20 s later, 8 * 30 = 240 m.
    // Sampling both at the same ride time would give Ben 400 m.
    EXPECT_DOUBLE_EQ(*c.rider_samples.at(r.a).distance_m, 5 * 50.0);
    EXPECT_DOUBLE_EQ(*c.rider_samples.at(r.b).distance_m, 8 * 30.0);  // 30 s into Ben's ride
    ASSERT_EQ(c.athlete_rows.size(), 2u);
    EXPECT_EQ(c.athlete_rows[0].name, "Anna");
    EXPECT_EQ(c.athlete_rows[1].track_id, r.b);
    EXPECT_EQ(c.rider_routes.size(), 2u);
    EXPECT_GE(c.climb_profile_points.size(), 2u);

    // The widget draws from what the refresh handed over: Ben is the faster rider.
    cd::RecordingFrame f;
    c.render_sprint_callout(f, {0, 0, 600, 300}, 1.0f);
    EXPECT_TRUE(has_text(f, "TOP SPEED"));
    EXPECT_TRUE(has_text(f, "Ben"));

    // Before Ben's ride starts only Anna has a sample, so only she is a row.
    r.refresh_at(5);
    // 5 s lies before Ben's start at 20 s, and the sample he had at 50 s must go rather than
    // linger.
    EXPECT_EQ(r.s.overlay_canvas.rider_samples.size(), 1u);
    EXPECT_EQ(r.s.overlay_canvas.athlete_rows.size(), 1u);
}

TEST(RiderSamples, WithoutMultiRiderModeOnlyBoundRidersAreSampled) {
    struct Case {
        const char* name;
        std::function<void(TwoRiders&)> setup;
    };
    // Each case takes away one condition of the mode: the widget, a second rider from a file, or a
    // second rider that is enabled.
    const Case cases[] = {
        {"no multi-rider widget", [](TwoRiders&) {}},
        {"second rider from a video",
         [](TwoRiders& t) {
             add_element(t.s, OverlayType::RiderBoard);
             t.s.document.track_manager.entries[1].source = video_source();
         }},
        {"second rider switched off",
         [](TwoRiders& t) {
             add_element(t.s, OverlayType::RiderBoard);
             t.s.document.track_manager.entries[1].enabled = false;
         }},
    };
    for (const auto& c : cases) {
        TwoRiders t;
        c.setup(t);
        // Binding the gauge to Ben is what gets him sampled, even with his track switched off or
        // coming from a video. Anna has no element bound to her, so one sample is expected.
        OverlayElement bound = OverlayElement::create(OverlayType::SpeedGauge);
        bound.style.telemetry_track_id = t.b;
        t.s.document.overlay.layout.elements.push_back(bound);
        t.refresh_at(50);
        const auto& cv = t.s.overlay_canvas;
        ASSERT_EQ(cv.rider_samples.size(), 1u) << c.name;
        EXPECT_TRUE(cv.rider_samples.contains(t.b)) << c.name;
        EXPECT_TRUE(cv.athlete_rows.empty()) << c.name;
        EXPECT_TRUE(cv.rider_routes.empty()) << c.name;
    }
}

TEST(RiderSamples, LeavingMultiRiderModeDropsRowsRoutesAndSamples) {
    TwoRiders r;
    add_element(r.s, OverlayType::RiderBoard);
    add_element(r.s, OverlayType::ClimbProfile);
    r.refresh_at(50);
    ASSERT_EQ(r.s.overlay_canvas.athlete_rows.size(), 2u);
    // Only the layout changes and the time stays at 50 s, so what disappears does so because the
    // widgets are gone.
    r.s.document.overlay.layout.elements.clear();
    r.refresh_at(50);
    const auto& c = r.s.overlay_canvas;
    EXPECT_TRUE(c.rider_samples.empty());
    EXPECT_TRUE(c.athlete_rows.empty());
    EXPECT_TRUE(c.rider_routes.empty());
    EXPECT_TRUE(c.climb_profile_points.empty());
}

// Playing refreshes the samples every tick: only a change may cost the next frame a full redraw.
TEST(RiderSamples, UnchangedSamplesKeepTheDrawingCaches) {
    TwoRiders r;
    add_element(r.s, OverlayType::RiderBoard);
    r.refresh_at(50);
    auto& caches = r.s.overlay_canvas.caches;
    // An empty geometry is enough to make the layer count as filled, standing in for a drawn
    // frame.
    const auto fill = [&] { caches.base_layer.store(compositor::overlay::CachedGeometry{}); };
    // The samples are refreshed by telemetry time, so the timeline's 50 s is converted first; the
    // next call then repeats the instant already sampled.
    const double u = handlers::playback::telemetry::telemetry_time_at(r.s.document, 50);
    fill();
    handlers::refresh_overlay_rider_samples(r.s, u);
    EXPECT_TRUE(caches.base_layer.filled());
    // A second later Anna is 5 m and Ben 8 m further on, so the samples differ and the layer is
    // emptied.
    handlers::refresh_overlay_rider_samples(r.s, u + 1);
    EXPECT_FALSE(caches.base_layer.filled());
}

}  // namespace
}  // namespace corvanta::app
