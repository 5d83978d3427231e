// Every top-level message of one group (the looks of the overlay kinds, their graphs and maps)
// acts on the editor or is a declared no-op (see message_effects.h).
#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/update.h"
#include "app_editing/message_effects.h"

namespace corvanta::app::message_effects {
namespace {

using Group = StyleRange<style_edits::kOverlayStyles, style_edits::kRiderInputs>;
using compositor::layout::OverlayType;

// The kind of overlay an inspector control belongs to: it edits the selected overlay of that
// kind (or the first of it). The others edit the look every overlay of a kind shares.
const std::map<std::string_view, OverlayType> kInspectedKind = {
    {"ChangePowerAveraging", OverlayType::Power},
    {"ChangePowerAveragingScope", OverlayType::Power},
    {"ChangeHeartRateAveraging", OverlayType::HeartRate},
    {"ChangeHeartRateAveragingScope", OverlayType::HeartRate},
    {"ChangeSplitsStyle", OverlayType::Splits},
    {"ChangeWattsPosition", OverlayType::PowerGraph},
    {"ChangeLapTimesRows", OverlayType::LapTimes},
    {"ChangeBPMPosition", OverlayType::HeartRateGraph},
    {"RotateMiniMap", OverlayType::MiniMap},
    {"SetMiniMapRotation", OverlayType::MiniMap},
    {"ToggleMapTrim", OverlayType::MiniMap},
    {"SetRouteRange", OverlayType::MiniMap},
    {"ChangeTileMapStyle", OverlayType::TileMap},
    {"ChangeElevationScale", OverlayType::ElevationGraph},
    {"ChangeElevationViewRange", OverlayType::ElevationGraph},
    {"SetElevationRange", OverlayType::ElevationGraph},
    {"ChangeZoom", OverlayType::TileMap},
    {"ToggleGPSTrack", OverlayType::TileMap},
    {"ChangeRouteMapDotColor", OverlayType::MiniMap},
    {"ChooseRouteMapDotColor", OverlayType::MiniMap},
    {"RouteMapDotColorPicked", OverlayType::MiniMap},
    {"ChangeRouteMapDotSize", OverlayType::MiniMap},
    {"ToggleRouteMapTrail", OverlayType::MiniMap},
    {"ChangeRouteMapBaseColor", OverlayType::MiniMap},
    {"ChooseRouteMapBaseColor", OverlayType::MiniMap},
    {"RouteMapBaseColorPicked", OverlayType::MiniMap},
    {"ChangeRouteMapProgressColor", OverlayType::MiniMap},
    {"ChooseRouteMapProgressColor", OverlayType::MiniMap},
    {"RouteMapProgressColorPicked", OverlayType::MiniMap},
    {"ChangeRouteMapLineThickness", OverlayType::MiniMap},
};

void prepare(Editor& e, std::string_view name) {
    e.s.editor.selected_overlay = e.ids.overlay;
    if (const auto kind = kInspectedKind.find(name); kind != kInspectedKind.end()) e.add_selected_overlay(kind->second);
    if (name == "SetMiniMapRotation")
        (void)update_dispatch(e.s, StyleMessage::Text{StyleText::MiniMapRotationInputChanged, "45"});
}

TEST(MessageEffectsTopLevel, OverlayLooksGraphsAndMaps) {
    Rules rules;
    rules.no_ops = {
        {"ChangeRouteMapLineThickness", "the value already in place: nothing changes"},
        {"ChangeSegmentStyle", "no segment overlay style to clear"},
    };
    rules.prepare = prepare;
    rules.payloads = {
        {"SetElevationRange",
         [](const Ids& ids) -> Message {
             return StyleMessage::SetElevationRange{ids.overlay, true};
         }},
        {"ChangeSegmentStyle",
         [](const Ids&) -> Message {
             return StyleMessage::ChangeSegmentStyle{OverlayType::SegmentBanner, std::nullopt};
         }},
    };
    expect_each_acts_or_is_declared(Group::all, rules);
}

}  // namespace
}  // namespace corvanta::app::message_effects
