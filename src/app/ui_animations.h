#pragma once
// Running view animations (sidebars, drawers, switches, list reordering) under text keys. Each
// entry springs towards its target; the views read `value`.
#include <map>
#include <optional>
#include <string>

namespace corvanta::app {

struct UiAnimation {
    float value = 0;
    float target = 0;
    float velocity = 0;
};

class UiAnimations {
public:
    // Retargets the animation under `key`, or starts it at `start` when there is none.
    void animate_to(const std::string& key, float target, float start);
    // Starts or retargets a reordering animation (the list's second map).
    void animate_reorder_to(const std::string& key, float target, float start);
    // One 16 ms step of every entry; an entry within 0.002 of its target and slower than 0.002
    // is set to the target and removed.
    void tick();

    bool is_running() const { return !options_.empty() || !reorders_.empty(); }
    std::optional<float> value(const std::string& key) const;

private:
    std::map<std::string, UiAnimation> options_;
    std::map<std::string, UiAnimation> reorders_;
};

}  // namespace corvanta::app
