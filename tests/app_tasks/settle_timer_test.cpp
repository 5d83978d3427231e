#include "app/tasks/settle_timer.h"

#include <gtest/gtest.h>
#include <variant>

#include "ui/element.h"
#include "ui/testing/harness.h"

namespace corvanta::app::tasks {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Moved {};
struct Settled {};
using Msg = std::variant<Moved, Settled>;

struct State {
    int settled = 0;
};

TEST(SettleTimer, MessageArrivesAfter350msOnTheRuntimeTimer) {
    ui::Application<State, Msg> app;
    app.boot = [] { return std::make_pair(State{}, ui::Task<Msg>::none()); };
    app.update = [](State& s, Msg m) -> ui::Task<Msg> {
        if (std::holds_alternative<Moved>(m)) return settle_timer<Msg>(Settled{});
        ++s.settled;
        return {};
    };
    app.view = [](const State&) { return ui::text("x"); };
    ui::testing::AppDriver<State, Msg> d(std::move(app));
    d.send(Moved{});
    d.advance(349ms);
    EXPECT_EQ(d.state().settled, 0);
    d.advance(1ms);
    EXPECT_EQ(d.state().settled, 1);
}

TEST(SettleWindow, OneUndoStepPerGesture) {
    SettleWindow<int, Clock::time_point> w;
    Clock::time_point t0{};
    int snapshots = 0;
    // Three movements 100 ms apart, each followed by its own timer 350 ms later.
    for (int i = 0; i < 3; ++i) snapshots += w.moved(1, t0 + i * 100ms);
    EXPECT_EQ(snapshots, 1);
    EXPECT_FALSE(w.settled(t0 + 350ms));  // the first timer fires early: the slider moved since
    EXPECT_FALSE(w.settled(t0 + 450ms));
    EXPECT_TRUE(w.settled(t0 + 550ms));
    // 500 ms after the last movement: a new gesture.
    snapshots += w.moved(1, t0 + 700ms);
    EXPECT_EQ(snapshots, 2);
    // Another element's slider opens its own window.
    EXPECT_TRUE(w.moved(2, t0 + 710ms));
}

}  // namespace
}  // namespace corvanta::app::tasks
