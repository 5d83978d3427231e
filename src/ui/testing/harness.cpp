/*
 * Drives a view without a window: it lays out an element tree, feeds input through the router and
 * returns the messages that come out. Widgets are looked up by id or text, then located as a chain
 * from the root down to the node. Clicks, hovers and typing pass through the router as events,
 * while slides, selections and submits call the node's handlers directly. Layout runs once, in the
 * constructor, and all later calls share the same tree and widget store.
 */
#include "ui/testing/harness.h"

#include <algorithm>
#include <cstdio>

#include "ui/layout.h"

namespace corvanta::ui::testing {

std::optional<std::string> shown_tip(Node& root, WidgetStore& store, const TextMeasurer& m, float default_size) {
    std::optional<std::string> out;
    visit(root, [&](Node& n) {
        // The first showing tip wins: once `out` is set, later calls return at once.
        if (n.kind != Kind::Tooltip || out) return !out;
        const WidgetState* st = store.find(n.path);
        if (!st || !st->hovered || st->tip_dismissed || !tooltip_shows(m, n, default_size)) return true;
        std::string texts;
        // The second child holds the tip's content. Its non-empty texts are joined with spaces, so
        // "Save" and "Ctrl+S" give "Save Ctrl+S". A showing tip without text gives an empty
        // string, not nullopt.
        visit(n.children[1].node(), [&](Node& t) {
            if (t.kind == Kind::Text && !t.text.content.empty()) texts += (texts.empty() ? "" : " ") + t.text.content;
            return true;
        });
        out = std::move(texts);
        return false;
    });
    return out;
}

std::optional<std::string> drawn_text_of(Node* text, const TextMeasurer& m, float default_size) {
    if (!text || text->kind != Kind::Text) return std::nullopt;
    return drawn_line(m, *text, default_size);
}

// Returns why a press at `p` would miss `target`, or nullopt when it would arrive. Open menus and
// lists are tested first because they cover the window whatever the geometry says.
std::optional<std::string> undelivered_press(Node& root, const WidgetStore& store, Rect screen, Node& target, Point p) {
    if (!store.open_menu.empty() && target.kind != Kind::MenuBar) return "a menu is open over the window";
    if (!store.open_pick_list.empty() && target.kind != Kind::PickList) return "a drop-down's list is open over the window";
    if (!screen.contains(p)) return "it lies outside the window";
    const auto chain = locate(root, target.path, store, screen);
    if (chain.empty()) return "it is not laid out";
    // The clip is what the surrounding panels leave visible, so a widget scrolled out of view is
    // refused even though it has a rectangle.
    if (!chain.back().clip.contains(p)) return "its panel does not show it there (past the panel's edge or under its scroll bar)";
    std::vector<const Node*> own;  // the target, its ancestors and what lies inside it
    for (const auto& placed : chain) own.push_back(placed.node);
    visit(target, [&](Node& n) {
        own.push_back(&n);
        return true;
    });
    const auto hit = hit_test(root, p, store, screen);
    if (hit.empty()) return "nothing there takes the press";
    // Every node hit must belong to the target's own line. A label inside a button or the panel
    // around it is fine; an unrelated node on top is not.
    for (const auto& placed : hit)
        if (std::find(own.begin(), own.end(), placed.node) == own.end())
            return "something else lies over it there" +
                   (placed.node->id.empty() ? std::string() : " (\"" + placed.node->id + "\")");
    return std::nullopt;
}

// A text search may land inside a tooltip's tip content. The press then goes to the tooltip node
// itself, the outermost one if they nest; otherwise `found` is returned unchanged.
Node& pressed_node(Node& root, const WidgetStore& store, Node& found) {
    // No window size is passed in, so a huge screen stands in to keep its edges from mattering.
    const auto chain = locate(root, found.path, store, {0, 0, 1e6f, 1e6f});
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        Node& n = *chain[i].node;
        if (n.kind == Kind::Tooltip && n.children.size() > 1 && &n.children[1].node() == chain[i + 1].node) return n;
    }
    return found;
}

ViewHarness::ViewHarness(Element root, Size window, float default_text_size)
    : root_(std::move(root)), window_(window), default_text_size_(default_text_size) {
    // Positions must exist before the router's refresh below.
    layout(root_.node(), window_, {text_, default_text_size_});
    visit(root_.node(), [&](Node& n) {
        if (n.kind == Kind::TextInput) {
            auto& e = store_.get(n).edit;
            // Seeds the edit state as if the value had already been taken over, with the caret at
            // its end and nothing selected: "abc" gives cursor and anchor 3.
            e.buffer = e.last_value = n.value;
            e.cursor = e.anchor = n.value.size();
            e.initialised = true;
        }
        return true;
    });
    std::vector<std::any> initial;  // first viewport reports: not the test's business
    router_.refresh(ctx(), initial);
}

// Built anew for each call; it points into the harness's own members, so it must not outlive the
// harness.
RouteContext ViewHarness::ctx() {
    RouteContext c;
    c.root = &root_.node();
    c.store = &store_;
    c.screen = {0, 0, window_.width, window_.height};
    c.text = &text_;
    c.default_text_size = default_text_size_;
    return c;
}

// An id takes precedence over a text that reads the same.
Node* ViewHarness::find(std::string_view s) {
    Node* n = find_by_id(root_.node(), s);
    return n ? n : find_by_text(root_.node(), s);
}

// Empty when nothing matches or the node is not laid out; otherwise the last entry is the node
// itself.
std::vector<Placed> ViewHarness::chain_of(std::string_view s) {
    Node* n = find(s);
    if (!n) return {};
    return locate(root_.node(), n->path, store_, {0, 0, window_.width, window_.height});
}

std::optional<Rect> ViewHarness::rect(std::string_view s) {
    auto chain = chain_of(s);
    if (chain.empty()) return std::nullopt;
    return chain.back().rect;
}

std::vector<std::any> ViewHarness::input_any(const InputEvent& e) {
    std::vector<std::any> out;
    router_.handle(ctx(), e, out);
    return out;
}

std::vector<std::any> ViewHarness::hover_any(std::string_view s) {
    auto r = rect(s);
    if (!r) return {};
    return input_any(PointerMoved{r->center()});
}

std::optional<std::string> ViewHarness::drawn_text(std::string_view s) {
    return drawn_text_of(find(s), text_, default_text_size_);
}

std::optional<std::string> ViewHarness::hover_tip(std::string_view s) {
    if (!rect(s)) return std::nullopt;
    // Routing the move updates the hover state that `shown_tip` reads; the messages it causes are
    // dropped. The whole tree is searched, so the tip may belong to a wrapper around the named
    // widget.
    hover_any(s);
    return shown_tip(root_.node(), store_, text_, default_text_size_);
}

std::vector<std::any> ViewHarness::click_any(std::string_view s, MouseButton b) {
    // Cleared first so that a stale reason cannot be taken for this click's. An unknown or
    // unplaced widget also returns no messages, but leaves no reason.
    refusal_.reset();
    Node* found = find(s);
    if (!found) return {};
    Node& target = pressed_node(root_.node(), store_, *found);
    const auto chain = locate(root_.node(), target.path, store_, {0, 0, window_.width, window_.height});
    if (chain.empty()) return {};
    // A text inside a button is found by its text: the click lands on the button around it.
    Point c = chain.back().rect.center();
    if (auto why = undelivered_press(root_.node(), store_, {0, 0, window_.width, window_.height}, target, c)) {
        refusal_ = std::string(s) + ": " + *why;
        std::fprintf(stderr, "click refused: %s\n", refusal_->c_str());
        return {};
    }
    std::vector<std::any> out;
    // The move comes first so that the press meets the hover state a real pointer would have
    // produced.
    router_.handle(ctx(), PointerMoved{c}, out);
    router_.handle(ctx(), PointerPressed{c, b}, out);
    router_.handle(ctx(), PointerReleased{c, b}, out);
    return out;
}

// Clicks before sending the text, which arrives as one event however long it is. The click's
// messages precede the typing's.
std::vector<std::any> ViewHarness::type_any(std::string_view id, std::string_view t) {
    auto out = click_any(id);
    auto more = input_any(TextEntered{std::string(t)});
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

// Calls the handler with `v` exactly as given, with no pointer events and no check for covering
// widgets. The change message comes before the release message, as at the end of a drag.
std::vector<std::any> ViewHarness::slide_any(std::string_view id, double v) {
    auto chain = chain_of(id);
    std::vector<std::any> out;
    if (chain.empty() || !chain.back().node->on_change) return out;
    emit(chain, chain.size() - 1, chain.back().node->on_change(v), out);
    if (chain.back().node->on_release) emit(chain, chain.size() - 1, *chain.back().node->on_release, out);
    return out;
}

std::vector<std::any> ViewHarness::select_any(std::string_view id, std::size_t option) {
    auto chain = chain_of(id);
    std::vector<std::any> out;
    // With three options the last valid index is 2; anything beyond yields no messages instead of
    // reaching the handler.
    if (chain.empty() || !chain.back().node->on_select || option >= chain.back().node->options.size()) return out;
    emit(chain, chain.size() - 1, chain.back().node->on_select(option), out);
    return out;
}

// Emits the stored submit message without a key press, so the input need not have focus.
std::vector<std::any> ViewHarness::submit_any(std::string_view id) {
    auto chain = chain_of(id);
    std::vector<std::any> out;
    if (chain.empty() || !chain.back().node->on_submit) return out;
    emit(chain, chain.size() - 1, *chain.back().node->on_submit, out);
    return out;
}

}  // namespace corvanta::ui::testing
