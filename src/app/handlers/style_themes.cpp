// The looks of the overlay families that need more than the document: the per-kind metric look
// (the selected gauge's inline editors close) and the display averaging (the canvas averages
// again). The other looks are edits of the document (app/edits/style_themes.h).
#include "app/edits/style_themes.h"

#include "app/handlers/document_edit_calls.h"
#include "app/handlers/document_views.h"
#include "app/handlers/style_gauge.h"
#include "app/handlers/style_row_forms.h"
#include "app/handlers/styles.h"

namespace corvanta::app::handlers::ui::styles {

namespace st = compositor::style;
using compositor::overlay::MetricField;

namespace {

void recompute_averages(AppState& state) {
    show_overlay_settings(state);  // the canvas averages over the windows just set
    auto& canvas = state.overlay_canvas;
    OverlayElement probe;  // no own window: the layout-wide ones
    probe.overlay_type = OverlayType::Power;
    const auto power = canvas.displayed_power(probe);
    probe.overlay_type = OverlayType::HeartRate;
    canvas.set_averaged_values(power, canvas.displayed_heart_rate(probe));
}

// Stays in the editor: a layout-wide averaging change has the canvas average again at once.
template <class T>
void averaging(AppState& state, bool (*set)(edits::DocumentEdit&, T), T value) {
    if (edit_document(state, [&](edits::DocumentEdit& edit) { return set(edit, value); })) recompute_averages(state);
}

}  // namespace

// One row of the per-kind table: the selected overlay of the kind takes the change, else the
// layout-wide field. Stays in the editor: a selected gauge taking the look closes its inline
// editors (apply_element_style).
void metric_row(AppState& state, OverlayType kind, MetricField field, MetricStyle style, std::string_view key) {
    if (apply_element_style(state, kind, style, state.document.overlay.styles.*field, key)) return;
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::change_layout_metric_style(edit, field, style, key); });
}

// Whole state: the canvas averages again over the new window.
void change_power_averaging(AppState& state, DisplayAveragingWindow window) {
    averaging(state, &edits::set_power_averaging, window);
}

// Whole state: the canvas averages again over the new window.
void change_power_averaging_scope(AppState& state, DisplayAveragingScope scope) {
    averaging(state, &edits::set_power_averaging_scope, scope);
}

// Whole state: the canvas averages again over the new window.
void change_heart_rate_averaging(AppState& state, DisplayAveragingWindow window) {
    averaging(state, &edits::set_heart_rate_averaging, window);
}

// Whole state: the canvas averages again over the new window.
void change_heart_rate_averaging_scope(AppState& state, DisplayAveragingScope scope) {
    averaging(state, &edits::set_heart_rate_averaging_scope, scope);
}

}  // namespace corvanta::app::handlers::ui::styles
