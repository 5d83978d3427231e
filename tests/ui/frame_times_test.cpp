// A UI frame over budget is logged at debug level with the part that took the time: the update of
// a named message or the view build. Frames within budget log nothing.
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <variant>

#include "common/log_capture.h"
#include "ui/application.h"
#include "ui/testing/harness.h"

namespace corvanta::ui {
namespace {

using namespace std::chrono_literals;

struct Quick {};
struct SlowUpdate {};
struct SlowView {};
using Msg = std::variant<Quick, SlowUpdate, SlowView>;

// Gives the names the test looks for in the log, as in "update of SlowUpdate". The last branch
// takes whatever is left, so a new message type would be reported as SlowView until it gets a
// branch of its own.
std::string describe(const Msg& m) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Quick>)
                return "Quick";
            else if constexpr (std::is_same_v<T, SlowUpdate>)
                return "SlowUpdate";
            else
                return "SlowView";
        },
        m);
}

struct St {
    bool slow_view = false;
};

Application<St, Msg> app() {
    Application<St, Msg> a;
    a.boot = [] { return std::pair{St{}, Task<Msg>::none()}; };
    a.update = [](St& s, Msg m) {
        if (std::holds_alternative<SlowUpdate>(m)) std::this_thread::sleep_for(70ms);
        // Assigned on every message, not just set, so the next message of another kind makes the
        // view fast again.
        s.slow_view = std::holds_alternative<SlowView>(m);
        return Task<Msg>::none();
    };
    a.view = [](const St& s) {
        if (s.slow_view) std::this_thread::sleep_for(70ms);
        return column({text("x")});
    };
    return a;
}

TEST(FrameTimes, ASlowFrameIsLoggedWithWhatTookItsTime) {
    testing::AppDriver<St, Msg> d(app());
    // Capture begins after the driver is built, so the counts below concern only the messages sent
    // from here on.
    test::LogCapture log;
    d.send(Quick{});
    EXPECT_TRUE(log.starting_with("slow UI frame").empty());

    d.send(SlowUpdate{});
    auto slow = log.starting_with("slow UI frame");
    ASSERT_EQ(slow.size(), 1u);
    EXPECT_EQ(slow[0].level, log::Level::Debug);
    EXPECT_NE(slow[0].message.find("update of SlowUpdate"), std::string::npos) << slow[0].message;

    d.send(SlowView{});
    slow = log.starting_with("slow UI frame");
    // The capture keeps earlier entries: the first is still the SlowUpdate frame, and the new one
    // is at index 1.
    ASSERT_EQ(slow.size(), 2u);
    EXPECT_NE(slow[1].message.find("view build"), std::string::npos) << slow[1].message;
    // Updating for SlowView only sets a flag and the 70 ms pass in the view, so the update must
    // not be blamed.
    EXPECT_EQ(slow[1].message.find("update of SlowView"), std::string::npos) << slow[1].message;
}

}  // namespace
}  // namespace corvanta::ui
