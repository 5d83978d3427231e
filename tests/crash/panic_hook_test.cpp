#include "crash/panic_hook.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <thread>

#include "child_process.h"
#include "core/task_pool.h"
#include "logging/capture_sink.h"

namespace corvanta::crash {
namespace {

TEST(PanicHook, WorkerPanicPrintsBlockAndPoolGoesOn) {
    auto result = testing::run_child([] {
        install_panic_hook();
        std::atomic<bool> after{false};
        {
            TaskPool pool(1, "panicky");
            pool.spawn([] { panic("worker lost its invariant"); });
            pool.spawn([&] { after = true; });
        }
        ::_exit(after ? 0 : 3);
    });
    EXPECT_TRUE(result.exited_with(0)) << result.stderr_text;
    const std::string& err = result.stderr_text;
    EXPECT_NE(err.find("\n========================================\nPANIC at "), std::string::npos) << err;
    EXPECT_NE(err.find("panic_hook_test.cpp:"), std::string::npos);
    EXPECT_NE(err.find("Message: worker lost its invariant\n========================================\n\n"), std::string::npos);
}

TEST(PanicHook, UncaughtPanicOnThreadTerminates) {
    auto result = testing::run_child([] {
        install_panic_hook();
        std::thread([] { panic("nobody catches this"); }).join();
    });
    EXPECT_TRUE(result.killed_by(SIGABRT));
    EXPECT_NE(result.stderr_text.find("Message: nobody catches this"), std::string::npos) << result.stderr_text;
}

struct BacktraceCase {
    const char* variable;  // nullptr: unset
    bool backtrace;
};

TEST(PanicHook, BacktraceFollowsVariable) {
    for (BacktraceCase c : {BacktraceCase{nullptr, true}, BacktraceCase{"0", false}, BacktraceCase{"full", true}}) {
        auto result = testing::run_child([&] {
            if (c.variable)
                ::setenv(kBacktraceVariable, c.variable, 1);
            else
                ::unsetenv(kBacktraceVariable);
            testing::ScopedCapture capture;
            install_panic_hook();
            panic_hook(PanicInfo{std::string_view("m"), std::nullopt});
            bool event = false;
            for (const auto& e : capture.events()) event = event || e.message == "[PANIC] Backtrace";
            ::_exit(event ? 10 : 11);
        });
        EXPECT_EQ(result.stderr_text.find("Backtrace:\n") != std::string::npos, c.backtrace) << result.stderr_text;
        EXPECT_TRUE(result.exited_with(c.backtrace ? 10 : 11)) << (c.variable ? c.variable : "unset");
    }
}

TEST(PanicHook, LogsWarningAndChainsToPreviousHook) {
    std::vector<std::string> previous_calls;
    set_panic_hook([&](const PanicInfo& info) { previous_calls.push_back(info.message ? std::string(*info.message) : "?"); });
    testing::ScopedCapture capture;
    install_panic_hook();
    install_panic_hook();  // twice must not loop
    report_escaped_exception(std::make_exception_ptr(42));
    EXPECT_THROW(panic("text payload"), Panic);

    std::vector<std::pair<std::string, std::string>> panics;
    for (const auto& e : capture.events())
        if (e.message == "[PANIC] Application panicked!") {
            EXPECT_EQ(e.level, log::Level::Warn);
            panics.emplace_back(e.field("location"), e.field("message"));
        }
    ASSERT_EQ(panics.size(), 2u);
    EXPECT_EQ(panics[0], std::make_pair(std::string("unknown location"), std::string("Unknown panic payload")));
    EXPECT_NE(panics[1].first.find("panic_hook_test.cpp:"), std::string::npos);
    EXPECT_EQ(panics[1].second, "text payload");
    EXPECT_EQ(previous_calls, (std::vector<std::string>{"?", "text payload"}));
    set_panic_hook(nullptr);
}

}  // namespace
}  // namespace corvanta::crash
