// The editor with one Kelvo overlay in the inspector, driven through the real update function:
// "dialog" presses "Save as preset" and types a name; "saved" then presses Enter, so the preset
// is written under HOME/Documents and the notice shows.
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "app/app.h"
#include "app/handlers/kelvo_documents.h"
#include "app/state/app_shell_state.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "common/editor_window.h"
#include "compositor/renders/canvas_registration.h"
#include "core/json/json.h"
#include "kelvo/overlay_dsl/document.h"
#include "ui/window.h"

using namespace corvanta;

namespace {

constexpr const char* kDocument = R"({"schema_version": 1,
  "metadata": {"name": "Speed Ribbon", "description": "A ribbon that follows the speed"},
  "parameters": [{"id": "size", "label": "Size", "type": "number", "default": 2.5, "range": {"min": 0, "max": 10}},
                 {"id": "tint", "label": "Tint", "type": "color", "default": "#FF6B35"}],
  "layers": [{"id": "title", "type": "text", "text": "Speed"}]})";

void send(app::AppState& s, app::KelvoMessage m) { (void)app::update_dispatch(s, app::Message::Kelvo{std::move(m)}); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path home = argv[1];
    const std::string_view which = argc > 2 ? argv[2] : "dialog";
    ::setenv("HOME", home.c_str(), 1);
    std::filesystem::create_directories(home / "Documents");
    compositor::renders::register_readout_renders();
    app::handlers::kelvo_inspector::install_runtime_config_builder();

    auto application = testing::editor_application();
    application.boot = [which] {
        auto s = app::state::defaults::build_initial_state(false);
        s.preferences.legal = {true, std::nullopt, std::string(preferences::kLegalVersion)};
        s.shell.show_legal_dialog = false;
        s.editor.tour_manager.mark_completed("welcome");
        s.editor.tour_manager.mark_completed("editor");
        s.screen = app::Screen::Editor;
        s.editor.left_panel = 1;  // the Overlays tab: the inspector lists the Kelvo overlays
        s.editor.right_sidebar_width = 360;
        compositor::overlay_records::ProjectKelvoOverlayConfig o;
        o.id = "speed-ribbon";
        o.name = "Speed Ribbon";
        o.definition = *::kelvo::overlay_dsl::read_value<::kelvo::overlay_dsl::OverlayDslDocument>(*json::parse(kDocument));
        s.document.kelvo_overlays.items.push_back(std::move(o));
        send(s, app::KelvoMessage::SetParameter{"speed-ribbon", "size", app::KelvoParameterValue{4.0}});
        send(s, app::KelvoMessage::BeginSavePreset{"speed-ribbon"});  // the card's "Save as preset"
        send(s, app::KelvoMessage::PresetNameChanged{"Evening Ribbon"});
        if (which == "saved") send(s, app::KelvoMessage::SavePreset{});  // Enter in the name field
        return std::pair{std::move(s), app::Task::none()};
    };
    const auto settings = testing::editor_window_settings("Corvanta Kelvo preset");
    return ui::run(std::move(application), settings) ? 0 : 1;
}
