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
        Message* m = std::any_cast<Message>(&message);
        if (!m) {
            log::warn("corvanta::ui::runtime", "dropped a message of type {}", message.type().name());
            return {};
        }
        return std::move(app_.update(*state_, std::move(*m)).actions());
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
};
}  // namespace detail

template <class State, class Message>
std::unique_ptr<detail::Program<State, Message>> make_program(Application<State, Message> app) {
    return std::make_unique<detail::Program<State, Message>>(std::move(app));
}

}  // namespace corvanta::ui
