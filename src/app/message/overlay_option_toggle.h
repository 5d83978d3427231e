#pragma once
// Which per-element flag the inspector's ToggleOverlayOption message flips.
#include <cstdint>
#include <string_view>

namespace corvanta::app {

enum class OverlayOptionToggle : std::uint8_t {
    Decimal = 0,
    DualUnits = 1,
    Background = 2,
    BoldLabels = 3,
    IconLabels = 4,
    Snap = 5
};

// The undo label of flipping the option ("Toggle Decimal" ...); empty for a value out of range.
constexpr std::string_view undo_label(OverlayOptionToggle option) {
    constexpr std::string_view labels[] = {"Toggle Decimal",     "Toggle Dual Units",  "Toggle Background",
                                           "Toggle Bold Labels", "Toggle Icon Labels", "Toggle Snap"};
    const auto i = static_cast<std::size_t>(option);
    return i < std::size(labels) ? labels[i] : std::string_view{};
}

}  // namespace corvanta::app
