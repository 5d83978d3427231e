#pragma once
// An application: state, message type and the six callbacks the runtime calls on the UI thread.
//
//   ui::Application<State, Message> app;
//   app.boot = [] { return std::pair{State{}, ui::Task<Message>::none()}; };
//   app.update = [](State& s, Message m) { ...; return ui::Task<Message>::none(); };
//   app.view = [](const State& s) { return ui::column({...}); };
//   return ui::run(std::move(app), ui::AppSettings{}) ? 0 : 1;
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <variant>

#include "core/log.h"
#include "ui/element.h"
#include "ui/runtime.h"
#include "ui/subscription.h"
#include "ui/task.h"
#include "ui/theme.h"

namespace corvanta::ui {

template <class State, class Message>
struct Application {
    std::function<std::pair<State, Task<Message>>()> boot;
    std::function<Task<Message>(State&, Message)> update;
    std::function<Element(const State&)> view;
    std::function<Subscription<Message>(const State&)> subscription;  // optional
    std::function<std::string(const State&)> title;                   // optional
    std::function<Theme(const State&)> theme;                         // optional
};

namespace detail {
// Widgets carry whatever type the view gave them: the message itself or, when the message type is
// a std::variant, one of its alternatives.
template <class Message>
struct MessageFromAny {
    static Message* direct(std::any& a) { return std::any_cast<Message>(&a); }
    static std::optional<Message> convert(std::any& a) {
        if (Message* m = direct(a)) return std::move(*m);
        return std::nullopt;
    }
};
template <class... Ts>
struct MessageFromAny<std::variant<Ts...>> {
    using Message = std::variant<Ts...>;
    static std::optional<Message> convert(std::any& a) {
        if (Message* m = std::any_cast<Message>(&a)) return std::move(*m);
        std::optional<Message> out;
        ((out ? void() : [&] {
            if (Ts* t = std::any_cast<Ts>(&a)) out.emplace(std::in_place_type<Ts>, std::move(*t));
        }()), ...);
        return out;
    }
};

template <class State, class Message>
class Program final : public ProgramInterface {
public:
    explicit Program(Application<State, Message> app) : app_(std::move(app)) {}

    std::vector<TaskAction> boot() override {
        auto [state, task] = app_.boot();
        state_.emplace(std::move(state));
        return std::move(task.actions());
    }
    std::vector<TaskAction> update(std::any message) override {
        std::optional<Message> m = MessageFromAny<Message>::convert(message);
        if (!m) {
            log::warn("corvanta::ui::runtime", "dropped a message of type {}", message.type().name());
            return {};
        }
        auto actions = std::move(app_.update(*state_, std::move(*m)).actions());
        last_ = std::move(m);  // moved from, still telling which message it was
        return actions;
    }
    std::string last_update_name() const override {
        if (!last_) return "a message";
        if constexpr (requires(const Message& x) { describe(x); })
            return std::string(describe(*last_));
        else
            return typeid(Message).name();
    }
    Element view() override { return app_.view(*state_); }
    std::vector<SubRecipe> subscriptions() override {
        if (!app_.subscription) return {};
        return std::move(app_.subscription(*state_).recipes());
    }
    std::string title() override { return app_.title ? app_.title(*state_) : std::string("Corvanta"); }
    Theme theme() override { return app_.theme ? app_.theme(*state_) : Theme{}; }
    const State& state() const { return *state_; }

private:
    Application<State, Message> app_;
    std::optional<State> state_;
    std::optional<Message> last_;
};
}  // namespace detail

template <class State, class Message>
std::unique_ptr<detail::Program<State, Message>> make_program(Application<State, Message> app) {
    return std::make_unique<detail::Program<State, Message>>(std::move(app));
}

}  // namespace corvanta::ui
