// The mini map's rotation field: its text is the editor's, so these handlers stay with the editor;
// the rotation itself, like every graph, map and motorsport option, is an edit of the document
// (app/edits/graph_map_options.h).
#include "app/edits/graph_map_options.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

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

namespace {

// The typed angle within one turn. The whole degrees are reduced on their digits, so any number
// of them comes out exact: read as a float first, 99999999 would be 100000000 and give 280, not 279.
std::optional<double> typed_angle(std::string_view text) {
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc{} || r.ptr != text.data() + text.size()) {
        // Too many digits for a double is still a number: only its turn matters.
        if (r.ec != std::errc::result_out_of_range || r.ptr != text.data() + text.size()) return std::nullopt;
    }
    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    if (whole.find_first_not_of("0123456789") != std::string_view::npos) {
        if (!std::isfinite(v)) return std::nullopt;
        v = std::fmod(v, 360.0);  // an exponent: as exact as the double it names
    } else {
        int turn = 0;
        for (const char c : whole) turn = (turn * 10 + (c - '0')) % 360;
        double fraction = 0;
        if (point != std::string_view::npos && point + 1 < text.size())
            std::from_chars(text.data() + point, text.data() + text.size(), fraction);
        v = turn + fraction;
        if (negative) v = -v;
    }
    if (v < 0) v += 360.0;
    return v >= 360.0 || v == 0 ? 0.0 : v;
}

}  // namespace

// Whole state: reads the editor's rotation field; a text that is not a number shows the angle again.
void set_mini_map_rotation(AppState& state) {
    const auto typed = typed_angle(state.editor.mini_map_rotation_text);
    const float angle = edit_document(state, [&](edits::DocumentEdit& edit) {
        return typed ? edits::set_mini_map_rotation_to(edit, static_cast<float>(*typed)) : edits::mini_map_rotation(edit);
    });
    state.editor.mini_map_rotation_text = project_io::rotation_input_text(angle);
    state.editor.mini_map_rotation_shown = angle;
}

}  // namespace corvanta::app::handlers::ui::styles
