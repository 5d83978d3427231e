// The mini map's rotation field: its text is the editor's, so these handlers stay with the editor;
// the rotation itself, like every graph, map and motorsport option, is an edit of the document
// (app/edits/graph_map_options.h).
#include "app/edits/graph_map_options.h"

#include <charconv>
#include <cmath>

#include "app/handlers/document_edit_calls.h"
#include "app/handlers/styles.h"
#include "app/project_io/apply_project.h"
#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers::ui::styles {

void show_mini_map_rotation(AppState& state) {
    auto& editor = state.editor;
    const float angle = edits::mini_map_rotation_of(state.document, editor.selected_overlay);
    if (!std::isfinite(angle)) return;
    // Angles a turn apart are one: -0.0002 written as "0" stands for 359.9998.
    const float apart = std::fmod(std::fabs(editor.mini_map_rotation_shown - angle), 360.0f);
    if (std::fmin(apart, 360.0f - apart) <= 0.001f) return;
    editor.mini_map_rotation_text = project_io::rotation_input_text(angle);
    editor.mini_map_rotation_shown = angle;
}

// The rotation field follows through show_mini_map_rotation, which runs after every message.
void rotate_mini_map(AppState& state, float delta) {
    edit_document(state, [&](edits::DocumentEdit& edit) { return edits::rotate_mini_map_by(edit, delta); });
}

// Whole state: reads the editor's rotation field; a text that is not a number shows the angle again.
void set_mini_map_rotation(AppState& state) {
    const std::string& text = state.editor.mini_map_rotation_text;
    float v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    const bool number = !text.empty() && r.ec == std::errc{} && r.ptr == text.data() + text.size() && std::isfinite(v);
    const float angle = edit_document(state, [&](edits::DocumentEdit& edit) {
        return number ? edits::set_mini_map_rotation_to(edit, v) : edits::mini_map_rotation(edit);
    });
    state.editor.mini_map_rotation_text = project_io::rotation_input_text(angle);
    state.editor.mini_map_rotation_shown = angle;
}

}  // namespace corvanta::app::handlers::ui::styles
