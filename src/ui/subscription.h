#pragma once
// Event sources an application keeps running. After every batch the application returns its full
// set; a source whose identity is returned again keeps running (timers keep their phase, streams
// their thread), new ones start and missing ones stop.
#include <any>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "ui/input.h"

namespace corvanta::ui {

using Clock = std::chrono::steady_clock;

// A key as keyboard listeners see it.
struct KeyEvent {
    bool pressed = true;
    std::int32_t key = 0;
    Modifiers modifiers{};
    bool repeat = false;
    std::string text{};               // the character a printable key types
    bool text_input_focused = false;  // a text input has the keyboard
    bool pointer_captured = false;    // a widget holds a press (a drag is under way)
};

// Hands messages from a stream's thread to the UI thread.
class StreamSender {
public:
    explicit StreamSender(std::function<void(std::any)> post) : post_(std::move(post)) {}
    void send_any(std::any m) const { post_(std::move(m)); }

private:
    std::function<void(std::any)> post_;
};

namespace detail {
struct SubRecipe {
    enum class Kind { Timer, Keyboard, Events, CloseRequest, Resize, Frames, Stream };
    Kind kind = Kind::Timer;
    std::string key;  // identity within its kind (with the period for timers)
    Clock::duration period{};
    std::function<std::any()> tick;
    std::function<std::optional<std::any>(const KeyEvent&)> on_key;
    std::function<std::optional<std::any>(const InputEvent&)> on_event;
    std::function<std::any(std::uint32_t)> on_close;
    std::function<std::any(float, float)> on_resize;
    std::function<std::any(Clock::time_point)> on_frame;
    std::function<void(const StreamSender&, std::stop_token)> stream;
    std::function<std::any(std::any)> map;
};
}  // namespace detail

template <class M>
class Subscription {
public:
    Subscription() = default;
    static Subscription none() { return {}; }
    static Subscription batch(std::vector<Subscription> subs) {
        Subscription s;
        for (auto& x : subs)
            for (auto& r : x.recipes_) s.recipes_.push_back(std::move(r));
        return s;
    }
    // A periodic timer. Timers with the same period and key are told apart by their order in the set.
    static Subscription every(std::chrono::milliseconds period, M m, std::string key = {}) {
        auto r = recipe(detail::SubRecipe::Kind::Timer, std::move(key));
        r.period = period;
        r.tick = [m = std::move(m)] { return std::any(m); };
        return one(std::move(r));
    }
    // Key presses and releases; `f` returns std::optional<M>.
    template <class F>
    static Subscription keyboard(F f, std::string key = {}) {
        auto r = recipe(detail::SubRecipe::Kind::Keyboard, std::move(key));
        r.on_key = [f = std::move(f)](const KeyEvent& e) -> std::optional<std::any> {
            auto m = f(e);
            if (!m) return std::nullopt;
            return std::any(std::move(*m));
        };
        return one(std::move(r));
    }
    // Every runtime event (pointer, wheel, keys, focus); `f` returns std::optional<M>.
    template <class F>
    static Subscription events(F f, std::string key = {}) {
        auto r = recipe(detail::SubRecipe::Kind::Events, std::move(key));
        r.on_event = [f = std::move(f)](const InputEvent& e) -> std::optional<std::any> {
            auto m = f(e);
            if (!m) return std::nullopt;
            return std::any(std::move(*m));
        };
        return one(std::move(r));
    }
    // The window's close button: the window stays open; the application decides.
    template <class F>
    static Subscription close_requests(F f) {
        auto r = recipe(detail::SubRecipe::Kind::CloseRequest);
        r.on_close = [f = std::move(f)](std::uint32_t id) { return std::any(M(f(id))); };
        return one(std::move(r));
    }
    template <class F>
    static Subscription resizes(F f) {
        auto r = recipe(detail::SubRecipe::Kind::Resize);
        r.on_resize = [f = std::move(f)](float w, float h) { return std::any(M(f(w, h))); };
        return one(std::move(r));
    }
    // One message per presented frame while present.
    template <class F>
    static Subscription frames(F f) {
        auto r = recipe(detail::SubRecipe::Kind::Frames);
        r.on_frame = [f = std::move(f)](Clock::time_point t) { return std::any(M(f(t))); };
        return one(std::move(r));
    }
    // A background job identified by `hash`: runs on its own thread while returned, sends messages
    // through `send(M)`; `stop` is requested when it is no longer returned.
    template <class F>
    static Subscription run(std::uint64_t hash, F job) {
        auto r = recipe(detail::SubRecipe::Kind::Stream, std::to_string(hash));
        r.stream = [job = std::move(job)](const StreamSender& s, std::stop_token stop) {
            job([&s](M m) { s.send_any(std::any(std::move(m))); }, stop);
        };
        return one(std::move(r));
    }

    template <class N, class F>
    Subscription<N> map(F f) && {
        Subscription<N> out;
        std::function<std::any(std::any)> wrap = [f](std::any m) {
            if (const M* in = std::any_cast<M>(&m)) return std::any(N(f(*in)));
            return m;
        };
        for (auto& r : recipes_) {
            auto inner = std::move(r.map);
            r.map = [inner, wrap](std::any m) { return wrap(inner ? inner(std::move(m)) : std::move(m)); };
            out.recipes().push_back(std::move(r));
        }
        return out;
    }

    std::vector<detail::SubRecipe>& recipes() { return recipes_; }
    const std::vector<detail::SubRecipe>& recipes() const { return recipes_; }

private:
    static detail::SubRecipe recipe(detail::SubRecipe::Kind kind, std::string key = {}) {
        detail::SubRecipe r;
        r.kind = kind;
        r.key = std::move(key);
        return r;
    }
    static Subscription one(detail::SubRecipe r) {
        Subscription s;
        s.recipes_.push_back(std::move(r));
        return s;
    }
    std::vector<detail::SubRecipe> recipes_;
};

}  // namespace corvanta::ui
