// The ten option-row builders for one fixture state, each family a column with its current choice
// marked. With --choose: the accent colour chooser over a small window. With --preview PREFIX:
// three 1920 x 1080 pictures of twelve overlays, as they start, after the Cyberpunk theme and
// after the units toggle.
#include <cstdio>
#include <string>

#include "app/message/style_message.h"
#include "app/state/app_shell_state.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/test_env.h"
#include "app/update.h"
#include "app/views/kit/option_rows.h"
#include "app/views/look/info_rows.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/canvas/settings_edits.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/renders/canvas_registration.h"
#include "ui/window.h"

namespace {

using namespace corvanta;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
namespace st = compositor::style;

// Swaps the default layout for one new element per kind, in the order given, so callers can
// address an element by its place in the list. An empty list leaves no overlays at all, which the
// accent chooser relies on.
app::AppState base_state(std::initializer_list<OverlayType> kinds) {
    app::testing::test_home();
    app::AppState s = app::state::defaults::build_initial_state_from({}, false);
    s.shell.native_menu_installed = true;
    s.document.overlay.layout.elements.clear();
    for (OverlayType k : kinds) s.document.overlay.layout.elements.push_back(OverlayElement::create(k));
    return s;
}

// The indices below follow the list of kinds: 1 is the elevation graph, 2 the track map, 3 the
// segment banner and 4 the clock. Reordering the list would put the styles on the wrong elements.
app::AppState picker_state() {
    app::AppState s = base_state(
        {OverlayType::Power, OverlayType::ElevationGraph, OverlayType::TrackMap, OverlayType::SegmentBanner, OverlayType::Clock});
    auto& styles = s.document.overlay.styles;
    auto& e = s.document.overlay.layout.elements;
    styles.compass_style = st::CompassStyle::Cyberpunk;
    styles.speedometer_style = app::SpeedometerStyle::FlightCorridor;
    styles.power_style = app::MetricStyle::Apex;
    e[1].style.elevation_graph_style = st::ElevationGraphStyle::Anime;
    styles.power_graph_style = st::PowerGraphStyle::Editorial;
    styles.hr_graph_style = st::HrGraphStyle::Minimal;
    e[2].style.minimap_style = st::MiniMapStyle::Led;
    // The selection is deliberately not the power overlay, so the power rows cannot take their
    // current choice from the selected element.
    s.editor.selected_overlay = e[2].id;
    styles.tilemap_style = st::TileMapStyle::Dark;
    e[3].style_override = st::StyleOverride{app::ThemeType::RetroPixel};
    e[4].visibility_mode = app::VisibilityMode::Timed;
    return s;
}

// The title comes first, then rows 0 to count - 1. Each row is built before this returns, so a
// callback may capture the caller's state by reference. The index is narrowed to eight bits, so
// count must stay within 256.
ui::Element family(const char* title, int count, const std::function<ui::Element(std::uint8_t)>& row) {
    std::vector<ui::Element> rows{ui::text(title).size(13)};
    for (int i = 0; i < count; ++i) rows.push_back(row(static_cast<std::uint8_t>(i)));
    auto c = ui::column(std::move(rows));
    c.width(ui::Length::fixed(180)).spacing(2);
    return c;
}

ui::Element rows_view(const app::AppState& s) {
    using namespace app::views;
    // The counts are written by hand and must match the number of choices in each family: a choice
    // added to a style enum stays out of the picture until its count is raised. The fixture has no
    // cadence overlay, so the last column shows what the rows mark without one.
    return ui::row({
        family("COMPASS", 4, [&](std::uint8_t i) { return compass_style_option_row(s, i); }),
        family("SPEED GAUGE", 11, [&](std::uint8_t i) { return speed_gauge_style_option_row(s, i); }),
        family("POWER", 11, [&](std::uint8_t i) { return style_option_row(s, OverlayType::Power, i); }),
        family("CADENCE VISIBILITY", 3, [&](std::uint8_t i) { return visibility_mode_option_row(s, OverlayType::Cadence, i); }),
    });
}

int write_previews(const std::string& prefix) {
    compositor::renders::register_readout_renders();
    app::AppState s = base_state({OverlayType::SpeedGauge, OverlayType::HeartRate, OverlayType::Power, OverlayType::Cadence,
                                  OverlayType::Elevation, OverlayType::Gradient, OverlayType::Temperature, OverlayType::Clock,
                                  OverlayType::AveragePower, OverlayType::NormalizedPower, OverlayType::DistanceLeft,
                                  OverlayType::RideDuration});
    auto& elements = s.document.overlay.layout.elements;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // Four columns by three rows, with i / 4 divided as integers to give the row. Element 5
        // lands in column 1, row 1, at (0.265, 0.36). The last, element 11, starts at (0.755,
        // 0.68) and with its 0.2 size ends at (0.955, 0.88), still below 1.
        elements[i].position = {0.02f + 0.245f * static_cast<float>(i % 4), 0.04f + 0.32f * static_cast<float>(i / 4)};
        elements[i].size = {0.2f, 0.2f};
    }
    s.overlay_canvas.set_video_dimensions(1920, 1080);
    telemetry::TelemetryPoint p;
    // The sample is metric whatever units are displayed: 9.5 m/s is 34.2 km/h or about 21.3 mph.
    // It is set once for all three pictures, so they differ only by theme and units.
    p.speed_mps = 9.5;
    p.heart_rate_bpm = 151;
    p.power_w = 260;
    p.cadence_rpm = 88;
    p.gradient_pct = 4.2;
    p.elevation_m = 640;
    p.temperature_c = 19;
    s.overlay_canvas.set_current_time(600);
    s.overlay_canvas.set_current_sample(p);
    // Set outright, so the first two pictures do not depend on the default unit system.
    s.document.overlay.unit_system = 0;
    // Draws the state as the latest update left it, on a new frame each time so nothing carries
    // over from the picture before. The name is appended to the prefix with no separator: "out/"
    // gives out/theme.png. False means the frame could not be created or the file not written.
    const auto shoot = [&](const std::string& name) {
        auto frame = compositor::drawing::ExportFrame::create(1920, 1080);
        if (!frame) return false;
        frame->clear();
        compositor::overlay::render_canvas_overlays(s.overlay_canvas, *frame, 1920, 1080, {}, std::nullopt);
        return static_cast<bool>(frame->write_png(prefix + name + ".png"));
    };
    bool ok = shoot("before");
    // The returned task is dropped, so the picture shows just what the update changes in the state
    // before it returns.
    app::update_dispatch(s, app::StyleMessage::ChangeOverlayTheme{app::OverlayTheme::Cyberpunk});
    // The call stands left of && so that a failed picture does not stop the later ones from being
    // taken.
    ok = shoot("theme") && ok;
    // The theme is still in force here, so the third picture shows both changes together.
    app::update_dispatch(s, app::Message::Settings{app::SettingsMessage::SetUnitSystem{project::DisplayUnitSystem::Imperial}});
    ok = shoot("units") && ok;
    return ok ? 0 : 1;
}

}  // namespace

// The accent colour row's chooser as the program opens it (zenity), over a window that shows the
// stored accent colour.
int choose_accent() {
    ui::Application<app::AppState, app::Message> program;
    program.boot = [] {
        app::AppState s = base_state({});
        compositor::overlay::set_accent_color(s.document.overlay.styles, {1.0f, 0.42f, 0.21f, 1});
        // The update runs while s is still whole; only then are the state and the resulting task
        // moved out together. The program has to run that task for the chooser to open.
        auto task = app::update_dispatch(s, app::StyleMessage::ChooseGlobalAccentColor{});
        return std::pair{std::move(s), std::move(task)};
    };
    program.update = app::update_dispatch;
    program.view = [](const app::AppState& s) {
        // Reads the stored preference, not the document colour set at start, and says "unchanged"
        // while the preference is empty.
        return ui::text("accent " + s.preferences.ui.accent_color_hex.value_or("unchanged")).size(20);
    };
    program.title = [](const app::AppState&) { return std::string("Accent chooser"); };
    program.theme = [](const app::AppState&) { return app::app_theme(); };
    ui::AppSettings settings;
    settings.title = "Accent chooser";
    settings.window_size = {800, 600};
    auto status = ui::run(std::move(program), settings);
    return status ? 0 : 1;
}

int main(int argc, char** argv) {
    // A mode needs its exact argument count: --preview without a prefix falls through to the
    // gallery window.
    if (argc == 3 && std::string(argv[1]) == "--preview") return write_previews(argv[2]);
    if (argc == 2 && std::string(argv[1]) == "--choose") return choose_accent();
    struct State {};
    ui::Application<State, app::Message> gallery;
    gallery.boot = [] { return std::pair{State{}, ui::Task<app::Message>::none()}; };
    // Messages are dropped, so clicking a row never moves a mark and the picture stays that of the
    // fixture.
    gallery.update = [](State&, app::Message) { return ui::Task<app::Message>::none(); };
    gallery.view = [](const State&) {
        // Built on the first draw and reused by every later one.
        static const app::AppState s = picker_state();
        return rows_view(s);
    };
    gallery.title = [](const State&) { return std::string("Style option rows"); };
    gallery.theme = [](const State&) { return app::app_theme(); };
    ui::AppSettings settings;
    settings.title = "Style option rows";
    settings.window_size = {1920, 1080};
    auto status = ui::run(std::move(gallery), settings);
    if (!status) {
        std::fprintf(stderr, "%s\n", status.error().message.c_str());
        return 1;
    }
    return 0;
}
