/*
 * Edits overlay layouts as a whole: fills in missing kinds, switches telemetry elements on or off,
 * merges presets, records route map shapes and splits a layout into passes. The edits change the
 * caller's layout in place, while the export and comparison functions return new layouts. The
 * built-in cycling and motorsport layouts serve as references that are looked up by kind. Enabling
 * telemetry relies on the filling step having run first, so that its later loops also reach the
 * newly added elements.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "compositor/layout/overlay_layout.h"
#include "core/log.h"

namespace corvanta::compositor::layout::overlay_layout {

namespace {

constexpr std::string_view kTarget = "corvanta::compositor::layout::overlay_layout";
constexpr std::string_view kVisibilityTarget = "overlay_visibility_debug";

// Returns the earliest match in element order, or null. The pointer aims into the layout's vector,
// so it holds only while that vector is left alone.
const OverlayElement* first_of_kind(const OverlayLayout& layout, OverlayType kind) {
    for (const auto& e : layout.elements) {
        if (e.overlay_type == kind) return &e;
    }
    return nullptr;
}

}  // namespace

// Guarantees at least one element of each kind and leaves existing elements, duplicates included,
// as they are. A missing kind is copied from the source, else from the cycling default, else
// created at the centre. With the motorsport layout as source, a missing LapTimer comes from it,
// while a missing MiniMap comes from the cycling default.
void add_missing_elements(OverlayLayout& layout, const OverlayLayout& source) {
    const OverlayLayout fallback = cycling_default_layout();
    std::array<bool, kOverlayTypeCount> present{};
    for (const auto& e : layout.elements) present[static_cast<std::size_t>(e.overlay_type)] = true;
    // An element is about 2 KB: room for exactly the missing kinds, not a doubled vector.
    layout.elements.reserve(layout.elements.size() +
                            static_cast<std::size_t>(std::count(present.begin(), present.end(), false)));

    for (std::size_t i = 0; i < kOverlayTypeCount; ++i) {
        if (present[i]) continue;
        const OverlayType kind = overlay_type_at(i);
        const OverlayElement* found = first_of_kind(source, kind);
        if (!found) found = first_of_kind(fallback, kind);
        if (found) {
            log::event(log::Level::Info, kTarget, "Adding missing overlay element from default layout",
                       {{"overlay_type", stored_name(kind)}});
            // The copy brings its visibility along, so a kind can arrive already showing.
            layout.elements.push_back(*found);
            continue;
        }
        log::event(log::Level::Info, kTarget, "Adding missing overlay element with default position",
                   {{"overlay_type", stored_name(kind)}});
        OverlayElement e = OverlayElement::create(kind);
        e.position = {0.5f, 0.5f};
        e.anchor = Anchor::Center;
        e.size = {0.1f, std::nullopt};
        // Hidden, because no layout gave this kind a place and it would otherwise cover the middle
        // of the picture.
        e.visible = false;
        layout.elements.push_back(std::move(e));
    }
}

void add_missing_from_cycling_default(OverlayLayout& layout) { add_missing_elements(layout, cycling_default_layout()); }

// A layout with even one element counts as deliberate and is not topped up.
void fill_project_layout(OverlayLayout& layout) {
    if (layout.elements.empty()) add_missing_from_cycling_default(layout);
}

void enable_telemetry_overlays(OverlayLayout& layout, std::optional<telemetry::SportType> sport) {
    // An unset sport compares unequal, so it gets the cycling reference.
    const bool motorsport = sport == telemetry::SportType::Motorsport;
    const OverlayLayout reference = motorsport ? motorsport_default_layout() : cycling_default_layout();
    add_missing_elements(layout, reference);

    if (motorsport) {
        for (auto& e : layout.elements) {
            if (e.overlay_type != OverlayType::SpeedGauge) continue;
            // A gauge that was already in the layout is not replaced by the reference's, so its
            // unit is set here. A unit chosen earlier stays, and only the first gauge is
            // considered.
            if (!e.style.speed_unit) e.style.speed_unit = style::SpeedUnit::Kmh;
            break;
        }
    }

    for (auto& e : layout.elements) {
        if (!is_telemetry(e.overlay_type)) continue;
        if (const OverlayElement* r = first_of_kind(reference, e.overlay_type)) {
            // Overwrites the current flag, and duplicates of a kind all follow the reference's
            // first entry. The cycling reference hides Compass, for example, so it can hide
            // elements as well as show them.
            e.visible = r->visible;
        } else if (motorsport) {
            // Kinds the motorsport layout lacks may have just been added from the cycling default
            // with their visible flag set; this hides them again.
            e.visible = false;
        } else {
            log::event(log::Level::Warn, kVisibilityTarget,
                       "enable_telemetry_overlays: no cycling_default entry — visibility unchanged. Likely a "
                       "running-specific overlay that needs a default layout entry.",
                       {{"overlay", stored_name(e.overlay_type)}, {"current_visible", e.visible}});
        }
    }

    for (const auto& e : layout.elements) {
        log::event(log::Level::Info, kVisibilityTarget, "post enable_telemetry_overlays",
                   {{"overlay", stored_name(e.overlay_type)},
                    {"visible", e.visible},
                    {"opacity", e.opacity},
                    {"visibility_mode", json::to_text(e.visibility_mode)},
                    {"has_visibility_window", e.visibility_window.has_value()}});
    }
    log::event(log::Level::Info, kTarget, "Telemetry overlays enabled", {});
}

// Earlier flags are not remembered: enabling again takes visibility from the reference layout.
void disable_telemetry_overlays(OverlayLayout& layout) {
    for (auto& e : layout.elements) {
        if (is_telemetry(e.overlay_type)) e.visible = false;
    }
    log::event(log::Level::Info, kTarget, "Telemetry overlays disabled", {});
}

// Pairs the nth preset element of a kind with the layout's nth of that kind. With one Clock in the
// layout and two in the preset, the first updates the existing Clock and the second is appended.
// Layout elements without a partner stay untouched.
void merge_preset_into_layout(OverlayLayout& layout, const OverlayLayout& preset) {
    // Positions of the layout's own elements per kind; appended elements are never paired.
    std::array<std::vector<std::size_t>, kOverlayTypeCount> by_kind;
    // Indices are kept instead of pointers because the appends below can reallocate the vector.
    for (std::size_t i = 0; i < layout.elements.size(); ++i)
        by_kind[static_cast<std::size_t>(layout.elements[i].overlay_type)].push_back(i);
    std::array<std::size_t, kOverlayTypeCount> seen{};

    for (const auto& p : preset.elements) {
        const auto k = static_cast<std::size_t>(p.overlay_type);
        const std::size_t nth = seen[k]++;
        if (nth < by_kind[k].size()) {
            const std::size_t idx = by_kind[k][nth];
            OverlayElement& u = layout.elements[idx];
            // Placement, visibility and style come from the preset; the element's id,
            // lottie_config and drawn_route_shape are not assigned and so survive.
            u.position = p.position;
            u.anchor = p.anchor;
            u.size = p.size;
            u.visible = p.visible;
            u.locked = p.locked;
            u.opacity = p.opacity;
            u.visibility_mode = p.visibility_mode;
            u.visibility_window = p.visibility_window;
            u.snap_disabled = p.snap_disabled;
            u.style_override = p.style_override;
            u.bold_labels = p.bold_labels;
            u.icon_labels = p.icon_labels;
            u.style = p.style;
            log::event(log::Level::Trace, kTarget, "Merged overlay element from preset (in-place, id preserved)",
                       {{"overlay_type", stored_name(p.overlay_type)}, {"user_idx", idx}});
            continue;
        }
        OverlayElement copy = p;
        // A fresh id keeps the appended element distinct from the preset's own.
        copy.id = ElementId::new_v4();
        copy.lottie_config.reset();
        log::event(log::Level::Debug, kTarget, "Added overlay element from preset (extra preset instance)",
                   {{"overlay_type", stored_name(p.overlay_type)}, {"new_id", copy.id.to_string()}});
        layout.elements.push_back(std::move(copy));
    }
}

// Stores the width-to-height shape of the route each map draws and reports whether any stored
// value changed. With no profile to measure, the stored shape is cleared.
bool fit_route_map_shapes(std::vector<OverlayElement>& elements, const style::OverlayStyles& styles,
                          const overlay::profiles::RouteProfile* route, const overlay::profiles::RouteProfile* lap_outline,
                          std::optional<std::pair<float, float>> range) {
    bool changed = false;
    for (auto& e : elements) {
        const bool mini = e.overlay_type == OverlayType::MiniMap;
        if (!mini && e.overlay_type != OverlayType::TrackMap) continue;
        std::optional<float> shape;
        // A track map prefers the lap outline and falls back to the route; a mini map uses only
        // the route.
        const auto* base = mini ? route : (lap_outline ? lap_outline : route);
        if (base) {
            // Cut, then turned, as the map draws it.
            std::optional<overlay::profiles::RouteProfile> part;
            if (mini && range && e.style.minimap_trim_to_clip.value_or(styles.minimap_trim_to_clip))
                part = base->sub_path(range->first, range->second);
            const auto& shown = part ? *part : *base;
            // fmod keeps the sign, so negative turns are shifted into the positive range: -90
            // becomes 270, and 450 becomes 90.
            float turn = std::fmod(e.style.minimap_rotation.value_or(styles.minimap_rotation), 360.0f);
            if (turn < 0.0f) turn += 360.0f;
            // An infinite or NaN setting leaves a NaN turn, which counts as unrotated, as does a
            // turn within 0.001 degrees of zero.
            shape = std::isnan(turn) || std::fabs(turn) <= 0.001f ? shown.aspect : shown.rotated(turn).aspect;
        }
        if (e.drawn_route_shape.value != shape) {
            e.drawn_route_shape.value = shape;
            changed = true;
        }
    }
    return changed;
}

OverlayLayout layout_for_export(const OverlayLayout& layout) { return layout; }

// Calls with true and false divide the elements between them without overlap, each keeping the
// original order.
OverlayLayout layout_for_comparison_pass(const OverlayLayout& layout, bool comparison) {
    // Starts from empty() because a default-constructed layout already holds the no-telemetry
    // elements.
    OverlayLayout out = OverlayLayout::empty();
    out.name = layout.name;
    out.description = layout.description;
    out.author = layout.author;
    out.version = layout.version;
    for (const auto& e : layout.elements) {
        if (is_comparison(e.overlay_type) == comparison) out.elements.push_back(e);
    }
    return out;
}

}  // namespace corvanta::compositor::layout::overlay_layout
