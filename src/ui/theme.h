#pragma once
// The palette every default widget style is derived from; the application picks one per state.
#include <string>

#include "ui/geometry.h"

namespace corvanta::ui {

struct Palette {
    Color background = Color::rgb8(0x12, 0x14, 0x17);
    Color text = Color::rgb8(0xE8, 0xEA, 0xED);
    Color primary = Color::rgb8(0x3D, 0x8B, 0xFD);
    Color success = Color::rgb8(0x2E, 0xB8, 0x72);
    Color danger = Color::rgb8(0xE5, 0x48, 0x4D);
    Color warning = Color::rgb8(0xF2, 0xBF, 0x40);
    Color surface = Color::rgb8(0x1E, 0x21, 0x26);  // raised panels, inputs
    Color muted = Color::rgb8(0x8A, 0x90, 0x99);    // placeholders, disabled text
    Color border = Color::rgb8(0x33, 0x38, 0x40);
    bool operator==(const Palette&) const = default;
};

struct Theme {
    std::string name = "dark";
    Palette palette;
    bool operator==(const Theme&) const = default;
};

enum class CursorShape { Default, Pointer, Grab, Grabbing, ResizeHorizontal, ResizeVertical, Text, NotAllowed };

}  // namespace corvanta::ui
