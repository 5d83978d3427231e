#pragma once
// Segment overlay themes, the theme font, the Dark Background switch, and when an overlay is
// shown: its visibility mode, its timed window and its fades. `key` is the kind's inspector
// animation key for the property (the editor's kind table names it), none for kinds without one.
#include <cstdint>
#include <optional>
#include <string>

#include "app/edits/document_edit.h"
#include "compositor/style_records/style_override.h"
#include "compositor/style_records/theme_type.h"

namespace corvanta::app::edits {

// The segment overlays' theme, as the theme picker sets it.
void set_segment_theme(DocumentEdit& edit, compositor::segment_overlay::ThemeType theme);
// The first segment overlay of `kind` takes the style (none: the theme's own).
void change_segment_style(DocumentEdit& edit, OverlayType kind, std::optional<compositor::style::StyleOverride> style);
void set_theme_font(DocumentEdit& edit, std::string family);
void set_font_weight(DocumentEdit& edit, std::uint16_t weight);
void reset_theme_font(DocumentEdit& edit);
// The selected overlay of `kind` flips its own Dark Background, else the kind-wide setting.
void toggle_theme_background(DocumentEdit& edit, OverlayType kind, std::optional<std::string> key);

void change_visibility(DocumentEdit& edit, VisibilityMode mode, OverlayType kind, std::optional<std::string> key);
// The timed window starts (ends) at the playhead.
void set_visibility_start(DocumentEdit& edit, OverlayType kind);
void set_visibility_end(DocumentEdit& edit, OverlayType kind);
void set_fade_in(DocumentEdit& edit, float seconds, OverlayType kind, std::optional<std::string> key);
void set_fade_out(DocumentEdit& edit, float seconds, OverlayType kind, std::optional<std::string> key);

}  // namespace corvanta::app::edits
