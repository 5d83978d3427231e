/*
 * Keeps the one process-wide table of overlay drawing routines in a function-local static, built
 * on the first call, so registering does not depend on the order in which other statics are
 * initialised.
 */
#include "compositor/canvas/overlay_routines.h"

#include "compositor/segment_overlay/theme_presets.h"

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
    // A second registration for a kind replaces the first.
    table().by_kind[static_cast<std::size_t>(kind)] = std::move(render);
}

segment_overlay::SegmentOverlayTheme segment_theme_preset(segment_overlay::ThemeType type) {
    return segment_overlay::theme_preset(type);
}

}  // namespace corvanta::compositor::overlay
