#pragma once
// The steps the style handlers that stay with the editor share: find the element of the document's
// layout they edit, record the undo step, start the inspector's animations, name a kind's
// animations, save preferences and open the colour chooser. The edits of the document take theirs
// from app/edits/element_edits.h, seen here too. What an edit changed is drawn after its message
// (handlers::show_document).
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "app/edits/element_edits.h"
#include "app/state/app_state.h"
#include "app/state/editor_view_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::ui::styles {

using compositor::layout::OverlayElement;
using edits::drawing_colour;
using edits::element_mut;
using edits::first_of;
using edits::hex_text;
using edits::is_finite;
using edits::item_id;
using edits::record;
using edits::selected_of;
using edits::target_of;

// ---- elements ---------------------------------------------------------------------------------
// The selected overlay when it still exists and is one of `kinds`.
[[nodiscard]] OverlayElement* selected_of(AppState& state, std::initializer_list<OverlayType> kinds);
// The selected overlay when it is of `kind`, else the first of the kind.
[[nodiscard]] OverlayElement* target_of(AppState& state, OverlayType kind);

// ---- the edit steps ---------------------------------------------------------------------------
// A picker's "pop": spring from 0.35 to 1.0.
void pop(EditorViewState& editor, std::string_view key);
// The kind's animation prefix ("avg_speed"), none for kinds without one. Read from the inspector's
// kind table, which the edits of the document do not see.
[[nodiscard]] std::optional<std::string> kind_key(OverlayType kind, std::string_view property);
// Saves the preferences through the atomic write; a failure is logged only.
void save_preferences(const preferences::AppPreferences& preferences);

// Pauses playback and returns the chooser task: `wrap(std::optional<Color>)` builds the answer;
// a cancel answers without a colour.
template <class F>
Task color_chooser_task(AppState& state, std::string title, std::string initial_hex, F wrap);

// The chooser is modal: the preview stops under it.
void pause_for_chooser(PlaybackSession& playback);

}  // namespace corvanta::app::handlers::ui::styles

#include "app/tasks/color_tasks.h"

namespace corvanta::app::handlers::ui::styles {

template <class F>
Task color_chooser_task(AppState& state, std::string title, std::string initial_hex, F wrap) {
    pause_for_chooser(state.playback);
    auto chooser = state.editor.style_edit.color_chooser ? state.editor.style_edit.color_chooser : tasks::zenity_color_chooser();
    return tasks::color_task<Message>(
        std::move(title), std::move(initial_hex),
        [wrap = std::move(wrap)](std::optional<corvanta::ui::Color> c) {
            std::optional<Color> colour;
            if (c) colour = Color{c->r, c->g, c->b, c->a};
            return wrap(colour);
        },
        std::move(chooser));
}

}  // namespace corvanta::app::handlers::ui::styles
