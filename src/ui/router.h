#pragma once
// Input routing over the laid-out tree: hover (enter / exit), press and release with pointer
// capture, focus and text editing, wheel scrolling, pick list menus and modal layers. Produces the
// messages of the widgets the input reaches; everything here runs on the UI thread and needs no window.
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "ui/element.h"
#include "ui/input.h"
#include "ui/text_edit.h"
#include "ui/text_measure.h"
#include "ui/theme.h"
#include "ui/traverse.h"
#include "ui/widget_store.h"

namespace corvanta::ui {

struct RouteContext {
    Node* root = nullptr;
    WidgetStore* store = nullptr;
    Rect screen;
    const TextMeasurer* text = nullptr;
    float default_text_size = 16;
    EditClipboard clipboard;
};

// Where the open menu of a pick list sits (below it, or above when there is no room).
Rect pick_list_menu_rect(const Node& pick_list, const Rect& placed, float text_size, const Rect& screen);
float pick_list_option_height(const Node& pick_list, float text_size);
// Where a tooltip's tip sits for a tooltip placed at `anchor`.
Rect tooltip_rect(const Node& tooltip, const Rect& anchor, Size tip, const Rect& screen, std::optional<Point> cursor);
// Vertical scrollbar track and scroller of a scrollable placed at `r` (empty when nothing scrolls).
struct ScrollbarGeometry {
    Rect track, scroller;
    bool visible = false;
};
ScrollbarGeometry vertical_scrollbar(const Node& n, const Rect& r, const WidgetStore& store);
ScrollbarGeometry horizontal_scrollbar(const Node& n, const Rect& r, const WidgetStore& store);
// Slider value for a pointer at x over a slider placed at `r`.
double slider_value_at(const Node& n, const Rect& r, float x);

class Router {
public:
    // Routes one event; the produced messages are appended to `out`. Returns true when a focused
    // text input consumed the event (keyboard listeners are told).
    bool handle(const RouteContext& ctx, const InputEvent& event, std::vector<std::any>& out);
    // A key that matches an enabled menu accelerator in the tree: the item's message. The key then
    // goes no further, so an accelerator fires once even when a keyboard map also knows the key.
    bool accelerator(const RouteContext& ctx, const KeyPressed& k, std::vector<std::any>& out);
    // After a rebuild: hover follows the new tree under the pointer, viewports are reported.
    void refresh(const RouteContext& ctx, std::vector<std::any>& out);

    std::optional<Point> pointer() const { return pointer_; }
    CursorShape cursor(const RouteContext& ctx) const;
    const std::string& captured() const { return capture_; }

private:
    void hover(const RouteContext& ctx, std::vector<std::any>& out);
    bool menu_press(const RouteContext& ctx, Point p, std::vector<std::any>& out);
    void menu_hover(const RouteContext& ctx, Point p);
    void press(const RouteContext& ctx, Point p, MouseButton b, std::vector<std::any>& out);
    void release(const RouteContext& ctx, Point p, MouseButton b, std::vector<std::any>& out);
    void moved_captured(const RouteContext& ctx, Point p, std::vector<std::any>& out);
    void wheel(const RouteContext& ctx, const WheelScrolled& w, std::vector<std::any>& out);
    bool key(const RouteContext& ctx, const KeyPressed& k, std::vector<std::any>& out);
    bool typed(const RouteContext& ctx, const TextEntered& t, std::vector<std::any>& out);
    void canvas_event(const RouteContext& ctx, const std::vector<Placed>& chain, const InputEvent& e, std::vector<std::any>& out,
                      bool* captured);

    std::optional<Point> pointer_;
    std::vector<std::string> hovered_;  // widget keys, root to target
    std::string capture_;
};

// Sends `message` from chain[index] out through the `map` functions of it and its ancestors.
void emit(const std::vector<Placed>& chain, std::size_t index, std::any message, std::vector<std::any>& out);
// Reports the viewport of the scrollable at the end of `chain` when it changed since the last report.
void report_viewport(const std::vector<Placed>& chain, WidgetStore& store, std::vector<std::any>& out);

}  // namespace corvanta::ui
