// Every top-level message of one group (the options of one overlay: gauges, boards, effects,
// colours) acts on the editor or is a declared no-op (see message_effects.h).
#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/update.h"
#include "app_editing/message_effects.h"

namespace corvanta::app::message_effects {
namespace {

using Group = StyleRange<style_edits::kOverlayOptions, style_edits::kOverlayStyles>;
using compositor::layout::OverlayType;

bool has(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

// Each option is edited on the selected overlay; the gauge options need a gauge.
void prepare(Editor& e, std::string_view name) {
    auto& s = e.s;
    s.editor.selected_overlay = e.ids.overlay;
    if (has(name, "PowerSurge"))
        e.add_selected_overlay(OverlayType::Power);
    else if (has(name, "Gauge"))
        e.add_selected_overlay(OverlayType::SpeedGauge);
    // The gauge rows belong to the angular side gauge look.
    if (has(name, "Gauge") && name != "SelectAngularSideGauge" && name != "ChangeOverlaySpeedGaugeStyle")
        (void)update_dispatch(s, StyleMessage::SelectAngularSideGauge{e.ids.overlay});
    if (name == "ResetGaugeFill") (void)update_dispatch(s, StyleMessage::ChangeGaugeFill{e.ids.overlay, 1});
    if (name == "ChangeOverlayRider") s.preferences.labs.multi_track_telemetry = true;  // riders are chosen in the beta only
    if (name == "GaugeNeonActivationSpeedInput" || name == "SetGaugeNeonActivationSpeed" ||
        name == "CancelGaugeNeonActivationSpeedEdit")
        (void)update_dispatch(s, StyleMessage::EditGaugeNeonActivationSpeed{e.ids.overlay});
    if (name == "SetGaugeNeonActivationSpeed")
        (void)update_dispatch(s, StyleMessage::Text{StyleText::GaugeNeonActivationSpeedInput, "42"});
    if (name == "GaugePowerSurgeThresholdInput" || name == "SetGaugePowerSurgeThreshold" ||
        name == "CancelGaugePowerSurgeThresholdEdit")
        (void)update_dispatch(s, StyleMessage::EditGaugePowerSurgeThreshold{e.ids.overlay});
    if (name == "SetGaugePowerSurgeThreshold")
        (void)update_dispatch(s, StyleMessage::Text{StyleText::GaugePowerSurgeThresholdInput, "420"});
}

TEST(MessageEffectsTopLevel, OverlayOptions) {
    Rules rules;
    rules.prepare = prepare;
    rules.no_ops = {
        {"GaugeFillOpacitySettled",
         "the slider settled: it closes the window that folds its steps into one undo step, nothing shown or saved changes"},
        {"GaugeEffectIntensitySettled",
         "the slider settled: it closes the window that folds its steps into one undo step, nothing shown or saved changes"},
    };
    rules.payloads = {
        {"ChangeRiderBoardMetrics",
         [](const Ids& ids) -> Message {
             return StyleMessage::ChangeRiderBoardMetrics{ids.overlay, 5, true};
         }},
        {"ChangeStatCardMetrics",
         [](const Ids& ids) -> Message {
             return StyleMessage::ChangeStatCardMetrics{ids.overlay, 5, true};
         }},
        {"ChangeCyberpunkPalette",
         [](const Ids& ids) -> Message {
             return StyleMessage::ChangeCyberpunkPalette{ids.overlay, std::string("heat")};
         }},
    };
    expect_each_acts_or_is_declared(Group::all, rules);
}

}  // namespace
}  // namespace corvanta::app::message_effects
