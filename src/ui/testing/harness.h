#pragma once
// Headless testing of views and applications: no window, a fixed-advance font, a fake clock.
//
// ViewHarness lays out one view and fires the messages its widgets would send:
//   ui::testing::ViewHarness h(view_root(state));
//   auto msgs = h.click<Message>("Save");            // by id, else by shown text
// AppDriver runs a whole Application through the real runtime and router.
#include <any>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/application.h"
#include "ui/router.h"
#include "ui/text_measure.h"
#include "ui/tree_query.h"
#include "ui/widget_store.h"

namespace corvanta::ui::testing {

template <class M>
std::vector<M> messages_of(const std::vector<std::any>& anys) {
    std::vector<M> out;
    for (const auto& a : anys)
        if (const M* m = std::any_cast<M>(&a)) out.push_back(*m);
    return out;
}

// The texts of the tip a hovered tooltip shows now (its text nodes, joined by spaces); empty when none shows.
std::optional<std::string> shown_tip(Node& root, WidgetStore& store, const TextMeasurer& m, float default_size);
// The line a text node draws: an ellipsised text cut to its box.
std::optional<std::string> drawn_text_of(Node* text, const TextMeasurer& m, float default_size);

// Why a press at `p` meant for `target` would not reach it as the window delivers presses: an open
// menu takes it, it lies outside the window or outside what the target's panels show (clipped by
// a panel's edge, under a scroll bar), or another layer (a dialog) lies over it there. Nothing when
// the window gives the press to the target, to the control it is part of (a text of its button)
// or to what lies inside it.
std::optional<std::string> undelivered_press(Node& root, const WidgetStore& store, Rect screen, Node& target, Point p);
// What a press meant for `found` lands on: a text of a tooltip's tip (not drawn until the control it
// explains is hovered) stands for that control, the tooltip; anything else for itself.
Node& pressed_node(Node& root, const WidgetStore& store, Node& found);

class ViewHarness {
public:
    explicit ViewHarness(Element root, Size window = {1400, 900}, float default_text_size = 16);

    Node& root() { return root_.node(); }
    // By explicit id first, then by shown text; nullptr when absent.
    Node* find(std::string_view id_or_text);
    bool exists(std::string_view id_or_text) { return find(id_or_text) != nullptr; }
    // Screen rectangle of a node (scroll offsets and floating transforms applied).
    std::optional<Rect> rect(std::string_view id_or_text);

    // Pointer input at the centre of the element; returns what the widgets sent. A press the window
    // would not deliver there (see undelivered_press) is refused: nothing is sent, and
    // last_refusal() says why.
    std::vector<std::any> click_any(std::string_view id_or_text, MouseButton button = MouseButton::Left);
    const std::optional<std::string>& last_refusal() const { return refusal_; }
    std::vector<std::any> hover_any(std::string_view id_or_text);
    // What a text draws in its box, and the tip shown while the pointer rests on it.
    std::optional<std::string> drawn_text(std::string_view id_or_text);
    std::optional<std::string> hover_tip(std::string_view id_or_text);
    std::vector<std::any> input_any(const InputEvent& e);
    // Focuses a text input and types into it.
    std::vector<std::any> type_any(std::string_view id, std::string_view text);
    // Direct firing for widgets whose gesture is awkward to synthesise.
    std::vector<std::any> slide_any(std::string_view id, double value);
    std::vector<std::any> select_any(std::string_view id, std::size_t option);
    std::vector<std::any> submit_any(std::string_view id);

    template <class M>
    std::vector<M> click(std::string_view s) {
        return messages_of<M>(click_any(s));
    }
    template <class M>
    std::vector<M> type(std::string_view id, std::string_view t) {
        return messages_of<M>(type_any(id, t));
    }
    template <class M>
    std::vector<M> slide(std::string_view id, double v) {
        return messages_of<M>(slide_any(id, v));
    }
    template <class M>
    std::vector<M> select(std::string_view id, std::size_t i) {
        return messages_of<M>(select_any(id, i));
    }
    template <class M>
    std::vector<M> submit(std::string_view id) {
        return messages_of<M>(submit_any(id));
    }

    WidgetStore& widgets() { return store_; }

private:
    RouteContext ctx();
    std::vector<Placed> chain_of(std::string_view id_or_text);

    FixedTextMeasurer text_;
    Element root_;
    Size window_;
    float default_text_size_;
    WidgetStore store_;
    Router router_;
    std::optional<std::string> refusal_;
};

// Runs an application headless: real runtime, fake clock, input by position or element.
template <class State, class Message>
class AppDriver {
public:
    explicit AppDriver(Application<State, Message> app, Size window = {800, 600}) {
        auto program = make_program(std::move(app));
        program_ = program.get();
        RuntimeHooks hooks;
        hooks.now = [this] { return now_; };
        hooks.write_clipboard = [this](const std::string& s) { clipboard_ = s; };
        hooks.read_clipboard = [this]() -> std::optional<std::string> { return clipboard_; };
        hooks.open_url = [this](const std::string& url) { opened_urls_.push_back(url); };
        runtime_ = std::make_unique<Runtime>(std::move(program), text_, hooks, 16, 2);
        runtime_->start(window);
        // The window draws its first frame after running what its start queued, so nothing is
        // found or clicked in a tree no frame showed.
        pump();
    }

    const State& state() const { return program_->state(); }
    Runtime& runtime() { return *runtime_; }
    Node* find(std::string_view s) {
        Node* n = find_by_id(runtime_->tree(), s);
        return n ? n : find_by_text(runtime_->tree(), s);
    }
    std::optional<Point> centre(std::string_view s) {
        Node* n = find(s);
        if (!n) return std::nullopt;
        auto chain = locate(runtime_->tree(), n->path, runtime_->widgets(), {0, 0, 1e6f, 1e6f});
        if (chain.empty()) return std::nullopt;
        return chain.back().rect.center();
    }

    // Feeds input and runs what it caused.
    void input(const InputEvent& e) {
        runtime_->input(e);
        pump();
    }
    void move(Point p) { input(PointerMoved{p}); }
    void click(Point p, MouseButton b = MouseButton::Left) {
        input(PointerMoved{p});
        input(PointerPressed{p, b});
        input(PointerReleased{p, b});
    }
    // A click at the centre of the element, where the window shows it; false, and nothing pressed,
    // when it is not there or the window would not deliver the press to it (last_refusal() says why).
    bool click(std::string_view id_or_text) {
        refusal_.reset();
        Node* found = find(id_or_text);
        if (!found) return false;
        Node* n = &pressed_node(runtime_->tree(), runtime_->widgets(), *found);
        const Size w = runtime_->window();
        const Rect screen{0, 0, w.width, w.height};
        auto chain = locate(runtime_->tree(), n->path, runtime_->widgets(), screen);
        if (chain.empty()) return false;
        const Point c = chain.back().rect.center();
        if (auto why = undelivered_press(runtime_->tree(), runtime_->widgets(), screen, *n, c)) {
            refusal_ = std::string(id_or_text) + ": " + *why;
            std::fprintf(stderr, "click refused: %s\n", refusal_->c_str());
            return false;
        }
        click(c);
        return true;
    }
    const std::optional<std::string>& last_refusal() const { return refusal_; }
    void type(std::string_view text) { input(TextEntered{std::string(text)}); }
    // Files dropped onto the window together, delivered as the window loop delivers a drop.
    void drop(std::vector<std::string> paths) { input(FilesDropped{std::move(paths)}); }
    // What a text draws in its box, and the tip shown while the pointer rests on it.
    std::optional<std::string> drawn_text(std::string_view id_or_text) { return drawn_text_of(find(id_or_text), text_, 16); }
    std::optional<std::string> hover_tip(std::string_view id_or_text) {
        auto c = centre(id_or_text);
        if (!c) return std::nullopt;
        move(*c);
        return shown_tip(runtime_->tree(), runtime_->widgets(), text_, 16);
    }
    void key(std::int32_t k, Modifiers m = {}) {
        input(KeyPressed{k, m});
        input(KeyReleased{k, m});
    }
    void send(Message m) {
        runtime_->enqueue(std::any(std::move(m)));
        pump();
    }
    // Moves the fake clock and runs the timers that came due, one step at a time.
    void advance(std::chrono::milliseconds d, std::chrono::milliseconds step = std::chrono::milliseconds(1)) {
        auto end = now_ + d;
        while (now_ < end) {
            now_ = std::min(end, now_ + step);
            pump();
        }
    }
    // Waits for work posted from other threads (tasks, streams) and runs it.
    bool settle(std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) {
        if (!runtime_->wait_posted(timeout)) return false;
        pump();
        return true;
    }
    int pump() {
        int n = 0;
        while (runtime_->pump() && ++n < 16) {}
        return n;
    }
    const std::optional<std::string>& clipboard() const { return clipboard_; }
    // What the program asked the browser to open, in order (nothing is started).
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }

private:
    FixedTextMeasurer text_;
    Clock::time_point now_{};
    std::optional<std::string> clipboard_;
    std::vector<std::string> opened_urls_;
    std::optional<std::string> refusal_;
    detail::Program<State, Message>* program_ = nullptr;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace corvanta::ui::testing
