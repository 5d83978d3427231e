// Every top-level message of one group (the rider's numbers typed into the inspector, the
// readout modes and scopes, the theme font) acts on the editor or is a declared no-op (see
// message_effects.h).
#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/update.h"
#include "app_editing/message_effects.h"
#include "compositor/lottie/canvas_player.h"

namespace corvanta::app::message_effects {
namespace {

using Group = StyleRange<style_edits::kRiderInputs, style_edits::kTextAndAccents>;
using compositor::layout::OverlayType;

// An entry field of the inspector as a user goes through it: open it, type, then commit or
// cancel (the arms after the first act on the open field).
struct EntryFlow {
    Message open, typed;
    std::vector<std::string_view> after_opening;  // need the field open
    std::vector<std::string_view> after_typing;   // need a value typed
};

std::vector<EntryFlow> entry_flows() {
    return {
        {StyleMessage::EditFTP{}, StyleMessage::Text{StyleText::FTPInputChanged, "260"}, {"CancelFTPEdit"}, {"CommitFTPInput"}},
        {StyleMessage::EditRiderWeight{},
         StyleMessage::Text{StyleText::RiderWeightInputChanged, "72"},
         {"CancelRiderWeightEdit"},
         {"CommitRiderWeightInput"}},
        {StyleMessage::EditGaugeMax{},
         StyleMessage::Text{StyleText::GaugeMaxInputChanged, "900"},
         {"CancelGaugeMaxEdit"},
         {"SetGaugeMax"}},
        {StyleMessage::EditNPGaugeMax{},
         StyleMessage::Text{StyleText::NPGaugeMaxInputChanged, "900"},
         {"CancelNPGaugeMaxEdit"},
         {"SetNPGaugeMax", "ResetNPGaugeMax"}},
        {StyleMessage::EditMaxSpeed{},
         StyleMessage::Text{StyleText::MaxSpeedInputChanged, "90"},
         {"CancelMaxSpeedEdit"},
         {"SetMaxSpeed", "ResetMaxSpeed"}},
        {StyleMessage::EditMaxHR{},
         StyleMessage::Text{StyleText::MaxHRInputChanged, "185"},
         {"CancelMaxHREdit"},
         {"CommitMaxHRInput"}},
        {StyleMessage::EditRaceGoalTime{},
         StyleMessage::Text{StyleText::RaceGoalTimeInputChanged, "1:30:00"},
         {"CancelRaceGoalTimeEdit"},
         {"SetRaceGoalTime"}},
        {StyleMessage::EditRaceDistance{},
         StyleMessage::Text{StyleText::RaceDistanceInputChanged, "42.2"},
         {"CancelRaceDistanceInput"},
         {"CommitRaceDistanceInput"}},
    };
}

// The commits that are followed by a reset: the reset clears the value just set.
const std::map<std::string_view, Message> kCommitOf = {
    {"ResetNPGaugeMax", StyleMessage::SetNPGaugeMax{}},
    {"ResetMaxSpeed", StyleMessage::SetMaxSpeed{}},
};

// The readouts whose mode or scope rows edit the selected overlay of their kind.
const std::map<std::string_view, OverlayType> kInspectedKind = {
    {"SetDistanceMode", OverlayType::DistanceLeft},
    {"SetDurationMode", OverlayType::RideDuration},
    {"SetAvgSpeedScope", OverlayType::AverageSpeed},
    {"SetSectionWindow", OverlayType::SectionAvgSpeed},
    {"SetGaugeMax", OverlayType::Power},
    {"CancelGaugeMaxEdit", OverlayType::Power},
    {"SetNPGaugeMax", OverlayType::NormalizedPower},
    {"ResetNPGaugeMax", OverlayType::NormalizedPower},
    {"CancelNPGaugeMaxEdit", OverlayType::NormalizedPower},
    {"SetMaxSpeed", OverlayType::SpeedGauge},
    {"ResetMaxSpeed", OverlayType::SpeedGauge},
    {"CancelMaxSpeedEdit", OverlayType::SpeedGauge},
};

bool listed(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void prepare(Editor& e, std::string_view name) {
    auto& s = e.s;
    s.editor.selected_overlay = e.ids.overlay;
    if (const auto kind = kInspectedKind.find(name); kind != kInspectedKind.end()) e.add_selected_overlay(kind->second);
    for (const auto& flow : entry_flows()) {
        const bool typed = listed(flow.after_typing, name);
        if (!typed && !listed(flow.after_opening, name)) continue;
        (void)update_dispatch(s, flow.open);
        if (typed) (void)update_dispatch(s, flow.typed);
    }
    if (const auto commit = kCommitOf.find(name); commit != kCommitOf.end()) (void)update_dispatch(s, commit->second);
    // The celebration loads its animation with the player the program's start registers.
    if (name == "ToggleCelebration") compositor::lottie::register_lottie_player();
}

TEST(MessageEffectsTopLevel, RiderNumbersReadoutModesAndFonts) {
    Rules rules;
    rules.no_ops = {
        {"ClearFTP", "nothing set on this editor to clear or reset"},
        {"ClearRiderWeight", "nothing set on this editor to clear or reset"},
        {"ClearMaxHR", "nothing set on this editor to clear or reset"},
        {"ClearRaceGoalTime", "nothing set on this editor to clear or reset"},
        {"ClearRaceDistance", "nothing set on this editor to clear or reset"},
        {"ResetThemeFont", "nothing set on this editor to clear or reset"},
        {"SetCP", "the value already in place: nothing changes"},
        {"SetWPrime", "the value already in place: nothing changes"},
        {"SetRaceDistance", "the value already in place: nothing changes"},
        {"ToggleBoldLabels", "no element of the message's kind on this editor: nothing changes"},
        {"ToggleIconLabels", "no element of the message's kind on this editor: nothing changes"},
    };
    rules.prepare = prepare;
    rules.payloads = {
        {"SetDistanceMode", [](const Ids&) -> Message { return StyleMessage::SetDistanceMode{false}; }},
        // The cumulative readouts count over the exported range unless set to the whole ride.
        {"SetAvgSpeedScope", [](const Ids&) -> Message { return StyleMessage::SetAvgSpeedScope{0}; }},
        {"SetMaxHROffset", [](const Ids&) -> Message { return StyleMessage::SetMaxHROffset{std::int8_t{-5}}; }},
        {"SetThemeFont", [](const Ids&) -> Message { return StyleMessage::SetThemeFont{"Orbitron"}; }},
    };
    expect_each_acts_or_is_declared(Group::all, rules);
}

}  // namespace
}  // namespace corvanta::app::message_effects
