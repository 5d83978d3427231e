#pragma once
// The generic style edits: each applies the row of style_rows.inc it carries.
#include "app/edits/document_edit.h"
#include "app/message/style_message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::ui::styles {

// A row out of range changes nothing.
void apply_toggle(edits::DocumentEdit& edit, const StyleMessage::Toggle& m);
void apply_choice(AppState& state, const StyleMessage::Choose& edit);
void apply_number(edits::DocumentEdit& edit, const StyleMessage::Number& m);
void apply_level(edits::DocumentEdit& edit, const StyleMessage::Level& m);
void apply_colour(edits::DocumentEdit& edit, StyleMessage::Colour&& m);
void apply_text(EditorViewState& editor, const StyleMessage::Text& m);
// The chooser of the row's colour; none out of range.
Task pick_colour(AppState& state, const StyleMessage::PickColour& edit);

}  // namespace corvanta::app::handlers::ui::styles
