// A quick click (or a tap) whose press and release reach the window in one frame, as the window
// hands the runtime every event of a frame before the program runs: what the press began ends
// with the release. An overlay row so clicked is selected and not left dragging, so the next click
// on another row moves no overlay; the sidebar's splitter so clicked does not go on resizing the
// sidebar under the pointer.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "editor_gestures.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::ElementId;

// Press and release at p delivered together, then the program runs.
void quick_click(Driver& d, ui::Point p) {
    d.move(p);
    d.runtime().input(ui::PointerPressed{p, ui::MouseButton::Left});
    d.runtime().input(ui::PointerReleased{p, ui::MouseButton::Left});
    d.pump();
}

std::vector<ElementId> layout_order(const AppState& s) {
    std::vector<ElementId> ids;
    for (const auto& e : s.document.overlay.layout.elements) ids.push_back(e.id);
    return ids;
}

class QuickClick : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
};

TEST_F(QuickClick, AQuickClickOnAnOverlayRowSelectsItAndTheNextClickMovesNothing) {
    JourneyDriver d(menu_application(opener, three_overlays));
    ASSERT_TRUE(d.click("rail_Overlays"));
    const auto order = layout_order(d.state());
    ASSERT_EQ(order.size(), 3u);
    const auto front = placed(d, "overlay_row." + order[2].to_string());
    const auto back = placed(d, "overlay_row." + order[0].to_string());
    ASSERT_TRUE(front && back);

    quick_click(d, front->center());
    EXPECT_EQ(d.state().editor.selected_overlay, order[2]);
    EXPECT_FALSE(d.state().editor.list_drag) << "the row is still being dragged after its release";

    // The pointer goes down the list to the last row, which is then clicked as any row is.
    for (float y = front->center().y; y <= back->center().y; y += 6) d.move({front->center().x, y});
    d.click(back->center());
    EXPECT_EQ(layout_order(d.state()), order) << "a click moved an overlay in the stack";
    EXPECT_NE(d.state().lifecycle.undo_manager.undo_label(), "Reorder Overlay");
    EXPECT_EQ(d.state().editor.selected_overlay, order[0]);
}

TEST_F(QuickClick, AQuickClickOnTheSidebarSplitterLeavesTheWidthAlone) {
    JourneyDriver d(menu_application(opener, three_overlays));
    const auto sidebar = placed(d, "tour_left_sidebar");
    ASSERT_TRUE(sidebar);
    const float width = d.state().editor.left_sidebar_width;
    // The splitter is the thin bar right of the sidebar.
    const ui::Point splitter{sidebar->right() + 2, sidebar->center().y};

    quick_click(d, splitter);
    EXPECT_FALSE(d.state().editor.sidebar_resize) << "the sidebar is still being resized after the release";
    for (float x = splitter.x; x <= splitter.x + 120; x += 10) d.move({x, splitter.y});
    EXPECT_FLOAT_EQ(d.state().editor.left_sidebar_width, width);
}

}  // namespace
}  // namespace corvanta::app
