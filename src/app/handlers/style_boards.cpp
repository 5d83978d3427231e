// Per-element style rows that need more than the document: the speed unit (the gauge's inline
// editor of the element closes), the followed rider (a Labs preference, and the canvas's rider
// samples). The rest are edits of the document
// (app/edits/style_boards.h).
#include "app/edits/style_boards.h"

#include "app/handlers/document_edit_calls.h"
#include "app/handlers/style_row_forms.h"
#include "app/handlers/styles.h"
#include "app/project_io/handler_calls.h"
#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers::ui::styles {

namespace {

void close_editor(InlineNumberEditor& editor) {
    editor.open = false;
    editor.text.clear();
}

}  // namespace

// Whole state: the neon speed editor open on the element holds a speed in the old unit.
void change_speed_unit(AppState& state, ElementId id, SpeedUnit unit) {
    if (!edit_document(state, [&](edits::DocumentEdit& edit) { return edits::set_speed_unit(edit, id, unit); })) return;
    if (state.editor.neon_speed_editor.element == id) close_editor(state.editor.neon_speed_editor);
}

// Whole state: following another rider is a Labs preference, and the canvas's rider
// samples at the playhead are taken again.
void change_overlay_rider(AppState& state, ElementId id, std::optional<TelemetryTrackId> rider) {
    if (!state.preferences.labs.multi_track_telemetry) return;
    if (edit_document(state, [&](edits::DocumentEdit& edit) { return edits::set_overlay_rider(edit, id, rider); }))
        refresh_overlay_canvas_at(state, state.playhead_time);
}

}  // namespace corvanta::app::handlers::ui::styles
