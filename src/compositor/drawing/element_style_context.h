#pragma once
// The resolved style of one overlay element, handed to every widget routine.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::minimal_text {
// Full records live with the overlay style records; the context only carries them.
struct MinimalTextTheme;
struct MinimalElevationGraphStyle;
}  // namespace corvanta::compositor::minimal_text

namespace corvanta::compositor::drawing {

struct ElementStyleContext {
    std::optional<Font> font;            // none: widgets use sans-serif at normal weight
    std::string palette_id = "default";  // cyberpunk palette
    // Null means the default theme (preset "classic_white", no per-kind overrides).
    std::shared_ptr<const minimal_text::MinimalTextTheme> text_theme;
    // Null means every value unset.
    std::shared_ptr<const minimal_text::MinimalElevationGraphStyle> minimal_elevation_graph;
    Rgba background{0.0f, 0.0f, 0.0f, 0.6f};
    Rgba text{1.0f, 1.0f, 1.0f, 1.0f};
    Rgba secondary_text_color{1.0f, 1.0f, 1.0f, 0.7f};
    Rgba accent_color{1.0f, 0.42f, 0.208f, 1.0f};
    Rgba gradient_accent_color{0.65f, 0.45f, 0.95f, 1.0f};
    Rgba warning{1.0f, 0.7f, 0.2f, 1.0f};
    Rgba danger{1.0f, 0.3f, 0.3f, 1.0f};
    // Kept with the context for the canvas's style code, which gives them their meaning (snapping
    // grid and threshold, snapping and guide snapping on, the edit modes); no widget reads them.
    float snap_grid_size = 0.05f;
    float snap_threshold = 0.02f;
    bool snap_enabled = true;
    bool snap_to_guides = true;
    std::uint16_t edit_modes = 0;

    // The base context the preview canvas starts from.
    static ElementStyleContext default_context() { return {}; }
};

// A style context with its name; the export renderer keeps the built-in one named "default".
struct NamedStyleContext {
    std::string name;
    ElementStyleContext context;
};

}  // namespace corvanta::compositor::drawing

namespace corvanta::compositor {
// The built-in context named "default": no custom font, palette "default", the default text theme,
// no minimal elevation graph settings and the default colours.
[[nodiscard]] inline drawing::NamedStyleContext make_default_named_config() {
    return {"default", drawing::ElementStyleContext::default_context()};
}
}  // namespace corvanta::compositor
