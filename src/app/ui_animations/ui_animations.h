#pragma once
// Running view animations (drawers, switches, choices, list reordering) under text keys, or
// under a text key and an element id. Handlers start them, the 16 ms animation tick advances them,
// and the views read the running value; a settled entry is removed, so a lookup then answers the
// caller's resting value.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace corvanta::app {

struct UiAnimation {
    float value = 0;
    float target = 0;
    float velocity = 0;
    bool spring = false;  // else eased
};

using AnimationItemId = std::array<std::uint8_t, 16>;

class UiAnimations {
public:
    // ---- reads -------------------------------------------------------------------------------
    // The running value, or 1.0 without an entry.
    [[nodiscard]] float value(std::string_view key) const;
    // The running value, or `target` without an entry (a segmented control passes its index).
    [[nodiscard]] float value_or(std::string_view key, float target) const;
    // The running value, or 1 for an option that is on and 0 for one that is off.
    [[nodiscard]] float switch_value(std::string_view key, bool on) const;
    // The running value of (key, id) when its target equals `target` (within 1.19e-7), else target.
    [[nodiscard]] float element_value_or(std::string_view key, const AnimationItemId& id, float target) const;
    [[nodiscard]] float element_switch_value(std::string_view key, const AnimationItemId& id, bool on) const;
    [[nodiscard]] std::optional<UiAnimation> entry(std::string_view key) const;
    // Whether an animation runs under `key`, for the key itself or for any element.
    [[nodiscard]] bool running_under(std::string_view key) const;

    // ---- starts: create or retarget; a running entry keeps its value, a new one begins at start --
    // Eased: every tick moves 0.24 of the remaining distance.
    void ease_to(std::string_view key, float target, float start);
    // Spring: velocity = (velocity + 0.16 (target - value)) 0.62, then value += velocity.
    void spring_to(std::string_view key, float target, float start);
    void ease_element_to(std::string_view key, const AnimationItemId& id, float target, float start);
    void spring_element_to(std::string_view key, const AnimationItemId& id, float target, float start);

    // One tick of every entry; an entry within 0.002 of its target and slower than 0.002 is set
    // to the target and removed.
    void tick();

    bool is_running() const { return !entries_.empty(); }

private:
    void start(std::string key, float target, float start, bool spring);
    const UiAnimation* find(std::string_view key) const;
    static std::string element_key(std::string_view key, const AnimationItemId& id);

    std::map<std::string, UiAnimation, std::less<>> entries_;
};

}  // namespace corvanta::app
