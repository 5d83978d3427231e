/*
 * Finds the layout element a style handler should act on and carries out the side effects around
 * an edit, without changing the document itself. The lookups return null when nothing fits, so
 * callers test the pointer first.
 */
#include "app/handlers/style_edit.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "app/state/playback_session.h"
#include "compositor/canvas/overlay_canvas.h"
#include "core/log.h"
#include "preferences/preferences_file.h"

namespace corvanta::app::handlers::ui::styles {

OverlayElement* selected_of(AppState& state, std::initializer_list<OverlayType> kinds) {
    if (!state.editor.selected_overlay) return nullptr;
    // The selected id can outlast its element, so the lookup may give null even with a selection.
    OverlayElement* e = element_mut(state.document, *state.editor.selected_overlay);
    if (!e || std::find(kinds.begin(), kinds.end(), e->overlay_type) == kinds.end()) return nullptr;
    return e;
}

OverlayElement* target_of(AppState& state, OverlayType kind) {
    // A selection of another kind is ignored here, not treated as an error.
    if (OverlayElement* e = selected_of(state, {kind})) return e;
    return first_of(state.document, kind);
}

void pop(EditorViewState& editor, std::string_view key) { editor.ui_animations.spring_to(key, 1.0f, 0.35f); }

std::optional<std::string> kind_key(OverlayType kind, std::string_view property) {
    const auto& info = views::inspector::kind_info(kind);
    // Both a fade key and a prefix are required; the prefix "avg_speed" with the property
    // "opacity" gives "avg_speed.opacity".
    if (!info.fade_key || info.key_prefix.empty()) return std::nullopt;
    return fmt::format("{}.{}", info.key_prefix, property);
}

void save_preferences(const preferences::AppPreferences& preferences) {
    if (auto saved = preferences::save_preferences(preferences); !saved)
        log::warn("corvanta::app::handlers::ui::styles", "could not save the preferences: {}", saved.error().display());
}

void pause_for_chooser(PlaybackSession& playback) {
    // There may be no player; the state becomes Paused either way.
    if (playback.player) playback.player->set_paused(true);
    playback.state = PlaybackState::Paused;
}

}  // namespace corvanta::app::handlers::ui::styles
