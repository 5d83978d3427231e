#pragma once
// Window and font settings handed to `run`.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/element.h"
#include "ui/geometry.h"

namespace corvanta::ui {

// One registered face: the union of its subsets (latin, latin-ext ...), looked up by family name.
// The bytes are font files that live as long as the program (built into it).
struct FontFace {
    std::string family;
    std::uint16_t weight = 400;
    FontStyle style = FontStyle::Normal;
    std::vector<std::span<const std::uint8_t>> data;
};

// The program's built-in faces: Switzer Black (served by Inter Black), Inter, Orbitron, Rajdhani,
// Press Start 2P, Barlow Condensed, in the weights the views use.
std::vector<FontFace> default_font_faces();
// Glyphs the packaged faces lack (symbols, arrows) come from this file.
std::string fallback_font_file();

struct AppSettings {
    std::string title = "Corvanta";
    Size window_size{1400, 900};  // logical pixels; a starting size, not a minimum
    std::optional<Size> min_size, max_size;
    bool vsync = true;
    bool antialiasing = true;
    float default_text_size = 16;
    std::string default_font_family = "Inter";
    std::vector<FontFace> fonts = default_font_faces();
    // SDL falls back to an invisible offscreen window when there is no display; a program would
    // then run unseen until killed. Only tests and headless tools turn this on.
    bool allow_offscreen = false;
};

}  // namespace corvanta::ui
