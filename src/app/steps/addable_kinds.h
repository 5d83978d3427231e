#pragma once
// Which overlay kinds the Add Overlay drawer offers: the chosen category, suited to the activity
// sport and not already visible on the layout.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "compositor/layout/overlay_element.h"
#include "compositor/layout/overlay_type.h"
#include "telemetry/sport_type.h"

namespace corvanta::app::views::add_overlay {

enum class OverlayCategory : std::uint8_t { Metrics, Graphs, Motorsport, Segments, Comparison };

// The drawer category of a kind; none for Animation, which the drawer never offers.
[[nodiscard]] std::optional<OverlayCategory> category_of(compositor::layout::OverlayType kind);

// Whether a kind suits the sport (none: no sport set yet).
[[nodiscard]] bool suits_sport(compositor::layout::OverlayType kind, std::optional<telemetry::SportType> sport);

// The next kind at or after `position` that passes the filter; `position` moves past it (or to
// the end when none is left).
[[nodiscard]] std::optional<compositor::layout::OverlayType> next_addable_kind(
    std::span<const compositor::layout::OverlayType> kinds, std::size_t& position, OverlayCategory category,
    std::optional<telemetry::SportType> sport, std::span<const compositor::layout::OverlayElement> elements);

// Every kind of `kinds`, in order, that `next_addable_kind` offers.
[[nodiscard]] std::vector<compositor::layout::OverlayType> addable_kinds(
    std::span<const compositor::layout::OverlayType> kinds, OverlayCategory category, std::optional<telemetry::SportType> sport,
    std::span<const compositor::layout::OverlayElement> elements);

}  // namespace corvanta::app::views::add_overlay
