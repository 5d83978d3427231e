// The timeline's context menu opens where the user right-clicked: its corner at the pointer, or
// its bottom there when the window has no room below.
#include <cmath>
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/state/editor_view_state.h"
#include "app_editor/editor_fixtures.h"
#include "app_editor/journey_editor.h"
#include "common/editor_window.h"
#include "ui/testing/harness.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using Driver = ui::testing::AppDriver<AppState, Message>;

std::optional<ui::Rect> rect_of(Driver& d, std::string_view id) {
    ui::Node* n = d.find(id);
    if (!n) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), n->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    return chain.back().rect;
}

TEST(ContextMenuPlace, TheMenuOpensAtThePointerOfTheRightClick) {
    FakeZenity zenity;
    zenity.answer_videos({make_clip("menu_a.mp4", 1), make_clip("menu_b.mp4", 1)});
    struct Window {
        float width, height;
    };
    for (const Window w : {Window{1400, 900}, Window{1200, 1000}}) {
        // The window opens at the program's starting size; the user then gives it this one.
        JourneyDriver d(journey_editor(std::make_shared<ScriptedOpener>()));
        d.runtime().set_window_size({w.width, w.height});
        d.pump();
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
        d.advance(std::chrono::milliseconds(50));
        const auto widget = rect_of(d, "timeline.widget");
        ASSERT_TRUE(widget);
        const auto& tc = d.state().editor.timeline_canvas;
        const ui::Point pointer{widget->x + tc.x_of(d.state().document.timeline.clips[1].timeline_start + 1), widget->y + 48};

        d.click(pointer, ui::MouseButton::Right);
        ASSERT_TRUE(d.state().editor.timeline_context_menu);
        const auto menu = rect_of(d, "timeline.context_menu");
        ASSERT_TRUE(menu);
        EXPECT_NEAR(menu->x, pointer.x, 1.0f) << w.width;
        // The video row is near the window's bottom: the menu opens upwards from the pointer.
        const bool below = std::fabs(menu->y - pointer.y) <= 1.0f;
        const bool above = std::fabs(menu->y + menu->height - pointer.y) <= 1.0f;
        EXPECT_TRUE(below || above) << "menu " << menu->y << ".." << menu->y + menu->height << ", pointer " << pointer.y;
        EXPECT_LE(menu->y + menu->height, w.height);
    }
}

}  // namespace
}  // namespace corvanta::app
