// The angular side gauge rows that need more of the editor than the document: the fill colour's
// chooser, the two sliders and their settle timers, and the inline number editors of continuous
// neon and power surge. Their document steps are edits (app/edits/style_gauge.h).
#include "app/handlers/style_gauge.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

#include "app/handlers/document_edit_calls.h"
#include "app/handlers/styles.h"
#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/tasks/settle_timer.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/widgets/speed_format.h"

namespace corvanta::app::handlers::ui::styles {

namespace {

constexpr std::string_view kStartDefault = "#00D8FF", kEndDefault = "#6757FF";

void close_editor(InlineNumberEditor& editor) {
    editor.open = false;
    editor.text.clear();
}

// A slider row: one undo step per gesture, then the settle timer.
template <class Msg>
Task slider_step(AppState& state, const ElementId& id, tasks::SettleWindow<ElementId>& window, std::string_view label,
                 const AngularSideGaugeConfig& config) {
    const auto now = state.now();
    edit_document(state, [&](edits::DocumentEdit& edit) {
        if (window.moved(id, now)) {
            edit.record(label);
            window.moved(id, now);  // the snapshot closed every window; reopen this one
        }
        edits::apply_gauge_config(edit, id, config, std::nullopt);
    });
    return tasks::settle_timer<Message>(Message{Msg{}});
}

std::optional<double> parse_number(std::string_view text) {
    double v = 0;
    const auto* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    if (text.empty() || r.ec != std::errc{} || r.ptr != end) return std::nullopt;
    return v;
}

}  // namespace

// Closes the editor's inline gauge editors on the element that left the gauge.
bool apply_element_style(AppState& state, OverlayType kind, MetricStyle style, MetricStyle global, std::string_view key) {
    const auto answer = edit_document(
        state, [&](edits::DocumentEdit& edit) { return edits::change_selected_style(edit, kind, style, global, key); });
    if (answer == edits::SelectedStyle::Changed)
        for (InlineNumberEditor* editor : {&state.editor.neon_speed_editor, &state.editor.power_surge_editor})
            if (editor->open && editor->element == state.editor.selected_overlay) close_editor(*editor);
    return answer != edits::SelectedStyle::NotOfKind;
}

// The canvas holds the one sample at the playhead the views read.
std::optional<double> playhead_altitude(const OverlayCanvas& canvas) {
    const auto& sample = canvas.current_sample;
    return sample ? sample->elevation_m : std::nullopt;
}

// Whole state: pauses playback and opens the editor's chooser.
Task choose_gauge_fill_color(AppState& state, std::uint8_t target, ElementId id) {
    OverlayElement* e = edits::gauge_element(state.document, id);
    const auto title = tasks::gauge_fill_color_title(target);
    if (!e || !title) return Task::none();
    const auto config = gauge_config_for(*e);
    const auto& stored_hex = target == 0 ? config.fill_start_color : config.fill_end_color;
    std::string initial(target == 0 ? kStartDefault : kEndDefault);
    if (stored_hex && compositor::overlay::canvas::styles_state::parse_hex_color(*stored_hex) && stored_hex->size() == 7 &&
        (*stored_hex)[0] == '#')
        initial = *stored_hex;
    return color_chooser_task(state, std::string(*title), initial, [id, target](std::optional<Color> c) {
        return StyleMessage::GaugeFillColorPicked{c, id, target};
    });
}

// Whole state: the editor's settle window makes the gesture one undo step.
Task change_gauge_fill_opacity(AppState& state, ElementId id, float level) {
    const auto config = edits::gauge_fill_opacity_config(state.document, id, level);
    if (!config) return Task::none();
    return slider_step<StyleMessage::GaugeFillOpacitySettled>(state, id, state.editor.style_edit.fill_opacity_window,
                                                              "Change Gauge Fill Opacity", *config);
}

// The settle window is the editor's.
void end_gauge_fill_opacity_edit(EditorViewState& editor, MonoClock::time_point now) {
    editor.style_edit.fill_opacity_window.settled(now);
}

// Whole state: the editor's settle window makes the gesture one undo step.
Task change_gauge_effect_intensity(AppState& state, ElementId id, float level) {
    const auto config = edits::gauge_effect_intensity_config(state.document, id, level);
    if (!config) return Task::none();
    return slider_step<StyleMessage::GaugeEffectIntensitySettled>(state, id, state.editor.style_edit.effect_intensity_window,
                                                                  "Change Gauge Effect Intensity", *config);
}

// The settle window is the editor's.
void end_gauge_effect_intensity_edit(EditorViewState& editor, MonoClock::time_point now) {
    editor.style_edit.effect_intensity_window.settled(now);
}

// Whole state: opens the editor's inline number editor on the stored speed, in the gauge's unit.
void edit_gauge_neon_activation_speed(AppState& state, ElementId id) {
    OverlayElement* e = edits::gauge_element(state.document, id, OverlayType::SpeedGauge);
    if (!e || !on_angular_side_gauge(*e)) return;
    const auto config = gauge_config_for(*e);
    auto& editor = state.editor.neon_speed_editor;
    editor.open = true;
    editor.element = id;
    editor.text.clear();
    const auto& t = config.continuous_neon_threshold_mps;
    if (t && std::isfinite(*t) && *t > 0)
        editor.text =
            compositor::drawing::speed_unit_label(e->style.speed_unit.value_or(SpeedUnit::Auto), *t,
                                                  playhead_altitude(state.overlay_canvas), imperial_units(state.document), false)
                .first;
}

// Whole state: reads the text typed in the editor's inline number editor.
void set_gauge_neon_activation_speed(AppState& state) {
    auto& editor = state.editor.neon_speed_editor;
    if (!editor.open || !editor.element) return;
    const ElementId id = *editor.element;
    const auto altitude = playhead_altitude(state.overlay_canvas);
    const bool done = edit_document(state, [&](edits::DocumentEdit& edit) {
        return edits::store_gauge_neon_activation_speed(edit, id, parse_number(editor.text), altitude);
    });
    if (done) close_editor(editor);
}

// Whole state: opens the editor's inline number editor on the stored threshold.
void edit_gauge_power_surge_threshold(AppState& state, ElementId id) {
    OverlayElement* e = edits::gauge_element(state.document, id, OverlayType::Power);
    if (!e || !on_angular_side_gauge(*e)) return;
    const auto t = gauge_config_for(*e).power_surge_threshold_watts;
    state.editor.power_surge_editor.open = true;
    state.editor.power_surge_editor.element = id;
    state.editor.power_surge_editor.text = t && std::isfinite(*t) && *t > 0 ? fmt::format("{:.0f}", std::round(*t)) : "";
}

// Whole state: reads the text typed in the editor's inline number editor.
void set_gauge_power_surge_threshold(AppState& state) {
    auto& editor = state.editor.power_surge_editor;
    if (!editor.open || !editor.element) return;
    const ElementId id = *editor.element;
    const bool done = edit_document(state, [&](edits::DocumentEdit& edit) {
        return edits::store_gauge_power_surge_threshold(edit, id, parse_number(editor.text));
    });
    if (done) close_editor(editor);
}

}  // namespace corvanta::app::handlers::ui::styles
