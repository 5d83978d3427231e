#include "app/handlers/style_edit.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "app/handlers/undo.h"
#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "app/state/playback_session.h"
#include "compositor/canvas/overlay_canvas.h"
#include "core/log.h"
#include "preferences/preferences_file.h"

namespace corvanta::app::handlers::ui::styles {

OverlayElement* element_mut(AppState& state, const ElementId& id) {
    for (auto& e : state.document.overlay.layout.elements)
        if (e.id == id) return &e;
    return nullptr;
}

OverlayElement* selected_of(AppState& state, std::initializer_list<OverlayType> kinds) {
    if (!state.editor.selected_overlay) return nullptr;
    OverlayElement* e = element_mut(state, *state.editor.selected_overlay);
    if (!e || std::find(kinds.begin(), kinds.end(), e->overlay_type) == kinds.end()) return nullptr;
    return e;
}

OverlayElement* first_of(AppState& state, OverlayType kind) {
    for (auto& e : state.document.overlay.layout.elements)
        if (e.overlay_type == kind) return &e;
    return nullptr;
}

OverlayElement* target_of(AppState& state, OverlayType kind) {
    if (OverlayElement* e = selected_of(state, {kind})) return e;
    return first_of(state, kind);
}

void record(AppState& state, std::string_view label) { undo::push_undo_snapshot(state, std::string(label)); }

void pop(AppState& state, std::string_view key) { state.editor.ui_animations.spring_to(key, 1.0f, 0.35f); }

std::optional<std::string> kind_key(OverlayType kind, std::string_view property) {
    const auto& info = views::inspector::kind_info(kind);
    if (!info.fade_key || info.key_prefix.empty()) return std::nullopt;
    return fmt::format("{}.{}", info.key_prefix, property);
}

void save_preferences(AppState& state) {
    if (auto saved = preferences::save_preferences(state.preferences); !saved)
        log::warn("corvanta::app::handlers::ui::styles", "could not save the preferences: {}", saved.error().display());
}

AnimationItemId item_id(const ElementId& id) {
    AnimationItemId out{};
    std::copy(id.bytes.begin(), id.bytes.end(), out.begin());
    return out;
}

compositor::drawing::Rgba drawing_colour(const Color& c) { return {c.r, c.g, c.b, c.a}; }

bool is_finite(const Color& c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b); }

std::optional<std::string> hex_text(const Color& c) {
    if (!is_finite(c)) return std::nullopt;
    return compositor::overlay::canvas::styles_state::format_hex_color(drawing_colour(c));
}

void pause_for_chooser(AppState& state) {
    if (state.playback.player) state.playback.player->set_paused(true);
    state.playback.state = PlaybackState::Paused;
}

}  // namespace corvanta::app::handlers::ui::styles
