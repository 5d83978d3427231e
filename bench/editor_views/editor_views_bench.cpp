// One view pass of both side columns, built and laid out headless: a project with 60 overlays
// (a speed gauge selected, two speed tracks), 3 telemetry tracks, on the Files and Overlays tabs.
#include <benchmark/benchmark.h>
#include <set>

#include "app/state/app_shell_state.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/views/sidebars/active_overlays_list.h"
#include "app/views/sidebars/left_sidebar.h"
#include "app/views/sidebars/right_sidebar.h"
#include "sidebars_host_view.h"
#include "ui/layout.h"
#include "ui/text_measure.h"
#include "ui/tree_query.h"

namespace {

using namespace corvanta;

// The tab goes into the left panel choice and nothing else, so the plain tab benchmarks share one
// project and differ just in what the left column shows. The later fixtures start from this state
// and then change its selection.
app::AppState busy_project(app::views::RailTab tab) {
    auto s = app::views::sidebars_host::fixture_project();
    for (const char* name : {"bike.fit", "hr.csv"}) {
        telemetry::TelemetryTrack track;
        // The 3600 points keep their default values: the track has a length but carries no ride
        // data.
        track.points.mut().resize(3600);
        auto e = telemetry::TelemetryTrackEntry::create(
            std::move(track), telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{name, "fit"}});
        e.name = name;
        e.capabilities.has_speed = true;
        // Has to come before add_track, which takes the entry by move, id included.
        s.editor.expanded_track_ids.insert(e.id);
        s.document.track_manager.add_track(std::move(e));
    }
    // The loop flagged the two entries it added; this gives entry 0 the flag as well, so it counts
    // as a speed source beside them.
    s.document.track_manager.entries[0].capabilities.has_speed = true;
    auto& elements = s.document.overlay.layout.elements;
    elements.clear();
    // Odd indexes become gauges and even ones graphs, 30 of each.
    for (int i = 0; i < 60; ++i)
        elements.push_back(compositor::layout::OverlayElement::create(i % 2 ? compositor::layout::OverlayType::SpeedGauge
                                                                            : compositor::layout::OverlayType::SpeedGraph));
    // Index 31 is odd, so the selection lands on a gauge; an even index such as 30 would select a
    // graph and change what the right column has to build.
    s.editor.selected_overlay = elements[31].id;
    s.document.animation_tracks.add_track();
    s.document.animation_tracks.add_track();
    s.editor.left_panel = static_cast<std::uint8_t>(tab);
    return s;
}

// The Overlays tab while row 10 is dragged to row 2 and the rows between glide aside.
app::AppState dragging_project() {
    auto s = busy_project(app::views::RailTab::Overlays);
    app::views::sidebars_host::drag_overlay_row(s, 10, 2, -300);
    // Read after the drag is in place; the loop below uses the position in this list as the row
    // number, and its indexes up to 9 rely on the 60 overlays of busy_project.
    const auto ids = app::views::active_overlay_ids(s);
    // Covers rows 2 to 9, from the drop target to the row just before the dragged one: eight rows
    // glide, and row 10 itself is left out.
    for (std::size_t i = 2; i < 10; ++i)
        s.editor.ui_animations.ease_element_to(app::views::kOverlayListGlide, ids[i].bytes, 38, 0);
    return s;
}

// Takes the state as const, so a pass cannot leave changes for the next one. The tree is built,
// laid out and destroyed inside the loop, so the reported time includes its destruction.
void view_pass(benchmark::State& state, const app::AppState& s) {
    ui::FixedTextMeasurer text;
    for (auto _ : state) {
        auto root = app::views::sidebars_host::host_view(s);
        ui::layout(root.node(), {1920, 1080}, {text, 16});
        // Layout fills in the bounds; handing them to the benchmark library keeps the optimiser
        // from dropping the work as unused.
        benchmark::DoNotOptimize(root.node().bounds);
    }
}

// The project is a temporary made before view_pass is entered, so its setup stays out of the timed
// loop. It lives until the call returns, which the reference parameter needs. The next three
// benchmarks work the same way.
void BM_SidebarsFilesTab(benchmark::State& state) { view_pass(state, busy_project(app::views::RailTab::Files)); }
void BM_SidebarsOverlaysTab(benchmark::State& state) { view_pass(state, busy_project(app::views::RailTab::Overlays)); }
void BM_SidebarsOverlaysTabDragging(benchmark::State& state) { view_pass(state, dragging_project()); }
void BM_SidebarsAnimationsTab(benchmark::State& state) { view_pass(state, busy_project(app::views::RailTab::Animations)); }
BENCHMARK(BM_SidebarsFilesTab)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SidebarsOverlaysTab)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SidebarsOverlaysTabDragging)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SidebarsAnimationsTab)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The right column alone: the generic panel of a selected flight altitude readout, and All
// Overlays with a font catalogue of 400 families (nothing selected, Overlays tab).
app::AppState right_column_project(bool select_overlay) {
    auto s = busy_project(app::views::RailTab::Overlays);
    auto& elements = s.document.overlay.layout.elements;
    auto e = compositor::layout::OverlayElement::create(compositor::layout::OverlayType::FlightAltitude);
    e.position = {0.1f, 0.85f};
    e.size.width = 0.25f;
    // Pushes a copy, so e.id can still be read below to select the element in the list.
    elements.push_back(e);
    // Clears the gauge that busy_project selected; without this the unselected variant would still
    // show that gauge's panel.
    s.editor.selected_overlay.reset();
    if (select_overlay) s.editor.selected_overlay = e.id;
    std::vector<compositor::font_discovery::FontFamilyEntry> families;
    for (int i = 0; i < 400; ++i)
        families.push_back({"Family " + std::to_string(i),
                            compositor::font_discovery::font_weight_entries(std::vector<std::uint16_t>{400, 700})});
    // The catalogue is moved into a shared constant vector, so the 400 entries are not copied
    // here.
    s.shell.system_font_families =
        std::make_shared<const std::vector<compositor::font_discovery::FontFamilyEntry>>(std::move(families));
    // Names an entry from the middle of the catalogue (0 to 399), so the chosen family is one the
    // list really holds.
    s.document.overlay.styles.custom_font_family = "Family 200";
    return s;
}

// Same loop as view_pass, but it builds the right sidebar without the host view, so the left
// column's cost is not in the figure.
void right_column_pass(benchmark::State& state, bool select_overlay) {
    const auto s = right_column_project(select_overlay);
    ui::FixedTextMeasurer text;
    for (auto _ : state) {
        auto root = app::views::right_sidebar(s);
        ui::layout(root.node(), {1920, 1080}, {text, 16});
        benchmark::DoNotOptimize(root.node().bounds);
    }
}

void BM_RightColumnGenericPanel(benchmark::State& state) { right_column_pass(state, true); }
void BM_RightColumnAllOverlays(benchmark::State& state) { right_column_pass(state, false); }
BENCHMARK(BM_RightColumnGenericPanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RightColumnAllOverlays)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "app/views/inspector/kind_option_builders.h"
#include "app/views/inspector/overlay_panel.h"

namespace {

// The route map's panel and its kind options (three colour blocks of twelve swatches each) with
// custom colours set, and a rider board showing all eight columns, each inside the right column.
app::AppState panel_project(compositor::layout::OverlayType kind) {
    // Starts with nothing selected. The colours and the board columns are both set whatever the
    // kind is, so one builder serves the map and the board benchmarks.
    auto s = right_column_project(false);
    auto e = compositor::layout::OverlayElement::create(kind);
    e.style.minimap_base_color = "#FF6B35";
    e.style.minimap_dot_color = "#00BEFF";
    std::vector<telemetry::RiderBoardColumn> all;
    // Casts 0 to 7 straight to the enum. The bound does not follow the enum, so a new column has
    // to be counted here by hand.
    for (std::uint8_t i = 0; i < 8; ++i) all.push_back(static_cast<telemetry::RiderBoardColumn>(i));
    e.style.rider_board_columns = all;
    s.document.overlay.layout.elements.push_back(e);
    s.editor.selected_overlay = e.id;
    return s;
}

// `build` is a plain function pointer: right_sidebar fits as it is, and a lambda fits as long as
// it captures nothing.
void element_pass(benchmark::State& state, const app::AppState& s, ui::Element (*build)(const app::AppState&)) {
    ui::FixedTextMeasurer text;
    for (auto _ : state) {
        auto root = build(s);
        ui::layout(root.node(), {1920, 1080}, {text, 16});
        benchmark::DoNotOptimize(root.node().bounds);
    }
}

void BM_RightColumnRouteMapPanel(benchmark::State& state) {
    element_pass(state, panel_project(compositor::layout::OverlayType::MiniMap), app::views::right_sidebar);
}
void BM_RouteMapOptionsSwatchGrids(benchmark::State& state) {
    // route_map_options takes a second argument, hence the wrapper. The options are laid out alone
    // here, without the sidebar that the benchmark above builds around its panel.
    element_pass(state, panel_project(compositor::layout::OverlayType::MiniMap),
                 [](const app::AppState& s) { return app::views::inspector::route_map_options(s, true); });
}
void BM_RightColumnRiderBoardAllColumns(benchmark::State& state) {
    element_pass(state, panel_project(compositor::layout::OverlayType::RiderBoard), app::views::right_sidebar);
}
BENCHMARK(BM_RightColumnRouteMapPanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RouteMapOptionsSwatchGrids)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RightColumnRiderBoardAllColumns)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A 360 clip with 40 Shots of two Stops each, the twelfth Shot's second Stop and its keyframe
// selected: the right column shows KEYFRAME, SHOT, AHEAD and the video sections.
app::AppState clip_360_project() {
    auto s = busy_project(app::views::RailTab::Moves);
    timeline::Clip clip;
    clip.id = 9;
    clip.filename = "ride.insv";
    clip.path = "/rides/ride.insv";
    clip.duration = 1200;
    clip.resolution = {3840, 1920};
    // The reframe has to exist before the loop, which adds the shots through it.
    clip.reframe = timeline::ClipReframe{};
    for (int i = 0; i < 40; ++i) {
        timeline::CameraShot shot;
        shot.name = "Shot " + std::to_string(i);
        // Starts run from 10 for shot 0 to 10 + 25 * 39 = 985 for the last, inside the clip's
        // 1200. Hold and swings add up to 8, less than the spacing of 25, so neighbouring shots do
        // not overlap.
        shot.at = 10.0 + 25.0 * i;
        shot.hold = 6, shot.swing_in = 1, shot.swing_out = 1;
        shot.view = {60, -5, 0, 110, 0};
        shot.stops = {{2, {-30, 0, 0, 90, 0}, std::nullopt}, {4, {120, 0, 0, 120, 0}, timeline::ShotCurve::Late}};
        clip.reframe->shots.push_back(shot);
    }
    s.document.timeline.clips.push_back(clip);
    // The active clip, the selected clip and the shot reference below use the same id; they have
    // to agree for the panels to describe one clip.
    s.document.active_clip = clip.id;
    s.editor.selected_overlay.reset();
    s.editor.selected_clip = app::SelectedClip{app::SelectedClip::Kind::Video, clip.id};
    // Both indexes count from zero: 11 is the twelfth shot, named "Shot 11" and starting at 10 +
    // 25 * 11 = 285, and 1 is its second stop, the one with a curve of its own.
    s.editor.timeline_canvas.selected_shot = std::pair{timeline::camera::ShotRef{clip.id, 11}, std::optional<std::size_t>(1)};
    s.editor.timeline_canvas.selected_key = timeline::ShotKey::Stop;
    // Sixteen rendered move pictures, as the preview renderer leaves them.
    for (auto kind : app::camera_moves::all_move_kinds())
        s.camera.move_pictures[app::camera_moves::MoveKey::builtin(kind)] =
            ui::ImageHandle::from_rgba(144, 80, std::vector<std::uint8_t>(144 * 80 * 4, 200));
    return s;
}

void BM_RightColumn360Clip(benchmark::State& state) {
    // Built once before the loop, so the 40 shots and the pictures are not part of the timing.
    const auto s = clip_360_project();
    ui::FixedTextMeasurer text;
    for (auto _ : state) {
        auto root = app::views::right_sidebar(s);
        ui::layout(root.node(), {1920, 1080}, {text, 16});
        benchmark::DoNotOptimize(root.node().bounds);
    }
}

// The Moves tab with its sixteen pictures. The counter is the number of distinct image ids the
// passes showed: each picture keeps its id, so the renderer uploads it once.
void BM_MovesTabWithPreviews(benchmark::State& state) {
    const auto s = clip_360_project();
    ui::FixedTextMeasurer text;
    // Lives across the passes on purpose: an image recreated in each pass would add a new id each
    // time, and the count would grow with the iterations.
    std::set<std::uint64_t> ids;
    for (auto _ : state) {
        auto root = app::views::left_sidebar(s);
        ui::layout(root.node(), {1920, 1080}, {text, 16});
        // The walk runs inside the timed loop, so its cost is part of this benchmark's figure. It
        // collects the id of any image node it meets, not just those of the move pictures.
        ui::visit(root.node(), [&](ui::Node& n) {
            if (n.kind == ui::Kind::Image) ids.insert(n.image.id());
            return true;
        });
        benchmark::DoNotOptimize(root.node().bounds);
    }
    // A plain counter, reported as it stands and not divided by the number of iterations.
    state.counters["image_ids"] = static_cast<double>(ids.size());
}

BENCHMARK(BM_RightColumn360Clip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MovesTabWithPreviews)->Unit(benchmark::kMicrosecond);

}  // namespace
