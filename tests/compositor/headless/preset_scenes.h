#pragma once
// A built-in preset as a user gets it: picked in a new project, which holds the cycling layout, and
// every element then switched on in the layer panel. The preset's own styles where it carries
// them, else the new project's.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/presets/builtin_presets.h"
#include "scenes.h"

namespace corvanta::compositor::headless::presets {

namespace ls = tools::look_sheet;

inline constexpr const char* kPresetNames[] = {"full_dashboard",  "minimal",         "segment_focused",  "power_training",
                                               "speed_elevation", "drone_telemetry", "editorial_motion", "race_broadcast"};
inline constexpr std::size_t kPresetCount = std::size(kPresetNames);

inline layout::LayoutPreset preset_at(std::size_t n) { return layout::preset::builtin::builtin_layout_presets().at(n); }

// A kind the preset leaves where completing a layout puts every kind no layout places: hidden, in
// the frame's middle at a tenth of its width.
inline bool unplaced(const layout::OverlayElement& e) {
    return !e.visible && e.anchor == layout::Anchor::Center && e.position == layout::NormalizedPosition{0.5f, 0.5f} &&
           e.size == layout::NormalizedSize{0.1f, std::nullopt};
}

// The new project's layout with the preset merged in, every element it or the preset places
// switched on.
inline std::vector<layout::OverlayElement> every_element_of(std::size_t n) {
    auto project = ls::layout_of(ls::Layout::Cycling);
    const auto preset = preset_at(n);
    layout::overlay_layout::merge_preset_into_layout(project, preset.layout);
    std::erase_if(project.elements, unplaced);
    for (auto& e : project.elements) e.visible = true;
    return project.elements;
}

// The canvas of those elements at the ride's moment in the modern look, the preset's own styles
// over it where it carries them. The modern look's segment theme is the one a new project starts
// with; the look sheet's canvas without a look keeps an empty theme, whose result card shows for
// no time at all.
inline overlay::OverlayCanvas canvas_for(std::size_t n, std::vector<layout::OverlayElement> elements, const ls::Ride& ride,
                                         ls::Shape shape, bool long_names, bool imperial) {
    auto canvas = ls::canvas_for(std::move(elements), ls::look_named("modern"), ride, shape, long_names, imperial);
    if (const auto preset = preset_at(n); preset.styles) canvas.apply_styles(*preset.styles);
    canvas.set_units(imperial ? 1 : 0);
    return canvas;
}

// The preset's shown elements in `look`, those `inked` turns down see-through (laid out the same),
// the file shown at its size, as the editor shows it.
inline overlay::OverlayCanvas look_canvas(const layout::LayoutPreset& preset, std::uint8_t look,
                                          const std::function<bool(const layout::OverlayElement&)>& inked,
                                          const ls::Ride& ride, ls::Shape shape, bool imperial) {
    std::vector<layout::OverlayElement> shown;
    for (auto e : preset.layout.elements) {
        if (!e.visible) continue;
        if (!inked(e)) e.opacity = 0.0f;
        shown.push_back(std::move(e));
    }
    auto canvas = ls::canvas_for(std::move(shown), look, ride, shape, false, imperial);
    if (preset.styles) canvas.apply_styles(*preset.styles);
    canvas.apply_overlay_theme(look);
    canvas.set_units(imperial ? 1 : 0);
    canvas.set_file_frame(drawing::SizeF{float(shape.width), float(shape.height)});
    return canvas;
}

inline overlay::OverlayCanvas race_broadcast_canvas(const layout::LayoutPreset& preset,
                                                    const std::function<bool(const layout::OverlayElement&)>& inked,
                                                    const ls::Ride& ride, ls::Shape shape, bool imperial) {
    constexpr std::uint8_t race_broadcast = 6;
    return look_canvas(preset, race_broadcast, inked, ride, shape, imperial);
}

}  // namespace corvanta::compositor::headless::presets
