// The left sidebar: its two drawers, adding, duplicating and removing overlays, the eye buttons,
// the Escape cascade, collapsed categories and sections, and the selection operations.
#include <algorithm>
#include <cmath>

#include "app/handlers/menu_events.h"
#include "app/handlers/overlay_rows.h"
#include "app/handlers/preset.h"
#include "app/handlers/sidebar.h"
#include "app/handlers/steer.h"
#include "app/handlers/sync.h"
#include "app/handlers/timeline_edits.h"
#include "app/handlers/undo.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/sync_view_state.h"
#include "core/log.h"

namespace corvanta::app::handlers::sidebar {

namespace {

using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

constexpr std::string_view kAddOverlayKey = "drawer.add_overlay";
constexpr std::string_view kPresetLibraryKey = "drawer.preset_library";

OverlayElement* find_element(AppState& state, const ElementId& id) {
    for (auto& e : state.document.overlay.layout.elements)
        if (e.id == id) return &e;
    return nullptr;
}

// The comparison kinds need the multi-athlete labs setting.
bool needs_labs(OverlayType kind) {
    return static_cast<std::uint8_t>(kind) <= static_cast<std::uint8_t>(OverlayType::RiderBoard);
}

// A visible copy with a fresh id, 0.02 right and down of the source, kept inside the frame.
OverlayElement offset_copy(const OverlayElement& source) {
    OverlayElement copy = source;
    copy.id = ElementId::new_v4();
    copy.position.x = std::fmin(std::fmax(source.position.x + 0.02f, 0.0f), 0.95f);
    copy.position.y = std::fmin(std::fmax(source.position.y + 0.02f, 0.0f), 0.95f);
    copy.visible = true;
    copy.lottie_config.reset();
    return copy;
}

float default_width(OverlayType kind) {
    if (kind == OverlayType::StatCard) return 0.3f;
    if (kind == OverlayType::RiderBoard) return 0.4f;
    const float aspect = compositor::layout::default_aspect_ratio(kind);
    const float width = aspect > 0 ? 0.15f / aspect : 0.15f;
    return std::fmin(std::fmax(std::isfinite(width) ? width : 0.15f, 0.01f), 1.2f);
}

std::pair<float, float> default_position(OverlayType kind) {
    switch (kind) {
        case OverlayType::GhostDelta: return {0.8f, 0.55f};
        case OverlayType::ClimbProfile: return {0.5f, 0.88f};
        case OverlayType::SprintCallout: return {0.2f, 0.8f};
        case OverlayType::RiderBoard: return {0.78f, 0.3f};
        case OverlayType::GradeProfile: return {0.5f, 0.86f};
        default: return {0.5f, 0.5f};
    }
}

// A new element anchored at its centre; the height follows the kind's aspect ratio.
OverlayElement new_element(OverlayType kind, std::pair<float, float> at) {
    OverlayElement e = OverlayElement::create(kind);
    e.anchor = compositor::layout::Anchor::Center;
    e.position.x = at.first;
    e.position.y = at.second;
    e.size.width = default_width(kind);
    e.size.height.reset();
    return e;
}

void clear_preset_edit(AppState& state) { preset::clear_edit_state(state); }

void close_add_overlay_now(AppState& state) {
    state.editor.add_overlay_drawer_open = false;
    state.editor.add_overlay_drawer_closing = false;
    state.editor.ui_animations.ease_to(kAddOverlayKey, 0.0f, state.editor.ui_animations.value_or(kAddOverlayKey, 1.0f));
}

void close_preset_library_now(AppState& state) {
    state.editor.preset_library_open = false;
    state.editor.preset_library_closing = false;
    state.editor.ui_animations.ease_to(kPresetLibraryKey, 0.0f, state.editor.ui_animations.value_or(kPresetLibraryKey, 1.0f));
}

// Open or still drawn: the drawer fades out and unmounts on a later tick.
void start_closing(AppState& state, bool& open, bool& closing, std::string_view key) {
    if (!open && !closing) return;
    state.editor.ui_animations.ease_to(key, 0.0f, 1.0f);
    open = false;
    closing = true;
}

}  // namespace

void deselect_overlay(AppState& state) { select_overlay(state, std::nullopt); }

void open_preset_library(AppState& state) {
    deselect_overlay(state);
    preset::reload_user_presets(state);
    state.editor.preset_follow_up = false;
    clear_preset_edit(state);
    close_add_overlay_now(state);
    state.editor.preset_library_open = true;
    state.editor.preset_library_closing = false;
    state.editor.ui_animations.ease_to(kPresetLibraryKey, 1.0f, 0.0f);
}

void close_preset_library(AppState& state) {
    start_closing(state, state.editor.preset_library_open, state.editor.preset_library_closing, kPresetLibraryKey);
    clear_preset_edit(state);
}

void toggle_preset_library(AppState& state) {
    if (state.editor.preset_library_open)
        close_preset_library(state);
    else
        open_preset_library(state);
}

void open_drawer(AppState& state) {
    deselect_overlay(state);
    state.editor.preset_follow_up = false;
    close_preset_library_now(state);
    clear_preset_edit(state);
    state.editor.add_overlay_drawer_open = true;
    state.editor.add_overlay_drawer_closing = false;
    state.editor.ui_animations.ease_to(kAddOverlayKey, 1.0f, 0.0f);
}

void close_add_overlay_drawer(AppState& state) {
    start_closing(state, state.editor.add_overlay_drawer_open, state.editor.add_overlay_drawer_closing, kAddOverlayKey);
}

void close_drawers(AppState& state) {
    state.editor.preset_follow_up = false;
    start_closing(state, state.editor.preset_library_open, state.editor.preset_library_closing, kPresetLibraryKey);
    start_closing(state, state.editor.add_overlay_drawer_open, state.editor.add_overlay_drawer_closing, kAddOverlayKey);
    clear_preset_edit(state);
}

void close_all_drawers(AppState& state) {
    close_drawers(state);
    deselect_overlay(state);
}

void drawer_animation_tick(AppState& state) {
    // A settled animation has no entry left: it rests at its target, 0 for a closing drawer.
    if (state.editor.add_overlay_drawer_closing && state.editor.ui_animations.value_or(kAddOverlayKey, 0.0f) <= 0.01f)
        state.editor.add_overlay_drawer_closing = false;
    if (state.editor.preset_library_closing && state.editor.ui_animations.value_or(kPresetLibraryKey, 0.0f) <= 0.01f)
        state.editor.preset_library_closing = false;
}

void add_overlay(AppState& state, OverlayType kind) {
    if (needs_labs(kind) && !state.preferences.labs.multi_track_telemetry) return;
    undo::push_undo_snapshot(state, "Add Overlay");
    auto& elements = state.document.overlay.layout.elements;
    ElementId chosen;
    const auto visible = std::find_if(elements.begin(), elements.end(),
                                      [&](const OverlayElement& e) { return e.overlay_type == kind && e.visible; });
    const auto hidden = std::find_if(elements.begin(), elements.end(),
                                     [&](const OverlayElement& e) { return e.overlay_type == kind && !e.visible; });
    if (visible != elements.end()) {
        elements.push_back(offset_copy(*visible));
        chosen = elements.back().id;
    } else if (hidden != elements.end()) {
        hidden->visible = true;
        chosen = hidden->id;
    } else {
        elements.push_back(new_element(kind, default_position(kind)));
        chosen = elements.back().id;
    }
    select_overlay(state, chosen);
}

void duplicate_overlay(AppState& state, ElementId id) {
    const auto* source = find_element(state, id);
    if (!source) return;
    const OverlayElement copy = offset_copy(*source);
    undo::push_undo_snapshot(state, "Duplicate Overlay");
    state.document.overlay.layout.elements.push_back(copy);
    select_overlay(state, copy.id);
}

void remove_overlay(AppState& state, ElementId id) {
    if (!find_element(state, id)) return;
    undo::push_undo_snapshot(state, "Remove Overlay");
    std::erase_if(state.document.overlay.layout.elements, [&](const OverlayElement& e) { return e.id == id; });
    if (state.editor.selected_overlay == id) select_overlay(state, std::nullopt);
    if (state.editor.expanded_overlay_entry == id) state.editor.expanded_overlay_entry.reset();
    rebuild_overlay_bars(state);
    refresh_arrange_menu(state);
}

void toggle_overlay_visibility(AppState& state, OverlayType kind) {
    undo::push_undo_snapshot(state, "Toggle Visibility");
    OverlayElement* target = nullptr;
    if (state.editor.selected_overlay)
        if (auto* e = find_element(state, *state.editor.selected_overlay); e && e->overlay_type == kind) target = e;
    if (!target)
        for (auto& e : state.document.overlay.layout.elements)
            if (e.overlay_type == kind) {
                target = &e;
                break;
            }
    if (!target) {
        state.document.overlay.layout.elements.push_back(new_element(kind, {0.5f, 0.5f}));
    } else {
        const bool was_visible = target->visible;
        const ElementId id = target->id;
        auto& e = *find_element(state, id);
        e.visible = !was_visible;
        log::info("overlay_visibility_debug",
                  "sidebar toggle overlay={} was_visible={} now_visible={} opacity={} visibility_mode={} "
                  "has_visibility_window={}",
                  compositor::layout::display_name(kind), was_visible, e.visible, e.opacity, static_cast<int>(e.visibility_mode),
                  e.visibility_window.has_value());
        if (was_visible && state.editor.selected_overlay == id) select_overlay(state, std::nullopt);
    }
    refresh_arrange_menu(state);
}

void escape_pressed(AppState& state) {
    // A steering take is discarded and a Shot taken out by Steer Again goes back, before anything else.
    if (state.camera.steer_take || state.camera.pending_steer_again) {
        steer::commit_steer_take(state, false);
        steer::stop_steering(state, true);
    } else if (state.editor.list_drag) {
        overlay_stacking::cancel_list_drag(state);
    } else if (state.sync_view.modal_open) {
        sync::pause_and_complete_sync_tour(state);
    } else if (state.editor.timecode_editing) {
        state.editor.timecode_editing = false;
        state.editor.timecode_input.clear();
    } else if (state.editor.keyboard_shortcuts_visible) {
        state.editor.keyboard_shortcuts_visible = false;
    } else if (state.editor.settings_modal_open) {
        state.editor.settings_modal_open = false;
    } else if (state.editor.preset_library_open) {
        close_preset_library(state);
    } else if (state.editor.add_overlay_drawer_open) {
        close_add_overlay_drawer(state);
    } else if (state.export_session.dialog) {
        state.export_session.dialog.reset();
    } else if (state.editor.expanded_overlay_entry) {
        state.editor.expanded_overlay_entry.reset();
    } else {
        deselect_overlay(state);
    }
}

void toggle_category_collapsed(AppState& state, std::uint8_t category) {
    auto& set = state.editor.collapsed_categories;
    if (!set.erase(category)) set.insert(category);
}

void toggle_inspector_section(AppState& state, std::uint8_t set_selector, std::string key) {
    // Selector 0 is the video clip inspector's set, any other the telemetry clip inspector's.
    auto& open =
        set_selector == 0 ? state.editor.inspector_open_sections.video_clip : state.editor.inspector_open_sections.telemetry_clip;
    if (!open.erase(key)) open.insert(std::move(key));
}

void select_video_clip(AppState& state, ClipId clip) {
    timeline::selection::clear_other_selections(state);
    state.editor.expanded_overlay_entry.reset();
    auto& tc = state.editor.timeline_canvas;
    tc.selection.clips = {clip};
    tc.selection.anchor = clip;
    tc.clear_cache();
    state.editor.selected_clips = {clip};
    state.editor.selected_clip = SelectedClip{SelectedClip::Kind::Video, clip};
}

void clear_selection(AppState& state) {
    timeline::selection::clear_other_selections(state);
    state.editor.expanded_overlay_entry.reset();
    state.editor.timeline_canvas.selection.clear();
    state.editor.selected_clips.clear();
}

}  // namespace corvanta::app::handlers::sidebar
