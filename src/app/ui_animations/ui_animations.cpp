/*
 * Keeps eased and sprung values in one ordered map and advances them tick by tick. Plain keys and
 * (key, element) pairs share that map, the pair being packed into a longer text key that sorts
 * right after its prefix. The ease and spring calls all end in start, and the reads all go through
 * find, except running_under, which scans a range of keys. Each read of a value supplies its own
 * resting value for when the entry has gone.
 */
#include "app/ui_animations/ui_animations.h"

#include <cmath>

namespace corvanta::app {

namespace {
constexpr float kSettle = 0.002f;
constexpr float kEase = 0.24f;
constexpr float kSpringPull = 0.16f;
constexpr float kSpringKeep = 0.62f;
constexpr float kSameTarget = 1.19e-7f;
}  // namespace

std::string UiAnimations::element_key(std::string_view key, const AnimationItemId& id) {
    // The unit separator never occurs in a text key, so (key, id) cannot meet a plain key.
    std::string k(key);
    k.push_back('\x1f');
    // The id goes in as 16 raw bytes with an explicit length, since it may contain zero bytes.
    k.append(reinterpret_cast<const char*>(id.data()), id.size());
    return k;
}

// The pointer stays valid while other entries come and go, but not once tick removes this one.
const UiAnimation* UiAnimations::find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

bool UiAnimations::running_under(std::string_view key) const {
    // Keys sharing a prefix are neighbours in the map, so the scan starts at the first and stops
    // at the first mismatch. The check on the next byte matters: for "list", the key "listing"
    // shares the prefix but does not count.
    for (auto it = entries_.lower_bound(key); it != entries_.end() && it->first.starts_with(key); ++it)
        if (it->first.size() == key.size() || it->first[key.size()] == '\x1f') return true;
    return false;
}

float UiAnimations::value(std::string_view key) const { return value_or(key, 1.0f); }

float UiAnimations::value_or(std::string_view key, float target) const {
    const UiAnimation* a = find(key);
    return a ? a->value : target;
}

float UiAnimations::switch_value(std::string_view key, bool on) const { return value_or(key, on ? 1.0f : 0.0f); }

float UiAnimations::element_value_or(std::string_view key, const AnimationItemId& id, float target) const {
    const UiAnimation* a = find(element_key(key, id));
    // An entry heading for another target is ignored, so an element whose resting place has
    // changed is drawn there and not on an outdated course.
    return a && std::fabs(a->target - target) <= kSameTarget ? a->value : target;
}

// Unlike element_value_or, this shows the running value whatever its target is; `on` only matters
// without an entry.
float UiAnimations::element_switch_value(std::string_view key, const AnimationItemId& id, bool on) const {
    const UiAnimation* a = find(element_key(key, id));
    return a ? a->value : (on ? 1.0f : 0.0f);
}

std::optional<UiAnimation> UiAnimations::entry(std::string_view key) const {
    const UiAnimation* a = find(key);
    return a ? std::optional(*a) : std::nullopt;
}

void UiAnimations::start(std::string key, float target, float start, bool spring) {
    // try_emplace leaves an existing entry alone, so `start` counts only for a new key.
    auto [it, inserted] = entries_.try_emplace(std::move(key), UiAnimation{start, target, 0.0f, spring});
    if (!inserted) {
        it->second.target = target;
        it->second.spring = spring;
    }
}

void UiAnimations::ease_to(std::string_view key, float target, float s) { start(std::string(key), target, s, false); }
void UiAnimations::spring_to(std::string_view key, float target, float s) { start(std::string(key), target, s, true); }
void UiAnimations::ease_element_to(std::string_view key, const AnimationItemId& id, float target, float s) {
    start(element_key(key, id), target, s, false);
}
void UiAnimations::spring_element_to(std::string_view key, const AnimationItemId& id, float target, float s) {
    start(element_key(key, id), target, s, true);
}

void UiAnimations::tick() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        UiAnimation& a = it->second;
        if (a.spring) {
            // From 0 towards 1, the first tick gives velocity and value 0.0992; the second gives
            // velocity about 0.151 and value about 0.250.
            a.velocity = (a.velocity + kSpringPull * (a.target - a.value)) * kSpringKeep;
            a.value += a.velocity;
        } else {
            // From 0 towards 1 the value runs 0.24, 0.4224 and so on, with shrinking steps that do
            // not pass the target.
            a.value += kEase * (a.target - a.value);
        }
        const bool settled = std::fabs(a.target - a.value) <= kSettle && std::fabs(a.velocity) <= kSettle;
        if (settled || !std::isfinite(a.value) || !std::isfinite(a.velocity)) {
            // erase returns the next entry, so the loop advances by itself only when nothing was
            // removed.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace corvanta::app
