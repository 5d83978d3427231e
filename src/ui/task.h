#pragma once
// Follow-up work an update returns. A task's message always arrives in a later batch, after the
// update that returned it has finished.
#include <any>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ui/geometry.h"

namespace corvanta::ui {

namespace detail {
struct TaskAction {
    enum class Kind { Emit, Future, After, CloseWindow, ClipboardWrite, ScrollTo, ScrollBy, Measure, Focus, OpenUrl };
    Kind kind = Kind::Emit;
    std::any message;                              // Emit, After
    std::function<std::optional<std::any>()> job;  // Future: runs on the blocking pool
    std::chrono::milliseconds delay{0};            // After
    std::string target;                            // widget id (ScrollTo/By, Measure, Focus)
    std::string text;                              // ClipboardWrite, OpenUrl
    Point offset;                                  // ScrollTo (absolute), ScrollBy (relative)
    std::function<std::any(std::optional<Rect>)> on_measure;
    bool own_thread = false;                          // Future: on a thread started for this task alone
    std::function<std::any(std::string)> on_failure;  // Future: the message for a job that threw
    bool holds_window = false;                        // Future: shows a dialog; the window waits for it

    // Wraps every message this action may produce.
    void map(const std::function<std::any(std::any)>& f);
};
}  // namespace detail

template <class M>
class Task {
public:
    Task() = default;
    static Task none() { return {}; }
    // The message, delivered in the next batch.
    static Task done(M m) {
        auto a = act(detail::TaskAction::Kind::Emit);
        a.message = std::any(std::move(m));
        return one(std::move(a));
    }
    // Runs `f` on the blocking pool. `f` returns M, or std::optional<M> (nothing: no message).
    template <class F>
    static Task perform(F f) {
        auto a = act(detail::TaskAction::Kind::Future);
        a.job = [f = std::move(f)]() -> std::optional<std::any> {
            if constexpr (std::is_same_v<std::invoke_result_t<F>, std::optional<M>>) {
                auto r = f();
                if (!r) return std::nullopt;
                return std::any(std::move(*r));
            } else {
                return std::any(M(f()));
            }
        };
        return one(std::move(a));
    }
    // Like perform, on a thread of its own (for work that blocks for a long time, such as a dialog).
    template <class F>
    static Task perform_on_thread(F f) {
        Task t = perform(std::move(f));
        t.actions_.back().own_thread = true;
        return t;
    }
    // Like perform_on_thread for a job that must answer exactly once: when `f` throws, the message
    // is `on_failure(the failure text)`.
    template <class F, class G>
    static Task perform_on_thread(F f, G on_failure) {
        Task t = perform_on_thread(std::move(f));
        t.actions_.back().on_failure = [g = std::move(on_failure)](std::string text) { return std::any(M(g(std::move(text)))); };
        return t;
    }
    // The job shows a dialog of its own (a file chooser, a colour chooser): while it runs the
    // window takes no clicks, wheel turns or keys, as under a dialog that belongs to the window.
    Task holding_window() && {
        for (auto& a : actions_)
            if (a.kind == detail::TaskAction::Kind::Future) a.holds_window = true;
        return std::move(*this);
    }
    // The message after `delay` on the runtime's timer.
    static Task after(std::chrono::milliseconds delay, M m) {
        auto a = act(detail::TaskAction::Kind::After);
        a.message = std::any(std::move(m));
        a.delay = delay;
        return one(std::move(a));
    }
    static Task batch(std::vector<Task> tasks) {
        Task t;
        for (auto& x : tasks)
            for (auto& a : x.actions_) t.actions_.push_back(std::move(a));
        return t;
    }
    static Task close_window() { return one(act(detail::TaskAction::Kind::CloseWindow)); }
    static Task write_clipboard(std::string text) {
        return one(act(detail::TaskAction::Kind::ClipboardWrite, {}, std::move(text)));
    }
    static Task open_url(std::string url) { return one(act(detail::TaskAction::Kind::OpenUrl, {}, std::move(url))); }
    // Scrollable with explicit id: to an absolute offset, or by a delta (both clamped).
    static Task scroll_to(std::string id, Point offset) {
        auto a = act(detail::TaskAction::Kind::ScrollTo, std::move(id));
        a.offset = offset;
        return one(std::move(a));
    }
    static Task scroll_by(std::string id, Point delta) {
        auto a = act(detail::TaskAction::Kind::ScrollBy, std::move(id));
        a.offset = delta;
        return one(std::move(a));
    }
    // Focuses the text input with this id.
    static Task focus(std::string id) { return one(act(detail::TaskAction::Kind::Focus, std::move(id))); }
    // The on-screen bounds of the widget with this id after the next view (nothing when absent).
    template <class F>
    static Task measure(std::string id, F f) {
        auto a = act(detail::TaskAction::Kind::Measure, std::move(id));
        a.on_measure = [f = std::move(f)](std::optional<Rect> r) { return std::any(M(f(r))); };
        return one(std::move(a));
    }

    // A task of another message type, each message wrapped by `f`.
    template <class N, class F>
    Task<N> map(F f) && {
        Task<N> out;
        std::function<std::any(std::any)> wrap = [f](std::any m) {
            if (const M* in = std::any_cast<M>(&m)) return std::any(N(f(*in)));
            return m;
        };
        for (auto& a : actions_) {
            a.map(wrap);
            out.actions().push_back(std::move(a));
        }
        return out;
    }

    bool is_none() const { return actions_.empty(); }
    std::vector<detail::TaskAction>& actions() { return actions_; }
    const std::vector<detail::TaskAction>& actions() const { return actions_; }

private:
    static detail::TaskAction act(detail::TaskAction::Kind kind, std::string target = {}, std::string text = {}) {
        detail::TaskAction a;
        a.kind = kind;
        a.target = std::move(target);
        a.text = std::move(text);
        return a;
    }
    static Task one(detail::TaskAction a) {
        Task t;
        t.actions_.push_back(std::move(a));
        return t;
    }
    std::vector<detail::TaskAction> actions_;
};

}  // namespace corvanta::ui
