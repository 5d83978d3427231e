// The rider, lap, splits, track-map and lean-angle widgets in the export: the same texts at the
// same places as on the preview, and the riders compared only when there are two or more.
#include <algorithm>
#include <cstdio>
#include <cstring>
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
#include "compositor/headless/overlay_drawing.h"
#include "compositor/headless/readouts.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/athlete_rows.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "parity_support.h"
#include "telemetry/importers/racebox_csv_parser.h"
#include "telemetry/profiles/lap_profile.h"
#include "telemetry/profiles/splits_profile.h"

namespace corvanta::compositor::headless {
namespace {

using layout::OverlayElement;
using layout::OverlayType;
using testing::text_runs;

// Both tests that parse a ride take it from here, so the track map and the preview comparison read
// the same recording.
std::string racebox_recording() { return corvanta::testing::racebox_laps_recording(1e-4); }

// The width is a fraction of the frame's width: 0.22 of 1920 is 422.4 px. The height stays unset,
// so no test here imposes one on a kind.
OverlayElement placed(OverlayType kind, float x, float y) {
    auto e = OverlayElement::create(kind);
    e.position = {x, y};
    e.size = {0.22f, std::nullopt};
    return e;
}

// Each call makes a new track id, so two rows with the same name are still different riders. Keep
// the returned row and file the rider's sample under its track_id.
overlay::AthleteRow athlete(const char* name, drawing::Rgba colour) {
    overlay::AthleteRow a;
    a.name = name;
    a.track_id = telemetry::TelemetryTrackId::new_v4();
    a.colour = colour;
    return a;
}

// Power and heart rate are the same for every rider, so riders differ only by the distance and
// speed passed in.
telemetry::TelemetryPoint rider_sample(double distance_m, double speed_mps) {
    telemetry::TelemetryPoint p;
    p.distance_m = distance_m;
    p.speed_mps = speed_mps;
    p.power_w = 240;
    p.heart_rate_bpm = 150;
    return p;
}

// The export's frame over one layout, with the riders' samples of the frame.
struct ExportScene {
    DrawingInputs inputs;
    OverlayFrameState state;
    // Tests edit this list, not frame.elements, which draw() overwrites.
    std::vector<OverlayElement> elements;
    FrameInputs frame;

    // Copies the elements into the frame on every call, so a change made between two calls shows
    // in the second. The recording starts empty each time, while inputs and state carry over from
    // one call to the next.
    drawing::RecordingFrame draw() {
        frame.elements = elements;
        drawing::RecordingFrame out({1920, 1080});
        draw_export_overlays(inputs, state, frame, out, OverlayPass::Composite);
        return out;
    }
};

// The whole text must match: "LAP 3" is not found in a run reading "LAP 3 BEST".
bool drew_text(const drawing::RecordingFrame& f, const std::string& text) {
    const auto runs = text_runs(f);
    return std::any_of(runs.begin(), runs.end(), [&](const auto& r) { return std::get<0>(r) == text; });
}

TEST(RiderWidgetsExport, RidersAreComparedOnlyWithTwoOrMore) {
    const auto anna = athlete("ANNA", {1, 0, 0, 1}), bert = athlete("BERT", {0, 0, 1, 1}), cleo = athlete("CLEO", {0, 1, 0, 1});
    struct Case {
        OverlayType kind;
        // With three riders, Cleo (whose sample has a speed but no distance) is listed by some kinds only.
        bool lists_third;
    };
    const Case cases[] = {{OverlayType::GhostDelta, false},
                          {OverlayType::StatCard, false},
                          {OverlayType::SprintCallout, true},
                          {OverlayType::RiderBoard, true},
                          {OverlayType::ClimbProfile, false}};
    for (const auto& c : cases) {
        ExportScene one;
        one.elements = {placed(c.kind, 0.1f, 0.1f)};
        one.inputs.athletes = {anna};
        // Set for every kind, so that the climb profile's empty frame with one rider comes from
        // the rider count and not from missing points.
        one.inputs.climb_profile_points = {{0, 100, 0}, {1000, 150, 5}, {2500, 260, 8}};
        // The lone rider has a sample too; without it the empty frame could be put down to missing
        // data.
        one.state.frame_samples[anna.track_id] = rider_sample(1200, 11);
        EXPECT_TRUE(one.draw().ops().empty()) << layout::display_name(c.kind) << " with one rider";

        // The copy keeps the element, the climb points and Anna's sample. Only the riders change,
        // so what is now drawn is due to them.
        ExportScene three = one;
        three.inputs.athletes = {anna, bert, cleo};
        three.state.frame_samples[bert.track_id] = rider_sample(900, 12);
        three.state.frame_samples[cleo.track_id] = rider_sample(0, 13);
        // rider_sample always fills in a distance, and 0 would be a real place at the start.
        // Clearing it leaves Cleo with a speed of 13 and no place.
        three.state.frame_samples[cleo.track_id].distance_m.reset();
        const auto f = three.draw();
        ASSERT_FALSE(f.ops().empty()) << layout::display_name(c.kind);
        // This kind is checked by the colours it fills with, not by names, so it leaves the loop
        // before the name checks.
        if (c.kind == OverlayType::ClimbProfile) {
            // A marker per rider with a distance, in the riders' colours; none for Cleo.
            const auto fills = f.ops_of<drawing::FillOp>();
            const auto marked = [&](drawing::Rgba colour) {
                return std::any_of(fills.begin(), fills.end(), [&](const auto& op) { return op.colour == colour; });
            };
            EXPECT_TRUE(marked(anna.colour));
            EXPECT_TRUE(marked(bert.colour));
            EXPECT_FALSE(marked(cleo.colour));
            continue;
        }
        // Searches inside each text, unlike drew_text, so a name drawn together with other words
        // still counts.
        const auto named = [&](const std::string& n) {
            const auto runs = text_runs(f);
            return std::any_of(runs.begin(), runs.end(),
                               [&](const auto& r) { return std::get<0>(r).find(n) != std::string::npos; });
        };
        // Either spelling passes, since a kind may draw the name in capitals or not.
        EXPECT_TRUE(named("ANNA") || named("Anna")) << layout::display_name(c.kind);
        EXPECT_EQ(named("CLEO") || named("Cleo"), c.lists_third) << layout::display_name(c.kind);
    }
}

TEST(RiderWidgetsExport, SprintCalloutEntriesFollowTheAthletes) {
    // Only Bert gets a sample. The map is ordered by track ids that are new on every run, so the
    // fixed order expected below can only come from the athletes' list.
    const auto anna = athlete("Anna", {1, 0, 0, 1}), bert = athlete("Bert", {0, 0, 1, 1});
    std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint> samples;
    samples[bert.track_id] = rider_sample(900, 12.5);
    const std::vector<overlay::AthleteRow> athletes{anna, bert};
    const auto entries = drawing::sprint_callout::export_athletes(athletes, samples);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Anna");
    EXPECT_FALSE(entries[0].speed_mps) << "no sample of Anna's track: listed without a speed";
    EXPECT_EQ(entries[1].speed_mps, 12.5);
    EXPECT_EQ(entries[1].colour, bert.colour);
}

TEST(RiderWidgetsExport, RiderSamplesAreReadOnlyWhenSomethingComparesOrFollowsARider) {
    DrawingInputs in;
    in.athletes = {athlete("A", {}), athlete("B", {})};
    std::vector<OverlayElement> speed{placed(OverlayType::SpeedGauge, 0, 0)};
    EXPECT_FALSE(needs_rider_samples(in, speed));
    auto board = placed(OverlayType::RiderBoard, 0, 0);
    // The vector holds a copy of the board. Hiding that copy below leaves the board itself visible
    // for the check with one athlete.
    std::vector<OverlayElement> with_board{speed[0], board};
    EXPECT_TRUE(needs_rider_samples(in, with_board));
    with_board[1].visible = false;
    EXPECT_FALSE(needs_rider_samples(in, with_board));
    auto map = placed(OverlayType::MiniMap, 0, 0);
    EXPECT_TRUE(needs_rider_samples(in, std::vector<OverlayElement>{map}));
    auto followed = placed(OverlayType::Clock, 0, 0);
    // The clock asks for samples only because its style names a track. That track belongs to the
    // second athlete, who is removed below, so the last check shows that a followed track counts
    // even without its row in the list.
    followed.style.telemetry_track_id = in.athletes[1].track_id;
    EXPECT_TRUE(needs_rider_samples(in, std::vector<OverlayElement>{followed}));
    in.athletes.pop_back();
    EXPECT_FALSE(needs_rider_samples(in, std::vector<OverlayElement>{board, map}));
    EXPECT_TRUE(needs_rider_samples(in, std::vector<OverlayElement>{followed})) << "one track followed";
}

TEST(RiderWidgetsExport, TrackMapUsesTheLapOutlineWholeAndTheRidersPlace) {
    auto track = telemetry::racebox_csv_parser::parse_racebox_text(racebox_recording(), "/x/session.csv");
    ASSERT_TRUE(track) << track.error().display();
    auto route = overlay::profiles::RouteProfile::build(track->points, track->gaps);
    ASSERT_TRUE(route);
    ExportScene s;
    s.inputs.series.route = std::make_shared<const overlay::profiles::RouteProfile>(*route);
    // An outline of the lap's middle, so that its own progress tells it from the route's.
    s.inputs.series.track_outline = std::make_shared<const overlay::profiles::RouteProfile>(*route->sub_path(0.25f, 0.75f));
    s.inputs.export_range = std::pair{0.5f, 0.6f};  // a track map is never trimmed to it
    auto e = placed(OverlayType::TrackMap, 0.1f, 0.1f);
    e.style.minimap_rotation = -30.0f;
    e.style.minimap_dot_scale = 2.0f;
    s.elements = {e};
    s.frame.sample = *track->sample_at(120.0);
    s.frame.ride_progress = 0.9f;  // replaced by the rider's place on the route
    // Built by hand because draw() returns only the drawing operations, not the arguments the map
    // was resolved to.
    const ElementContext c{s.inputs, s.state, s.frame, e, e.style, {0, 0, 300, 300}, 1.0f, s.inputs.default_text_context};
    const auto g = graph_inputs(c);
    const auto args = renders::resolve_track_map(g, e, c.rect, 1.0f, c.text);
    // Compared by address, so a trimmed or rebuilt copy of the outline fails even if it has the
    // same shape.
    EXPECT_EQ(args.route, s.inputs.series.track_outline.get());
    // A negative turn is brought into the full circle: -30 + 360 = 330.
    EXPECT_FLOAT_EQ(args.rotation, 330.0f);
    // The style asks for 2.0 and the map gets 1.4, so the resolved scale is not simply the style's
    // number.
    EXPECT_FLOAT_EQ(args.dot_scale, 1.4f);
    EXPECT_TRUE(args.has_position);
    // The frame's 0.9 lies far outside the 0.05 tolerance, so passing it through unchanged would
    // fail here.
    EXPECT_NEAR(args.progress, 0.5f, 0.05f) << "half way along the outline";
    EXPECT_FALSE(s.draw().ops().empty());
}

TEST(RiderWidgetsExport, LeanAngleAtOpacityZeroDrawsNothing) {
    ExportScene s;
    auto e = placed(OverlayType::LeanAngle, 0.1f, 0.1f);
    s.frame.sample = telemetry::TelemetryPoint{};
    s.frame.sample->motorsport = telemetry::MotorsportTelemetry{};
    s.frame.sample->motorsport->lean_angle = 20.0;
    s.elements = {e};
    // Drawn at the default opacity first, which proves the sample is enough for the widget; the
    // empty frame below is then due to opacity alone.
    EXPECT_FALSE(s.draw().ops().empty());
    // The scene holds its own copy of the element, so the opacity is changed there and not on e.
    s.elements[0].opacity = 0.0f;
    EXPECT_TRUE(s.draw().ops().empty());
}

// Every kind of this family drawn by the preview's render pass and by the export from the same
// recording at 150 s (inside lap 3) shows the same texts at the same places and the same pixels.
TEST(RiderWidgetsExport, EveryKindMatchesThePreview) {
    // The tests above draw the export without these calls; here they come before the preview's
    // render pass.
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    auto track = telemetry::racebox_csv_parser::parse_racebox_text(racebox_recording(), "/x/session.csv");
    ASSERT_TRUE(track) << track.error().display();
    const double t = 150.0;
    const auto sample = *track->sample_at(t);
    const auto laps = telemetry::LapProfile::build(*track);
    auto splits = std::make_shared<const telemetry::SplitsProfile>(telemetry::SplitsProfile::build(*track));
    auto route = std::make_shared<const overlay::profiles::RouteProfile>(
        *overlay::profiles::RouteProfile::build(track->points, track->gaps));
    const auto anna = athlete("Anna", {1, 0.3f, 0.2f, 1}), bert = athlete("Bert", {0.2f, 0.4f, 1, 1});
    // The riders are 87 m apart (1520 against 1433) and differ in speed, so the comparing kinds
    // have a real gap to show.
    std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint> riders{{anna.track_id, rider_sample(1520, 10)},
                                                                            {bert.track_id, rider_sample(1433, 11)}};
    const std::vector<overlay::ClimbProfilePoint> climb{{0, 100, 0}, {1000, 150, 5}, {2520, 260, 8}};

    layout::OverlayLayout layout = layout::OverlayLayout::empty();
    const OverlayType kinds[] = {OverlayType::GhostDelta,  OverlayType::ClimbProfile, OverlayType::SprintCallout,
                                 OverlayType::StatCard,    OverlayType::RiderBoard,   OverlayType::TrackMap,
                                 OverlayType::Splits,      OverlayType::LapTimer,     OverlayType::LapTimes,
                                 OverlayType::SectorTimes, OverlayType::LeanAngle};
    // Four columns, filled row by row; i / 4 must stay an integer division to give the row. The
    // track map at i = 5 lands in column 1, row 1, at 0.27, 0.34. Columns are 0.25 apart and
    // elements 0.22 wide, which leaves 0.03 between them.
    for (std::size_t i = 0; i < std::size(kinds); ++i)
        layout.elements.push_back(
            placed(kinds[i], 0.02f + 0.25f * static_cast<float>(i % 4), 0.02f + 0.32f * static_cast<float>(i / 4)));

    // What is set on the canvas has its counterpart in the export scene below. A new input has to
    // be given to both, or the two drawings differ for a reason that lies in this test.
    overlay::OverlayCanvas canvas(layout);
    canvas.set_video_dimensions(1920, 1080);
    canvas.set_units(0);
    canvas.set_current_time(t);
    canvas.set_current_sample(sample);
    // The canvas takes the lap state already looked up at t, whereas the export is given the whole
    // lap profile and the time.
    canvas.set_lap_state(laps.state_at(t));
    canvas.set_splits(splits);
    canvas.route_series = route;
    canvas.max_abs_lean_angle = 41.0;
    canvas.athlete_rows = {anna, bert};
    canvas.rider_samples = riders;
    canvas.climb_profile_points = climb;
    canvas.rider_weight_kg = 68.0f;
    canvas.telemetry_time = t;

    ExportScene s;
    s.elements = canvas.layout.elements;  // as the canvas placed them
    s.inputs.profiles.laps = std::make_shared<const telemetry::LapProfile>(laps);
    s.inputs.profiles.splits = splits;
    s.inputs.series.route = route;
    s.inputs.max_abs_lean_angle = 41.0;
    s.inputs.athletes = {anna, bert};
    s.inputs.climb_profile_points = climb;
    s.inputs.rider_weight_kg = 68.0f;
    s.state.frame_samples = riders;
    s.frame.sample = sample;
    // The export keeps three times; setting them alike keeps any offset between them out of the
    // comparison.
    s.frame.timeline_time = s.frame.timing_time = s.frame.profile_time = t;

    drawing::RecordingFrame preview({1920, 1080});
    overlay::render_canvas_overlays(canvas, preview, 1920, 1080, {}, std::nullopt);
    const auto exported = s.draw();
    const auto a = text_runs(preview), b = text_runs(exported);
    // Two nearly empty frames would also agree, so a minimum of texts is required first.
    ASSERT_GT(a.size(), 20u);
    // Must stop the test on failure, because the loop reads b with a's indices.
    ASSERT_EQ(a.size(), b.size());
    // Runs are paired by index, so the same texts drawn in another order fail as well.
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(std::get<0>(a[i]), std::get<0>(b[i])) << i;
        EXPECT_NEAR(std::get<1>(a[i]), std::get<1>(b[i]), 0.01f) << std::get<0>(a[i]);
        EXPECT_NEAR(std::get<2>(a[i]), std::get<2>(b[i]), 0.01f) << std::get<0>(a[i]);
    }
    // Agreement alone does not show that the data arrived: these texts prove that both riders and
    // the lap running at 150 s are on the frame.
    for (const char* text : {"Anna", "Bert", "LAP 3"}) EXPECT_TRUE(drew_text(exported, text)) << text;

    // The second round paints real pixels, which catches differences in shapes and colours that
    // the texts cannot show.
    auto preview_png = drawing::PreviewFrame::create(1920, 1080);
    auto export_png = drawing::ExportFrame::create(1920, 1080);
    ASSERT_TRUE(preview_png && export_png);
    overlay::render_canvas_overlays(canvas, *preview_png, 1920, 1080, {}, std::nullopt);
    // draw() only records, so the export is called directly here and the elements are handed over
    // as draw() does it.
    s.frame.elements = s.elements;
    draw_export_overlays(s.inputs, s.state, s.frame, *export_png, OverlayPass::Composite);
    const auto pa = preview_png->pixels(), pb = export_png->pixels();
    // The comparison below runs over whole rows of stride bytes, so unequal strides would misalign
    // the rows and could read past the smaller buffer.
    ASSERT_EQ(pa.stride, pb.stride);
    EXPECT_EQ(std::memcmp(pa.data, pb.data, static_cast<std::size_t>(pa.stride) * pa.height), 0);
    // Comes after a check that does not stop the test, so the image is written for viewing even
    // when the pixels differ. Without a path nothing is written.
    if (const auto path = corvanta::testing::review_png_path("corvanta_rider_widgets_export.png")) {
        ASSERT_TRUE(export_png->write_png(path->string()));
        std::printf("export frame written to %s\n", path->c_str());
    }
}

}  // namespace
}  // namespace corvanta::compositor::headless
