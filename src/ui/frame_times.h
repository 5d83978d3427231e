#pragma once
// Where the time of one UI frame went: the updates of its messages, the view build, the draw.
// A frame over budget is logged at debug level with its parts, so a stall names its cause.
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace corvanta::ui {

class FrameTimes {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kBudget{50};

    // Adds the time since `started` as one part; `name()` is asked only for a part long enough
    // to be worth naming.
    template <class Name>
    void add(Clock::time_point started, Name&& name) {
        const auto took = Clock::now() - started;
        total_ += took;
        if (took >= kWorthNaming) parts_.emplace_back(std::string(name()), took);
    }
    [[nodiscard]] Clock::duration total() const { return total_; }
    // "slow UI frame: 73 ms (update of Project(SaveProject) 61 ms, view build 10 ms)" when over budget.
    void log_if_slow() const;

private:
    static constexpr std::chrono::milliseconds kWorthNaming{2};
    Clock::duration total_{};
    std::vector<std::pair<std::string, Clock::duration>> parts_;
};

}  // namespace corvanta::ui
