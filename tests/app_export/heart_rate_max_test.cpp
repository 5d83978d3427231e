// The rider's maximum heart rate counts with its offset, kept to 100..230 bpm, wherever the maximum
// came from (the project, a FIT file, Strava, the preferences): the preview's zone card, its
// GPU-drawn heart-rate instrument and its heart-rate series show what the exported frame shows.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <vector>

#include "app/handlers/document_views.h"
#include "app/handlers/export_start.h"
#include "app/handlers/refresh.h"
#include "app/handlers/strava/strava_internal.h"
#include "app/handlers/styles.h"
#include "app/handlers/telemetry_import.h"
#include "app/project_io/apply_project.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/headless/instrument_looks.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/headless/readouts.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/renders/graph_renders.h"
#include "export/job/sampling.h"
#include "export_fixture.h"
#include "kelvo/instruments/hud_frames.h"
#include "telemetry/ride_progress.h"

namespace corvanta::app {
namespace {

using namespace testing;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using compositor::style::MetricStyle;

// The pulse is the same at each point, so the share of the maximum depends on the offset alone and
// not on which sample gets drawn.
constexpr std::uint8_t kBpm = 150;
constexpr std::uint8_t kRecordedMax = 185;
// Lies inside the ride, whose points run from 0 to 29 seconds, so a sample exists at this moment.
constexpr double kAt = 10.0;

// Half a minute at 1 Hz heading north at a steady 150 bpm; `max` as a FIT file states it.
telemetry::TelemetryTrack ride(std::optional<std::uint8_t> max) {
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < 30; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        // One step per second covers 5 metres, at 111,320 metres to a degree of latitude, which
        // agrees with the speed stated below.
        p.latitude = 46.0 + i * 5.0 / 111'320.0;
        // Grows with the square of the index, to 0.0000841 degrees at the last point, so the
        // course bends very slightly.
        p.longitude = 7.0 + 1e-7 * i * i;
        p.speed_mps = 5.0;
        p.heart_rate_bpm = kBpm;
        points.push_back(p);
    }
    auto track = telemetry::TelemetryTrack::from_points(std::move(points));
    // The points carry no maximum, so it is put on the finished track; nullopt leaves the file
    // silent about it.
    track.max_heart_rate = max;
    return track;
}

enum class Source { Project, FitFile, Strava, Preferences };

const char* name_of(Source s) {
    switch (s) {
        case Source::Project: return "project";
        case Source::FitFile: return "FIT file";
        case Source::Strava: return "Strava";
        case Source::Preferences: return "preferences";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new source lacks a name.
    return "?";
}

// An editor whose maximum of 185 bpm came from `source`, with `offset` set the way that source
// keeps it: stored with the project or the preferences, or stepped in the inspector.
AppState editor_with(Source source, std::int8_t offset) {
    // The maximum enters at a different step for each source: in the preferences before the
    // project is applied, in the project itself, with the telemetry, or in an event after it. All
    // the other steps run for each source as well, so the editors differ in little but the origin
    // of the value.
    AppState s = base_state();
    // An offset of zero is kept as no offset at all, so that case also covers a setting that was
    // never made.
    const std::optional<std::int8_t> kept = offset == 0 ? std::nullopt : std::optional(offset);
    if (source == Source::Preferences) {
        s.preferences.ui.max_hr = kRecordedMax;
        s.preferences.ui.max_hr_offset = kept;
    }
    project::Project p;
    if (source == Source::Project) {
        p.display.max_hr = kRecordedMax;
        p.display.max_hr_offset = kept;
    }
    project_io::apply_project(s, std::move(p), project_io::ApplyServices::defaults());
    // Only the FIT file case states a maximum in the track. If the others did too, the test could
    // not tell which source the value came from.
    handlers::telemetry::load::apply_telemetry_file(s, test_home() / "ride.fit",
                                   ride(source == Source::FitFile ? std::optional(kRecordedMax) : std::nullopt));
    if (source == Source::Strava)
        handlers::strava::progress::handle_strava_event(s, strava::event::MaxHeartRateLoaded{kRecordedMax});
    // For these two the maximum arrives with the file or the event, so the offset is set
    // afterwards, through the handler.
    if (source == Source::FitFile || source == Source::Strava) handlers::ui::styles::set_max_hr_offset(s, kept);
    return s;
}

OverlayElement element(OverlayType kind, float x, float y, MetricStyle style) {
    auto e = OverlayElement::create(kind);
    e.position = {x, y};
    e.style_override = compositor::style::StyleOverride{style};
    return e;
}

// The parts of a drawing that can be compared between preview and export: the text runs in drawing
// order, and the zone of the GPU instrument. The zone stays empty if the look holds no anime
// heart-rate frame, which makes the later comparison with a number fail.
struct Drawn {
    std::vector<std::string> texts;
    std::optional<std::uint8_t> instrument_zone;
};

Drawn drawn_on(const compositor::drawing::RecordingFrame& frame, const compositor::headless::VoxelLuxeLook& look) {
    Drawn d;
    for (const auto& op : frame.ops_of<compositor::drawing::TextOp>()) d.texts.push_back(op.run.content);
    const auto* anime = std::get_if<compositor::voxel_luxe::AnimeInstrumentContent>(&look.content);
    if (anime)
        if (const auto* hr = std::get_if<kelvo::holographic::HeartRateFrame>(&anime->frame)) d.instrument_zone = hr->zone;
    return d;
}

// Looks for a run with exactly this content, so "81%" inside a longer text does not count.
bool has(const Drawn& d, const std::string& text) { return std::find(d.texts.begin(), d.texts.end(), text) != d.texts.end(); }

// Four sources and four offsets give sixteen editors. Each is drawn twice for the same second,
// from the preview's canvas and from the export job, and both results are held against figures
// worked out here and then against each other.
TEST(HeartRateMaximum, TheOffsetCountsForEverySourceInThePreviewAndTheExport) {
    compositor::renders::register_readout_renders();
    struct Offset {
        std::int8_t bpm;
        // Written out by hand, so the limit is checked as well: 185 plus 50 would be 235 and is
        // cut to 230.
        int effective;  // the maximum the zones count against
    };
    // 150 bpm is 81 % of 185 (zone 4); the offset moves it to 83 %, 78 % (zone 3) or, kept to
    // 230, 65 % (zone 2).
    const Offset offsets[] = {{0, 185}, {-5, 180}, {7, 192}, {50, 230}};
    const Source sources[] = {Source::Project, Source::FitFile, Source::Strava, Source::Preferences};
    constexpr float kW = 1920, kH = 1080;
    for (const Source source : sources)
        for (const Offset& o : offsets) {
            SCOPED_TRACE(fmt::format("{} maximum, offset {}", name_of(source), o.bpm));
            AppState s = editor_with(source, o.bpm);
            // The overlay keeps the recorded 185 whatever the offset is. The two stay apart, and
            // only the zones count against their sum.
            ASSERT_EQ(s.document.overlay.max_hr, kRecordedMax);
            // The instrument is drawn on the GPU alone: the 2-D passes leave it to the look.
            const auto zone_card = element(OverlayType::HeartRateZone, 0.05f, 0.05f, MetricStyle::Modern);
            const auto instrument = element(OverlayType::HeartRate, 0.5f, 0.7f, MetricStyle::Anime);
            // Only the card is in the layout. The instrument is handed straight to the look
            // functions, so the texts collected below come from the card.
            s.document.overlay.layout.elements = {zone_card};
            // The layout was changed in the document, while the preview draws from the overlay
            // canvas. Both calls are there to carry the change and the moment over to it before
            // anything is drawn.
            handlers::show_document(s);
            handlers::refresh_overlay_canvas_at(s, kAt);

            // The preview: its 2-D runs and the instrument its GPU layer draws.
            compositor::drawing::RecordingFrame preview({int(kW), int(kH)});
            compositor::overlay::render_canvas_overlays(s.overlay_canvas, preview, kW, kH, {}, std::nullopt);
            const auto preview_look =
                compositor::headless::anime_instrument_look(compositor::renders::canvas_graph_inputs(s.overlay_canvas), instrument);
            ASSERT_TRUE(preview_look);

            // The export: the job the editor builds, its frame drawn as the overlay export draws it.
            ExportDialogState dialog;
            // The range of 0 to 29 spans the whole ride, from its first point to its last.
            const auto job = handlers::export_::execution::build_export_job(s, dialog, 0, 29);
            compositor::headless::FrameInputs frame;
            frame.elements = job.overlay_elements;
            // Returns a time along with the sample. That time drives the timing and the track
            // position, while timeline_time stays at the requested second.
            auto [a, sample] = export_::job::sampling::frame_sample_with_lead_in_at(job, kAt);
            // The sample is dereferenced for the ride progress below, so the test has to stop here
            // without one.
            ASSERT_TRUE(sample);
            frame.sample = sample;
            frame.timeline_time = kAt;
            frame.timing_time = a;
            frame.track_time = frame.profile_time = export_::job::sampling::frame_track_times(job, a).track_time;
            frame.ride_progress = telemetry::ride_progress(&*frame.sample, job.total_distance_m).value_or(0.0f);
            const compositor::headless::OverlayFrameState state;
            compositor::drawing::RecordingFrame exported({int(kW), int(kH)});
            compositor::headless::draw_export_overlays(job.overlay_drawing, state, frame, exported,
                                                       compositor::headless::OverlayPass::Composite);
            // The instrument is not among the job's elements, so its context is put together by
            // hand from the job's drawing settings and the same frame as the card.
            const compositor::headless::ElementContext c{job.overlay_drawing,
                                                         state,
                                                         frame,
                                                         instrument,
                                                         instrument.style,
                                                         {0, 0, 400, 300},
                                                         1.0f,
                                                         job.overlay_drawing.default_text_context};
            const auto export_look = compositor::headless::anime_instrument_look(compositor::headless::graph_inputs(c), instrument);
            ASSERT_TRUE(export_look);

            // The unrounded share picks the zone and only the text is rounded: 150 of 192 is
            // 78.125, printed as 78%. A share of 79.6 would print as 80% and still be zone 3.
            const double share = 100.0 * kBpm / o.effective;
            const auto percent = fmt::format("{}%", std::lround(share));
            // A limit belongs to the zone above it, so exactly 80 counts as zone 4.
            const std::uint8_t zone = share < 60 ? 1 : share < 70 ? 2 : share < 80 ? 3 : share < 90 ? 4 : 5;
            const struct {
                const char* target;
                Drawn d;
            } targets[] = {{"preview", drawn_on(preview, *preview_look)}, {"export", drawn_on(exported, *export_look)}};
            for (const auto& t : targets) {
                SCOPED_TRACE(t.target);
                EXPECT_TRUE(has(t.d, percent)) << "zone card's share of the maximum";
                EXPECT_TRUE(has(t.d, fmt::format("Zone {}", zone))) << "zone card's zone";
                // An empty optional equals no number, so a missing instrument fails here as a
                // wrong zone does.
                EXPECT_EQ(t.d.instrument_zone, zone) << "GPU instrument's zone";
            }
            // Compares the complete lists, order included, and so catches differences in texts
            // that the checks above do not name.
            EXPECT_EQ(targets[0].d.texts, targets[1].d.texts) << "the file shows what the preview shows";
            // Without a series the left side is nullopt and the check fails instead of following a
            // null pointer. The reference is the maximum with its offset, 192 for plus 7, not the
            // recorded 185.
            EXPECT_EQ(s.overlay_canvas.heart_rate_series ? s.overlay_canvas.heart_rate_series->reference : std::nullopt,
                      std::optional<std::uint8_t>(o.effective))
                << "heart-rate graph's zone reference";
        }
}

}  // namespace
}  // namespace corvanta::app
