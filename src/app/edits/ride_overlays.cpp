/*
 * Remembers which elements were visible, lets the layout code switch the telemetry overlays on,
 * then moves those that came on at the completion spot to the place the sport's default layout
 * gives their kind.
 */
#include "app/edits/ride_overlays.h"

#include <vector>

namespace corvanta::app::edits {

namespace {

namespace layout = compositor::layout;

// Where completing a layout puts a kind the sport's default lacks; no move or resize lands exactly here.
bool at_completion_place(const layout::OverlayElement& e) {
    return e.position == layout::NormalizedPosition{0.5f, 0.5f} && e.anchor == layout::Anchor::Center &&
           e.size == layout::NormalizedSize{0.1f, std::nullopt};
}

const layout::OverlayElement* first_of_kind(const layout::OverlayLayout& l, layout::OverlayType kind) {
    for (const auto& e : l.elements)
        if (e.overlay_type == kind) return &e;
    return nullptr;
}

}  // namespace

void enable_ride_overlays(layout::OverlayLayout& l, std::optional<telemetry::SportType> sport) {
    namespace ol = layout::overlay_layout;
    std::vector<bool> was_visible;
    was_visible.reserve(l.elements.size());
    for (const auto& e : l.elements) was_visible.push_back(e.visible);

    ol::enable_telemetry_overlays(l, sport);

    // Only Motorsport takes its own reference; any other sport, or none, uses the cycling one.
    const layout::OverlayLayout reference =
        sport == telemetry::SportType::Motorsport ? ol::motorsport_default_layout() : ol::cycling_default_layout();
    // The flags pair with elements by index, so this relies on enabling to keep existing elements
    // in order. Elements beyond the remembered count are not visited.
    for (std::size_t i = 0; i < was_visible.size(); ++i) {
        auto& e = l.elements[i];
        if (was_visible[i] || !e.visible || !layout::is_telemetry(e.overlay_type) || !at_completion_place(e)) continue;
        // A kind the reference lacks stays at the centre.
        if (const auto* r = first_of_kind(reference, e.overlay_type)) {
            e.position = r->position;
            e.anchor = r->anchor;
            e.size = r->size;
        }
    }
}

}  // namespace corvanta::app::edits
