/*
 * Walks the laid-out element tree in screen coordinates to find a node by path, visit the nodes or
 * find what lies under a point. Each walk carries a transform and a clip downwards and keeps a
 * chain of Placed entries from the root to the current node. All of them take the children's
 * values from child_transform and child_clip, so scrolling, scaling and clipping agree between
 * them. Node bounds have to be set by layout first, and the chains hold raw node pointers that are
 * good only as long as the tree.
 */
#include "ui/traverse.h"

#include "ui/layout.h"

namespace corvanta::ui {

bool takes_pointer(const Node& n) {
    switch (n.kind) {
        case Kind::Button:
        case Kind::TextInput:
        case Kind::Slider:
        case Kind::PickList:
        case Kind::Checkbox:
        case Kind::Toggler:
        case Kind::Scrollable:
        case Kind::MouseArea:
        case Kind::Canvas:
        case Kind::Tooltip:
        case Kind::Modal:
        case Kind::MenuBar: return true;
        case Kind::Container:
        case Kind::Row:
        case Kind::Column:
        case Kind::Stack:
            // A painted box is opaque to the pointer; an empty area lets it through.
            return n.container.background && n.container.background->a > 0;
        default: return false;
    }
}

// A node without stored state counts as unscrolled. The stored value is clamped on each read,
// since content that has shrunk can leave it beyond the new maximum.
Point scroll_offset(const Node& n, const WidgetStore& store) {
    const WidgetState* s = const_cast<WidgetStore&>(store).find(n.path);
    if (!s) return {};
    Point m = max_scroll(n);
    return {std::clamp(s->scroll.x, 0.0f, m.x), std::clamp(s->scroll.y, 0.0f, m.y)};
}

// Measures the first child against the view left after padding and scrollbar lanes; a vertical bar
// takes width, a horizontal one height. A vertical list 200 high with no padding and a 500 high
// child can scroll by 300, and x stays 0.
Point max_scroll(const Node& n) {
    if (n.children.empty()) return {};
    const Rect& c = n.children[0].node().bounds;
    float lane = scrollbar_lane(n);
    bool v = n.direction != ScrollDirection::Horizontal, h = n.direction != ScrollDirection::Vertical;
    float view_w = n.bounds.width - n.padding.horizontal() - (v ? lane : 0);
    float view_h = n.bounds.height - n.padding.vertical() - (h ? lane : 0);
    return {h ? std::max(0.0f, c.width - view_w) : 0.0f, v ? std::max(0.0f, c.height - view_h) : 0.0f};
}

Transform child_transform(const Node& n, const Transform& own, const WidgetStore& store) {
    if (n.kind == Kind::Scrollable) {
        Point off = scroll_offset(n, store);
        // The offset is applied before the node's own transform, so it is in layout units and gets
        // scaled along with the content.
        return Transform{1, {-off.x, -off.y}}.then(own);
    }
    if (n.kind == Kind::Floating && !n.children.empty()) {
        const Transform& f = n.float_transform;
        Point c = n.children[0].node().bounds.center();
        // The c * (1 - scale) term keeps the child's centre in place: with centre 100 and scale 2,
        // x maps to 2x - 100, and 100 stays 100. The float offset is added after that.
        Transform local{f.scale, {c.x * (1 - f.scale) + f.offset.x, c.y * (1 - f.scale) + f.offset.y}};
        return local.then(own);
    }
    return own;
}

Rect child_clip(const Node& n, const Rect& own_rect, const Rect& clip, float scale) {
    if (n.kind == Kind::Scrollable) {
        // own_rect is already in screen units while the lane is in layout units, hence the scale.
        float lane = scrollbar_lane(n) * scale;
        bool v = n.direction != ScrollDirection::Horizontal, h = n.direction != ScrollDirection::Vertical;
        Rect view{own_rect.x, own_rect.y, own_rect.width - (v ? lane : 0), own_rect.height - (h ? lane : 0)};
        return clip.intersect(view);
    }
    if (n.clip) return clip.intersect(own_rect);
    return clip;
}

namespace {

bool locate_impl(Node& n, const std::string& path, const WidgetStore& store, const Transform& tr, const Rect& clip,
                 std::vector<Placed>& out) {
    Rect r = tr.apply(n.bounds);
    out.push_back({&n, r, tr, clip});
    // Returning without a pop leaves the chain from the root to the match. If a path occurs twice,
    // the first in tree order wins.
    if (n.path == path) return true;
    Transform ct = child_transform(n, tr, store);
    Rect cc = child_clip(n, r, clip, tr.scale);
    for (auto& c : n.children)
        if (locate_impl(c.node(), path, store, ct, cc, out)) return true;
    out.pop_back();
    return false;
}

void visit_placed_impl(Node& n, const WidgetStore& store, const Transform& tr, const Rect& clip, std::vector<Placed>& chain,
                       const std::function<void(const std::vector<Placed>&)>& f) {
    Rect r = tr.apply(n.bounds);
    chain.push_back({&n, r, tr, clip});
    // A parent is reported before its children. The chain is reused for the whole walk, so a
    // callback that wants to keep it has to copy it.
    f(chain);
    Transform ct = child_transform(n, tr, store);
    Rect cc = child_clip(n, r, clip, tr.scale);
    for (auto& c : n.children) visit_placed_impl(c.node(), store, ct, cc, chain, f);
    chain.pop_back();
}

bool hit_impl(Node& n, Point p, const WidgetStore& store, const Transform& tr, const Rect& clip, std::vector<Placed>& out) {
    // This takes the whole subtree out of hit testing, not just the node.
    if (n.pointer_through) return false;
    Rect r = tr.apply(n.bounds);
    bool clips = n.kind == Kind::Scrollable || n.clip;
    // Only a clipping node is rejected by its own rectangle. Children of other nodes may lie
    // outside their parent and still have to be asked.
    if (clips && !(r.contains(p) && clip.contains(p))) return false;
    out.push_back({&n, r, tr, clip});
    Transform ct = child_transform(n, tr, store);
    Rect cc = child_clip(n, r, clip, tr.scale);
    // Later children draw on top, so they are asked first. A tooltip's tip is not part of the tree's hit area.
    std::size_t count = n.kind == Kind::Tooltip ? std::min<std::size_t>(1, n.children.size()) : n.children.size();
    bool in_own = r.contains(p) && clip.contains(p);
    // A point on the scrollbar lane is outside the children's clip, so it skips them and goes to
    // the scrollable itself.
    bool child_area_ok = !(n.kind == Kind::Scrollable) || cc.contains(p);
    if (child_area_ok) {
        for (std::size_t i = count; i-- > 0;)
            if (hit_impl(n.children[i].node(), p, store, ct, cc, out)) return true;
    }
    // The node gets the point only after its children have declined it. If it does not take the
    // pointer either, it leaves the chain and the search goes on with the sibling beneath.
    if (in_own && takes_pointer(n)) return true;
    out.pop_back();
    return false;
}

}  // namespace

std::vector<Placed> locate(Node& root, const std::string& path, const WidgetStore& store, Rect screen) {
    std::vector<Placed> out;
    if (!locate_impl(root, path, store, Transform{}, screen, out)) out.clear();
    return out;
}

void visit_placed(Node& root, const WidgetStore& store, Rect screen, const std::function<void(const std::vector<Placed>&)>& f) {
    std::vector<Placed> chain;
    visit_placed_impl(root, store, Transform{}, screen, chain, f);
}

std::vector<Placed> hit_test(Node& root, Point p, const WidgetStore& store, Rect screen) {
    std::vector<Placed> out;
    if (!hit_impl(root, p, store, Transform{}, screen, out)) out.clear();
    // A painted box inside a button (a swatch, a switch's track) is part of the button: the
    // button takes the pointer.
    for (std::size_t i = out.size(); i-- > 0;) {
        // Climbs from the deepest node through plain boxes and tooltips. Button, Row, painted
        // Container is cut back to end at the Button, while Button, Row, Slider stops at once and
        // keeps the Slider.
        const Kind k = out[i].node->kind;
        if (k == Kind::Button) {
            out.resize(i + 1);
            break;
        }
        // A tooltip inside a button (a fitted label) is the button's too.
        if (k != Kind::Container && k != Kind::Row && k != Kind::Column && k != Kind::Stack && k != Kind::Tooltip) break;
    }
    return out;
}

// Like hit_test but without the cut at a button, so boxes and tooltips inside the button stay in
// the chain.
std::vector<Placed> hover_chain(Node& root, Point p, const WidgetStore& store, Rect screen) {
    std::vector<Placed> out;
    if (!hit_impl(root, p, store, Transform{}, screen, out)) out.clear();
    return out;
}

}  // namespace corvanta::ui
