/*
 * Reads the overlay layout and the canvas setting out of a document for export. The functions hold
 * no state, and the aspect ratio pair turns a stored byte first into an enum value and then into a
 * name.
 */
#include "app/state/layout_access.h"

#include <algorithm>

namespace corvanta::app {

using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

// Hands out a reference into the document, not a copy, so it must not outlive the document.
const std::vector<OverlayElement>& export_layout_elements(const Document& document) { return document.overlay.layout.elements; }

bool has_comparison_overlay(const std::vector<OverlayElement>& elements) {
    return std::any_of(elements.begin(), elements.end(), [](const OverlayElement& e) {
        const bool kind = e.overlay_type == OverlayType::GhostDelta || e.overlay_type == OverlayType::ClimbProfile ||
                          e.overlay_type == OverlayType::SprintCallout || e.overlay_type == OverlayType::StatCard ||
                          e.overlay_type == OverlayType::RiderBoard;
        // Both visibility settings must agree; an empty list gives false.
        return kind && e.visible && e.visibility_mode != project::VisibilityMode::Hidden;
    });
}

export_::ExportAspectRatio canvas_aspect_ratio(const Document& document) {
    const std::uint8_t a = document.overlay.aspect_ratio;
    // The stored byte is checked before the cast: 4 is kept, while 5 or more falls back to
    // Original.
    return a <= 4 ? static_cast<export_::ExportAspectRatio>(a) : export_::ExportAspectRatio::Original;
}

std::string_view aspect_ratio_name(export_::ExportAspectRatio a) {
    static constexpr std::string_view kNames[] = {"Original", "Landscape16x9", "Portrait9x16", "Square1x1", "Portrait4x5"};
    // The remainder keeps the index inside the five names, whose order must match the enum's
    // values.
    return kNames[static_cast<std::size_t>(a) % 5];
}

}  // namespace corvanta::app
