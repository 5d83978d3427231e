// Handlers of the sidebars, their drawers and the active-overlay list.
#include "app/handlers/sidebar.h"

#include "app/dispatch/handlers.h"
#include "app/state/editor_view_state.h"

namespace corvanta::app::dispatch {

namespace {

// The comparison panel, offered only with the multi-athlete beta.
constexpr std::uint8_t kComparePanel = 4;

ArmResult on(AppState& state, SidebarMessage::ToggleLeftSidebar&&) {
    handlers::overlay_stacking::cancel_list_drag(state);
    state.editor.left_sidebar_collapsed = !state.editor.left_sidebar_collapsed;
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::ToggleRightSidebar&&) {
    state.editor.right_sidebar_collapsed = !state.editor.right_sidebar_collapsed;
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::ToggleBothSidebars&&) {
    handlers::overlay_stacking::cancel_list_drag(state);
    // Both collapse unless both already are; then both open.
    const bool collapse = state.editor.left_sidebar_collapsed ? !state.editor.right_sidebar_collapsed : true;
    state.editor.left_sidebar_collapsed = state.editor.right_sidebar_collapsed = collapse;
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::SelectOverlay&& m) {
    handlers::sidebar::select_overlay(state, m.id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::OpenAddOverlayDrawer&&) {
    handlers::sidebar::open_drawer(state);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::ClosePresetLibrary&&) {
    handlers::sidebar::close_preset_library(state);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::TogglePresetLibrary&&) {
    handlers::sidebar::toggle_preset_library(state);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::CloseAddOverlayDrawer&&) {
    handlers::sidebar::close_add_overlay_drawer(state);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::AddOverlay&& m) {
    handlers::sidebar::add_overlay(state, m.kind);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::DuplicateOverlay&& m) {
    handlers::sidebar::duplicate_overlay(state, m.id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::RemoveOverlay&& m) {
    handlers::sidebar::remove_overlay(state, m.id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::ToggleOverlayListEntry&& m) {
    handlers::toggle_overlay_list_entry(state, m.id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::BringOverlayForward&& m) {
    handlers::overlay_stacking::arrange_overlay(state, m.id, 0);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::SendOverlayBackward&& m) {
    handlers::overlay_stacking::arrange_overlay(state, m.id, 1);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::BringOverlayToFront&& m) {
    handlers::overlay_stacking::arrange_overlay(state, m.id, 2);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::SendOverlayToBack&& m) {
    handlers::overlay_stacking::arrange_overlay(state, m.id, 3);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::BeginListDrag&& m) {
    handlers::overlay_stacking::begin_list_drag(state, std::move(m.start));
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::UpdateListDrag&& m) {
    handlers::overlay_stacking::update_list_drag(state, m.x, m.y);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::DropListDrag&&) {
    handlers::overlay_stacking::drop_list_drag(state);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::CancelListDrag&&) {
    handlers::overlay_stacking::cancel_list_drag(state);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::ListViewportChanged&& m) {
    handlers::overlay_stacking::list_viewport_changed(state, std::move(m.viewport));
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::ListAutoscrollTick&&) {
    return ArmResult::returns(handlers::overlay_stacking::autoscroll_list(state));
}

ArmResult on(AppState& state, SidebarMessage::CloseAllDrawers&&) {
    handlers::sidebar::close_all_drawers(state);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::EscapePressed&&) {
    handlers::sidebar::escape_pressed(state);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::ToggleOverlayVisibility&& m) {
    handlers::sidebar::toggle_overlay_visibility(state, m.kind);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::ToggleCategoryCollapsed&& m) {
    handlers::sidebar::toggle_category_collapsed(state, m.category);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::SelectPanel&& m) {
    if (m.panel == kComparePanel && !state.preferences.labs.multi_track_telemetry) return ArmResult::ending();
    handlers::overlay_stacking::cancel_list_drag(state);
    state.editor.layout_editing = false;
    state.editor.animation_editing = false;
    state.editor.left_panel = m.panel;
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::BeginSidebarResize&& m) {
    state.editor.sidebar_resize = m.right ? SidebarResize{SidebarSide::Right, state.editor.right_sidebar_width, std::nullopt}
                                          : SidebarResize{SidebarSide::Left, state.editor.left_sidebar_width, std::nullopt};
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::SidebarResizeDrag&& m) {
    handlers::sidebar::drag_sidebar_width(state, m.x);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::SidebarResizeEnd&&) {
    handlers::sidebar::finish_sidebar_resize(state);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::ToggleInspectorSection&& m) {
    handlers::sidebar::toggle_inspector_section(state, m.set, std::move(m.key));
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::CloseDrawers&&) {
    handlers::sidebar::close_drawers(state);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SidebarMessage::SelectVideoClip&& m) {
    handlers::sidebar::select_video_clip(state, m.clip);
    return ArmResult::ending();
}

}  // namespace

ArmResult on_sidebar(AppState& state, Message::Sidebar&& m) {
    return visit([&](auto&& v) { return on(state, std::move(v)); }, std::move(m.message));
}

}  // namespace corvanta::app::dispatch
