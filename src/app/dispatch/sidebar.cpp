// Handlers of the sidebars, their drawers and the active-overlay list.
#include "app/handlers/sidebar.h"

#include "app/dispatch/handlers.h"
#include "app/state/editor_view_state.h"
#include "core/panic.h"

namespace corvanta::app::dispatch {

namespace {

// The comparison panel, offered only with the multi-athlete beta.
constexpr std::uint8_t kComparePanel = 4;

ArmResult on_toggle_left_sidebar(EditorViewState& editor, SidebarMessage::ToggleLeftSidebar&&) {
    handlers::overlay_stacking::cancel_list_drag(editor);
    editor.left_sidebar_collapsed = !editor.left_sidebar_collapsed;
    return ArmResult::ending();
}

ArmResult on_toggle_right_sidebar(EditorViewState& editor, SidebarMessage::ToggleRightSidebar&&) {
    editor.right_sidebar_collapsed = !editor.right_sidebar_collapsed;
    return ArmResult::ending();
}

ArmResult on_toggle_both_sidebars(EditorViewState& editor, SidebarMessage::ToggleBothSidebars&&) {
    handlers::overlay_stacking::cancel_list_drag(editor);
    // Both collapse unless both already are; then both open.
    const bool collapse = editor.left_sidebar_collapsed ? !editor.right_sidebar_collapsed : true;
    editor.left_sidebar_collapsed = editor.right_sidebar_collapsed = collapse;
    return ArmResult::ending();
}

// Whole state: the Compare panel waits for the multi-athlete beta of the preferences.
ArmResult on_select_panel(AppState& state, SidebarMessage::SelectPanel&& m) {
    if (m.panel == kComparePanel && !state.preferences.labs.multi_track_telemetry) return ArmResult::ending();
    handlers::overlay_stacking::cancel_list_drag(state.editor);
    state.editor.layout_editing = false;
    state.editor.animation_editing = false;
    state.editor.left_panel = m.panel;
    return ArmResult::ending();
}

ArmResult on_begin_sidebar_resize(EditorViewState& editor, SidebarMessage::BeginSidebarResize&& m) {
    editor.sidebar_resize = m.right ? SidebarResize{SidebarSide::Right, editor.right_sidebar_width, std::nullopt}
                                    : SidebarResize{SidebarSide::Left, editor.left_sidebar_width, std::nullopt};
    return ArmResult::ending();
}

}  // namespace

// Whole state: each row of the family is handed the part of the state it takes.
ArmResult on_sidebar(AppState& state, Message::Sidebar&& m) {
    auto& family = m.message;
#define CV_DISPATCH_FAMILY SidebarMessage
#define CV_DISPATCH_TABLE "app/message/sidebar_message.inc"
#include "app/dispatch/family_rows.inc"
}

}  // namespace corvanta::app::dispatch
