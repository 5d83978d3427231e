// Dragging an overlay on the preview through the real runtime: the interaction layer's events
// become the application's canvas messages.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "app/views/editor_views.h"
#include "editor_fixtures.h"
#include "ui/testing/harness.h"
#include "ui/traverse.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using Driver = ui::testing::AppDriver<AppState, Message>;

// Runs the program's own update, view and subscriptions over a prepared boot state: the opener is
// the scripted one, the legal dialog is off and the editor tour counts as completed.
ui::Application<AppState, Message> application(std::shared_ptr<ScriptedOpener> opener) {
    ui::Application<AppState, Message> app;
    app.boot = [o = std::move(opener)] {
        AppState s = editor_state(o);
        s.show_legal_dialog = false;
        s.tour_manager.mark_completed("editor");
        return std::pair{std::move(s), Task::none()};
    };
    app.update = update_dispatch;
    app.view = views::view_root;
    app.subscription = subscriptions::build_subscriptions;
    app.title = window_title;
    return app;
}

TEST(CanvasDrag, DraggingAnOverlayOnThePreviewMovesItAsOneUndoStep) {
    Driver d(application(std::make_shared<ScriptedOpener>()), {1400, 900});
    d.send(Message::VideoFilesSelected{PathList{make_clip("canvas_drag.mp4", 1)}});
    d.send(Message::TelemetryFileSelected{make_gpx("canvas_drag.gpx", 30)});
    d.send(Message::ToggleLayoutEditing{});
    ui::Node* layer = d.find("preview.interaction");
    ASSERT_TRUE(layer);
    // The chain ends at the layer itself, so its last rect gives the origin and size the canvas is
    // laid out in.
    const auto chain = ui::locate(d.runtime().tree(), layer->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    ASSERT_FALSE(chain.empty());
    const ui::Rect area = chain.back().rect;

    const auto& canvas = d.state().overlay_canvas;
    // Without a speed gauge the search stops at the element count, which the assertion below
    // catches before the index is used.
    std::size_t index = 0;
    while (index < canvas.layout.elements.size() &&
           canvas.layout.elements[index].overlay_type != compositor::layout::OverlayType::SpeedGauge)
        ++index;
    ASSERT_LT(index, canvas.layout.elements.size());
    const auto id = canvas.layout.elements[index].id;
    const auto start = canvas.layout.elements[index].position;
    // The rect is relative to the preview area, so the area's origin is added to reach the gauge's
    // centre: area.x 300, r.x 20 and r.w 100 give x 370.
    const auto r = canvas.element_rect(canvas.layout.elements[index], area.width, area.height, canvas.video_aspect_or_default());
    const ui::Point grab{area.x + r.x + r.w / 2, area.y + r.y + r.h / 2};
    // Read after the setup messages, so the later comparison counts the drag alone.
    const std::size_t depth = d.state().undo_manager.undo_depth();

    d.input(ui::PointerMoved{grab});
    d.input(ui::PointerPressed{grab, ui::MouseButton::Left});
    EXPECT_EQ(d.state().selected_overlay, id);
    // The tenth move ends 40 right and 20 down, exactly where the button is released. An undo
    // entry per move would raise the depth by ten instead of one.
    for (int i = 1; i <= 10; ++i) d.input(ui::PointerMoved{{grab.x + 4.0f * i, grab.y + 2.0f * i}});
    d.input(ui::PointerReleased{{grab.x + 40, grab.y + 20}, ui::MouseButton::Left});

    const auto& moved = d.state().overlay_canvas.layout.elements[index];
    EXPECT_NE(moved.position, start);
    EXPECT_EQ(d.state().undo_manager.undo_depth(), depth + 1);
    EXPECT_EQ(d.state().undo_manager.undo_label(), "Move Overlay");
    EXPECT_TRUE(d.state().has_unsaved_changes);
}

}  // namespace
}  // namespace corvanta::app
