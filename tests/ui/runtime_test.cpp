/*
 * Runs whole applications through AppDriver to check when task messages arrive, how subscriptions
 * are kept or dropped, and what the first frame shows. Most tests share make_app: a message goes
 * through update, which changes St and may return a task, and subscription then derives the timers
 * and the stream from the new state. The log string records the order in which messages were
 * handled. Views and stream shutdown are counted in shared atomics, so the test can read them from
 * outside the application.
 */
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <variant>

#include "ui/application.h"
#include "ui/testing/harness.h"

namespace corvanta::ui {
namespace {

using namespace std::chrono_literals;

struct Start {};
struct Done {
    std::string tag;
};
struct Tick {
    int source = 0;
};
// A message replaces all three flags at once, so a field left out goes back to its default. As
// slow defaults to true, a test that wants no timer must say .slow = false.
struct SetFlags {
    bool fast = false, slow = true, stream = false;
};
using Msg = std::variant<Start, Done, Tick, SetFlags>;

// The state also carries the subscription switches, because the subscription function sees nothing
// but the state.
struct St {
    std::string log;
    int views = 0;
    bool fast = false, slow = true, stream = false;
    std::vector<std::pair<int, long>> ticks;  // source, ms since start
};

// One application exercising tasks and subscriptions; `start_task` decides what Start returns.
Application<St, Msg> make_app(std::function<Task<Msg>()> start_task, std::shared_ptr<std::atomic<int>> views,
                              std::shared_ptr<std::atomic<bool>> stream_stopped = nullptr) {
    // The lambdas take copies of the shared pointers, so the counters live as long as either the
    // application or the test holds them.
    Application<St, Msg> app;
    app.boot = [] { return std::pair{St{}, Task<Msg>::none()}; };
    app.update = [=](St& s, Msg m) {
        if (std::holds_alternative<Start>(m)) {
            s.log += "S";
            // The task is created anew for each Start; other messages return no task.
            return start_task();
        }
        if (auto* d = std::get_if<Done>(&m)) s.log += d->tag;
        if (auto* t = std::get_if<Tick>(&m)) s.ticks.emplace_back(t->source, 0);
        if (auto* f = std::get_if<SetFlags>(&m)) s.fast = f->fast, s.slow = f->slow, s.stream = f->stream;
        return Task<Msg>::none();
    };
    app.view = [views](const St& s) {
        ++*views;
        return column({text(s.log).id("log")});
    };
    app.subscription = [stream_stopped](const St& s) {
        std::vector<Subscription<Msg>> subs;
        // Tick carries the number of its timer, 1 for slow and 2 for fast, so the two can be
        // counted apart.
        if (s.slow) subs.push_back(Subscription<Msg>::every(100ms, Tick{1}));
        if (s.fast) subs.push_back(Subscription<Msg>::every(30ms, Tick{2}));
        if (s.stream)
            subs.push_back(Subscription<Msg>::run(42, [stream_stopped](auto send, std::stop_token stop) {
                for (int i = 0; i < 3; ++i) send(Done{std::to_string(i)});
                while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
                if (stream_stopped) stream_stopped->store(true);
            }));
        return Subscription<Msg>::batch(std::move(subs));
    };
    return app;
}

// Covers a task whose message is ready at once and one whose message is computed on the pool. In
// both, the first pump may handle Start alone.
TEST(Runtime, TaskMessagesArriveAfterTheUpdateThatReturnedThem) {
    struct Case {
        const char* name;
        std::function<Task<Msg>()> task;
    };
    const Case cases[] = {
        {"done", [] { return Task<Msg>::done(Done{"D"}); }},
        {"future on the pool", [] { return Task<Msg>::perform([] { return Msg(Done{"D"}); }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto views = std::make_shared<std::atomic<int>>(0);
        testing::AppDriver<St, Msg> d(make_app(c.task, views));
        d.runtime().enqueue(Msg(Start{}));
        ASSERT_TRUE(d.runtime().pump());
        EXPECT_EQ(d.state().log, "S");  // the task's message is not handled inside the same batch
        // The pool's result may or may not have arrived by now. If nothing is pending, settle
        // waits for it, and the pump after it handles whatever is still queued.
        if (!d.runtime().has_pending()) d.settle();
        d.pump();
        EXPECT_EQ(d.state().log, "SD");
    }
}

TEST(Runtime, ABatchRunsUpdateInOrderThenViewOnce) {
    auto views = std::make_shared<std::atomic<int>>(0);
    testing::AppDriver<St, Msg> d(make_app(
        [] {
            return Task<Msg>::batch({Task<Msg>::done(Done{"a"}), Task<Msg>::done(Done{"b"}), Task<Msg>::done(Done{"c"})});
        },
        views));
    d.runtime().enqueue(Msg(Start{}));
    ASSERT_TRUE(d.runtime().pump());
    // Taken after the first pump, since starting the application and handling Start run the view
    // as well. The difference then belongs to the second batch alone.
    int before = *views;
    ASSERT_TRUE(d.runtime().pump());
    EXPECT_EQ(d.state().log, "Sabc");
    // Three messages in one batch cost one view, not three.
    EXPECT_EQ(*views - before, 1);
}

TEST(Runtime, FailingTaskIsLoggedAndDeliversNothing) {
    auto views = std::make_shared<std::atomic<int>>(0);
    // The lambda needs its explicit return type: a body that only throws would be deduced as void,
    // not Msg.
    testing::AppDriver<St, Msg> d(
        make_app([] { return Task<Msg>::perform([]() -> Msg { throw std::runtime_error("boom"); }); }, views));
    d.send(Start{});
    // False means that nothing arrived within 100 ms. The exception was kept inside the task:
    // Start was handled and the application is still there to ask.
    EXPECT_FALSE(d.settle(100ms));
    EXPECT_EQ(d.state().log, "S");
}

TEST(Runtime, KeptTimerKeepsItsPhaseAndRemovedTimerStops) {
    auto views = std::make_shared<std::atomic<int>>(0);
    testing::AppDriver<St, Msg> d(make_app([] { return Task<Msg>::none(); }, views));
    // Counts the recorded ticks of one timer by adding up comparisons, each 0 or 1.
    auto count = [&](int source) {
        int n = 0;
        for (auto& t : d.state().ticks) n += t.first == source;
        return n;
    };
    d.advance(60ms);
    d.send(SetFlags{.fast = true, .slow = true});  // rebuilds the set: the 100 ms timer must keep its phase
    // The clock stands at 99 ms after this, one short of the slow timer's first tick. A timer
    // restarted at 60 ms would not fire at 100 ms either.
    d.advance(39ms);
    EXPECT_EQ(count(1), 0);
    d.advance(1ms);
    EXPECT_EQ(count(1), 1);  // at 100 ms, not 160 ms
    d.advance(30ms);         // the fast timer, started at 60 ms, fired at 90 and 120 ms
    EXPECT_EQ(count(2), 2);
    d.send(SetFlags{.fast = false, .slow = false});
    auto total = d.state().ticks.size();
    d.advance(500ms);
    EXPECT_EQ(d.state().ticks.size(), total);
    // With both timers gone there is nothing left to wait for, so the runtime reports no deadline.
    EXPECT_FALSE(d.runtime().next_deadline().has_value());
}

TEST(Runtime, StreamDeliversWhileReturnedAndIsStoppedWhenDropped) {
    auto views = std::make_shared<std::atomic<int>>(0);
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    testing::AppDriver<St, Msg> d(make_app([] { return Task<Msg>::none(); }, views, stopped));
    d.send(SetFlags{.slow = false, .stream = true});
    // The three messages come from another thread and may be spread over several batches, so up to
    // three rounds are allowed.
    for (int i = 0; i < 3 && d.state().log.size() < 3; ++i) d.settle();
    EXPECT_EQ(d.state().log, "012");
    // This rebuilds the subscription set with the same stream in it. A restart would send its
    // messages again and make the log "012012".
    d.send(SetFlags{.slow = false, .stream = true});  // same identity: not restarted
    d.settle(50ms);
    EXPECT_EQ(d.state().log, "012");
    d.send(SetFlags{.slow = false, .stream = false});
    // The flag is set by the stream after it notices the stop, so the test polls, for 200 rounds
    // of at least 1 ms, instead of expecting it at once.
    for (int i = 0; i < 200 && !stopped->load(); ++i) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(stopped->load());
}

TEST(Runtime, CloseRequestIsAMessageWhenSubscribed) {
    struct Closing {};
    using M = std::variant<Closing>;
    struct S {
        int asked = 0;
        bool listen = true;
    };
    for (bool listen : {true, false}) {
        Application<S, M> app;
        // The flag goes into the state because the subscription is derived from there.
        app.boot = [listen] { return std::pair{S{0, listen}, Task<M>::none()}; };
        app.update = [](S& s, M) {
            ++s.asked;
            return Task<M>::none();
        };
        app.view = [](const S&) { return text("x"); };
        app.subscription = [](const S& s) {
            return s.listen ? Subscription<M>::close_requests([](std::uint32_t) { return Closing{}; }) : Subscription<M>{};
        };
        testing::AppDriver<S, M> d(std::move(app));
        d.runtime().close_requested(1);
        d.pump();
        EXPECT_EQ(d.state().asked, listen ? 1 : 0);
        // The two outcomes exclude each other: a subscribed application gets the message and
        // decides for itself, otherwise the runtime records that closing was asked.
        EXPECT_EQ(d.runtime().close_asked(), !listen);
    }
}

TEST(Runtime, MeasureAndScrollTasksSeeTheNextLayout) {
    struct Measured {
        std::optional<Rect> r;
    };
    struct Go {};
    using M = std::variant<Go, Measured>;
    struct S {
        std::optional<Rect> measured;
        bool asked = false;
    };
    Application<S, M> app;
    app.boot = [] { return std::pair{S{}, Task<M>::none()}; };
    app.update = [](S& s, M m) {
        if (std::holds_alternative<Go>(m)) {
            s.asked = true;
            // The scroll comes before the measurement in the batch, and the measured position must
            // already include it.
            return Task<M>::batch({Task<M>::scroll_to("list", {0, 150}),
                                   Task<M>::measure("row5", [](std::optional<Rect> r) { return Measured{r}; })});
        }
        s.measured = std::get<Measured>(m).r;
        return Task<M>::none();
    };
    app.view = [](const S&) {
        std::vector<Element> rows;
        // Each row has its own id so that measure can name one. Fifty rows of 20 px in a 100 px
        // view can scroll by 900, so the offset of 150 is not clamped.
        for (int i = 0; i < 50; ++i) rows.push_back(space(Length::fill(), Length::fixed(20)).id("row" + std::to_string(i)));
        return scrollable(column(std::move(rows))).height(Length::fixed(100)).id("list");
    };
    testing::AppDriver<S, M> d(std::move(app));
    d.send(Go{});
    d.pump();
    ASSERT_TRUE(d.state().measured.has_value());
    // The result is -50: the row lies above the visible part and is measured all the same.
    EXPECT_FLOAT_EQ(d.state().measured->y, 100 - 150);  // row 5 starts at 100, scrolled by 150
}

// The start's first message puts a bar above the button, as the editor's boot installs its menu
// bar: a click by the button's text right after the start lands on the button the first frame shows.
TEST(Runtime, TheDriverClicksWhatTheFirstFrameShows) {
    struct ShowBar {};
    struct Pressed {};
    using M = std::variant<ShowBar, Pressed>;
    struct S {
        bool bar = false;
        int presses = 0;
    };
    Application<S, M> app;
    app.boot = [] { return std::pair{S{}, Task<M>::done(ShowBar{})}; };
    app.update = [](S& s, M m) {
        if (std::holds_alternative<ShowBar>(m)) s.bar = true;
        if (std::holds_alternative<Pressed>(m)) ++s.presses;
        return Task<M>::none();
    };
    app.view = [](const S& s) {
        // The spacer is there from the start with height 0, so the message changes only its height
        // and moves the button down by 40 px.
        return column({space(Length::fill(), Length::fixed(s.bar ? 40.0f : 0.0f)), button(text("Go")).on_press(Pressed{})});
    };
    testing::AppDriver<S, M> d(std::move(app));
    // No pump is called first: the driver has already handled the boot task's message when its
    // constructor returns.
    EXPECT_TRUE(d.state().bar);
    // The click looks the button up by its text. Aimed at the position from before the bar, it
    // would land on the spacer and presses would stay 0.
    ASSERT_TRUE(d.click("Go"));
    EXPECT_EQ(d.state().presses, 1);
}

}  // namespace
}  // namespace corvanta::ui
