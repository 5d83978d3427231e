// Per-element style rows that need more than the document: the speed unit (the gauge's inline
// editor of the element closes), the followed rider (a Labs preference, and the canvas's rider
// samples) and the per-element option switches. The rest are edits of the document
// (app/edits/style_boards.h).
#include "app/edits/style_boards.h"

#include "app/handlers/document_edit_calls.h"
#include "app/handlers/style_row_forms.h"
#include "app/handlers/styles.h"
#include "app/message/overlay_option_toggle.h"
#include "app/project_io/handler_calls.h"
#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers::ui::styles {

namespace {

void close_editor(InlineNumberEditor& editor) {
    editor.open = false;
    editor.text.clear();
}

// The first element of the kind's own label flag, else the layout-wide one.
bool kind_label_flag(Document& document, OverlayType kind, std::optional<bool> OverlayElement::*field, bool global) {
    const OverlayElement* first = first_of(document, kind);
    return first && first->*field ? *(first->*field) : global;
}

}  // namespace

// Stays in the editor: the neon speed editor open on the element holds a speed in the old unit.
void change_speed_unit(AppState& state, ElementId id, SpeedUnit unit) {
    if (!edit_document(state, [&](edits::DocumentEdit& edit) { return edits::set_speed_unit(edit, id, unit); })) return;
    if (state.editor.neon_speed_editor.element == id) close_editor(state.editor.neon_speed_editor);
}

// Stays in the editor: following another rider is a Labs preference, and the canvas's rider
// samples at the playhead are taken again.
void change_overlay_rider(AppState& state, ElementId id, std::optional<TelemetryTrackId> rider) {
    if (!state.preferences.labs.multi_track_telemetry) return;
    if (edit_document(state, [&](edits::DocumentEdit& edit) { return edits::set_overlay_rider(edit, id, rider); }))
        refresh_overlay_canvas_at(state, state.playhead_time);
}

// An edit of the document, kept here because its option type and labels are the message's own
// (app/message/overlay_option_toggle.h), which the edits library does not see.
void toggle_overlay_option(edits::DocumentEdit& edit, ElementId id, OverlayOptionToggle option) {
    OverlayElement* e = element_mut(edit.document, id);
    const auto label = undo_label(option);
    if (!e || label.empty()) return;
    const auto& styles = edit.document.overlay.styles;
    const OverlayType kind = e->overlay_type;
    bool current = false;
    switch (option) {
        case OverlayOptionToggle::Decimal: current = e->style.show_decimal.value_or(styles.speed_show_decimal); break;
        case OverlayOptionToggle::DualUnits: current = e->style.show_dual_units.value_or(styles.speed_show_dual_units); break;
        case OverlayOptionToggle::Background: {
            const auto it = styles.theme_bg_visible.find(kind);
            current = e->style.theme_bg_visible.value_or(it == styles.theme_bg_visible.end() || it->second);
            break;
        }
        case OverlayOptionToggle::BoldLabels:
            current = e->bold_labels
                          ? *e->bold_labels
                          : kind_label_flag(edit.document, kind, &OverlayElement::bold_labels, styles.overlay_bold_labels);
            break;
        case OverlayOptionToggle::IconLabels:
            current = e->icon_labels
                          ? *e->icon_labels
                          : kind_label_flag(edit.document, kind, &OverlayElement::icon_labels, styles.overlay_icon_labels);
            break;
        case OverlayOptionToggle::Snap: current = e->snap_disabled; break;
    }
    edit.record(label);
    e = element_mut(edit.document, id);
    switch (option) {
        case OverlayOptionToggle::Decimal: e->style.show_decimal = !current; break;
        case OverlayOptionToggle::DualUnits: e->style.show_dual_units = !current; break;
        case OverlayOptionToggle::Background: e->style.theme_bg_visible = !current; break;
        case OverlayOptionToggle::BoldLabels: e->bold_labels = !current; break;
        case OverlayOptionToggle::IconLabels: e->icon_labels = !current; break;
        case OverlayOptionToggle::Snap: e->snap_disabled = !current; break;
    }
}

}  // namespace corvanta::app::handlers::ui::styles
