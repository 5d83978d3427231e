#pragma once
// Edits of the overlay settings that carry a rule of their own (a clamp, a table of looks, the
// colours' saved texts), written once for the editor's document and the canvas's own setters. A
// `segment_theme` given is the segment theme that moves with the looks.
#include <cstdint>
#include <optional>
#include <string>

#include "compositor/drawing/geometry.h"
#include "compositor/layout/overlay_settings.h"
#include "compositor/style_records/segment_overlay_settings.h"

namespace corvanta::compositor::overlay {

// ---- looks in effect ------------------------------------------------------------------------
// The metric look an element draws with: an Anime elevation graph, its own override, else the
// layout-wide look of its kind.
[[nodiscard]] style::MetricStyle resolve_element_style(const style::OverlayStyles& styles, const layout::OverlayElement& element);
// Every element placed again inside a picture of `aspect` (width over height).
void clamp_elements_to_aspect(layout::OverlaySettings& settings, float aspect);

// ---- themes and synchronised looks (the tables of style_themes.cpp) -------------------------
void apply_overlay_theme(layout::OverlaySettings& settings, segment_overlay::SegmentOverlayTheme* segment_theme,
                         std::uint8_t theme);
void set_metric_style(style::OverlayStyles& styles, segment_overlay::SegmentOverlayTheme* segment_theme, layout::OverlayType kind,
                      std::uint8_t look);
void set_sync_styles(layout::OverlaySettings& settings, segment_overlay::SegmentOverlayTheme* segment_theme, bool on);

// ---- segment theme ----------------------------------------------------------------------------
// The first banner, progress and result element drop a segment-theme override of their own.
void remove_first_segment_theme_overrides(layout::OverlayLayout& layout);
// The theme of `type` (its built-in look), the first segment elements following it; with
// synchronised styles the metric looks follow too.
void set_segment_theme_type(layout::OverlaySettings& settings, segment_overlay::SegmentOverlayTheme* segment_theme,
                            segment_overlay::ThemeType type);
// The same without moving the metric looks.
void apply_segment_theme_type(layout::OverlayLayout& layout, segment_overlay::SegmentOverlayTheme* segment_theme,
                              segment_overlay::ThemeType type);

// ---- labels and palettes ----------------------------------------------------------------------
// The first element of `kind` flips its bold (icon) labels from what it shows; returns the new
// value (nothing stored without such an element).
bool toggle_bold_labels(layout::OverlaySettings& settings, layout::OverlayType kind);
bool toggle_icon_labels(layout::OverlaySettings& settings, layout::OverlayType kind);
// "default" or an unknown palette removes the kind's override.
void set_cyberpunk_palette_override(style::OverlayStyles& styles, layout::OverlayType kind, std::string palette_id);

// ---- styles taken whole ---------------------------------------------------------------------------
// `from` as the layout's styles (a preset's, a project's): every member, the colours in the texts
// a save writes back (a colour the canvas cannot read goes), and of the snapping only the grid
// size and whether it is on (the threshold and the guide snapping stay as they were).
void apply_styles(style::OverlayStyles& into, const style::OverlayStyles& from);

// ---- colours, as the "#RRGGBB" texts a save writes ---------------------------------------------
// The accent (gradient accent) in effect: none when it is within 0.001 of the default per channel.
void set_accent_color(style::OverlayStyles& styles, drawing::Rgba colour);
void set_gradient_accent_color(style::OverlayStyles& styles, drawing::Rgba colour);
// A picked colour: the custom colour and the accent in effect.
void set_accent_color_override(style::OverlayStyles& styles, drawing::Rgba colour);
void set_gradient_accent_color_override(style::OverlayStyles& styles, drawing::Rgba colour);
[[nodiscard]] std::optional<std::string> colour_text(const std::optional<drawing::Rgba>& colour);

}  // namespace corvanta::compositor::overlay
