#include "ui/view_compare.h"

#include <algorithm>
#include <initializer_list>

namespace corvanta::ui {
namespace {

template <class Fn, class S>
bool same_style(const Fn& a, const Fn& b, const Theme& theme, std::initializer_list<S> statuses) {
    if (static_cast<bool>(a) != static_cast<bool>(b)) return false;
    if (!a) return true;
    for (S s : statuses)
        if (!(a(theme, s) == b(theme, s))) return false;
    return true;
}

bool same_toggle_style(const ToggleStyleFn& a, const ToggleStyleFn& b, const Theme& theme) {
    if (static_cast<bool>(a) != static_cast<bool>(b)) return false;
    if (!a) return true;
    for (auto s : {Status::Active, Status::Hovered, Status::Pressed, Status::Disabled})
        for (bool on : {false, true})
            if (!(a(theme, s, on) == b(theme, s, on))) return false;
    return true;
}

bool same_handlers(const Node& a, const Node& b) {
    auto same = [](const auto& x, const auto& y) { return static_cast<bool>(x) == static_cast<bool>(y); };
    return same(a.on_press, b.on_press) && same(a.on_release, b.on_release) && same(a.on_right_press, b.on_right_press) &&
           same(a.on_enter, b.on_enter) && same(a.on_exit, b.on_exit) && same(a.on_submit, b.on_submit) &&
           same(a.on_focus_lost, b.on_focus_lost) && same(a.on_backdrop_press, b.on_backdrop_press) &&
           same(a.on_input, b.on_input) && same(a.on_change, b.on_change) && same(a.on_select, b.on_select) &&
           same(a.on_toggle, b.on_toggle) && same(a.on_move, b.on_move) && same(a.on_scroll, b.on_scroll) &&
           same(a.on_viewport, b.on_viewport) && same(a.on_item, b.on_item) && same(a.on_press_at, b.on_press_at);
}

bool same_menus(const Node& a, const Node& b) {
    if (a.menus == b.menus) return true;
    return a.menus && b.menus && *a.menus == *b.menus;
}

// `a` is on screen, `b` is new.
bool same_content(const Node& a, const Node& b) {
    const bool canvas = a.canvas == b.canvas || (a.canvas && b.canvas && b.canvas->draws_like(*a.canvas));
    const bool primitive =
        (!a.primitive && !b.primitive) || (a.primitive && b.primitive && b.primitive->draws_like(*a.primitive));
    return canvas && primitive;
}

bool same_values(const Node& a, const Node& b) {
    return a.kind == b.kind && a.id == b.id && a.key == b.key && a.width == b.width && a.height == b.height &&
           a.max_width == b.max_width && a.max_height == b.max_height && a.padding == b.padding && a.spacing == b.spacing &&
           a.stack_gap == b.stack_gap && a.yields_to == b.yields_to && a.align_x == b.align_x && a.align_y == b.align_y && a.clip == b.clip &&
           a.container == b.container && a.text == b.text && a.progress_style == b.progress_style &&
           a.scrollbar_style == b.scrollbar_style && a.placeholder == b.placeholder && a.value == b.value &&
           a.max_length == b.max_length && a.secure == b.secure && a.range_min == b.range_min && a.range_max == b.range_max &&
           a.range_value == b.range_value && a.range_step == b.range_step && a.checked == b.checked && a.options == b.options &&
           a.selected == b.selected && a.direction == b.direction && a.tooltip_side == b.tooltip_side &&
           a.tooltip_gap == b.tooltip_gap && a.image.id() == b.image.id() && a.svg.id() == b.svg.id() && a.tint == b.tint &&
           a.float_transform == b.float_transform && a.backdrop == b.backdrop && a.cursor == b.cursor &&
           a.children.size() == b.children.size();
}

bool same_styles(const Node& a, const Node& b, const Theme& theme) {
    const std::initializer_list<Status> buttons = {Status::Active, Status::Hovered, Status::Pressed, Status::Disabled};
    if (!same_style(a.button_style, b.button_style, theme, buttons)) return false;
    if (!same_style(a.slider_style, b.slider_style, theme, buttons)) return false;
    if (!same_style(a.input_style, b.input_style, theme,
                    {InputStatus::Active, InputStatus::Hovered, InputStatus::Focused, InputStatus::Disabled}))
        return false;
    if (!same_style(a.pick_list_style, b.pick_list_style, theme,
                    {PickListStatus::Active, PickListStatus::Hovered, PickListStatus::Opened}))
        return false;
    return same_toggle_style(a.toggle_style, b.toggle_style, theme);
}

Rect unite(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.right(), b.right()) - x0, std::max(a.bottom(), b.bottom()) - y0};
}

bool casts_shadow(const Node& n, const Theme& theme) {
    if (n.container.shadow.color.a > 0) return true;
    if (!n.button_style) return false;
    for (Status s : {Status::Active, Status::Hovered, Status::Pressed, Status::Disabled})
        if (n.button_style(theme, s).shadow.color.a > 0) return true;
    return false;
}

// The box a subtree draws in (the union of its nodes' bounds) into `box`; false when some node
// may draw outside its own bounds: menus, tooltips, floating and modal layers, shadows, text
// that does not wrap in a box not sized to it.
bool drawn_within_bounds(const Node& n, const Theme& theme, Rect& box) {
    switch (n.kind) {
        case Kind::PickList:
        case Kind::Tooltip:
        case Kind::Floating:
        case Kind::Modal:
        case Kind::MenuBar:
        case Kind::Scrollable: return false;
        default: break;
    }
    if (casts_shadow(n, theme)) return false;
    if (n.kind == Kind::Text && !n.text.wrap && n.width != Length::shrink()) return false;
    if (n.float_transform.scale != 1 || n.float_transform.offset.x != 0 || n.float_transform.offset.y != 0) return false;
    box = unite(box, n.bounds);
    for (const Element& c : n.children)
        if (c && !drawn_within_bounds(c.node(), theme, box)) return false;
    return true;
}

// `moved`: inside a scrolled or transformed area, where layout bounds are not where things show.
void damage_of(const Node& a, const Node& b, const Theme& theme, bool moved, ViewDamage& out) {
    if (out.whole || &a == &b) return;
    // A part moved or resized by a change beside it (the icons and the card of a notice whose text
    // got shorter) draws elsewhere although nothing of its own changed.
    if (!same_values(a, b) || !same_handlers(a, b) || !same_menus(a, b) || !same_styles(a, b, theme) ||
        !(a.bounds == b.bounds)) {
        // A part that draws only inside its boxes (a readout whose text and width changed, and the
        // neighbours it moved) repaints where it was and where it is.
        Rect box = a.bounds;
        if (!moved && drawn_within_bounds(a, theme, box) && drawn_within_bounds(b, theme, box)) {
            out.areas.push_back(box);
            return;
        }
        out.whole = true;
        out.whole_at = b.path;
        return;
    }
    if (!same_content(a, b)) {
        // A picture that changed in place repaints its own box, and nothing else needs to.
        const bool boxed = (a.kind == Kind::Canvas || a.kind == Kind::Primitive) && a.children.empty();
        if (!boxed || moved || !(a.bounds == b.bounds)) {
            out.whole = true;
            out.whole_at = b.path;
            return;
        }
        out.areas.push_back(b.bounds);
    }
    const bool inner_moved = moved || a.kind == Kind::Scrollable || a.kind == Kind::Floating || a.kind == Kind::Tooltip ||
                             a.kind == Kind::Modal || a.float_transform.scale != 1 || a.float_transform.offset.x != 0 ||
                             a.float_transform.offset.y != 0;
    for (std::size_t i = 0; i < a.children.size() && !out.whole; ++i) {
        const Element& x = a.children[i];
        const Element& y = b.children[i];
        if (static_cast<bool>(x) != static_cast<bool>(y)) {
            out.whole = true;
            out.whole_at = b.path;
            return;
        }
        if (x) damage_of(x.node(), y.node(), theme, inner_moved, out);
    }
}

}  // namespace

void ViewDamage::add(const ViewDamage& other) {
    if (!whole && other.whole) whole_at = other.whole_at;
    whole = whole || other.whole;
    if (whole) {
        areas.clear();
        return;
    }
    areas.insert(areas.end(), other.areas.begin(), other.areas.end());
}

ViewDamage view_damage(const Node& a, const Node& b, const Theme& theme) {
    ViewDamage out;
    damage_of(a, b, theme, false, out);
    if (out.whole) out.areas.clear();
    return out;
}

bool same_look(const Node& a, const Node& b, const Theme& theme) {
    if (&a == &b) return true;
    if (!same_values(a, b) || !same_handlers(a, b) || !same_menus(a, b) || !same_content(a, b)) return false;
    if (!same_styles(a, b, theme)) return false;
    for (std::size_t i = 0; i < a.children.size(); ++i) {
        const Element& x = a.children[i];
        const Element& y = b.children[i];
        if (static_cast<bool>(x) != static_cast<bool>(y)) return false;
        if (x && !same_look(x.node(), y.node(), theme)) return false;
    }
    return true;
}

}  // namespace corvanta::ui
