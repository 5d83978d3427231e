// The inspector column in a window. The first argument picks what is selected: "generic" (a
// flight altitude readout), "elevation" (an elevation gain readout, timed), "speed3d" (a speed
// gauge in 3D Digital), "powerzone" (a power zone readout), "route_map", "segment_banner" or
// "rider_board" (an element of that kind), "all" (nothing, the Overlays tab).
// Closing the panel, the snap toggle and the visibility choice work.
#include <cstdio>
#include <string_view>

#include "app/message/message.h"
#include "app/views/inspector/effects_section.h"
#include "app/views/kit/rows.h"
#include "app/views/kit/info_rows.h"
#include "app/views/sidebars/left_sidebar.h"
#include "app/views/sidebars/right_sidebar.h"
#include "ui/window.h"

namespace {

using namespace corvanta;
using app::Message;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

app::AppState fixture(std::string_view what) {
    app::AppState s;
    auto& elements = s.overlay_canvas.layout.elements;
    elements.clear();
    auto generic = OverlayElement::create(OverlayType::FlightAltitude);
    generic.position = {0.1f, 0.85f};
    generic.size.width = 0.25f;
    auto gain = OverlayElement::create(OverlayType::ElevationGain);
    gain.position = {0.125f, 0.5f};
    gain.size.width = 0.3333f;
    gain.visibility_mode = compositor::layout::VisibilityMode::Timed;
    gain.visibility_window = compositor::layout::VisibilityWindow{65.37, 3600.0, 0.4f, 0.75f};
    auto speed = OverlayElement::create(OverlayType::SpeedGauge);
    speed.style.speedometer_style = compositor::style::SpeedometerStyle::VoxelLuxe;
    speed.style.voxel_luxe_wind_enabled = true;
    auto zones = OverlayElement::create(OverlayType::PowerZones);
    auto route = OverlayElement::create(OverlayType::MiniMap);
    route.style.minimap_base_color = "#FF6B35";
    auto banner = OverlayElement::create(OverlayType::SegmentBanner);
    auto board = OverlayElement::create(OverlayType::RiderBoard);
    elements = {generic, gain, speed, zones, route, banner, board};
    s.right_sidebar_width = 320;
    s.left_panel = static_cast<std::uint8_t>(app::views::RailTab::Overlays);
    if (what == "generic") s.selected_overlay = generic.id;
    if (what == "elevation") s.selected_overlay = gain.id;
    if (what == "speed3d") s.selected_overlay = speed.id;
    if (what == "powerzone") s.selected_overlay = zones.id;
    if (what == "route_map") s.selected_overlay = route.id;
    if (what == "segment_banner") s.selected_overlay = banner.id;
    if (what == "rider_board") s.selected_overlay = board.id;
    s.system_font_families = std::make_shared<const std::vector<compositor::font_discovery::FontFamilyEntry>>();
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view what = argc > 1 ? std::string_view(argv[1]) : std::string_view("generic");
    ui::Application<app::AppState, Message> host;
    host.boot = [what] { return std::pair{fixture(what), ui::Task<Message>::none()}; };
    host.update = [](app::AppState& s, Message m) {
        auto* e = s.selected_overlay ? &s.overlay_canvas.layout.elements[0] : nullptr;
        for (auto& el : s.overlay_canvas.layout.elements)
            if (s.selected_overlay && el.id == *s.selected_overlay) e = &el;
        if (const auto* side = m.get_if<Message::Sidebar>())
            if (std::holds_alternative<app::SidebarMessage::SelectOverlay>(side->message)) s.selected_overlay.reset();
        if (const auto* v = m.get_if<Message::ChangeVisibility>(); v && e) e->visibility_mode = v->mode;
        if (m.get_if<Message::Canvas>() && e) e->snap_disabled = !e->snap_disabled;
        return ui::Task<Message>::none();
    };
    host.view = [what](const app::AppState& s) {
        auto middle = ui::container(ui::space(ui::Length::fill(), ui::Length::fill()));
        // The speed gauge's effects sit below the fold of the column: shown beside it as well.
        if (what == "speed3d")
            middle = ui::container(app::views::titled_section(
                "3D DIGITAL", app::views::inspector::voxel_luxe_section(s, s.overlay_canvas.layout.elements[2])));
        middle.width(ui::Length::fill()).height(ui::Length::fill()).padding(ui::Padding(24, 24));
        auto r = ui::row({middle, app::views::right_sidebar(s)});
        r.width(ui::Length::fill()).height(ui::Length::fill());
        return r;
    };
    host.title = [](const app::AppState&) { return std::string("Inspector"); };
    host.theme = [](const app::AppState&) { return app::app_theme(); };
    ui::AppSettings settings;
    settings.title = "Inspector";
    settings.window_size = {900, 1000};
    auto status = ui::run(std::move(host), settings);
    if (!status) {
        std::fprintf(stderr, "%s\n", status.error().message.c_str());
        return 1;
    }
    return 0;
}
