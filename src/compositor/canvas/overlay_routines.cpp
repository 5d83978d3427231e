#include "compositor/canvas/overlay_routines.h"

namespace corvanta::compositor::overlay {

namespace {
OverlayRoutines& table() {
    static OverlayRoutines routines;
    return routines;
}
}  // namespace

const OverlayRoutines& overlay_routines() { return table(); }
OverlayRoutines& overlay_routines_mut() { return table(); }

void register_element_render(layout::OverlayType kind, ElementRender render) {
    table().by_kind[static_cast<std::size_t>(kind)] = std::move(render);
}

segment_overlay::SegmentOverlayTheme segment_theme_preset(segment_overlay::ThemeType type) {
    if (const auto& presets = table().segment_theme_preset) return presets(type);
    using segment_overlay::ThemeType;
    segment_overlay::SegmentOverlayTheme theme;
    theme.theme_type = type;
    switch (type) {
        case ThemeType::Modern:
            theme.name = "Modern";
            theme.description = "Apple-inspired frosted glass with refined typography";
            break;
        case ThemeType::Gradient:
            theme.name = "Gradient";
            theme.description = "Modern glass morphism with soft gradients and elegant transitions";
            break;
        case ThemeType::LED:
            theme.name = "LED";
            theme.description = "Industrial segmented display with amber/red indicators";
            break;
        case ThemeType::Cyberpunk:
            theme.name = "Cyberpunk";
            theme.description = "Futuristic segmented bar HUD with digital readouts";
            break;
        case ThemeType::Minimal:
            theme.name = "Minimal";
            theme.description = "Text-first segment overlays with restrained chrome";
            break;
        case ThemeType::RetroPixel:
            theme.name = "Retro Pixel";
            theme.description = "Arcade voxel segment panel";
            break;
    }
    return theme;
}

}  // namespace corvanta::compositor::overlay
