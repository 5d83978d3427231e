#pragma once
// Runs a driven program until a condition on its state holds: work posted from other threads
// (dialogs, tasks, file writes) is taken in, and the fake clock moves so timers and polls come due.
#include <chrono>

#include "ui/testing/harness.h"

namespace corvanta::testing {

// The bound of a wait on real work whose length grows with the machine's load: an encode, or the
// sample of one. It only ends a hang, as the time ctest gives each test does (its TIMEOUT); a
// busy machine that takes minutes over the work does not fail the test.
inline constexpr std::chrono::seconds kHangGuard{600};

template <class State, class Message, class Pred>
bool run_until(ui::testing::AppDriver<State, Message>& d, Pred done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    using namespace std::chrono_literals;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done(d.state())) return true;
        d.settle(20ms);
        d.advance(50ms, 10ms);
    }
    return done(d.state());
}

}  // namespace corvanta::testing
