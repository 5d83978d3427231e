// The editor's regions: header, the rails around the preview, and the timeline panel.
#include "app/state/editor_view_state.h"
#include "app/views/drawers/drawers.h"
#include "app/views/editor_views.h"
#include "app/views/look/look.h"
#include "app/views/sidebars/left_sidebar.h"
#include "app/views/sidebars/right_sidebar.h"

namespace corvanta::app::views {

namespace {

// A side column under the id the tours point at.
ui::Element side_slot(ui::Element column, std::string id) {
    auto c = ui::container(std::move(column));
    c.height(ui::Length::fill()).id(std::move(id));
    return c;
}

ui::Element splitter(const AppState& state, SidebarSide side) {
    const bool dragging = state.editor.sidebar_resize && state.editor.sidebar_resize->side == side;
    auto bar = ui::container(ui::space(ui::Length::fixed(4), ui::Length::fill()));
    bar.height(ui::Length::fill()).background(dragging ? look::kAccent : look::kHairline);
    auto area = ui::mouse_area(bar);
    area.interaction(ui::CursorShape::ResizeHorizontal)
        .on_press(Message{Message::Sidebar{SidebarMessage::BeginSidebarResize{side == SidebarSide::Right}}})
        // A quick click's release can come before the resize's pointer listener runs.
        .on_release(Message{Message::Sidebar{SidebarMessage::SidebarResizeEnd{}}});
    return area;
}

}  // namespace

ui::Element editor_frame(const AppState& state) {
    auto left = ui::row({side_slot(left_sidebar(state), "tour_left_sidebar"), splitter(state, SidebarSide::Left)});
    left.height(ui::Length::fill());
    auto right = ui::row({splitter(state, SidebarSide::Right), side_slot(right_sidebar(state), "tour_right_sidebar")});
    right.height(ui::Length::fill());
    std::vector<ui::Element> middle_items{left};
    // The open drawer slides out beside the rail, over the preview's left edge.
    if (auto drawer = side_drawer(state)) middle_items.push_back(std::move(*drawer));
    middle_items.push_back(video::video_preview(state));
    middle_items.push_back(right);
    auto middle = ui::row(std::move(middle_items));
    middle.width(ui::Length::fill()).height(ui::Length::fill());
    auto timeline = ui::container(timeline_panel(state));
    timeline.width(ui::Length::fill()).id("tour_timeline");
    auto col = ui::column({editor_header(state), middle, timeline});
    col.width(ui::Length::fill()).height(ui::Length::fill());
    return col;
}

}  // namespace corvanta::app::views
