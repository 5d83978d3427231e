/*
 * Moves keyed values towards their targets with a damped spring. Starting calls only record an
 * entry, tick advances both maps by a fixed step, and value reads the current position. Entries
 * vanish once they settle, so a missing value means the caller should draw the resting state.
 */
#include "app/ui_animations.h"

#include <cmath>

namespace corvanta::app {

namespace {
// A slightly under-damped spring stepped at the 16 ms tick.
constexpr float kStiffness = 170.0f;
constexpr float kDamping = 26.0f;
constexpr float kStep = 0.016f;
constexpr float kSettle = 0.002f;

void start_or_retarget(std::map<std::string, UiAnimation>& map, const std::string& key, float target, float start) {
    // For a running entry `start` is ignored, and value and velocity carry on, so a change of
    // direction shows no jump.
    auto [it, inserted] = map.try_emplace(key, UiAnimation{start, target, 0.0f});
    if (!inserted) it->second.target = target;
}

void step(std::map<std::string, UiAnimation>& map) {
    for (auto it = map.begin(); it != map.end();) {
        UiAnimation& a = it->second;
        const float force = kStiffness * (a.target - a.value) - kDamping * a.velocity;
        // Velocity is updated before the value, and the value uses the new velocity. From 0
        // towards 1 at rest, the force is 170, the velocity 2.72 and the value 0.04352.
        a.velocity += force * kStep;
        a.value += a.velocity * kStep;
        // Being near the target is not enough, since a spring can pass it at speed. A non-finite
        // entry is dropped, as it could never settle.
        if (!std::isfinite(a.value) || !std::isfinite(a.velocity) ||
            (std::fabs(a.target - a.value) <= kSettle && std::fabs(a.velocity) <= kSettle)) {
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}
}  // namespace

void UiAnimations::animate_to(const std::string& key, float target, float start) {
    start_or_retarget(options_, key, target, start);
}

void UiAnimations::animate_reorder_to(const std::string& key, float target, float start) {
    start_or_retarget(reorders_, key, target, start);
}

void UiAnimations::tick() {
    step(options_);
    step(reorders_);
}

// When both maps hold the key, the option animation wins over the reordering one.
std::optional<float> UiAnimations::value(const std::string& key) const {
    if (auto it = options_.find(key); it != options_.end()) return it->second.value;
    if (auto it = reorders_.find(key); it != reorders_.end()) return it->second.value;
    return std::nullopt;
}

}  // namespace corvanta::app
