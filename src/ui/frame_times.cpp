/*
 * Turns the collected times of one UI frame into a single debug line once their total exceeds the
 * budget.
 */
#include "ui/frame_times.h"

#include <fmt/format.h>

#include "core/log.h"

namespace corvanta::ui {

namespace {
constexpr const char* kTarget = "corvanta::ui::frame";

long long whole_ms(FrameTimes::Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }
}  // namespace

void FrameTimes::log_if_slow() const {
    if (total_ <= kBudget) return;
    std::string parts;
    for (const auto& [name, took] : parts_) {
        if (!parts.empty()) parts += ", ";
        parts += fmt::format("{} {} ms", name, whole_ms(took));
    }
    // The listed parts can add up to less than the total, which also counts the unnamed short
    // ones.
    log::debug(kTarget, "slow UI frame: {} ms ({})", whole_ms(total_), parts);
}

}  // namespace corvanta::ui
