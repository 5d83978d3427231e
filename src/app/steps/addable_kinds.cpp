/*
 * Works out which overlay kinds can still be offered in one category for a given sport. A kind
 * passes three filters in turn: its category, its fit to the sport and whether the layout already
 * shows it. One function finds the next match from a cursor, and the other repeats it to collect
 * the full list. Much of the sorting relies on ranges of the OverlayType enum, so the order of its
 * enumerators matters.
 */
#include "app/steps/addable_kinds.h"

#include <algorithm>

namespace corvanta::app::views::add_overlay {

using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using telemetry::SportType;

namespace {

constexpr int index(OverlayType kind) { return static_cast<int>(kind); }

// Both ends are included. A new enumerator placed between first and last joins each range that
// spans it, so check the callers when reordering the enum.
bool between(OverlayType kind, OverlayType first, OverlayType last) {
    return index(kind) >= index(first) && index(kind) <= index(last);
}

bool drone_kind(OverlayType kind) {
    switch (kind) {
        case OverlayType::SpeedGauge:
        case OverlayType::AverageSpeed:
        case OverlayType::MiniMap:
        case OverlayType::TileMap:
        case OverlayType::Compass:
        case OverlayType::Clock:
        case OverlayType::DistanceLeft:
        case OverlayType::DistanceHome:
        case OverlayType::RideDuration:
        case OverlayType::VerticalSpeed: return true;
        // Kinds not listed above count only if they lie in the flight range.
        default: return between(kind, OverlayType::FlightAltitude, OverlayType::GimbalTilt);
    }
}

bool power_kind(OverlayType kind) {
    switch (kind) {
        case OverlayType::Power:
        case OverlayType::PowerGraph:
        case OverlayType::Kilojoules:
        case OverlayType::PowerToWeight:
        case OverlayType::TrainingStress:
        case OverlayType::WbalGauge:
        case OverlayType::TimeInZones: return true;
        default: return between(kind, OverlayType::PowerZones, OverlayType::VariabilityIndex);
    }
}

// The first element of a kind decides whether it is shown already.
bool visible_on_layout(OverlayType kind, std::span<const OverlayElement> elements) {
    auto it = std::find_if(elements.begin(), elements.end(), [kind](const OverlayElement& e) { return e.overlay_type == kind; });
    // Only the first match is looked at: if it is hidden, the kind is still offered, even when a
    // later element of that kind is visible.
    return it != elements.end() && it->visible;
}

}  // namespace

std::optional<OverlayCategory> category_of(OverlayType kind) {
    // Lottie belongs to no category. Without this early exit it could reach the Metrics fallback
    // and be offered there.
    if (kind == OverlayType::Lottie) return std::nullopt;
    if (between(kind, OverlayType::GhostDelta, OverlayType::RiderBoard)) return OverlayCategory::Comparison;
    if (between(kind, OverlayType::ElevationGraph, OverlayType::TileMap)) return OverlayCategory::Graphs;
    if (between(kind, OverlayType::GForce, OverlayType::TrackMap)) return OverlayCategory::Motorsport;
    if (between(kind, OverlayType::SegmentBanner, OverlayType::SegmentResult)) return OverlayCategory::Segments;
    // Whatever no range claims lands here, including a new kind added outside them.
    return OverlayCategory::Metrics;
}

bool suits_sport(OverlayType kind, std::optional<SportType> sport) {
    // Drone is settled entirely by its own list, so the rules below only see other sports or none.
    if (sport == SportType::Drone) return drone_kind(kind);
    // With no sport set, the restrictions below are lifted, so power, drone, pace and motorsport
    // kinds all pass.
    const bool unset = !sport.has_value();
    auto is = [&](SportType s) { return sport == s; };
    // Tested before the ranges, so these two suit every sport left except motorsport, and also an
    // unset one.
    if (kind == OverlayType::SectionAvgSpeed || kind == OverlayType::SectionAvgGrade) return !is(SportType::Motorsport);
    if (power_kind(kind)) return unset || is(SportType::Cycling);
    if (between(kind, OverlayType::DroneForwardSpeed, OverlayType::GimbalTilt)) return unset;
    if (between(kind, OverlayType::Pace, OverlayType::PaceVsTarget))
        return unset || is(SportType::Running) || is(SportType::Walking);
    if (between(kind, OverlayType::GForce, OverlayType::TrackMap)) return unset || is(SportType::Motorsport);
    return true;
}

std::optional<OverlayType> next_addable_kind(std::span<const OverlayType> kinds, std::size_t& position, OverlayCategory category,
                                             std::optional<SportType> sport, std::span<const OverlayElement> elements) {
    while (position < kinds.size()) {
        // The cursor moves on before the filters run, so skipped and returned kinds are both
        // passed over and the next call resumes after them. If index 2 is returned, position is
        // left at 3.
        const OverlayType kind = kinds[position++];
        // A kind without a category compares unequal to every category, so it is skipped here.
        if (category_of(kind) != category) continue;
        if (!suits_sport(kind, sport)) continue;
        if (visible_on_layout(kind, elements)) continue;
        return kind;
    }
    return std::nullopt;
}

std::vector<OverlayType> addable_kinds(std::span<const OverlayType> kinds, OverlayCategory category,
                                       std::optional<SportType> sport, std::span<const OverlayElement> elements) {
    std::vector<OverlayType> offered;
    // The cursor must live outside the loop, or each call would find the same first kind again.
    // The elements do not change meanwhile, so a kind listed twice in kinds would be offered
    // twice.
    std::size_t position = 0;
    while (auto kind = next_addable_kind(kinds, position, category, sport, elements)) offered.push_back(*kind);
    return offered;
}

}  // namespace corvanta::app::views::add_overlay
