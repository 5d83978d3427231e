/*
 * Sizes and positions an element tree for a window in three passes that must run in order. The
 * first lets shrinking boxes take over the filling of their children. The second hands size limits
 * down the tree and brings sizes back up, leaving each child's position relative to its parent.
 * The third turns these into window positions and gives the nodes their paths. Results are written
 * into the nodes themselves, and sizing may visit a node several times, so a measuring visit has
 * to come before the one with the real limits.
 */
#include "ui/layout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace corvanta::ui {
namespace {

// The smallest and largest size a parent accepts. An infinite max means unbounded, as inside a
// scrollable or while measuring; min equal to max forces the size.
struct Limits {
    Size min;
    Size max;
};

// Fill takes the whole of a finite max but falls back to the content's size when max is infinite,
// so no infinite box comes out of it. The inner std::max keeps the upper bound from dropping below
// min, which std::clamp does not allow.
float resolve(Length len, float min, float max, float intrinsic) {
    switch (len.kind) {
        case Length::Kind::Fixed: return std::clamp(len.value, min, std::max(min, max));
        case Length::Kind::Fill: return std::isfinite(max) ? std::max(min, max) : std::max(min, intrinsic);
        case Length::Kind::Shrink: break;
    }
    return std::clamp(intrinsic, min, std::max(min, max));
}

// Narrows the limits to the node's own size rules.
Limits own_limits(const Node& n, Limits lim) {
    // Max is cut first and min is then lowered to it, so the node's own maximum beats a minimum
    // set by the parent. A fixed size collapses both limits into one value: fixed 300 under a max
    // of 200 gives 200 for both, and the children are measured against that.
    lim.max.width = std::min(lim.max.width, n.max_width);
    lim.max.height = std::min(lim.max.height, n.max_height);
    lim.min.width = std::min(lim.min.width, lim.max.width);
    lim.min.height = std::min(lim.min.height, lim.max.height);
    if (n.width.kind == Length::Kind::Fixed)
        lim.min.width = lim.max.width = std::clamp(n.width.value, lim.min.width, lim.max.width);
    if (n.height.kind == Length::Kind::Fixed)
        lim.min.height = lim.max.height = std::clamp(n.height.value, lim.min.height, lim.max.height);
    return lim;
}

Size resolve_size(const Node& n, const Limits& lim, Size intrinsic) {
    return {resolve(n.width, lim.min.width, lim.max.width, intrinsic.width),
            resolve(n.height, lim.min.height, lim.max.height, intrinsic.height)};
}

float align_offset(Align a, float free) {
    // Negative free space counts as none, so content too large for its box starts at the leading
    // edge and overflows at the far one. With 30 free, Center gives 15 and End gives 30.
    free = std::max(0.0f, free);
    switch (a) {
        case Align::Start: return 0;
        case Align::Center: return free / 2;
        case Align::End: return free;
    }
    return 0;
}

Size inner_max(const Limits& lim, const Padding& p) {
    return {std::max(0.0f, lim.max.width - p.horizontal()), std::max(0.0f, lim.max.height - p.vertical())};
}

// A shrinking box around a filling child fills too (the first filling child's portion), as in the
// usual flex rules; an explicit fixed size always wins.
void enclose_fluid(Node& n) {
    // Children come first, so filling climbs through several levels of shrinking boxes in one
    // call. A form that is already showing as the first child is skipped because it has just been
    // visited.
    for (auto& c : n.children) enclose_fluid(c.node());
    for (auto& f : n.forms)
        if (n.children.empty() || f.ptr() != n.children.front().ptr()) enclose_fluid(f.node());
    bool encloses = false;
    switch (n.kind) {
        case Kind::Row:
        case Kind::Column:
        case Kind::Container:
        case Kind::Button:
        case Kind::MouseArea:
        case Kind::Tooltip:
        case Kind::Stack:
        case Kind::Floating: encloses = true; break;
        default: break;
    }
    if (!encloses) return;
    // Only the first child of a tooltip counts, as the tip is sized on its own. Once a child has
    // turned an axis to Fill, the Shrink test fails for the later ones, which is how the first
    // portion is kept.
    std::size_t count = n.kind == Kind::Tooltip ? std::min<std::size_t>(1, n.children.size()) : n.children.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Node& c = n.children[i].node();
        if (n.width.kind == Length::Kind::Shrink && c.width.is_fill()) n.width = c.width;
        if (n.height.kind == Length::Kind::Shrink && c.height.is_fill()) n.height = c.height;
    }
}

class Layouter {
public:
    explicit Layouter(const LayoutContext& ctx) : ctx_(ctx) {}

    // Sizes n and its subtree within the limits and stores width and height in its bounds. x and y
    // are left to the parent's method, which knows the alignment. Calling it again overwrites the
    // earlier result, which the measuring methods below rely on.
    Size node(Node& n, Limits lim) {
        lim = own_limits(n, lim);
        Size s{};
        switch (n.kind) {
            case Kind::Row: s = stacks(n, lim) ? stacked(n, lim) : flex(n, lim, true); break;
            case Kind::Column: s = flex(n, lim, false); break;
            case Kind::Container:
                if (!n.forms.empty()) choose_form(n, lim);
                s = single(n, lim);
                break;
            case Kind::Button:
            case Kind::MouseArea:
            case Kind::Floating:
            case Kind::Modal:
            case Kind::Tooltip: s = single(n, lim); break;
            case Kind::Stack: s = layers(n, lim); break;
            case Kind::Scrollable: s = scroll(n, lim); break;
            case Kind::Text: s = resolve_size(n, lim, text_block(n, lim.max.width)); break;
            case Kind::TextInput: {
                float size = text_size(n, ctx_);
                // The placeholder sets the natural width only while the value is empty, so a
                // shrinking input follows its text.
                float w = ctx_.text.width(n.value.empty() ? n.placeholder : n.value, n.text.font, size);
                s = resolve_size(n, lim, {w + n.padding.horizontal(), size * n.text.line_height + n.padding.vertical()});
                break;
            }
            case Kind::PickList: {
                float size = text_size(n, ctx_);
                float w = ctx_.text.width(n.placeholder, n.text.font, size);
                // Measuring all the options keeps the box at one width whichever is selected. The
                // value is measured as well, since it need not be among the options.
                for (const auto& o : n.options) w = std::max(w, ctx_.text.width(o, n.text.font, size));
                w = std::max(w, ctx_.text.width(n.value, n.text.font, size));
                s = resolve_size(n, lim, {w + n.padding.horizontal() + size, size * n.text.line_height + n.padding.vertical()});
                break;
            }
            case Kind::Checkbox:
            case Kind::Toggler: {
                float size = text_size(n, ctx_);
                // A toggler's box is twice as wide as it is high. At size 16 with spacing 8 and a
                // label 50 wide, a checkbox comes to 74 and a toggler to 90.
                float box = n.kind == Kind::Checkbox ? size : size * 2;
                float label = n.text.content.empty() ? 0 : n.spacing + ctx_.text.width(n.text.content, n.text.font, size);
                s = resolve_size(n, lim, {box + label, std::max(size, size * n.text.line_height)});
                break;
            }
            case Kind::MenuBar: {
                float size = text_size(n, ctx_);
                s = resolve_size(n, lim, {0, size * n.text.line_height + n.padding.vertical()});
                break;
            }
            case Kind::Image: {
                const ImageData* d = n.image.get();
                Size px = d ? Size{static_cast<float>(d->width), static_cast<float>(d->height)} : Size{};
                s = resolve_size(n, lim, px);
                break;
            }
            default: s = resolve_size(n, lim, {}); break;  // spaces, rules, sliders, bars, canvases, svg
        }
        n.bounds.width = s.width;
        n.bounds.height = s.height;
        return s;
    }

private:
    Size text_block(const Node& n, float max_width) {
        float size = text_size(n, ctx_);
        // Without wrapping the room is infinite, so only the text itself can break lines. Height
        // is the line count times the line height: 3 lines at size 10 and line height 1.5 give 45.
        auto lines = break_lines(ctx_.text, n.text.content, n.text.font, size, n.text.wrap ? max_width : kInfinity);
        float w = 0;
        for (const auto& l : lines) w = std::max(w, l.width);
        return {w, static_cast<float>(lines.size()) * size * n.text.line_height};
    }

    // Shows the first form whose natural width fits inside the padding, or none.
    void choose_form(Node& n, const Limits& lim) {
        const Size in = inner_max(lim, n.padding);
        // The choice is made afresh on each visit, because a measuring visit with unbounded width
        // takes the first form and the real width may need another. With 200 inside the padding
        // and forms 260 and 180 wide, the second is shown. If none fits, the children stay empty
        // and single() returns a box of padding only.
        n.children.clear();
        for (auto& f : n.forms)
            if (node(f.node(), {{}, {kInfinity, in.height}}).width <= in.width + 0.01f) {
                n.children.push_back(f);
                return;
            }
    }

    Size single(Node& n, const Limits& lim) {
        const Padding& pad = n.padding;
        if (n.children.empty()) return resolve_size(n, lim, {pad.horizontal(), pad.vertical()});
        Node& child = n.children[0].node();
        Size cs = node(child, {{}, inner_max(lim, pad)});
        Size s = resolve_size(n, lim, {cs.width + pad.horizontal(), cs.height + pad.vertical()});
        child.bounds.x = pad.left + align_offset(n.align_x, s.width - pad.horizontal() - cs.width);
        child.bounds.y = pad.top + align_offset(n.align_y, s.height - pad.vertical() - cs.height);
        if (n.kind == Kind::Tooltip && n.children.size() > 1) {
            Node& tip = n.children[1].node();
            // The tip may be larger than the element it belongs to, so it is measured without
            // limits and has no influence on the size returned.
            node(tip, {{}, {kInfinity, kInfinity}});
            tip.bounds.x = tip.bounds.y = 0;  // placed when shown
        }
        return s;
    }

    Size layers(Node& n, const Limits& lim) {
        if (n.children.empty()) return resolve_size(n, lim, {});
        // The first child sets the size of the stack. The others get that final size as their max,
        // so a filling layer covers the stack and none makes it larger.
        Size base = node(n.children[0].node(), {{}, lim.max});
        Size s = resolve_size(n, lim, base);
        for (auto& c : n.children) {
            if (&c != &n.children[0]) node(c.node(), {{}, s});
            c.node().bounds.x = align_offset(n.align_x, s.width - c.node().bounds.width);
            c.node().bounds.y = align_offset(n.align_y, s.height - c.node().bounds.height);
        }
        return s;
    }

    Size scroll(Node& n, const Limits& lim) {
        bool vertical = n.direction != ScrollDirection::Horizontal;
        bool horizontal = n.direction != ScrollDirection::Vertical;
        // The lane is taken from the cross axis whether or not the content overflows, so the
        // content keeps its width when it grows past the view.
        float lane = scrollbar_lane(n);
        Size in = inner_max(lim, n.padding);
        Size child_max{horizontal ? kInfinity : std::max(0.0f, in.width - (vertical ? lane : 0)),
                       vertical ? kInfinity : std::max(0.0f, in.height - (horizontal ? lane : 0))};
        Size cs{};
        if (!n.children.empty()) {
            Node& child = n.children[0].node();
            // Content that fills is at least as large as the view, and scrolls when it is larger.
            Size child_min{horizontal && child.width.is_fill() ? std::max(0.0f, in.width - (vertical ? lane : 0)) : 0,
                           vertical && child.height.is_fill() ? std::max(0.0f, in.height - (horizontal ? lane : 0)) : 0};
            // A scrollable that is itself unbounded has no view size to fill, and an infinite
            // minimum would make the child infinite.
            if (!std::isfinite(child_min.width)) child_min.width = 0;
            if (!std::isfinite(child_min.height)) child_min.height = 0;
            cs = node(child, {child_min, child_max});
            child.bounds.x = n.padding.left;
            child.bounds.y = n.padding.top;
        }
        return resolve_size(n, lim,
                            {cs.width + n.padding.horizontal() + (vertical ? lane : 0),
                             cs.height + n.padding.vertical() + (horizontal ? lane : 0)});
    }

    // What a row with a yielding item needs for its other items side by side and the yielding
    // item's least width, with its spacing and padding; nothing for any other node.
    float kept_room(Node& c, float cross_max) {
        if (c.kind != Kind::Row || c.stack_gap) return 0.0f;
        const bool any = std::any_of(c.children.begin(), c.children.end(), [](const Element& k) {
            return k.node().yields_to && !k.node().width.is_fill();
        });
        if (!any) return 0.0f;  // measured only where something yields
        // With spacing 8, an item 200 wide that yields to 60 and a button of 100, the room is 8 +
        // 60 + 100 = 168. Filling items add only their spacing. The node() calls here just
        // measure; flex() lays the row out again with its final share.
        float room = c.padding.horizontal() + c.spacing * static_cast<float>(c.children.empty() ? 0 : c.children.size() - 1);
        for (auto& k : c.children) {
            Node& item = k.node();
            if (item.yields_to && !item.width.is_fill()) {
                room += std::min(*item.yields_to, node(item, {{}, {kInfinity, cross_max}}).width);
                continue;
            }
            if (!item.width.is_fill()) room += node(item, {{}, {kInfinity, cross_max}}).width;
        }
        return std::min(room, c.max_width);
    }

    // A stacking row whose items at their natural widths (unwrapped text, filling items at their
    // content's width) and spacing are wider than its room.
    bool stacks(Node& n, const Limits& lim) {
        // The empty check also protects the size() - 1 below from wrapping around. Unbounded room
        // never stacks, so a row being measured reports its side-by-side width. Items of 120 and
        // 150 with spacing 10 need 280 and stack in a room of 250.
        if (!n.stack_gap || n.children.empty()) return false;
        const Size in = inner_max(lim, n.padding);
        if (!std::isfinite(in.width)) return false;
        float natural = n.spacing * static_cast<float>(n.children.size() - 1);
        for (auto& c : n.children) natural += node(c.node(), {{}, {kInfinity, in.height}}).width;
        return natural > in.width + 0.01f;
    }

    // The row laid out as a column: items at the start of their lines, the gap between them.
    Size stacked(Node& n, const Limits& lim) {
        const float spacing = n.spacing;
        const Align ax = n.align_x, ay = n.align_y;
        // flex() reads spacing and alignment from the node, so they are swapped for the call and
        // put back afterwards. Left changed, they would spoil the next visit, which may lay the
        // same node out as a row.
        n.spacing = *n.stack_gap;
        n.align_x = n.align_y = Align::Start;
        Size s = flex(n, lim, false);
        n.spacing = spacing;
        n.align_x = ax, n.align_y = ay;
        return s;
    }

    // Rows (horizontal) and columns: fixed and shrink children first, then fill children share
    // what is left by their portions; cross-axis fill children stretch to the line's cross size.
    Size flex(Node& n, const Limits& lim, bool horizontal) {
        auto main = [&](Size s) -> float& { return horizontal ? s.width : s.height; };
        auto mk = [&](float m, float c) { return horizontal ? Size{m, c} : Size{c, m}; };
        auto main_of = [&](const Size& s) { return horizontal ? s.width : s.height; };
        auto cross_of = [&](const Size& s) { return horizontal ? s.height : s.width; };
        auto main_len = [&](const Node& c) { return horizontal ? c.width : c.height; };
        auto cross_len = [&](const Node& c) { return horizontal ? c.height : c.width; };
        (void)main;

        const Padding& pad = n.padding;
        Size in = inner_max(lim, pad);
        const std::size_t count = n.children.size();
        float spacing_total = count > 1 ? n.spacing * static_cast<float>(count - 1) : 0;
        float available = main_of(in) - spacing_total;
        float cross_max = cross_of(in);
        float used = 0, cross_used = 0;
        std::vector<Size> sizes(count);
        unsigned total_portion = 0;

        auto yielding = [&](const Node& c) { return horizontal && c.yields_to && !main_len(c).is_fill(); };
        for (std::size_t i = 0; i < count; ++i) {
            Node& c = n.children[i].node();
            if (main_len(c).is_fill()) {
                total_portion += main_len(c).portion;
                continue;
            }
            if (yielding(c)) continue;
            // Each item is offered what the earlier ones left, so when room runs short the later
            // ones are squeezed first.
            sizes[i] = node(c, {{}, mk(std::max(0.0f, available - used), cross_max)});
            used += main_of(sizes[i]);
            cross_used = std::max(cross_used, cross_of(sizes[i]));
        }
        for (std::size_t i = 0; i < count; ++i) {
            Node& c = n.children[i].node();
            if (!yielding(c)) continue;
            // Yielding items are measured after the other non-filling ones, whatever their
            // position in the row. With 300 available and a button of 100, a title 250 wide gets
            // at most 200 and the button stays whole.
            sizes[i] = node(c, {{}, mk(std::max(0.0f, available - used), cross_max)});
            used += main_of(sizes[i]);
            cross_used = std::max(cross_used, cross_of(sizes[i]));
        }
        float remaining = std::max(0.0f, available - used);
        // Unbounded (inside a scrollable) but asked to be at least so large: fill children share
        // what is left of that.
        const float floor_main = main_of(lim.min) - (horizontal ? pad.horizontal() : pad.vertical()) - spacing_total;
        // The minimum comes from scroll(), for content that fills the view. With a view of 400,
        // spacing 10 and a fixed child of 90, the filling child gets 300 instead of only its
        // content's height.
        if (!std::isfinite(remaining) && main_len(n).is_fill() && floor_main > 0) remaining = std::max(0.0f, floor_main - used);
        // A filling row with an item that yields keeps room for its other items: it takes that much
        // when its portion is less, and the other filling children share the rest.
        std::vector<float> least(count, 0.0f);
        std::vector<bool> at_least(count, false);
        if (horizontal && std::isfinite(remaining)) {
            for (std::size_t i = 0; i < count; ++i) {
                Node& c = n.children[i].node();
                if (main_len(c).is_fill()) least[i] = kept_room(c, cross_max);
            }
            float pool = remaining;
            unsigned portions = total_portion;
            // Giving one child its least shrinks the pool for the rest, which can push another
            // below its own least, so this repeats until a pass changes nothing. It ends because a
            // settled child is skipped from then on. With a pool of 400, two equal portions and a
            // least of 250 for the first, that one takes 250 and the other 150.
            for (bool changed = true; changed;) {
                changed = false;
                for (std::size_t i = 0; i < count; ++i) {
                    const Node& c = n.children[i].node();
                    if (!main_len(c).is_fill() || at_least[i] || portions == 0) continue;
                    if (least[i] > pool * main_len(c).portion / static_cast<float>(portions)) {
                        at_least[i] = changed = true;
                        pool = std::max(0.0f, pool - least[i]);
                        portions -= main_len(c).portion;
                    }
                }
            }
            remaining = pool;
            total_portion = portions;
        }
        for (std::size_t i = 0; i < count; ++i) {
            Node& c = n.children[i].node();
            if (!main_len(c).is_fill()) continue;
            // An infinite share makes the child fall back to its content's size. The std::max
            // avoids dividing by zero when the portions add up to 0.
            float share = at_least[i] ? least[i]
                          : std::isfinite(remaining)
                              ? remaining * main_len(c).portion / static_cast<float>(std::max(1u, total_portion))
                              : kInfinity;
            sizes[i] = node(c, {{}, mk(share, cross_max)});
            // The real size is added, not the share: a child held back by its own maximum leaves
            // the difference free for alignment, and it is not shared out again.
            used += main_of(sizes[i]);
            cross_used = std::max(cross_used, cross_of(sizes[i]));
        }

        Size intrinsic = mk(used + spacing_total + (horizontal ? pad.horizontal() : pad.vertical()),
                            cross_used + (horizontal ? pad.vertical() : pad.horizontal()));
        Size s = resolve_size(n, lim, intrinsic);
        float inner_cross = cross_of(s) - (horizontal ? pad.vertical() : pad.horizontal());
        float inner_main = main_of(s) - (horizontal ? pad.horizontal() : pad.vertical());

        // Cross-axis fill children take the line's full cross size.
        for (std::size_t i = 0; i < count; ++i) {
            Node& c = n.children[i].node();
            // This matters when the cross axis was unbounded and the child took only its content's
            // size: beside an item 60 high, one of 20 is stretched to 60. Min and max are both set
            // to the main size already found, so the sum in used stays true.
            if (cross_len(c).is_fill() && cross_of(sizes[i]) != inner_cross) {
                float m = main_of(sizes[i]);
                sizes[i] = node(c, {mk(m, inner_cross), mk(m, inner_cross)});
            }
        }

        Align main_align = horizontal ? n.align_x : n.align_y;
        Align cross_align = horizontal ? n.align_y : n.align_x;
        // When the items overflow, the offset is 0 and they run past the end of the box.
        float cursor = (horizontal ? pad.left : pad.top) + align_offset(main_align, inner_main - used - spacing_total);
        for (std::size_t i = 0; i < count; ++i) {
            Node& c = n.children[i].node();
            float cross = (horizontal ? pad.top : pad.left) + align_offset(cross_align, inner_cross - cross_of(sizes[i]));
            c.bounds.x = horizontal ? cursor : cross;
            c.bounds.y = horizontal ? cross : cursor;
            cursor += main_of(sizes[i]) + n.spacing;
        }
        return s;
    }

    const LayoutContext& ctx_;
};

void place(Node& n, Point origin, const std::string& path) {
    // Positions go from parent-relative to window coordinates by adding the parent's finished
    // corner, so a parent has to be placed before its children. A second run without fresh sizing
    // would add the origins twice.
    n.bounds.x += origin.x;
    n.bounds.y += origin.y;
    // An id starts a new path, so the subtree's paths don't depend on where it sits in the tree.
    // The "k:" prefix keeps a key of "0" apart from index 0; children without a key change path
    // when a sibling is inserted before them.
    n.path = n.id.empty() ? path : "#" + n.id;
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        Node& c = n.children[i].node();
        std::string child_path = n.path + "/" + (c.key.empty() ? std::to_string(i) : "k:" + c.key);
        place(c, {n.bounds.x, n.bounds.y}, child_path);
    }
}

}  // namespace

float scrollbar_lane(const Node& n) {
    // A node without its own style gets the default one. The margin counts on both sides, so width
    // 8 with margin 2 takes 12.
    ScrollbarStyle s = n.scrollbar_style ? *n.scrollbar_style : ScrollbarStyle{};
    return s.width + 2 * s.margin;
}

void layout(Node& root, Size window, const LayoutContext& ctx) {
    enclose_fluid(root);
    Layouter l(ctx);
    l.node(root, {{}, window});
    // No parent sets the root's position, so it is cleared here before place() adds to it.
    root.bounds.x = root.bounds.y = 0;
    place(root, {0, 0}, "r");
}

}  // namespace corvanta::ui
