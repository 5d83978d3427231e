#pragma once
// Input as the layer sees it, independent of SDL: the window loop and the test driver both feed these.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "ui/geometry.h"

namespace corvanta::ui {

enum class MouseButton : std::uint8_t { Left, Right, Middle, Other };

struct Modifiers {
    bool shift = false, ctrl = false, alt = false, logo = false;
    bool operator==(const Modifiers&) const = default;
};

// Key codes follow SDL's keycodes (printable keys are their lower-case character), so the
// application can map keys without including SDL. The named ones are listed for convenience.
namespace keys {
inline constexpr std::int32_t Return = '\r', Escape = 0x1B, Backspace = '\b', Tab = '\t', Space = ' ', Delete = 0x7F;
inline constexpr std::int32_t Right = 0x4000004F, Left = 0x40000050, Down = 0x40000051, Up = 0x40000052;
inline constexpr std::int32_t Home = 0x4000004A, End = 0x4000004D, PageUp = 0x4000004B, PageDown = 0x4000004E;
inline constexpr std::int32_t F1 = 0x4000003A;
}  // namespace keys

struct PointerMoved {
    Point position;
};
struct PointerPressed {
    Point position;
    MouseButton button = MouseButton::Left;
};
struct PointerReleased {
    Point position;
    MouseButton button = MouseButton::Left;
};
struct PointerLeft {};
// Wheel in lines (positive y scrolls content up, as SDL reports it); `precise` deltas are pixels.
struct WheelScrolled {
    Point position;
    float dx = 0, dy = 0;
    bool precise = false;
};
struct KeyPressed {
    std::int32_t key = 0;
    Modifiers modifiers{};
    bool repeat = false;
};
struct KeyReleased {
    std::int32_t key = 0;
    Modifiers modifiers{};
};
struct TextEntered {
    std::string text;
};
struct FocusLost {};
struct FocusGained {};
// Files dropped onto the window together, in the order the desktop gave them (UTF-8 paths).
struct FilesDropped {
    std::vector<std::string> paths;
};

using InputEvent = std::variant<PointerMoved, PointerPressed, PointerReleased, PointerLeft, WheelScrolled, KeyPressed,
                                KeyReleased, TextEntered, FocusLost, FocusGained, FilesDropped>;

}  // namespace corvanta::ui
