// The mini map's rotation field: its text is the editor's, so these handlers stay with the editor;
// the rotation itself, like every graph, map and motorsport option, is an edit of the document
// (app/edits/graph_map_options.h).
#include "app/edits/graph_map_options.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

#include "app/handlers/document_edit_calls.h"
#include "app/handlers/styles.h"
#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers::ui::styles {

namespace {

std::string rotation_text(float angle) {
    if (std::fabs(angle - std::trunc(angle)) <= 0.001f) return fmt::format("{:.0f}", std::trunc(angle));
    return fmt::format("{:.1f}", angle);
}

}  // namespace

// Whole state: the editor's rotation field shows the angle the map was turned to.
void rotate_mini_map(AppState& state, float delta) {
    const auto angle = edit_document(state, [&](edits::DocumentEdit& edit) { return edits::rotate_mini_map_by(edit, delta); });
    if (angle) state.editor.mini_map_rotation_input = rotation_text(*angle);
}

// Whole state: reads the editor's rotation field; a text that is not a number shows the angle again.
void set_mini_map_rotation(AppState& state) {
    const std::string& text = state.editor.mini_map_rotation_input;
    float v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    const bool number = !text.empty() && r.ec == std::errc{} && r.ptr == text.data() + text.size() && std::isfinite(v);
    const float angle = edit_document(state, [&](edits::DocumentEdit& edit) {
        return number ? edits::set_mini_map_rotation_to(edit, v) : edits::mini_map_rotation(edit);
    });
    state.editor.mini_map_rotation_input = rotation_text(angle);
}

}  // namespace corvanta::app::handlers::ui::styles
