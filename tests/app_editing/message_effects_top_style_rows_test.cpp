// Every row of the generic style edits (the toggles, choices, numbers, levels, colours and texts
// of style_rows.inc) acts on the editor or is a
// declared no-op (see message_effects.h).
#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/update.h"
#include "app_editing/message_effects.h"

namespace corvanta::app::message_effects {
namespace {

using Group = StyleRange<style_edits::kRows, style_edits::kEnd>;
using compositor::layout::OverlayType;

// The kind of overlay a row belongs to: it edits the selected overlay of that kind (or the first
// of it). The others edit the overlay the message names, or the look every overlay of a kind shares.
const std::map<std::string_view, OverlayType> kInspectedKind = {
    {"TogglePowerGraphWatts", OverlayType::PowerGraph},
    {"TogglePowerGraphZone", OverlayType::PowerGraph},
    {"ToggleLeanAngleMax", OverlayType::LeanAngle},
    {"ToggleSectorDelta", OverlayType::SectorTimes},
    {"ToggleLapTimesHighlight", OverlayType::LapTimes},
    {"ToggleHRGraphBPM", OverlayType::HeartRateGraph},
    {"ToggleHRGraphZone", OverlayType::HeartRateGraph},
    {"ChangeGForceScale", OverlayType::GForce},
    {"ChangeSectorHold", OverlayType::SectorTimes},
    {"ChangeMarkerSize", OverlayType::TileMap},
    {"ChangeMapOpacity", OverlayType::TileMap},
    {"MiniMapRotationInputChanged", OverlayType::MiniMap},
    {"ChangeElevationGainLossStyle", OverlayType::ElevationGainLoss},
    {"ChangeGradeStyle", OverlayType::Gradient},
    {"ChangeGForceStyle", OverlayType::GForce},
    {"ChangeLeanAngleStyle", OverlayType::LeanAngle},
    {"ChangePanelStyle", OverlayType::LapTimes},
    {"ChangeSectorReference", OverlayType::SectorTimes},
    {"ChangeElevationGraphStyle", OverlayType::ElevationGraph},
    {"ChangePowerGraphStyle", OverlayType::PowerGraph},
    {"ChangeHeartRateGraphStyle", OverlayType::HeartRateGraph},
    {"ChangeRouteMapStyle", OverlayType::MiniMap},
    {"SetAvgPowerScope", OverlayType::AveragePower},
    {"SetNPScope", OverlayType::NormalizedPower},
    {"SetTSSScope", OverlayType::TrainingStress},
    {"SetKilojoulesScope", OverlayType::Kilojoules},
    {"SetVIScope", OverlayType::VariabilityIndex},
};

bool has(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

void prepare(Editor& e, std::string_view name) {
    e.s.editor.selected_overlay = e.ids.overlay;
    if (const auto kind = kInspectedKind.find(name); kind != kInspectedKind.end()) e.add_selected_overlay(kind->second);
    // The gauge switches and editors belong to the angular side gauge look of a speed gauge (the
    // power surge one to a power gauge's).
    const bool power_surge = has(name, "GaugePowerSurge");
    if (has(name, "ToggleGauge") || has(name, "GaugeNeon") || power_surge) {
        e.add_selected_overlay(power_surge ? OverlayType::Power : OverlayType::SpeedGauge);
        (void)update_dispatch(e.s, StyleMessage::SelectAngularSideGauge{e.ids.overlay});
    }
    if (name == "GaugeNeonActivationSpeedInput")
        (void)update_dispatch(e.s, StyleMessage::EditGaugeNeonActivationSpeed{e.ids.overlay});
    if (power_surge) (void)update_dispatch(e.s, StyleMessage::EditGaugePowerSurgeThreshold{e.ids.overlay});
}

TEST(MessageEffectsTopLevel, StyleRows) {
    Rules rules;
    rules.prepare = prepare;
    const auto off = [](StyleToggle row) {
        return [row](const Ids& ids) -> Message { return StyleMessage::Toggle{row, false, ids.overlay}; };
    };
    // The cumulative readouts count over the exported range unless set to the whole ride.
    const auto whole_ride = [](StyleChoice row) {
        return [row](const Ids&) -> Message { return StyleMessage::Choose{row, {}, 0}; };
    };
    rules.payloads = {
        {"SetAvgPowerScope", whole_ride(StyleChoice::SetAvgPowerScope)},
        {"SetNPScope", whole_ride(StyleChoice::SetNPScope)},
        {"SetTSSScope", whole_ride(StyleChoice::SetTSSScope)},
        {"SetKilojoulesScope", whole_ride(StyleChoice::SetKilojoulesScope)},
        {"SetVIScope", whole_ride(StyleChoice::SetVIScope)},
        // The angular side gauge starts with its reactive effects on: the switches turn them off.
        {"ToggleGaugeReactiveEffects", off(StyleToggle::ToggleGaugeReactiveEffects)},
        {"ToggleGaugeSparks", off(StyleToggle::ToggleGaugeSparks)},
        {"ToggleGaugeBorderFlash", off(StyleToggle::ToggleGaugeBorderFlash)},
        {"ToggleSegmentPanelAnimations", off(StyleToggle::ToggleSegmentPanelAnimations)},
        {"ChangeThreeDDigitalSplitsPanel", off(StyleToggle::ChangeThreeDDigitalSplitsPanel)},
        {"MiniMapRotationInputChanged",
         [](const Ids&) -> Message {
             return StyleMessage::Text{StyleText::MiniMapRotationInputChanged, "45"};
         }},
        {"ChangeSpeedGraphLineThickness",
         [](const Ids& ids) -> Message {
             return StyleMessage::Choose{StyleChoice::ChangeSpeedGraphLineThickness, ids.overlay, 3};
         }},
    };
    expect_each_acts_or_is_declared(Group::all, rules);
}

}  // namespace
}  // namespace corvanta::app::message_effects
