#pragma once
// A named, ordered list of overlay elements (first drawn first), the three code-built default
// layouts and the operations that change a layout as a whole.
#include <optional>
#include <string>
#include <vector>

#include "compositor/layout/overlay_element.h"
#include "compositor/layout/route_profile.h"
#include "compositor/style_records/overlay_styles.h"
#include "telemetry/sport_type.h"

namespace corvanta::compositor::layout {

struct OverlayLayout {
    std::string name;
    std::string description;
    std::string author;
    std::string version;
    std::vector<OverlayElement> elements;

    // The default value is the No Telemetry layout (fresh element ids), so a stored layout that
    // lacks a field takes it from there.
    OverlayLayout();
    // A layout with empty texts and no elements.
    [[nodiscard]] static OverlayLayout empty();

    bool operator==(const OverlayLayout&) const = default;

private:
    struct EmptyTag {};
    explicit OverlayLayout(EmptyTag) {}
};

}  // namespace corvanta::compositor::layout

namespace corvanta::compositor::layout::overlay_layout {

// ---- default layouts: built from constants at every call, with fresh element ids -------------

[[nodiscard]] OverlayLayout cycling_default_layout();
[[nodiscard]] OverlayLayout motorsport_default_layout();
[[nodiscard]] OverlayLayout no_telemetry_default_layout();
// An empty layout with these texts, authored "Corvanta", version "1.0": the base of every
// layout the program ships.
[[nodiscard]] OverlayLayout built_in_layout(const char* name, const char* description);
// A fresh element of `kind` at the given placement.
[[nodiscard]] OverlayElement placed_element(OverlayType kind, bool visible, float x, float y, Anchor anchor, float width,
                                            std::optional<float> height = std::nullopt);

// ---- operations ----------------------------------------------------------------------------

// Completes the layout, then takes each telemetry element's visibility from the reference
// layout of the sport (Motorsport Default for motorsport, else the Cycling Default).
void enable_telemetry_overlays(OverlayLayout& layout, std::optional<telemetry::SportType> sport);
// Hides every telemetry element; everything else stays.
void disable_telemetry_overlays(OverlayLayout& layout);
// add_missing_elements with a fresh Cycling Default.
void add_missing_from_cycling_default(OverlayLayout& layout);
// A project's own layout: the Cycling Default fills it only when it has no element at all, so
// that an overlay the user deleted stays deleted.
void fill_project_layout(OverlayLayout& layout);
// Appends, in kind order, one element for every kind the layout lacks: the first of that kind in
// `source`, else in a fresh Cycling Default, else a hidden centred element 0.1 wide.
void add_missing_elements(OverlayLayout& layout, const OverlayLayout& source);
// Pairs the i-th preset element of a kind with the i-th layout element of that kind and copies
// placement, visibility and style onto it (ids kept); unpaired preset elements are appended with
// fresh ids and no Lottie settings.
void merge_preset_into_layout(OverlayLayout& layout, const OverlayLayout& preset);
// Gives each route map the shape of the route it draws, whatever brought the ride: the ride's
// route (a track map's lap outline, when there is one) turned by the map's rotation, a mini map's
// cut to `range` (start and end fractions) when it keeps to the range. Without a route the shape
// the ride gave it at its load stands. True when a shape changed.
bool fit_route_map_shapes(std::vector<OverlayElement>& elements, const style::OverlayStyles& styles,
                          const overlay::profiles::RouteProfile* route, const overlay::profiles::RouteProfile* lap_outline,
                          std::optional<std::pair<float, float>> range);
// A copy of the texts and every element.
[[nodiscard]] OverlayLayout layout_for_export(const OverlayLayout& layout);
// A copy of the texts with only the comparison elements (flag true) or only the others.
[[nodiscard]] OverlayLayout layout_for_comparison_pass(const OverlayLayout& layout, bool comparison);

}  // namespace corvanta::compositor::layout::overlay_layout
