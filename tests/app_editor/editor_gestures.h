#pragma once
// Pointer gestures on the editor's window where they have no text to click: an overlay dragged on
// the preview while the layout is edited, and a press on the timeline's ruler.
#include <gtest/gtest.h>
#include <optional>
#include <string_view>

#include "common/app_state_access.h"
#include "journey_editor.h"
#include "ui/traverse.h"
#include "ui/tree_query.h"

namespace corvanta::app::editor_testing {

// Where the element with the id or text is drawn now.
inline std::optional<ui::Rect> placed(Driver& d, std::string_view id) {
    ui::Node* n = d.find(id);
    if (!n) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), n->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    return chain.back().rect;
}

// "Edit layout" in the Overlays tab of the left rail; false when the row is not there.
inline bool start_layout_editing(Driver& d) {
    if (!d.find("Edit layout") && !d.click("rail_Overlays")) return false;
    return d.click("Edit layout");
}

// The centre of the overlay with the id on the preview's editing layer.
inline std::optional<ui::Point> overlay_centre(Driver& d, const compositor::layout::ElementId& id) {
    const auto area = placed(d, "preview.interaction");
    if (!area) return std::nullopt;
    const auto& canvas = d.state().overlay_canvas;
    for (const auto& e : canvas.layout.elements)
        if (e.id == id) {
            const auto r = canvas.element_rect(e, area->width, area->height, canvas.video_aspect_or_default());
            return ui::Point{area->x + r.x + r.w / 2, area->y + r.y + r.h / 2};
        }
    return std::nullopt;
}

// Presses the overlay, moves it by (dx, dy) pixels in `steps` moves and lets go.
// False when the layout is not being edited or the overlay is not on the preview.
inline bool drag_overlay(Driver& d, const compositor::layout::ElementId& id, float dx, float dy, int steps = 10) {
    const auto grab = overlay_centre(d, id);
    if (!grab) return false;
    d.input(ui::PointerMoved{*grab});
    d.input(ui::PointerPressed{*grab, ui::MouseButton::Left});
    for (int i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        d.input(ui::PointerMoved{{grab->x + dx * f, grab->y + dy * f}});
    }
    d.input(ui::PointerReleased{{grab->x + dx, grab->y + dy}, ui::MouseButton::Left});
    return true;
}

// The point on the timeline's ruler that stands for `t` seconds; nullopt without a timeline.
inline std::optional<ui::Point> ruler_point(Driver& d, double t) {
    const auto widget = placed(d, "timeline.widget");
    if (!widget) return std::nullopt;
    return ui::Point{widget->x + ::corvanta::testing::timeline_x_of(d.state(), t), widget->y + 10};
}

// A point of the timeline widget at `t` seconds, `y` pixels below its top (10 the ruler, 48 the
// clips' row).
inline ui::Point timeline_point(Driver& d, double t, float y) {
    const auto widget = placed(d, "timeline.widget");
    EXPECT_TRUE(widget);
    if (!widget) return {};
    return {widget->x + ::corvanta::testing::timeline_x_of(d.state(), t), widget->y + y};
}

}  // namespace corvanta::app::editor_testing
