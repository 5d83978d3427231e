// A lap-timer recording drawn with the Motorsport Default: the preview render pass shows the
// recording's lap, sector, lean and G values at a time inside lap 3.
#include "compositor/renders/motorsport_renders.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

#include "common/racebox_laps.h"
#include "common/review_png.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/canvas_registration.h"
#include "telemetry/importers/racebox_csv_parser.h"
#include "telemetry/profiles/lap_profile.h"

namespace corvanta::compositor::renders {
namespace {

std::string racebox_recording() { return corvanta::testing::racebox_laps_recording(1e-5); }

struct Fixture {
    overlay::OverlayCanvas canvas{layout::overlay_layout::motorsport_default_layout()};
    telemetry::TelemetryPoint sample;
};

// Builds the canvas a render pass would see at that second: sample and lap state are both read
// from one parsed recording, so they agree. A parse failure is recorded with EXPECT, since ASSERT
// cannot return from a function with a result, and the Fixture comes back with no lap state, which
// the caller's ASSERT on lap_state then stops on.
Fixture at_time(double seconds) {
    auto track = telemetry::racebox_csv_parser::parse_racebox_text(racebox_recording(), "/x/session.csv");
    EXPECT_TRUE(track) << (track ? "" : track.error().display());
    Fixture f;
    if (!track) return f;
    register_readout_renders();
    f.canvas.set_video_dimensions(1920, 1080);
    f.canvas.set_units(0);
    f.canvas.set_current_time(seconds);
    // The sample is dereferenced unchecked, so seconds must lie within the recording. It is kept
    // in the Fixture too, so a test can work out its expected G text from the same values the
    // canvas got.
    f.sample = *track->sample_at(seconds);
    f.canvas.set_current_sample(f.sample);
    f.canvas.set_lap_state(telemetry::LapProfile::build(*track).state_at(seconds));
    return f;
}

// Matches whole strings only: a drawn "LAP 3" does not satisfy a search for "LAP", so the list
// title has to be drawn as its own text.
bool has(const std::vector<std::string>& texts, const std::string& s) {
    return std::find(texts.begin(), texts.end(), s) != texts.end();
}

TEST(MotorsportRenders, DefaultLayoutShowsTheRecordingInsideLapThree) {
    Fixture f = at_time(150.0);
    ASSERT_TRUE(f.canvas.lap_state);
    ASSERT_TRUE(f.sample.motorsport);
    // The expected G text comes from the same reading and formatter as the drawn one, so the check
    // further down proves that the reading reaches the frame, not how it is worded.
    const auto reading = g_force_reading(&f.sample);
    ASSERT_TRUE(reading.present) << "the reader derives the lateral G from the turn";

    drawing::RecordingFrame frame({1920, 1080});
    overlay::render_canvas_overlays(f.canvas, frame, 1920, 1080, {}, std::nullopt);
    std::vector<std::string> texts;
    for (const auto& t : frame.ops_of<drawing::TextOp>()) texts.push_back(t.run.content);
    // Lap timer: lap 3, 30 s in, lap 2 as the last and best lap.
    for (const char* s : {"LAP 3", "0:30.0", "LAST", "0:59.0", "LAP", "TIMES", "\u25B8 LAP 3", "SECTORS", "+0.50", "LEAN ANGLE",
                          "35\u00B0", "L", "G-FORCE"})
        EXPECT_TRUE(has(texts, s)) << s;
    EXPECT_TRUE(has(texts, drawing::g_force_value_text(reading)));

    // The second pass draws the same canvas through the real drawing backend. Its pixels are not
    // compared; the image is only written for viewing when review_png_path gives a path.
    auto png = drawing::PreviewFrame::create(1920, 1080);
    ASSERT_TRUE(png.has_value());
    png->fill(drawing::Path::rectangle({0, 0, 1920, 1080}), {0.3f, 0.35f, 0.4f, 1});  // stands in for the video
    overlay::render_canvas_overlays(f.canvas, *png, 1920, 1080, {}, std::nullopt);
    if (const auto path = corvanta::testing::review_png_path("corvanta_motorsport_default.png")) {
        ASSERT_TRUE(png->write_png(path->string()));
        std::printf("motorsport default written to %s\n", path->c_str());
    }
}

// Walks one point from no motorsport data to two usable axes. A null point, a missing axis and an
// infinite axis all count as absent, so callers can test present alone before they use the
// numbers.
TEST(MotorsportRenders, GReadingNeedsBothFiniteAxes) {
    telemetry::TelemetryPoint p;
    EXPECT_FALSE(g_force_reading(&p).present);
    EXPECT_FALSE(g_force_reading(nullptr).present);
    p.motorsport = telemetry::MotorsportTelemetry{};
    p.motorsport->g_force_longitudinal = 0.3;
    EXPECT_FALSE(g_force_reading(&p).present);  // one-sided
    p.motorsport->g_force_lateral = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(g_force_reading(&p).present);
    p.motorsport->g_force_lateral = -0.2;
    EXPECT_TRUE(g_force_reading(&p).present);
}

TEST(MotorsportRenders, SplitsClockSkipsGaps) {
    telemetry::SplitsProfile profile;
    // 0..100 s moving, a stop of 200 s (counted as 0), then 100 s more.
    profile.series = {{0, 0.0, 0.0}, {100'000, 100.0, 500.0}, {300'000, 100.0, 500.0}, {400'000, 200.0, 1000.0}};
    // Times before the first entry give 0 and times after the last give its 200 s. Between entries
    // the clock is interpolated: 350 s is halfway from 300 s to 400 s, so it reads 150. NaN reads
    // 0.
    const std::pair<double, double> cases[] = {{-5.0, 0.0},    {50.0, 50.0},   {200.0, 100.0},
                                               {350.0, 150.0}, {900.0, 200.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0}};
    for (const auto& [t, want] : cases) EXPECT_DOUBLE_EQ(splits_elapsed_at(profile, t), want) << t;
    EXPECT_EQ(splits_elapsed_at(telemetry::SplitsProfile{}, 10.0), 0.0);
}

TEST(MotorsportRenders, NothingDrawsWithoutLapsOrMotorsportChannels) {
    overlay::OverlayCanvas canvas{layout::overlay_layout::motorsport_default_layout()};
    // Registered here as well as in at_time, so that this test also works when it is run alone.
    register_readout_renders();
    canvas.set_video_dimensions(1920, 1080);
    // A default sample has no motorsport data and no lap state is set, so the lap timer and lean
    // readout fall back to their dashes.
    canvas.set_current_sample(telemetry::TelemetryPoint{});
    drawing::RecordingFrame frame({1920, 1080});
    overlay::render_canvas_overlays(canvas, frame, 1920, 1080, {}, std::nullopt);
    std::vector<std::string> texts;
    for (const auto& t : frame.ops_of<drawing::TextOp>()) texts.push_back(t.run.content);
    EXPECT_TRUE(has(texts, "LAP --"));
    EXPECT_FALSE(has(texts, "TIMES"));  // no laps: the list draws nothing, its title neither
    EXPECT_TRUE(has(texts, "--\u00B0"));
}

}  // namespace
}  // namespace corvanta::compositor::renders
