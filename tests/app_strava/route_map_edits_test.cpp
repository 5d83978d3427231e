// A route map shaped by its Strava ride keeps the shape of the route it draws through every edit
// that turns or cuts that route: a rotation, the In/Out range, the map's Route range switch, a trim
// of the ride, another ride loaded, and the Undo and Redo of each. Its line and marker fill the box,
// which stays inside the frame and is the same box in the preview and in the file. Every way a ride
// comes in shapes every route map the same way.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/handlers/export_start.h"
#include "app/message/style_message.h"
#include "app/project_io/apply_project.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "common/finish_tasks.h"
#include "common/import_ride.h"
#include "common/process_temp_dir.h"
#include "common/review_png.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/headless/frame_ink.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/renders/canvas_registration.h"
#include "export/job/sampling.h"
#include "strava_app_fixture.h"
#include "strava_handlers_fixture.h"
#include "telemetry/importers/export.h"
#include "telemetry/importers/fit_encoder.h"
#include "telemetry/importers/fit_profile.h"
#include "telemetry/ride_progress.h"

namespace corvanta::app {
namespace {

using namespace strava_testing;
using compositor::layout::OverlayType;
namespace hx = compositor::headless;

// Below this coverage a pixel is a faint glow or shadow, not the line, the marker or the panel.
constexpr std::uint8_t kInkAlpha = 40;
constexpr int kSamples = 200;

constexpr double kMetresPerDegreeLat = 111'320.0, kMetresPerDegreeLon = 111'320.0 * 0.6947;  // cos 46 degrees

// A ride's streams at 1 Hz through the points, the distance covered along them, climbing slowly.
cs::ActivityStreams streams_through(const std::vector<cs::LatLng>& latlng) {
    cs::ActivityStreams s;
    std::vector<std::int32_t> time;
    std::vector<double> distance, altitude;
    double covered = 0;
    for (std::size_t i = 0; i < latlng.size(); ++i) {
        if (i)
            covered += std::hypot((latlng[i][0] - latlng[i - 1][0]) * kMetresPerDegreeLat,
                                  (latlng[i][1] - latlng[i - 1][1]) * kMetresPerDegreeLon);
        time.push_back(std::int32_t(i));
        distance.push_back(covered);
        altitude.push_back(500.0 + 0.2 * double(i));
    }
    s.time = time;
    s.latlng = latlng;
    s.distance = distance;
    s.altitude = altitude;
    return s;
}

// 200 s at 1 Hz: 1 km north swaying 200 m east and west, then 1 km east swaying as much north and
// south; or 2 km east swaying 400 m. The halves are far from square and the whole is near it, so
// every cut and turn gives the map another shape, none past what its box can take.
cs::ActivityStreams ride_streams(bool north_then_east) {
    std::vector<cs::LatLng> latlng;
    constexpr double kLeg = 1000.0, kSway = 200.0;
    for (int i = 0; i < kSamples; ++i) {
        const double f = double(i) / (kSamples - 1);
        const double sway = kSway * std::sin(f * 4 * M_PI);
        double n = 0, e = 0;
        if (!north_then_east)
            e = 2 * kLeg * f, n = 2 * sway;
        else if (f < 0.5)
            n = 2 * kLeg * f, e = sway;
        else
            n = kLeg + sway, e = 2 * kLeg * (f - 0.5);
        latlng.push_back({46.0 + n / kMetresPerDegreeLat, 7.0 + e / kMetresPerDegreeLon});
    }
    return streams_through(latlng);
}

struct Shape {
    const char* name;
    project::AspectPreset preset;
    int w, h;
};
constexpr Shape kShapes[] = {{"16x9", project::AspectPreset::Landscape16x9, 960, 540},
                             {"9x16", project::AspectPreset::Portrait9x16, 540, 960},
                             {"1x1", project::AspectPreset::Square1x1, 540, 540}};

class RouteMapEdits : public StravaHandlers {
protected:
    void send(Message m) { update_dispatch(s, std::move(m)); }
    void load(std::int64_t id, bool north_then_east) {
        fake.emit(ev::ActivityLoadStarted{"Ride", id});
        fake.emit(ev::ActivityLoaded{cs::ActivityResponse{id, fmt::format("Ride {}", id), "Ride", {}, 2000.0, kSamples, 40.0},
                                     ride_streams(north_then_east)});
        send(Message::Strava{StravaMessage::Tick{}});
    }
    // A drag's step stands once the message after it closes the drag.
    void timeline(TimelineMessage m) {
        send(Message::Timeline{std::move(m)});
        send(Message::Playback{PlaybackMessage::Noop{}});
    }

    struct Drawn {
        compositor::drawing::RectF box;
        hx::InkBox ink;
    };

    // The first mini map as the preview draws it alone, on a canvas whose frame (the part of the
    // picture the project's shape keeps) is w x h, in that frame's pixels; and as the file draws it.
    std::pair<Drawn, Drawn> drawn(const Shape& shape, const std::string& name) {
        const float W = float(shape.w), H = float(shape.h);
        const auto& canvas = s.overlay_canvas;
        const auto nominal = canvas.layout_rect(W, H);
        const float k = std::fmax(W / nominal.w, H / nominal.h);
        const int cw = int(std::lround(W * k)), ch = int(std::lround(H * k));
        const auto frame_rect = canvas.layout_rect(float(cw), float(ch));
        EXPECT_NEAR(frame_rect.w, W, 1.0f);
        EXPECT_NEAR(frame_rect.h, H, 1.0f);
        std::size_t index = 0;
        while (index < canvas.layout.elements.size() && canvas.layout.elements[index].overlay_type != OverlayType::MiniMap)
            ++index;
        std::pair<Drawn, Drawn> out;
        if (index == canvas.layout.elements.size()) {
            ADD_FAILURE() << "no mini map";
            return out;
        }
        const auto& placed = canvas.layout.elements[index];
        EXPECT_TRUE(placed.visible);
        out.first.box = canvas.element_rect(placed, float(cw), float(ch), canvas.video_aspect_or_default());
        out.first.box.x -= frame_rect.x, out.first.box.y -= frame_rect.y;
        auto preview = compositor::drawing::PreviewFrame::create(cw, ch);
        auto file = compositor::drawing::ExportFrame::create(shape.w, shape.h);
        if (!preview || !file) {
            ADD_FAILURE() << "no frame";
            return out;
        }
        compositor::overlay::render_canvas_overlays(canvas, *preview, float(cw), float(ch), {},
                                                    compositor::overlay::ElementRange{index, index + 1});
        out.first.ink = hx::ink_box(*preview, kInkAlpha);
        if (!out.first.ink.empty()) {
            const int left = int(std::lround(frame_rect.x)), top = int(std::lround(frame_rect.y));
            out.first.ink.x0 -= left, out.first.ink.x1 -= left, out.first.ink.y0 -= top, out.first.ink.y1 -= top;
        }

        // The file: the job the editor builds, its frame drawn as the overlay export draws it.
        const double at = s.playhead_time;
        ExportDialogState dialog;
        const auto job = handlers::export_::execution::build_export_job(s, dialog, 0, s.duration_seconds);
        std::vector<compositor::layout::OverlayElement> alone;
        for (const auto& e : job.overlay_elements)
            if (e.id == placed.id) alone.push_back(e);
        EXPECT_EQ(alone.size(), 1u);
        hx::FrameInputs frame;
        frame.elements = alone;
        auto [a, sample] = export_::job::sampling::frame_sample_with_lead_in_at(job, at);
        frame.sample = sample;
        frame.timeline_time = at;
        frame.timing_time = a;
        frame.track_time = frame.profile_time = export_::job::sampling::frame_track_times(job, a).track_time;
        if (sample) frame.ride_progress = telemetry::ride_progress(&*sample, job.total_distance_m).value_or(0.0f);
        const hx::OverlayFrameState state;
        if (!frame.elements.empty())
            out.second.box = hx::export_element_rect(job.overlay_drawing, frame, frame.elements[0], W, H);
        hx::draw_export_overlays(job.overlay_drawing, state, frame, *file, hx::OverlayPass::Composite);
        out.second.ink = hx::ink_box(*file, kInkAlpha);
        if (shape.w == shape.h) {
            const auto px = file->pixels();
            std::vector<std::uint8_t> rgba(std::size_t(px.width) * px.height * 4);
            for (std::uint32_t y = 0; y < px.height; ++y)
                for (std::uint32_t x = 0; x < px.width; ++x) {
                    const std::uint8_t* p = px.data + std::size_t(y) * px.stride + x * 4;  // B, G, R, A
                    std::uint8_t* q = &rgba[(std::size_t(y) * px.width + x) * 4];
                    q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = p[3];
                }
            std::string file_name = "route_map_edit_" + name + ".png";
            std::replace(file_name.begin(), file_name.end(), ' ', '_');
            EXPECT_TRUE(corvanta::testing::write_review_png(file_name, rgba, shape.w, shape.h));
        }
        return out;
    }

    // The map's box in the frame, the same in the preview and the file; its line and marker fill
    // it across and down (the round caps, the marker's rim and the offset shadow may reach 3 px of a
    // 1080-line frame past it, and the pixel its edge falls in). The two pictures' inks differ by at
    // most `apart` pixels over the four edges.
    void expect_route_fills_its_box(const Shape& shape, const std::string& name, int apart = 4) {
        const auto [preview, file] = drawn(shape, name);
        const float W = float(shape.w), H = float(shape.h);
        const auto& b = file.box;
        EXPECT_NEAR(preview.box.x, b.x, 0.5f);
        EXPECT_NEAR(preview.box.y, b.y, 0.5f);
        EXPECT_NEAR(preview.box.w, b.w, 0.5f);
        EXPECT_NEAR(preview.box.h, b.h, 0.5f);
        EXPECT_GE(b.x, 0.0f);
        EXPECT_GE(b.y, 0.0f);
        EXPECT_LE(b.x + b.w, W + 0.5f);
        EXPECT_LE(b.y + b.h, H + 0.5f);
        const float spare = 3.0f * std::fmin(W, H) / 1080.0f + 1.0f;
        for (const auto& [target, ink] : {std::pair{"preview", preview.ink}, std::pair{"file", file.ink}}) {
            SCOPED_TRACE(target);
            if (ink.empty()) {
                ADD_FAILURE() << "the map drew nothing";
                continue;
            }
            EXPECT_GE(float(ink.x0), b.x - spare);
            EXPECT_GE(float(ink.y0), b.y - spare);
            EXPECT_LE(float(ink.x1), b.x + b.w + spare);
            EXPECT_LE(float(ink.y1), b.y + b.h + spare);
            // A route drawn in a box of another shape leaves a band of the box empty.
            EXPECT_GE(float(ink.x1 - ink.x0), 0.75f * b.w) << "ink " << ink.x1 - ink.x0 << " of the box's " << b.w << " across";
            EXPECT_GE(float(ink.y1 - ink.y0), 0.75f * b.h) << "ink " << ink.y1 - ink.y0 << " of the box's " << b.h << " down";
        }
        EXPECT_LE(std::abs(preview.ink.x0 - file.ink.x0) + std::abs(preview.ink.y0 - file.ink.y0) +
                      std::abs(preview.ink.x1 - file.ink.x1) + std::abs(preview.ink.y1 - file.ink.y1),
                  apart)
            << "preview ink " << preview.ink.x0 << "," << preview.ink.y0 << "-" << preview.ink.x1 << "," << preview.ink.y1
            << " file ink " << file.ink.x0 << "," << file.ink.y0 << "-" << file.ink.x1 << "," << file.ink.y1 << " box " << b.x
            << "," << b.y << " " << b.w << "x" << b.h;
    }
};

TEST_F(RouteMapEdits, TheMapsBoxTakesTheShapeOfTheRouteItDrawsAfterEveryEditAndItsUndoAndRedo) {
    compositor::renders::register_readout_renders();
    struct Edit {
        const char* name;
        std::function<void()> apply;
    };
    // In journey order: each edit starts from where the one before left the map.
    const std::vector<Edit> edits = {
        // The first half of the ride alone: its northward leg, taller than wide.
        {"range",
         [this] {
             timeline(TimelineMessage::SetExportRange{0, 90, true});
         }},
        {"rotation", [this] { send(StyleMessage::RotateMiniMap{90}); }},
        {"route range off", [this] { send(StyleMessage::ToggleMapTrim{}); }},
        {"route range on", [this] { send(StyleMessage::SetRouteRange{true}); }},
        {"ride trim",
         [this] {
             const auto id = s.document.track_manager.entries.at(0).id;
             timeline(TimelineMessage::TrimTrack{id, 110, 199, true});
         }},
        {"rotation back", [this] { send(StyleMessage::RotateMiniMap{-90}); }},
        // Due east, wider than tall; the range goes back to the whole timeline.
        {"second ride", [this] { load(101, false); }},
    };
    for (const auto& shape : kShapes)
        for (const bool imperial : {true, false}) {
            const std::string run = fmt::format("{}_{}", shape.name, imperial ? "imperial" : "metric");
            SCOPED_TRACE(run);
            s = connected_with(fake.service);
            send(Message::Settings{SettingsMessage::SetUnitSystem{imperial ? project::DisplayUnitSystem::Imperial
                                                                           : project::DisplayUnitSystem::Metric}});
            send(Message::ChangeAspectRatio{shape.preset});
            load(100, true);
            ASSERT_TRUE(s.overlay_canvas.route_series);
            {
                SCOPED_TRACE("loaded");
                expect_route_fills_its_box(shape, run + "_loaded");
            }
            for (const auto& edit : edits) {
                const auto steps_before = s.lifecycle.undo_manager.undo_depth();
                edit.apply();
                SCOPED_TRACE(edit.name);
                ASSERT_EQ(s.lifecycle.undo_manager.undo_depth(), steps_before + 1) << "the edit made no step of its own";
                expect_route_fills_its_box(shape, fmt::format("{}_{}", run, edit.name));
                send(Message::Undo{});
                {
                    SCOPED_TRACE("undone");
                    expect_route_fills_its_box(shape, fmt::format("{}_{}_undone", run, edit.name));
                }
                send(Message::Redo{});
                SCOPED_TRACE("redone");
                expect_route_fills_its_box(shape, fmt::format("{}_{}_redone", run, edit.name));
            }
        }
}

// 120 s at 1 Hz: 1.5 km north swaying 250 m east and west, a box three times as tall as wide.
struct NorthSouth {
    static constexpr int kPoints = 120;
    static constexpr double kLat0 = 46.0, kLon0 = 7.0;
    static std::pair<double, double> at(int i) {
        const double f = double(i) / (kPoints - 1);
        return {kLat0 + 1500.0 * f / kMetresPerDegreeLat, kLon0 + 250.0 * std::sin(f * 4 * M_PI) / kMetresPerDegreeLon};
    }
    static telemetry::TelemetryTrack track() {
        std::vector<telemetry::TelemetryPoint> points;
        const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
        for (int i = 0; i < kPoints; ++i) {
            telemetry::TelemetryPoint p;
            p.timestamp = start + std::chrono::seconds(i);
            std::tie(p.latitude, p.longitude) = at(i);
            p.elevation_m = 500.0 + 0.2 * i;
            points.push_back(p);
        }
        return telemetry::TelemetryTrack::from_points(std::move(points));
    }
    static std::string fit_bytes() {
        namespace fit = telemetry::fit;
        test::FitEncoder e;
        e.define(0, fit::mesg_num::kRecord,
                 {{253, 4, fit::base_type::kUInt32}, {0, 4, fit::base_type::kSInt32}, {1, 4, fit::base_type::kSInt32}});
        const auto semicircles = [](double degrees) { return std::int32_t(std::lround(degrees * 2147483648.0 / 180.0)); };
        for (int i = 0; i < kPoints; ++i) {
            const auto [lat, lon] = at(i);
            e.data(0, {std::uint32_t(1'000'000'000 + i), semicircles(lat), semicircles(lon)});
        }
        return e.finish();
    }
    static cs::ActivityStreams streams() {
        std::vector<cs::LatLng> latlng;
        for (int i = 0; i < kPoints; ++i) {
            const auto [lat, lon] = at(i);
            latlng.push_back({lat, lon});
        }
        return streams_through(latlng);
    }
};

// Whatever brings the ride, every route map takes the shape of the route it draws; a map that
// kept its square box drew a north-south ride in a third of it across.
TEST_F(RouteMapEdits, EveryWayInShapesTheMapToItsRoute) {
    compositor::renders::register_readout_renders();
    const testing::ProcessTempDir dir("route_map_ways_in_");
    const auto gpx = dir.path() / "north_south.gpx";
    std::ofstream(gpx) << *telemetry::export_::write_gpx(NorthSouth::track());
    const auto fit_file = dir.path() / "north_south.fit";
    std::ofstream(fit_file, std::ios::binary) << NorthSouth::fit_bytes();
    struct WayIn {
        const char* name;
        std::function<void()> bring;
    };
    const std::vector<WayIn> ways = {
        {"gpx import", [&] { testing::import_ride(s, gpx); }},
        {"fit import", [&] { testing::import_ride(s, fit_file); }},
        {"strava",
         [&] {
             fake.emit(ev::ActivityLoadStarted{"Ride", 300});
             fake.emit(ev::ActivityLoaded{cs::ActivityResponse{300, "Ride 300", "Ride", {}, 1500.0, NorthSouth::kPoints, 40.0},
                                          NorthSouth::streams()});
             send(Message::Strava{StravaMessage::Tick{}});
         }},
        {"project reopened",
         [&] {
             testing::import_ride(s, gpx);
             const auto file = dir.path() / "north_south.cvproj";
             auto record = project_io::build_project(s);
             ASSERT_TRUE(record.save(file));
             auto loaded = project::Project::load(file);
             ASSERT_TRUE(loaded) << loaded.error().display();
             const auto unit = s.document.overlay.unit_system;
             s = connected_with(fake.service);
             project_io::apply_project(s, std::move(loaded->project));
             (void)testing::finish_tasks(s, update_dispatch(s, Message{Message::Playback{PlaybackMessage::Noop{}}}));
             EXPECT_EQ(s.document.overlay.unit_system, unit);
         }},
    };
    for (const auto& way : ways)
        for (const auto& shape : kShapes)
            for (const bool imperial : {true, false}) {
                const std::string run = fmt::format("{}_{}_{}", way.name, shape.name, imperial ? "imperial" : "metric");
                SCOPED_TRACE(run);
                s = connected_with(fake.service);
                send(Message::Settings{SettingsMessage::SetUnitSystem{imperial ? project::DisplayUnitSystem::Imperial
                                                                               : project::DisplayUnitSystem::Metric}});
                send(Message::ChangeAspectRatio{shape.preset});
                way.bring();
                ASSERT_TRUE(s.overlay_canvas.route_series);
                const auto route = *s.overlay_canvas.route_series;
                ASSERT_LT(route.aspect, 0.5f) << "the ride is not north-south";
                // The line along the ride's sways lands a pixel further out on each side in the file.
                expect_route_fills_its_box(shape, run, 6);
                // The route's shape only narrows the box inside the one the map's width gives it,
                // from the same anchor, so that nothing around it has to make room.
                const float W = float(shape.w), H = float(shape.h);
                const auto& canvas = s.overlay_canvas;
                for (const auto& e : canvas.layout.elements) {
                    if (e.overlay_type != OverlayType::MiniMap && e.overlay_type != OverlayType::TrackMap) continue;
                    auto square = e;
                    square.drawn_route_shape.value.reset();
                    square.aspect_ratio_override.reset();
                    const auto box = canvas.element_rect(e, W, H, canvas.video_aspect_or_default());
                    const auto room = canvas.element_rect(square, W, H, canvas.video_aspect_or_default());
                    EXPECT_GE(box.x, room.x - 0.5f);
                    EXPECT_GE(box.y, room.y - 0.5f);
                    EXPECT_LE(box.x + box.w, room.x + room.w + 0.5f);
                    EXPECT_LE(box.y + box.h, room.y + room.h + 0.5f);
                    EXPECT_LT(box.w, 0.6f * room.w) << "the box kept the shape it had without a route";
                }
            }
}

}  // namespace
}  // namespace corvanta::app
