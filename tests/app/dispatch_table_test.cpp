// Every Message variant, nested values included, dispatched on a fresh state: the arm's kind and
// the continuous-edit rule. A running tour that waits for its anchor tells the kinds apart: an
// arm that ends in the common ending returns the anchor measurement, a task arm returns its own.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/state/defaults.h"
#include "app/update.h"
#include "every_message.h"
#include "test_env.h"

namespace corvanta::app {
namespace {

// Arms that return their own task and skip the common ending. A family name stands for every
// value of the family.
const std::set<std::string> kTaskArms{
    "Undo",
    "Redo",
    "Legal(Decline)",
    // The terms pages open in the browser: the site's address is set on every start.
    "Legal(OpenEula)",
    "Legal(OpenPrivacyPolicy)",
    "Legal(OpenTerms)",
    "Playback",
    "Export",
    "Preset",
    "Camera",
    "Sync",
    "TourAction",
    "ShowWelcomeTour",
    "Canvas",
    "Timeline",
    "OpenVideoDialog",
    "ImportTelemetryDialog",
    "VideoFilesSelected",
    "Recording360Read",
    "EmbeddedGpsDecoded",
    "AddClipDialog",
    "ChooseSpeedGraphColor",
    "ChooseGaugeFillColor",
    "ChangeGaugeFillOpacity",
    "ChangeGaugeEffectIntensity",
    "ChooseThreeDDigitalColor",
    "ChooseThreeDDigitalFlameColor",
    "ChooseThreeDDigitalWindColor",
    "ChooseRetroPixelStarsColor",
    "ChooseRetroPixelFireColor",
    "ChooseRetroPixelInnerFillColor",
    "ChooseThreeDDigitalSplitsColor",
    "ChooseRouteMapDotColor",
    "ChooseRouteMapBaseColor",
    "ChooseRouteMapProgressColor",
    "ChooseMinimalGlobalTextColor",
    "ChooseMinimalGlobalOutlineColor",
    "ChooseMinimalTextColor",
    "ChooseMinimalOutlineColor",
    "ChooseMinimalElevationGraphColor",
    "ChooseMinimalElevationGraphOutlineColor",
    "ChooseGlobalAccentColor",
    "ChooseGlobalGradientAccentColor",
    "ChooseOverlayGradientAccent",
    "MenuEvent",
    "CloseRequested",
    "UnsavedDontSave",
    "UnsavedSave",
    "Project(OpenProjectDialog)",
    "Project(SaveProject)",
    "Project(SaveProjectAs)",
    "Project(SaveAsPathSelected)",
    "Project(CopyDiagnosticInfo)",
    "Project(StopExportAndContinue)",
    "Sidebar(ListAutoscrollTick)",
    "Track(AddTrackDialog)",
    "Track(ExportDiagnosticsDialog)",
    "Track(ExportTelemetry)",
    "Compare(AddRiderFiles)",
};
// Inline arms that move the tour themselves, so the anchor test cannot see their ending; their
// own tests cover them. ImportFromStrava starts the editor tour.
const std::set<std::string> kTourArms{"TourAnchorBounds", "ImportFromStrava"};

bool measures_anchor(const Task& t) {
    for (const auto& a : t.actions())
        if (a.kind == ui::detail::TaskAction::Kind::Measure && a.target == "anchor") return true;
    return false;
}

const std::set<std::string> kOpensGesture = {"Timeline(BeginOverlayBarMove)", "Timeline(BeginOverlayBarResize)",
                                             "Timeline(BeginAnimationClipMove)"};

AppState fresh_state_with_waiting_tour() {
    preferences::AppPreferences p;
    p.legal.accepted = true;
    p.legal.accepted_version = "1.0";
    p.labs.multi_track_telemetry = true;  // the comparison family is gated; its gate has its own test
    AppState s = state::defaults::build_initial_state_from(std::move(p), false);
    s.shell.native_menu_installed = true;
    s.editor.tour_manager.register_tour("t", {ui::TourStep{"Step", "text", std::string("anchor"), ui::TourPlacement::Right}});
    (void)s.editor.tour_manager.start("t");
    return s;
}

TEST(DispatchTable, EveryArmHasItsKindAndFollowsTheContinuousEditRule) {
    testing::test_home();
    for (Message& m : testing::every_message()) {
        const std::string name = describe(m);
        const std::string family = std::string(variant_name(m));
        const bool keeps = keeps_continuous_edit(m);
        AppState s = fresh_state_with_waiting_tour();
        s.lifecycle.continuous_edit_snapshot_taken = true;
        Task t = update_dispatch(s, std::move(m));

        // A press that begins a bar or animation-clip gesture takes the gesture's one snapshot, so
        // the moves after it add none.
        const bool opens_gesture = kOpensGesture.count(name) > 0;
        EXPECT_EQ(s.lifecycle.continuous_edit_snapshot_taken, keeps || opens_gesture) << name;
        if (kTourArms.count(name)) continue;
        const bool task_arm = kTaskArms.count(name) || kTaskArms.count(family);
        EXPECT_EQ(measures_anchor(t), !task_arm)
            << name << (task_arm ? " should return its own task" : " should end in the common ending");
    }
}

}  // namespace
}  // namespace corvanta::app
