// The real view root with one dialog or drawer open, for screenshots.
#include <cstdio>
#include <string_view>

#include "app/app.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/kelvo_state.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "app/views/inspector/kelvo/kelvo_inspector.h"
#include "common/editor_window.h"
#include "compositor/renders/canvas_registration.h"
#include "ui/window.h"

using namespace corvanta;

namespace {

// One Kelvo overlay with a hand-built configuration: a slider, a switch, a colour and a vector.
void show_kelvo(app::AppState& s) {
    namespace k = app::kelvo;
    s.editor.left_panel = 1;  // the Overlays tab: the inspector shows All Overlays
    s.editor.right_sidebar_width = 360;
    compositor::overlay_records::ProjectKelvoOverlayConfig o;
    o.id = "speed-ribbon";
    o.name = "Speed Ribbon";
    o.definition.schema_version = 1;
    s.document.kelvo_overlays.items.push_back(o);
    // A draft is looked up by overlay id plus parameter key, so "tint" here must stay the same
    // string as the tint.key set in the builder below.
    s.kelvo.parameter_drafts[k::draft_key(o.id, "tint")] = "#ff6b35";
    // The builder ignores the config it is handed and captures nothing, so it does not depend on s
    // or o once this function has returned. Whichever overlay is asked for, it answers with the
    // same four parameters.
    k::set_runtime_config_builder([](const compositor::overlay_records::ProjectKelvoOverlayConfig&) -> k::RuntimeConfigResult {
        k::OverlayRuntimeConfig c;
        k::ResolvedParameter size;
        size.key = size.id = "size";
        size.label = "Size";
        size.description = "Ribbon height in pixels";
        size.type = k::ParameterType::Number;
        size.range = k::NumericRange{0.0, 10.0, std::nullopt};
        size.value = app::KelvoParameterValue::number(2.5);
        size.source = k::ParameterValueSource::Override;
        // Each parameter starts as a copy of the one before, so a field that isn't set again
        // carries over. The range of 0 to 10 goes from size into glow, and the description cleared
        // on glow stays empty for tint and offset too. Reordering these blocks changes what they
        // inherit.
        k::ResolvedParameter glow = size;
        // The one parameter whose key and id differ: the key is a dotted path, the id just its
        // last part.
        glow.key = "systems.sparks.parameters.glow";
        glow.id = "glow";
        glow.label = "Glow";
        glow.description.reset();
        glow.type = k::ParameterType::Boolean;
        glow.value = app::KelvoParameterValue::boolean(true);
        glow.source = k::ParameterValueSource::Definition;
        k::ResolvedParameter tint = glow;
        tint.key = tint.id = "tint";
        tint.label = "Tint";
        tint.type = k::ParameterType::Color;
        tint.value = app::KelvoParameterValue::text("#ff6b35");
        k::ResolvedParameter offset = tint;
        offset.key = offset.id = "offset";
        offset.label = "Offset";
        offset.type = k::ParameterType::Vec3;
        c.parameters = {size, glow, tint, offset};
        c.layers.push_back({{"opacity"}});
        return c;
    });
}

}  // namespace

int main(int argc, char** argv) {
    // The view points into argv or at a literal, and both outlast ui::run, so boot can keep a copy
    // of it. A name that matches no test below opens none of the dialogs set up here.
    const std::string_view which = argc > 1 ? argv[1] : "settings";
    compositor::renders::register_readout_renders();
    auto application = testing::editor_application();
    application.boot = [which] {
        auto s = app::state::defaults::build_initial_state(false);
        // Every name but "terms" records acceptance of the current legal version; for "terms" the
        // preference stays as build_initial_state left it.
        if (which != "terms") s.preferences.legal = {true, std::nullopt, std::string(preferences::kLegalVersion)};
        s.editor.tour_manager.mark_completed("welcome");
        s.editor.tour_manager.mark_completed("editor");
        s.screen = app::Screen::Editor;
        s.editor.settings_modal_open = which == "settings";
        s.editor.keyboard_shortcuts_visible = which == "shortcuts";
        if (which == "save") {
            s.editor.presets.save_dialog_open = true;
            s.editor.presets.name_input = "Morning loop";
        }
        // The deletion prompt needs the library open behind it, so "delete" does all that
        // "library" does and then marks the preset.
        if (which == "library" || which == "delete") {
            s.editor.preset_library_open = true;
            compositor::layout::LayoutPreset mine;
            mine.id = "u-1";
            mine.name = "Race day";
            s.editor.presets.user_presets = {mine};
            // The pair repeats the id and name of the preset above; keep them equal so the prompt
            // is about an entry that is in the list.
            if (which == "delete") s.editor.presets.pending_deletion = std::pair<std::string, std::string>{"u-1", "Race day"};
        }
        if (which == "kelvo") show_kelvo(s);
        return std::pair{std::move(s), app::Task::none()};
    };
    // The Kelvo cards sit at the foot of a long panel: shown on their own, at the panel's width.
    if (which == "kelvo")
        application.view = [](const app::AppState& s) {
            auto panel = ui::container(*app::views::inspector::kelvo::kelvo_overlays_section(s));
            // The same 360 as right_sidebar_width in show_kelvo, so change both together.
            panel.width(360).padding(16).background({0.11f, 0.11f, 0.12f, 1});
            return ui::Element(panel);
        };
    const auto settings = testing::editor_window_settings("Corvanta dialogs");
    const Status result = ui::run(std::move(application), settings);
    return result ? 0 : 1;
}
