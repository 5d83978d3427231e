/*
 * Turns raw input events into application messages by finding the widgets under the pointer, or
 * the one that holds focus or capture, and running their handlers. A lookup yields a chain of
 * placed nodes from the outermost to the target, and emit carries a message back out through it.
 * The router remembers the pointer position, the hovered paths and the path of the widget that
 * captured the pointer; focus, open menus and per-widget state live in the WidgetStore. Widgets
 * are remembered by path and located again for each event, so each use must cope with a path that
 * is no longer in the tree.
 */
#include "ui/router.h"

#include <algorithm>
#include <cmath>

#include "ui/canvas_calls.h"
#include "ui/layout.h"
#include "ui/menu_geometry.h"
#include "ui/text_edit.h"
#include "ui/tree_query.h"

namespace corvanta::ui {
namespace {

constexpr float kWheelLine = 40;  // pixels per wheel line

// A control is enabled when it has the handler it needs. Kinds without such a handler, such as
// Canvas, Scrollable and Modal, count as enabled, so press() lets them reach its switch.
bool enabled(const Node& n) {
    switch (n.kind) {
        case Kind::Button: return n.on_press.has_value();
        case Kind::TextInput: return static_cast<bool>(n.on_input);
        case Kind::Slider: return static_cast<bool>(n.on_change);
        case Kind::PickList: return static_cast<bool>(n.on_select);
        case Kind::Checkbox:
        case Kind::Toggler: return static_cast<bool>(n.on_toggle);
        case Kind::MenuBar: return static_cast<bool>(n.menus);
        default: return true;
    }
}

// A node without its own text size takes the context's default; geometry and hit tests must both
// use this value or clicks land on the wrong row.
float tsize(const RouteContext& ctx, const Node& n) { return n.text.size > 0 ? n.text.size : ctx.default_text_size; }

// Undoes the node's transform first and subtracts its origin second, because bounds are in the
// untransformed space.
Point local(const Placed& p, Point screen) {
    Point l = p.transform.inverse(screen);
    return {l.x - p.node->bounds.x, l.y - p.node->bounds.y};
}

InputEvent to_local(const InputEvent& e, const Placed& p) {
    return std::visit(
        [&](const auto& ev) -> InputEvent {
            using T = std::decay_t<decltype(ev)>;
            // Picks out the events that carry a position at compile time; the others pass through
            // unchanged.
            if constexpr (requires { ev.position; }) {
                T copy = ev;
                copy.position = local(p, ev.position);
                return copy;
            } else {
                return ev;
            }
        },
        e);
}

}  // namespace

// Applies the map functions from the node at index out to the root, so each ancestor wraps what
// its child produced. With map f on the root and g on the node at index 1, message m leaves as
// f(g(m)). Index must be within the chain; the nodes beyond it take no part.
void emit(const std::vector<Placed>& chain, std::size_t index, std::any message, std::vector<std::any>& out) {
    for (std::size_t i = index + 1; i-- > 0;)
        if (chain[i].node->map) message = chain[i].node->map(std::move(message));
    out.push_back(std::move(message));
}

namespace {

// The user takes the keyboard from the focused field: it hears so, and no field has it.
void leave_focused_field(const RouteContext& ctx, std::vector<std::any>& out) {
    WidgetStore& store = *ctx.store;
    if (store.focused.empty()) return;
    auto chain = locate(*ctx.root, store.focused, store, ctx.screen);
    // Cleared after the lookup, which needs the path, and whether or not the field still exists,
    // so a vanished field cannot keep the keyboard.
    store.focused.clear();
    if (!chain.empty() && chain.back().node->kind == Kind::TextInput && chain.back().node->on_focus_lost)
        emit(chain, chain.size() - 1, *chain.back().node->on_focus_lost, out);
}

}  // namespace

// Both the menu's height and the row picked by a press come from this value, so they stay in step.
float pick_list_option_height(const Node& n, float text_size) { return text_size * n.text.line_height + n.padding.vertical(); }

// Opens below when the list fits there, or when it would not fit above either; in that case the
// height is cut at the screen's bottom. On a screen 600 high, a 300 high list for a field from 500
// to 530 opens above, at 200. On a screen 400 high, with the field from 200 to 230, it opens below
// and is cut to 170.
Rect pick_list_menu_rect(const Node& n, const Rect& placed, float text_size, const Rect& screen) {
    float h = pick_list_option_height(n, text_size) * static_cast<float>(n.options.size());
    Rect below{placed.x, placed.bottom(), placed.width, h};
    if (below.bottom() <= screen.bottom() || placed.y - h < screen.y) {
        below.height = std::min(h, std::max(0.0f, screen.bottom() - placed.bottom()));
        return below;
    }
    return {placed.x, placed.y - h, placed.width, h};
}

// Places the tip beside its anchor on the chosen side, centred along the other axis, then pushes
// it back onto the screen. When it follows the cursor, its lower left corner sits one gap right of
// and above the pointer, or of the anchor's centre if there is no pointer.
Rect tooltip_rect(const Node& n, const Rect& a, Size tip, const Rect& screen, std::optional<Point> cursor) {
    float g = n.tooltip_gap;
    Rect r{0, 0, tip.width, tip.height};
    switch (n.tooltip_side) {
        case TooltipSide::Top: r.x = a.center().x - tip.width / 2, r.y = a.y - g - tip.height; break;
        case TooltipSide::Bottom: r.x = a.center().x - tip.width / 2, r.y = a.bottom() + g; break;
        case TooltipSide::Left: r.x = a.x - g - tip.width, r.y = a.center().y - tip.height / 2; break;
        case TooltipSide::Right: r.x = a.right() + g, r.y = a.center().y - tip.height / 2; break;
        case TooltipSide::FollowCursor: {
            Point c = cursor.value_or(a.center());
            r.x = c.x + g, r.y = c.y - g - tip.height;
            break;
        }
    }
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow. A tip larger than the screen is therefore pinned to the left or top edge.
    r.x = std::clamp(r.x, screen.x, std::max(screen.x, screen.right() - tip.width));
    r.y = std::clamp(r.y, screen.y, std::max(screen.y, screen.bottom() - tip.height));
    return r;
}

// The track is filled in even when nothing overflows, but visible stays false then, so callers
// must test visible before they use the scroller.
ScrollbarGeometry vertical_scrollbar(const Node& n, const Rect& r, const WidgetStore& store) {
    ScrollbarGeometry g;
    if (n.direction == ScrollDirection::Horizontal || n.children.empty()) return g;
    ScrollbarStyle st = n.scrollbar_style ? *n.scrollbar_style : ScrollbarStyle{};
    Point max = max_scroll(n);
    float lane_h = n.direction == ScrollDirection::Both ? scrollbar_lane(n) : 0;
    float view_h = r.height - n.padding.vertical() - lane_h;
    g.track = {r.right() - st.margin - st.width, r.y + n.padding.top, st.width, view_h};
    if (max.y <= 0) return g;
    float content_h = n.children[0].node().bounds.height;
    // The scroller takes the share of the track that the view takes of the content, but at least
    // 20 so it can be grabbed. A view of 200 over content of 800 gives 50; at offset 300 of 600 it
    // sits 75 into the remaining 150. moved_captured does this sum backwards, so the two must
    // change together.
    float h = std::max(20.0f, view_h * view_h / std::max(content_h, 1.0f));
    float y = g.track.y + (view_h - h) * scroll_offset(n, store).y / max.y;
    g.scroller = {g.track.x, y, st.width, h};
    g.visible = true;
    return g;
}

ScrollbarGeometry horizontal_scrollbar(const Node& n, const Rect& r, const WidgetStore& store) {
    ScrollbarGeometry g;
    if (n.direction == ScrollDirection::Vertical || n.children.empty()) return g;
    ScrollbarStyle st = n.scrollbar_style ? *n.scrollbar_style : ScrollbarStyle{};
    Point max = max_scroll(n);
    // When both directions scroll, the track stops short of the lane that the vertical bar takes,
    // so the bars do not meet in the corner.
    float lane_v = n.direction == ScrollDirection::Both ? scrollbar_lane(n) : 0;
    float view_w = r.width - n.padding.horizontal() - lane_v;
    g.track = {r.x + n.padding.left, r.bottom() - st.margin - st.width, view_w, st.width};
    if (max.x <= 0) return g;
    float content_w = n.children[0].node().bounds.width;
    float w = std::max(20.0f, view_w * view_w / std::max(content_w, 1.0f));
    float x = g.track.x + (view_w - w) * scroll_offset(n, store).x / max.x;
    g.scroller = {x, g.track.y, w, st.width};
    g.visible = true;
    return g;
}

// Maps a screen x to a value, with the usable rail inset by half the height at both ends.
// Positions beyond the ends give the end values, so a drag may leave the slider.
double slider_value_at(const Node& n, const Rect& r, float x) {
    float inset = r.height / 2;
    float t = (x - r.x - inset) / std::max(1.0f, r.width - 2 * inset);
    t = std::clamp(t, 0.0f, 1.0f);
    double v = n.range_min + (n.range_max - n.range_min) * t;
    // Steps count from range_min, not zero: with 1 to 10 and step 4, a raw 6 becomes 5. Rounding
    // can overshoot, as with 0 to 10 and step 4, where 10 rounds to 12; the clamp brings it back.
    if (n.range_step > 0) v = n.range_min + std::round((v - n.range_min) / n.range_step) * n.range_step;
    return std::clamp(v, std::min(n.range_min, n.range_max), std::max(n.range_min, n.range_max));
}

// Sends the visible area of the scrollable at the end of the chain, but only when it differs from
// the last report. This lets refresh, wheel and drags call it freely without flooding the
// application or making it answer its own updates.
void report_viewport(const std::vector<Placed>& chain, WidgetStore& store, std::vector<std::any>& out) {
    const Placed& p = chain.back();
    const Node& n = *p.node;
    if (!n.on_viewport || n.children.empty()) return;
    WidgetState& st = store.get(n);
    Point off = scroll_offset(n, store);
    float lane = scrollbar_lane(n);
    bool v = n.direction != ScrollDirection::Horizontal, h = n.direction != ScrollDirection::Vertical;
    Viewport vp;
    vp.offset = off;
    // The visible size leaves out the padding and the lane of each scrollbar the direction allows.
    vp.bounds = {n.bounds.width - n.padding.horizontal() - (v ? lane : 0),
                 n.bounds.height - n.padding.vertical() - (h ? lane : 0)};
    vp.content = {n.children[0].node().bounds.width, n.children[0].node().bounds.height};
    vp.absolute = p.rect;
    Rect a{off.x, off.y, vp.bounds.width, vp.bounds.height};
    Rect b{p.rect.x, p.rect.y, vp.content.width, vp.content.height};
    // The two rectangles are just a compact key: a holds offset and visible size, b holds screen
    // position and content size. The flag makes the first report go out even if both happen to
    // equal their initial values.
    if (st.viewport_reported && st.last_viewport[0] == a && st.last_viewport[1] == b) return;
    st.viewport_reported = true;
    st.last_viewport[0] = a;
    st.last_viewport[1] = b;
    emit(chain, chain.size() - 1, n.on_viewport(vp), out);
}

// Passes an event to the canvas program at the end of the chain, in the canvas's own coordinates.
// For any other node it returns early and leaves *captured as it was, so callers must initialise
// it.
void Router::canvas_event(const RouteContext& ctx, const std::vector<Placed>& chain, const InputEvent& e,
                          std::vector<std::any>& out, bool* captured) {
    const Placed& p = chain.back();
    Node& n = *p.node;
    if (n.kind != Kind::Canvas || !n.canvas) return;
    WidgetState& st = ctx.store->get(n);
    std::optional<Point> cur;
    // The cursor is given only while the pointer is over the canvas; a captured drag outside it
    // still gets the event, with no cursor.
    if (pointer_ && p.rect.contains(*pointer_)) cur = local(p, *pointer_);
    CanvasResponse r = canvas_calls::on_event(*n.canvas, st.canvas, to_local(e, p), {n.bounds.width, n.bounds.height}, cur);
    if (r.redraw) st.canvas_dirty = true;
    if (r.message) emit(chain, chain.size() - 1, std::move(*r.message), out);
    if (captured) *captured = r.captured;
}

// Compares the paths under the pointer with those of the last call. If hovered_ holds a and b and
// the pointer is now over a and c, b gets its exit, c its enter, and a hears nothing. Without a
// pointer the new chain is empty and everything exits.
void Router::hover(const RouteContext& ctx, std::vector<std::any>& out) {
    std::vector<Placed> chain;
    if (pointer_) chain = hover_chain(*ctx.root, *pointer_, *ctx.store, ctx.screen);
    std::vector<std::string> now;
    for (const auto& p : chain) now.push_back(p.node->path);

    // Exits first (the old chain may be gone from the tree: only its state is touched), then enters.
    for (const auto& key : hovered_) {
        if (std::find(now.begin(), now.end(), key) != now.end()) continue;
        // Leaving also forgets a dismissed tip, so it can show again on the next visit.
        if (WidgetState* st = ctx.store->find(key)) st->hovered = st->tip_dismissed = false;
        auto old = locate(*ctx.root, key, *ctx.store, ctx.screen);
        if (!old.empty() && old.back().node->on_exit) emit(old, old.size() - 1, *old.back().node->on_exit, out);
    }
    for (std::size_t i = 0; i < chain.size(); ++i) {
        Node& n = *chain[i].node;
        bool entered = std::find(hovered_.begin(), hovered_.end(), n.path) == hovered_.end();
        ctx.store->get(n).hovered = true;
        if (entered && n.on_enter) emit(chain, i, *n.on_enter, out);
    }
    // Replaced last, since both loops compare against the old list.
    hovered_ = std::move(now);
}

// Needs no input event. Hover runs again because widgets can move or appear under a resting
// pointer; then scrollables report changed viewports and canvases get their placed rectangle, each
// with the chance to send a message.
void Router::refresh(const RouteContext& ctx, std::vector<std::any>& out) {
    hover(ctx, out);
    visit_placed(*ctx.root, *ctx.store, ctx.screen, [&](const std::vector<Placed>& chain) {
        const Node& n = *chain.back().node;
        if (n.kind == Kind::Scrollable && n.on_viewport) report_viewport(chain, *ctx.store, out);
        if (n.kind == Kind::Canvas && n.canvas)
            if (auto m = canvas_calls::on_layout(*n.canvas, chain.back().rect)) emit(chain, chain.size() - 1, std::move(*m), out);
    });
}

// The result says whether the event was used up. Only keys and text can return true; pointer,
// wheel and focus events return false whatever they did.
bool Router::handle(const RouteContext& ctx, const InputEvent& event, std::vector<std::any>& out) {
    if (const auto* m = std::get_if<PointerMoved>(&event)) {
        // Stored before anything else, because hover and canvas_event read pointer_ rather than
        // the event.
        pointer_ = m->position;
        menu_hover(ctx, m->position);
        if (!capture_.empty()) moved_captured(ctx, m->position, out);
        hover(ctx, out);
        // Pointer moves inside mouse areas and over canvases that do not hold the pointer.
        auto chain = hit_test(*ctx.root, m->position, *ctx.store, ctx.screen);
        for (std::size_t i = 0; i < chain.size(); ++i) {
            Node& n = *chain[i].node;
            if (n.kind == Kind::MouseArea && n.on_move) emit(chain, i, n.on_move(local(chain[i], m->position)), out);
        }
        // A canvas that holds the pointer already got this move through moved_captured; sending it
        // again would apply it twice.
        if (!chain.empty() && chain.back().node->path != capture_) canvas_event(ctx, chain, event, out, nullptr);
        return false;
    }
    if (const auto* p = std::get_if<PointerPressed>(&event)) {
        pointer_ = p->position;
        // A press answers the tip: it goes, so it covers nothing the press opened beside it.
        for (const auto& placed : hover_chain(*ctx.root, p->position, *ctx.store, ctx.screen))
            if (placed.node->kind == Kind::Tooltip) ctx.store->get(*placed.node).tip_dismissed = true;
        press(ctx, p->position, p->button, out);
        return false;
    }
    if (const auto* r = std::get_if<PointerReleased>(&event)) {
        pointer_ = r->position;
        release(ctx, r->position, r->button, out);
        return false;
    }
    if (std::holds_alternative<PointerLeft>(event)) {
        if (!capture_.empty()) return false;  // a drag keeps its widget until release
        pointer_.reset();
        hover(ctx, out);
        return false;
    }
    if (const auto* w = std::get_if<WheelScrolled>(&event)) {
        pointer_ = w->position;
        wheel(ctx, *w, out);
        return false;
    }
    if (const auto* k = std::get_if<KeyPressed>(&event)) return key(ctx, *k, out);
    if (const auto* t = std::get_if<TextEntered>(&event)) return typed(ctx, *t, out);
    // The release may never arrive once the window has lost focus, so menus close and the capture
    // is dropped here. No press message goes out: a later left release finds no capture and
    // triggers no button.
    if (std::holds_alternative<FocusLost>(event)) {
        ctx.store->open_pick_list.clear();
        ctx.store->open_menu.clear();
        if (!capture_.empty())
            if (WidgetState* st = ctx.store->find(capture_)) st->pressed = st->dragging = false;
        capture_.clear();
    }
    return false;
}

// Returns true when an open menu used up the press. If the menu bar has left the tree, the stale
// path is cleared and the press goes on as usual.
bool Router::menu_press(const RouteContext& ctx, Point p, std::vector<std::any>& out) {
    WidgetStore& store = *ctx.store;
    if (store.open_menu.empty()) return false;
    auto chain = locate(*ctx.root, store.open_menu, store, ctx.screen);
    if (chain.empty()) {
        store.open_menu.clear();
        return false;
    }
    Node& bar = *chain.back().node;
    MenuGeometry g = menu_geometry(bar, chain.back().rect, *ctx.text, tsize(ctx, bar), store.open_menu_index, store.open_submenu);
    const Menu& menu = (*bar.menus)[store.open_menu_index];
    // A separator or a disabled item does nothing and leaves the menu open, yet the press still
    // counts as used, so it cannot reach what lies beneath.
    auto activate = [&](const MenuItem& it) {
        if (it.separator || !it.enabled) return;
        if (bar.on_item) emit(chain, chain.size() - 1, bar.on_item(it.id), out);
        store.open_menu.clear();
        store.open_submenu.reset();
    };
    // The submenu is tested first, so it wins wherever it overlaps the parent menu's items.
    for (std::size_t i = 0; i < g.sub_items.size(); ++i)
        if (g.sub_items[i].contains(p)) return activate(menu.items[*store.open_submenu].submenu[i]), true;
    for (std::size_t i = 0; i < g.items.size(); ++i) {
        if (!g.items[i].contains(p)) continue;
        const MenuItem& it = menu.items[i];
        if (!it.submenu.empty()) {
            if (it.enabled) store.open_submenu = i;
        } else {
            activate(it);
        }
        return true;
    }
    // Pressing another title switches menus. The title of the open menu is excluded, so pressing
    // it falls through to the close below and works as a toggle.
    for (std::size_t i = 0; i < g.titles.size(); ++i)
        if (g.titles[i].contains(p) && i != store.open_menu_index) {
            store.open_menu_index = i;
            store.open_submenu.reset();
            return true;
        }
    store.open_menu.clear();  // a click anywhere else closes the menu and goes no further
    store.open_submenu.reset();
    return true;
}

// Once a menu is open, moving over another title switches to it without a click, and moving over
// an item opens or closes its submenu.
void Router::menu_hover(const RouteContext& ctx, Point p) {
    WidgetStore& store = *ctx.store;
    if (store.open_menu.empty()) return;
    auto chain = locate(*ctx.root, store.open_menu, store, ctx.screen);
    if (chain.empty()) return;
    Node& bar = *chain.back().node;
    MenuGeometry g = menu_geometry(bar, chain.back().rect, *ctx.text, tsize(ctx, bar), store.open_menu_index, store.open_submenu);
    for (std::size_t i = 0; i < g.titles.size(); ++i)
        if (g.titles[i].contains(p) && i != store.open_menu_index) {
            store.open_menu_index = i;
            store.open_submenu.reset();
            return;
        }
    const Menu& menu = (*bar.menus)[store.open_menu_index];
    for (std::size_t i = 0; i < g.items.size(); ++i)
        if (g.items[i].contains(p)) {
            if (!menu.items[i].submenu.empty() && menu.items[i].enabled)
                store.open_submenu = i;
            else if (!g.submenu.contains(p))
                store.open_submenu.reset();
        }
}

// Offers the press in a fixed order: open menu bar, open pick list, grab areas, the innermost
// widget, and last the mouse areas around it. The first two end the press even when it hit nothing
// in them, so closing a popup never also clicks what is below.
void Router::press(const RouteContext& ctx, Point p, MouseButton b, std::vector<std::any>& out) {
    WidgetStore& store = *ctx.store;
    if (menu_press(ctx, p, out)) return;
    // An open menu takes the click: an option selects, anywhere else closes it.
    if (!store.open_pick_list.empty()) {
        auto chain = locate(*ctx.root, store.open_pick_list, store, ctx.screen);
        // Closed before the hit test, so every press closes the list, whether it selects or not.
        store.open_pick_list.clear();
        if (!chain.empty()) {
            Node& n = *chain.back().node;
            Rect menu = pick_list_menu_rect(n, chain.back().rect, tsize(ctx, n), ctx.screen);
            if (menu.contains(p) && b == MouseButton::Left) {
                // The row is the distance from the menu's top divided by the row height: 65 down
                // with rows of 30 gives index 2. The check on the next line guards the bottom
                // edge.
                auto index = static_cast<std::size_t>((p.y - menu.y) / pick_list_option_height(n, tsize(ctx, n)));
                if (index < n.options.size() && n.on_select) emit(chain, chain.size() - 1, n.on_select(index), out);
            }
        }
        return;
    }

    auto chain = hit_test(*ctx.root, p, store, ctx.screen);
    if (chain.empty()) {
        leave_focused_field(ctx, out);
        return;
    }
    // A grab area takes a left press before anything inside it (a row that can be dragged).
    if (b == MouseButton::Left)
        for (std::size_t i = 0; i < chain.size(); ++i) {
            Node& g = *chain[i].node;
            if (g.kind != Kind::MouseArea || !g.on_grab) continue;
            // The nearest enclosing scrollable gives the viewport for the drag, or the screen if
            // there is none.
            Rect viewport = ctx.screen;
            for (std::size_t j = i; j-- > 0;)
                if (chain[j].node->kind == Kind::Scrollable) {
                    viewport = chain[j].rect;
                    break;
                }
            leave_focused_field(ctx, out);
            emit(chain, i, g.on_grab(GrabInfo{p, chain[i].rect, viewport}), out);
            return;
        }
    const Placed& target = chain.back();
    Node& n = *target.node;
    bool captured = false;
    // Only a press on the field that already has focus keeps it. This must run before the switch
    // sets the new focus, so the old field is the one told that it lost the keyboard.
    if (!(n.kind == Kind::TextInput && enabled(n)) || store.focused != n.path) leave_focused_field(ctx, out);

    if (b == MouseButton::Left && enabled(n)) {
        WidgetState& st = store.get(n);
        switch (n.kind) {
            case Kind::Button:
                // A button only arms here; its message waits for release(), which checks that the
                // pointer is still over it.
                st.pressed = true;
                capture_ = n.path;
                captured = true;
                break;
            case Kind::TextInput: {
                store.focused = n.path;
                float size = tsize(ctx, n);
                const auto width = [&](std::string_view s) { return ctx.text->width(s, n.text.font, size); };
                // Turns the press into a distance from the start of the text: minus the left
                // padding, minus the shift that end-aligned text has. Widths must be measured with
                // the field's own font and size for the caret to land under the pointer. Setting
                // anchor with cursor drops any selection.
                float x = local(target, p).x - n.padding.left -
                          field_text_start(n.text.align_x == Align::End, width(st.edit.buffer),
                                           target.rect.width - n.padding.horizontal());
                st.edit.cursor = st.edit.anchor = offset_at(st.edit.buffer, x, width);
                captured = true;
                break;
            }
            case Kind::Slider: {
                st.dragging = true;
                capture_ = n.path;
                captured = true;
                double v = slider_value_at(n, target.rect, p.x);
                // The node holds the value the application last gave it, so pressing where the
                // handle already stands sends nothing.
                if (v != n.range_value) emit(chain, chain.size() - 1, n.on_change(v), out);
                break;
            }
            case Kind::PickList:
                store.open_pick_list = n.path;
                captured = true;
                break;
            case Kind::Checkbox:
            case Kind::Toggler:
                emit(chain, chain.size() - 1, n.on_toggle(!n.checked), out);
                captured = true;
                break;
            case Kind::Scrollable: {
                ScrollbarGeometry g = vertical_scrollbar(n, target.rect, store);
                ScrollbarGeometry hg = horizontal_scrollbar(n, target.rect, store);
                if (g.visible && g.track.contains(p)) {
                    st.dragging = true;
                    st.drag_horizontal = false;
                    // Remembers where on the scroller it was gripped, so it does not jump. A press
                    // on the bare track uses half the scroller's length instead, which centres the
                    // scroller on the pointer at once.
                    st.drag_grab = g.scroller.contains(p) ? p.y - g.scroller.y : g.scroller.height / 2;
                } else if (hg.visible && hg.track.contains(p)) {
                    st.dragging = true;
                    st.drag_horizontal = true;
                    st.drag_grab = hg.scroller.contains(p) ? p.x - hg.scroller.x : hg.scroller.width / 2;
                }
                if (st.dragging) {
                    // Must be set before moved_captured, which finds its widget through capture_.
                    capture_ = n.path;
                    captured = true;
                    moved_captured(ctx, p, out);
                }
                break;
            }
            case Kind::MenuBar: {
                // With no menu open, just the titles matter, so the geometry is asked for without
                // an open menu or submenu.
                MenuGeometry g = menu_geometry(n, target.rect, *ctx.text, tsize(ctx, n), std::nullopt, std::nullopt);
                for (std::size_t i = 0; i < g.titles.size(); ++i)
                    if (g.titles[i].contains(p)) {
                        store.open_menu = n.path;
                        store.open_menu_index = i;
                        store.open_submenu.reset();
                    }
                captured = true;
                break;
            }
            case Kind::Modal:
                if (n.on_backdrop_press) emit(chain, chain.size() - 1, *n.on_backdrop_press, out);
                captured = true;  // the backdrop swallows the press
                break;
            default: break;
        }
    } else if (b == MouseButton::Left && n.kind == Kind::Modal) {
        captured = true;
    }
    if (n.kind == Kind::Canvas) {
        // Canvases get every button, not just the left one, and decide for themselves whether to
        // capture. If they do, later moves go to them by path even outside their area.
        canvas_event(ctx, chain, PointerPressed{p, b}, out, &captured);
        if (captured) capture_ = n.path;
    }
    // A disabled control still swallows the press: clicking a button without on_press inside a
    // clickable row does not trigger the row.
    if (n.kind != Kind::MouseArea && n.kind != Kind::Tooltip && n.kind != Kind::Scrollable && !enabled(n)) captured = true;
    // Mouse areas hear presses their content did not capture.
    if (!captured) {
        // Runs from the innermost area outwards and does not stop at the first, so nested mouse
        // areas all hear the press.
        for (std::size_t i = chain.size(); i-- > 0;) {
            Node& m = *chain[i].node;
            if (m.kind != Kind::MouseArea) continue;
            if (b == MouseButton::Left && m.on_press) emit(chain, i, *m.on_press, out);
            if (b == MouseButton::Left && m.on_press_at) emit(chain, i, m.on_press_at(local(chain[i], p)), out);
            if (b == MouseButton::Right && m.on_right_press) emit(chain, i, *m.on_right_press, out);
        }
    }
}

void Router::release(const RouteContext& ctx, Point p, MouseButton b, std::vector<std::any>& out) {
    WidgetStore& store = *ctx.store;
    if (!capture_.empty() && b == MouseButton::Left) {
        // Takes the path and ends the capture in one step, so the capture is gone even if the
        // widget is no longer in the tree.
        std::string key = std::exchange(capture_, {});
        auto chain = locate(*ctx.root, key, store, ctx.screen);
        WidgetState* st = store.find(key);
        if (st) st->pressed = st->dragging = false;
        if (!chain.empty()) {
            Node& n = *chain.back().node;
            // Dragging off a button before letting go cancels it. The clip test matters for a
            // button partly scrolled out of view, whose rectangle reaches beyond what can be seen.
            if (n.kind == Kind::Button && n.on_press && chain.back().rect.contains(p) && chain.back().clip.contains(p))
                emit(chain, chain.size() - 1, *n.on_press, out);
            if (n.kind == Kind::Slider && n.on_release) emit(chain, chain.size() - 1, *n.on_release, out);
            if (n.kind == Kind::Canvas) canvas_event(ctx, chain, PointerReleased{p, b}, out, nullptr);
        }
        hover(ctx, out);
    } else if (!capture_.empty()) {
        auto chain = locate(*ctx.root, capture_, store, ctx.screen);
        if (!chain.empty()) canvas_event(ctx, chain, PointerReleased{p, b}, out, nullptr);
    }
    auto chain = hit_test(*ctx.root, p, store, ctx.screen);
    // Unlike presses, a left release reaches mouse areas even if a widget had captured the
    // pointer, so an area can end a drag wherever the button comes up.
    for (std::size_t i = chain.size(); i-- > 0;) {
        Node& m = *chain[i].node;
        if (m.kind == Kind::MouseArea && b == MouseButton::Left && m.on_release) emit(chain, i, *m.on_release, out);
    }
}

// Carries on a drag for the widget that holds the pointer, wherever the pointer is now. If the
// widget is missing from the tree nothing happens, and the capture waits for the release.
void Router::moved_captured(const RouteContext& ctx, Point p, std::vector<std::any>& out) {
    auto chain = locate(*ctx.root, capture_, *ctx.store, ctx.screen);
    if (chain.empty()) return;
    Node& n = *chain.back().node;
    WidgetState& st = ctx.store->get(n);
    if (n.kind == Kind::Slider && n.on_change) {
        double v = slider_value_at(n, chain.back().rect, p.x);
        if (v != n.range_value) emit(chain, chain.size() - 1, n.on_change(v), out);
    } else if (n.kind == Kind::Scrollable && st.dragging && !st.drag_horizontal) {
        ScrollbarGeometry g = vertical_scrollbar(n, chain.back().rect, *ctx.store);
        float travel = g.track.height - g.scroller.height;
        if (travel > 0) {
            // Inverse of vertical_scrollbar: with the track at 100, 200 long, and a scroller of
            // 50, a pointer at 225 gripped at 25 gives 100 of 150, so two thirds of the maximum
            // offset. The travel check above avoids dividing by zero when the scroller fills the
            // track.
            float t = std::clamp((p.y - st.drag_grab - g.track.y) / travel, 0.0f, 1.0f);
            st.scroll.y = t * max_scroll(n).y;
            report_viewport(chain, *ctx.store, out);
        }
    } else if (n.kind == Kind::Scrollable && st.dragging) {
        ScrollbarGeometry g = horizontal_scrollbar(n, chain.back().rect, *ctx.store);
        float travel = g.track.width - g.scroller.width;
        if (travel > 0) {
            float t = std::clamp((p.x - st.drag_grab - g.track.x) / travel, 0.0f, 1.0f);
            st.scroll.x = t * max_scroll(n).x;
            report_viewport(chain, *ctx.store, out);
        }
    } else if (n.kind == Kind::Canvas) {
        canvas_event(ctx, chain, PointerMoved{p}, out, nullptr);
    }
}

// A canvas under the pointer comes first and can keep the wheel for itself. Otherwise every mouse
// area with on_scroll hears it, and then the innermost scrollable that can still move takes it.
void Router::wheel(const RouteContext& ctx, const WheelScrolled& w, std::vector<std::any>& out) {
    auto chain = hit_test(*ctx.root, w.position, *ctx.store, ctx.screen);
    if (chain.empty()) return;
    bool captured = false;
    if (chain.back().node->kind == Kind::Canvas) canvas_event(ctx, chain, w, out, &captured);
    if (captured) return;
    for (std::size_t i = chain.size(); i-- > 0;) {
        Node& m = *chain[i].node;
        if (m.kind == Kind::MouseArea && m.on_scroll) emit(chain, i, m.on_scroll(ScrollDelta{w.dx, w.dy, w.precise}), out);
    }
    float unit = w.precise ? 1 : kWheelLine;
    for (std::size_t i = chain.size(); i-- > 0;) {
        Node& n = *chain[i].node;
        if (n.kind != Kind::Scrollable) continue;
        Point max = max_scroll(n);
        WidgetState& st = ctx.store->get(n);
        Point before = scroll_offset(n, *ctx.store);
        // Wheel deltas point opposite to the offset: dy of -2 lines adds 80 pixels to it. Precise
        // deltas are used as pixels without scaling.
        float dy = -w.dy * unit, dx = -w.dx * unit;
        // Lets an ordinary vertical wheel move a list that scrolls only sideways.
        if (n.direction == ScrollDirection::Horizontal && dx == 0) dx = dy, dy = 0;
        Point after{std::clamp(before.x + dx, 0.0f, max.x), std::clamp(before.y + dy, 0.0f, max.y)};
        if (after == before) continue;  // let an outer scrollable take it
        st.scroll = after;
        // report_viewport and emit work from the end of the chain, so it is cut off at this
        // scrollable.
        std::vector<Placed> sub(chain.begin(), chain.begin() + static_cast<long>(i) + 1);
        report_viewport(sub, *ctx.store, out);
        // The content moved under a resting pointer, so other widgets may be hovered now.
        hover(ctx, out);
        return;
    }
}

// Returns true when the key is used up. Escape closes an open popup first and the focused field
// does not see it; a second Escape then reaches the field and can take its focus away.
bool Router::key(const RouteContext& ctx, const KeyPressed& k, std::vector<std::any>& out) {
    WidgetStore& store = *ctx.store;
    if (k.key == keys::Escape && (!store.open_pick_list.empty() || !store.open_menu.empty())) {
        store.open_pick_list.clear();
        store.open_menu.clear();
        return true;
    }
    if (store.focused.empty()) return false;
    auto chain = locate(*ctx.root, store.focused, store, ctx.screen);
    if (chain.empty() || chain.back().node->kind != Kind::TextInput) {
        // The focused widget is gone or is no longer a text field, so focus is dropped and the key
        // is left to others.
        store.focused.clear();
        return false;
    }
    Node& n = *chain.back().node;
    WidgetState& st = store.get(n);
    EditOutcome r = apply_key(st.edit, k, n.max_length, ctx.clipboard);
    switch (r) {
        case EditOutcome::Changed:
            if (n.on_input) emit(chain, chain.size() - 1, n.on_input(st.edit.buffer), out);
            break;
        case EditOutcome::Submitted:
            if (n.on_submit) emit(chain, chain.size() - 1, *n.on_submit, out);
            break;
        case EditOutcome::Escaped: leave_focused_field(ctx, out); break;
        default: break;
    }
    // A Ctrl combination the field has no use for is the window's (Ctrl+S saves while a field is
    // focused); the field's own history keys stay the field's, so they never undo the document.
    const bool history_key = k.key == 'z' || k.key == 'y';
    // Ctrl+S that the field ignored returns false, while Ctrl+Z with nothing to undo returns true.
    // Ignored keys without Ctrl also count as used while a field has focus.
    return !(r == EditOutcome::Ignored && k.modifiers.ctrl && !history_key);
}

bool Router::typed(const RouteContext& ctx, const TextEntered& t, std::vector<std::any>& out) {
    WidgetStore& store = *ctx.store;
    if (store.focused.empty()) return false;
    auto chain = locate(*ctx.root, store.focused, store, ctx.screen);
    if (chain.empty() || chain.back().node->kind != Kind::TextInput) return false;
    Node& n = *chain.back().node;
    WidgetState& st = store.get(n);
    if (insert_text(st.edit, t.text, n.max_length) == EditOutcome::Changed && n.on_input)
        emit(chain, chain.size() - 1, n.on_input(st.edit.buffer), out);
    // Text counts as used even if none of it was inserted, for example at max_length, so typing
    // into a full field does not leak out as something else.
    return true;
}

bool Router::accelerator(const RouteContext& ctx, const KeyPressed& k, std::vector<std::any>& out) {
    // Holding the keys down runs the command once, not with every repeat.
    if (k.repeat) return false;
    bool fired = false;
    visit(*ctx.root, [&](Node& n) {
        if (n.kind != Kind::MenuBar || !n.menus || !n.on_item) return true;
        auto id = find_accelerator(*n.menus, k);
        if (!id) return true;
        auto chain = locate(*ctx.root, n.path, *ctx.store, ctx.screen);
        if (!chain.empty()) emit(chain, chain.size() - 1, n.on_item(*id), out);
        // Set even when the bar could not be located and no message went out, so a matching key
        // still counts as handled.
        fired = true;
        return false;
    });
    return fired;
}

CursorShape Router::cursor(const RouteContext& ctx) const {
    if (!pointer_) return CursorShape::Default;
    std::vector<Placed> chain;
    // The widget being dragged decides the shape, even when the pointer is over something else. If
    // it has left the tree, the widget under the pointer decides.
    if (!capture_.empty()) chain = locate(*ctx.root, capture_, *ctx.store, ctx.screen);
    if (chain.empty()) chain = hit_test(*ctx.root, *pointer_, *ctx.store, ctx.screen);
    // Searches from the innermost widget outwards. Controls and canvases settle the shape at once;
    // a mouse area with the default shape passes the question on to its ancestors.
    for (std::size_t i = chain.size(); i-- > 0;) {
        const Placed& p = chain[i];
        const Node& n = *p.node;
        switch (n.kind) {
            case Kind::Canvas: {
                if (!n.canvas) break;
                // The state the program made, even for a canvas not yet drawn or sent an event.
                const WidgetState& st = ctx.store->get(n);
                Point l = local(p, *pointer_);
                // Outside the canvas the program gets no point but is still asked, so a drag can
                // keep its own shape: the range slider answers Grabbing before it looks at the
                // point.
                return canvas_calls::cursor(*n.canvas, st.canvas, {n.bounds.width, n.bounds.height},
                                            p.rect.contains(*pointer_) ? std::optional<Point>(l) : std::nullopt);
            }
            case Kind::TextInput: return enabled(n) ? CursorShape::Text : CursorShape::NotAllowed;
            case Kind::Button:
            case Kind::PickList:
            case Kind::Checkbox:
            case Kind::Toggler:
            case Kind::Slider: return enabled(n) ? CursorShape::Pointer : CursorShape::Default;
            case Kind::MouseArea:
                if (n.cursor != CursorShape::Default) return n.cursor;
                break;
            default: break;
        }
    }
    return CursorShape::Default;
}

}  // namespace corvanta::ui
